/*
 * Takes file stamps with stat and compares two stamps field by field, so a file that was changed,
 * replaced or removed is noticed.
 */
#include "text/file_stamp.h"

#include <sys/stat.h>

FileStamp StampOfStat(const struct stat& info) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::int64_t>(info.st_size);
    stamp.mtimeSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    stamp.mtimeNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return stamp;
}

FileStamp StampOfFile(const std::string& path) {
    struct stat info;
    // A failed stat, such as one for a missing name, gives the default stamp with exists false.
    if (::stat(path.c_str(), &info) != 0) return FileStamp();
    return StampOfStat(info);
}

bool FileChangedSince(const FileStamp& recorded, const FileStamp& now) {
    if (recorded.exists != now.exists) return true;
    // Two stamps of no file are equal, whatever their other fields hold.
    if (!now.exists) return false;
    // One differing field is enough: equal size and seconds but different nanoseconds still counts
    // as a change.
    return recorded.device != now.device || recorded.inode != now.inode || recorded.size != now.size ||
           recorded.mtimeSeconds != now.mtimeSeconds || recorded.mtimeNanoseconds != now.mtimeNanoseconds;
}
