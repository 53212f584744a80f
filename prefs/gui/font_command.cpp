// The font command: the user's font for the selection or the whole text.
#include <wx/fontdlg.h>

#include "app/gui/editor_app.h"
#include "app/gui/editor_frame.h"
#include "text/gui/file_text_ctrl.h"

void EditorFrame::OnChooseFont(wxCommandEvent&) {
    wxFontData data;
    data.SetInitialFont(wxGetApp().m_font);

    wxFontDialog dialog(this, data);
    if (dialog.ShowModal() != wxID_OK) return;

    const wxFont font = dialog.GetFontData().GetChosenFont();
    wxGetApp().m_font = font;

    // Black on white whatever colour was picked in the dialog.
    const wxTextAttr attr(wxColour(0, 0, 0), wxColour(255, 255, 255), font);
    long from = 0;
    long to = 0;
    m_textCtrl->GetSelection(&from, &to);
    if (from != to) {
        m_textCtrl->SetStyle(from, to, attr);
    } else {
        m_textCtrl->SetDefaultStyle(attr);
        m_textCtrl->SetStyle(0, m_textCtrl->GetLastPosition(), attr);
    }
    // A matter of display only: the document's saved flag stays as it is.
    m_textCtrl->Refresh(true);
}
