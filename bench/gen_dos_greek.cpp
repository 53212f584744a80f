// Writes DOS Greek (code page 737) text of a given size to standard output:
// report-like lines of Greek words, ASCII words and numbers, and box
// drawing, with CR LF line ends. The same size always gives the same bytes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/document.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: gen_dos_greek SIZE_IN_BYTES > file\n", stderr);
        return 2;
    }
    DocumentShape shape;
    shape.dosGreek = shape.crlf = shape.frames = true;
    const std::string doc = MakeDocument(std::strtoull(argv[1], nullptr, 10), shape);
    if (std::fwrite(doc.data(), 1, doc.size(), stdout) != doc.size()) return 1;
    return std::fflush(stdout) == 0 ? 0 : 1;
}
