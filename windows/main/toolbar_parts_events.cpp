// The commands of the parts panel: the parts toolbar, its column check boxes and the parts
// grid's popup menu.
#include <wx/filename.h>

#include "core/number_text.h"
#include "optimizer/optimization_manager.h"
#include "project/parts_csv.h"
#include "project/program_paths.h"
#include "project/record_files.h"
#include "ui_texts/ui_texts.h"
#include "windows/main/main_tolq_window.h"
#include "windows/main/state/parts_file_choice.h"

bool t_main_tolq_window::save_parts()
{
    if (!g_current_file_path.empty())
        return save_parts_file();
    return save_parts_as();
}

bool t_main_tolq_window::save_parts_as()
{
    const std::string_view caption = ui_text_utf8(txt_pieces_caps);
    parts_save_dialog->SetFilename(wxString::FromUTF8(default_parts_file_name(caption, timestamp_text())));
    if (parts_save_dialog->ShowModal() != wxID_OK)
        return false;
    // The folder and the name, not GetPath(): under the toolkit's dialog test hooks the full
    // path stays empty while these two hold the choice; in real use they give the same path.
    const wxFileName chosen(parts_save_dialog->GetDirectory(), parts_save_dialog->GetFilename());
    const std::string path = with_default_parts_extension(chosen.GetFullPath().utf8_string());
    if (parts_file_format(path) == t_parts_file_format::none) {
        // A name no reader of parts files takes: writing nothing yet making it the current
        // file would make every later Save look successful while it saves nothing.
        show_cannot_save_the_file(path);
        return false;
    }
    g_current_file_path = path;
    const bool saved = save_parts_file();
    parts_caption->SetToolTip(wxString::FromUTF8(g_current_file_path));
    parts_file_label->SetLabel(wxString::FromUTF8(g_current_file_path));
    return saved;
}

bool t_main_tolq_window::save_parts_file()
{
    const t_parts_file_format format = parts_file_format(g_current_file_path);
    if (format == t_parts_file_format::none || !g_optimization_manager)
        return false;
    t_parts_list& parts = g_optimization_manager->parts;
    parts_grid->parts_grid_to_list(parts);
    const bool written = format == t_parts_file_format::csv ? export_parts_csv(parts, g_current_file_path)
                                                            : export_parts_file(parts, g_current_file_path);
    if (!written) {
        // The parts stay marked unsaved, so the close asks again instead of losing them.
        show_cannot_save_the_file(g_current_file_path);
        return false;
    }
    parts_grid->modified = false;
    return true;
}
