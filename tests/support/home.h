// The editor's home folder for a test or a benchmark, as the installed
// program has it: a copy of the shipped data folder (help book, About page,
// catalogue) under <home>/el.
#pragma once

#include <string>

// The data folder as the build stages it.
const char* ShippedDataFolder();

// Creates `home` (with its parents) and copies the shipped data folder into
// it, so that the caller may change its copy. Empty on success, otherwise
// what went wrong.
std::string MakeHome(const std::string& home);
