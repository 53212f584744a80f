// The language-switch option and its registry value.
#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/messages.h"
#include "platform/gui/registry_key.h"

// The menu has already flipped the item's check mark. A key that has gone
// missing since start-up is created again and the option toggled all the
// same, so that the check mark, the option and the stored value agree.
void EditorFrame::OnLanguageSwitch(wxCommandEvent&) {
    RegistryKey key(kRegistryKey);
    if (!key.Exists()) key.Create();
    g_languageSwitch = !g_languageSwitch;
    key.SetValue(kRegistryValue, g_languageSwitch ? 1 : 0);
}
