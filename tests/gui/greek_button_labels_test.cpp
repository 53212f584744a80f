#include "tests/gui/harness.h"
#include "tests/gui/gtk_probe.h"

#include <wx/button.h>
#include <wx/numdlg.h>
#include <wx/textdlg.h>

#include "app/gui/editor_frame.h"
#include "platform/gui/greek_button_labels.h"
#include "platform/gui/gtk_texts.h"

// wx's entry dialogs get GTK's stock "Cancel" in GTK's words; ours shows the
// catalogue's "Άκυρο". A label of the program's own is shown as given.
TEST_F(EditorTest, EntryDialogsCancelInGreekAndCustomLabelsKept) {
    StartEditor();
    wxTextEntryDialog text(m_frame, "x");
    wxNumberEntryDialog number(m_frame, "x", "y", "z", 5, 1, 10);
    for (wxDialog* dialog : {static_cast<wxDialog*>(&text), static_cast<wxDialog*>(&number)}) {
        UseGreekStockLabels(dialog);
        auto* cancel = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(ShownButtonLabel(cancel).utf8_string(), "Άκυρο");
        EXPECT_FALSE(ShowsStockItem(cancel));
    }

    wxDialog own(m_frame, wxID_ANY, "own");
    auto* custom = new wxButton(&own, wxID_CANCEL, wxString::FromUTF8("Ακυρο"));
    UseGreekStockLabels(&own);
    EXPECT_EQ(custom->GetLabel().utf8_string(), "Ακυρο");
    EXPECT_EQ(ShownButtonLabel(custom).utf8_string(), "Ακυρο");
}
