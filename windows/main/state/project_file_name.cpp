/*
 * Builds the proposed project file name and the message texts for files that fail to load or save,
 * or load with changed values. The load messages share one base, refused_file_message, which names
 * the path and, when a value was refused, its place and key. Size failures add their own lines,
 * and too_large_lines serves both loading and saving. Every function returns its text and shows
 * nothing itself.
 */
#include "windows/main/state/project_file_name.h"

#include "core/file_io.h"
#include "core/number_text.h"
#include "project/record_files.h"
#include "ui_texts/ui_texts.h"

std::string default_project_file_name(std::string_view project_text, const std::tm& local_time)
{
    return std::string(project_text) + "_TOLQ_" + format_timestamp(local_time);
}

std::tm local_time_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local_time{};
    // localtime_r fills the caller's own struct, so no static buffer is shared between threads as
    // with localtime.
    localtime_r(&now, &local_time);
    return local_time;
}

namespace {

// "PIECES| row 2| " for a value of the parts; a result sheet is named as its button is
// ("Results| Sheet 2| "), the parameters by their section alone ("Technical| ").
std::string refused_place(const t_refused_value& refused)
{
    // These defaults stand for every section name not matched below, so an unknown one is reported
    // as technical.
    std::string_view section = ui_text_utf8(txt_technical);
    std::string_view row = ui_text_utf8(txt_row);
    if (refused.section == "parts") {
        section = ui_text_utf8(txt_pieces_caps);
    } else if (refused.section == "stock") {
        section = ui_text_utf8(txt_stock_caps);
    } else if (refused.section == "results") {
        section = ui_text_utf8(txt_results);
        row = ui_text_utf8(txt_sheet);
    }
    std::string text = std::string(section) + "| ";
    // A row of 0 or less means no row: stock with row 0 gives just the stock caption and "| ".
    if (refused.row > 0)
        text += std::string(row) + " " + std::to_string(refused.row) + "| ";
    return text;
}

// What is wrong with a project too large to be saved, and where the bulk lies: a count of
// vertices is no invalid number.
std::string too_large_lines(std::uintmax_t bytes, const t_refused_value& largest)
{
    std::string text = "\n" + std::string(ui_text_utf8(txt_project_too_large)) + ": " + megabytes_text(bytes) + " > " +
                       megabytes_text(k_largest_read_file);
    // Here the record's text holds the vertex count, not a bad number; an empty record leaves only
    // the size line.
    if (largest)
        text += "\n" + refused_place(largest) + std::string(ui_text_utf8(txt_number_of_vertices)) + ": " +
                largest.text;
    return text;
}

}  // namespace

std::string refused_file_message(std::string_view path, const t_refused_value& refused)
{
    std::string text = "Cannot open file: " + std::string(path);
    if (!refused)
        return text;
    // An element the file lacks is no number at all: it is called missing, not invalid.
    if (refused.missing)
        return text + "\n" + std::string(ui_text_utf8(txt_missing_value)) + ": " + refused_place(refused) + refused.key;
    return text + "\n" + std::string(ui_text_utf8(txt_invalid_number)) + ": " + refused_place(refused) + refused.key +
           ": " + refused.text;
}

std::string record_file_failure_message(std::string_view path, const t_refused_value& refused, const char* section)
{
    // A refused value takes precedence, so the file is checked for its section only when there is
    // none to report.
    if (!refused && xml_file_lacks_section(path, section))
        return "Not a " + std::string(section) + " file: " + std::string(path);
    return refused_file_message(path, refused);
}

std::string project_load_failure_message(std::string_view path, const t_project_read_result& read)
{
    if (read.status == t_project_read_status::value_refused)
        return refused_file_message(path, read.refused);
    // Passes an empty record on purpose: for too_large_to_save, read.refused is the place with the
    // bulk and would otherwise be called an invalid number.
    std::string text = refused_file_message(path, {});
    if (read.status == t_project_read_status::file_too_large)
        return text + "\n" + std::string(ui_text_utf8(txt_file_too_large)) + ": " + megabytes_text(read.file_size) +
               " > " + megabytes_text(k_largest_read_file);
    if (read.status == t_project_read_status::too_large_to_save)
        text += too_large_lines(read.written_size, read.refused);
    return text;
}

std::string values_taken_message(std::string_view path, const std::vector<t_clamped_value>& taken)
{
    // An empty string means no value was changed, so there is nothing to tell.
    if (taken.empty())
        return {};
    std::string text(path);
    for (const t_clamped_value& clamped : taken)
        text += "\n" + clamped_value_line(clamped);
    return text;
}

std::string project_clamped_values_message(std::string_view path, const t_project_read_result& read)
{
    return values_taken_message(path, read.clamped);
}

std::string project_save_failure_message(std::string_view path, std::uintmax_t refused_size,
                                         const t_refused_value& largest)
{
    std::string text = std::string(ui_text_utf8(txt_cannot_save_the_file)) + ": " + std::string(path);
    // A size of 0 means the save failed for a reason other than size, and the message ends at the
    // path.
    if (refused_size > 0)
        text += too_large_lines(refused_size, largest);
    return text;
}
