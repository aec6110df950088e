// The Project command: its selector and the four commands it leads to (Load, Save, Save
// everything, the comment), with the sections dialog they share.
#include <utility>

#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "optimizer/rectangular_feeding.h"
#include "optimizer/result_summaries.h"
#include "project/program_paths.h"
#include "project/project_file.h"
#include "project/written_size.h"
#include "settings/app_state.h"
#include "settings/wx/font_conversion.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/file_dialog_answer.h"
#include "windows/dialogs/project_save_load_options_window.h"
#include "windows/dialogs/project_selector_window.h"
#include "windows/main/main_tolq_window.h"
#include "windows/main/state/results_view_state.h"

namespace {

t_project_save_load_options_window* sections_dialog(wxWindow* parent)
{
    if (g_project_save_load_window == nullptr)
        g_project_save_load_window = new t_project_save_load_options_window(parent, "Options");
    return g_project_save_load_window;
}

// A project that was read: the sections the user chose, held apart from the manager until
// the whole file has been read.
struct t_loaded_project {
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters parameters;
    t_rectangular_sheet_list rectangular_results;
    t_bar_result_list linear_results;
    t_nested_sheet_list true_shape_results;
};

// The loaded sections replace the manager's and the window shows them: the old results go
// first, then the new data is taken over and the grids, results and buttons follow it.
void show_loaded_project(t_main_tolq_window& window, t_loaded_project& loaded, const t_section_flags& chosen)
{
    wxBusyCursor wait;
    window.reset_results_view();
    t_optimization_manager& manager = *g_optimization_manager;
    // A loaded list is a change of the manager's list: the stock auto-save below must see it.
    if (chosen.parts) {
        manager.parts.clear();
        manager.parts.items = std::move(loaded.parts.items);
        manager.parts.unchanged = 0;
    }
    if (chosen.stock) {
        manager.stock.clear();
        manager.stock.items = std::move(loaded.stock.items);
        manager.stock.unchanged = 0;
    }
    if (chosen.parameters)
        manager.technical_parameters = loaded.parameters;
    manager.rectangular_results = std::move(loaded.rectangular_results);
    manager.linear_results.clear();
    manager.true_shape_results = std::move(loaded.true_shape_results);

    // A thread count stated for a bigger machine stays as the file gives it: a run here uses no
    // more than the processors there are (optimizer/thread_caps.h), and a later Save writes it back.
    summarize_true_shape_results(manager);
    summarize_rectangular_results(manager);
    manager.stopped = 1;
    g_sheet_view.accept_state = 0;
    window.update_results_button();
    for (wxWindow* button : {window.print_sheets_button, window.save_image_button, window.export_button,
                             window.preview_button})
        button->Enable();
    if (g_app_state != nullptr) {
        t_interface_settings& settings = g_app_state->interface_settings;
        validate_font_spec(settings.font);
        validate_font_spec(settings.font_print);
        validate_font_spec(settings.font_grid);
    }
    if (chosen.stock) {
        window.stock_grid->clear_stock_grid();
        window.stock_grid->load_stock_grid(manager.stock);
        window.save_stock_auto();
        window.stock_grid->modified = false;
    }
    if (chosen.parts) {
        // The loaded parts have no parts file of their own yet. Without them the parts file
        // stays current, and its name stays shown: Save writes there.
        window.parts_grid->modified = true;
        g_current_file_path.clear();
        window.parts_file_label->SetLabel("");
        window.parts_caption->SetToolTip("");
        window.parts_grid->clear_parts_grid();
        window.parts_grid->load_parts_grid(manager.parts);
        window.parts_save_button->Enable(window.parts_grid->modified);
        if (chosen.results)
            window.parts_grid->mark_unplaced_parts_of_loaded_results();
    }
    if (chosen.results) {
        window.show_result_sheets();
        g_sheet_view.accept_state = 0;
        window.update_results_button();
        // Shown, but not editable on the canvas until the next run.
        g_sheet_view.results_from_file = true;
    }
}

}  // namespace

void t_main_tolq_window::on_project_button(wxCommandEvent&)
{
    if (g_project_selector_window == nullptr)
        g_project_selector_window = new t_project_selector_window(this, "Project");
    g_project_selector_window->Centre(wxBOTH);
    switch (g_project_selector_window->ShowModal()) {
    case k_project_choice_load:
        load_project_dialog();
        break;
    case k_project_choice_save:
        save_project_with_options();
        break;
    case k_project_choice_save_everything:
        save_project_as();
        break;
    case k_project_choice_comment:
        edit_project_comment();
        break;
    default:
        break;
    }
}

void t_main_tolq_window::edit_project_comment()
{
    if (g_project_info == nullptr)
        return;
    t_project_sections sections;
    sections.comment_editable = true;
    t_project_save_load_options_window* dialog = sections_dialog(this);
    dialog->set_sections(sections);
    dialog->set_comment(g_project_info->comments);
    dialog->Centre(wxBOTH);
    if (dialog->ShowModal() == wxID_OK)
        dialog->get_sections(sections, g_project_info->comments);
}

void t_main_tolq_window::load_project_dialog()
{
    if (project_open_dialog->ShowModal() != wxID_OK)
        return;
    const std::string path = opened_path(*project_open_dialog);
    if (!settle_unsaved_parts(t_unsaved_parts_command::project_open))
        return;

    // A file that cannot be read is reported here already: the probe refuses exactly the
    // files the load would refuse, and nothing has been touched yet.
    t_project_sections sections;
    sections.chosen = t_section_flags{true, true, true, true};
    t_wide_string file_comment;
    t_section_flags& available = sections.available;
    t_project_read_result probed;
    if (!probe_project_file(path, available.parts, available.stock, available.parameters, available.results,
                            file_comment, &probed)) {
        wxMessageBox(wxString::FromUTF8(project_load_failure_message(path, probed)),
                     wxString::FromUTF8(txt_error), wxOK | wxICON_ERROR, this);
        return;
    }
    t_project_save_load_options_window* dialog = sections_dialog(this);
    dialog->set_sections(sections);
    dialog->set_comment(file_comment);
    dialog->Centre(wxBOTH);
    if (dialog->ShowModal() != wxID_OK)
        return;
    dialog->get_sections(sections, file_comment);
    const t_section_flags& chosen = sections.chosen;

    t_optimization_manager& manager = *g_optimization_manager;
    t_loaded_project loaded;
    loaded.parameters = manager.technical_parameters;
    bool read = false;
    t_project_read_result detail;
    {
        wxBusyCursor wait;
        read = load_project(path, loaded.parts, chosen.parts, loaded.stock, chosen.stock, loaded.parameters,
                            chosen.parameters, loaded.rectangular_results, chosen.results, loaded.linear_results,
                            loaded.true_shape_results, chosen.results, nullptr, false, &detail) != 0;
    }
    if (!read) {
        // Grids, results, view and comment stay as they were.
        wxMessageBox(wxString::FromUTF8(project_load_failure_message(path, detail)), wxString::FromUTF8(txt_error),
                     wxOK | wxICON_ERROR, this);
        enable_results_buttons();
        return;
    }
    show_loaded_project(*this, loaded, chosen);
    enable_results_buttons();
    show_values_taken(this, path, detail);
}

void show_values_taken(wxWindow* parent, const std::string& path, const std::vector<t_clamped_value>& taken)
{
    const std::string text = values_taken_message(path, taken);
    if (!text.empty())
        wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(txt_info), wxOK | wxICON_INFORMATION, parent);
}

void show_values_taken(wxWindow* parent, const std::string& path, const t_project_read_result& read)
{
    show_values_taken(parent, path, read.clamped);
}

void t_main_tolq_window::save_project_with_options()
{
    t_project_sections sections;
    sections.chosen = t_section_flags{true, true, true, true};
    sections.available = t_section_flags{true, true, true, results_exist(*g_optimization_manager)};
    sections.comment_editable = true;
    t_project_save_load_options_window* dialog = sections_dialog(this);
    dialog->set_sections(sections);
    // The comment the project will carry, not whatever the dialog showed last (a file whose
    // load was cancelled, say).
    t_wide_string comment = g_project_info != nullptr ? g_project_info->comments : t_wide_string();
    dialog->set_comment(comment);
    dialog->Centre(wxBOTH);
    if (dialog->ShowModal() != wxID_OK)
        return;
    dialog->get_sections(sections, comment);
    if (g_project_info != nullptr)
        g_project_info->comments = comment;
    save_project_sections(sections.chosen, nullptr);
}

void t_main_tolq_window::save_project_as()
{
    save_project_sections(t_section_flags{true, true, true, true},
                          g_app_state != nullptr ? &g_app_state->interface_settings : nullptr);
}

void t_main_tolq_window::save_project_sections(const t_section_flags& chosen,
                                               const t_interface_settings* interface_settings)
{
    const std::tm now = project_clock();
    project_save_dialog->SetFilename(
        wxString::FromUTF8(default_project_file_name(txt_project, now)));
    if (project_save_dialog->ShowModal() != wxID_OK)
        return;
    const std::optional<std::string> target = saved_path(*project_save_dialog, this);
    if (!target)
        return;
    const std::string& path = *target;

    t_optimization_manager& manager = *g_optimization_manager;
    stock_grid->stock_grid_to_list(manager.stock);
    parts_grid->parts_grid_to_list(manager.parts);
    if (g_project_info != nullptr) {
        g_project_info->demand_file_name = t_wide_string::from_utf8(g_current_file_path);
        g_project_info->inventory_file_name = t_wide_string::from_utf8(g_stock_file_path);
    }
    bool saved = false;
    std::uintmax_t refused_size = 0;
    t_refused_value largest;
    {
        wxBusyCursor wait;
        saved = save_project(path, manager.parts, chosen.parts, manager.stock, chosen.stock,
                             manager.technical_parameters, chosen.parameters, &manager.rectangular_results,
                             &manager.linear_results, &manager.true_shape_results, chosen.results, g_project_info,
                             interface_settings, &refused_size);
        // A result too large to be kept stays in the window to be viewed, printed and
        // exported; the box says what to leave out.
        if (refused_size > 0) {
            const t_parts_list no_parts;
            const t_stock_list no_stock;
            const t_nested_sheet_list no_sheets;
            largest = largest_outline(chosen.parts ? manager.parts : no_parts, chosen.stock ? manager.stock : no_stock,
                                      chosen.results ? manager.true_shape_results : no_sheets);
        }
    }
    if (!saved)
        wxMessageBox(wxString::FromUTF8(project_save_failure_message(path, refused_size, largest)),
                     wxString::FromUTF8(txt_error), wxOK | wxICON_ERROR, this);
}
