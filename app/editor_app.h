// The editor's application object.
#pragma once

#include <wx/app.h>
#include <wx/font.h>
#include <wx/intl.h>

class EditorApp : public wxApp {
public:
    bool OnInit() override;

    wxFont m_font;
    wxLocale m_locale;
};

wxDECLARE_APP(EditorApp);
