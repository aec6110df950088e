/*
 * Turns the answer of a confirmed file dialog into a UTF-8 path. A save goes through save_choice
 * first, and an empty optional tells the caller to write nothing.
 */
#include "windows/dialogs/file_dialog_answer.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>

#include "ui_texts/ui_texts.h"
#include "windows/dialogs/state/file_dialog_choice.h"

std::string opened_path(const wxFileDialog& dialog)
{
    return dialog.GetPath().utf8_string();
}

std::optional<std::string> saved_path(const wxFileDialog& dialog, wxWindow* parent)
{
    const t_save_choice choice = save_choice(
        dialog.GetPath().utf8_string(), wildcard_extension(dialog.GetWildcard().utf8_string(), dialog.GetFilterIndex()));
    const wxString path = wxString::FromUTF8(choice.path);
    if (!choice.accepted) {
        wxMessageBox(wxString::FromUTF8(txt_cannot_save_the_file) + ": " + path, wxString::FromUTF8(txt_error),
                     wxOK | wxICON_ERROR, parent);
        return std::nullopt;
    }
    // Asked only when the name changed here: "plan" turned into "plan.png" names a file other than
    // the one the dialog confirmed.
    if (choice.extension_added && wxFileExists(path)) {
        const wxString question =
            wxString::Format(_("File '%s' already exists, do you really want to overwrite it?"), path);
        if (wxMessageBox(question, _("Confirm"), wxYES_NO | wxICON_QUESTION, parent) != wxYES)
            return std::nullopt;
    }
    return choice.path;
}
