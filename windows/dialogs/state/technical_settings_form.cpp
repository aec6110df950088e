/*
 * Turns stored technical parameters into the texts, indices and flags a dialog edits, judges what
 * was typed, and carries accepted values back. The caller fills a form, keeps a copy as the shown
 * state, and later compares the two to get the set of changed controls. That set steers both the
 * check and the writing, so a value the controls show only approximately survives an OK that did
 * not touch it. The check has to come before the writing, because it normalises the size texts and
 * the writing step does not judge them again. No state is kept here between calls.
 */
#include "windows/dialogs/state/technical_settings_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/measure_parsing.h"
#include "core/message_sink.h"
#include "core/mixed_number.h"
#include "core/value_bounds.h"
#include "ui_texts/ui_texts.h"

namespace {

// Cuts only spaces and tabs, so a text of nothing but blanks comes back empty. The result is an
// owned string because read_decimal needs the terminating null that a view does not promise.
std::string without_trailing_blanks(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return std::string(text.substr(0, end));
}

// A selection the control has an item for, else the first item.
int selection_or_first(int value, int items)
{
    // With two items a stored 2 gives 0, and so does -1.
    return value >= 0 && value < items ? value : 0;
}

// The typed text is shown unchanged after the translated words, so the user can recognise which
// entry was refused.
void show_invalid_number(std::string_view typed)
{
    t_message message;
    message.caption = "Message";
    message.text = std::string(ui_text_utf8(txt_invalid_number)) + ": " + std::string(typed);
    message.style = k_message_ok | k_message_centre;
    show_message(message);
}

// The C runtime's reading of a decimal in the user's locale. `consumed` is false when no
// number starts the text; `rest` says whether characters follow the number.
struct t_decimal_read {
    double value = 0.0;
    bool consumed = false;
    bool rest = false;
};

// Reports what strtod found without judging it: "12.5mm", in a locale with a decimal point, gives
// value 12.5 with both consumed and rest true. An empty text gives 0 with consumed false, which is
// why callers must look at consumed before using the value.
t_decimal_read read_decimal(const std::string& text)
{
    t_decimal_read read;
    const char* begin = text.c_str();
    char* end = nullptr;
    read.value = std::strtod(begin, &end);
    // strtod leaves the end pointer at the start when it could convert nothing; that is the only
    // way to tell "abc" from a typed 0.
    read.consumed = end != begin;
    read.rest = *end != '\0';
    return read;
}

// A decimal field: empty passes; otherwise a number with nothing after it that `within` takes
// (core/value_bounds.h): finite and at least 0 for the true-shape cutter and precision; for the
// raster row height a size above k_size_tolerance (a smaller one is a zero size, which the
// project load refuses); for the linking distance a gap the DXF import can use.
bool decimal_field_accepted(const std::string& field, bool (*within)(double))
{
    // strtod skips leading blanks by itself but stops at trailing ones, which would then count as
    // characters after the number.
    const std::string text = without_trailing_blanks(field);
    if (text.empty())
        return true;
    const t_decimal_read read = read_decimal(text);
    if (!read.consumed || read.rest)
        return false;
    // strtod also accepts words such as "inf" and "nan", so a complete conversion is not enough
    // and the range test has the last word.
    return within(read.value);
}

// Ignores the rest flag, since the check has already refused a changed field with trailing
// characters. An empty text consumes nothing and leaves the parameter as it was.
void apply_decimal_field(const std::string& field, double& parameter)
{
    const t_decimal_read read = read_decimal(without_trailing_blanks(field));
    if (read.consumed)
        parameter = read.value;
}

// Parses into a fresh value and then overwrites the parameter in every case, unlike
// apply_decimal_field. It therefore relies on the text being one the check has accepted and
// normalised.
void apply_size_field(const std::string& field, t_mixed_number& parameter)
{
    t_mixed_number value;
    parse_mixed_number(value, field);
    parameter = value;
}

}  // namespace

// The upper end is at least 1 for every input, so min never exceeds max, as std::clamp requires
// when the form is filled.
t_int_range threads_range(int processors)
{
    return {1, processors >= 1 ? processors : 2};
}

std::string decimal_field_text(double value)
{
    // "%g" with six significant digits needs little more than a dozen characters even with sign
    // and exponent, so 64 leaves ample room.
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Reads the parameters without changing them. The result also serves as the baseline for
// changed_technical_controls, so a value adjusted here to suit its control does not by itself
// count as a change.
t_technical_settings_form technical_settings_form(const t_technical_parameters& parameters, int processors)
{
    const t_rectangular_parameters& rect = parameters.rectangular;
    const t_true_shape_parameters& ts = parameters.true_shape;
    t_technical_settings_form form;
    form.ts_cut_thickness = decimal_field_text(ts.cutter_diameter);
    form.ts_resolution = decimal_field_text(ts.resolution);
    form.ts_precision = decimal_field_text(ts.precision);
    // The item counts passed here must match the radio boxes, because a count that is too large
    // would let through an index the control has no item for.
    form.cuts_overlap = selection_or_first(ts.cutter_type, 2);
    form.part_in_part = ts.allow_part_in_part != 0;
    form.starting_corner = selection_or_first(ts.starting_corner, static_cast<int>(k_starting_corner_items.size()));
    form.starting_direction = selection_or_first(ts.starting_direction, 2);

    form.rect_cut_thickness = mixed_number_to_text(rect.cutter_thickness);
    // The field shows the break width alone, although changing it later also sets the 2D break
    // length.
    form.min_break = mixed_number_to_text(rect.minimal_break_width);
    // An index out of range falls back to 3, that is 1/16, and not to the first item as the other
    // selections do; the form's own default is 3 as well.
    form.fraction_index = parameters.round_to_fractional_index >= 0 &&
                                  parameters.round_to_fractional_index < static_cast<int>(k_fraction_items.size())
                              ? parameters.round_to_fractional_index
                              : 3;
    form.max_cut_length = mixed_number_to_text(rect.maximal_cut_length);
    form.min_useful_size = mixed_number_to_text(rect.minimal_useful_size);
    form.waste_type = selection_or_first(rect.waste_type, 2);
    form.optimization_type = selection_or_first(rect.which_optimization_engine, 3);
    form.first_direction = selection_or_first(rect.first_direction_multi_stages, 2);
    // A stored 1 shows as 2 and a stored 50 as 10.
    form.stages = std::clamp(rect.number_of_stages, k_stages_min, k_stages_max);
    form.same_height = rect.only_pieces_of_the_same_size_in_a_strip != 0;
    form.height_tolerance = mixed_number_to_text(rect.size_tolerance);
    form.single_piece_strips = rect.single_piece_strips != 0;

    form.linking_distance = decimal_field_text(parameters.dxf.linking_distance);
    form.mix_layers = parameters.dxf.allow_mix_layers != 0;

    // The shared level and thread controls show the true-shape group's values; the rectangular
    // group's own values are not consulted.
    form.level = std::clamp(ts.optimization_level, k_level_min, k_level_max);
    const t_int_range threads = threads_range(processors);
    // With 4 processors a stored 16 shows as 4 and a stored 0 as 1.
    form.threads = std::clamp(ts.num_threads, threads.min, threads.max);
    return form;
}

// Texts are compared character by character, not as numbers: "10" retyped as "10.0" counts as
// changed.
t_technical_controls changed_technical_controls(const t_technical_settings_form& form,
                                                const t_technical_settings_form& shown)
{
    using control = t_technical_control;
    // Each control needs its own mark line below. One left out would never be reported from here,
    // and its edits would reach neither the check nor the parameters.
    t_technical_controls changed;
    const auto mark = [&changed](control c, bool differs) {
        if (differs)
            changed.set(static_cast<std::size_t>(c));
    };
    mark(control::ts_cut_thickness, form.ts_cut_thickness != shown.ts_cut_thickness);
    mark(control::ts_resolution, form.ts_resolution != shown.ts_resolution);
    mark(control::ts_precision, form.ts_precision != shown.ts_precision);
    mark(control::cuts_overlap, form.cuts_overlap != shown.cuts_overlap);
    mark(control::part_in_part, form.part_in_part != shown.part_in_part);
    mark(control::starting_corner, form.starting_corner != shown.starting_corner);
    mark(control::starting_direction, form.starting_direction != shown.starting_direction);
    mark(control::rect_cut_thickness, form.rect_cut_thickness != shown.rect_cut_thickness);
    mark(control::min_break, form.min_break != shown.min_break);
    mark(control::fraction, form.fraction_index != shown.fraction_index);
    mark(control::max_cut_length, form.max_cut_length != shown.max_cut_length);
    mark(control::min_useful_size, form.min_useful_size != shown.min_useful_size);
    mark(control::waste_type, form.waste_type != shown.waste_type);
    mark(control::optimization_type, form.optimization_type != shown.optimization_type);
    mark(control::first_direction, form.first_direction != shown.first_direction);
    mark(control::stages, form.stages != shown.stages);
    mark(control::same_height, form.same_height != shown.same_height);
    mark(control::height_tolerance, form.height_tolerance != shown.height_tolerance);
    mark(control::single_piece_strips, form.single_piece_strips != shown.single_piece_strips);
    mark(control::linking_distance, form.linking_distance != shown.linking_distance);
    mark(control::mix_layers, form.mix_layers != shown.mix_layers);
    mark(control::level, form.level != shown.level);
    mark(control::threads, form.threads != shown.threads);
    return changed;
}

// Works through sizes, decimals and the thread count in that order and goes on after a failure, so
// the returned list can name several fields. Controls outside the changed set are skipped
// entirely, neither judged nor normalised.
std::vector<t_technical_field> check_technical_settings_form(t_technical_settings_form& form, int processors,
                                                             const t_technical_controls& changed)
{
    using control = t_technical_control;
    std::vector<t_technical_field> failed;
    // The text pointers lead into the caller's form, so the loop's assignments are what hands the
    // normalised sizes back.
    const struct {
        std::string* text;
        t_technical_field field;
        control source;
    } sizes[] = {
        {&form.rect_cut_thickness, t_technical_field::rect_cut_thickness, control::rect_cut_thickness},
        {&form.min_break, t_technical_field::min_break, control::min_break},
        {&form.max_cut_length, t_technical_field::max_cut_length, control::max_cut_length},
        {&form.min_useful_size, t_technical_field::min_useful_size, control::min_useful_size},
        {&form.height_tolerance, t_technical_field::height_tolerance, control::height_tolerance},
    };
    for (const auto& size : sizes) {
        // Changing only the fraction box does not round the sizes again, because an unchanged size
        // never gets past this line.
        if (!holds(changed, size.source))
            continue;
        std::string& text = *size.text;
        // Only sizes turn empty into zero. An empty decimal passes the check as it stands and
        // later leaves its parameter alone.
        if (without_trailing_blanks(text).empty())
            text = "0";
        t_mixed_number value;
        // Kept apart from the field's text so that a refused entry stays as the user typed it.
        std::string normalised;
        // The fraction index applies even if the box itself was not changed: with index 1,
        // quarters, "2 1/5" becomes "2 1/4". The call gives its own warning on failure, so no
        // message is shown in the other branch.
        if (parse_nonnegative_measure_or_warn(text, form.fraction_index, value, normalised) == k_measure_accepted)
            text = normalised;
        else
            failed.push_back(size.field);
    }
    // Same pattern as the size table, but the texts are const because decimals are never
    // rewritten, and each row names the range test its value must meet.
    const struct {
        const std::string* text;
        t_technical_field field;
        control source;
        bool (*within)(double);
    } decimals[] = {
        {&form.ts_cut_thickness, t_technical_field::ts_cut_thickness, control::ts_cut_thickness,
         decimal_within_bounds},
        {&form.ts_resolution, t_technical_field::ts_resolution, control::ts_resolution, positive_size_within_bounds},
        {&form.ts_precision, t_technical_field::ts_precision, control::ts_precision, decimal_within_bounds},
        {&form.linking_distance, t_technical_field::linking_distance, control::linking_distance,
         linking_distance_within_bounds},
    };
    for (const auto& decimal : decimals)
        if (holds(changed, decimal.source) && !decimal_field_accepted(*decimal.text, decimal.within)) {
            show_invalid_number(*decimal.text);
            failed.push_back(decimal.field);
        }
    const t_int_range threads = threads_range(processors);
    // Both ends are allowed: with 8 processors 1 and 8 pass while 0 and 9 fail. The count is
    // refused, not moved into range.
    if (holds(changed, control::threads) && (form.threads < threads.min || form.threads > threads.max)) {
        show_invalid_number(std::to_string(form.threads));
        failed.push_back(t_technical_field::threads);
    }
    return failed;
}

// Each parameter is written only behind its control's flag, so the caller should pass the same
// changed set that the check was given; a control added in between would be written unjudged.
void apply_technical_settings_form(const t_technical_settings_form& form, const t_technical_controls& changed,
                                   t_technical_parameters& parameters)
{
    using control = t_technical_control;
    const auto from = [&changed](control c) { return holds(changed, c); };
    if (from(control::fraction))
        parameters.round_to_fractional_index = form.fraction_index;

    t_rectangular_parameters& rect = parameters.rectangular;
    if (from(control::rect_cut_thickness))
        apply_size_field(form.rect_cut_thickness, rect.cutter_thickness);
    // One field feeds two parameters. Break sizes that were stored with different values stay
    // different until this field is changed, and then both take the new one.
    if (from(control::min_break)) {
        apply_size_field(form.min_break, rect.minimal_break_width);
        apply_size_field(form.min_break, rect.minimal_break_length_2d);
    }
    if (from(control::max_cut_length))
        apply_size_field(form.max_cut_length, rect.maximal_cut_length);
    if (from(control::min_useful_size))
        apply_size_field(form.min_useful_size, rect.minimal_useful_size);
    if (from(control::height_tolerance))
        apply_size_field(form.height_tolerance, rect.size_tolerance);
    // The selections are small item indices, so narrowing them to int8_t loses nothing.
    if (from(control::first_direction))
        rect.first_direction_multi_stages = static_cast<int8_t>(form.first_direction);
    if (from(control::waste_type))
        rect.waste_type = static_cast<int8_t>(form.waste_type);
    if (from(control::optimization_type))
        rect.which_optimization_engine = form.optimization_type;
    if (from(control::stages))
        rect.number_of_stages = form.stages;
    // Flags are written as 1 or 0. A stored value that is neither keeps its exact number as long
    // as the check box is unchanged.
    if (from(control::same_height))
        rect.only_pieces_of_the_same_size_in_a_strip = form.same_height ? 1 : 0;
    if (from(control::single_piece_strips))
        rect.single_piece_strips = form.single_piece_strips ? 1 : 0;

    t_true_shape_parameters& ts = parameters.true_shape;
    // A cleared text differs from the shown one and so gets here, but apply_decimal_field finds no
    // number in it and the old value stays.
    if (from(control::ts_cut_thickness))
        apply_decimal_field(form.ts_cut_thickness, ts.cutter_diameter);
    if (from(control::ts_precision))
        apply_decimal_field(form.ts_precision, ts.precision);
    if (from(control::ts_resolution))
        apply_decimal_field(form.ts_resolution, ts.resolution);
    if (from(control::cuts_overlap))
        ts.cutter_type = static_cast<int8_t>(form.cuts_overlap);
    if (from(control::starting_corner))
        ts.starting_corner = static_cast<int8_t>(form.starting_corner);
    if (from(control::starting_direction))
        ts.starting_direction = static_cast<int8_t>(form.starting_direction);
    if (from(control::part_in_part))
        ts.allow_part_in_part = form.part_in_part ? 1 : 0;
    // One control for both groups: a level or thread count the groups held apart stays apart
    // until the user moves it.
    if (from(control::level)) {
        rect.optimization_level = form.level;
        ts.optimization_level = form.level;
    }
    // After a change both groups hold the same count, even if only one of them differed from it
    // before.
    if (from(control::threads)) {
        rect.num_threads = form.threads;
        ts.num_threads = form.threads;
    }

    if (from(control::mix_layers))
        parameters.dxf.allow_mix_layers = form.mix_layers ? 1 : 0;
    if (from(control::linking_distance))
        apply_decimal_field(form.linking_distance, parameters.dxf.linking_distance);
}
