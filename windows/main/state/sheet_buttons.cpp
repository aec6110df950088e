#include "windows/main/state/sheet_buttons.h"

#include "ui_texts/ui_texts.h"

t_sheet_choice choose_sheet(int sheet, std::size_t true_shape_sheets, std::size_t rectangular_sheets)
{
    if (sheet < 0)
        return {};
    const auto n = static_cast<std::size_t>(sheet);
    if (n < true_shape_sheets)
        return {t_sheet_kind::true_shape, n};
    if (n - true_shape_sheets < rectangular_sheets)
        return {t_sheet_kind::rectangular, n - true_shape_sheets};
    return {};
}

std::string sheet_button_label(int sheet, int quantity)
{
    return "# " + std::to_string(sheet + 1) + " (" + std::to_string(quantity) + "x)";
}

std::string sheet_button_tooltip(int quantity)
{
    return std::string(ui_text_utf8(txt_quantity)) + ":" + std::to_string(quantity);
}

std::string dxf_export_failure_text(const std::string& path, int failed_sheet, int written)
{
    std::string text = std::string(ui_text_utf8(txt_cannot_save_the_file)) + ": " + path;
    if (failed_sheet < 0)
        return text;
    text += "\n" + std::string(ui_text_utf8(txt_sheet)) + " # " + std::to_string(failed_sheet + 1);
    text += "\n" + std::string(ui_text_utf8(txt_files_written)) + ": " + std::to_string(written);
    return text;
}
