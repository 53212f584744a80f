// Process-wide state: exists before start-up and lives for the whole run.
#pragma once

#include <cstdint>
#include <string>

#include <wx/string.h>

class EditorFrame;

extern wxString g_homeDir;
extern EditorFrame* g_mainFrame;
extern bool g_languageSwitch;

// Find and replace: Windows Greek byte strings and the offset of the last hit.
extern std::string g_searchText;
extern std::string g_replaceText;
extern std::int32_t g_foundPos;
