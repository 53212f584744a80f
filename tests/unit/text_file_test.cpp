#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "text/codepage.h"
#include "text/text_file.h"

namespace {

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// The length of the piece a read takes from the front of these bytes: up to
// and including the first LF, at most kMaxPieceSize, at most size.
std::size_t PieceLength(const char* data, std::size_t size) {
    std::size_t n = 0;
    while (n < size && n < kMaxPieceSize) {
        ++n;
        if (data[n - 1] == '\n') break;
    }
    return n;
}

// The line-end type told by the end of one non-empty piece.
int FileTypeOfPiece(const char* piece, std::size_t size) {
    if (size >= 2 && piece[size - 2] == '\r' && piece[size - 1] == '\n') return FILETYPE_WINDOWS;
    if (size >= 1 && piece[size - 1] == '\r') return FILETYPE_MACINTOSH;
    return FILETYPE_LINUX;
}

// What reading a file piece by piece gives, written as plainly as possible:
// each read takes at most 1023 bytes and stops after an LF; the first piece
// of an undetermined document decides the type; line ends become LF; each
// piece is converted on its own. The fast reader must agree with it.
std::string ReadPieceByPiece(const std::string& file, int* fileType, bool toWindows) {
    std::string text;
    bool pendingCr = false;
    std::size_t at = 0;
    while (at < file.size()) {
        const std::size_t n = PieceLength(file.data() + at, file.size() - at);
        std::string piece = file.substr(at, n);
        at += n;
        if (*fileType == FILETYPE_UNDETERMINED) *fileType = FileTypeOfPiece(piece.data(), piece.size());
        std::string normal;
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const char c = piece[i];
            if (i == 0 && pendingCr && c == '\n') continue;
            if (c == '\r') normal.push_back('\n');
            else normal.push_back(c);
            if (c == '\r' && i + 1 < piece.size() && piece[i + 1] == '\n') ++i;
        }
        pendingCr = piece.back() == '\r';
        if (toWindows) ConvertToWindowsGreek(normal.data(), normal.size());
        text += normal;
    }
    return text;
}

struct DecodeCase {
    const char* name;
    std::string file;
    bool toWindows;
    int typeBefore;
    std::string text;
    int typeAfter;
};

}  // namespace

TEST(TextFileRead, LineEndsTypesAndConversion) {
    const std::string line1021 = Repeat('a', 1021);
    const std::string line1022 = Repeat('a', 1022);
    const std::string line2000 = Repeat('b', 2000);
    const DecodeCase cases[] = {
        {"empty file", "", true, 0, "", 0},
        {"empty file keeps an earlier type", "", true, 2, "", 2},
        {"two CR LF lines", "ab\r\ncd\r\n", false, 0, "ab\ncd\n", 2},
        {"LF lines, last one open", "ab\ncd", false, 0, "ab\ncd", 1},
        {"CR lines", "ab\rcd\r", false, 0, "ab\ncd\n", 3},
        {"first CR LF decides over later LF", "ab\r\ncd\nef\n", false, 0, "ab\ncd\nef\n", 2},
        {"first LF decides over later CR LF", "ab\ncd\r\n", false, 0, "ab\ncd\n", 1},
        {"mixed ends, empty lines", "\r\n\r\r\n\n\r", false, 0, "\n\n\n\n\n", 2},
        {"one-byte file CR", "\r", false, 0, "\n", 3},
        {"one-byte file LF", "\n", false, 0, "\n", 1},
        {"no line end at all", "abc", false, 0, "abc", 1},
        {"CR LF pair at end of a short file", "x\r\n", false, 0, "x\n", 2},
        {"1021 bytes then CR LF: type 2", line1021 + "\r\nz\r\n", false, 0, line1021 + "\nz\n", 2},
        {"1022 bytes then CR LF: CR is byte 1023, type 3", line1022 + "\r\nz\r\n", false, 0, line1022 + "\nz\n", 3},
        {"1023 bytes then CR LF: type 1", line1022 + "a\r\nz\r\n", false, 0, line1022 + "a\nz\n", 1},
        {"long line is one line", line2000 + "\r\nz", false, 0, line2000 + "\nz", 1},
        {"known type is not detected again", "ab\ncd\n", false, 2, "ab\ncd\n", 2},
        {"undetermined type takes the inserted file's", "ab\rcd\r", false, 0, "ab\ncd\n", 3},
        {"NUL bytes are kept", std::string("a\0b\r\n\0\r\n", 8), false, 0, std::string("a\0b\n\0\n", 6), 2},
        {"NUL bytes are kept through DOS Greek", std::string("\x80\0\x98\n", 4), true, 0,
         std::string("\xC1\0\xE1\n", 4), 1},
        {"DOS Greek letters become Windows Greek", "\x80\x81\x98\xE0\r\n", true, 0, "\xC1\xC2\xE1\xF9\n", 2},
        {"DOS 0xF7 shows as tilde, tilde stays", "\xF7~\n", true, 0, "~~\n", 1},
        {"ISO 8859-7 bytes unchanged", "\x80\xAA\xC1\xF7\xFF~\n", false, 0, "\x80\xAA\xC1\xF7\xFF~\n", 1},
    };
    for (const DecodeCase& c : cases) {
        int type = c.typeBefore;
        std::string bytes = c.file;
        DecodeFileText(&bytes, &type, c.toWindows);
        EXPECT_EQ(bytes, c.text) << c.name;
        EXPECT_EQ(type, c.typeAfter) << c.name;
        int modelType = c.typeBefore;
        EXPECT_EQ(ReadPieceByPiece(c.file, &modelType, c.toWindows), c.text) << c.name << " (piece model)";
        EXPECT_EQ(modelType, c.typeAfter) << c.name << " (piece model)";
    }
}

// The model's pieces.
TEST(TextFileRead, PiecesStopAfterLineFeedOrAt1023Bytes) {
    const std::string long1 = Repeat('x', 3000);
    EXPECT_EQ(PieceLength("ab\ncd", 5), 3u);
    EXPECT_EQ(PieceLength("abcd", 4), 4u);
    EXPECT_EQ(PieceLength(long1.data(), long1.size()), 1023u);
    EXPECT_EQ(FileTypeOfPiece("a\r\n", 3), 2);
    EXPECT_EQ(FileTypeOfPiece("a\r", 2), 3);
    EXPECT_EQ(FileTypeOfPiece("\n", 1), 1);
    EXPECT_EQ(FileTypeOfPiece("ab", 2), 1);
}

// The reader takes a file in blocks of any size; chunks that cut a CR LF
// pair or the first piece must give what the piece-by-piece reading gives.
TEST(TextFileRead, AnyChunkingAgreesWithPieceByPieceReading) {
    std::mt19937 rng(20261216);
    const char alphabet[] = {'a', '\r', '\n', '\0', '\x80', '\xF7', '~', 'z'};
    for (int round = 0; round < 400; ++round) {
        std::string file;
        const std::size_t size = rng() % 3000;
        // Sometimes long runs without line ends, so that pieces fill up.
        const bool sparse = rng() % 2 == 0;
        for (std::size_t i = 0; i < size; ++i)
            file.push_back(sparse && rng() % 200 != 0 ? 'q' : alphabet[rng() % sizeof alphabet]);
        const bool toWindows = rng() % 2 == 0;
        const int typeBefore = rng() % 3 == 0 ? 2 : 0;

        int modelType = typeBefore;
        const std::string expected = ReadPieceByPiece(file, &modelType, toWindows);

        TextDecoder decoder(typeBefore, toWindows);
        std::string text;
        for (std::size_t at = 0; at < file.size();) {
            const std::size_t chunk = std::min<std::size_t>(1 + rng() % 1500, file.size() - at);
            decoder.Feed(file.data() + at, chunk, &text);
            at += chunk;
        }
        decoder.Finish();
        ASSERT_EQ(text, expected) << "round " << round;
        ASSERT_EQ(decoder.fileType(), modelType) << "round " << round;
    }
}

TEST(TextFileWrite, LinesGetTheTypesLineEnd) {
    struct Case {
        const char* name;
        std::string text;
        int type;
        bool toDos;
        std::string file;
    };
    const std::string longLine = Repeat('w', 5000);
    const Case cases[] = {
        {"empty text gives an empty file", "", 2, true, ""},
        {"Windows", "ab\ncd\n", 2, false, "ab\r\ncd\r\n"},
        {"Macintosh", "ab\ncd\n", 3, false, "ab\rcd\r"},
        {"Linux", "ab\ncd\n", 1, false, "ab\ncd\n"},
        {"undetermined is LF", "ab\ncd", 0, false, "ab\ncd\n"},
        {"open last line is ended", "ab\ncd", 2, false, "ab\r\ncd\r\n"},
        {"open last line, Macintosh", "ab", 3, false, "ab\r"},
        {"empty lines", "\n\n", 2, false, "\r\n\r\n"},
        {"a line longer than any buffer stays whole", longLine, 2, false, longLine + "\r\n"},
        {"Windows Greek to DOS Greek", "\xC1\xE1\xF9\n", 2, true, "\x80\x98\xE0\r\n"},
        {"tilde becomes 0xF7 in DOS Greek", "a~b\n", 1, true, "a\xF7" "b\n"},
        {"tilde stays without conversion", "a~\xF7\n", 1, false, "a~\xF7\n"},
        {"NUL is written back as NUL", std::string("a\0b\n", 4), 2, true, std::string("a\0b\r\n", 5)},
        {"unknown type value is LF", "x\ny", 7, false, "x\ny\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeFileText(c.text, c.type, c.toDos), c.file) << c.name;
}

// Files that the reading and writing rules promise to give back unchanged.
TEST(TextFileRoundTrip, ByteForByteFixtures) {
    struct Case {
        const char* name;
        std::string file;
        bool dos;
    };
    std::string mac;  // at most 1023 bytes, last byte CR
    while (mac.size() < 1000) mac += "line\r";
    const Case cases[] = {
        {"CR LF DOS Greek", "\x80\x81\x82 12\r\n\x98\x99\xE0.\r\n", true},
        {"LF ISO", "\xC1\xE1\n\xF7~\n", false},
        {"CR file up to 1023 bytes", mac, false},
        {"DOS 0xF7 comes back", "a\xF7" "b\r\n", true},
        {"NUL bytes", std::string("\0a\0\r\n", 5), true},
        {"empty file", "", true},
    };
    for (const Case& c : cases) {
        int type = 0;
        std::string text = c.file;
        DecodeFileText(&text, &type, c.dos);
        EXPECT_EQ(EncodeFileText(text, type, c.dos), c.file) << c.name;
    }
    // A DOS Greek file that holds "~" gets 0xF7 in its place.
    int type = 0;
    std::string text = "a~\r\n";
    DecodeFileText(&text, &type, true);
    EXPECT_EQ(EncodeFileText(text, type, true), "a\xF7\r\n");
}

namespace {

// A file of random lines with one line end throughout, ended by it; the
// first line is short enough that the first piece shows its end, and a CR
// file fits one piece (longer CR files are judged by their 1023rd byte).
std::string RandomFile(std::mt19937& rng, const std::string& bytes, const std::string& lineEnd) {
    std::string file;
    const std::size_t lines = 1 + rng() % 40;
    const std::size_t limit = lineEnd == "\r" ? 1023 : SIZE_MAX;
    for (std::size_t l = 0; l < lines; ++l) {
        const std::size_t length = l == 0 ? rng() % 100 : rng() % (rng() % 8 == 0 ? 3000 : 90);
        std::string line;
        for (std::size_t i = 0; i < length; ++i) line.push_back(bytes[rng() % bytes.size()]);
        if (file.size() + line.size() + lineEnd.size() > limit) break;
        file += line + lineEnd;
    }
    return file;
}

}  // namespace

TEST(TextFileRoundTrip, RandomIsoFilesComeBackUnchanged) {
    std::string bytes;  // every byte but the line-end bytes
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n') bytes.push_back(static_cast<char>(b));
    std::mt19937 rng(737);
    for (int round = 0; round < 300; ++round) {
        for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
            const std::string file = RandomFile(rng, bytes, lineEnd);
            int type = 0;
            std::string text = file;
            DecodeFileText(&text, &type, false);
            ASSERT_EQ(EncodeFileText(text, type, false), file) << "round " << round;
        }
    }
}

TEST(TextFileRoundTrip, RandomDosGreekFilesComeBackUnchanged) {
    std::string bytes = "0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}";
    for (int b = 0x80; b <= 0xAF; ++b) bytes.push_back(static_cast<char>(b));  // letters
    for (int b = 0xE0; b <= 0xF0; ++b) bytes.push_back(static_cast<char>(b));  // accented
    bytes += "\xF4\xF5";                                                       // diaeresis
    std::mt19937 rng(1253);
    for (int round = 0; round < 300; ++round) {
        for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
            const std::string file = RandomFile(rng, bytes, lineEnd);
            int type = 0;
            std::string text = file;
            DecodeFileText(&text, &type, true);
            ASSERT_EQ(EncodeFileText(text, type, true), file) << "round " << round;
        }
    }
}

class TextFileOnDisk : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orvik-text-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }
    std::string m_dir;
};

TEST_F(TextFileOnDisk, ReadsWholeFileAndFailsWithoutTouchingTheResult) {
    // Larger than any one read, with a CR LF pair around every block size.
    std::string file;
    for (int i = 0; file.size() < 300000; ++i) file += "\x80\x81 line " + std::to_string(i) + "\r\n";
    const std::string path = m_dir + "/big.rep";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);

    int type = 0;
    std::string text;
    ASSERT_EQ(ReadTextFile(path, true, &type, &text), 1);
    int modelType = 0;
    EXPECT_EQ(text, ReadPieceByPiece(file, &modelType, true));
    EXPECT_EQ(type, 2);
    EXPECT_EQ(EncodeFileText(text, type, true), file);

    // Missing file, and a folder (opens, but reading it fails).
    for (const std::string& bad : {m_dir + "/missing.rep", m_dir}) {
        int keptType = 3;
        std::string kept = "before";
        EXPECT_EQ(ReadTextFile(bad, true, &keptType, &kept), -1) << bad;
        EXPECT_EQ(kept, "before");
        EXPECT_EQ(keptType, 3);
    }
}

// Anything that is not a regular file is refused at once, without blocking:
// a named pipe nobody writes to, character devices (an endless one among
// them) and a folder. Each read runs on its own thread so that a read that
// blocks shows as a failure instead of hanging the test run.
TEST_F(TextFileOnDisk, RefusesWhatIsNotARegularFileWithoutBlocking) {
    const std::string fifo = m_dir + "/pipe.rep";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null"), m_dir}) {
        struct Outcome {
            std::atomic<bool> done{false};
            int result = 0, type = 3;
            std::string text = "before";
            FileStamp stamp;
        };
        auto outcome = std::make_shared<Outcome>();
        std::thread([outcome, path] {
            outcome->result = ReadTextFile(path, true, &outcome->type, &outcome->text, &outcome->stamp);
            outcome->done = true;
        }).detach();
        for (int i = 0; i < 500 && !outcome->done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(outcome->done) << path << ": the read blocks";
        EXPECT_EQ(outcome->result, -1) << path;
        EXPECT_EQ(outcome->text, "before") << path;
        EXPECT_EQ(outcome->type, 3) << path;
        EXPECT_FALSE(outcome->stamp.exists) << path;
    }
}

// A file larger than memory is refused before anything is read (a sparse
// file costs no disk space).
TEST_F(TextFileOnDisk, RefusesAFileLargerThanMemory) {
    const std::string path = m_dir + "/huge.rep";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    const std::uint64_t limit = LargestReadableFile();
    ASSERT_GT(limit, 0u);
    if (::truncate(path.c_str(), static_cast<off_t>(limit)) != 0) GTEST_SKIP() << "no sparse file of that size here";
    int type = 0;
    std::string text = "before";
    EXPECT_EQ(ReadTextFile(path, true, &type, &text), -1);
    EXPECT_EQ(text, "before");
}

// The stamp of a read file is the file's own (what stat of its name gives).
TEST_F(TextFileOnDisk, ReadGivesTheStampOfTheFile) {
    const std::string path = m_dir + "/doc.rep";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("ab\r\n", f);
    std::fclose(f);
    int type = 0;
    std::string text;
    FileStamp stamp;
    ASSERT_EQ(ReadTextFile(path, true, &type, &text, &stamp), 1);
    EXPECT_TRUE(stamp.exists);
    EXPECT_EQ(stamp.size, 4);
    EXPECT_FALSE(FileChangedSince(stamp, StampOfFile(path)));
}
