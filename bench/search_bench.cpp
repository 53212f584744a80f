// Find and replace on a large document, in the real editor window.
//
// A 20 MB Windows Greek document with 200,000 occurrences of the search
// text: Replace all, and Find next to the last occurrence. Each command is
// timed whole, and against the reference of the same run: the text
// control's own GetValue plus SetValue of the same texts (Find next: GetValue
// alone). Our own share (turning the control's text into bytes, searching,
// building the result, turning it back) is timed piece by piece.
//
// Run under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/search_bench [runs [retain]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <malloc.h>
#include <time.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/textdlg.h>

#include "app/editor_app.h"
#include "app/editor_frame.h"
#include "app/globals.h"
#include "app/ids.h"
#include "search/search.h"
#include "text/cp1253_unicode.h"
#include "text/file_text_ctrl.h"
#include "text/undo_controller.h"

wxIMPLEMENT_APP_NO_MAIN(EditorApp);

namespace {

// Times are the CPU time of this (the GUI) thread: the machine is shared,
// and waiting for a core is no part of any command. Everything measured
// here runs on this thread, the control's work included.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(const std::function<void()>& work) {
    const double start = ThreadSeconds();
    work();
    return ThreadSeconds() - start;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Answers every text-entry dialog with the replacement text.
class AnswerTextEntry : public wxModalDialogHook {
public:
    wxString answer;

protected:
    int Enter(wxDialog* dialog) override {
        if (auto* entry = dynamic_cast<wxTextEntryDialog*>(dialog)) {
            entry->SetValue(answer);
            return wxID_OK;
        }
        std::fprintf(stderr, "unexpected dialog: %s\n", dialog->GetTitle().utf8_string().c_str());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// Lets GTK finish its pending work (laying out the text, scrolling), so
// that no run pays for the one before it.
void Settle() {
    for (int quiet = 0; quiet < 3;) {
        const bool busy = wxTheApp->Pending();
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxTheApp->ProcessIdle();
        quiet = busy ? 0 : quiet + 1;
    }
}

void Command(EditorFrame* frame, int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
}

// Lines of Greek words, one occurrence of `target` in every 100 bytes or so.
std::string MakeDocument(std::size_t size, std::size_t occurrences, const std::string& target) {
    const std::vector<std::string> words = {
        "\xD0\xCF\xD3\xCF",          // ΠΟΣΟ
        "\xe1\xf0\xef\xe8\xde\xea\xe7",  // αποθήκη
        "\xd4\xc9\xcc\xc7",          // ΤΙΜΗ
        "\xe5\xe9\xe4\xef\xf2",      // ειδος
        "12.345,67", "@@", "%-10s", "\xc1\xd1.",  // ΑΡ.
    };
    const std::size_t every = size / occurrences;
    std::string doc;
    doc.reserve(size + 256);
    unsigned seed = 12345;
    std::size_t column = 0;
    while (doc.size() < size) {
        const std::size_t blockEnd = std::min(size, doc.size() + every);
        doc += target;
        doc += ' ';
        column += target.size() + 1;
        while (doc.size() + 16 < blockEnd) {
            seed = seed * 1103515245u + 12345u;
            const std::string& w = words[(seed >> 16) % words.size()];
            doc += w;
            column += w.size();
            if (column > 95) {
                doc += '\n';
                column = 0;
            } else {
                doc += ' ';
                ++column;
            }
        }
        while (doc.size() < blockEnd) doc += '.';
        doc += '\n';
        column = 0;
    }
    doc.resize(size);
    doc.back() = '\n';
    return doc;
}

void Row(const char* name, double seconds, double megabytes) {
    std::printf("  %-44s %8.1f ms", name, seconds * 1000);
    if (megabytes > 0) std::printf("  %8.0f MB/s", megabytes / seconds);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // "retain": large blocks come from the heap and stay there when freed,
    // so that after a first (discarded) run no step pays for touching fresh
    // memory: the figures are then the work itself. Where first-touch page
    // faults are costly (virtual machines) they otherwise depend on which
    // step happens to allocate first.
    const bool retain = argc > 2 && std::string(argv[2]) == "retain";
    if (retain) {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }

    // A private home with the smallest help book, so that start-up asks nothing.
    char pattern[] = "/tmp/orvik-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const std::string home = std::string(pattern) + "/home";
    wxFileName::Mkdir(home + "/el", 0700, wxPATH_MKDIR_FULL);
    std::ofstream(home + "/el/orvik.hhp") << "[OPTIONS]\nTitle=Orvik\n\n[FILES]\nmain.htm\n";
    std::ofstream(home + "/el/main.htm") << "<html><body>Orvik</body></html>\n";
    setenv("HOME", home.c_str(), 1);
    setenv("ORVIK_HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (std::string(pattern) + "/config").c_str(), 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("NO_AT_BRIDGE", "1", 1);

    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "cannot start wxWidgets (no display? run under xvfb-run)\n");
        return 2;
    }
    AnswerTextEntry hook;
    hook.Register();
    wxGetApp().OnInit();
    EditorFrame* frame = g_mainFrame;
    FileTextCtrl* ctrl = frame->m_textCtrl;
    Settle();

    const std::string search = "\xd0\xc5\xcb\xc1\xd4\xc7\xd3";                 // ΠΕΛΑΤΗΣ
    const std::string replacement = "\xd0\xd1\xcf\xcc\xc7\xc8\xc5\xd5\xd4\xc7\xd3";  // ΠΡΟΜΗΘΕΥΤΗΣ
    const std::size_t occurrences = 200000;
    const std::string doc = MakeDocument(20u << 20, occurrences, search);
    const std::string expected = ReplaceAll(doc, search, replacement);
    std::size_t count = 0, last = kNotFound, beforeLast = kNotFound;
    for (std::size_t at = FindText(doc, search, 0); at != kNotFound; at = FindText(doc, search, at + search.size())) {
        ++count;
        beforeLast = last;
        last = at;
    }
    const double mb = doc.size() / 1e6;
    const double resultMb = expected.size() / 1e6;
    std::printf("document: %.1f MB (%zu bytes), %zu lines, %zu occurrences of a 7-byte text, replaced by 11 bytes\n",
                mb, doc.size(), static_cast<std::size_t>(std::count(doc.begin(), doc.end(), '\n')), count);
    std::printf("runs: %d%s; medians of this thread's CPU time; MB/s = 10^6 bytes of the document per second\n\n",
                runs, retain ? " after a warm-up, heap retained" : "");

    const wxString docValue(Cp1253ToWide(doc));
    const wxString expectedValue(Cp1253ToWide(expected));
    // As Open loads a document: no undo step.
    auto load = [&] {
        TextBuffer::OriginScope asLoad(ctrl->Buffer(), EditOrigin::Load);
        ctrl->SetValue(docValue);
        Settle();
    };

    g_searchText = search;
    hook.answer = wxString(Cp1253ToWide(replacement));

    std::vector<double> getValue, setValue, replaceAllCommand, getDocument, setDocument, toBytes, replaceCore,
        toChars, replaceWarm, freshMemory, findNextCommand, findNextMissCommand, findMiss, replaceNoHistory,
        undoReplaceAll, redoReplaceAll;
    bool replacedRight = true, foundRight = true, undoneRight = true;
    for (int run = 0; run < runs + (retain ? 1 : 0); ++run) {
        // The reference: the control's own exchange of the same texts.
        load();
        wxString value;
        getValue.push_back(Seconds([&] { value = ctrl->GetValue(); }));
        setValue.push_back(Seconds([&] { ctrl->SetValue(expectedValue); }));
        Settle();

        // Replace all, whole, as the menu runs it (the dialog answered at once).
        load();
        replaceAllCommand.push_back(Seconds([&] { Command(frame, ID_REPLACE_ALL); }));
        Settle();
        replacedRight = replacedRight && ctrl->GetCp1253Value() == expected;

        // Undo of that Replace all (Ctrl-Z) and its redo (Ctrl-Y).
        undoReplaceAll.push_back(Seconds([&] { Command(frame, ID_EDIT_UNDO); }));
        Settle();
        undoneRight = undoneRight && ctrl->GetCp1253Value() == doc;
        redoReplaceAll.push_back(Seconds([&] { Command(frame, ID_EDIT_REDO); }));
        Settle();
        undoneRight = undoneRight && ctrl->GetCp1253Value() == expected;

        // Replace all with the undo history stopped.
        load();
        ctrl->History().SetRecording(false);
        replaceNoHistory.push_back(Seconds([&] { Command(frame, ID_REPLACE_ALL); }));
        ctrl->History().SetRecording(true);
        Settle();

        // The same steps one by one.
        load();
        int status = 0;
        std::string text, result;
        getDocument.push_back(Seconds([&] { text = ctrl->GetDocumentText(&status); }));
        replaceCore.push_back(Seconds([&] { result = ReplaceAll(text, search, replacement); }));
        setDocument.push_back(Seconds([&] { ctrl->SetDocumentText(result); }));
        Settle();
        // Our conversions alone, on the texts of this run.
        std::string bytes(value.length(), '\0');
        toBytes.push_back(Seconds([&] { WideToCp1253(value.wx_str(), value.length(), bytes.data()); }));
        wxString chars;
        toChars.push_back(Seconds([&] {
            chars.resize(result.size());
            Cp1253ToWide(result.data(), result.size(), const_cast<wchar_t*>(chars.wx_str()));
        }));
        // The same core work again on a heap that already holds such
        // buffers: what it costs without first touching fresh memory.
        std::vector<double> again;
        for (int i = 0; i < 3; ++i) again.push_back(Seconds([&] { result = ReplaceAll(text, search, replacement); }));
        replaceWarm.push_back(*std::min_element(again.begin(), again.end()));
        // A new zeroed wide buffer as large as the control's text: memory
        // that the process touches for the first time (too large to come
        // from the heap). The conversion back pays this before converting.
        freshMemory.push_back(Seconds([&] {
            std::wstring fresh(expected.size(), L'\0');
            volatile wchar_t c = fresh[fresh.size() / 2];
            (void)c;
        }));
        findMiss.push_back(Seconds([&] { volatile std::size_t r = FindText(text, "\xd0\xc5\xcb\xc1\xd4\xc7\xc1", 0); (void)r; }));

        // Find next to the last occurrence, then past it (a miss).
        load();
        g_foundPos = static_cast<std::int32_t>(beforeLast);
        findNextCommand.push_back(Seconds([&] { Command(frame, ID_FIND_NEXT); }));
        foundRight = foundRight && g_foundPos == static_cast<std::int32_t>(last);
        Settle();
        findNextMissCommand.push_back(Seconds([&] { Command(frame, ID_FIND_NEXT); }));
        foundRight = foundRight && g_foundPos == -1;
        Settle();
    }
    if (retain) {
        for (auto* v : {&getValue, &setValue, &replaceAllCommand, &getDocument, &setDocument, &toBytes, &replaceCore,
                        &toChars, &replaceWarm, &freshMemory, &findNextCommand, &findNextMissCommand, &findMiss,
                        &replaceNoHistory, &undoReplaceAll, &redoReplaceAll})
            v->erase(v->begin());  // the warm-up run
    }
    if (!replacedRight || !foundRight || !undoneRight) {
        std::fprintf(stderr, "wrong result: replace all %s, find next %s, undo/redo %s\n",
                     replacedRight ? "ok" : "WRONG", foundRight ? "ok" : "WRONG", undoneRight ? "ok" : "WRONG");
        return 1;
    }

    const double get = Median(getValue), set = Median(setValue);
    const double reference = get + set;
    const double command = Median(replaceAllCommand);
    const double ownDirect = Median(toBytes) + Median(replaceCore) + Median(toChars);

    std::printf("Replace all\n");
    Row("control GetValue (reference)", get, mb);
    Row("control SetValue (reference)", set, resultMb);
    Row("reference: GetValue + SetValue", reference, 0);
    Row("GetDocumentText", Median(getDocument), mb);
    Row("SetDocumentText", Median(setDocument), resultMb);
    Row("  ours: characters to bytes", Median(toBytes), mb);
    Row("  ours: ReplaceAll (count + build)", Median(replaceCore), mb);
    Row("  ours: bytes to characters", Median(toChars), resultMb);
    Row("    of which a fresh wide buffer for the result", Median(freshMemory), resultMb);
    Row("  ours: total, measured piece by piece", ownDirect, mb);
    Row("  ours: ReplaceAll on a warm heap", Median(replaceWarm), mb);
    Row("whole command (F7)", command, mb);
    std::printf("  whole command / reference: %.2f\n", command / reference);
    Row("whole command (F7), undo history stopped", Median(replaceNoHistory), mb);
    std::printf("  with history / without: %.2f\n", command / Median(replaceNoHistory));
    Row("undo of Replace all (Ctrl-Z)", Median(undoReplaceAll), resultMb);
    Row("redo of Replace all (Ctrl-Y)", Median(redoReplaceAll), mb);
    std::printf("  undo / whole command: %.2f\n\n", Median(undoReplaceAll) / command);

    std::printf("Find next\n");
    Row("control GetValue (reference)", get, mb);
    Row("  ours: FindText over the whole text, no hit", Median(findMiss), mb);
    Row("whole command (F4) to the last occurrence", Median(findNextCommand), mb);
    Row("whole command (F4) past the last (a miss)", Median(findNextMissCommand), mb);
    std::printf("  whole command / reference: %.2f (hit), %.2f (miss)\n", Median(findNextCommand) / get,
                Median(findNextMissCommand) / get);

    hook.Unregister();
    ctrl->m_saved = true;
    frame->Destroy();
    Settle();
    wxEntryCleanup();
    wxFileName::Rmdir(pattern, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
