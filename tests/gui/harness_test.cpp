// The harness itself: every kind of expectation answers a real dialog on
// GTK, and a dialog nobody expected fails the test instead of hanging it.
#include "tests/gui/harness.h"

#include <gtest/gtest-spi.h>

#include <wx/checkbox.h>
#include <wx/fontdata.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "app/gui/editor_frame.h"
#include "app/ids.h"
#include "platform/gui/message_box.h"
#include "text/gui/file_text_ctrl.h"

using HarnessTest = EditorTest;

TEST_F(HarnessTest, FileDialogReturnsThePathForOpenAndSave) {
    StartEditor();
    const std::string existing = TempPath("old.rep");
    WriteBytes(existing, "x");
    struct Case {
        long style;
        std::string path;
        int answer;
        wxString expected;
    };
    // The cases are: open an existing file, save a new name with a space, save a Greek (non-ASCII
    // UTF-8) name, and cancel. GetPath is compared only when the answer is OK.
    const Case cases[] = {
        {wxFD_OPEN | wxFD_FILE_MUST_EXIST, existing, wxID_OK, wxString::FromUTF8(existing)},
        {wxFD_SAVE, TempPath("new file.rep"), wxID_OK, wxString::FromUTF8(TempPath("new file.rep"))},
        {wxFD_SAVE, TempPath("νέο.rep"), wxID_OK, wxString::FromUTF8(TempPath("νέο.rep"))},
        {wxFD_OPEN, existing, wxID_CANCEL, wxString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh dialog for each case, so no path carries over from an earlier case.
        wxFileDialog dialog(m_frame, "Open", "", "", "*.*", c.style);
        int result = 0;
        wxTEST_DIALOG(result = dialog.ShowModal(), ExpectFileDialog(c.path, c.answer));
        EXPECT_EQ(result, c.answer);
        if (c.answer == wxID_OK) {
            EXPECT_EQ(dialog.GetPath().utf8_string(), c.expected.utf8_string());
        }
    }
}

TEST_F(HarnessTest, TextAndNumberEntryReturnTheTypedAnswer) {
    StartEditor();
    wxString text;
    // The check sees the starting value "old" and the Greek caption before the answer is typed.
    wxTEST_DIALOG(text = wxGetTextFromUser(Utf8("Κείμενο:"), Utf8("Εύρεση"), "old", m_frame),
                  ExpectTextEntry("αβγ", wxID_OK, [](wxTextEntryDialog* d) {
                      EXPECT_EQ(d->GetValue(), "old");
                      EXPECT_EQ(d->GetTitle().utf8_string(), "Εύρεση");
                  }));
    EXPECT_EQ(text.utf8_string(), "αβγ");
    wxTEST_DIALOG(text = wxGetTextFromUser("Text:", "Find", "old", m_frame), ExpectTextEntry("ignored", wxID_CANCEL));
    // wxGetTextFromUser gives an empty string on Cancel.
    EXPECT_TRUE(text.empty());

    // The number entry types into the real field; the field keeps what was
    // typed, out of range or not a number alike.
    struct Case {
        const char* typed;
        int answer;
    };
    // "501", "0" and "abc" come back verbatim on OK, in range or not. On Cancel, GetTypedText
    // keeps the starting 66.
    const Case cases[] = {{"10", wxID_OK}, {"501", wxID_OK}, {"0", wxID_OK}, {"abc", wxID_OK}, {"10", wxID_CANCEL}};
    for (const Case& c : cases) {
        PageLengthDialog dialog(m_frame, "Lines", "Lines:", "Page", 66);
        int answer = 0;
        wxTEST_DIALOG(answer = dialog.ShowModal(), ExpectNumberEntry(c.typed, c.answer, [](PageLengthDialog* d) {
                          EXPECT_EQ(d->GetTypedText(), "66");
                      }));
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(dialog.GetTypedText().utf8_string(), c.answer == wxID_OK ? c.typed : "66");
    }
}

TEST_F(HarnessTest, FontDialogReturnsTheChosenFontAndColour) {
    StartEditor();
    wxFontData data;
    data.SetInitialFont(*wxNORMAL_FONT);
    wxFontDialog dialog(m_frame, data);
    const wxFont chosen(14, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, "Liberation Mono");
    int result = 0;
    wxTEST_DIALOG(result = dialog.ShowModal(), ExpectFontDialog(chosen, wxID_OK, *wxRED));
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetFontData().GetChosenFont(), chosen);
    EXPECT_EQ(dialog.GetFontData().GetColour(), *wxRED);

    // The same dialog is shown a second time and cancelled, so the harness works on a dialog that
    // has been shown before.
    wxTEST_DIALOG(result = dialog.ShowModal(), ExpectFontDialog(*wxNORMAL_FONT, wxID_CANCEL));
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST_F(HarnessTest, MessageBoxesAnswerWithTheChosenButton) {
    StartEditor();
    struct Case {
        long style;
        int answerId;
        int result;
    };
    // Each answer id maps to the ShowMessage result: wxID_YES gives wxYES, wxID_NO gives wxNO, and
    // so on.
    const Case cases[] = {
        {wxYES_NO | wxCANCEL, wxID_YES, wxYES},
        {wxYES_NO | wxCANCEL, wxID_NO, wxNO},
        {wxYES_NO | wxCANCEL, wxID_CANCEL, wxCANCEL},
        {wxOK, wxID_OK, wxOK},
    };
    for (const Case& c : cases) {
        int result = 0;
        wxTEST_DIALOG(result = ShowMessage(Utf8("Να σωθεί;"), Utf8("ΠΡΟΣΟΧΗ"), c.style),
                      ExpectMessage(c.answerId, "Να σωθεί;", "ΠΡΟΣΟΧΗ", [&](wxMessageDialog* box) {
                          // Only the button bits of the style are compared; the Greek labels are
                          // checked only for Yes/No boxes.
                          EXPECT_EQ(box->GetMessageDialogStyle() & (wxYES_NO | wxCANCEL | wxOK), c.style);
                          if (c.style & wxYES_NO) {
                              EXPECT_EQ(box->GetYesLabel().utf8_string(), "Ναι");
                              EXPECT_EQ(box->GetNoLabel().utf8_string(), "Όχι");
                              EXPECT_EQ(box->GetCancelLabel().utf8_string(), "Άκυρο");
                          }
                      }));
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(HarnessTest, OwnDialogIsDrivenThroughItsControls) {
    StartEditor();
    wxDialog dialog(m_frame, wxID_ANY, "Own");
    auto* field = new wxTextCtrl(&dialog, 200);
    auto* box = new wxCheckBox(&dialog, 201, "Check");
    int checkEvents = 0;
    box->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent&) { ++checkEvents; });
    int result = 0;
    // The controls are found by ids 200 and 201. SetValue on a checkbox sends no event, so one is
    // sent by hand, and checkEvents reaching 1 shows it was delivered.
    wxTEST_DIALOG(result = dialog.ShowModal(), ExpectDialog(wxID_OK, [](wxDialog* d) {
                      static_cast<wxTextCtrl*>(d->FindWindow(200))->SetValue("42");
                      auto* check = static_cast<wxCheckBox*>(d->FindWindow(201));
                      check->SetValue(true);
                      wxCommandEvent event(wxEVT_CHECKBOX, 201);
                      event.SetEventObject(check);
                      event.SetInt(1);
                      check->ProcessWindowEvent(event);
                  }));
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(field->GetValue(), "42");
    EXPECT_TRUE(box->GetValue());
    EXPECT_EQ(checkEvents, 1);
}

TEST_F(HarnessTest, UnexpectedOrMissingDialogsFailWithoutHanging) {
    StartEditor();
    int result = 0;
    auto outside = [&] { result = ShowMessage("surprise", "X", wxYES_NO | wxCANCEL); };
    // Outside wxTEST_DIALOG, CatchAllHook fails the test and cancels the box.
    // EXPECT_NONFATAL_FAILURE captures that failure, so this test itself passes.
    EXPECT_NONFATAL_FAILURE(outside(), "unexpected dialog outside wxTEST_DIALOG: message box \"surprise\"");
    EXPECT_EQ(result, wxCANCEL);

    auto wrongKind = [&] {
        // A text-entry expectation does not match a message box: GTestModalHook turns the
        // unanswered box into Cancel.
        wxTEST_DIALOG(result = ShowMessage("surprise", "X", wxOK), ExpectTextEntry("a"));
    };
    EXPECT_NONFATAL_FAILURE(wrongKind(), "was shown unexpectedly");
    EXPECT_EQ(result, wxCANCEL);

    auto wrongText = [&] {
        // The text differs, so the expectation's EXPECT_EQ fails, yet it still answers OK, and the
        // result is wxOK.
        wxTEST_DIALOG(result = ShowMessage("one", "X", wxOK), ExpectMessage(wxID_OK, "two"));
    };
    EXPECT_NONFATAL_FAILURE(wrongText(), "two");
    EXPECT_EQ(result, wxOK);

    // No dialog appears, so wxTEST_DIALOG reports the expectation as never shown.
    auto notShown = [&] { wxTEST_DIALOG(result = 7, ExpectMessage(wxID_OK, "never")); };
    EXPECT_NONFATAL_FAILURE(notShown(), "was not shown");
}

TEST_F(HarnessTest, CommandFlipsCheckItemsBeforeTheirHandlerAsTheMenuDoes) {
    StartEditor();
    wxMenuBar* bar = m_frame->GetMenuBar();
    std::vector<int> states;
    m_frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
        EXPECT_EQ(bar->IsChecked(ID_OPT_FORM_FEED), event.IsChecked());
        states.push_back(event.GetInt());
    }, ID_OPT_FORM_FEED);
    // The item starts checked, so the calls record 0 then 1, and it ends checked again.
    Command(ID_OPT_FORM_FEED);
    Command(ID_OPT_FORM_FEED);
    EXPECT_EQ(states, (std::vector<int>{0, 1}));
    EXPECT_TRUE(bar->IsChecked(ID_OPT_FORM_FEED));
}

TEST_F(HarnessTest, RealKeysAndClicksReachTheEditorControl) {
    StartEditor();
    TypeText("abc");
    // After "abc" the caret is at 3; Left moves it to 2, so X goes before c.
    PressKey(WXK_LEFT);
    TypeText("X");
    EXPECT_EQ(Text()->GetValue(), "abXc");
    // Clicking character 1 puts the caret just before 'b'.
    ClickAt(1);
    EXPECT_EQ(Text()->GetInsertionPoint(), 1);
}
