// What a file name leads to at one moment: which file (device and inode),
// its size and its modification time to the nanosecond. Comparing the
// stamp taken when a document was read or saved with the stamp of the name
// just before a save tells whether another program changed, replaced or
// removed the file in between.
#pragma once

#include <cstdint>
#include <string>

struct FileStamp {
    bool exists = false;  // false: the name leads to no file (or stat failed)
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeSeconds = 0;
    std::int64_t mtimeNanoseconds = 0;
};

struct stat;

// The stamp of a stat result.
FileStamp StampOfStat(const struct stat& info);

// The stamp of the file this name leads to now, symbolic links followed.
FileStamp StampOfFile(const std::string& path);

// True when the file named changed since `recorded` was taken: another
// file (a symbolic link swapped in leads to another inode), another size
// or modification time, or no file at all. A recorded stamp of no file
// counts as unchanged only while there is still no file.
bool FileChangedSince(const FileStamp& recorded, const FileStamp& now);
