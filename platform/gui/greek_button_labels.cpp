/*
 * Installs a modal-dialog hook that fixes a dialog's labels as it opens. For the native file and
 * font choosers it first sets the catalogue's Cancel and Open or Save labels and the Greek sample
 * sentence. It then walks the dialog's window tree recursively and relabels every button that GTK
 * draws as a stock item.
 */
#include "platform/gui/greek_button_labels.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/modalhook.h>
#include <wx/stockitem.h>

#include "platform/gui/gtk_texts.h"
#include "platform/gui/message_box.h"

const char* const kFontPreviewText = "Αβγ Δεζ Ηθι Κλμ Νξο Πρσ Τυφ Χψω 0123456789";

namespace {

class GreekStockLabelsHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        UseGreekDialogTexts(dialog);
        return wxID_NONE;  // shown as usual
    }
    void Exit(wxDialog*) override {}
};

}  // namespace

void UseGreekStockLabels(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        auto* button = dynamic_cast<wxButton*>(child);
        // Passing the button's own label back turns off the stock item, so the wx label shows
        // instead.
        if (button && ShowsStockItem(button)) ShowButtonLabel(button, button->GetLabel());
        UseGreekStockLabels(child);
    }
}

void UseGreekDialogTexts(wxDialog* dialog) {
    if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
        const long flags = wxSTOCK_WITH_MNEMONIC | wxSTOCK_WITHOUT_ELLIPSIS;
        SetNativeButtonLabel(dialog, NativeResponse::Cancel, wxGetStockLabel(wxID_CANCEL, flags));
        const bool save = files->HasFlag(wxFD_SAVE);
        // A save dialog's accept button reads Save, an open dialog's Open.
        SetNativeButtonLabel(dialog, NativeResponse::Accept, wxGetStockLabel(save ? wxID_SAVE : wxID_OPEN, flags));
    } else if (dynamic_cast<wxFontDialog*>(dialog)) {
        SetNativeButtonLabel(dialog, NativeResponse::Cancel, wxGetStockLabel(wxID_CANCEL));
        SetFontPreviewText(dialog, Utf8(kFontPreviewText));
    }
    UseGreekStockLabels(dialog);
}

void InstallGreekStockLabels() {
    static GreekStockLabelsHook hook;
    hook.Register();
}
