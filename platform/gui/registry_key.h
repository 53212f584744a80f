// A registry key of our own: Linux has no registry, so the key and its
// numeric values live in an INI file, "orvik/registry.ini" in the user's
// configuration folder (platform/config_folder.h: $XDG_CONFIG_HOME, else
// ~/.config), under a group named after the key
// ("HKEY_LOCAL_MACHINE\SOFTWARE\Veltrona" becomes the group
// "HKEY_LOCAL_MACHINE/SOFTWARE/Veltrona"). Every change writes the whole
// file anew through the safe writer.
#pragma once

#include <wx/string.h>

class RegistryKey {
public:
    explicit RegistryKey(const wxString& fullName);

    bool Exists() const;
    bool Create();  // accepts an existing key
    bool QueryValue(const wxString& name, long* value) const;
    bool SetValue(const wxString& name, long value);

    static wxString StorePath();

private:
    wxString m_group;
};
