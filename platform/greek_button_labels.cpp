/*
 * Gives stock Cancel buttons a Greek label: a modal-dialog hook, registered once, walks each
 * dialog's window tree as it enters, and changes only buttons whose label is still the stock
 * Cancel text.
 */
#include "platform/greek_button_labels.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/stockitem.h>

#include "platform/message_box.h"

namespace {

class GreekStockLabelsHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        UseGreekStockLabels(dialog);
        // Returning wxID_NONE lets the dialog run as usual instead of ending it with that result.
        return wxID_NONE;  // shown as usual
    }
    void Exit(wxDialog*) override {}
};

}  // namespace

void UseGreekStockLabels(wxWindow* window) {
    // Depth first over every descendant, so buttons nested in panels or sizers' windows are found
    // too.
    for (wxWindow* child : window->GetChildren()) {
        auto* button = dynamic_cast<wxButton*>(child);
        if (button && button->GetId() == wxID_CANCEL && wxIsStockLabel(wxID_CANCEL, button->GetLabel()))
            button->SetLabel(Utf8("Άκυρο"));
        UseGreekStockLabels(child);
    }
}

void InstallGreekStockLabels() {
    static GreekStockLabelsHook hook;
    static bool installed = false;
    if (installed) return;
    hook.Register();
    installed = true;
}
