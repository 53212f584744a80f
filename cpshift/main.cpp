// cpshift: converts whole files in place between DOS Greek (code page 737)
// and Windows Greek (code page 1253). A first argument beginning with "-"
// turns the direction to Windows Greek to DOS Greek for the whole run.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cpshift/convert_file.h"
#include "platform/safe_writer.h"

namespace {

// Writes a finished text to the standard error stream as it stands: a "%"
// in a file name is not a format.
void Say(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

[[noreturn]] void Usage() {
    Say("Usage: cpshift {-} filename(s)\n");
    std::exit(1);
}

[[noreturn]] void Fatal(const std::string& message) {
    Say(message);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    // Past the file-size limit a write then fails with EFBIG, which is
    // reported, instead of the process being killed mid-file.
    CatchFileSizeSignal();

    if (argc < 2) Usage();

    Direction direction = Direction::ToWindowsGreek;
    int first = 1;
    if (argv[1][0] == '-') {
        direction = Direction::ToDosGreek;
        first = 2;
    }

    for (int i = first; i < argc; ++i) {
        switch (ConvertFile(argv[i], direction)) {
            case ConvertResult::Done:
                break;
            case ConvertResult::CannotOpen:
                Fatal(std::string("Can't open file: ") + argv[i] + "\n");
            case ConvertResult::CannotWrite:
                Fatal(std::string("Can't write file: ") + argv[i] + "\n");
        }
    }
    return 0;
}
