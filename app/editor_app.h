// The editor's application object.
#pragma once

#include <wx/app.h>
#include <wx/font.h>
#include <wx/intl.h>

class EditorApp : public wxApp {
public:
    bool OnInit() override;
    // Memory that runs out inside a command's handler ends that command,
    // not the program (the unsaved document stays); anything else is fatal
    // as before.
    bool OnExceptionInMainLoop() override;

    wxFont m_font;
    wxLocale m_locale;
};

wxDECLARE_APP(EditorApp);
