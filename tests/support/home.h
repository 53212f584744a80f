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

// For a process that runs the editor itself (the benchmarks): a new
// temporary folder holding home/ (as MakeHome makes it), with HOME,
// ORVIK_HOME, XDG_CONFIG_HOME and XDG_STATE_HOME pointed into it, GSettings
// kept in memory and no accessibility bus. The folder, or empty on failure.
std::string UsePrivateHome();
