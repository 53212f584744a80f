// The page-length question: a message, a prompt beside an entry field, OK
// and Cancel. The field takes any text; what was typed is checked by the
// program (ParsePageLength), not changed by the field.
#pragma once

#include <wx/dialog.h>

class wxTextCtrl;

class PageLengthDialog : public wxDialog {
public:
    PageLengthDialog(wxWindow* parent, const wxString& message, const wxString& prompt, const wxString& caption,
                     long value);

    // The text typed into the entry field.
    wxString GetTypedText() const;

private:
    wxTextCtrl* m_field;
};
