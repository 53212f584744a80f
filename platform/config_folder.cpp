/*
 * Finds the user's configuration folder from the environment, falling back to the password
 * database and then "/"; HomeFolder never returns an empty text.
 */
#include "platform/config_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* account = ::getpwuid(::getuid()))
        if (account->pw_dir && *account->pw_dir) return account->pw_dir;
    return "/";
}

}  // namespace

std::string UserConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return xdg;
    std::string home = HomeFolder();
    // back() needs a non-empty text, which HomeFolder ensures; "/" becomes "/.config", not
    // "//.config".
    if (home.back() != '/') home += '/';
    return home + ".config";
}
