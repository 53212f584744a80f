// Writes DOS Greek (code page 737) text of a given size to standard output:
// report-like lines of Greek words, ASCII words and numbers, and box
// drawing, with CR LF line ends. The same size always gives the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::uint32_t g_state = 2463534242u;

std::uint32_t Next() {  // xorshift32
    g_state ^= g_state << 13;
    g_state ^= g_state >> 17;
    g_state ^= g_state << 5;
    return g_state;
}

std::uint32_t Below(std::uint32_t n) { return Next() % n; }

void GreekWord(std::string& line) {
    const unsigned n = 2 + Below(9);
    if (Below(3) == 0) line += static_cast<char>(0x80 + Below(24));  // capital
    for (unsigned i = 0; i < n; ++i) {
        const std::uint32_t r = Below(40);
        if (r < 24) line += static_cast<char>(0x98 + r);              // small letters
        else if (r < 31) line += static_cast<char>(0xE1 + (r - 24));  // with tonos
        else if (r < 33) line += static_cast<char>(0xEA + (r - 31));  // capitals with tonos
        else line += static_cast<char>(0x98 + Below(24));
    }
}

void AsciiWord(std::string& line) {
    static const char* const words[] = {"@@@@@@", "TOTAL", "No.", "EUR", "12.345,67", "%d", "~", "2026", "ID", "x"};
    line += words[Below(10)];
}

std::string Line() {
    std::string line;
    switch (Below(8)) {
        case 0:  // ┌──────┐
            line += '\xDA';
            line.append(40 + Below(40), '\xC4');
            line += '\xBF';
            break;
        case 1:  // ╠══════╣
            line += '\xCC';
            line.append(40 + Below(40), '\xCD');
            line += '\xB9';
            break;
        default: {  // │ words │
            line += '\xB3';
            const unsigned words = 3 + Below(10);
            for (unsigned i = 0; i < words; ++i) {
                line += ' ';
                if (Below(3) == 0) AsciiWord(line);
                else GreekWord(line);
            }
            line += Below(2) ? " \xB3" : " \xBA";
        }
    }
    line += "\r\n";
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: gen_dos_greek SIZE_IN_BYTES > file\n", stderr);
        return 2;
    }
    const unsigned long long size = std::strtoull(argv[1], nullptr, 10);
    std::string block;
    unsigned long long written = 0;
    while (written < size) {
        block.clear();
        while (block.size() < (1u << 20)) block += Line();
        const std::size_t n = size - written < block.size() ? static_cast<std::size_t>(size - written) : block.size();
        if (std::fwrite(block.data(), 1, n, stdout) != n) return 1;
        written += n;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
