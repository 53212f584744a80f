// The file type dialog and its command.
#include "text/gui/file_type_dialog.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/ids.h"
#include "app/messages.h"
#include "platform/gui/message_box.h"
#include "text/gui/file_text_ctrl.h"

namespace {

// True only when a window with that id exists, is a radio button, and is set; a missing control
// counts as not selected.
bool IsSelected(wxWindow* dialog, int id) {
    auto* radio = wxDynamicCast(dialog->FindWindow(id), wxRadioButton);
    return radio && radio->GetValue();
}

}  // namespace

// Only Windows and Macintosh are tested, so any other choice, Undetermined included, stores
// FILETYPE_LINUX.
void FileTypeDialog::Apply() {
    int type = FILETYPE_LINUX;
    if (IsSelected(this, ID_RADIO_WINDOWS)) type = FILETYPE_WINDOWS;
    else if (IsSelected(this, ID_RADIO_MACINTOSH)) type = FILETYPE_MACINTOSH;
    // Without the main frame nothing is stored.
    if (g_mainFrame) g_mainFrame->m_textCtrl->m_fileType = type;
}

// Returns nullptr without a parent or the main frame, since the current type is read from the
// frame's control.
wxSizer* BuildFileTypeLayout(wxWindow* parent) {
    if (!parent || !g_mainFrame) return nullptr;
    const int type = g_mainFrame->m_textCtrl->m_fileType;
    const int centred = wxALIGN_CENTRE | wxALL;
    // Vertical alignment has no meaning inside a vertical box sizer (wx
    // asserts on it), so the radio buttons and the line carry only wxALL.
    const int inColumn = wxALL;

    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(20, 20, 0, centred, 5);
    struct Radio {
        int id;
        const char* label;
        int type;
    };
    const Radio radios[] = {
        {ID_RADIO_UNDETERMINED, "Απροσδιόριστος τύπος", FILETYPE_UNDETERMINED},
        {ID_RADIO_LINUX, "Τύπος Linux", FILETYPE_LINUX},
        {ID_RADIO_WINDOWS, "Τύπος Windows", FILETYPE_WINDOWS},
        {ID_RADIO_MACINTOSH, "Τύπος Macintosh", FILETYPE_MACINTOSH},
    };
    // wxRB_GROUP on the first button makes all four one group; each is set by comparing its type
    // with the document's, so a type matching none leaves none checked.
    for (const Radio& r : radios) {
        auto* radio = new wxRadioButton(parent, r.id, Utf8(r.label), wxDefaultPosition, wxDefaultSize,
                                        r.id == ID_RADIO_UNDETERMINED ? wxRB_GROUP : 0);
        radio->SetValue(type == r.type);
        column->Add(radio, 0, inColumn, 5);
    }
    column->Add(20, 20, 0, centred, 5);
    top->Add(column, 0, centred, 5);

    auto* line = new wxStaticLine(parent, ID_SEPARATOR_LINE, wxDefaultPosition, wxSize(20, -1), wxLI_HORIZONTAL);
    top->Add(line, 0, wxGROW | inColumn, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(20, 20, 0, centred, 5);
    auto* cancel = new wxButton(parent, wxID_CANCEL, Utf8("Ακυρο"));
    cancel->SetToolTip(Utf8("Ακύρωση της εργασίας"));
    buttons->Add(cancel, 0, centred, 5);
    // The wide spacer keeps Cancel and OK apart.
    buttons->Add(150, 20, 0, centred, 5);
    auto* ok = new wxButton(parent, wxID_OK, "OK");
    ok->SetToolTip(Utf8("Ολοκλήρωση (αποδοχή) ρυθμίσεων"));
    buttons->Add(ok, 0, centred, 5);
    buttons->Add(20, 20, 0, centred, 5);
    top->Add(buttons, 0, centred, 5);

    UseLayout(parent, top);
    return top;
}

void EditorFrame::OnFileType(wxCommandEvent&) {
    FileTypeDialog* dialog = new FileTypeDialog(this, -1, Utf8("ΟΡΙΣΜΟΣ ΤΥΠΟΥ ΑΡΧΕΙΩΝ ΚΕΙΜΕΝΟΥ"),
                                                wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    // Destroy is called on both paths, because the dialog was created with new and is never shown
    // when its layout could not be built.
    if (BuildFileTypeLayout(dialog)) {
        dialog->Centre(wxBOTH);
        dialog->ShowModal();
    } else {
        ShowMessage(Utf8(kDialogBuildFailed), Utf8(kCaptionWarning), wxOK | wxCENTRE);
    }
    dialog->Destroy();
}
