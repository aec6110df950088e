// The commands of the parts panel: the parts toolbar, its column check boxes and the parts
// grid's popup menu.
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/print.h>

#include "core/number_text.h"
#include "optimizer/optimization_manager.h"
#include "project/parts_csv.h"
#include "project/program_paths.h"
#include "project/record_files.h"
#include "settings/app_state.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/file_dialog_answer.h"
#include "windows/main/main_tolq_window.h"
#include "windows/grids/grid_settings.h"
#include "windows/main/state/parts_file_choice.h"
#include "windows/statistics/printout_grid_window.h"

namespace {

t_parts_save_outcome outcome_of_write(bool written)
{
    return written ? t_parts_save_outcome::saved : t_parts_save_outcome::failed;
}

}  // namespace

// With a current file the parts go straight to it and no dialog opens. Without one the user picks
// a name first, which is the only way this can end as cancelled.
t_parts_save_outcome t_main_tolq_window::save_parts()
{
    if (!g_current_file_path.empty())
        return outcome_of_write(save_parts_file());
    return save_parts_as();
}

t_parts_save_outcome t_main_tolq_window::save_parts_as()
{
    const std::string_view caption = ui_text_utf8(txt_pieces_caps);
    // The proposed name is built anew at each call from the caption and the present time,
    // replacing whatever the dialog held from its last use.
    parts_save_dialog->SetFilename(wxString::FromUTF8(default_parts_file_name(caption, timestamp_text())));
    if (parts_save_dialog->ShowModal() != wxID_OK)
        return t_parts_save_outcome::cancelled;
    // No path here counts as a cancel: the current file and the unsaved flag stay as they were.
    const std::optional<std::string> chosen = saved_path(*parts_save_dialog, this);
    if (!chosen)
        return t_parts_save_outcome::cancelled;
    const std::string& path = *chosen;
    if (parts_file_format(path) == t_parts_file_format::none) {
        // A name no reader of parts files takes: writing nothing yet making it the current
        // file would make every later Save look successful while it saves nothing.
        show_cannot_save_the_file(path);
        return t_parts_save_outcome::failed;
    }
    // Set before the write, because save_parts_file takes both its target and its format from this
    // global. It stays set when the write fails, so the labels below name the chosen file and the
    // next Save goes to it again.
    g_current_file_path = path;
    const bool saved = save_parts_file();
    parts_caption->SetToolTip(wxString::FromUTF8(g_current_file_path));
    parts_file_label->SetLabel(wxString::FromUTF8(g_current_file_path));
    return outcome_of_write(saved);
}

// Writes the grid to the current file, in the format its name calls for. The result is false, with
// the parts list untouched, when the name has no parts format or there is no manager to hold the
// list.
bool t_main_tolq_window::save_parts_file()
{
    const t_parts_file_format format = parts_file_format(g_current_file_path);
    if (format == t_parts_file_format::none || !g_optimization_manager)
        return false;
    t_parts_list& parts = g_optimization_manager->parts;
    // The writers below read the list, not the grid, so what was typed must be taken over first.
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

namespace {

void show_current_parts_file(t_main_tolq_window& window)
{
    const wxString path = wxString::FromUTF8(g_current_file_path);
    window.parts_caption->SetToolTip(path);
    window.parts_file_label->SetLabel(path);
}

}  // namespace

// Wraps the message box and the save as callbacks for unsaved_parts_settled, which decides whether
// they run. `before_save` may be empty; if given, it runs after a Yes and just before the save, so
// not at all when nothing is unsaved or the answer is No.
bool t_main_tolq_window::settle_unsaved_parts(t_unsaved_parts_command command,
                                              const std::function<void()>& before_save)
{
    const t_save_question question = save_question_of(command);
    // The close asks without a parent, as it may come while the window is already going away.
    wxWindow* parent = command == t_unsaved_parts_command::close ? nullptr : this;
    const auto ask = [&] {
        const int answer = wxMessageBox(wxString::FromUTF8(question.text), wxString::FromUTF8(question.caption),
                                        wxYES_NO | wxCANCEL, parent);
        // Whatever is neither Yes nor No counts as Cancel, so an unexpected answer stops the
        // command rather than dropping parts.
        return answer == wxYES ? t_save_answer::yes : answer == wxNO ? t_save_answer::no : t_save_answer::cancel;
    };
    return unsaved_parts_settled(parts_grid->modified, ask, [&] {
        if (before_save)
            before_save();
        return save_parts();
    });
}

void show_cannot_open_file(wxWindow* parent, const std::string& path, const t_refused_value& refused,
                           const char* section)
{
    wxMessageBox(wxString::FromUTF8(record_file_failure_message(path, refused, section)),
                 wxString::FromUTF8(txt_error), wxOK | wxICON_ERROR, parent);
}

bool print_grid(wxWindow* parent, wxGrid& grid, const char* title)
{
    t_printout_grid_window printout(grid, wxString::FromUTF8(title));
    return print_with_dialog(parent, printout);
}

void t_main_tolq_window::put_grid_cursor_on_first_shown_column(wxGrid& grid)
{
    // wxGrid gives a hidden column the width 0, so the widths alone tell which columns are shown.
    std::vector<int> widths;
    for (int c = 0; c < grid.GetNumberCols(); ++c)
        widths.push_back(grid.GetColSize(c));
    const int column = first_shown_column(widths);
    // With no column shown or no rows there is no cell to put the cursor on.
    if (column < 0 || grid.GetNumberRows() == 0)
        return;
    grid.SetGridCursor(0, column);
    grid.MakeCellVisible(0, column);
}

// Replaces the parts by those of a chosen file. The steps that can stop it (the save question, the
// dialog, the format, the reading) all come before the first change to the grid or to the current
// file.
void t_main_tolq_window::open_parts()
{
    // Asked before the file dialog. After a No and then a cancelled dialog the grid still holds
    // its parts and is still marked unsaved.
    if (!settle_unsaved_parts(t_unsaved_parts_command::parts_open))
        return;
    if (parts_open_dialog->ShowModal() != wxID_OK)
        return;
    const std::string path = opened_path(*parts_open_dialog);
    const t_parts_file_format format = parts_file_format(path);
    if (format == t_parts_file_format::none || !g_optimization_manager)
        return;
    // Read apart from the manager: a file that cannot be read leaves the grid, the current
    // file, the unsaved flag and the results as they were, so a later Save cannot put other
    // parts under that file's name.
    t_parts_list read;
    t_refused_value refused;
    std::vector<t_clamped_value> taken;
    const bool ok = format == t_parts_file_format::csv ? import_parts_text(read, path, &refused, &taken)
                                                       : import_parts_file(read, path, &refused, &taken);
    if (!ok) {
        show_cannot_open_file(this, path, refused, "parts");
        return;
    }
    // The read succeeded, so the list, the path and the grid now change together. The grid is
    // filled from the manager's list, because `read` has been moved from.
    g_optimization_manager->parts = std::move(read);
    g_current_file_path = path;
    parts_grid->clear_parts_grid();
    parts_grid->load_parts_grid(g_optimization_manager->parts);
    show_current_parts_file(*this);
    // Cleared after the grid has been emptied and refilled, so that neither step can leave freshly
    // loaded parts marked as unsaved.
    parts_grid->modified = false;
    discard_results();
    parts_save_button->Enable(false);
    // Comes last, so the window already shows the new file when the user is told of values that
    // were not taken as written.
    show_values_taken(this, path, taken);
}

// Empties the grid and forgets the current file, once unsaved parts are settled.
void t_main_tolq_window::clear_parts()
{
    if (!settle_unsaved_parts(t_unsaved_parts_command::parts_clear))
        return;
    parts_grid->clear_parts_grid();
    put_grid_cursor_on_first_shown_column(*parts_grid);
    parts_grid->modified = false;
    // Without this the next Save would write the emptied grid over the former file. It has to
    // precede show_current_parts_file, which copies the path to the label and tooltip and so
    // blanks them.
    g_current_file_path.clear();
    discard_results();
    show_current_parts_file(*this);
    parts_save_button->Enable(false);
}

void t_main_tolq_window::on_parts_open_button(wxCommandEvent&)
{
    open_parts();
}

void t_main_tolq_window::on_parts_clear_button(wxCommandEvent&)
{
    clear_parts();
}

void t_main_tolq_window::on_parts_save_button(wxCommandEvent&)
{
    save_parts();
    // The button follows the flag, not the save's result: a cancelled or failed save leaves the
    // flag set and the button enabled.
    parts_save_button->Enable(parts_grid->modified);
}

void t_main_tolq_window::on_parts_save_as_button(wxCommandEvent&)
{
    save_parts_as();
    parts_save_button->Enable(parts_grid->modified);
}

void t_main_tolq_window::on_print_parts_button_clicked(wxCommandEvent&)
{
    if (!print_grid(this, *parts_grid, txt_pieces_caps))
        wxLogError("There was a problem printing. Perhaps your current printer is not set correctly?");
}

void t_main_tolq_window::on_parts_shape_column_check(wxCommandEvent&)
{
    show_columns(t_column_box::parts_shape, parts_shape_check->GetValue());
}

void t_main_tolq_window::on_parts_sizes_column_check(wxCommandEvent&)
{
    show_columns(t_column_box::parts_sizes, parts_sizes_check->GetValue());
}

void t_main_tolq_window::on_parts_mirror_column_check(wxCommandEvent&)
{
    show_columns(t_column_box::parts_mirror, parts_mirror_check->GetValue());
}

void t_main_tolq_window::on_parts_customer_column_check(wxCommandEvent&)
{
    show_columns(t_column_box::parts_customer, parts_customer_check->GetValue());
}

void t_main_tolq_window::on_parts_color_column_check(wxCommandEvent&)
{
    show_columns(t_column_box::parts_color, parts_color_check->GetValue());
}

void t_main_tolq_window::on_parts_use_it_column_check(wxCommandEvent&)
{
    show_columns(t_column_box::parts_use_it, parts_use_it_check->GetValue());
}

// Shows or hides the columns that belong to one check box, in whichever grid the box serves, and
// records the choice in the layout. A hidden column's width is kept aside so that showing it can
// bring the width back.
void t_main_tolq_window::show_columns(t_column_box box, bool shown)
{
    // The choice is recorded only when a layout exists; the grid is changed either way.
    if (g_app_state && g_app_state->layout)
        column_box_flag(*g_app_state->layout, box) = shown;
    const bool stock = is_stock_column_box(box);
    // The two grids have different classes, so both are cast to wxGrid to give the conditional one
    // common type.
    wxGrid& grid = stock ? static_cast<wxGrid&>(*stock_grid) : static_cast<wxGrid&>(*parts_grid);
    t_hidden_column_widths& hidden = stock ? stock_hidden_widths : parts_hidden_widths;
    for (const int column : column_box_columns(grid_columns(), box)) {
        // The column numbers come from the settings and may lie outside this grid; such a number
        // is skipped.
        if (column < 0 || column >= grid.GetNumberCols())
            continue;
        if (shown) {
            // A column that is already visible is left alone: showing one that stands at 95 pixels
            // keeps the 95 instead of putting back an older width.
            if (hidden.is_hidden(column) || grid.GetColSize(column) == 0)
                grid.SetColSize(column, hidden.show(column));
        } else if (grid.GetColSize(column) > 0) {
            // The width is stored before HideCol sets it to 0. The test above keeps a second hide
            // from storing that 0: a column of 80 hidden twice still has 80 on record.
            hidden.hide(column, grid.GetColSize(column));
            grid.HideCol(column);
        }
    }
    grid.ForceRefresh();
}
