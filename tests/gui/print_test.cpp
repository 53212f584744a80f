/*
 * Tests the print dialog, printing to port devices and through commands, and the page-length and
 * print-command options, all through the editor frame. Each test's SetUp starts a fresh editor,
 * points the frame's print devices at a private "dev" folder of plain files (lp0, lp1, ...) and
 * sets TMPDIR to a folder with a blank in its name, so that device output and temporary print
 * files can be read back. Dialogs are answered through wxTEST_DIALOG with callbacks that read or
 * set the controls (ReadState, SetState) and press buttons by sending click events (Press,
 * PrintWith). Output is compared byte for byte, and failures are checked through the message box
 * text and status field 0.
 */
#include "tests/gui/harness.h"
#include "tests/support/keyboard_layout.h"

#include <cstdlib>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/ids.h"
#include "print/gui/print_dialog.h"
#include "platform/keyboard_layout.h"
#include "print/gui/print_job.h"
#include "text/gui/file_text_ctrl.h"

namespace {

// Status text left in field 0 when a print fails; a successful print clears the field.
constexpr const char* kWait = "Παρακαλώ περιμένετε ...";
// The two failure messages. The cases below show which failure gives which: starting the output or
// the command, or sending the data.
constexpr const char* kCannotStart = "Δεν είναι δυνατό να ξεκινήσει η εκτύπωση";
constexpr const char* kCannotSend = "Δεν είναι δυνατό να σταλούν δεδομένα στον εκτυπωτή";

// What the print dialog shows.
struct DialogState {
    // sync and async are read separately from their two radio buttons, so a test can see if both
    // or neither are set.
    std::string command;
    bool feed;
    bool cp928;
    bool sync;
    bool async;
};

template <class T>
T* Control(wxDialog* dialog, int id) {
    // FindWindow searches by id, and the cast also checks the control's type; a missing control or
    // a wrong type is reported with its id.
    T* control = dynamic_cast<T*>(dialog->FindWindow(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
}

DialogState ReadState(wxDialog* d) {
    return {Control<wxTextCtrl>(d, ID_PRINT_COMMAND_TEXT)->GetValue().utf8_string(),
            Control<wxCheckBox>(d, ID_FEED_LAST_PAGE)->GetValue(), Control<wxCheckBox>(d, ID_CP928_PRINTER)->GetValue(),
            Control<wxRadioButton>(d, ID_SYNC_PRINT)->GetValue(), Control<wxRadioButton>(d, ID_ASYNC_PRINT)->GetValue()};
}

void SetState(wxDialog* d, const DialogState& s) {
    Control<wxTextCtrl>(d, ID_PRINT_COMMAND_TEXT)->SetValue(wxString::FromUTF8(s.command));
    Control<wxCheckBox>(d, ID_FEED_LAST_PAGE)->SetValue(s.feed);
    Control<wxCheckBox>(d, ID_CP928_PRINTER)->SetValue(s.cp928);
    // Only the chosen button is set. Tests that read back sync and async expect the other one
    // cleared as a result.
    Control<wxRadioButton>(d, s.async ? ID_ASYNC_PRINT : ID_SYNC_PRINT)->SetValue(true);
}

void ExpectState(const DialogState& got, const DialogState& want, const char* when) {
    EXPECT_EQ(got.command, want.command) << when;
    EXPECT_EQ(got.feed, want.feed) << when;
    EXPECT_EQ(got.cp928, want.cp928) << when;
    EXPECT_EQ(got.sync, want.sync) << when;
    EXPECT_EQ(got.async, want.async) << when;
}

// Presses one of the dialog's buttons as a click would.
void Press(wxDialog* dialog, int id) {
    // Sends the click event straight to the button, so the dialog's own handler decides what the
    // button does.
    wxButton* button = Control<wxButton>(dialog, id);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// Sets the dialog to these values and presses its print button.
std::function<void(wxDialog*)> PrintWith(DialogState state) {
    // The state is copied into the lambda, so a temporary passed to PrintWith outlives the call.
    return [state](wxDialog* d) {
        SetState(d, state);
        Press(d, wxID_OK);
    };
}

// Dialog values with nothing configured: empty command, feed on, CP 928 off, sync chosen.
const DialogState kInitial{"", true, false, true, false};

// Builds a byte string from integers, so values above 127 land as single bytes in a char string.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

class PrintTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        m_devices = TempPath("dev");
        m_temp = TempPath("temp folder");  // a blank in the print file's path
        // Both folders and TMPDIR are in place before the editor starts.
        mkdir(m_devices.c_str(), 0700);
        mkdir(m_temp.c_str(), 0700);
        setenv("TMPDIR", m_temp.c_str(), 1);
        ASSERT_NE(StartEditor(), nullptr);
        // Ports map into the test's own folder: port N writes to lp(N-1). As the cases show, "2"
        // goes to lp1, "12abc" to lp11, and an empty field to lp0.
        m_frame->m_printDeviceFolder = m_devices;
    }
    void TearDown() override {
        // TMPDIR is removed before the base TearDown runs.
        unsetenv("TMPDIR");
        EditorTest::TearDown();
    }

    // Opens the dialog only to read the values it starts with, then cancels, so nothing is
    // printed.
    DialogState OpenAndCancel() {
        DialogState state{};
        wxTEST_DIALOG(Command(ID_FILE_PRINT), ExpectDialog(wxID_CANCEL, [&](wxDialog* d) {
                          state = ReadState(d);
                          Press(d, wxID_CANCEL);
                      }));
        return state;
    }

    // The temporary print files made so far.
    wxArrayString PrintFiles() const {
        wxArrayString files;
        // Only plain files named tmp* in the temporary folder count as print files.
        wxDir::GetAllFiles(wxString::FromUTF8(m_temp), &files, "tmp*", wxDIR_FILES);
        return files;
    }

    // For example, Device(11) is the dev folder plus "/lp11".
    std::string Device(int index) const { return m_devices + "/lp" + std::to_string(index); }

    std::string m_devices;
    std::string m_temp;
};

}  // namespace

TEST_F(PrintTest, DialogShowsItsControlsAndStartsFromTheInitialSettings) {
    wxTEST_DIALOG(Command(ID_FILE_PRINT), ExpectDialog(wxID_CANCEL, [](wxDialog* d) {
                      EXPECT_EQ(d->GetTitle().utf8_string(), "ΕΚΤΥΠΩΣΗ");
                      ExpectState(ReadState(d), kInitial, "initial settings");
                      struct Row {
                          int id;
                          const char* label;
                          const char* tooltip;
                      };
                      const Row rows[] = {
                          {ID_PRINT_COMMAND_TEXT, "", "Δώστε την εντολή που χρησιμοποιείται για εκτύπωση αρχείων"},
                          {ID_FEED_LAST_PAGE, "Προώθηση τελευταίας σελίδας χαρτιού", ""},
                          {ID_CP928_PRINTER, "Χρήση εκτυπωτή με CP 928",
                           "Ξεπιλέξτε αν χρησιμοποιείτε εκτυπωτή με CP 928 (λχ. Laser, Inkjet κτλ)"},
                          {ID_SYNC_PRINT, "Σύγχρονη εκτύπωση", "Επιλέξτε αν θέλετε να συνεχίσετε αφού τελειώσει η εκτύπωση"},
                          {ID_ASYNC_PRINT, "Ασύγχρονη εκτύπωση",
                           "Επιλέξτε αν θέλετε να μην περιμένετε την ολοκλήρωσητης εκτύπωσης"},
                          {wxID_CANCEL, "Ακυρο", "Ακύρωση της εργασίας"},
                          {wxID_OK, "ΕΚΤΥΠΩΣΗ", "εκτέλεση της εκτύπωσης"},
                      };
                      for (const Row& row : rows) {
                          wxWindow* w = d->FindWindow(row.id);
                          ASSERT_NE(w, nullptr) << row.id;
                          if (row.id != ID_PRINT_COMMAND_TEXT) {
                              EXPECT_EQ(w->GetLabel().utf8_string(), row.label);
                          }
                          EXPECT_EQ(w->GetToolTipText().utf8_string(), row.tooltip) << row.id;
                      }
                      // The command field is exactly 200 pixels wide.
                      EXPECT_EQ(d->FindWindow(ID_PRINT_COMMAND_TEXT)->GetSize().GetWidth(), 200);
                      // Cancel on the left, print on the right, both inside the dialog.
                      const wxRect cancel = d->FindWindow(wxID_CANCEL)->GetRect();
                      const wxRect ok = d->FindWindow(wxID_OK)->GetRect();
                      // Cancel's right edge plus 190 must still lie left of OK's left edge, which
                      // puts the two buttons at opposite ends with a wide gap.
                      EXPECT_LT(cancel.GetRight() + 190, ok.GetLeft());
                      EXPECT_LE(ok.GetRight(), d->GetClientSize().GetWidth());
                      Press(d, wxID_CANCEL);
                  }));
}

TEST_F(PrintTest, DialogFollowsTheMenuOptionsAndItsOwnChangesDoNotLast) {
    // lp0 holds "old", so the test can see that neither Cancel nor the close box prints anything.
    WriteBytes(Device(0), "old");
    m_frame->m_printCommand = "lp -o raw %s";
    const DialogState fromCommand{"lp -o raw %s", true, false, true, false};
    // Every field differs from fromCommand, so any single field that lasted past the dialog would
    // show.
    const DialogState changed{"7", false, true, false, true};

    // Changes then Cancel, changes then the close box: nothing printed, nothing kept.
    wxTEST_DIALOG(Command(ID_FILE_PRINT), ExpectDialog(wxID_CANCEL, [&](wxDialog* d) {
                      SetState(d, changed);
                      Press(d, wxID_CANCEL);
                  }));
    wxTEST_DIALOG(Command(ID_FILE_PRINT), ExpectDialog(wxID_CANCEL, [&](wxDialog* d) {
                      SetState(d, changed);
                      d->Close();
                  }));
    ExpectState(OpenAndCancel(), fromCommand, "after cancel and close");
    EXPECT_EQ(ReadBytes(Device(0)), "old");
    EXPECT_EQ(m_frame->m_printCommand, "lp -o raw %s");

    // Changes then print (to port 1, as the command field is emptied).
    wxTEST_DIALOG(Command(ID_FILE_PRINT), ExpectDialog(wxID_OK, PrintWith({"", false, true, false, true})));
    EXPECT_EQ(ReadBytes(Device(0)), "");
    ExpectState(OpenAndCancel(), fromCommand, "after printing with other values");

    // The menu options drive the dialog's start values: async is toggled on and later off again,
    // and form feed is turned off, while the command stays as set.
    Command(ID_OPT_ASYNC_PRINT);
    ExpectState(OpenAndCancel(), {"lp -o raw %s", true, false, false, true}, "async checked");
    Command(ID_OPT_FORM_FEED);
    ExpectState(OpenAndCancel(), {"lp -o raw %s", false, false, false, true}, "async, no form feed");
    Command(ID_OPT_ASYNC_PRINT);
    ExpectState(OpenAndCancel(), {"lp -o raw %s", false, false, true, false}, "async chosen twice");
}

TEST_F(PrintTest, PrintsToPortDevicesExactBytes) {
    struct Case {
        const char* name;
        const char* text;  // UTF-8
        long from, to;
        DialogState dialog;
        int device;
        std::string expected;
    };
    // As the plain "bcd\r\n\f" case shows, lines end in CR LF and a form feed follows when feed is
    // on, so an empty document with feed gives only the form feed. A selection given backwards
    // (4,1) prints positions 1 to 3. A command field of "12abc" is read as port 12.
    const Case cases[] = {
        {"initial settings: DOS Greek and form feed to port 1", "αβ\nγ", 0, 0, kInitial, 0,
         Bytes({0x98, 0x99, 13, 10, 0x9A, 13, 10, 12})},
        {"CP 928 printer, no feed, port 2", "αβ\nγ", 0, 0, {"2", false, true, true, false}, 1,
         Bytes({0xE1, 0xE2, 13, 10, 0xE3, 13, 10})},
        {"selection given backwards, port 12", "abcdef", 4, 1, {"12abc", true, false, true, false}, 11,
         "bcd\r\n\f"},
        {"empty document", "", 0, 0, {"", true, false, false, true}, 0, "\f"},
    };
    for (const Case& c : cases) {
        // The device is prefilled, so the check also proves that its old contents are replaced.
        WriteBytes(Device(c.device), "previous contents");
        // The test text goes through Cp1253 before SetDocumentText, which returns 1 when it takes
        // the text.
        ASSERT_EQ(Text()->SetDocumentText(Cp1253(c.text)), 1);
        Text()->SetSelection(c.from, c.to);
        // "x" in field 0 shows whether the print cleared the status.
        m_frame->SetStatusText("x", 0);
        wxTEST_DIALOG(Command(ID_FILE_PRINT), ExpectDialog(wxID_OK, PrintWith(c.dialog)));
        EXPECT_EQ(ReadBytes(Device(c.device)), c.expected) << c.name;
        EXPECT_EQ(StatusText(0), "") << c.name;
    }
    // Printing to a port leaves no temporary print file behind.
    EXPECT_TRUE(PrintFiles().empty());
}

TEST_F(PrintTest, CommandModeRunsTheCommandOnANewPrivateTemporaryFile) {
    const std::string expected = Bytes({0x98, 0x99, 13, 10, 0x9A, 13, 10, 12});
    ASSERT_EQ(Text()->SetDocumentText(Cp1253("αβ\nγ")), 1);

    // Waiting: the command has finished, after its pause, when the job returns.
    const std::string outSync = TempPath("out-sync");
    // %s becomes the print file's path, which contains a blank, so the path must reach the command
    // as one quoted argument. The command sleeps 0.3 s before copying, so finding the copy right
    // after the dialog shows the job waited.
    wxTEST_DIALOG(Command(ID_FILE_PRINT),
                  ExpectDialog(wxID_OK, PrintWith({"sh -c 'sleep 0.3; cp \"$1\" " + outSync + "' sh %s", true,
                                                   false, true, false})));
    EXPECT_EQ(ReadBytes(outSync), expected);
    EXPECT_EQ(StatusText(0), "");

    wxArrayString files = PrintFiles();
    ASSERT_EQ(files.size(), 1u);
    struct stat info;
    ASSERT_EQ(stat(files[0].utf8_str(), &info), 0);
    // The print file is readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadBytes(files[0].utf8_string()), expected) << "the print file stays in place";

    // Not waiting: the command holds until the test lets it go.
    const std::string go = TempPath("go");
    const std::string outAsync = TempPath("out-async");
    // The command checks for the "go" file up to 200 times, 0.05 s apart, and then copies its
    // file.
    const std::string command = "sh -c 'for i in $(seq 200); do [ -e " + go + " ] && break; sleep 0.05; done; cp \"$1\" " +
                                outAsync + "' sh %s";
    wxTEST_DIALOG(Command(ID_FILE_PRINT), ExpectDialog(wxID_OK, PrintWith({command, true, false, false, true})));
    EXPECT_EQ(StatusText(0), "");
    struct stat none;
    // Nothing is copied yet: the job returned before the command finished.
    EXPECT_NE(stat(outAsync.c_str(), &none), 0) << "the job waited for the command";
    WriteBytes(go, "");
    WaitFor([&] { return ReadBytes(outAsync).size() >= expected.size(); }, 10000);
    EXPECT_EQ(ReadBytes(outAsync), expected);
    // Two files: the one kept from the first print, plus a new one.
    EXPECT_EQ(PrintFiles().size(), 2u) << "a new file for every print";
}

TEST_F(PrintTest, FailuresAreReportedAndLeaveTheWaitMessage) {
    // lp0 links to /dev/full, so opening the device succeeds but writing to it fails.
    ASSERT_EQ(symlink("/dev/full", Device(0).c_str()), 0);
    ASSERT_EQ(Text()->SetDocumentText("text\n"), 1);
    struct Case {
        std::string target;
        const char* message;
    };
    const Case cases[] = {
        {"", kCannotSend},                            // lp0 is /dev/full
        {"3", kCannotStart},                          // no lp2
        {"0", kCannotStart},                          // no port 0
        {"no-such-print-program %s", kCannotStart},  // nothing to run
        {"lp 'raw %s", kCannotStart},                 // a quote left open
    };
    for (const Case& c : cases) {
        m_frame->SetStatusText("x", 0);
        wxTEST_DIALOG(Command(ID_FILE_PRINT), ExpectDialog(wxID_OK, PrintWith({c.target, true, false, true, false})),
                      ExpectMessage(wxID_OK, c.message, "ΠΡΟΒΛΗΜΑ"));
        // On failure, the wait message stays in field 0 instead of being cleared.
        EXPECT_EQ(StatusText(0).utf8_string(), kWait) << c.target;
    }
    EXPECT_TRUE(PrintFiles().empty()) << "no print file for a command that cannot run";
}

// A print program the system cannot start, a command waited for that
// fails, and a print file past the file-size limit are each reported; a
// command not waited for that starts is not.
TEST_F(PrintTest, FailingCommandsAreReported) {
    const std::string noInterpreter = TempPath("no-interpreter.sh");
    // One script names an interpreter that does not exist; another lacks execute permission. Both
    // must fail to start, and the first is tried both waited for and not.
    WriteBytes(noInterpreter, "#!/nonexistent/interpreter\ncat \"$1\"\n");
    ASSERT_EQ(chmod(noInterpreter.c_str(), 0755), 0);
    const std::string notExecutable = TempPath("not-executable.sh");
    WriteBytes(notExecutable, "#!/bin/sh\ncat \"$1\"\n");
    ASSERT_EQ(chmod(notExecutable.c_str(), 0644), 0);
    ASSERT_EQ(Text()->SetDocumentText("text\n"), 1);
    struct Case {
        std::string command;
        bool async;
        const char* message;  // null: none
    };
    const Case cases[] = {
        {"'" + noInterpreter + "' %s", false, kCannotStart},
        {"'" + noInterpreter + "' %s", true, kCannotStart},
        {"'" + notExecutable + "' %s", false, kCannotStart},
        {"false %s", false, kCannotSend},
        {"sh -c 'exit 3' sh %s", false, kCannotSend},
        {"false %s", true, nullptr},
        {"true %s", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + (c.async ? " (not waited for)" : ""));
        m_frame->SetStatusText("x", 0);
        if (c.message) {
            // The sync and async buttons mirror c.async; the command, feed and CP 928 settings
            // stay the same in every case.
            wxTEST_DIALOG(Command(ID_FILE_PRINT), ExpectDialog(wxID_OK, PrintWith({c.command, true, false, !c.async, c.async})),
                          ExpectMessage(wxID_OK, c.message, "ΠΡΟΒΛΗΜΑ"));
            EXPECT_EQ(StatusText(0).utf8_string(), kWait);
        } else {
            wxTEST_DIALOG(Command(ID_FILE_PRINT), ExpectDialog(wxID_OK, PrintWith({c.command, true, false, !c.async, c.async})));
            EXPECT_EQ(StatusText(0), "");
        }
    }

    // The print file cannot be written past the file-size limit: the job
    // says so, and the editor lives on.
    ASSERT_EQ(Text()->SetDocumentText(std::string(64 * 1024, 'x')), 1);
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit limit = old;
    limit.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    wxTEST_DIALOG(Command(ID_FILE_PRINT), ExpectDialog(wxID_OK, PrintWith({"true %s", true, false, true, false})),
                  ExpectMessage(wxID_OK, kCannotSend, "ΠΡΟΒΛΗΜΑ"));
    setrlimit(RLIMIT_FSIZE, &old);
}

// When the control cannot give its text (language switch on, no Greek
// layout) nothing is printed: not even the form feed of an empty page.
TEST_F(PrintTest, UnavailableTextPrintsNothing) {
    StandInLayout layout(0);  // no Greek layout
    ASSERT_EQ(Text()->SetDocumentText("text\n"), 1);
    WriteBytes(Device(0), "old");
    Text()->UseKeyboardLayout(&layout);
    // Setting the global directly turns the switch on without touching the stored option.
    g_languageSwitch = true;
    m_frame->SetStatusText("x", 0);
    wxTEST_DIALOG(Command(ID_FILE_PRINT), ExpectDialog(wxID_OK, PrintWith(kInitial)),
                  ExpectMessage(wxID_OK, "Δεν έχει φορτωθεί ελληνική διάταξη πληκτρολογίου", "ΠΡΟΒΛΗΜΑ"));
    EXPECT_EQ(ReadBytes(Device(0)), "old");
    // "x" stays, so the wait message was never shown and nothing was started.
    EXPECT_EQ(StatusText(0), "x");
}

// What is typed into the real field decides: GTK's own number entry would
// have turned 0 into 1, 501 into 500 and letters into 1.
TEST_F(PrintTest, PageLengthAcceptsOneToFiveHundred) {
    struct Step {
        const char* typed;
        int button;
        int expected;
    };
    // Steps run in order on one editor, each starting from the previous value. Invalid entries
    // keep 66, the start value; Cancel keeps 500. " 72 " is accepted with its blanks trimmed,
    // while "12x" is refused.
    const Step steps[] = {
        {"0", wxID_OK, 66},   {"501", wxID_OK, 66}, {"abc", wxID_OK, 66}, {"", wxID_OK, 66},
        {"-5", wxID_OK, 66},  {"1", wxID_OK, 1},    {"500", wxID_OK, 500}, {"20", wxID_CANCEL, 500},
        {"12x", wxID_OK, 500}, {" 72 ", wxID_OK, 72},
    };
    for (const Step& s : steps) {
        const int before = Text()->m_linesPerPage;
        wxTEST_DIALOG(Command(ID_OPT_PAGE_LINES), ExpectNumberEntry(s.typed, s.button, [&](PageLengthDialog* d) {
                          // The field starts out holding the current value.
                          EXPECT_EQ(d->GetTypedText(), wxString::Format("%d", before));
                          EXPECT_EQ(d->GetTitle().utf8_string(), "ΑΡΙΘΜΟΣ ΓΡΑΜΜΩΝ ΕΚΤΥΠΩΤΗ");
                          // What the dialog shows: the message's lines, then the prompt.
                          std::vector<std::string> shown;
                          for (wxWindow* child : d->GetChildren())
                              if (auto* label = dynamic_cast<wxStaticText*>(child))
                                  shown.push_back(label->GetLabel().utf8_string());
                          ASSERT_GE(shown.size(), 2u);
                          std::string message = shown[0];
                          // Every label except the last is joined with newlines to form the
                          // message.
                          for (std::size_t i = 1; i + 1 < shown.size(); ++i) message += "\n" + shown[i];
                          EXPECT_EQ(message,
                                    "Δηλώστε τον αριθμό των γραμμών της\nσελίδας χαρτιού που έχετε στον εκτυπωτή");
                          EXPECT_EQ(shown.back(), "Αριθμός γραμμών σελίδας εκτυπωτή");
                          // The dialog is created without a parent.
                          EXPECT_EQ(d->GetParent(), nullptr);
                      }));
        EXPECT_EQ(Text()->m_linesPerPage, s.expected) << "typed \"" << s.typed << "\"";
    }
}

TEST_F(PrintTest, PrintCommandIsSetAndDeletedOnlyAfterConfirmation) {
    const char* confirm = "Να διαγραφεί η εντολή εκτύπωσης";
    wxTEST_DIALOG(Command(ID_OPT_PRINT_COMMAND), ExpectTextEntry("lpr", wxID_OK, [](wxTextEntryDialog* d) {
                      EXPECT_EQ(d->GetTitle().utf8_string(), "ΕΝΤΟΛΗ ΕΚΤΥΠΩΣΗΣ");
                      EXPECT_EQ(d->GetValue(), "");
                  }));
    EXPECT_EQ(m_frame->m_printCommand, "lpr") << "a command without %s is taken as typed";

    wxTEST_DIALOG(Command(ID_OPT_PRINT_COMMAND), ExpectTextEntry("lp -o raw %s", wxID_OK, [](wxTextEntryDialog* d) {
                      EXPECT_EQ(d->GetValue(), "lpr");
                  }));
    EXPECT_EQ(m_frame->m_printCommand, "lp -o raw %s");

    // An empty entry asks for confirmation of deletion whether OK or Cancel was pressed. No keeps
    // the command and Yes deletes it.
    wxTEST_DIALOG(Command(ID_OPT_PRINT_COMMAND), ExpectTextEntry("", wxID_CANCEL),
                  ExpectMessage(wxID_NO, confirm, "ΕΠΙΒΕΒΑΙΩΣΗ"));
    EXPECT_EQ(m_frame->m_printCommand, "lp -o raw %s");
    wxTEST_DIALOG(Command(ID_OPT_PRINT_COMMAND), ExpectTextEntry("", wxID_OK),
                  ExpectMessage(wxID_NO, confirm, "ΕΠΙΒΕΒΑΙΩΣΗ"));
    EXPECT_EQ(m_frame->m_printCommand, "lp -o raw %s");
    wxTEST_DIALOG(Command(ID_OPT_PRINT_COMMAND), ExpectTextEntry("", wxID_CANCEL),
                  ExpectMessage(wxID_YES, confirm, "ΕΠΙΒΕΒΑΙΩΣΗ"));
    EXPECT_EQ(m_frame->m_printCommand, "");
    // With the command deleted, the print dialog starts from the initial settings again.
    ExpectState(OpenAndCancel(), kInitial, "after the command was deleted");
}
