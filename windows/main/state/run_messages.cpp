/*
 * Turns a finished run's result into the message box content. run_result_message picks the text by
 * the run code, and for mixed units it hands over to mixed_units_message, which places both
 * offending values through append_position. That function maps an index to a technical parameter,
 * a parts row or a stock row. The row counts passed in must be those of the lists the run used, or
 * the rows named will be wrong.
 */
#include "windows/main/state/run_messages.h"

#include <string>
#include <string_view>

#include "ui_texts/ui_texts.h"

namespace {

// The name of a technical parameter for its negative index; null for an index without one.
const char* parameter_name(int index)
{
    switch (index) {
    case k_index_rectangular_cutter_thickness:
    case k_index_linear_cutter_thickness:
        return txt_cut_thickness;
    case k_index_rectangular_maximal_cut_length:
        return txt_maximal_cut_length;
    case k_index_rectangular_minimal_break_width:
        return txt_minimal_break_size;
    case k_index_rectangular_minimal_useful_size:
    case k_index_linear_minimal_useful_size:
        return txt_minimal_useful_size;
    case k_index_rectangular_size_tolerance:
        return txt_tolerance_for_height;
    case k_index_rectangular_edge_band_tollerance:
        return txt_tolerance_for_edge_bands;
    case k_index_linear_waste_less_equal_to:
    case k_index_linear_waste_greater_equal_to:
        return txt_range_for_waste;
    default:
        return nullptr;
    }
}

// Takes a row number that already counts from 1.
std::string list_row(std::string_view list_name, int row_number)
{
    return std::string(list_name) + " " + std::string(ui_text_utf8(txt_row)) + " # " +
           std::to_string(row_number);
}

// Where the value stands, "=", the value and a blank; nothing for an index that names nothing.
// `unnamed_parameter` is the text of an index beyond the rows.
void append_position(std::string& text, int index, const std::string& value, int parts_count, int stock_count,
                     std::string_view unnamed_parameter)
{
    std::string where;
    if (index < 0) {
        const char* name = parameter_name(index);
        // Returns before anything is appended, so a value without a place leaves no stray "=" in
        // the text.
        if (!name)
            return;
        where = name;  // a slot: NUL-terminated
    } else if (index < parts_count) {
        where = list_row(ui_text_utf8(txt_pieces_caps), index + 1);
    } else if (index < parts_count + stock_count) {
        where = list_row(ui_text_utf8(txt_stock_caps), index - parts_count + 1);
    } else {
        where = unnamed_parameter;
    }
    // The closing blank separates this part from the next one, as mixed_units_message appends two
    // in a row.
    text += where + "=" + value + " ";
}

// A strategy setting that selects none, named as the technical parameters' faults are named:
// "Invalid number: Technical| which_optimization_engine: 3".
std::string no_strategy_text(int32_t strategy)
{
    return std::string(ui_text_utf8(txt_invalid_number)) + ": " + std::string(ui_text_utf8(txt_technical)) +
           "| which_optimization_engine: " + std::to_string(strategy);
}

}  // namespace

t_wide_string mixed_units_message(int decimal_index, double decimal_value, int fraction_index,
                                  const t_mixed_number& fraction_value, int parts_count, int stock_count)
{
    // The decimal value comes first and the fractional one second; each has its own fallback text,
    // so the user can still tell them apart when an index lies beyond the rows.
    std::string text = std::string(ui_text_utf8(txt_cannot_mix_fractional_and_real)) + " ";
    append_position(text, decimal_index, t_wide_string::from_double(decimal_value).to_utf8(), parts_count,
                    stock_count, ui_text_utf8(txt_parameter_is_real));
    append_position(text, fraction_index, mixed_number_to_text(fraction_value), parts_count, stock_count,
                    ui_text_utf8(txt_parameter_is_fractional));
    return t_wide_string::from_utf8(text);
}

// Which fields of the result are read depends on its code. Codes without a case return the default
// message, with shown false and an empty text.
t_run_message run_result_message(const t_run_result& result, int parts_count, int stock_count)
{
    t_run_message message;
    switch (result.code) {
    case k_run_scale_failed:
        message.shown = true;
        message.text = t_wide_string::from_utf8(std::string(ui_text_utf8(txt_number_too_big_or_too_many_decimals)) +
                                                ": " + mixed_number_to_text(result.values[0]));
        break;
    case k_run_not_all_placed:
        message.shown = true;
        // indices[0] holds the reason here, not a row, and indices[1] is the strategy number when
        // that reason is k_unplaced_no_strategy.
        message.text = t_wide_string::from_utf8(result.indices[0] == k_unplaced_no_strategy
                                                    ? no_strategy_text(result.indices[1])
                                                    : std::string(ui_text_utf8(txt_not_all_pieces_optimized)));
        // Set for both texts, so the parts rows are marked even when the strategy setting was the
        // cause.
        message.mark_unplaced = true;
        break;
    case k_run_mixed_units:
        message.shown = true;
        // The decimal value is paired as indices[0] with reals[0], the fractional one as
        // indices[1] with values[0].
        message.text = mixed_units_message(result.indices[0], result.reals[0], result.indices[1], result.values[0],
                                           parts_count, stock_count);
        break;
    case k_run_too_large:
        message.shown = true;
        message.text = t_wide_string::from_utf8(too_large_run_text(result));
        break;
    default:
        break;
    }
    return message;
}
