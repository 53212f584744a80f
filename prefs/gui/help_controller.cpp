/*
 * Routes the manual's fixed "Main Page" request to the book's Greek main-page entry when no page
 * carries that name.
 */
#include "prefs/gui/help_controller.h"

const char* const kMainPageTopic = "Main Page";
const char* const kMainPageEntry = "Αρχική σελίδα";

bool HelpController::Display(const wxString& topic) {
    if (topic == kMainPageTopic && GetHelpData()->FindPageByName(topic).empty())
        return wxHtmlHelpController::Display(wxString::FromUTF8(kMainPageEntry));
    return wxHtmlHelpController::Display(topic);
}
