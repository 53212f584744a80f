// Loading and saving a document: our own work (reading, line ends, code-page
// conversion, the code-page 1253 <-> UTF-8 exchange, encoding and the safe
// write) timed apart from GTK's own (its insert and fetch of the UTF-8 text),
// `cp` of the same file as the reference for a save, and single-purpose
// modes whose peak memory bench/document_bench.sh measures with
// /usr/bin/time -v.
//
//   document_bench gen SIZE FILE     a DOS Greek file of ~80-byte CR LF lines
//   document_bench time FILE [RUNS]  the timings (median of RUNS, default 5)
//   document_bench load FILE         LoadFromFile, then the control settles
//   document_bench control FILE      the control alone given the same text
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "bench/gtk_text_reference.h"
#include "bench/support/document.h"
#include "platform/safe_writer.h"
#include "text/cp1253_unicode.h"
#include "text/cp1253_utf8.h"
#include "text/gui/file_text_ctrl.h"
#include "text/large_buffer.h"
#include "text/text_file.h"

namespace {

using Clock = std::chrono::steady_clock;

// Thread CPU time of a piece of work: the machine is shared, and wall time
// follows its load. The safe write also waits for the disk (fsync), which
// only wall time shows; both are kept.
struct Cost {
    double cpu = 0, wall = 0;
};

double ThreadCpu() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

Cost Measure(const std::function<void()>& work) {
    const auto start = Clock::now();
    const double cpu = ThreadCpu();
    work();
    return {ThreadCpu() - cpu, std::chrono::duration<double>(Clock::now() - start).count()};
}

int Generate(unsigned long long size, const char* path) {
    DocumentShape shape;
    shape.dosGreek = shape.crlf = true;
    const std::string doc = MakeDocument(size, shape);
    std::FILE* out = std::fopen(path, "wb");
    if (!out) return 1;
    const bool written = std::fwrite(doc.data(), 1, doc.size(), out) == doc.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}

// Lets the control do what it does after a new text (GTK lays it out in
// the background) for the given time.
void Settle(double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

struct Window {
    wxFrame* frame;
    FileTextCtrl* text;
    Window() {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(750, 500));
        text = new FileTextCtrl(frame, wxID_ANY, wxString(), wxPoint(0, 0), wxDefaultSize,
                                wxTE_MULTILINE | wxTE_RICH | wxHSCROLL | wxVSCROLL);
        frame->Show();
        Settle(0.2);
    }
    ~Window() {
        frame->Destroy();
        Settle(0.1);
    }
};

Cost Median(std::vector<Cost> v) {
    Cost m;
    std::vector<double> cpu, wall;
    for (const Cost& c : v) {
        cpu.push_back(c.cpu);
        wall.push_back(c.wall);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    return {cpu[cpu.size() / 2], wall[wall.size() / 2]};
}

int Time(const std::string& path, int runs) {
    Window window;
    const std::string out = path + ".saved";
    const std::string copy = path + ".copy";
    std::vector<Cost> read, toUtf8, gtkInsert, gtkFetch, toBytes, encode, write, cp, loadAll, saveAll;
    std::size_t fileSize = 0, textSize = 0;
    for (int run = 0; run < runs; ++run) {
        window.text->SetValue(wxString());
        Settle(0.05);
        std::string text;
        int type = 0;
        std::string utf8;
        read.push_back(Measure([&] { ReadTextFile(path, true, &type, &text); }));
        toUtf8.push_back(Measure([&] { utf8 = Cp1253ToUtf8(text); }));
        gtkInsert.push_back(Measure([&] { GtkSetWholeText(window.text, utf8); }));
        textSize = text.size();
        std::string bytes, content;
        gtkFetch.push_back(Measure([&] { GtkFetchWholeText(window.text); }));
        const std::string fetched = GtkWholeText(window.text);
        toBytes.push_back(Measure([&] { Utf8ToCp1253(fetched, bytes); }));
        encode.push_back(Measure([&] { content = EncodeFileText(bytes, type, true); }));
        write.push_back(Measure([&] { WriteFileSafely(out, content, true); }));
        fileSize = content.size();
        if (bytes != text) std::fprintf(stderr, "the control changed the text!\n");
        // The reference for a save: cp writing the same file.
        cp.push_back(Measure([&] {
            if (std::system(("cp '" + out + "' '" + copy + "'").c_str()) != 0) std::fprintf(stderr, "cp failed\n");
        }));

        window.text->SetValue(wxString());
        Settle(0.05);
        loadAll.push_back(Measure([&] { window.text->LoadFromFile(wxString::FromUTF8(path), true); }));
        saveAll.push_back(Measure([&] { window.text->SaveToFile(wxString::FromUTF8(out), true); }));
    }
    std::remove(out.c_str());
    std::remove(copy.c_str());
    const double mb = fileSize / 1e6;
    auto row = [](const char* what, const Cost& c) {
        std::printf("  %-40s cpu %8.1f ms   wall %8.1f ms\n", what, c.cpu * 1e3, c.wall * 1e3);
    };
    std::printf("file %s: %.1f MB, %zu characters, median of %d runs\n", path.c_str(), mb, textSize, runs);
    row("load: read, line ends, cp737->cp1253", Median(read));
    row("load: cp1253 -> UTF-8", Median(toUtf8));
    row("load: GTK's own insert (set_text)", Median(gtkInsert));
    row("load: LoadFromFile as a whole", Median(loadAll));
    row("save: GTK's own fetch (get_text)", Median(gtkFetch));
    row("save: UTF-8 -> cp1253", Median(toBytes));
    row("save: line ends, cp1253->cp737", Median(encode));
    row("save: safe write (fsync, rename)", Median(write));
    row("save: SaveToFile as a whole", Median(saveAll));
    row("reference: cp of the saved file", Median(cp));
    const double ownLoad = Median(read).cpu + Median(toUtf8).cpu;
    const double ownSave = Median(toBytes).cpu + Median(encode).cpu + Median(write).cpu;
    std::printf("  own work (cpu): load %.1f ms = %.0f MB/s, save %.1f ms = %.0f MB/s\n", ownLoad * 1e3,
                mb / ownLoad, ownSave * 1e3, mb / ownSave);
    const double goal = Median(cp).wall + Median(gtkFetch).wall;
    std::printf("  save (wall) %.1f ms against cp + GTK's fetch %.1f ms: %.2f x (goal <= 2)\n",
                Median(saveAll).wall * 1e3, goal * 1e3, Median(saveAll).wall / goal);
    const double goalLoad = Median(gtkInsert).cpu;
    std::printf("  load (cpu) %.1f ms against GTK's insert %.1f ms: %.2f x\n", Median(loadAll).cpu * 1e3,
                goalLoad * 1e3, Median(loadAll).cpu / goalLoad);
    return 0;
}

int Load(const std::string& path) {
    Window window;
    const int result = window.text->LoadFromFile(wxString::FromUTF8(path), true);
    Settle(3.0);
    std::printf("load: result %d, %zu characters\n", result, static_cast<std::size_t>(window.text->GetLastPosition()));
    return result == 1 ? 0 : 1;
}

// GTK's buffer alone: the UTF-8 text is built a small chunk of the file at
// a time and given to GTK straight, so that nothing else is held.
int ControlAlone(const std::string& path) {
    Window window;
    std::string utf8;
    {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if (!in) return 1;
        TextDecoder decoder(0, true);
        std::vector<char> chunk(64 * 1024);
        std::string text;
        for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0;) {
            text.clear();
            decoder.Feed(chunk.data(), n, &text);
            AppendCp1253AsUtf8(text.data(), text.size(), utf8);
        }
        std::fclose(in);
    }
    GtkSetWholeText(window.text, utf8);
    std::string().swap(utf8);
    Settle(3.0);
    std::printf("control: %zu characters\n", static_cast<std::size_t>(window.text->GetLastPosition()));
    return 0;
}

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "gen") return Generate(std::strtoull(argv[2], nullptr, 10), argv[3]);
    if (argc < 3) {
        std::fputs("usage: document_bench gen SIZE FILE | time FILE [RUNS] | load FILE | control FILE\n", stderr);
        return 2;
    }
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fputs("cannot start wxWidgets (no display?)\n", stderr);
        return 2;
    }
    int status = 2;
    const std::string mode = argv[1];
    if (mode == "time") status = Time(argv[2], argc > 3 ? std::atoi(argv[3]) : 5);
    else if (mode == "load") status = Load(argv[2]);
    else if (mode == "control") status = ControlAlone(argv[2]);
    wxEntryCleanup();
    return status;
}
