// The main window: menus, status bar, the editor control and the command
// table. Each subsystem defines its own handlers in its own folder.
#pragma once

#include <memory>
#include <string>

#include <wx/frame.h>
#include "app/gui/held_return_guard.h"
#include "prefs/gui/help_controller.h"

class FileTextCtrl;
class RecoveryKeeper;

class EditorFrame : public wxFrame {
public:
    EditorFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                const wxSize& size, long style);
    ~EditorFrame() override;

    // Document commands (app/gui/document_commands.cpp).
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnInsertFile(wxCommandEvent& event);
    void OnOpenIso(wxCommandEvent& event);
    void OnSaveIso(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnSaveIsoAs(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    // True unless writing the chosen file failed; *cancelled (if given)
    // tells whether the dialog was cancelled.
    bool SaveWithDialog(const wxString& title, bool toDos, bool* cancelled = nullptr);

    // Clipboard (app/gui/editor_frame.cpp).
    void OnCut(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    // Undo and redo (keys only).
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);

    // Find and replace (search/).
    void OnFind(wxCommandEvent& event);
    void OnFindNext(wxCommandEvent& event);
    void OnReplace(wxCommandEvent& event);
    void OnReplaceNext(wxCommandEvent& event);
    void OnReplaceAll(wxCommandEvent& event);

    // Printing (print/).
    void OnPrint(wxCommandEvent& event);
    void OnPageLines(wxCommandEvent& event);
    void OnPrintCommand(wxCommandEvent& event);
    void OnPrintOption(wxCommandEvent& event);

    // File type (text/gui/file_type_dialog.cpp).
    void OnFileType(wxCommandEvent& event);

    // Preferences and help (prefs/).
    void OnChooseFont(wxCommandEvent& event);
    void OnLanguageSwitch(wxCommandEvent& event);
    void OnManual(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);

    FileTextCtrl* m_textCtrl;
    wxString m_printCommand;
    // The folder of the printer port devices lp0, lp1, ...
    std::string m_printDeviceFolder = "/dev";
    HelpController m_help;
    // The recovery copy of the document (app/gui/recovery_keeper.cpp); goes
    // before the control does.
    std::unique_ptr<RecoveryKeeper> m_recovery;

private:
    void BuildMenuBar();
    void OnCharHook(wxKeyEvent& event);

    HeldReturnGuard m_heldReturn;

    wxDECLARE_EVENT_TABLE();
};
