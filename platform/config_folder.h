// The folder of the user's configuration files, the one place that decides
// it: $XDG_CONFIG_HOME when it is set and not empty, else ".config" in the
// home folder ($HOME when it is set and not empty, else the account's home
// folder from the password database, else "/"). Both of the editor's
// settings files are found from it: the registry stand-in as
// "<folder>/orvik/registry.ini", the help viewer's settings as
// "<folder>/<program name>.conf" (where wx's XDG layout has always put them).
// The value is the environment's bytes, unchanged.
#pragma once

#include <string>

std::string UserConfigFolder();
