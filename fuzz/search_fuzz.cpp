// libFuzzer target for finding and replacing.
#include <cstdio>
#include <cstdlib>

#include "fuzz/search_check.h"

// Runs the shared check on each input and aborts on any failure, so libFuzzer keeps the input that
// broke the property.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = CheckSearchReplace(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "search property: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
