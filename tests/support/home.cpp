/*
 * Builds a throwaway home for the editor: MakeHome copies the staged "el" data folder into a given
 * folder, and UsePrivateHome makes a temporary folder, builds a home in it and points this
 * process's HOME, ORVIK_HOME and XDG folders there.
 */
#include "tests/support/home.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

const char* ShippedDataFolder() { return ORVIK_DATA_DIR; }

std::string MakeHome(const std::string& home) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(ShippedDataFolder()) / "el";
    // Fails before creating anything when the message catalogue is missing.
    if (!fs::exists(shipped / "LC_MESSAGES" / "el.mo")) return "the shipped data folder is not staged: " + shipped.string();
    std::error_code error;
    fs::create_directories(home, error);
    // Copies only when the folders were made; either failure lands in `error`.
    if (!error) fs::copy(shipped, fs::path(home) / "el", fs::copy_options::recursive, error);
    if (error) return "cannot copy the shipped data folder to " + home + ": " + error.message();
    return {};
}

std::string UsePrivateHome() {
    char pattern[] = "/tmp/orvik-bench-XXXXXX";
    if (!mkdtemp(pattern)) return {};
    const std::string dir = pattern, home = dir + "/home";
    // Empty on any failure, leaving the environment untouched.
    if (!MakeHome(home).empty()) return {};
    setenv("HOME", home.c_str(), 1);
    setenv("ORVIK_HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    return dir;
}
