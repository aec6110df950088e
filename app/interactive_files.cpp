/*
 * Turns a root folder into the set of paths that the other functions take, reads the settings at
 * start-up, opens a project named on the command line and writes the settings at exit. Nothing is
 * kept between calls: results travel in the returned structs, and the state, parameters and
 * manager belong to the caller. The folders should be created before the first save. Problems come
 * back as flags or texts, and showing them is left to the caller.
 */
#include "app/interactive_files.h"

#include <filesystem>
#include <system_error>

#include "optimizer/optimization_manager.h"
#include "optimizer/rectangular_feeding.h"
#include "optimizer/result_summaries.h"
#include "project/project_file.h"
#include "project/record_files.h"
#include "settings/interface_settings_file.h"
#include "ui_texts/ui_texts.h"

namespace {

namespace fs = std::filesystem;

// Looks at the entry itself without following a symbolic link, so a dangling link counts as
// present. A status that cannot be determined counts as absent, and nothing is thrown.
bool entry_exists(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

}  // namespace

t_product_folders product_folders(const std::string& root)
{
    t_product_folders folders;
    std::string base = root;
    // An empty root gets no slash, since "/corvane/velmora/" would be an absolute path. Both
    // "/home/u/.config" and "/home/u/.config/" give "/home/u/.config/corvane/velmora/".
    if (!base.empty() && base.back() != '/')
        base += '/';
    folders.product_dir = base + "corvane/velmora/";
    folders.settings_dir = folders.product_dir + "settings/";
    folders.backup_dir = folders.product_dir + "backup/";
    folders.interface_file = folders.settings_dir + "interface.xml";
    folders.technical_file = folders.settings_dir + "technical.xml";
    folders.old_combined_file = folders.settings_dir + "tolq.xml";
    folders.stock_file = folders.product_dir + "stock.xml";
    return folders;
}

void create_product_folders(const t_product_folders& folders)
{
    std::error_code error;
    // The product folder comes into being as the parent of these two. A failure with the first
    // does not keep the second from being tried.
    for (const std::string& dir : {folders.settings_dir, folders.backup_dir})
        fs::create_directories(dir, error);
}

t_technical_file_read read_settings_files(t_app_state& state, t_technical_parameters& parameters,
                                          const t_product_folders& folders)
{
    state.interface_settings.font.name.clear();
    state.interface_settings.font_grid.name.clear();
    state.interface_settings.font_print.name.clear();
    t_technical_file_read read;
    // Presence alone decides: an "interface.xml" that exists but fails to load is not followed by
    // a try of "tolq.xml".
    if (entry_exists(folders.interface_file))
        read.interface_path = folders.interface_file;
    else if (entry_exists(folders.old_combined_file))
        read.interface_path = folders.old_combined_file;
    t_keys_taken interface_taken;
    // Values taken are passed on only after a successful load, while the path stays set either
    // way.
    if (!read.interface_path.empty() && load_interface_settings(state, read.interface_path, &interface_taken))
        append_interface_values_taken(read.interface_taken, interface_taken);
    if (entry_exists(folders.technical_file))
        read.path = folders.technical_file;
    else if (entry_exists(folders.old_combined_file))
        read.path = folders.old_combined_file;
    // The load's own result is not looked at; what the caller learns comes through `check`.
    if (!read.path.empty())
        load_technical_parameters(parameters, read.path, &read.check);
    return read;
}

std::string technical_file_message(const t_technical_file_read& read)
{
    // This prefix serves the refused values only; a clamped value's line is built whole by
    // clamped_value_line.
    const std::string place = std::string(ui_text_utf8(txt_invalid_number)) + ": " +
                              std::string(ui_text_utf8(txt_technical)) + "| ";
    std::string text = read.path;
    for (const t_refused_value& refused : read.check.refused)
        text += "\n" + place + refused.key + ": " + refused.text + "; " +
                std::string(ui_text_utf8(txt_default_value_used));
    for (const t_clamped_value& clamped : read.check.clamped)
        text += "\n" + clamped_value_line(clamped);
    return text;
}

t_settings_save_result write_settings_files(const t_app_state& state, const t_technical_parameters& parameters,
                                            const t_product_folders& folders)
{
    t_settings_save_result result;
    // Saving goes to the two separate files even when the values came from "tolq.xml", so after a
    // successful save the next start no longer falls back to it. The second save is tried even if
    // the first fails.
    result.interface_saved = save_interface_settings(state, folders.interface_file);
    result.technical_saved = save_technical_parameters(parameters, folders.technical_file);
    return result;
}

std::string cannot_save_interface_message(const std::string& support_address)
{
    return "Cannot save interface settings! Please contact us at " + support_address;
}

std::string cannot_save_technical_message(const std::string& support_address)
{
    return "Cannot save technical settings! Please contact us at " + support_address;
}

std::string missing_documents_message(const std::string& support_address)
{
    return "Documents path does not exist. Please contact us at " + support_address;
}

t_start_up_project open_start_up_project(t_optimization_manager& manager, const std::string& path)
{
    // load_project needs a place for linear results; they are dropped on return.
    t_bar_result_list linear;
    t_project_read_result read;
    if (load_project(path, manager.parts, true, manager.stock, true, manager.technical_parameters, true,
                     manager.rectangular_results, true, linear, manager.true_shape_results, true, nullptr,
                     false, &read) != 1)
        return t_start_up_project{.unreadable = entry_exists(path), .read = read};
    // The summaries are computed from the results just loaded, so they must follow the load.
    summarize_true_shape_results(manager);
    summarize_rectangular_results(manager);
    manager.stopped.store(1);
    return t_start_up_project{.opened = true, .read = read};
}
