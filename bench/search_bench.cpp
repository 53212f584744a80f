// Find and replace on a large document, in the real editor window.
//
// A Windows Greek document (20 MB unless SIZE_MB says otherwise) with one
// occurrence of the search text in every 100 bytes: Replace all, Replace
// next, and Find next to the last occurrence, first on a text not fetched
// since it changed and then again on the unchanged text. Each command is
// timed whole, against the reference of the same run: GTK's own fetch of
// the whole text as UTF-8 plus its insert of the result (no conversion on
// either side). Our own share of Replace all (UTF-8 to bytes, searching and
// building the result, bytes to UTF-8) is timed piece by piece.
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

#include "app/gui/editor_app.h"
#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/ids.h"
#include "bench/gtk_text_reference.h"
#include "bench/support/document.h"
#include "bench/support/timing.h"
#include "tests/support/home.h"
#include "search/search.h"
#include "text/cp1253_unicode.h"
#include "text/cp1253_utf8.h"
#include "text/gui/file_text_ctrl.h"
#include "text/gui/undo_controller.h"

wxIMPLEMENT_APP_NO_MAIN(EditorApp);

namespace {

// Times are the CPU time of this (the GUI) thread (bench/support/timing.h):
// everything measured here runs on this thread, the control's work included.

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

    // A private home with the shipped data folder, so that start-up asks nothing.
    const std::string dir = UsePrivateHome();
    if (dir.empty()) return 2;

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
    const char* sizeMb = std::getenv("SIZE_MB");
    const std::size_t size = static_cast<std::size_t>((sizeMb ? std::atof(sizeMb) : 20.0) * (1 << 20));
    const std::size_t occurrences = std::max<std::size_t>(1, size / 105);
    DocumentShape shape;
    shape.target = search;
    shape.targetEvery = size / occurrences;
    const std::string doc = MakeDocument(size, shape);
    const std::string expected = ReplaceAll(doc, search, replacement);
    const std::string expectedFirst = ReplaceFirst(doc, search, replacement);
    std::size_t count = 0, last = kNotFound, beforeLast = kNotFound;
    for (std::size_t at = FindText(doc, search, 0); at != kNotFound; at = FindText(doc, search, at + search.size())) {
        ++count;
        beforeLast = last;
        last = at;
    }
    const double mb = doc.size() / 1e6;
    std::printf("document: %.1f MB (%zu bytes), %zu lines, %zu occurrences of a 7-byte text, replaced by 11 bytes\n",
                mb, doc.size(), static_cast<std::size_t>(std::count(doc.begin(), doc.end(), '\n')), count);
    std::printf("runs: %d%s; medians of this thread's CPU time; MB/s = 10^6 bytes of the document per second\n\n",
                runs, retain ? " after a warm-up, heap retained" : "");

    const std::string expectedUtf8 = Cp1253ToUtf8(expected);
    // As Open loads a document: no undo step.
    auto load = [&] {
        TextBuffer::OriginScope asLoad(ctrl->Buffer(), EditOrigin::Load);
        ctrl->SetCp1253Value(doc);
        Settle();
    };

    g_searchText = search;
    hook.answer = wxString(Cp1253ToWide(replacement));

    std::vector<double> gtkFetch, gtkInsert, replaceAllCommand, replaceNextCommand, toBytes, replaceCore, toUtf8,
        findNextFirst, findNextAgain, findNextMiss, fetchText, replaceNoHistory, undoReplaceAll, redoReplaceAll;
    bool replacedRight = true, foundRight = true, undoneRight = true;
    for (int run = 0; run < runs + (retain ? 1 : 0); ++run) {
        // The reference: GTK's own fetch and insert of the same texts.
        load();
        std::string utf8;
        gtkFetch.push_back(Seconds([&] { GtkFetchWholeText(ctrl); }));
        utf8 = GtkWholeText(ctrl);
        gtkInsert.push_back(Seconds([&] { GtkSetWholeText(ctrl, expectedUtf8); }));
        Settle();

        // Replace all, whole, as the menu runs it (the dialog answered at
        // once), on a text not fetched since it was loaded.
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

        // Our own share of it, piece by piece.
        std::string text, result, back;
        toBytes.push_back(Seconds([&] { Utf8ToCp1253(utf8, text); }));
        replaceCore.push_back(Seconds([&] { result = ReplaceAll(text, search, replacement); }));
        toUtf8.push_back(Seconds([&] { back = Cp1253ToUtf8(result); }));
        replacedRight = replacedRight && text == doc && back == expectedUtf8;

        // Replace next (the first occurrence) on a freshly loaded text.
        load();
        g_replaceText = replacement;
        replaceNextCommand.push_back(Seconds([&] { Command(frame, ID_REPLACE_NEXT); }));
        Settle();
        replacedRight = replacedRight && ctrl->GetCp1253Value() == expectedFirst;

        // Find next to the last occurrence: first on a text not fetched
        // since it changed, then again on the same, unchanged text, then
        // past the last occurrence (a miss).
        load();
        g_foundPos = static_cast<std::int32_t>(beforeLast);
        findNextFirst.push_back(Seconds([&] { Command(frame, ID_FIND_NEXT); }));
        foundRight = foundRight && g_foundPos == static_cast<std::int32_t>(last);
        Settle();
        g_foundPos = static_cast<std::int32_t>(beforeLast);
        findNextAgain.push_back(Seconds([&] { Command(frame, ID_FIND_NEXT); }));
        foundRight = foundRight && g_foundPos == static_cast<std::int32_t>(last);
        Settle();
        findNextMiss.push_back(Seconds([&] { Command(frame, ID_FIND_NEXT); }));
        foundRight = foundRight && g_foundPos == -1;
        Settle();
        ctrl->SetInsertionPoint(0);
        // The whole-text fetch alone (CurrentText after a change).
        ctrl->WriteCp1253Text("x");
        ctrl->Remove(0, 1);
        fetchText.push_back(Seconds([&] { ctrl->CurrentText(); }));
    }
    if (retain) {
        for (auto* v : {&gtkFetch, &gtkInsert, &replaceAllCommand, &replaceNextCommand, &toBytes, &replaceCore, &toUtf8,
                        &findNextFirst, &findNextAgain, &findNextMiss, &fetchText, &replaceNoHistory, &undoReplaceAll,
                        &redoReplaceAll})
            v->erase(v->begin());  // the warm-up run
    }
    if (!replacedRight || !foundRight || !undoneRight) {
        std::fprintf(stderr, "wrong result: replace %s, find next %s, undo/redo %s\n", replacedRight ? "ok" : "WRONG",
                     foundRight ? "ok" : "WRONG", undoneRight ? "ok" : "WRONG");
        return 1;
    }

    const double fetch = Median(gtkFetch), insert = Median(gtkInsert);
    const double reference = fetch + insert;
    const double command = Median(replaceAllCommand);
    const double own = Median(toBytes) + Median(replaceCore) + Median(toUtf8);

    std::printf("Replace all\n");
    Row("GTK's own fetch of the UTF-8 text", fetch, mb);
    Row("GTK's own insert of the result (set_text)", insert, expected.size() / 1e6);
    Row("reference: GTK fetch + insert", reference, 0);
    Row("  ours: UTF-8 to bytes", Median(toBytes), mb);
    Row("  ours: ReplaceAll (count + build)", Median(replaceCore), mb);
    Row("  ours: bytes to UTF-8", Median(toUtf8), mb);
    Row("  ours: total", own, mb);
    Row("whole command (F7)", command, mb);
    std::printf("  whole command / reference: %.2f\n", command / reference);
    Row("whole command (F7), undo history stopped", Median(replaceNoHistory), mb);
    std::printf("  with history / without: %.2f\n", command / Median(replaceNoHistory));
    Row("undo of Replace all (Ctrl-Z)", Median(undoReplaceAll), expected.size() / 1e6);
    Row("redo of Replace all (Ctrl-Y)", Median(redoReplaceAll), mb);
    std::printf("  undo / whole command: %.2f\n\n", Median(undoReplaceAll) / command);

    std::printf("Replace next (the first occurrence)\n");
    Row("whole command", Median(replaceNextCommand), mb);
    std::printf("\nFind next\n");
    Row("whole-text fetch (CurrentText after a change)", Median(fetchText), mb);
    Row("whole command (F4), text changed since last fetch", Median(findNextFirst), mb);
    Row("whole command (F4), unchanged text", Median(findNextAgain), mb);
    Row("whole command (F4), unchanged, past the last", Median(findNextMiss), mb);

    hook.Unregister();
    ctrl->m_saved = true;
    frame->Destroy();
    Settle();
    wxEntryCleanup();
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
