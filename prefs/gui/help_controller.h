// The help viewer of the manual. Every name in the book's contents is Greek;
// the manual command asks for the main page by the fixed topic name
// "Main Page", which this controller finds under the Greek name of that
// contents entry.
#pragma once

#include <wx/html/helpctrl.h>

// The topic the manual command asks for, and the book's name for it.
extern const char* const kMainPageTopic;
extern const char* const kMainPageEntry;  // UTF-8

class HelpController : public wxHtmlHelpController {
public:
    explicit HelpController(int style = wxHF_DEFAULT_STYLE) : wxHtmlHelpController(style) {}

    // Shows the topic; a book without an entry "Main Page" shows its entry
    // kMainPageEntry for it.
    bool Display(const wxString& topic);
    using wxHtmlHelpController::Display;
};
