// The sample template shipped with the editor (data/samples/invoice.rep):
// DOS Greek bytes with CR LF line ends, and a frame whose lines line up.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

// Code page 737 draws its frames with the bytes 0xB0 to 0xDF.
bool IsFrameByte(char c) { return static_cast<unsigned char>(c) >= 0xB0 && static_cast<unsigned char>(c) <= 0xDF; }

}  // namespace

TEST(SampleTemplate, FrameLinesAreEvenInDosGreek) {
    std::ifstream in(ORVIK_SOURCE_DIR "/data/samples/invoice.rep", std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    const std::string bytes = read.str();
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1) << "CR LF line ends";

    const std::vector<std::string> lines = Lines(bytes);
    size_t width = 0;
    int frameLines = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || !IsFrameByte(line.front())) continue;
        ++frameLines;
        if (width == 0) width = line.size();  // one byte per character in DOS Greek
        EXPECT_EQ(line.size(), width) << "line " << i + 1;
        EXPECT_TRUE(IsFrameByte(line.back())) << "line " << i + 1 << " does not end on the frame";
    }
    EXPECT_GE(frameLines, 5);
    // Greek letters of code page 737 (0x80-0xAF, 0xE0-0xEF), not UTF-8.
    bool greek = false;
    for (char c : bytes) greek = greek || (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0xAF);
    EXPECT_TRUE(greek);
}
