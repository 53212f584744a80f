/*
 * Builds the print dialog, fills it with the current print settings and turns its choices into one
 * call of PrintText. ShowPrintDialog creates the dialog and lets BuildPrintLayout create the
 * controls under fixed window ids. It then seeds them from the frame's print command and the
 * menu's check marks before showing the dialog modally. Apply later finds the same controls by
 * those ids. The ids, the control types and the rule that controls are built before they are
 * looked up are therefore shared by all three functions.
 */
#include "print/gui/print_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/gui/editor_frame.h"
#include "app/ids.h"
#include "app/messages.h"
#include "platform/gui/message_box.h"
#include "print/gui/print_job.h"

// Each control is looked up by id and cast to the type BuildPrintLayout gave it; if any lookup or
// cast fails, nothing is printed.
void PrintDialog::Apply() {
    auto* command = dynamic_cast<wxTextCtrl*>(FindWindow(ID_PRINT_COMMAND_TEXT));
    auto* async = dynamic_cast<wxRadioButton*>(FindWindow(ID_ASYNC_PRINT));
    auto* feed = dynamic_cast<wxCheckBox*>(FindWindow(ID_FEED_LAST_PAGE));
    auto* cp928 = dynamic_cast<wxCheckBox*>(FindWindow(ID_CP928_PRINTER));
    if (command && async && feed && cp928)
        PrintText(!cp928->GetValue(), feed->GetValue(), async->GetValue(), command->GetValue(), 1);
}

wxSizer* BuildPrintLayout(wxWindow* parent) {
    if (!parent) return nullptr;
    const int border = 5;

    auto* top = new wxBoxSizer(wxVERTICAL);

    // Two columns with no gaps, so the label sits to the left of the command field.
    auto* commandGrid = new wxFlexGridSizer(2, 0, 0);
    auto* commandLabel = new wxStaticText(parent, ID_PRINT_LABEL, Utf8("Εντολή εκτύπωσης"), wxDefaultPosition,
                                          wxDefaultSize, wxALIGN_RIGHT);
    commandGrid->Add(commandLabel, 0, wxALIGN_CENTRE | wxALL, border);
    auto* command = new wxTextCtrl(parent, ID_PRINT_COMMAND_TEXT, wxString(), wxDefaultPosition, wxSize(200, -1), 0);
    command->SetToolTip(Utf8("Δώστε την εντολή που χρησιμοποιείται για εκτύπωση αρχείων"));
    commandGrid->Add(command, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, border);
    top->Add(commandGrid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);

    // The field takes a port number too; on this system port n is the
    // device /dev/lp{n-1}.
    auto* portHint = new wxStaticText(
        parent, ID_PRINT_LABEL,
        Utf8("Windows:\nΔώστε τον αριθμό θύρας εκτύπωσης (ή τίποτα για την 1).\n"),
        wxDefaultPosition, wxSize(330, -1), 0);
    top->Add(portHint, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);

    auto* upperLine = new wxStaticLine(parent, ID_SEPARATOR_LINE, wxDefaultPosition, wxSize(350, -1), wxLI_HORIZONTAL);
    top->Add(upperLine, 0, wxGROW | wxALL, border);

    auto* parametersBox = new wxStaticBox(parent, wxID_ANY, Utf8("Παράμετροι εκτύπωσης"));
    auto* parametersSizer = new wxStaticBoxSizer(parametersBox, wxVERTICAL);
    // One column holding the two check boxes, a 20 by 20 spacer, then the print-mode box.
    auto* optionsGrid = new wxFlexGridSizer(1, 0, 0);
    auto* feed = new wxCheckBox(parent, ID_FEED_LAST_PAGE, Utf8("Προώθηση τελευταίας σελίδας χαρτιού"));
    optionsGrid->Add(feed, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    auto* cp928 = new wxCheckBox(parent, ID_CP928_PRINTER, Utf8("Χρήση εκτυπωτή με CP 928"));
    cp928->SetToolTip(Utf8("Ξεπιλέξτε αν χρησιμοποιείτε εκτυπωτή με CP 928 (λχ. Laser, Inkjet κτλ)"));
    optionsGrid->Add(cp928, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    optionsGrid->Add(20, 20, 0, wxALIGN_CENTRE | wxALL, border);

    auto* modeBox = new wxStaticBox(parent, wxID_ANY, Utf8("Τρόπος εκτύπωσης"));
    auto* modeSizer = new wxStaticBoxSizer(modeBox, wxVERTICAL);
    // wxRB_GROUP starts the group that the async button joins, so selecting one button clears the
    // other.
    auto* sync = new wxRadioButton(parent, ID_SYNC_PRINT, Utf8("Σύγχρονη εκτύπωση"), wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    sync->SetToolTip(Utf8("Επιλέξτε αν θέλετε να συνεχίσετε αφού τελειώσει η εκτύπωση"));
    modeSizer->Add(sync, 0, wxALL, border);
    auto* async = new wxRadioButton(parent, ID_ASYNC_PRINT, Utf8("Ασύγχρονη εκτύπωση"));
    async->SetToolTip(Utf8("Επιλέξτε αν θέλετε να μην περιμένετε την ολοκλήρωσητης εκτύπωσης"));
    modeSizer->Add(async, 0, wxALL, border);
    optionsGrid->Add(modeSizer, 0, wxGROW | wxALL, border);

    parametersSizer->Add(optionsGrid, 0, wxALIGN_RIGHT | wxALL, border);
    top->Add(parametersSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);

    auto* lowerLine = new wxStaticLine(parent, ID_SEPARATOR_LINE, wxDefaultPosition, wxSize(20, -1), wxLI_HORIZONTAL);
    top->Add(lowerLine, 0, wxGROW | wxALL, border);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(20, 20, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    auto* cancel = new wxButton(parent, wxID_CANCEL, Utf8("Ακυρο"));
    cancel->SetToolTip(Utf8("Ακύρωση της εργασίας"));
    buttons->Add(cancel, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // Spacers of 20, 190 and 20 pixels put Cancel on the left and the print button on the right,
    // with a wide gap between them.
    buttons->Add(190, 20, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    auto* ok = new wxButton(parent, wxID_OK, Utf8("ΕΚΤΥΠΩΣΗ"));
    ok->SetToolTip(Utf8("εκτέλεση της εκτύπωσης"));
    buttons->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    buttons->Add(20, 20, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);

    UseLayout(parent, top);
    return top;
}

void ShowPrintDialog(EditorFrame* frame) {
    PrintDialog dialog(frame, wxID_ANY, Utf8("ΕΚΤΥΠΩΣΗ"));
    // A null sizer means no controls were created, and the casts below would find nothing, so the
    // dialog is dropped after a warning.
    if (!BuildPrintLayout(&dialog)) {
        ShowMessage(Utf8(kDialogBuildFailed), Utf8(kCaptionWarning), wxOK | wxCENTRE);
        return;
    }
    // The starting values come from the settings every time; nothing is
    // written back.
    static_cast<wxTextCtrl*>(dialog.FindWindow(ID_PRINT_COMMAND_TEXT))->SetValue(frame->m_printCommand);
    // The form-feed box and the print mode mirror the check marks of the options menu items.
    wxMenuBar* menus = frame->GetMenuBar();
    static_cast<wxCheckBox*>(dialog.FindWindow(ID_FEED_LAST_PAGE))->SetValue(menus->IsChecked(ID_OPT_FORM_FEED));
    // The CP 928 box always starts unchecked, so by default Apply asks for the DOS Greek
    // conversion.
    static_cast<wxCheckBox*>(dialog.FindWindow(ID_CP928_PRINTER))->SetValue(false);
    const bool async = menus->IsChecked(ID_OPT_ASYNC_PRINT);
    // Only the matching radio button is set; the group clears its partner.
    static_cast<wxRadioButton*>(dialog.FindWindow(async ? ID_ASYNC_PRINT : ID_SYNC_PRINT))->SetValue(true);
    dialog.Centre(wxBOTH);
    dialog.ShowModal();
}

void EditorFrame::OnPrint(wxCommandEvent&) { ShowPrintDialog(this); }
