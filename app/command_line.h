// Which argument of the editor's command line names the file to open, and
// whether it is read as DOS Greek. An argument "begins with -" when its
// first character is "-" ("-", "-x" and "--" all do).
#pragma once

#include <string>
#include <vector>

struct CommandLineChoice {
    int index;       // into the arguments after the program name; -1: no file
    bool toWindows;  // true: DOS Greek, converted; false: bytes taken unchanged
};

// args: the arguments after the program name.
CommandLineChoice ChooseCommandLineFile(const std::vector<std::string>& args);
