#include "app/gui/editor_app.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stdpaths.h>
#include <wx/sysopt.h>
#include <wx/translation.h>

#include <cstdlib>
#include <new>
#include <stdexcept>

#include "app/gui/command_line_file.h"
#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/messages.h"
#include "app/gui/recovery_keeper.h"
#include "platform/config_folder.h"
#include "platform/gui/file_name.h"
#include "platform/gui/greek_button_labels.h"
#include "platform/gui/gtk_texts.h"
#include "platform/gui/message_box.h"
#include "platform/gui/registry_key.h"
#include "platform/safe_writer.h"
#include "text/gui/file_text_ctrl.h"

namespace {

// The value is taken verbatim; a name that is not UTF-8 still comes back
// unchanged when it is used as a file name.
wxString HomeDirectory() {
    if (const char* orvik = std::getenv("ORVIK_HOME")) return wxString(orvik, *wxConvFileName);
    if (const char* home = std::getenv("HOME")) return wxString(home, *wxConvFileName);
    return "\\";
}

void ReadLanguageSwitch() {
    RegistryKey key(kRegistryKey);
    if (key.Exists()) {
        long value = 0;
        if (!key.QueryValue(kRegistryValue, &value)) value = 0;
        g_languageSwitch = value != 0;
    } else {
        key.Create();
        key.SetValue(kRegistryValue, 0);
    }
}

// The help viewer keeps its settings in wx's default configuration store:
// "<program name>.conf" in the user's configuration folder, whose folder
// must exist before the first flush (wx crashes at exit otherwise). wx's
// own idea of that folder (its XDG layout) is set to agree with ours.
wxConfigBase* HelpSettingsStore() {
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    const std::string folder = UserConfigFolder();
    wxFileName::Mkdir(FileNameFromBytes(folder), 0700, wxPATH_MKDIR_FULL);
    const wxString app = wxTheApp->GetAppName();
    wxConfigBase* store = new wxFileConfig(app, wxTheApp->GetVendorName(),
                                           FileNameFromBytes(folder) + "/" + app + ".conf", wxString(),
                                           wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
    delete wxConfigBase::Set(store);
    return store;
}

}  // namespace

bool EditorApp::OnInit() {
    // A write past the file-size limit fails and is reported; the limit
    // never ends the editor with the document unsaved.
    CatchFileSizeSignal();

    // File names are bytes, whatever the locale.
    UseByteFileNames();

    // 1. Home directory.
    g_homeDir = HomeDirectory();

    // 2. Windows Greek as the default font encoding.
    wxFont::SetDefaultEncoding(wxFONTENCODING_CP1253);

    // 3. The language-switch option.
    ReadLanguageSwitch();

    // 4. Image handlers for the pictures of the help and About pages.
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    wxImage::AddHandler(new wxPNGHandler);

    // 5. The editor font.
    m_font = wxFont(12, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "courier new");

    // 6. Locale and the "el" catalogue of the framework's own texts. On 3.2
    // "hellenic" maps to English and loads nothing: the language is set first.
    m_locale.Init("hellenic", "el", "C", false);
    if (wxTranslations* translations = wxTranslations::Get()) translations->SetLanguage("el");
    wxLocale::AddCatalogLookupPathPrefix(g_homeDir);
    {
        wxLogNull quiet;  // a missing catalogue is ignored without a message
        m_locale.AddCatalog("el");
    }
    // GTK's own dialogs and menus take their texts from GTK's domain, which
    // the "C" locale above switches off.
    UseGreekToolkitTexts();

    // 7. The main window. Its .htm pages must not go through the system's
    // type database, which calls them XHTML and shows their source.
    wxSystemOptions::SetOption("filesys.no-mimetypesmanager", 1);
    InstallGreekStockLabels();
    EditorFrame* frame = new EditorFrame(nullptr, wxID_ANY, "Orvik", wxPoint(30, 50), wxSize(750, 500),
                                         wxDEFAULT_FRAME_STYLE);
    g_mainFrame = frame;
    frame->Centre(wxBOTH);
    frame->Show(true);

    // 8. Status texts.
    frame->SetStatusText(Utf8("Χαίρετε..."), 0);
    frame->SetStatusText("Win-2", 4);

    // 9. The editor control.
    FileTextCtrl* text = frame->m_textCtrl;
    text->SetDefaultStyle(wxTextAttr(wxColour(0, 0, 0), wxColour(255, 255, 255), m_font));
    frame->SetFont(m_font);
    text->SetFont(m_font);
    text->SetFocus();
    {
        TextBuffer::OriginScope load(text->Buffer(), EditOrigin::Load);
        text->SetValue(wxString());
    }
    LeaveOutEmojiChooser(text);
    SetTopWindow(frame);

    // 10. The help book.
    frame->m_help.UseConfig(HelpSettingsStore(), wxString());
    frame->m_help.SetTempDir(g_homeDir);
    const wxString book = g_homeDir + "/el/" + "orvik.hhp";
    bool added;
    {
        wxLogNull quiet;  // the failure has its own message below
        added = frame->m_help.AddBook(book, false);
    }
    if (!added)
        ShowMessage(Utf8("Δεν βρέθηκε το βιβλίο βοήθειας (orvik)"), Utf8("ΠΡΟΒΛΗΜΑ ΣΤΗ ΒΟΗΘΕΙΑ"),
                    wxOK | wxICON_EXCLAMATION, frame);

    // Text that an editor which ended without saving left behind. When the
    // user takes it back, it is the document and the command-line file is
    // not opened. From here on this editor keeps its own recovery copy.
    const bool recovered = StartRecovery(frame);

    // 11. The file of the command line.
    if (!recovered) OpenCommandLineFile();

    // 12.
    return true;
}

bool EditorApp::OnExceptionInMainLoop() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return true;  // go on with the event loop
    } catch (const std::length_error&) {
        return true;
    }
}
