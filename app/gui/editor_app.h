// The editor's application object.
#pragma once

#include <wx/app.h>
#include <wx/font.h>
#include <wx/intl.h>

class EditorApp : public wxApp {
public:
    bool OnInit() override;
    // The event loop's one exception policy, for every handler of every
    // subsystem: memory that runs out inside a command (std::bad_alloc, or
    // std::length_error for a size beyond what a string can hold) ends that
    // command, not the program, and the unsaved document stays. Anything
    // else is a fault: it leaves this function and wx ends the program
    // (OnUnhandledException). Handlers catch nothing for this themselves;
    // only a function that turns a failure into its own result (a file too
    // large for memory is refused with a message) catches, where it tells it.
    bool OnExceptionInMainLoop() override;

    wxFont m_font;
    wxLocale m_locale;
};

wxDECLARE_APP(EditorApp);
