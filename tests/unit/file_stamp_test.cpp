// Whether a file changed on disk since its stamp was taken, against real
// files changed the ways another program changes them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "text/file_stamp.h"

namespace {

// Each test gets its own temporary folder under /tmp, made in SetUp and removed in TearDown.
class FileStampTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the new folder's name.
        char pattern[] = "/tmp/orvik-stamp-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

    static void Write(const std::string& path, const std::string& bytes) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Sets the modification time exactly.
    static void SetMtime(const std::string& path, long seconds, long nanoseconds) {
        // Access and modification time are both set to the same value, to the nanosecond, so a
        // change of one nanosecond can be detected.
        const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    std::string m_dir;
};

struct StampCase {
    const char* name;
    std::function<void(const std::string& dir)> change;  // done to dir/doc.rep after the stamp
    bool changed;
};

}  // namespace

TEST_F(FileStampTest, ChangesAnotherProgramMakes) {
    // Every case starts from the same six-byte file whose modification time is set exactly; the
    // case then changes the folder, and a fresh stamp is compared with the recorded one.
    const StampCase cases[] = {
        {"untouched", [](const std::string&) {}, false},
        {"read again", [](const std::string& d) { std::FILE* f = std::fopen((d + "/doc.rep").c_str(), "rb"); std::fclose(f); }, false},
        {"same size, one nanosecond later",
         [](const std::string& d) { SetMtime(d + "/doc.rep", 1700000000, 123456790); }, true},
        {"rewritten in place, same size",
         [](const std::string& d) {
             Write(d + "/doc.rep", "ABCD\r\n");
             SetMtime(d + "/doc.rep", 1700000001, 123456789);
         },
         true},
        {"grown, time restored",
         [](const std::string& d) {
             // The time is set back to the recorded one, so only the size, seven bytes instead of
             // six, shows the change.
             Write(d + "/doc.rep", "abcd\r\nx");
             SetMtime(d + "/doc.rep", 1700000000, 123456789);
         },
         true},
        {"replaced by another file (rename over it), same size and time",
         [](const std::string& d) {
             // Size and time equal the recorded ones, so the stamp must tell the new file apart by
             // something other than these.
             Write(d + "/new.rep", "abcd\r\n");
             SetMtime(d + "/new.rep", 1700000000, 123456789);
             ASSERT_EQ(std::rename((d + "/new.rep").c_str(), (d + "/doc.rep").c_str()), 0);
         },
         true},
        {"symbolic link to another file swapped in",
         [](const std::string& d) {
             Write(d + "/other.rep", "abcd\r\n");
             SetMtime(d + "/other.rep", 1700000000, 123456789);
             ASSERT_EQ(::unlink((d + "/doc.rep").c_str()), 0);
             ASSERT_EQ(::symlink("other.rep", (d + "/doc.rep").c_str()), 0);
         },
         true},
        {"symbolic link to the same file swapped in",
         [](const std::string& d) {
             // The old name now leads through a link to the same file, so a stamp that follows the
             // link sees no change.
             ASSERT_EQ(std::rename((d + "/doc.rep").c_str(), (d + "/real.rep").c_str()), 0);
             ASSERT_EQ(::symlink("real.rep", (d + "/doc.rep").c_str()), 0);
         },
         false},  // the name still leads to the very file
        {"removed", [](const std::string& d) { ASSERT_EQ(::unlink((d + "/doc.rep").c_str()), 0); }, true},
        {"removed and a folder made in its place",
         [](const std::string& d) {
             // The name now leads to a folder, which must count as a change.
             ASSERT_EQ(::unlink((d + "/doc.rep").c_str()), 0);
             ASSERT_EQ(::mkdir((d + "/doc.rep").c_str(), 0700), 0);
         },
         true},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The glob sits outside the quotes, so this empties the folder but keeps it for the next
        // case.
        std::system(("rm -rf '" + m_dir + "'/*").c_str());
        const std::string doc = m_dir + "/doc.rep";
        Write(doc, "abcd\r\n");
        SetMtime(doc, 1700000000, 123456789);
        // The recorded stamp must see the file, its six bytes and the nanoseconds just set;
        // otherwise the comparison below would mean nothing.
        const FileStamp recorded = StampOfFile(doc);
        ASSERT_TRUE(recorded.exists);
        EXPECT_EQ(recorded.size, 6);
        EXPECT_EQ(recorded.mtimeNanoseconds, 123456789);
        c.change(m_dir);
        EXPECT_EQ(FileChangedSince(recorded, StampOfFile(doc)), c.changed);
    }
}

// Two stamps of a missing file count as unchanged, while a file appearing where none was counts as
// a change.
TEST_F(FileStampTest, NoFileRecorded) {
    const std::string doc = m_dir + "/doc.rep";
    const FileStamp none = StampOfFile(doc);
    EXPECT_FALSE(none.exists);
    EXPECT_FALSE(FileChangedSince(none, StampOfFile(doc)));  // still none
    Write(doc, "x");
    EXPECT_TRUE(FileChangedSince(none, StampOfFile(doc)));  // one appeared
}
