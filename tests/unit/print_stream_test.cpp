/*
 * Tests, mostly by tables of input and expected output, the steps from editor text to a printer.
 * They cover which bytes are sent and which part of the text, and whether the target is a port
 * device or a command. They also cover how a command line splits into words and finds its program,
 * and writing every byte to a descriptor. Only the last two tests touch the file system, through
 * files under /tmp and /dev/full.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/write_all.h"
#include "print/print_command_line.h"
#include "print/print_stream.h"

namespace {

// Builds a byte string from numbers, so expected outputs with high or control bytes need no
// escapes that could run into the next character.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

}  // namespace

TEST(PrintStream, LinesEndInCrLfConvertedWhenAskedWithOptionalFormFeed) {
    struct Case {
        const char* name;
        std::string text;
        bool toDos;
        bool feed;
        std::string expected;
    };
    const std::string abc = Bytes({0xE1, 0xE2, '\n', 0xE3});  // αβ LF γ in Windows Greek
    // Every line, the last included, ends in CR LF, but a final LF adds no empty line. Empty text
    // gives only the optional form feed, NUL passes through, and conversion changes '~' and the
    // Greek bytes while leaving ASCII letters and line ends alone.
    const Case cases[] = {
        {"empty, form feed", "", true, true, "\f"},
        {"empty, nothing", "", true, false, ""},
        {"greek to DOS with feed", abc, true, true, Bytes({0x98, 0x99, 13, 10, 0x9A, 13, 10, 12})},
        {"greek to DOS", abc, true, false, Bytes({0x98, 0x99, 13, 10, 0x9A, 13, 10})},
        {"greek unchanged", abc, false, false, Bytes({0xE1, 0xE2, 13, 10, 0xE3, 13, 10})},
        {"tilde to DOS", "a~b", true, false, Bytes({0x61, 0xF7, 0x62, 13, 10})},
        {"tilde unchanged", "a~b", false, false, Bytes({0x61, 0x7E, 0x62, 13, 10})},
        {"final LF adds no empty line", "x\n", true, false, "x\r\n"},
        {"two LFs alone", "\n\n", true, false, "\r\n\r\n"},
        {"empty line inside", "a\n\nb", false, true, "a\r\n\r\nb\r\n\f"},
        {"NUL printed like any byte", std::string("a\0b", 3), true, false, std::string("a\0b\r\n", 5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintStream(c.text, c.toDos, c.feed), c.expected) << c.name;
}

TEST(PrintStream, LongLinesArePrintedWholeAndConverted) {
    // A line this long fails the test if it is split or cut at some fixed length; the expected
    // output is built the same way, so the line must come out whole.
    const std::string longLine(3000, '\xE1');  // 3000 times α
    const std::string text = longLine + "~\nz";
    const std::string expected = std::string(3000, '\x98') + "\xF7\r\nz\r\n\f";
    EXPECT_EQ(PrintStream(text, true, true), expected);
}

TEST(PrintStream, SelectionInEitherOrderOrWholeText) {
    struct Case {
        long from, to;
        std::string expected;
    };
    // The ends may come in either order, and equal ends, 0..0 included, mean no selection and give
    // the whole text.
    const Case cases[] = {
        {1, 4, "bcd"}, {4, 1, "bcd"}, {2, 2, "abcdef"}, {0, 0, "abcdef"}, {0, 6, "abcdef"},
        {3, 100, "def"},  // an end beyond the text is the end of the text
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintedText("abcdef", c.from, c.to), c.expected) << c.from << ".." << c.to;
    // A reversed selection handed on to PrintStream gets its CR LF, so the two steps chain.
    EXPECT_EQ(PrintStream(PrintedText("abcdef", 4, 1), true, false), "bcd\r\n");
}

TEST(PrintTargetResolution, FirstByteDecidesBetweenPortAndCommand) {
    struct Case {
        std::string target;
        int defaultPort;
        bool isCommand;
        int port;
    };
    // An empty target takes the default port. A digit as the first byte makes a port from the
    // leading digits, so '12abc' is 12 and a huge number stops at INT_MAX. Any other first byte,
    // even a space or '-', makes a command.
    const Case cases[] = {
        {"", 1, false, 1},
        {"", 3, false, 3},
        {"2", 1, false, 2},
        {"12abc", 1, false, 12},
        {"0", 1, false, 0},
        {"007", 1, false, 7},
        {"99999999999", 1, false, INT_MAX},
        {" 2", 1, true, 0},
        {"-1", 1, true, 0},
        {"lp -o raw %s", 1, true, 0},
        {"εκτύπωση %s", 1, true, 0},
    };
    for (const Case& c : cases) {
        const PrintTarget t = ResolvePrintTarget(c.target, c.defaultPort);
        EXPECT_EQ(t.isCommand, c.isCommand) << '"' << c.target << '"';
        // The port is only compared for port targets; for a command its value is not checked.
        if (!c.isCommand) {
            EXPECT_EQ(t.port, c.port) << '"' << c.target << '"';
        }
    }
}

TEST(PrintTargetResolution, PortNIsDeviceLpNMinusOne) {
    // Port N is lpN-1 in the given folder, with or without a trailing slash: port 1 is lp0 and
    // port 12 is lp11. Zero and negative ports have no device and give an empty string.
    EXPECT_EQ(PortDevicePath("/dev", 1), "/dev/lp0");
    EXPECT_EQ(PortDevicePath("/tmp/devices/", 12), "/tmp/devices/lp11");
    EXPECT_EQ(PortDevicePath("/dev", 0), "");
    EXPECT_EQ(PortDevicePath("/dev", -3), "");
}

TEST(PrintCommandArguments, SplitLikeAShellWithoutExpandingAndPathAsOneArgument) {
    using Words = std::vector<std::string>;
    const std::string path = "/tmp/my folder/tmpAb12";
    struct Case {
        std::string command;
        Words expected;
    };
    // Words split on blanks and tabs. Single quotes keep everything literal, while double quotes
    // honour a backslash only before '"', '\' and '$', and a backslash-newline vanishes. '%%'
    // becomes '%', and the path replaces the first '%s' as one word even inside quotes.
    const Case cases[] = {
        {"lp -o raw %s", {"lp", "-o", "raw", path}},
        {"  lpr\t-P office  ", {"lpr", "-P", "office"}},  // no "%s": runs as typed
        {"echo 100%% %s", {"echo", "100%", path}},
        {"prog %d %s %s", {"prog", "%d", path, "%s"}},  // only the first "%s" takes the path
        {"prog --file=%s.txt 50%", {"prog", "--file=" + path + ".txt", "50%"}},
        {"prog %%s %s", {"prog", "%s", path}},
        {"sh -c 'lp -o raw \"$1\"' sh %s", {"sh", "-c", "lp -o raw \"$1\"", "sh", path}},
        {"\"my prog\" \"a b\" 'c d' e\\ f \"\" ''", {"my prog", "a b", "c d", "e f", "", ""}},
        {"x \"a\\\"b\\\\c\\$d\\e\" 'q\\'", {"x", "a\"b\\c$d\\e", "q\\"}},
        {"echo $HOME * `id` ~ a;b|c", {"echo", "$HOME", "*", "`id`", "~", "a;b|c"}},
        {"a\\\nb \"c\\\nd\"", {"ab", "cd"}},
        {"'%s'", {path}},
        {"''", {""}},  // one empty word: a command, though not a runnable one
    };
    for (const Case& c : cases) {
        const auto argv = PrintCommandArguments(c.command, path);
        // ASSERT because dereferencing an empty optional on the next line would be undefined.
        ASSERT_TRUE(argv.has_value()) << c.command;
        EXPECT_EQ(*argv, c.expected) << c.command;
    }
}

TEST(PrintCommandArguments, UnfinishedQuotingOrNoWordsIsNoCommand) {
    // Unclosed quotes, a trailing backslash and text with no words give no value; in '""x"' the
    // third quote opens a string that never closes.
    for (const char* command : {"lp 'raw %s", "lp \"raw %s", "lp %s \\", "", "   ", "\"\"x\""})
        EXPECT_FALSE(PrintCommandArguments(command, "/tmp/f").has_value()) << command;
}

TEST(FindProgram, LooksUpThePathAndWantsAnExecutableFile) {
    // mkdtemp fills in the XXXXXX in place, so folder holds the real name afterwards.
    char folder[] = "/tmp/orvik-findprog-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    const std::string plain = dir + "/plain";
    const std::string tool = dir + "/tool";
    std::ofstream(plain) << "data\n";
    std::ofstream(tool) << "#!/bin/sh\n";
    // Only tool gets execute bits; plain keeps the mode ofstream created it with, which has none.
    ASSERT_EQ(chmod(tool.c_str(), 0755), 0);

    // The path list is colon-separated and searched in order, and a folder that does not exist is
    // passed over.
    EXPECT_EQ(FindProgram("tool", "/nonexistent:" + dir), tool);
    EXPECT_EQ(FindProgram("tool", "/nonexistent"), "");
    EXPECT_EQ(FindProgram("plain", dir), "");  // not executable
    EXPECT_EQ(FindProgram(tool, ""), tool);    // a name with a slash is taken as it is
    EXPECT_EQ(FindProgram(dir, "/bin"), "");   // a folder is no program
    EXPECT_EQ(FindProgram("", dir), "");

    // The files go first because rmdir only removes an empty folder.
    unlink(plain.c_str());
    unlink(tool.c_str());
    rmdir(folder);
}

TEST(WriteAll, WritesEverythingOrReportsTheFailure) {
    char name[] = "/tmp/orvik-writeall-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    // One MiB is large enough that one write call need not take it all.
    const std::string data(1 << 20, 'q');
    EXPECT_TRUE(WriteAll(fd, data.data(), data.size()));
    // At an offset: the bytes there change and the file position does not.
    EXPECT_TRUE(WriteAll(fd, "ab", 2, 10));
    // Written at the file position, which is still the end after the offset write, so 'z' lands
    // after the MiB and not at 12.
    EXPECT_TRUE(WriteAll(fd, "z", 1));
    close(fd);
    std::ifstream in(name, std::ios::binary);
    std::ostringstream back;
    back << in.rdbuf();
    std::string expected = data + "z";
    // The expected file is the data, then 'z', with bytes 10 and 11 replaced by 'ab'.
    expected.replace(10, 2, "ab");
    EXPECT_EQ(back.str(), expected);
    unlink(name);

    // /dev/full refuses every write, so WriteAll must report false.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    EXPECT_FALSE(WriteAll(full, "x", 1));
    close(full);
}
