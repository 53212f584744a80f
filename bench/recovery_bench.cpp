// What the recovery copy costs while typing in a 20 MB document, in the
// real editor window.
//
// Measured (CPU time of the GUI thread, which does all of this work):
//  - a typed character as the editor handles it (the control's insertion,
//    the change notifications, every listener; the keeper included), and
//    the keeper's own share of it (its edit handler alone);
//  - the first copy after the document was opened (the one whole-text
//    fetch from the control, then the write), and every later copy (written
//    from the keeper's own copy of the text, no fetch), without and with the
//    flush to disk that a signal's copy does;
//  - the reference of the same run: a plain write() of the same bytes to a
//    new file in the same folder.
// From these it gives the share of the typing time spent on copies for a
// typist at a steady pace, over sessions of several lengths: a copy is
// written at most once per 5 seconds (5 s after the last change, or once a
// minute during unbroken typing), so the worst case is a copy every 5 s.
//
// Run under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/recovery_bench [runs]
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>

#include "app/gui/editor_app.h"
#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/recovery_copy.h"
#include "app/gui/recovery_keeper.h"
#include "bench/support/document.h"
#include "bench/support/timing.h"
#include "platform/write_all.h"
#include "tests/support/files.h"
#include "tests/support/home.h"
#include "text/gui/file_text_ctrl.h"

wxIMPLEMENT_APP_NO_MAIN(EditorApp);

namespace {

void Settle() {
    for (int quiet = 0; quiet < 3;) {
        const bool busy = wxTheApp->Pending();
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxTheApp->ProcessIdle();
        quiet = busy ? 0 : quiet + 1;
    }
}



}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    const std::string dir = UsePrivateHome();  // the shipped data folder
    if (dir.empty()) return 2;

    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "cannot start wxWidgets (no display? run under xvfb-run)\n");
        return 2;
    }
    wxGetApp().OnInit();
    EditorFrame* frame = g_mainFrame;
    FileTextCtrl* ctrl = frame->m_textCtrl;
    RecoveryKeeper* keeper = frame->m_recovery.get();
    Settle();

    const std::string path = dir + "/doc.txt";
    {
        const std::string doc = MakeDocument(20u << 20);
        std::ofstream(path, std::ios::binary) << doc;
    }
    if (ctrl->LoadFromFile(wxString::FromUTF8(path), false) != 1) {
        std::fprintf(stderr, "cannot load %s\n", path.c_str());
        return 2;
    }
    Settle();
    const long size = ctrl->GetLastPosition();
    const double mb = size / 1e6;
    const std::string copyPath = dir + "/state/orvik/recovery/" ;
    std::printf("document: %.1f MB (%ld characters), %d lines; runs: %d (medians); CPU time of the GUI thread\n\n",
                mb, size, ctrl->GetNumberOfLines(), runs);

    // The first key after opening, then the first copy: the one fetch.
    ctrl->SetInsertionPoint(size / 2);
    ctrl->WriteText("a");
    const double firstCopy = Seconds([&] { keeper->Update(false); });
    const std::string ownCopy = copyPath + keeper->Copy().Name() + ".copy";

    // Typing in the middle: the editor's whole work per key, keeper included.
    const int keys = 2000;
    std::vector<double> perKey;
    for (int r = 0; r < runs; ++r) {
        perKey.push_back(Seconds([&] {
                             for (int i = 0; i < keys; ++i) ctrl->WriteText(i % 40 == 39 ? "\n" : "x");
                         }) /
                         keys);
        Settle();
    }
    // Every later copy: from the keeper's own text.
    std::vector<double> later, flushed;
    for (int r = 0; r < runs; ++r) {
        ctrl->WriteText("y");
        later.push_back(Seconds([&] { keeper->Update(false); }));
        ctrl->WriteText("z");
        flushed.push_back(Seconds([&] { keeper->Update(true); }));
    }
    // The copy holds exactly what the control holds.
    RecoveryInfo info;
    std::string copied;
    const bool same = DecodeRecoveryCopy(ReadFile(ownCopy), &info, &copied) == RecoveryReadStatus::Ok &&
                      copied == ctrl->GetCp1253Value();

    // The reference: the same bytes with a plain write() to a new file.
    std::vector<double> plain;
    const std::string bytes = ReadFile(ownCopy);
    for (int r = 0; r < runs; ++r) {
        const std::string target = dir + "/plain" + std::to_string(r);
        plain.push_back(Seconds([&] {
            const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            WriteAll(fd, bytes.data(), bytes.size());
            ::close(fd);
        }));
        ::unlink(target.c_str());
    }

    // The keeper's own share of a key: its edit handler alone, on edits
    // like the ones typing makes (a character, now and then a Backspace).
    // They run on its copy of the text only; the control does not see them.
    const long at = ctrl->GetInsertionPoint();
    std::vector<double> handler;
    const int handled = 200000;
    for (int r = 0; r < runs; ++r) {
        long caret = at;
        handler.push_back(Seconds([&] {
                              for (int i = 0; i < handled; ++i) {
                                  if (i % 10 == 9) {
                                      keeper->OnTextEdit(TextEdit{TextEdit::Kind::Delete, --caret, 1, "x",
                                                                  EditOrigin::User});
                                  } else {
                                      keeper->OnTextEdit(TextEdit{TextEdit::Kind::Insert, caret++, 1, "x",
                                                                  EditOrigin::User});
                                  }
                              }
                          }) /
                          handled);
    }

    const double key = Median(perKey), own = Median(handler), write = Median(later);
    std::printf("Per key\n");
    std::printf("  %-58s %9.1f us\n", "typed character, the editor's whole work (WriteText)", key * 1e6);
    std::printf("  %-58s %9.1f ns  (%.3f%% of the key)\n", "  of which the keeper (its edit handler)", own * 1e9,
                100 * own / key);
    std::printf("Copies\n");
    std::printf("  %-58s %9.1f ms\n", "first copy after opening (whole-text fetch + write)", firstCopy * 1e3);
    std::printf("  %-58s %9.1f ms  (%.0f MB/s)\n", "later copy (no fetch)", write * 1e3, mb / write);
    std::printf("  %-58s %9.1f ms\n", "later copy with flush to disk (as on a signal)", Median(flushed) * 1e3);
    std::printf("  %-58s %9.1f ms  (%.0f MB/s)\n", "reference: plain write() of the same bytes", Median(plain) * 1e3,
                mb / Median(plain));
    std::printf("  the copy matches the control's text: %s\n\n", same ? "yes" : "NO");

    // A typist at 5 keys a second; copies at most one per 5 seconds.
    std::printf("Share of the typing time spent on copies (5 keys/s; the first copy counted once)\n");
    std::printf("  %-14s %-28s %-28s\n", "session", "a copy every 60 s (unbroken)", "a copy every 5 s (worst)");
    for (double session : {20.0, 60.0, 300.0, 1800.0}) {
        const double keyShare = own * 5 * session;
        auto share = [&](double every) {
            const double copies = session / every;
            return 100 * (keyShare + firstCopy + std::max(0.0, copies - 1) * write) / session;
        };
        std::printf("  %6.0f s       %6.2f %%                     %6.2f %%\n", session, share(60), share(5));
    }

    ctrl->m_saved = true;
    frame->Destroy();
    Settle();
    wxEntryCleanup();
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    return same ? 0 : 1;
}
