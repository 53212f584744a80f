// Where a print goes: a printer port or the user's print command, and the
// command's argument vector. Plain byte strings (UTF-8), no GUI, no shell.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct PrintTarget {
    bool isCommand;  // true: the text is a print command; false: a port
    int port;        // the port number when !isCommand
};

// Only the first byte decides: empty is the default port; a decimal digit
// starts a port number, read as sscanf's "%d" reads it ("12abc" is port 12;
// a number too large for an int becomes INT_MAX); anything else, a blank
// included, makes the text a command.
PrintTarget ResolvePrintTarget(const std::string& target, int defaultPort);

// The device of printer port n: "<deviceFolder>/lp<n-1>" (port 1 is lp0).
// Empty for a port below 1, which has no device.
std::string PortDevicePath(const std::string& deviceFolder, int port);

// Splits a command into words as a POSIX shell would, without expanding
// anything: blanks, tabs and newlines separate words; single quotes keep
// everything literally; inside double quotes a backslash escapes only $ ` "
// \ and newline; outside quotes a backslash escapes any character and a
// backslash-newline disappears. No value when a quote is left open or the
// text ends in a lone backslash.
std::optional<std::vector<std::string>> SplitCommandWords(const std::string& command);

// In one word: the first "%s" (only when *pathUsed is false) becomes path,
// after which *pathUsed is true; "%%" becomes "%"; any other "%" sequence
// (a later "%s", "%d", a "%" at the end) stays as typed. The word is read
// from left to right, so "%%s" is "%s".
std::string SubstitutePrintFile(const std::string& word, const std::string& path, bool* pathUsed);

// The argument vector of a print command for the temporary file at path:
// the split words with the path put in place of the first "%s" of the
// command (one argument, blanks and all). No value when the
// command cannot be split or has no words.
std::optional<std::vector<std::string>> PrintCommandArguments(const std::string& command,
                                                              const std::string& path);

// The executable a program name stands for: a name with a "/" as it is, any
// other name looked up in the folders of searchPath (":"-separated, an empty
// entry meaning the current folder). Empty when there is no such regular,
// executable file.
std::string FindProgram(const std::string& name, const std::string& searchPath);

// True when the system can start the executable file at path: a script's
// interpreter (its "#!" line) must itself be an executable file, followed
// through a few levels as the system does. A file that is not a script is
// taken as it is.
bool CanStartProgram(const std::string& path);
