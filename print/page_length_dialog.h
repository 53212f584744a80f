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

    const wxString& GetMessage() const { return m_message; }
    const wxString& GetPrompt() const { return m_prompt; }
    // The entry field, and the text typed into it.
    wxTextCtrl* Field() const { return m_field; }
    wxString GetTypedText() const;

private:
    wxString m_message, m_prompt;
    wxTextCtrl* m_field;
};
