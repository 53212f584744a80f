// The user manual (the help book) and the About box.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "platform/gui/message_box.h"

void EditorFrame::OnManual(wxCommandEvent&) {
    // A book without this topic still opens the viewer; nothing is reported.
    m_help.Display("Main Page");
}

void EditorFrame::OnAbout(wxCommandEvent&) {
    wxDialog dialog(this, wxID_ANY, Utf8("Σχετικά"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
                    "dialog");
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    // Read anew on every call, so an edited page shows at the next F1.
    wxHtmlWindow* html = new wxHtmlWindow(&dialog, wxID_ANY, wxDefaultPosition, wxSize(380, 160),
                                          wxHW_SCROLLBAR_NEVER, "htmlWindow");
    html->SetBorders(0);
    html->LoadPage(wxString::Format("%s/%s/about.htm", g_homeDir, "el"));

    // The window takes the size of the laid-out page. The sizer lays windows
    // out at their minimum size, which the constructor fixed at 380 x 160,
    // so the minimum follows too: a long page makes a taller dialog.
    const wxHtmlContainerCell* page = html->GetInternalRepresentation();
    const wxSize pageSize = page ? wxSize(page->GetWidth(), page->GetHeight()) : wxSize(0, 0);
    html->SetSize(pageSize);
    html->SetMinSize(pageSize);
    top->Add(html, 1, wxALL, 10);

    top->Add(new wxStaticLine(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
             wxEXPAND | wxLEFT | wxRIGHT, 10);

    wxButton* ok = new wxButton(&dialog, wxID_OK, "OK");
    ok->SetDefault();
    top->Add(ok, 0, wxALL | wxALIGN_RIGHT, 15);

    dialog.SetAutoLayout(true);
    dialog.SetSizer(top);
    top->Fit(&dialog);
    dialog.Centre(wxBOTH | wxCENTRE_ON_SCREEN);
    dialog.ShowModal();
}
