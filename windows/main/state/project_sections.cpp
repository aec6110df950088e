/*
 * Keeps the check boxes of the project sections consistent and builds the texts that go with a
 * project file: default name, completed path and load failure message. The boxes start from flags
 * of what is available, the results rule adjusts them, and checked_sections turns them back into
 * flags. Nothing is stored between calls.
 */
#include "windows/main/state/project_sections.h"

#include "core/number_text.h"
#include "ui_texts/ui_texts.h"

namespace {

bool flag(const t_section_flags& flags, int index)
{
    switch (index) {
    case k_section_parts:
        return flags.parts;
    case k_section_stock:
        return flags.stock;
    case k_section_parameters:
        return flags.parameters;
    default:
        return flags.results;
    }
}

}  // namespace

// While Results is checked, the sections before it are locked; otherwise each can be changed if it
// is available.
void apply_results_rule(t_section_boxes& boxes, const t_section_flags& available)
{
    const bool results_checked = boxes[k_section_results].checked;
    for (int i = k_section_parts; i < k_section_results; ++i) {
        t_section_box& box = boxes[static_cast<std::size_t>(i)];
        if (results_checked) {
            // checked must take the old value of enabled before that is cleared. A second call
            // with Results still checked would find enabled false and uncheck the sections, so
            // call this once per change.
            box.checked = box.enabled;
            box.enabled = false;
        } else {
            // The check mark stays as it was; only the lock is lifted.
            box.enabled = flag(available, i);
        }
    }
}

t_section_boxes initial_section_boxes(const t_section_flags& available)
{
    t_section_boxes boxes;
    for (int i = k_section_parts; i <= k_section_results; ++i)
        boxes[static_cast<std::size_t>(i)] = t_section_box{flag(available, i), flag(available, i)};
    apply_results_rule(boxes, available);
    return boxes;
}

t_section_flags checked_sections(const t_section_boxes& boxes)
{
    return t_section_flags{boxes[k_section_parts].checked, boxes[k_section_stock].checked,
                           boxes[k_section_parameters].checked, boxes[k_section_results].checked};
}

std::string default_project_file_name(std::string_view project_text, const std::tm& local_time)
{
    return std::string(project_text) + "_TOLQ_" + format_timestamp(local_time);
}

// Other extensions are kept: "plan.txt" is unchanged, "plan" and "plan." both become "plan.xml".
std::string with_project_extension(std::string_view path)
{
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t name_start = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind('.');
    std::string result(path);
    // A dot in a folder name or at the start of the file name begins no extension: "/a.b/plan"
    // gives "/a.b/plan.xml" and ".plan" gives ".plan.xml".
    if (dot == std::string_view::npos || dot <= name_start)
        result += ".xml";
    else if (dot + 1 == path.size())
        result += "xml";
    return result;
}

std::tm local_time_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local_time{};
    localtime_r(&now, &local_time);
    return local_time;
}

std::string project_load_failure_message(std::string_view path, const t_project_read_result& read)
{
    std::string text = "Cannot open file: " + std::string(path);
    if (read.status != t_project_read_status::value_refused)
        return text;
    const t_refused_value& refused = read.refused;
    std::string_view section = ui_text_utf8(txt_technical);
    if (refused.section == "parts")
        section = ui_text_utf8(txt_pieces_caps);
    else if (refused.section == "stock")
        section = ui_text_utf8(txt_stock_caps);
    text += "\n" + std::string(ui_text_utf8(txt_invalid_number)) + ": " + std::string(section) + "| ";
    // Rows count from 1; 0 leaves the row out of the message.
    if (refused.row > 0)
        text += std::string(ui_text_utf8(txt_row)) + " " + std::to_string(refused.row) + "| ";
    return text + refused.key + ": " + refused.text;
}
