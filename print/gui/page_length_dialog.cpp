/*
 * Builds the page-length question as a modal dialog: the message on top, then the prompt beside an
 * entry field holding the current value, then OK and Cancel. The caller shows it modally and,
 * after OK, reads the raw text back through GetTypedText; the field checks nothing itself.
 */
#include "print/gui/page_length_dialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

PageLengthDialog::PageLengthDialog(wxWindow* parent, const wxString& message, const wxString& prompt,
                                   const wxString& caption, long value)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(CreateTextSizer(message), wxSizerFlags().Border());
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, prompt), wxSizerFlags().Centre().Border(wxRIGHT));
    m_field = new wxTextCtrl(this, wxID_ANY, wxString::Format("%ld", value), wxDefaultPosition, wxDefaultSize,
                             wxTE_PROCESS_ENTER);
    row->Add(m_field, wxSizerFlags(1).Centre());
    top->Add(row, wxSizerFlags().Expand().Border());
    if (wxSizer* buttons = CreateSeparatedButtonSizer(wxOK | wxCANCEL)) top->Add(buttons, wxSizerFlags().Expand().Border());
    SetSizerAndFit(top);
    Centre(wxBOTH);
    // Enter in the field answers as the OK button does.
    m_field->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    // The current value starts selected, so typing replaces it instead of adding to it.
    m_field->SetSelection(-1, -1);
    m_field->SetFocus();
}

wxString PageLengthDialog::GetTypedText() const { return m_field->GetValue(); }
