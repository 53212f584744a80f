// libFuzzer target for reading and writing text files.
#include <cstdio>
#include <cstdlib>

#include "fuzz/text_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = CheckTextFileRoundTrip(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "text file property: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
