#include "app/command_line.h"

namespace {
bool IsOption(const std::string& arg) { return !arg.empty() && arg[0] == '-'; }
}  // namespace

CommandLineChoice ChooseCommandLineFile(const std::vector<std::string>& args) {
    switch (args.size()) {
    case 1:
        return {0, true};
    case 2:
        if (IsOption(args[1])) return {0, false};  // A -
        if (IsOption(args[0])) return {1, false};  // - B
        return {1, true};                          // A B: the first is ignored
    default:
        return {-1, true};  // none, or three and more
    }
}
