/*
 * Definitions and start values of the process-wide state in globals.h.
 */
#include "app/gui/globals.h"

wxString g_homeDir;
EditorFrame* g_mainFrame = nullptr;
bool g_languageSwitch = false;

std::string g_searchText;
std::string g_replaceText;
std::int32_t g_foundPos = 0;
