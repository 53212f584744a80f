// libFuzzer target for splitting print commands into arguments.
#include <cstdio>
#include <cstdlib>

#include "fuzz/print_command_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = CheckPrintCommand(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "print command property: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
