// The recovery copy's bytes, the copy of the text kept edit by edit, and
// the folder of copies with its locks, without any window.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/recovery_copy.h"
#include "tests/support/recovery_info.h"
#include "app/recovery_folder.h"
#include "app/text_mirror.h"

namespace {

// The bytes of a copy as the editor writes it (WriteRecoveryCopy), read
// back from an anonymous file.
std::string Written(const RecoveryInfo& info, const TextPieces& text) {
    // The memory-backed file needs no folder and leaves nothing behind, and MFD_CLOEXEC keeps it
    // out of any child process.
    const int fd = ::memfd_create("copy", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    // An EXPECT and an early return stand in for ASSERT, because gtest's ASSERT macros only work
    // in functions returning void.
    if (fd < 0) return std::string();
    EXPECT_TRUE(WriteRecoveryCopy(fd, info, text));
    // The size comes from seeking to the end, and pread reads from offset 0 whatever position
    // WriteRecoveryCopy left.
    std::string bytes(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
    EXPECT_EQ(::pread(fd, &bytes[0], bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    return bytes;
}

// The whole text becomes the first piece and the second piece is empty.
std::string Written(const RecoveryInfo& info, std::string_view text) { return Written(info, TextPieces{text, {}}); }

// Every byte value from 0 to 255 once, NUL first, to show that no byte is treated specially.
std::string AllBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
    return s;
}

// Field by field, so a failure names the field that differs.
void ExpectSame(const RecoveryInfo& a, const RecoveryInfo& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.fileType, b.fileType);
    EXPECT_EQ(a.codePage, b.codePage);
    EXPECT_EQ(a.caret, b.caret);
    EXPECT_EQ(a.lastChange, b.lastChange);
}

// Names each status so EXPECT_STREQ prints both sides readably; '?' covers a value outside the
// enumerators.
const char* StatusName(RecoveryReadStatus s) {
    switch (s) {
        case RecoveryReadStatus::Ok: return "Ok";
        case RecoveryReadStatus::Foreign: return "Foreign";
        case RecoveryReadStatus::Truncated: return "Truncated";
        case RecoveryReadStatus::Damaged: return "Damaged";
        case RecoveryReadStatus::Unreadable: return "Unreadable";
    }
    return "?";
}

// A fresh folder under gtest's temporary folder, removed with all its contents when the object
// ends. path() is empty if mkdtemp failed, and the tests check that first.
class TempFolder {
public:
    TempFolder() {
        std::string tmpl = testing::TempDir() + "recovery.XXXXXX";
        if (::mkdtemp(&tmpl[0])) m_path = tmpl;
    }
    ~TempFolder() {
        if (!m_path.empty()) std::system(("rm -rf '" + m_path + "'").c_str());
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The whole file as raw bytes, or empty if it cannot be opened.
std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Names in the folder without '.' and '..', sorted so they compare with a fixed vector. The result
// is empty if the folder cannot be opened, and the unique_ptr closes the DIR on each return.
std::vector<std::string> List(const std::string& dir) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) return names;
    while (const dirent* e = ::readdir(d.get()))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    std::sort(names.begin(), names.end());
    return names;
}

// Permission bits plus setuid, setgid and sticky (mask 07777), without the file type. stat follows
// symbolic links, and a failed stat gives 0.
mode_t Mode(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST(RecoveryCopy, Crc32IsTheUsualOne) {
    // The usual check value for the nine digits; an empty input from a start of 0 stays 0.
    EXPECT_EQ(Crc32(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32(0, "", 0), 0u);
    // Taken in parts of any size, the same.
    const std::string all = AllBytes() + AllBytes();
    // The CRC of the first 13 bytes, passed as the start for the rest, gives the CRC of the whole,
    // so a copy can be summed piece by piece.
    EXPECT_EQ(Crc32(Crc32(0, all.data(), 13), all.data() + 13, all.size() - 13), Crc32(0, all.data(), all.size()));
}

TEST(RecoveryCopy, GoodCopiesComeBackAsWritten) {
    struct Case {
        const char* what;
        RecoveryInfo info;
        std::string text;
    };
    // The cases cover an empty name and text, a name that is not UTF-8 and a negative time. They
    // also put the caret at the very end of the text (4 for 'abc\n', 256 for every byte).
    const Case cases[] = {
        {"empty document without a name", Info("", 0, kCodePageDosGreek, 0, 0), ""},
        {"DOS Greek file, CR LF", Info("/home/u/invoice.rep", 2, kCodePageDosGreek, 3, 1797000000),
         "\xD4\xC9\xCC\xC7 12\n\xE1\xE2\xE3.\n"},
        {"ISO 8859-7 file, CR, caret at the end", Info("/tmp/a b.let", 3, kCodePageIso8859_7, 4, 1), "abc\n"},
        {"name that is not UTF-8", Info("/tmp/\xC1\xC2\xFF.rep", 1, kCodePageDosGreek, 0, -5), "x"},
        {"every byte in the text, NUL included", Info("n", 1, kCodePageDosGreek, 256, 42), AllBytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = Written(c.info, c.text);
        // A copy is exactly the fixed header, then the name bytes, then the text bytes, with no
        // terminator. For '/tmp/a b.let' and 'abc\n' that is kRecoveryHeaderSize + 12 + 4.
        EXPECT_EQ(bytes.size(), kRecoveryHeaderSize + c.info.name.size() + c.text.size());
        RecoveryInfo info;
        // Starting from 'old' shows that decoding replaces the text instead of appending to it.
        std::string text = "old";
        ASSERT_EQ(DecodeRecoveryCopy(bytes, &info, &text), RecoveryReadStatus::Ok);
        ExpectSame(info, c.info);
        EXPECT_EQ(text, c.text);
        // The text in two pieces (a gap buffer's sides) gives the same bytes.
        const std::size_t half = c.text.size() / 2;
        // For 'abc\n' the pieces are 'ab' and 'c\n'; for the empty text both are empty.
        const TextPieces pieces{std::string_view(c.text).substr(0, half), std::string_view(c.text).substr(half)};
        EXPECT_EQ(Written(c.info, pieces), bytes);
        // The header, computed from the info and the pieces alone and followed by name and text,
        // gives the same file.
        EXPECT_EQ(EncodeRecoveryHeader(c.info, pieces) + c.info.name + c.text, bytes);
    }
}

// Each damaged copy is told for what it is, in memory and read from a file
// (text kept or only checked), and never taken for a good one.
TEST(RecoveryCopy, DamagedAndForeignFilesAreToldApart) {
    const RecoveryInfo info = Info("/home/u/letter.let", 2, kCodePageDosGreek, 2, 1797000000);
    const std::string text = "\xC1\xC2\xC3\n\x00z\n";
    const std::string good = Written(info, std::string(text.data(), 7));
    // The name starts right after the fixed header, and the text right after the name.
    const std::size_t nameAt = kRecoveryHeaderSize, textAt = kRecoveryHeaderSize + info.name.size();
    // Flips bit 0x20 of one byte in a copy of the good file, a one-bit change that must be caught.
    auto flip = [&](std::size_t at) {
        std::string s = good;
        s[at] = static_cast<char>(s[at] ^ 0x20);
        return s;
    };
    // Overwrites bytes in place from an offset in a copy of the good file; the length stays the
    // same.
    auto set = [&](std::size_t at, std::string_view bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // A name with a NUL inside, eight bytes long, is written as a real copy, so only the name rule
    // can reject it.
    RecoveryInfo withNul = info;
    withNul.name = std::string("/tmp/a\0b", 8);

    struct Case {
        const char* what;
        std::string bytes;
        RecoveryReadStatus expected;
    };
    // Fewer bytes than the header announces read as Truncated, even for a text length beyond the
    // file, while extra bytes or a failing field check read as Damaged. First bytes that disagree
    // with the magic or a later version read as Foreign, even in a file shorter than the magic.
    const Case cases[] = {
        {"empty file", "", RecoveryReadStatus::Truncated},
        {"magic only", std::string(kRecoveryMagic, 8), RecoveryReadStatus::Truncated},
        {"cut inside the header", good.substr(0, 30), RecoveryReadStatus::Truncated},
        {"header only", good.substr(0, kRecoveryHeaderSize), RecoveryReadStatus::Truncated},
        {"cut inside the name", good.substr(0, nameAt + 5), RecoveryReadStatus::Truncated},
        {"last byte missing", good.substr(0, good.size() - 1), RecoveryReadStatus::Truncated},
        {"one byte too many", good + "!", RecoveryReadStatus::Damaged},
        {"a text byte changed", flip(textAt + 1), RecoveryReadStatus::Damaged},
        {"a name byte changed", flip(nameAt + 2), RecoveryReadStatus::Damaged},
        {"the checksum changed", flip(44), RecoveryReadStatus::Damaged},
        {"the caret changed", flip(16), RecoveryReadStatus::Damaged},
        {"the time changed", flip(24), RecoveryReadStatus::Damaged},
        {"caret past the text", set(16, std::string("\x40\0\0\0\0\0\0\0", 8)), RecoveryReadStatus::Damaged},
        {"unknown code page", set(10, std::string("\xE5\x04", 2)), RecoveryReadStatus::Damaged},
        {"line-end type 4", set(12, "\x04"), RecoveryReadStatus::Damaged},
        {"reserved byte set", set(13, "\x01"), RecoveryReadStatus::Damaged},
        {"name longer than a name can be", set(32, std::string("\0\0\x10\0", 4)), RecoveryReadStatus::Damaged},
        {"text length beyond the file", set(36, std::string("\0\0\0\0\0\0\0\x40", 8)), RecoveryReadStatus::Truncated},
        {"NUL in the name", Written(withNul, "t"), RecoveryReadStatus::Damaged},
        {"a later version", set(8, std::string("\x02\0", 2)), RecoveryReadStatus::Foreign},
        {"another magic", set(0, "ORVIKRCW"), RecoveryReadStatus::Foreign},
        {"a PNG picture", std::string("\x89PNG\r\n\x1A\n", 8) + std::string(100, '\0'), RecoveryReadStatus::Foreign},
        {"a short text file", "hello\n", RecoveryReadStatus::Foreign},
    };
    TempFolder dir;
    ASSERT_FALSE(dir.path().empty());
    // Each case is judged three ways (from memory, from a file only checked, from a file with its
    // text kept), and all three must agree.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecoveryInfo got;
        std::string gotText = "untouched";
        EXPECT_STREQ(StatusName(DecodeRecoveryCopy(c.bytes, &got, &gotText)), StatusName(c.expected));

        const std::string path = dir.path() + "/copy";
        // Put truncates the same path each time, so a short case never keeps bytes of a longer
        // one.
        Put(path, c.bytes);
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // A null text pointer asks only for a check. The same descriptor is then read again with
        // text, so the reader must not depend on the file position left by the first read.
        EXPECT_STREQ(StatusName(ReadRecoveryCopy(fd, &got, nullptr)), StatusName(c.expected));
        EXPECT_STREQ(StatusName(ReadRecoveryCopy(fd, &got, &gotText)), StatusName(c.expected));
        ::close(fd);
    }
    // And the unchanged copy reads back whole from a file.
    Put(dir.path() + "/good", good);
    const int fd = ::open((dir.path() + "/good").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    RecoveryInfo got;
    std::string gotText;
    EXPECT_EQ(ReadRecoveryCopy(fd, &got, &gotText), RecoveryReadStatus::Ok);
    ::close(fd);
    ExpectSame(got, info);
    EXPECT_EQ(gotText, std::string(text.data(), 7));
    // A folder is not a copy.
    const int dirFd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    // A folder opens but cannot be read as data, which gives Unreadable, a status none of the byte
    // cases give.
    EXPECT_EQ(ReadRecoveryCopy(dirFd, &got, nullptr), RecoveryReadStatus::Unreadable);
    ::close(dirFd);
}

TEST(RecoveryCopy, LastChangeIsShownAsLocalDayAndTime) {
    const char* old = std::getenv("TZ");
    // TZ is saved and put back at the end so later tests keep their zone, and each tzset makes the
    // C library take the change.
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    tzset();
    // Day first, then month and a four-digit year, with a 24-hour clock in the local zone.
    EXPECT_EQ(FormatLastChange(0), "01/01/1970 00:00:00");
    EXPECT_EQ(FormatLastChange(1797000000), "11/12/2026 14:40:00");
    setenv("TZ", "EET-2", 1);  // Athens in winter
    tzset();
    // In POSIX notation EET-2 is two hours east of UTC, so the same instant shows 14:40 plus two,
    // 16:40.
    EXPECT_EQ(FormatLastChange(1797000000), "11/12/2026 16:40:00");
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
}

namespace {

// The mirror's text as one string, as a copy written from its pieces holds it.
std::string Joined(const TextMirror& mirror) {
    const TextPieces pieces = mirror.Pieces();
    return std::string(pieces.first) + std::string(pieces.second);
}

}  // namespace

// The gap buffer follows a long run of edits exactly as a plain string does.
TEST(TextMirror, FollowsEditsLikeAString) {
    TextMirror mirror;
    std::string expected = "\xC1\xC2\xC3 line one\nline two\n";
    mirror.Assign(expected);
    // The fixed seed makes the 5000 edits the same on each run, so a failure repeats.
    std::mt19937 random(7);
    for (int i = 0; i < 5000; ++i) {
        const std::size_t size = expected.size();
        // Mostly typing near the last place, now and then a jump or a block.
        const std::size_t at = random() % (size + 1);
        // Two thirds of the steps insert, usually one byte and in a quarter of them a block of 1
        // to 300 copies of one random byte value, NUL included.
        if (random() % 3 != 0) {
            std::string text(random() % 4 == 0 ? 1 + random() % 300 : 1, static_cast<char>(random()));
            ASSERT_TRUE(mirror.Insert(at, text));
            expected.insert(at, text);
        } else {
            // Clipped to what lies after at, so 0 to 39 bytes that never run past the end; a
            // length of 0 must succeed too.
            const std::size_t length = std::min<std::size_t>(size - at, random() % 40);
            ASSERT_TRUE(mirror.Erase(at, length));
            expected.erase(at, length);
        }
        // The size is checked after every edit and the full text every 97th edit (0, 97, 194,
        // ...); the final compare covers the rest.
        ASSERT_EQ(mirror.size(), expected.size());
        if (i % 97 == 0) {
            ASSERT_EQ(Joined(mirror), expected) << "after edit " << i;
        }
    }
    EXPECT_EQ(Joined(mirror), expected);
    const TextPieces pieces = mirror.Pieces();
    EXPECT_EQ(std::string(pieces.first) + std::string(pieces.second), expected);

    // Edits outside the text change nothing and say so.
    EXPECT_FALSE(mirror.Insert(expected.size() + 1, "x"));
    EXPECT_FALSE(mirror.Erase(expected.size(), 1));
    EXPECT_FALSE(mirror.Erase(0, expected.size() + 1));
    EXPECT_EQ(Joined(mirror), expected);
    // Erasing the whole text from 0 is in range and leaves the mirror empty.
    EXPECT_TRUE(mirror.Erase(0, expected.size()));
    EXPECT_EQ(Joined(mirror), "");
}

TEST(RecoveryFolder, PathFromTheEnvironment) {
    struct Case {
        const char* what;
        const char* state;  // nullptr: unset
        const char* home;
        std::string expected;
    };
    // XDG_STATE_HOME is used only when it is set, non-empty and absolute; otherwise .local/state
    // under HOME is used, with the same tail appended either way.
    const Case cases[] = {
        {"XDG_STATE_HOME set", "/s/state", "/h", "/s/state/orvik/recovery"},
        {"XDG_STATE_HOME unset", nullptr, "/h", "/h/.local/state/orvik/recovery"},
        {"XDG_STATE_HOME empty", "", "/h", "/h/.local/state/orvik/recovery"},
        {"XDG_STATE_HOME relative (not allowed)", "state", "/h", "/h/.local/state/orvik/recovery"},
    };
    // Both variables are saved before the loop and set back after it, since setenv changes them
    // for the whole process and later tests.
    const char* oldState = std::getenv("XDG_STATE_HOME");
    const std::string savedState = oldState ? oldState : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.state) setenv("XDG_STATE_HOME", c.state, 1); else unsetenv("XDG_STATE_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(RecoveryFolderPath(), c.expected);
    }
    if (oldState) setenv("XDG_STATE_HOME", savedState.c_str(), 1); else unsetenv("XDG_STATE_HOME");
    setenv("HOME", savedHome.c_str(), 1);
}

TEST(RecoveryFolder, IsMadePrivateAndMustBeARealFolderOfTheUser) {
    TempFolder dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string path = dir.path() + "/state/orvik/recovery";
    // Every missing level of the path is created with mode 0700, and the descriptor of the last
    // one is returned; UniqueFd closes it when the scope ends.
    UniqueFd fd(OpenRecoveryFolder(path));
    ASSERT_GE(fd.Get(), 0);
    EXPECT_EQ(Mode(dir.path() + "/state"), 0700u);
    EXPECT_EQ(Mode(dir.path() + "/state/orvik"), 0700u);
    EXPECT_EQ(Mode(path), 0700u);

    // An existing folder with wider rights is still opened and set back to 0700.
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    UniqueFd again(OpenRecoveryFolder(path));
    EXPECT_GE(again.Get(), 0);
    EXPECT_EQ(Mode(path), 0700u);

    // A link in its place is not followed; a file in the way is no folder.
    ASSERT_EQ(::symlink(path.c_str(), (dir.path() + "/link").c_str()), 0);
    EXPECT_LT(OpenRecoveryFolder(dir.path() + "/link"), 0);
    Put(dir.path() + "/file", "x");
    EXPECT_LT(OpenRecoveryFolder(dir.path() + "/file/recovery"), 0);
    // Failure is a negative result, and an empty path fails too.
    EXPECT_LT(OpenRecoveryFolder(""), 0);
}

TEST(RecoveryFolder, OwnCopyIsWrittenWholePrivateAndRemovedAtTheEnd) {
    TempFolder dir;
    const std::string folder = dir.path() + "/recovery";
    OwnRecoveryCopy own(folder);
    // Nothing is claimed before the first Write, and the folder need not exist yet.
    EXPECT_FALSE(own.Claimed());
    const RecoveryInfo info = Info("/tmp/x.rep", 2, kCodePageIso8859_7, 1, 100);
    ASSERT_TRUE(own.Write(info, TextPieces{"ab", "c"}, false));
    ASSERT_TRUE(own.Claimed());
    const std::string copyPath = folder + "/" + own.Name() + ".copy";
    // A claimed copy is two files named after own.Name(), the copy and its lock, each readable
    // only by the owner; no temporary file remains after a good write.
    EXPECT_EQ(List(folder), (std::vector<std::string>{own.Name() + ".copy", own.Name() + ".lock"}));
    EXPECT_EQ(Mode(copyPath), 0600u);
    EXPECT_EQ(Mode(folder + "/" + own.Name() + ".lock"), 0600u);
    // The file holds exactly the bytes WriteRecoveryCopy gives for the joined pieces.
    EXPECT_EQ(Get(copyPath), Written(info, "abc"));

    // A later write replaces it (with the flush to disk, as at a signal).
    ASSERT_TRUE(own.Write(info, TextPieces{"abcd", ""}, true));
    EXPECT_EQ(Get(copyPath), Written(info, "abcd"));
    EXPECT_EQ(List(folder).size(), 2u);

    // Remove deletes the copy but keeps the lock, so the name stays claimed and the next Write
    // reuses it; Close then removes both.
    own.Remove();
    EXPECT_EQ(List(folder), (std::vector<std::string>{own.Name() + ".lock"}));
    ASSERT_TRUE(own.Write(info, TextPieces{"e", ""}, false));
    own.Close();
    EXPECT_TRUE(List(folder).empty());
}

TEST(RecoveryFolder, AWriteThatFailsLeavesTheLastCopy) {
    TempFolder dir;
    const std::string folder = dir.path() + "/recovery";
    OwnRecoveryCopy own(folder);
    const RecoveryInfo info = Info("", 0, kCodePageDosGreek, 0, 1);
    ASSERT_TRUE(own.Write(info, TextPieces{"first", ""}, false));
    const std::string copyPath = folder + "/" + own.Name() + ".copy";

    // A file-size limit stands in for a full disk: the write fails part way.
    // SIGXFSZ keeps its default action: the writer itself must not die of it.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit old;
    ::getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // errno is read straight after the write, before setrlimit and signal can change it.
    const bool written = own.Write(info, TextPieces{std::string(1000, 'x'), ""}, false);
    const int error = errno;
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, EFBIG);
    // The last good copy is left whole by the failed write.
    EXPECT_EQ(Get(copyPath), Written(info, "first"));
    // Still only the copy and the lock: the partly written temporary file has been removed.
    EXPECT_EQ(List(folder).size(), 2u) << "the temporary file stayed";

    // No folder can be made: nothing is claimed, and a later try may succeed.
    Put(dir.path() + "/blocked", "");
    OwnRecoveryCopy nowhere(dir.path() + "/blocked/recovery");
    EXPECT_FALSE(nowhere.Write(info, TextPieces{"x", ""}, false));
    EXPECT_FALSE(nowhere.Claimed());
    ASSERT_EQ(::unlink((dir.path() + "/blocked").c_str()), 0);
    EXPECT_TRUE(nowhere.Write(info, TextPieces{"x", ""}, false));
}

// Copies of running editors are never offered; those of editors that ended
// are, newest first, once each, whoever looks at the same time.
TEST(RecoveryFolder, DeadEditorsCopiesAreFoundByTheirFreeLocks) {
    TempFolder dir;
    const std::string folder = dir.path() + "/recovery";
    UniqueFd folderFd(OpenRecoveryFolder(folder));
    ASSERT_GE(folderFd.Get(), 0);

    // Another process, still running, with its copy.
    int ready[2];
    // The pipe lets the parent wait until the child has written its copy. The child then pauses
    // with its lock held until it is killed, and it ends with _exit so that no destructor, such as
    // TempFolder's, runs a second time.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        OwnRecoveryCopy other(folder);
        const bool ok = other.Write(Info("/running", 1, kCodePageDosGreek, 0, 300), TextPieces{"r", ""}, false);
        const char c = ok ? 'y' : 'n';
        if (::write(ready[1], &c, 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    // Two editors of this process that ended without Close (as on a kill),
    // and one still running here.
    {
        // Both objects end with this block, and their copies stay on disk with free locks, which
        // makes them dead copies below.
        OwnRecoveryCopy older(folder), newer(folder);
        ASSERT_TRUE(older.Write(Info("/older", 1, kCodePageDosGreek, 0, 100), TextPieces{"o", ""}, false));
        // The empty name and time 200 make this copy recognisable as found[0], the newest dead
        // one.
        ASSERT_TRUE(newer.Write(Info("", 1, kCodePageDosGreek, 0, 200), TextPieces{"n", ""}, false));
        EXPECT_NE(older.Name(), newer.Name());
    }
    // Its lock is held by an object of this same process while older and newer of this process are
    // free, so the locks tell objects apart within a process.
    OwnRecoveryCopy live(folder);
    ASSERT_TRUE(live.Write(Info("/live", 1, kCodePageDosGreek, 0, 400), TextPieces{"l", ""}, false));
    // Bad files and leftovers beside them.
    Put(folder + "/orvik-1-0-0.copy", "garbage that is not a copy");
    Put(folder + "/notes.txt", "mine");
    std::string endedName;  // an editor that ended leaving its lock file
    {
        // Claim takes a name and a lock without writing a copy, so this editor leaves a lock file
        // with no copy.
        OwnRecoveryCopy ended(folder);
        ASSERT_TRUE(ended.Claim());
        endedName = ended.Name();
    }
    // A leftover temporary file named after the ended editor, which the search removes along with
    // its lock.
    Put(folder + "/." + endedName + ".tmp", "half a copy");

    {
        // Newest first by lastChange, 200 before 100, while the child's copy (300) and live's
        // (400) are left out.
        std::vector<FoundCopy> found = FindDeadCopies(folderFd.Get());
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0].info.name, "");
        EXPECT_EQ(found[0].info.lastChange, 200);
        EXPECT_EQ(found[1].info.name, "/older");
        // While they are held (being offered), a second editor starting now
        // finds none of them.
        EXPECT_TRUE(FindDeadCopies(folderFd.Get()).empty());

        RecoveryInfo info;
        std::string text;
        ASSERT_EQ(ReadFoundCopy(folderFd.Get(), found[1], &info, &text), RecoveryReadStatus::Ok);
        EXPECT_EQ(text, "o");
        DeleteFoundCopy(folderFd.Get(), found[1]);  // No
    }                                                // the other: Cancel, kept
    // Leaving the block destroys found, which releases the copy kept at Cancel so it can be
    // offered again.
    const std::vector<std::string> left = List(folder);
    EXPECT_EQ(std::count(left.begin(), left.end(), "orvik-1-0-0.copy"), 1) << "a bad copy stays";
    EXPECT_EQ(std::count(left.begin(), left.end(), "notes.txt"), 1);
    EXPECT_EQ(std::count(left.begin(), left.end(), endedName + ".lock"), 0) << "a lock file without a copy goes";
    EXPECT_EQ(std::count(left.begin(), left.end(), "." + endedName + ".tmp"), 0);
    // Only the copy kept at Cancel is offered again, since the deleted one is gone.
    std::vector<FoundCopy> again = FindDeadCopies(folderFd.Get());
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].info.lastChange, 200);
    // Clearing releases the hold on that copy; otherwise the search below would skip it, as the
    // second search above did.
    again.clear();

    // The other process is killed: its copy is now a dead one's.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // After the kill and waitpid the child has ended and its lock is free, so its copy (300) comes
    // first, then the kept one (200).
    again = FindDeadCopies(folderFd.Get());
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].info.name, "/running");
    EXPECT_EQ(again[1].info.lastChange, 200);
}
