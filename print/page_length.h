// The page length as the user types it.
#pragma once

#include <optional>
#include <string>

// The page length typed: decimal digits, blanks around them allowed, from 1
// to 500. No value for anything else (0, 501, letters, a sign, nothing).
std::optional<int> ParsePageLength(const std::string& typed);
