// The text core's whole-document functions on a 20 MB document (SIZE_MB):
// code-page maps, the Windows Greek <-> UTF-8 exchange, line ends for a
// save, replace all, reading a file, the recovery copy's read and the
// editor's text mirror. Each output buffer is fresh memory, as after
// opening a document: large blocks come straight from the kernel, so the
// figures include first-touch page faults.
//
//   text_bench [RUNS]   median of RUNS (default 7), this thread's CPU time
#include <malloc.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/recovery_copy.h"
#include "app/text_mirror.h"
#include "bench/support/document.h"
#include "bench/support/timing.h"
#include "search/search.h"
#include "text/codepage.h"
#include "text/cp1253_utf8.h"
#include "text/text_file.h"

namespace {

std::vector<double> g_times;
volatile std::size_t g_sink;

void Row(const char* name, std::vector<double>& times, double megabytes) {
    const double s = Median(times);
    std::printf("  %-40s %8.2f ms  %7.0f MB/s\n", name, s * 1e3, megabytes / s);
    times.clear();
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    mallopt(M_MMAP_THRESHOLD, 1 << 20);  // every large block fresh from the kernel
    const char* sizeMb = std::getenv("SIZE_MB");
    const std::size_t size = static_cast<std::size_t>((sizeMb ? std::atof(sizeMb) : 20.0) * (1 << 20));
    const std::string search = "\xd0\xc5\xcb\xc1\xd4\xc7\xd3";                    // ΠΕΛΑΤΗΣ
    const std::string replacement = "\xd0\xd1\xcf\xcc\xc7\xc8\xc5\xd5\xd4\xc7\xd3";  // ΠΡΟΜΗΘΕΥΤΗΣ
    DocumentShape shape;
    shape.target = search;
    shape.targetEvery = 105;
    const std::string text = MakeDocument(size, shape);
    const std::string utf8 = Cp1253ToUtf8(text);
    DocumentShape dosShape;
    dosShape.dosGreek = dosShape.crlf = true;
    const std::string dos = MakeDocument(size, dosShape);
    char path[] = "/tmp/orvik-text-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, dos.data(), dos.size()) != static_cast<ssize_t>(dos.size())) return 2;
    // A recovery copy of the document, as the editor writes it.
    char copyPath[] = "/tmp/orvik-text-bench-copy-XXXXXX";
    const int copyFd = mkstemp(copyPath);
    TextMirror written;
    written.Assign(text);
    if (copyFd < 0 || !WriteRecoveryCopy(copyFd, RecoveryInfo{}, written.Pieces())) return 2;
    lseek(copyFd, 0, SEEK_SET);
    std::string recovery(static_cast<std::size_t>(lseek(copyFd, 0, SEEK_END)), '\0');
    if (pread(copyFd, &recovery[0], recovery.size(), 0) != static_cast<ssize_t>(recovery.size())) return 2;
    const double mb = text.size() / 1e6;
    std::printf("document: %.1f MB Windows Greek, %.1f MB as UTF-8; median of %d runs\n", mb, utf8.size() / 1e6, runs);

    std::vector<double> t;
    for (int r = 0; r < runs; ++r) {
        std::string copy = dos;
        t.push_back(Seconds([&] { ConvertToWindowsGreek(&copy[0], copy.size()); }));
    }
    Row("DOS -> Windows Greek map (in place)", t, mb);
    for (int r = 0; r < runs; ++r) t.push_back(Seconds([&] { g_sink = Cp1253ToUtf8(text).size(); }));
    Row("Cp1253ToUtf8", t, mb);
    for (int r = 0; r < runs; ++r) t.push_back(Seconds([&] { g_sink = Utf8ToCp1253(utf8).size(); }));
    Row("Utf8ToCp1253", t, mb);
    for (int r = 0; r < runs; ++r) t.push_back(Seconds([&] { g_sink = EncodeFileText(text, FILETYPE_WINDOWS, true).size(); }));
    Row("EncodeFileText (CR LF, DOS Greek)", t, mb);
    for (int r = 0; r < runs; ++r) t.push_back(Seconds([&] { g_sink = ReplaceAll(text, search, replacement).size(); }));
    Row("ReplaceAll (7 -> 11 bytes, 1 in 105)", t, mb);
    for (int r = 0; r < runs; ++r) {
        t.push_back(Seconds([&] {
            std::string read;
            int type = 0;
            ReadTextFile(path, true, &type, &read);
            g_sink = read.size();
        }));
    }
    Row("ReadTextFile (cached file, DOS -> Windows)", t, mb);
    for (int r = 0; r < runs; ++r) {
        t.push_back(Seconds([&] {
            RecoveryInfo info;
            std::string back;
            DecodeRecoveryCopy(recovery, &info, &back);
            g_sink = back.size();
        }));
    }
    Row("DecodeRecoveryCopy (from memory)", t, mb);
    for (int r = 0; r < runs; ++r) {
        t.push_back(Seconds([&] {
            RecoveryInfo info;
            std::string back;
            lseek(copyFd, 0, SEEK_SET);
            ReadRecoveryCopy(copyFd, &info, &back);
            g_sink = back.size();
        }));
    }
    Row("ReadRecoveryCopy (cached file)", t, mb);
    close(copyFd);
    unlink(copyPath);
    for (int r = 0; r < runs; ++r) {
        t.push_back(Seconds([&] {
            TextMirror mirror;
            mirror.Assign(text);
            mirror.Insert(size / 2, "x");
            g_sink = mirror.size();
        }));
    }
    Row("TextMirror: assign, insert in the middle", t, mb);
    close(fd);
    unlink(path);
    return 0;
}
