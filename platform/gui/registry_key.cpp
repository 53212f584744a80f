/*
 * Keeps registry-style keys as groups of one INI file, read and written with wxFileConfig. Every
 * call opens the file afresh through OpenStore and every change saves the whole file through
 * SaveStore, so nothing is held between calls; a missing file counts as an empty store. Create and
 * SetValue log read and write failures through ReportFailure.
 */
#include "platform/gui/registry_key.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include <memory>
#include <string>

#include "platform/config_folder.h"
#include "platform/gui/file_name.h"
#include "platform/safe_writer.h"

namespace {

// Reports a failure once per run, in plain words, through the wx log.
enum class Failure { Read, Write };
void ReportFailure(Failure failure) {
    // Shared by both kinds: after the first report of a run, later read or write failures stay
    // silent.
    static bool reported = false;
    if (reported) return;
    reported = true;
    const char* text = failure == Failure::Read ? "Δεν είναι δυνατό να διαβαστεί το αρχείο ρυθμίσεων %s."
                                                : "Δεν είναι δυνατό να γραφτεί το αρχείο ρυθμίσεων %s.";
    wxLogError(wxString::FromUTF8(text), RegistryKey::StorePath());
}

std::unique_ptr<wxFileConfig> OpenStore() {
    const wxString path = RegistryKey::StorePath();
    wxFileInputStream* in = nullptr;
    std::unique_ptr<wxFileInputStream> holder;
    // With no file the config starts empty; a file that exists but cannot be opened gives null,
    // which callers treat as a read failure.
    if (wxFileName::FileExists(path)) {
        holder.reset(new wxFileInputStream(path));
        if (!holder->IsOk()) return nullptr;
        in = holder.get();
    }
    // Silences wx's own log messages while the file is parsed.
    wxLogNull quiet;
    if (in) return std::make_unique<wxFileConfig>(*in);
    return std::make_unique<wxFileConfig>(wxString(), wxString(), wxString(), wxString(), 0);
}

// The whole file is written anew through the safe writer: a failed or
// interrupted write leaves the old settings as they were.
bool SaveStore(wxFileConfig& config) {
    const wxString path = RegistryKey::StorePath();
    const wxFileName name(path);
    // Creates the folder and its parents, open to the user alone, before the file is written.
    if (!wxFileName::Mkdir(name.GetPath(), 0700, wxPATH_MKDIR_FULL)) return false;
    wxMemoryOutputStream out;
    if (!config.Save(out)) return false;
    const wxStreamBuffer* buffer = out.GetOutputStreamBuffer();
    // The saved text is taken straight from the memory stream's buffer, GetSize bytes long.
    const std::string content(static_cast<const char*>(buffer->GetBufferStart()), out.GetSize());
    return WriteFileSafely(FileNameBytes(path), content, true) == SafeWriteStatus::Ok;
}

}  // namespace

RegistryKey::RegistryKey(const wxString& fullName) : m_group("/" + fullName) {
    // Example: "A\B\C" becomes the group "/A/B/C".
    m_group.Replace("\\", "/");
}

wxString RegistryKey::StorePath() { return FileNameFromBytes(UserConfigFolder() + "/orvik/registry.ini"); }

bool RegistryKey::Exists() const {
    auto config = OpenStore();
    return config && config->HasGroup(m_group);
}

bool RegistryKey::Create() {
    auto config = OpenStore();
    if (!config) {
        ReportFailure(Failure::Read);
        return false;
    }
    if (config->HasGroup(m_group)) return true;
    // A group exists in the file once it holds an entry; this one marks the key.
    config->SetPath(m_group);
    config->Write("(key)", wxString());
    if (!SaveStore(*config)) {
        ReportFailure(Failure::Write);
        return false;
    }
    return true;
}

bool RegistryKey::QueryValue(const wxString& name, long* value) const {
    auto config = OpenStore();
    if (!config || !config->HasGroup(m_group)) return false;
    config->SetPath(m_group);
    wxString text;
    // A missing entry and one that is not a whole number both count as absent; *value is then left
    // unchanged.
    if (!config->Read(name, &text)) return false;
    long number = 0;
    if (!text.ToLong(&number)) return false;
    *value = number;
    return true;
}

bool RegistryKey::SetValue(const wxString& name, long value) {
    auto config = OpenStore();
    if (!config) {
        ReportFailure(Failure::Read);
        return false;
    }
    // No group check here: writing the value creates the key's group when it is missing.
    config->SetPath(m_group);
    config->Write(name, value);
    if (!SaveStore(*config)) {
        ReportFailure(Failure::Write);
        return false;
    }
    return true;
}
