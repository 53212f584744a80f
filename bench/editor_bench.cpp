// Cost of the editor control's per-key work in a small and a large
// document: the key release (page, line and column fields; unchanged, and
// changed by a caret move) and the character handler; then the whole-text exchange at the control boundary.
// The per-key costs and typing (one character inserted as a user action)
// are measured with the undo history recording and stopped.
// The real editor is started on a private virtual X display.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/gui/editor_app.h"
#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "bench/support/document.h"
#include "tests/support/home.h"
#include "tests/support/xvfb_server.h"
#include "text/cp1253_unicode.h"
#include "text/gui/file_text_ctrl.h"
#include "text/gui/undo_controller.h"

wxIMPLEMENT_APP_NO_MAIN(EditorApp);

namespace {


FileTextCtrl* g_text = nullptr;
std::size_t g_loadedSize = 0;

void Load(std::size_t size) {
    if (g_loadedSize == size) return;
    TextBuffer::OriginScope load(g_text->Buffer(), EditOrigin::Load);
    g_text->SetCp1253Value(MakeDocument(size));
    g_loadedSize = size;
    g_text->SetInsertionPoint(g_text->GetLastPosition() / 2);  // caret in the middle
}

// The second argument: 1 with the undo history recording, 0 without.
void Recording(benchmark::State& state) { g_text->History().SetRecording(state.range(1) != 0); }

void KeyRelease(benchmark::State& state) {
    Load(state.range(0));
    Recording(state);
    for (auto _ : state) {
        wxKeyEvent up(wxEVT_KEY_UP);
        up.SetEventObject(g_text);
        g_text->ProcessWindowEvent(up);
    }
    state.counters["lines"] = g_text->GetNumberOfLines();
}

// The same with the caret moved between releases (to another line and
// column, outside the timing), so that the three fields really change and
// are redrawn, as when the user moves through the text.
void KeyReleaseCaretMoved(benchmark::State& state) {
    Load(state.range(0));
    Recording(state);
    const long middle = g_text->GetLastPosition() / 2;
    const long positions[2] = {middle, middle + 203};
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_text->SetInsertionPoint(positions[turn ^= 1]);
        state.ResumeTiming();
        wxKeyEvent up(wxEVT_KEY_UP);
        up.SetEventObject(g_text);
        g_text->ProcessWindowEvent(up);
    }
    g_text->SetInsertionPoint(middle);
}

void CharHandler(benchmark::State& state) {
    Load(state.range(0));
    Recording(state);
    for (auto _ : state) {
        wxKeyEvent c(wxEVT_CHAR);
        c.m_keyCode = 'a';
        c.m_uniChar = 'a';
        c.SetEventObject(g_text);
        g_text->ProcessWindowEvent(c);
    }
}

// One typed character in the middle of the text, as the control's key
// handling makes it: one user action around the insertion (the history's
// step; nothing when it is stopped). The characters run together into one
// typing step, as when the user types a word.
void Typing(benchmark::State& state) {
    Load(state.range(0));
    Recording(state);
    UndoController& undo = g_text->History();
    const std::string letter = "\xE1";  // α
    for (auto _ : state) {
        UndoController::Step step(undo);
        g_text->WriteCp1253Text(letter);
    }
    state.counters["steps"] = static_cast<double>(undo.Steps().UndoCount());
    g_loadedSize = 0;  // the text grew: a fresh one for the next
}

// The control's own part of a whole-text fetch (GTK's text and wx's UTF-8
// conversion), to tell it from the byte mapping that follows it.
void FetchValueOnly(benchmark::State& state) {
    Load(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(g_text->GetValue());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void LoadWholeText(benchmark::State& state) {
    const std::string text = MakeDocument(state.range(0));
    for (auto _ : state) g_text->SetCp1253Value(text);
    g_loadedSize = state.range(0);
    g_text->SetInsertionPoint(g_text->GetLastPosition() / 2);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void FetchWholeText(benchmark::State& state) {
    Load(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(g_text->GetCp1253Value());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    XvfbServer xvfb;
    std::string error;
    if (!std::getenv("ORVIK_BENCH_DISPLAY") && !xvfb.Start(&error)) {
        std::fprintf(stderr, "cannot start a virtual X display: %s\n", error.c_str());
        return 2;
    }
    setenv("GDK_BACKEND", "x11", 1);
    const std::string dir = UsePrivateHome();  // the shipped data folder
    if (dir.empty()) return 2;

    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxTheApp->OnInit();
    g_text = g_mainFrame->m_textCtrl;

    const long sizes[] = {1024, 20L << 20};
    for (long size : sizes) {
        const std::string suffix = size < (1 << 20) ? "/1KB" : "/20MB";
        for (int history : {0, 1}) {
            const std::string h = history ? "/history" : "/nohistory";
            benchmark::RegisterBenchmark(("KeyRelease" + suffix + h).c_str(), KeyRelease)->Args({size, history});
            benchmark::RegisterBenchmark(("KeyReleaseCaretMoved" + suffix + h).c_str(), KeyReleaseCaretMoved)
                ->Args({size, history});
            benchmark::RegisterBenchmark(("CharHandler" + suffix + h).c_str(), CharHandler)->Args({size, history});
            benchmark::RegisterBenchmark(("Typing" + suffix + h).c_str(), Typing)->Args({size, history});
        }
        benchmark::RegisterBenchmark(("FetchWholeText" + suffix).c_str(), FetchWholeText)
            ->Arg(size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("FetchValueOnly" + suffix).c_str(), FetchValueOnly)
            ->Arg(size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("LoadWholeText" + suffix).c_str(), LoadWholeText)
            ->Arg(size)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    g_text->m_saved = true;
    g_mainFrame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxEntryCleanup();
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
