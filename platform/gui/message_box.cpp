#include "platform/gui/message_box.h"

#include <wx/msgdlg.h>
#include <wx/stockitem.h>

namespace {
// The catalogue's word for the stock OK button (GTK's own would be English
// under the C locale).
wxString OkLabel() { return wxGetStockLabel(wxID_OK, wxSTOCK_NOFLAGS); }
}  // namespace

int ShowMessage(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
    // wxMessageDialog knows nothing of wxCENTRE; wxMessageBox drops it too.
    wxMessageDialog dialog(parent, text, caption, style & ~wxCENTRE);
    if (style & wxYES_NO) {
        if (style & wxCANCEL)
            dialog.SetYesNoCancelLabels(Utf8("Ναι"), Utf8("Όχι"), Utf8("Άκυρο"));
        else
            dialog.SetYesNoLabels(Utf8("Ναι"), Utf8("Όχι"));
    } else if (style & wxCANCEL) {
        dialog.SetOKCancelLabels(OkLabel(), Utf8("Άκυρο"));
    } else {
        dialog.SetOKLabel(OkLabel());
    }
    switch (dialog.ShowModal()) {
        case wxID_YES: return wxYES;
        case wxID_NO: return wxNO;
        case wxID_OK: return wxOK;
        default: return wxCANCEL;
    }
}
