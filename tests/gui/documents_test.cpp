// The document commands, the file operations of the editor control, the
// exit and window-close sequences, the command-line file and the file type
// dialog, driven through the real frame.
#include "tests/gui/harness.h"
#include "tests/gui/gtk_probe.h"
#include "tests/support/keyboard_layout.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <cstdlib>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/ids.h"
#include "platform/keyboard_layout.h"
#include "text/gui/file_text_ctrl.h"
#include "text/text_buffer.h"
#include "text/gui/file_type_dialog.h"

namespace {

// The wildcard every file dialog of the editor must carry, compared byte for byte by FileDialog;
// its first entry pairs the all-files label with "*", not "*.*", so names without a dot are listed
// too.
const char* const kFilter =
    "Ολα τα αρχεία (*.*)|*|Οδηγοί αναφορών (*.rep)|*.rep|Οδηγοί επιστολών (*.let)|*.let|"
    "Οδηγοί ετικετών (*.lab)|*.lab|Ειδικοί οδηγοί (*.rdr)|*.rdr|"
    "Προσωρινά αρχεία Veltrona (*.@@@)|*.@@@|Αρχεία κειμένου (*.txt)|*.txt";
// The question New asks over an unsaved document; Question matches this text exactly, with
// kWarning as the title.
const char* const kAskNew =
    "Το τρέχον αρχείο δεν έχει σωθεί.\nΝα προχωρήσω στη δημιουργία άλλου αρχείου\n"
    "αδιαφορώντας που δεν έχει σωθεί το τρέχον ;";
// Asked by both Open commands over an unsaved document; Insert never asks it, as
// ReadsRefuseWhatIsNotAnOrdinaryFile shows with its asks flag.
const char* const kAskOpen =
    "Το τρέχον αρχείο δεν έχει σωθεί.\nΝα προχωρήσω στο άνοιγμα του άλλου αρχείου\n"
    "αδιαφορώντας που δεν έχει σωθεί το τρέχον ;";
// Asked by Exit and by the close box alike when the document is unsaved.
const char* const kAskEnd =
    "Ενδεχόμενες μεταβολές στο αρχείο δε σώθηκαν.\nΘέλετε να σωθεί το αρχείο πριν κλείσετε το πρόγραμμα;";
// The message for a read through a dialog that fails; a failed command-line start uses a different
// text, checked in CommandLineTest.
const char* const kReadFailed = "Πρόβλημα στο διάβασμα του αρχείου";
const char* const kSaveFailed = "Πρόβλημα στο σώσιμο του αρχείου";
// The title of every message box in these tests except the one about the missing Greek keyboard
// layout.
const char* const kWarning = "ΠΡΟΣΟΧΗ";

// A DOS Greek line "Αβγ~" with CR LF, and the same text in the editor.
const std::string kDosFile = "\x80\x99\x9A\xF7\r\n";
// What the CP 928 save commands write for kText: the bytes unconverted, with the CR LF of the
// Windows type.
const std::string kIsoFile = "\xC1\xE2\xE3~\r\n";
// The value GetCp1253Value returns for kDosFile, with LF only; failure cases compare against it to
// prove the document untouched.
const std::string kText = "\xC1\xE2\xE3~\n";

using Expectation = std::shared_ptr<wxModalExpectation>;

// wxTEST_DIALOG with a list of expectations built at run time.
void WithDialogs(const std::function<void()>& code, const std::vector<Expectation>& expectations) {
    // The hook replaces the modal dialog hook while it lives, so every dialog code shows is
    // matched against the expectations in the order they were added.
    GTestModalHook hook(__FILE__, __LINE__, "table case");
    // The hook holds references only; the shared pointers in expectations keep each expectation
    // alive until code has returned.
    for (const Expectation& e : expectations) hook.AddExpectation(*e);
    code();
    // Fails the test when a listed dialog never appeared, e.g. a Question listed for a document
    // that was already saved.
    hook.CheckUnmetExpectations();
}

// A message box with the warning title answered with answer; the style is masked so other bits are
// ignored, but Yes, No, Cancel and the hand icon must all be set.
Expectation Question(const char* text, int answer) {
    return std::make_shared<ExpectMessage>(answer, text, kWarning, [](wxMessageDialog* box) {
        EXPECT_EQ(box->GetMessageDialogStyle() & (wxYES_NO | wxCANCEL | wxICON_HAND),
                  wxYES_NO | wxCANCEL | wxICON_HAND);
    });
}

// The question a save asks when the file was changed on disk since it was read.
const char* const kAskChanged =
    "Το αρχείο άλλαξε στο δίσκο από άλλο πρόγραμμα μετά το άνοιγμά του.\n"
    "Να σωθεί το κείμενο αντικαθιστώντας τις αλλαγές αυτές;";

// The question before overwriting a changed file: Yes and No, No the default.
Expectation ChangedQuestion(int answer) {
    // Masking with wxCANCEL and expecting it absent proves there are only two buttons, with No as
    // the default.
    return std::make_shared<ExpectMessage>(answer, kAskChanged, kWarning, [](wxMessageDialog* box) {
        EXPECT_EQ(box->GetMessageDialogStyle() & (wxYES_NO | wxCANCEL | wxNO_DEFAULT), wxYES_NO | wxNO_DEFAULT);
        // The labels must be the Greek ones; default Yes and No labels would fail here.
        EXPECT_EQ(box->GetYesLabel().utf8_string(), "Ναι");
        EXPECT_EQ(box->GetNoLabel().utf8_string(), "Όχι");
    });
}

// A message box answered OK; only its text and the warning title are checked.
Expectation Failure(const char* text) { return std::make_shared<ExpectMessage>(wxID_OK, text, kWarning); }

// A file dialog answered with path and id (OK unless given); it must have the given title, the
// shared filter, the main frame as parent, and, for a save, both the save and overwrite-prompt
// flags, for an open neither.
Expectation FileDialog(const std::string& path, const char* title, bool save, int id = wxID_OK) {
    return std::make_shared<ExpectFileDialog>(path, id, [title, save](wxFileDialog* dialog) {
        EXPECT_EQ(dialog->GetMessage().utf8_string(), title);  // the dialog's title
        EXPECT_EQ(dialog->GetWildcard().utf8_string(), kFilter);
        EXPECT_EQ(dialog->HasFdFlag(wxFD_SAVE), save);
        EXPECT_EQ(dialog->HasFdFlag(wxFD_OVERWRITE_PROMPT), save);
        EXPECT_EQ(dialog->GetParent(), g_mainFrame);
    });
}

// A file dialog answered with a path that exists while GTK's chooser takes
// it; then `after` runs before the dialog returns (to take the file away, as
// if the user had typed the name of a file that is not there).
class ExpectFileDialogThen : public ExpectFileDialog {
public:
    // Only the title and the save flag are checked here; the filter and parent are left to
    // FileDialog.
    ExpectFileDialogThen(const std::string& path, const char* title, bool save, std::function<void()> after)
        : ExpectFileDialog(path, wxID_OK,
                           [title, save](wxFileDialog* dialog) {
                               EXPECT_EQ(dialog->GetMessage().utf8_string(), title);
                               EXPECT_EQ(dialog->HasFdFlag(wxFD_SAVE), save);
                           }),
          m_after(std::move(after)) {}

protected:
    // The base answers with the path first, so after runs once the chooser has accepted the name
    // and before the command acts on it.
    int OnInvoked(wxFileDialog* dialog) const override {
        const int answer = ExpectFileDialog::OnInvoked(dialog);
        m_after();
        return answer;
    }

private:
    // Changes the file system between the dialog's answer and the command's use of it.
    std::function<void()> m_after;
};

// Shared pointer form, so these can sit in an expectation list beside the others.
Expectation FileDialogThen(const std::string& path, const char* title, bool save, std::function<void()> after) {
    return std::make_shared<ExpectFileDialogThen>(path, title, save, std::move(after));
}

}  // namespace

// Fixture over EditorTest, which supplies StartEditor, Text, Command, TempPath, StatusText and
// m_frame.
class DocumentsTest : public EditorTest {
protected:
    // A document read from a DOS Greek file, then changed.
    void OpenChangedDocument(const std::string& name = "doc.rep") {
        // Rewrites the file each call, so every case starts from kDosFile on disk.
        const std::string path = TempPath(name);
        WriteBytes(path, kDosFile);
        // Returns 1 on success; the true flag reads with DOS Greek conversion, the ReadAsIso case
        // passes false for the unconverted read.
        ASSERT_EQ(Text()->LoadFromFile(wxString::FromUTF8(path), true), 1);
        // Marks the document changed without touching its text, so Value stays kText.
        Text()->m_saved = false;
    }
    // The text as single bytes, so the byte strings of these tests can be compared with it.
    std::string Value() const { return Text()->GetCp1253Value(); }
    // A close that goes through only schedules the frame's destruction, so this tells whether it
    // went through while m_frame is still valid.
    bool Closed() const { return wxTheApp->IsScheduledForDestruction(m_frame); }
    std::string Title() const { return m_frame->GetTitle().utf8_string(); }
};

TEST_F(DocumentsTest, OpenTypeAndSaveKeepsEveryOtherByte) {
    StartEditor();
    const std::string path = TempPath("invoice.rep");
    WriteBytes(path, "\x80\x99\r\n12 \x9A\r\n\xF7\r\n");
    // The path given to the dialog is the file read; no question comes first since a fresh editor
    // holds a saved document.
    WithDialogs([&] { Command(ID_FILE_OPEN); }, {FileDialog(path, "Διάβασμα αρχείου", false)});
    EXPECT_EQ(Value(), "\xC1\xE2\n12 \xE3\n~\n");
    EXPECT_EQ(Title(), "Orvik - " + path);
    EXPECT_EQ(Text()->m_fileName.utf8_string(), path);
    // The CR LF line ends of the file decide the type.
    EXPECT_EQ(Text()->m_fileType, FILETYPE_WINDOWS);
    EXPECT_TRUE(Text()->m_saved);
    EXPECT_TRUE(StatusText(0).empty());  // the greeting is gone

    // Typing at the start makes the expected file simply "x" followed by the original bytes.
    Text()->SetInsertionPoint(0);
    TypeText("x");
    EXPECT_FALSE(Text()->m_saved);
    Command(ID_FILE_SAVE);  // named: no dialog
    // The save converts back to DOS Greek and restores CR LF on every line, so only the typed byte
    // differs.
    EXPECT_EQ(ReadBytes(path), "x\x80\x99\r\n12 \x9A\r\n\xF7\r\n");
    EXPECT_TRUE(Text()->m_saved);
    EXPECT_TRUE(StatusText(0).empty());
}

TEST_F(DocumentsTest, NulBytesAndUndefinedBytesSurviveOpenAndSave) {
    StartEditor();
    const std::string path = TempPath("bytes.txt");
    // The length is given because of the embedded NULs; built from the literal alone the string
    // would end at the first NUL.
    const std::string bytes("a\0b\x81\xAA\xD2\xFF\n\0\n", 10);
    WriteBytes(path, bytes);
    // The CP 928 open keeps the bytes unconverted, one character per byte.
    WithDialogs([&] { Command(ID_FILE_OPEN_ISO); }, {FileDialog(path, "Διάβασμα αρχείου CP 928", false)});
    // One character per byte read, NULs and bytes without a meaning included.
    EXPECT_EQ(Text()->GetValue().length(), bytes.size());
    EXPECT_EQ(Value(), bytes);
    // The document already has a name, so the CP 928 save writes it back without a dialog; its LF
    // line ends stay LF.
    Command(ID_FILE_SAVE_ISO);
    EXPECT_EQ(ReadBytes(path), bytes);
}

// Only Yes goes on; New keeps the file type; Open loads the chosen file.
TEST_F(DocumentsTest, QuestionsBeforeNewAndOpen) {
    StartEditor();
    const std::string other = TempPath("other.txt");
    // LF line ends, so a document read from this file gets the Linux type.
    WriteBytes(other, "\x80\n");
    // then lists the dialogs expected after the question, in order; text and saved describe the
    // document afterwards.
    struct Case {
        const char* name;
        int command;
        const char* question;
        int answer;
        std::vector<Expectation> then;
        std::string text;  // after the command
        bool saved;
    };
    const std::vector<Case> cases = {
        {"New, Yes", ID_FILE_NEW, kAskNew, wxID_YES, {}, "", true},
        {"New, No", ID_FILE_NEW, kAskNew, wxID_NO, {}, kText, false},
        {"New, Cancel", ID_FILE_NEW, kAskNew, wxID_CANCEL, {}, kText, false},
        {"Open, Yes, dialog cancelled", ID_FILE_OPEN, kAskOpen, wxID_YES,
         {FileDialog(other, "Διάβασμα αρχείου", false, wxID_CANCEL)}, kText, false},
        {"Open, Yes", ID_FILE_OPEN, kAskOpen, wxID_YES, {FileDialog(other, "Διάβασμα αρχείου", false)},
         "\xC1\n", true},
        {"Open, No", ID_FILE_OPEN, kAskOpen, wxID_NO, {}, kText, false},
        {"Open CP 928, Yes", ID_FILE_OPEN_ISO, kAskOpen, wxID_YES,
         {FileDialog(other, "Διάβασμα αρχείου CP 928", false)}, "\x80\n", true},
        {"Open CP 928, Cancel", ID_FILE_OPEN_ISO, kAskOpen, wxID_CANCEL, {}, kText, false},
    };
    // Each case reopens doc.rep changed, so no case inherits the state another left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenChangedDocument();
        const std::string path = TempPath("doc.rep");
        // The question always comes first; the case's further dialogs follow it.
        std::vector<Expectation> dialogs = {Question(c.question, c.answer)};
        dialogs.insert(dialogs.end(), c.then.begin(), c.then.end());
        WithDialogs([&] { Command(c.command); }, dialogs);
        EXPECT_EQ(Value(), c.text);
        EXPECT_EQ(Text()->m_saved, c.saved);
        // Three outcomes: New accepted gives an untitled empty document that keeps its Windows
        // type; an open that went through holds other.txt with the Linux type; everything else
        // leaves doc.rep as it was.
        if (c.command == ID_FILE_NEW && c.answer == wxID_YES) {
            EXPECT_EQ(Title(), "Orvik");
            EXPECT_TRUE(Text()->m_fileName.empty());
            EXPECT_EQ(Text()->m_fileType, FILETYPE_WINDOWS);  // kept for the next save
        } else if (c.saved) {
            EXPECT_EQ(Title(), "Orvik - " + other);
            EXPECT_EQ(Text()->m_fileType, FILETYPE_LINUX);
        } else {
            EXPECT_EQ(Title(), "Orvik - " + path);
        }
    }
    // A saved document is not asked about.
    Text()->m_saved = true;
    WithDialogs([&] { Command(ID_FILE_OPEN); }, {FileDialog(other, "Διάβασμα αρχείου", false, wxID_CANCEL)});
    WithDialogs([&] { Command(ID_FILE_OPEN_ISO); }, {FileDialog(other, "Διάβασμα αρχείου CP 928", false, wxID_CANCEL)});
    // New on a saved document asks nothing and empties it at once.
    Command(ID_FILE_NEW);
    EXPECT_EQ(Value(), "");
    EXPECT_EQ(Title(), "Orvik");
}

TEST_F(DocumentsTest, SaveCommandsPickDialogEncodingAndName) {
    StartEditor();
    struct Case {
        const char* name;
        // When false the document is made untitled with New before the save.
        bool named;  // the document was read from doc.rep
        int command;
        const char* dialogTitle;  // nullptr: no dialog
        std::string target;
        std::string bytes;
    };
    const Case cases[] = {
        {"Save, no name", false, ID_FILE_SAVE, "Σώσιμο αρχείου", "new.rep", kDosFile},
        {"Save CP 928, no name", false, ID_FILE_SAVE_ISO, "Σώσιμο αρχείου cp 928", "new.txt", kIsoFile},
        {"Save, named", true, ID_FILE_SAVE, nullptr, "doc.rep", kDosFile},
        {"Save CP 928, named", true, ID_FILE_SAVE_ISO, nullptr, "doc.rep", kIsoFile},
        {"Save as, named", true, ID_FILE_SAVE_AS, "Σώσιμο αρχείου σαν", "as.rep", kDosFile},
        {"Save CP 928 as", true, ID_FILE_SAVE_ISO_AS, "Σώσιμο αρχείου (8859-7) με άλλο όνομα", "as.txt", kIsoFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenChangedDocument();
        if (!c.named) {  // New keeps the Windows line ends of the document before
            Text()->m_saved = true;
            // The document is saved, so New asks nothing; the type of doc.rep is kept, which is
            // why CR LF is written below.
            Command(ID_FILE_NEW);
            Text()->SetCp1253Value(kText);
            Text()->m_saved = false;
        }
        const std::string target = TempPath(c.target);
        // In the named cases this removes doc.rep itself, which is why those saves meet the
        // changed-file question.
        std::remove(target.c_str());
        if (c.dialogTitle) {
            // Saves to a file that does not yet exist, so GTK's chooser asks nothing about
            // overwriting.
            WithDialogs([&] { Command(c.command); }, {FileDialog(target, c.dialogTitle, true)});
        } else {
            // The document's own file was removed since it was read: the
            // save asks first.
            WithDialogs([&] { Command(c.command); }, {ChangedQuestion(wxID_YES)});
        }
        // The DOS commands write kDosFile, the CP 928 ones kIsoFile; both keep the CR LF of the
        // Windows type.
        EXPECT_EQ(ReadBytes(target), c.bytes);
        EXPECT_EQ(Title(), "Orvik - " + target);
        // A save through a dialog renames the document to the chosen file.
        EXPECT_EQ(Text()->m_fileName.utf8_string(), target);
        EXPECT_TRUE(Text()->m_saved);
    }
    // A cancelled save dialog saves nothing and says nothing.
    OpenChangedDocument();
    const std::string title = Title();
    // A cancelled dialog must leave the document unsaved, its title as it was and no file behind.
    WithDialogs([&] { Command(ID_FILE_SAVE_AS); }, {FileDialog(TempPath("never.rep"), "Σώσιμο αρχείου σαν", true, wxID_CANCEL)});
    EXPECT_FALSE(Text()->m_saved);
    EXPECT_EQ(Title(), title);
    EXPECT_FALSE(wxFileExists(TempPath("never.rep")));
}

// Every failure shows its one message and leaves the document as it was.
TEST_F(DocumentsTest, FailuresShowTheirMessageAndChangeNothing) {
    StartEditor();
    // GTK's chooser only takes names in existing folders: the file or the
    // folder is taken away once the dialog has accepted the name.
    const std::string gone = TempPath("gone.rep");
    const std::string goneFolder = TempPath("gone");
    const std::string inGoneFolder = goneFolder + "/x.rep";
    const std::string folder = TempPath("folder");
    // An existing folder, given as a document name that cannot be written as a file.
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    // Run before each case, since the callbacks remove the file and the folder; mkdir fails
    // harmlessly when the folder is already there.
    auto prepare = [&] {
        WriteBytes(gone, "x");
        mkdir(goneFolder.c_str(), 0755);
    };
    auto removeFile = [&] { std::remove(gone.c_str()); };
    // The chooser takes the name as a file; by the time the command reads it, it is a folder.
    auto fileBecomesFolder = [&] {
        std::remove(gone.c_str());
        mkdir(gone.c_str(), 0755);
    };
    // std::remove removes an empty directory as well, so the missing-folder cases lose the parent
    // of inGoneFolder.
    auto removeFolder = [&] { std::remove(goneFolder.c_str()); };
    struct Case {
        const char* name;
        int command;
        std::string documentName;  // empty: the document read from doc.rep
        std::vector<Expectation> dialogs;
    };
    // The Open commands ask first and are answered Yes; Insert asks nothing; the Save cases with a
    // preset name show no file dialog, only the failure.
    const std::vector<Case> cases = {
        {"Open a missing file", ID_FILE_OPEN, "",
         {Question(kAskOpen, wxID_YES), FileDialogThen(gone, "Διάβασμα αρχείου", false, removeFile),
          Failure(kReadFailed)}},
        {"Open a folder (reading fails)", ID_FILE_OPEN, "",
         {Question(kAskOpen, wxID_YES), FileDialogThen(gone, "Διάβασμα αρχείου", false, fileBecomesFolder),
          Failure(kReadFailed)}},
        {"Open CP 928, missing", ID_FILE_OPEN_ISO, "",
         {Question(kAskOpen, wxID_YES), FileDialogThen(gone, "Διάβασμα αρχείου CP 928", false, removeFile),
          Failure(kReadFailed)}},
        {"Insert a missing file", ID_FILE_INSERT, "",
         {FileDialogThen(gone, "Διάβασμα (προσθήκη) αρχείου", false, removeFile), Failure(kReadFailed)}},
        {"Save as into a missing folder", ID_FILE_SAVE_AS, "",
         {FileDialogThen(inGoneFolder, "Σώσιμο αρχείου σαν", true, removeFolder), Failure(kSaveFailed)}},
        {"Save under a name in a missing folder", ID_FILE_SAVE, inGoneFolder, {Failure(kSaveFailed)}},
        {"Save CP 928 under a folder's name", ID_FILE_SAVE_ISO, folder, {Failure(kSaveFailed)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenChangedDocument();
        std::remove(gone.c_str());  // a file or an empty folder
        prepare();
        // The folder is removed so inGoneFolder has no parent, and the name is set directly so
        // Save targets it without a dialog.
        if (!c.documentName.empty()) {
            removeFolder();
            Text()->m_fileName = wxString::FromUTF8(c.documentName);
        }
        // Name and title are taken after the preset name, so the checks compare with the state
        // just before the command.
        const wxString name = Text()->m_fileName;
        const std::string title = Title();
        WithDialogs([&] { Command(c.command); }, c.dialogs);
        EXPECT_EQ(Value(), kText);
        EXPECT_EQ(Text()->m_fileName, name);
        EXPECT_EQ(Title(), title);
        EXPECT_FALSE(Text()->m_saved);
        // A failed Open must not even change the line-end type read from doc.rep.
        EXPECT_EQ(Text()->m_fileType, FILETYPE_WINDOWS);
        EXPECT_TRUE(StatusText(0).empty());
    }
    // No case ever wrote over the document's own file.
    EXPECT_EQ(ReadBytes(TempPath("doc.rep")), kDosFile);
    // A failing save must not create the missing folder.
    EXPECT_FALSE(wxDirExists(goneFolder));
}

// Saving follows the system's permission check: root may save over a file
// without write bits (which keeps its mode); a file the system refuses to
// everyone (here an immutable one, or read-only for an ordinary user) is
// reported and kept.
TEST_F(DocumentsTest, SaveOntoReadOnlyFileFollowsTheSystemsCheck) {
    StartEditor();
    OpenChangedDocument();
    Text()->SetCp1253Value("changed\n");
    Text()->m_saved = false;
    const std::string path = TempPath("doc.rep");
    // Read-only for everyone; whether the save goes through depends on who runs the test.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // An ordinary user is refused by the system, so the save reports its failure and nothing else
    // changes.
    if (geteuid() != 0) {
        wxTEST_DIALOG(Command(ID_FILE_SAVE), ExpectMessage(wxID_OK, kSaveFailed, kWarning));
        EXPECT_EQ(ReadBytes(path), kDosFile);
        EXPECT_FALSE(Text()->m_saved);
        EXPECT_EQ(Title(), "Orvik - " + path);
        return;
    }
    // Root passes the permission check, so the save goes through without a message.
    Command(ID_FILE_SAVE);
    EXPECT_EQ(ReadBytes(path), "changed\r\n");
    EXPECT_TRUE(Text()->m_saved);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The file keeps its mode after being written.
    EXPECT_EQ(st.st_mode & 07777, 0444u);

    // Immutable: refused to root as well.
    Text()->SetCp1253Value("changed again\n");
    Text()->m_saved = false;
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    // The flag is set with the comma operator only after the flags were read; either ioctl fails
    // where the file system or the caller's rights do not allow immutable files, and the test is
    // skipped.
    const bool immutable = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                           (flags |= FS_IMMUTABLE_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (!immutable) {
        close(fd);
        GTEST_SKIP() << "this file system has no immutable files";
    }
    wxTEST_DIALOG(Command(ID_FILE_SAVE), ExpectMessage(wxID_OK, kSaveFailed, kWarning));
    // Clears the flag again so the temporary folder can be removed.
    flags &= ~FS_IMMUTABLE_FL;
    ioctl(fd, FS_IOC_SETFLAGS, &flags);
    close(fd);
    // Still the content of the first save: the refused save wrote nothing.
    EXPECT_EQ(ReadBytes(path), "changed\r\n");
    EXPECT_FALSE(Text()->m_saved);
    EXPECT_EQ(Title(), "Orvik - " + path);
}

TEST_F(DocumentsTest, TextThatCannotBeFetchedIsNotSaved) {
    // A layout without a Greek layout, so fetching the text fails.
    StandInLayout layout(0);  // no Greek layout
    StartEditor();
    OpenChangedDocument();
    Text()->SetCp1253Value("changed\n");
    Text()->m_saved = false;
    // With the language switch on and this layout in use, fetching the text needs a Greek layout;
    // the save shows the layout problem, then the save failure, in that order.
    g_languageSwitch = true;
    Text()->UseKeyboardLayout(&layout);
    wxTEST_DIALOG(Command(ID_FILE_SAVE),
                  ExpectMessage(wxID_OK, "Δεν έχει φορτωθεί ελληνική διάταξη πληκτρολογίου", "ΠΡΟΒΛΗΜΑ"),
                  ExpectMessage(wxID_OK, kSaveFailed, kWarning));
    // Neither message is followed by a partial write.
    EXPECT_EQ(ReadBytes(TempPath("doc.rep")), kDosFile);
    EXPECT_FALSE(Text()->m_saved);
}

TEST_F(DocumentsTest, InsertGoesToTheCaretAndCountsAsAChange) {
    StartEditor();
    const std::string mac = TempPath("mac.txt");
    // CR-only line ends, read as the Macintosh type.
    WriteBytes(mac, "\x80\r\x81\r");
    // Into a fresh document of undetermined type: the file decides the type.
    EXPECT_EQ(Text()->m_fileType, FILETYPE_UNDETERMINED);
    WithDialogs([&] { Command(ID_FILE_INSERT); }, {FileDialog(mac, "Διάβασμα (προσθήκη) αρχείου", false)});
    // The CR line ends become LF in the editor.
    EXPECT_EQ(Value(), "\xC1\n\xC2\n");
    EXPECT_EQ(Text()->m_fileType, FILETYPE_MACINTOSH);
    // Insert never names the document or changes the title.
    EXPECT_EQ(Title(), "Orvik");
    EXPECT_TRUE(Text()->m_fileName.empty());

    // Into a Windows document: its type stays; the selection is replaced.
    const std::string path = TempPath("doc.rep");
    WriteBytes(path, "ab\r\ncd\r\n");
    // Loaded with conversion; its CR LF makes the document Windows.
    ASSERT_EQ(Text()->LoadFromFile(wxString::FromUTF8(path), true), 1);
    Text()->SetSelection(1, 4);  // "b\nc"
    // Same name, now LF content, to show the inserted file does not change the document's type.
    WriteBytes(mac, "X\nY\n");
    WithDialogs([&] { Command(ID_FILE_INSERT); }, {FileDialog(mac, "Διάβασμα (προσθήκη) αρχείου", false)});
    // "a", then the inserted "X\nY\n" in place of "b\nc", then the rest "d\n".
    EXPECT_EQ(Value(), "aX\nY\nd\n");
    EXPECT_EQ(Text()->m_fileType, FILETYPE_WINDOWS);
    EXPECT_FALSE(Text()->m_saved);  // inserted text is a change like a paste
    EXPECT_EQ(Title(), "Orvik - " + path);

    // So Exit right after asks, and Yes saves the inserted text.
    WithDialogs([&] { Command(ID_FILE_EXIT); }, {Question(kAskEnd, wxID_YES)});
    EXPECT_TRUE(Closed());
    // All three lines, the inserted LF ones included, are written with CR LF.
    EXPECT_EQ(ReadBytes(path), "aX\r\nY\r\nd\r\n");
}

// --- Exit and window close: one process per sequence, as each may end it. ---

namespace {

// Exit is the menu command; CloseBox calls Close on the frame as the window manager's close box
// would.
enum class Ending { Exit, CloseBox };
// Saved is the fresh editor; NamedUnwritable names a file in a missing folder so a save fails;
// ReadAsIso is read without conversion.
enum class Doc { Saved, Named, Unnamed, NamedUnwritable, ReadAsIso };
// Each kind becomes one expectation in AsksSavesAndCloses; a case's steps list the dialogs in the
// order they must appear.
enum class StepKind { Ask, SaveDialog, CancelSaveDialog, SaveFailed };

struct Step {
    StepKind kind;
    // Used only by Ask: the button that answers the question.
    int answer = wxID_OK;
};

struct EndCase {
    const char* name;
    Ending ending;
    Doc doc;
    std::vector<Step> steps;
    // Whether the frame is scheduled for destruction afterwards.
    bool closes;
    const char* written;  // "dos": the DOS Greek file; "": nothing new written
};

// Lets gtest name a failing case by its name instead of printing the whole struct.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// Shorthands so the case table reads as the sequence of dialogs.
const Step Yes{StepKind::Ask, wxID_YES};
const Step No{StepKind::Ask, wxID_NO};
const Step Cancel{StepKind::Ask, wxID_CANCEL};
const Step SaveAsDialog{StepKind::SaveDialog};
const Step CancelledSaveAsDialog{StepKind::CancelSaveDialog};
const Step SaveFailedMessage{StepKind::SaveFailed};

}  // namespace

// Parameterized, so each sequence runs in its own test with its own frame.
class EndingTest : public DocumentsTest, public testing::WithParamInterface<EndCase> {};

TEST_P(EndingTest, AsksSavesAndCloses) {
    const EndCase& c = GetParam();
    StartEditor();
    const std::string doc = TempPath("doc.rep");
    const std::string chosen = TempPath("chosen.rep");
    switch (c.doc) {
    case Doc::Saved:
        break;
    case Doc::Named:
        OpenChangedDocument();
        break;
    case Doc::ReadAsIso:
        // Read unconverted from kIsoFile; a Yes to Exit still writes kDosFile, since the save
        // converts.
        WriteBytes(doc, kIsoFile);
        ASSERT_EQ(Text()->LoadFromFile(wxString::FromUTF8(doc), false), 1);
        Text()->m_saved = false;
        break;
    case Doc::NamedUnwritable:
        OpenChangedDocument();
        // The name points into a missing folder, so the save after Yes fails and the editor stays.
        Text()->m_fileName = wxString::FromUTF8(TempPath("missing/doc.rep"));
        break;
    case Doc::Unnamed:
        Text()->SetCp1253Value(kText);
        // Set so a save through the dialog writes CR LF, making kDosFile the expected file.
        Text()->m_fileType = FILETYPE_WINDOWS;
        Text()->m_saved = false;
        break;
    }
    // Kept to prove that cases which write nothing leave doc.rep as it was.
    const std::string before = ReadBytes(doc);
    std::vector<Expectation> dialogs;
    for (const Step& s : c.steps) {
        switch (s.kind) {
        case StepKind::Ask:
            dialogs.push_back(Question(kAskEnd, s.answer));
            break;
        case StepKind::SaveDialog:
            dialogs.push_back(FileDialog(chosen, "Σώσιμο αρχείου σαν", true));
            break;
        case StepKind::CancelSaveDialog:
            dialogs.push_back(FileDialog(chosen, "Σώσιμο αρχείου σαν", true, wxID_CANCEL));
            break;
        case StepKind::SaveFailed:
            dialogs.push_back(Failure(kSaveFailed));
            break;
        }
    }
    WithDialogs(
        [&] {
            if (c.ending == Ending::Exit) Command(ID_FILE_EXIT);
            else m_frame->Close();  // as the window's close box does
        },
        dialogs);
    EXPECT_EQ(Closed(), c.closes);
    // An unnamed document can only be saved to the file chosen in the dialog.
    const std::string target = c.doc == Doc::Unnamed ? chosen : doc;
    if (std::string(c.written) == "dos") {
        EXPECT_EQ(ReadBytes(target), kDosFile);
    } else {
        // Nothing new: doc.rep unchanged and the chosen file never created.
        EXPECT_EQ(ReadBytes(doc), before);
        EXPECT_FALSE(wxFileExists(chosen));
    }
    if (!c.closes) {
        // A window that stays must still hold the unsaved document.
        EXPECT_FALSE(Text()->m_saved);
    }
}

// Exit and the close box differ after a cancelled save dialog: Exit asks again (No then closes,
// Cancel stays), while the close box just keeps the window.
INSTANTIATE_TEST_SUITE_P(
    Documents, EndingTest,
    testing::Values(
        EndCase{"ExitSaved", Ending::Exit, Doc::Saved, {}, true, ""},
        EndCase{"ExitNamedYesSaves", Ending::Exit, Doc::Named, {Yes}, true, "dos"},
        EndCase{"ExitIsoDocumentYesSavesDosGreek", Ending::Exit, Doc::ReadAsIso, {Yes}, true, "dos"},
        EndCase{"ExitUnnamedYesSavesWithDialog", Ending::Exit, Doc::Unnamed, {Yes, SaveAsDialog}, true, "dos"},
        EndCase{"ExitUnnamedCancelledDialogAsksAgainNo", Ending::Exit, Doc::Unnamed,
                {Yes, CancelledSaveAsDialog, No}, true, ""},
        EndCase{"ExitUnnamedCancelledDialogAsksAgainCancel", Ending::Exit, Doc::Unnamed,
                {Yes, CancelledSaveAsDialog, Cancel}, false, ""},
        EndCase{"ExitNo", Ending::Exit, Doc::Named, {No}, true, ""},
        EndCase{"ExitCancel", Ending::Exit, Doc::Named, {Cancel}, false, ""},
        EndCase{"ExitSaveFailsStaysOpen", Ending::Exit, Doc::NamedUnwritable, {Yes, SaveFailedMessage}, false, ""},
        EndCase{"CloseSaved", Ending::CloseBox, Doc::Saved, {}, true, ""},
        EndCase{"CloseNamedYesSaves", Ending::CloseBox, Doc::Named, {Yes}, true, "dos"},
        // The close box keeps the window and the document when the save dialog is cancelled.
        EndCase{"CloseUnnamedCancelledDialogKeepsTheWindow", Ending::CloseBox, Doc::Unnamed,
                {Yes, CancelledSaveAsDialog}, false, ""},
        EndCase{"CloseUnnamedYesSavesWithDialog", Ending::CloseBox, Doc::Unnamed, {Yes, SaveAsDialog}, true, "dos"},
        EndCase{"CloseNo", Ending::CloseBox, Doc::Named, {No}, true, ""},
        EndCase{"CloseCancel", Ending::CloseBox, Doc::Named, {Cancel}, false, ""},
        EndCase{"CloseSaveFailsStaysOpen", Ending::CloseBox, Doc::NamedUnwritable, {Yes, SaveFailedMessage}, false,
                ""}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// --- The file of the command line: one start-up per case. ---

namespace {

struct CommandLineCase {
    const char* name;
    // Substituted in OpensTheChosenFile; any other argument is passed as it stands.
    std::vector<std::string> args;  // "@" stands for the test file, "@@" for a second one
    const char* text;               // what the document holds afterwards
    // If set, the read-failure message must appear during start-up.
    bool failed;                    // the message is shown
    const char* status = "";        // status field 0 afterwards
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class CommandLineTest : public DocumentsTest, public testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, OpensTheChosenFile) {
    const CommandLineCase& c = GetParam();
    const std::string first = TempPath("first.rep");
    const std::string second = TempPath("second.rep");
    WriteBytes(first, "\x80\r\n");   // DOS: "Α", unchanged: "€"
    WriteBytes(second, "\x81\r\n");  // DOS: "Β", unchanged: U+F781
    std::vector<std::string> args;
    std::string opened;
    // opened becomes the last placeholder seen, e.g. second for "@", "-", "@@"; it matters only
    // when the case expects text.
    for (const std::string& a : c.args) {
        if (a == "@") opened = first;
        if (a == "@@") opened = second;
        args.push_back(a == "@" ? first : a == "@@" ? second : a);
    }
    if (c.failed) {
        // The start-up message uses its own text, not kReadFailed.
        wxTEST_DIALOG(StartEditor(args),
                      ExpectMessage(wxID_OK, "Πρόβλημα στην ανάγνωση του αρχείου", kWarning));
    } else {
        StartEditor(args);
    }
    EXPECT_EQ(Value(), c.text);
    // A document read at start-up, or none at all, is saved.
    EXPECT_TRUE(Text()->m_saved);
    if (*c.text) {
        EXPECT_EQ(Title(), "Orvik - " + opened);
        EXPECT_TRUE(StatusText(0).empty());
        // The test files have CR LF, hence the Windows type.
        EXPECT_EQ(Text()->m_fileType, FILETYPE_WINDOWS);
    } else {
        EXPECT_EQ(Title(), "Orvik");
        // The greeting stays only when no load was tried (no arguments, three of them, an empty
        // name); a failed load leaves the field empty, as OnlyDashIsAFileName and MissingFile
        // expect.
        EXPECT_EQ(StatusText(0).utf8_string(), c.status);
    }
}

// One file is read with DOS Greek conversion; "-" beside a file reads it unconverted, in either
// order; of two files the second is read; "-" alone is a file name.
INSTANTIATE_TEST_SUITE_P(
    Documents, CommandLineTest,
    // An empty name is refused before the loader touches the status bar.
    testing::Values(CommandLineCase{"NoArguments", {}, "", false, "Χαίρετε..."},
                    CommandLineCase{"OneFile", {"@"}, "\xC1\n", false},
                    CommandLineCase{"FileThenDash", {"@", "-"}, "\x80\n", false},
                    CommandLineCase{"DashThenFile", {"-", "@"}, "\x80\n", false},
                    CommandLineCase{"TwoFilesTheSecondIsOpened", {"@", "@@"}, "\xC2\n", false},
                    CommandLineCase{"OnlyDashIsAFileName", {"-"}, "", true},
                    CommandLineCase{"MissingFile", {"/nonexistent/x.rep"}, "", true},
                    CommandLineCase{"EmptyName", {""}, "", true, "Χαίρετε..."},
                    CommandLineCase{"ThreeArgumentsOpenNothing", {"@", "-", "@@"}, "", false, "Χαίρετε..."}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

// --- The file type dialog. ---

TEST_F(DocumentsTest, FileTypeDialogShowsAndStoresTheType) {
    StartEditor();
    struct Case {
        const char* name;
        int typeBefore;
        // With 0 the selection the dialog starts with is kept, as in the unchanged undetermined
        // case.
        int radio;   // selected in the dialog; 0: leave the selection
        int button;  // wxID_OK, wxID_CANCEL, or 0 for the title-bar close
        int typeAfter;
    };
    const Case cases[] = {
        {"OK Windows", FILETYPE_UNDETERMINED, ID_RADIO_WINDOWS, wxID_OK, FILETYPE_WINDOWS},
        {"OK Macintosh", FILETYPE_WINDOWS, ID_RADIO_MACINTOSH, wxID_OK, FILETYPE_MACINTOSH},
        {"OK Linux", FILETYPE_MACINTOSH, ID_RADIO_LINUX, wxID_OK, FILETYPE_LINUX},
        {"OK undetermined stores Linux", FILETYPE_WINDOWS, ID_RADIO_UNDETERMINED, wxID_OK, FILETYPE_LINUX},
        {"OK unchanged undetermined stores Linux", FILETYPE_UNDETERMINED, 0, wxID_OK, FILETYPE_LINUX},
        {"Cancel keeps the type", FILETYPE_WINDOWS, ID_RADIO_MACINTOSH, wxID_CANCEL, FILETYPE_WINDOWS},
        {"Title-bar close keeps the type", FILETYPE_MACINTOSH, ID_RADIO_LINUX, 0, FILETYPE_MACINTOSH},
    };
    // In the order of the type values: the selection check below relies on the radio ids being
    // consecutive from ID_RADIO_UNDETERMINED in that order.
    const int radios[] = {ID_RADIO_UNDETERMINED, ID_RADIO_LINUX, ID_RADIO_WINDOWS, ID_RADIO_MACINTOSH};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text()->m_fileType = c.typeBefore;
        Text()->m_saved = true;
        // A title-bar close is answered as Cancel.
        wxTEST_DIALOG(Command(ID_OPT_FILE_TYPE), ExpectDialog(c.button ? c.button : wxID_CANCEL, [&](wxDialog* d) {
                          EXPECT_EQ(d->GetTitle().utf8_string(), "ΟΡΙΣΜΟΣ ΤΥΠΟΥ ΑΡΧΕΙΩΝ ΚΕΙΜΕΝΟΥ");
                          for (int id : radios) {
                              auto* radio = wxDynamicCast(d->FindWindow(id), wxRadioButton);
                              ASSERT_NE(radio, nullptr);
                              // Exactly the radio of the current type is selected; e.g. for
                              // FILETYPE_WINDOWS only the one whose offset from
                              // ID_RADIO_UNDETERMINED equals that type.
                              EXPECT_EQ(radio->GetValue(), id - ID_RADIO_UNDETERMINED == c.typeBefore) << id;
                          }
                          // SetValue sends no selection event, so the case passes only if OK takes
                          // the type from the buttons' state.
                          if (c.radio) wxDynamicCast(d->FindWindow(c.radio), wxRadioButton)->SetValue(true);
                          if (c.button) {
                              // A button event processed by the dialog reaches its handler as a
                              // real click would.
                              wxCommandEvent click(wxEVT_BUTTON, c.button);
                              click.SetEventObject(d->FindWindow(c.button));
                              d->ProcessWindowEvent(click);
                          } else {
                              d->Close();
                          }
                      }));
        // OK with undetermined selected stores Linux; Cancel and the title-bar close keep the type
        // before.
        EXPECT_EQ(Text()->m_fileType, c.typeAfter);
        // Changing the type is not a change of the text.
        EXPECT_TRUE(Text()->m_saved);
    }
    // Macintosh makes the next save write CR line ends.
    const std::string path = TempPath("mac.txt");
    WriteBytes(path, "a\r\nb\r\n");
    // Read unconverted; CR LF makes it Windows before the dialog changes it.
    ASSERT_EQ(Text()->LoadFromFile(wxString::FromUTF8(path), false), 1);
    wxTEST_DIALOG(Command(ID_OPT_FILE_TYPE), ExpectDialog(wxID_OK, [](wxDialog* d) {
                      wxDynamicCast(d->FindWindow(ID_RADIO_MACINTOSH), wxRadioButton)->SetValue(true);
                      wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
                      d->ProcessWindowEvent(click);
                  }));
    Command(ID_FILE_SAVE_ISO);
    // The Macintosh type writes CR alone at each line end.
    EXPECT_EQ(ReadBytes(path), "a\rb\r");
}

TEST_F(DocumentsTest, FileTypeDialogLayout) {
    StartEditor();
    wxTEST_DIALOG(Command(ID_OPT_FILE_TYPE), ExpectDialog(wxID_CANCEL, [](wxDialog* d) {
                      const struct {
                          int id;
                          const char* label;
                      } radios[] = {{ID_RADIO_UNDETERMINED, "Απροσδιόριστος τύπος"},
                                    {ID_RADIO_LINUX, "Τύπος Linux"},
                                    {ID_RADIO_WINDOWS, "Τύπος Windows"},
                                    {ID_RADIO_MACINTOSH, "Τύπος Macintosh"}};
                      for (const auto& r : radios) {
                          auto* radio = wxDynamicCast(d->FindWindow(r.id), wxRadioButton);
                          ASSERT_NE(radio, nullptr);
                          EXPECT_EQ(radio->GetLabel().utf8_string(), r.label);
                          // Only the first radio starts a group, so all four form one group.
                          EXPECT_EQ(radio->HasFlag(wxRB_GROUP), r.id == ID_RADIO_UNDETERMINED);
                      }
                      auto* cancel = wxDynamicCast(d->FindWindow(wxID_CANCEL), wxButton);
                      auto* ok = wxDynamicCast(d->FindWindow(wxID_OK), wxButton);
                      ASSERT_NE(cancel, nullptr);
                      ASSERT_NE(ok, nullptr);
                      EXPECT_EQ(cancel->GetLabel().utf8_string(), "Ακυρο");
                      EXPECT_EQ(cancel->GetToolTipText().utf8_string(), "Ακύρωση της εργασίας");
                      EXPECT_EQ(ok->GetLabel(), "OK");
                      EXPECT_EQ(ok->GetToolTipText().utf8_string(), "Ολοκλήρωση (αποδοχή) ρυθμίσεων");
                      EXPECT_NE(wxDynamicCast(d->FindWindow(ID_SEPARATOR_LINE), wxStaticLine), nullptr);

                      // Radio column, line, button row; spacers around both.
                      wxSizer* top = d->GetSizer();
                      ASSERT_NE(top, nullptr);
                      // Three items: the radio column, the separator line, the button row.
                      ASSERT_EQ(top->GetItemCount(), 3u);
                      wxSizer* column = top->GetItem(size_t(0))->GetSizer();
                      wxSizer* row = top->GetItem(size_t(2))->GetSizer();
                      ASSERT_TRUE(column && row);
                      EXPECT_EQ(top->GetItem(size_t(1))->GetWindow()->GetId(), ID_SEPARATOR_LINE);
                      EXPECT_TRUE(top->GetItem(size_t(1))->GetFlag() & wxGROW);
                      // Six items: a spacer, then the four radios at positions 1 to 4.
                      ASSERT_EQ(column->GetItemCount(), 6u);
                      EXPECT_TRUE(column->GetItem(size_t(0))->IsSpacer());
                      EXPECT_EQ(column->GetItem(size_t(1))->GetWindow()->GetId(), ID_RADIO_UNDETERMINED);
                      EXPECT_EQ(column->GetItem(size_t(4))->GetWindow()->GetId(), ID_RADIO_MACINTOSH);
                      ASSERT_EQ(row->GetItemCount(), 5u);
                      EXPECT_EQ(row->GetItem(size_t(1))->GetWindow()->GetId(), wxID_CANCEL);
                      // The fixed gap between Cancel and OK.
                      EXPECT_EQ(row->GetItem(size_t(2))->GetSpacer(), wxSize(150, 20));
                      EXPECT_EQ(row->GetItem(size_t(3))->GetWindow()->GetId(), wxID_OK);
                      // Every item in all three sizers has a 5 pixel border.
                      for (wxSizer* s : {top, column, row})
                          for (wxSizerItem* item : s->GetChildren()) EXPECT_EQ(item->GetBorder(), 5);
                      // Sized by its layout.
                      EXPECT_GE(d->GetClientSize().GetWidth(), top->GetMinSize().GetWidth());
                  }));
}

// --- Input that is not an ordinary file. ---

// A named pipe nobody writes to, an endless device and a file larger than
// memory, through every command that reads: each is refused at once with
// the read-failure message, and the document stays as it was.
TEST_F(DocumentsTest, ReadsRefuseWhatIsNotAnOrdinaryFile) {
    StartEditor();
    const std::string fifo = TempPath("pipe.rep");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = TempPath("huge.rep");
    WriteBytes(huge, "");
    // A sparse file of the size LargestReadableFile returns, taking no disk space.
    ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(LargestReadableFile())), 0);
    struct Case {
        int command;
        const char* title;
        bool asks;  // the question before Open comes first
    };
    const Case commands[] = {
        {ID_FILE_OPEN, "Διάβασμα αρχείου", true},
        {ID_FILE_OPEN_ISO, "Διάβασμα αρχείου CP 928", true},
        {ID_FILE_INSERT, "Διάβασμα (προσθήκη) αρχείου", false},
    };
    // Three inputs through three commands: nine runs, each from a fresh changed doc.rep.
    for (const std::string& input : {fifo, std::string("/dev/zero"), huge}) {
        for (const Case& c : commands) {
            SCOPED_TRACE(input + " " + c.title);
            OpenChangedDocument();
            std::vector<Expectation> dialogs;
            // Only the Open commands ask before their dialog.
            if (c.asks) dialogs.push_back(Question(kAskOpen, wxID_YES));
            dialogs.push_back(FileDialog(input, c.title, false));
            dialogs.push_back(Failure(kReadFailed));
            WithDialogs([&] { Command(c.command); }, dialogs);
            // The refusal leaves text, title and unsaved state as they were.
            EXPECT_EQ(Value(), kText);
            EXPECT_EQ(Title(), "Orvik - " + TempPath("doc.rep"));
            EXPECT_FALSE(Text()->m_saved);
        }
    }
}

// --- A file changed on disk by another program before a save. ---

namespace {

// What another program does to doc.rep while the editor holds it; run as
// a process of its own.
enum class Change { None, RewrittenSameSize, RewrittenLonger, Replaced, LinkSwappedIn, Removed };

// Runs the change as a shell command in dir, after the editor has read doc.rep and before the
// save.
void ChangeOnDisk(Change change, const std::string& dir) {
    std::string script;
    switch (change) {
    case Change::None: return;
    // Same size as kDosFile (6 bytes), so the size alone cannot show the change; the short sleep
    // puts time between the read and the rewrite.
    case Change::RewrittenSameSize: script = "sleep 0.05; printf 'XYZW\\r\\n' > doc.rep"; break;
    // Rewritten in place, 8 bytes instead of 6.
    case Change::RewrittenLonger: script = "printf 'theirs\\r\\n' > doc.rep"; break;
    // A new file renamed over doc.rep, so the name now leads to another file.
    case Change::Replaced: script = "printf 'XYZW\\r\\n' > new.rep && mv new.rep doc.rep"; break;
    // doc.rep becomes a symbolic link to other.rep; reading doc.rep afterwards gives other.rep's
    // content.
    case Change::LinkSwappedIn: script = "printf 'XYZW\\r\\n' > other.rep && ln -sf other.rep doc.rep"; break;
    case Change::Removed: script = "rm doc.rep"; break;
    }
    // ASSERT inside a void function ends only this function; the test goes on.
    ASSERT_EQ(std::system(("cd '" + dir + "' && " + script).c_str()), 0);
}

struct ChangedCase {
    const char* name;
    Change change;
    int command;                    // ID_FILE_SAVE, ID_FILE_SAVE_ISO or ID_FILE_EXIT
    int answer;                     // to the question; 0: no question expected
    // Compared only when exists is true.
    const char* onDisk;             // doc.rep afterwards ("" and exists false: no file)
    bool exists;
};

void PrintTo(const ChangedCase& c, std::ostream* os) { *os << c.name; }

// The typed "x" sits before the line end, as in the document set up in AsksBeforeOverwriting.
const std::string kOurs = "\x80\x99\x9A\xF7x\r\n";       // the document with "x" typed, DOS Greek
const std::string kOursIso = "\xC1\xE2\xE3~x\r\n";        // the same, saved without conversion

}  // namespace

class ChangedOnDiskTest : public DocumentsTest, public testing::WithParamInterface<ChangedCase> {};

TEST_P(ChangedOnDiskTest, AsksBeforeOverwriting) {
    const ChangedCase& c = GetParam();
    StartEditor();
    OpenChangedDocument();
    // The first four characters of kText, then "x" and the line end, matching kOurs once saved.
    Text()->SetCp1253Value(kText.substr(0, 4) + "x\n");
    Text()->m_saved = false;
    ChangeOnDisk(c.change, m_tempDir);
    const bool ending = c.command == ID_FILE_EXIT;
    std::vector<Expectation> dialogs;
    // Exit asks kAskEnd first and is answered Yes; the changed-file question, if any, follows.
    if (ending) dialogs.push_back(Question(kAskEnd, wxID_YES));
    if (c.answer) dialogs.push_back(ChangedQuestion(c.answer));
    WithDialogs([&] { Command(c.command); }, dialogs);
    const std::string doc = TempPath("doc.rep");
    EXPECT_EQ(wxFileExists(doc), c.exists);
    if (c.exists) {
        EXPECT_EQ(ReadBytes(doc), c.onDisk);
    }
    // Yes and no question at all (answer 0) both write; only No keeps the file as the other
    // program left it.
    const bool written = c.answer != wxID_NO;
    if (ending) {
        // Exit closes only when the save went through.
        EXPECT_EQ(Closed(), written);
    }
    if (!written) {
        // Nothing written, no failure message, and the document is still unsaved.
        EXPECT_FALSE(Text()->m_saved);
        EXPECT_EQ(Title(), "Orvik - " + doc);
        EXPECT_EQ(Value(), kText.substr(0, 4) + "x\n");
    } else if (!ending) {
        EXPECT_TRUE(Text()->m_saved);
        // What was written is now the file's state: the next save asks nothing.
        Text()->m_saved = false;
        WithDialogs([&] { Command(c.command); }, {});
        EXPECT_TRUE(Text()->m_saved);
    }
}

// The removed file is also a change: No leaves no file, Yes writes it again; Exit answered No
// stays open with the other program's bytes.
INSTANTIATE_TEST_SUITE_P(
    Documents, ChangedOnDiskTest,
    testing::Values(
        ChangedCase{"UntouchedSavesWithoutAQuestion", Change::None, ID_FILE_SAVE, 0, kOurs.c_str(), true},
        ChangedCase{"RewrittenSameSizeNoKeepsTheirs", Change::RewrittenSameSize, ID_FILE_SAVE, wxID_NO,
                    "XYZW\r\n", true},
        ChangedCase{"RewrittenSameSizeYesWritesOurs", Change::RewrittenSameSize, ID_FILE_SAVE, wxID_YES,
                    kOurs.c_str(), true},
        ChangedCase{"RewrittenLongerSaveIsoNo", Change::RewrittenLonger, ID_FILE_SAVE_ISO, wxID_NO, "theirs\r\n",
                    true},
        ChangedCase{"RewrittenLongerSaveIsoYes", Change::RewrittenLonger, ID_FILE_SAVE_ISO, wxID_YES,
                    kOursIso.c_str(), true},
        ChangedCase{"ReplacedNo", Change::Replaced, ID_FILE_SAVE, wxID_NO, "XYZW\r\n", true},
        ChangedCase{"LinkSwappedInNo", Change::LinkSwappedIn, ID_FILE_SAVE, wxID_NO, "XYZW\r\n", true},
        ChangedCase{"RemovedNoWritesNothing", Change::Removed, ID_FILE_SAVE, wxID_NO, "", false},
        ChangedCase{"RemovedYesWritesItAgain", Change::Removed, ID_FILE_SAVE, wxID_YES, kOurs.c_str(), true},
        ChangedCase{"ExitRewrittenNoStaysOpen", Change::RewrittenLonger, ID_FILE_EXIT, wxID_NO, "theirs\r\n",
                    true},
        ChangedCase{"ExitRewrittenYesSavesAndCloses", Change::RewrittenLonger, ID_FILE_EXIT, wxID_YES,
                    kOurs.c_str(), true},
        ChangedCase{"ExitUntouchedSavesWithoutAQuestion", Change::None, ID_FILE_EXIT, 0, kOurs.c_str(), true}),
    [](const testing::TestParamInfo<ChangedCase>& info) { return std::string(info.param.name); });

// Save as onto another name asks nothing new, even when the file first
// read was changed meanwhile; the new name is then the one watched.
TEST_F(DocumentsTest, SaveAsOntoAnotherNameAsksNothingNew) {
    StartEditor();
    OpenChangedDocument();
    ChangeOnDisk(Change::RewrittenLonger, m_tempDir);
    const std::string other = TempPath("other.rep");
    // No changed-file question: the target is a new name, not the file that was changed.
    WithDialogs([&] { Command(ID_FILE_SAVE_AS); }, {FileDialog(other, "Σώσιμο αρχείου σαν", true)});
    EXPECT_EQ(ReadBytes(other), kDosFile);
    // The file first read keeps the other program's bytes.
    EXPECT_EQ(ReadBytes(TempPath("doc.rep")), "theirs\r\n");
    Text()->m_saved = false;
    // other.rep is now the watched file and unchanged, so no question.
    WithDialogs([&] { Command(ID_FILE_SAVE); }, {});
    EXPECT_TRUE(Text()->m_saved);
    // Another program changes other.rep; the next save must ask, and No keeps "later\n".
    ASSERT_EQ(std::system(("printf 'later\\n' > '" + other + "'").c_str()), 0);
    Text()->m_saved = false;
    WithDialogs([&] { Command(ID_FILE_SAVE); }, {ChangedQuestion(wxID_NO)});
    EXPECT_EQ(ReadBytes(other), "later\n");
}

// --- File names are the user's bytes. ---

namespace {

// A save dialog whose offered name (the document's) is kept: OK as soon as
// the chooser holds a name.
class ExpectOfferedName : public wxExpectModalBase<wxFileDialog, ExpectOfferedName> {
protected:
    // Yields up to 200 times at 5 ms, about a second, while GTK fills in the offered name, then
    // answers OK without a path so that name is used.
    int OnInvoked(wxFileDialog* dialog) const override {
        for (int i = 0; i < 200 && ChosenFileBytes(*dialog).empty(); ++i) {
            wxYield();
            usleep(5000);
        }
        EXPECT_FALSE(ChosenFileBytes(*dialog).empty());
        return wxID_OK;
    }
};

}  // namespace

// Greek UTF-8 names and names that are not UTF-8 (ISO 8859-7 Greek, bytes
// that are no encoding at all) through the dialogs: the file read is the one
// named, Save writes exactly that name again, and so does Save as when the
// offered name is kept; the title shows the name, with a replacement
// character for each byte that is not UTF-8. Insert reads such a name too.
TEST_F(DocumentsTest, FileNamesKeepTheirBytesThroughTheDialogs) {
    StartEditor();
    struct Case {
        const char* name;
        std::string file;   // the bytes of the name
        std::string shown;  // how the title shows it (UTF-8)
    };
    // Bytes that are not UTF-8 show as one U+FFFD each, three bytes in the title's UTF-8.
    const Case cases[] = {
        {"Greek UTF-8", "\xCE\x91\xCE\xB2\xCE\xB3.rep", "Αβγ.rep"},
        {"ISO 8859-7", "\xC1\xE2\xE3.rep", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.rep"},
        {"no encoding", "a\xFF\xFE\x80", "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath(c.file);
        WriteBytes(path, kDosFile);
        // Saved, so Open asks no question before the dialog.
        Text()->m_saved = true;
        WithDialogs([&] { Command(ID_FILE_OPEN); }, {FileDialog(path, "Διάβασμα αρχείου", false)});
        EXPECT_EQ(Value(), kText);
        // The title shows the name as displayed; the file read is the one with the raw bytes.
        EXPECT_EQ(Title(), "Orvik - " + TempPath(c.shown));

        Text()->SetCp1253Value("\xC1\n");
        Text()->m_saved = false;
        // Save writes to the same bytes of the name, with no dialog.
        WithDialogs([&] { Command(ID_FILE_SAVE); }, {});
        EXPECT_EQ(ReadBytes(path), "\x80\r\n");
        EXPECT_TRUE(Text()->m_saved);

        Text()->m_saved = false;
        WithDialogs([&] { Command(ID_FILE_SAVE_ISO_AS); }, {std::make_shared<ExpectOfferedName>()});
        // The CP 928 save writes the byte unconverted, with CR LF.
        EXPECT_EQ(ReadBytes(path), "\xC1\r\n");
        // FileNameBytes gives the document's name as raw bytes, equal to the path created.
        EXPECT_EQ(FileNameBytes(Text()->m_fileName), path);
        EXPECT_TRUE(Text()->m_saved);

        // Fresh content for Insert, which must read the same name.
        WriteBytes(path, kDosFile);
        WithDialogs([&] { Command(ID_FILE_INSERT); }, {FileDialog(path, "Διάβασμα (προσθήκη) αρχείου", false)});
        // Inserted at the caret, so kText appears somewhere within the text rather than as all of
        // it.
        EXPECT_NE(Value().find(kText), std::string::npos);
    }
    // Save as onto a new Greek name, typed as UTF-8.
    const std::string greek = TempPath("\xCE\xB4\xCE\xB5.rep");
    WithDialogs([&] { Command(ID_FILE_SAVE_AS); }, {FileDialog(greek, "Σώσιμο αρχείου σαν", true)});
    // FileNameFromBytes turns the UTF-8 path into the wxString form wxFileExists needs.
    EXPECT_TRUE(wxFileExists(FileNameFromBytes(greek)));
    EXPECT_EQ(Title(), "Orvik - " + TempPath("δε.rep"));
}
