#include "windows/main/state/project_file_name.h"

#include "core/number_text.h"
#include "ui_texts/ui_texts.h"

std::string default_project_file_name(std::string_view project_text, const std::tm& local_time)
{
    return std::string(project_text) + "_TOLQ_" + format_timestamp(local_time);
}

std::tm local_time_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local_time{};
    localtime_r(&now, &local_time);
    return local_time;
}

std::string refused_file_message(std::string_view path, const t_refused_value& refused)
{
    std::string text = "Cannot open file: " + std::string(path);
    if (!refused)
        return text;
    std::string_view section = ui_text_utf8(txt_technical);
    std::string_view row = ui_text_utf8(txt_row);
    if (refused.section == "parts")
        section = ui_text_utf8(txt_pieces_caps);
    else if (refused.section == "stock")
        section = ui_text_utf8(txt_stock_caps);
    else if (refused.section == "results") {
        section = ui_text_utf8(txt_results);
        row = ui_text_utf8(txt_sheet);
    }
    text += "\n" + std::string(ui_text_utf8(txt_invalid_number)) + ": " + std::string(section) + "| ";
    if (refused.row > 0)
        text += std::string(row) + " " + std::to_string(refused.row) + "| ";
    return text + refused.key + ": " + refused.text;
}

std::string project_load_failure_message(std::string_view path, const t_project_read_result& read)
{
    // A project too large to be saved names the row of its largest outline as a refused value.
    if (read.status != t_project_read_status::value_refused && read.status != t_project_read_status::too_large_to_save)
        return refused_file_message(path, {});
    return refused_file_message(path, read.refused);
}
