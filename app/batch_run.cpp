#include "app/batch_run.h"

#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "app/batch_app.h"
#include "core/file_io.h"
#include "core/number_text.h"
#include "core/platform/steady_clock.h"
#include "core/value_bounds.h"
#include "optimizer/run_driver.h"
#include "project/outline_predicates.h"
#include "project/written_size.h"
#include "settings/app_state.h"
#include "ui_texts/ui_texts.h"

namespace {

// The stop file of the current run as a ready path object, so that the callback, which the
// engine's threads call many times a second, neither allocates nor converts text. Written only
// by run_batch_mode before the run starts; read-only while the run is active.
std::filesystem::path g_stop_file;
std::atomic<bool> g_stop_file_seen{false};

// Reports come from every evaluation thread, many thousand a second, and one file-system query
// per report cost a fifth of a run's time. The file is looked at on the first report of a run
// and then at most once per interval, so a stop file takes effect that much later at most.
constexpr double k_stop_file_interval = 0.01;  // seconds
std::atomic<double> g_next_stop_file_check{0.0};  // steady_seconds(); 0: at the next report

char lower_ascii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::filesystem::path path_from_utf8(const std::string& text)
{
    // Command-line arguments are UTF-8 bytes on the platforms we build for; the generic
    // constructor keeps them as they are.
    return std::filesystem::path(text);
}

// The path made absolute, its existing folders (and file) resolved through their links, "." and
// ".." taken out of the rest; empty when not even the current folder can be found.
std::filesystem::path resolved_path(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (!error && resolved.is_absolute()) return resolved;
    resolved = std::filesystem::absolute(path, error);
    return error ? std::filesystem::path() : resolved.lexically_normal();
}

// Why the arguments after the input cannot be taken as one run (not_run when they can). Each is
// refused before anything is read: every argument may name a file of the user's.
t_batch_status refused_arguments(const std::string& input, const t_batch_arguments& arguments)
{
    if (arguments.outputs.size() > 1) return t_batch_status::several_outputs_named;
    if (arguments.stop_files.size() > 1) return t_batch_status::several_stop_files_named;
    if (arguments.outputs.empty()) return t_batch_status::no_output_named;
    if (names_same_file(arguments.output_path, input)) return t_batch_status::output_is_input;
    // A stop file that is the input or the output exists from the start: the run would stop at
    // once and write an empty result, over the earlier one when it is the output.
    if (!arguments.stop_file_path.empty()) {
        if (names_same_file(arguments.stop_file_path, input)) return t_batch_status::stop_file_is_input;
        if (names_same_file(arguments.stop_file_path, arguments.output_path))
            return t_batch_status::stop_file_is_output;
    }
    return t_batch_status::not_run;
}

// "\"a.xml\", \"b.xml\"".
std::string quoted_list(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
        text += (text.empty() ? "\"" : ", \"") + argument + "\"";
    return text;
}

// The line of refused arguments: why, then what follows and how the program is run.
std::string refused_arguments_line(const std::string& why)
{
    return "velmora: " + why + "; nothing is run or written. Usage: velmora input.xml output.xml [stopfile]\n";
}

// "it would take at least … bytes, more than the … a project file may hold", and where the
// bulk lies when known: said of an input that could not be saved again and of an output.
std::string too_large_reason(std::uintmax_t bytes, const t_refused_value& largest)
{
    std::string reason = "it would take at least " + std::to_string(bytes) + " bytes, more than the " +
                         std::to_string(k_largest_read_file) + " a project file may hold";
    if (largest)
        reason += "; the largest outline: " + refused_value_place(largest);
    return reason;
}

std::string read_failure_reason(const t_project_read_result& read)
{
    switch (read.status) {
    case t_project_read_status::cannot_open:
        return "the file cannot be opened";
    case t_project_read_status::file_too_large:
        return "the file is larger than a project may be, " + megabytes_text(read.file_size) + " > " +
               megabytes_text(k_largest_read_file);
    case t_project_read_status::malformed:
        return "not well-formed XML near byte " + std::to_string(read.offset);
    case t_project_read_status::no_data_root:
        return "no \"data\" root element";
    case t_project_read_status::value_refused:
        return refused_value_reason(read.refused);
    case t_project_read_status::too_large_to_save:
        return "written again " + too_large_reason(read.written_size, read.refused);
    case t_project_read_status::ok:
    case t_project_read_status::not_read:
        break;
    }
    return "unreadable";
}

// The window's words for the row at Start ("Invalid number: PIECES| Length: 0" for a row of
// nothing, whose sizes are 0 x 0; "Invalid number: PIECES| Shape" for the others), the row
// named by its place and label, and what it holds.
std::string refused_row_text(const t_refused_row& refused)
{
    std::string text = std::string(ui_text_utf8(txt_invalid_number)) + ": " +
                       std::string(ui_text_utf8(refused.stock ? txt_stock_caps : txt_pieces_caps)) + "| ";
    const auto size_text = [](double size) {
        char text[64];
        std::snprintf(text, sizeof text, "%g", size);
        return std::string(text);
    };
    const bool size_named = refused.fault.kind == t_outline_fault_kind::nothing || refused.size_too_large;
    if (size_named) {
        const bool width = refused.size_too_large && refused.width_named;
        const double size = (width ? refused.width : refused.length).to_double();
        text += std::string(ui_text_utf8(width ? txt_width : txt_length)) + ": " +
                (refused.size_too_large ? shortest_number_text(size) : size_text(size));
    } else {
        text += std::string(ui_text_utf8(txt_shape));
    }
    text += std::string(" (") + (refused.stock ? "stock" : "parts") + " row " + std::to_string(refused.row);
    if (!refused.label.empty())
        text += " \"" + refused.label + "\"";
    if (refused.size_too_large)
        return text + " is larger than the largest coordinate " + size_text(k_max_coordinate) + ")";
    return text + " " + row_outline_fault_text(refused.fault, refused.holes) + ")";
}

template <class t_row>
t_refused_row first_in(const std::vector<t_row>& rows, bool stock)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const t_row& row = rows[i];
        const t_row_outline_fault fault = row_outline_fault(row.shape);
        if (fault)
            return {stock, static_cast<int32_t>(i + 1), row.label.to_utf8(), row.length, row.shape->hole_count(), fault};
        // The rectangle of a row's sizes, which the window's Start holds to the same bound.
        const bool length_beyond = !extent_within_bounds(row.length.to_double());
        if (length_beyond || !extent_within_bounds(row.width.to_double()))
            return {.stock = stock,
                    .row = static_cast<int32_t>(i + 1),
                    .label = row.label.to_utf8(),
                    .length = row.length,
                    .width = row.width,
                    .size_too_large = true,
                    .width_named = !length_beyond};
    }
    return {};
}

}  // namespace

t_refused_row first_refused_row(const t_parts_list& parts, const t_stock_list& stock)
{
    // The window checks the parts grid at Start before the stock grid.
    if (t_refused_row part = first_in(parts.items, false))
        return part;
    return first_in(stock.items, true);
}

bool names_output_project(std::string_view argument)
{
    const std::string_view extension = file_name_extension(argument);
    static constexpr std::string_view k_xml = "xml";
    if (extension.size() != k_xml.size()) return false;
    for (size_t i = 0; i < k_xml.size(); ++i) {
        if (lower_ascii(extension[i]) != k_xml[i]) return false;
    }
    return true;
}

t_batch_arguments sort_batch_arguments(std::span<const std::string> further_arguments)
{
    t_batch_arguments sorted;
    for (const std::string& argument : further_arguments)
        (names_output_project(argument) ? sorted.outputs : sorted.stop_files).push_back(argument);
    if (sorted.outputs.size() == 1) sorted.output_path = sorted.outputs.front();
    if (sorted.stop_files.size() == 1) sorted.stop_file_path = sorted.stop_files.front();
    return sorted;
}

bool names_same_file(const std::string& first, const std::string& second)
{
    if (first == second) return true;
    const std::filesystem::path a = path_from_utf8(first);
    const std::filesystem::path b = path_from_utf8(second);
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    // One of them does not exist (or cannot be looked at): a file written under the one name
    // would still be the other's, as "./in.xml" is "in.xml" before either is there.
    const std::filesystem::path resolved_a = resolved_path(a);
    const std::filesystem::path resolved_b = resolved_path(b);
    return !resolved_a.empty() && resolved_a == resolved_b;
}

bool write_batch_error_file(const std::string& path, std::string_view version)
{
    const std::string text = std::string(version) + "\n" + k_batch_input_error + "\n";
    return replace_with_text(path, text);
}

void batch_progress_callback()
{
    if (g_stop_file.empty()) return;
    const double now = steady_seconds();
    double due = g_next_stop_file_check.load(std::memory_order_relaxed);
    if (now < due) return;
    // One of the threads that find the check due makes it.
    if (!g_next_stop_file_check.compare_exchange_strong(due, now + k_stop_file_interval,
                                                        std::memory_order_relaxed))
        return;
    std::error_code error;
    if (!std::filesystem::is_regular_file(g_stop_file, error)) return;
    g_stop_file_seen.store(true, std::memory_order_relaxed);
    if (g_optimization_manager) g_optimization_manager->request_stop();
}

bool batch_stop_file_seen()
{
    return g_stop_file_seen.load();
}

t_batch_summary summarize_batch_results(const t_optimization_manager& manager)
{
    t_batch_summary summary;
    double placed_area = 0.0;
    double sheet_area = 0.0;
    for (const t_nested_sheet& sheet : manager.true_shape_results) {
        const int64_t quantity = sheet.quantity;
        summary.sheets += static_cast<int32_t>(quantity);
        summary.pieces_placed += static_cast<int64_t>(sheet.num_pieces()) * quantity;
        if (sheet.sheet_reference_value > 0.0) {
            placed_area += sheet.area_covered * sheet.sheet_reference_value * static_cast<double>(quantity);
            sheet_area += sheet.sheet_reference_value * static_cast<double>(quantity);
        }
    }
    for (const t_rectangular_sheet_result& sheet : manager.rectangular_results) {
        const int64_t quantity = sheet.quantity;
        summary.sheets += static_cast<int32_t>(quantity);
        summary.pieces_placed += static_cast<int64_t>(sheet.num_pieces()) * quantity;
        const double area = sheet.board.length.to_double() * sheet.board.width.to_double();
        if (area > 0.0) {
            placed_area += sheet.area_covered.to_double() * static_cast<double>(quantity);
            sheet_area += area * static_cast<double>(quantity);
        }
    }
    for (const t_bar_result& bar : manager.linear_results) {
        summary.bars += bar.quantity;
        summary.pieces_placed += static_cast<int64_t>(bar.num_pieces()) * bar.quantity;
    }
    for (const t_part_row& row : manager.parts.items) {
        if (row.use_it != 0 && row.quantity > 0) summary.pieces_demanded += row.quantity;
    }
    summary.utilisation = sheet_area > 0.0 ? placed_area / sheet_area : 0.0;
    return summary;
}

t_batch_outcome run_batch_mode(std::span<const std::string> arguments)
{
    t_batch_outcome outcome;
    if (arguments.size() < 2 || !g_optimization_manager) return outcome;
    t_optimization_manager& manager = *g_optimization_manager;

    outcome.input_path = arguments[0];
    // Arguments that do not name one run are refused before anything is read: a run whose
    // layouts go nowhere, or go to one of two outputs, or replace the input, and a stop file
    // named by mistake for the output, which would be taken as an error file or waited on.
    outcome.arguments = sort_batch_arguments(arguments.subspan(1));
    outcome.status = refused_arguments(arguments[0], outcome.arguments);
    if (outcome.status != t_batch_status::not_run) return outcome;

    g_batch_input_path = arguments[0];
    t_interface_settings* interface_settings = g_app_state ? &g_app_state->interface_settings : nullptr;
    const int32_t read =
        load_project(arguments[0], manager.parts, true, manager.stock, true, manager.technical_parameters, true,
                     manager.rectangular_results, false, manager.linear_results, manager.true_shape_results, false,
                     interface_settings, interface_settings != nullptr, &outcome.input_read);
    if (read == 0) {
        outcome.status = t_batch_status::input_unreadable;
        outcome.error_file_path = arguments[1];
        // An input that exists but cannot be parsed may still be repaired by hand: the error
        // lines never replace it, also when the second argument names the input itself.
        std::error_code error;
        outcome.error_file_is_input =
            std::filesystem::equivalent(path_from_utf8(arguments[0]), path_from_utf8(arguments[1]), error);
        if (!outcome.error_file_is_input) {
            const std::string version =
                g_app_state ? g_app_state->version : std::string(k_program_version) + k_version_suffix;
            outcome.error_file_written = write_batch_error_file(arguments[1], version);
        }
        return outcome;
    }

    // A row without an outline, or of no area, would be cut as its holes alone, and a hole
    // outside its outline through the pieces placed beside it; the window refuses such a row at
    // Start, and so does the batch, writing nothing.
    outcome.refused_row = first_refused_row(manager.parts, manager.stock);
    if (outcome.refused_row) {
        outcome.status = t_batch_status::row_outline_at_fault;
        return outcome;
    }

    // The run asks for no more threads than this machine has processors (the feeding lowers
    // them, thread_caps.h); the output project keeps the counts the input gives, for the machine
    // it goes to next. Which counts the run lowers is said.
    const t_technical_parameters& parameters = manager.technical_parameters;
    t_technical_parameters run = parameters;
    cap_thread_counts(run, processor_count());
    if (run.rectangular.num_threads != parameters.rectangular.num_threads)
        outcome.threads_lowered.push_back(
            {"rectangular", parameters.rectangular.num_threads, run.rectangular.num_threads});
    if (run.true_shape.num_threads != parameters.true_shape.num_threads)
        outcome.threads_lowered.push_back({"true_shape", parameters.true_shape.num_threads, run.true_shape.num_threads});
    g_stop_file_path = outcome.arguments.stop_file_path;
    g_stop_file = path_from_utf8(g_stop_file_path);
    g_stop_file_seen.store(false);
    g_next_stop_file_check.store(0.0);

    const double start = steady_seconds();
    outcome.run = run_optimization(manager, batch_progress_callback);
    outcome.summary = summarize_batch_results(manager);
    outcome.summary.seconds = steady_seconds() - start;
    outcome.stopped_by_stop_file = g_stop_file_seen.load();

    if (outcome.run.code == k_run_too_large) {
        // Nothing was optimised: an output would only repeat the input without results.
        outcome.status = t_batch_status::run_too_large;
        return outcome;
    }
    outcome.status = t_batch_status::ok;
    const bool written = save_project(outcome.arguments.output_path, manager.parts, true, manager.stock, true,
                                      manager.technical_parameters, true, &manager.rectangular_results,
                                      &manager.linear_results, &manager.true_shape_results, true, nullptr,
                                      nullptr, &outcome.output_size);
    if (!written) outcome.status = t_batch_status::output_unwritable;
    if (outcome.output_size > 0)
        outcome.output_largest = largest_outline(manager.parts, manager.stock, manager.true_shape_results);
    return outcome;
}

int batch_exit_code(const t_batch_outcome& outcome)
{
    switch (outcome.status) {
    case t_batch_status::ok:
        return 0;
    case t_batch_status::input_unreadable:
    case t_batch_status::row_outline_at_fault:
        return 2;
    case t_batch_status::output_unwritable:
        return 3;
    case t_batch_status::run_too_large:
        return 4;
    case t_batch_status::not_run:
    case t_batch_status::no_output_named:
    case t_batch_status::several_outputs_named:
    case t_batch_status::several_stop_files_named:
    case t_batch_status::output_is_input:
    case t_batch_status::stop_file_is_input:
    case t_batch_status::stop_file_is_output:
        break;
    }
    return 1;
}

std::string run_result_meaning(const t_run_result& result)
{
    switch (result.code) {
    case k_run_ok:
        return "";
    case k_run_scale_failed:
        return "a size cannot be scaled to whole numbers for the rectangular or linear engine";
    case k_run_not_all_placed:
        return not_all_placed_text(result);
    case k_run_mixed_units:
        return "the sizes mix decimal and fractional notation";
    case k_run_too_large:
        return "the run is larger than memory allows, or its result than a project file may hold";
    default:
        return "unknown result";
    }
}

std::string batch_summary_line(const t_batch_outcome& outcome)
{
    const t_batch_summary& s = outcome.summary;
    char line[256];
    std::snprintf(line, sizeof line,
                  "velmora: %d sheet%s, %" PRId64 " of %" PRId64 " pieces placed, utilisation %.1f%%, %.2f s", s.sheets,
                  s.sheets == 1 ? "" : "s", s.pieces_placed, s.pieces_demanded, s.utilisation * 100.0, s.seconds);
    std::string text = line;
    if (s.bars > 0) text += ", " + std::to_string(s.bars) + (s.bars == 1 ? " bar" : " bars");
    if (outcome.stopped_by_stop_file) text += " (stopped by the stop file)";
    return text;
}

std::string batch_diagnostic_lines(const t_batch_outcome& outcome)
{
    // A value the readers took otherwise than written (a level beyond the settings slider, a
    // row's flag that is neither 0 nor 1 ...) is run as taken, and said so first.
    std::string lines;
    for (const t_clamped_value& clamped : outcome.input_read.clamped)
        lines += "velmora: " + clamped_value_place(clamped) + " taken as " + clamped_taken_text(clamped) + "\n";
    for (const t_batch_outcome::t_threads_lowered& lowered : outcome.threads_lowered)
        lines += "velmora: technical_parameters: " + lowered.group + " num_threads " + std::to_string(lowered.read) +
                 " is more than the " + std::to_string(lowered.run) + " processors here; the run uses " +
                 std::to_string(lowered.run) +
                 (outcome.status == t_batch_status::ok ? ", the output project keeps " + std::to_string(lowered.read)
                                                       : std::string()) +
                 "\n";
    switch (outcome.status) {
    case t_batch_status::not_run:
        return "velmora: a batch run needs an input project and an output project\n";
    case t_batch_status::no_output_named:
        return refused_arguments_line("no output project (an argument ending in .xml) was named; \"" +
                                      outcome.arguments.stop_file_path + "\" was taken as the stop file");
    case t_batch_status::several_outputs_named:
        return refused_arguments_line("more than one output project (an argument ending in .xml) was named: " +
                                      quoted_list(outcome.arguments.outputs));
    case t_batch_status::several_stop_files_named:
        return refused_arguments_line("more than one stop file (an argument not ending in .xml) was named: " +
                                      quoted_list(outcome.arguments.stop_files));
    case t_batch_status::output_is_input:
        return refused_arguments_line("the output project \"" + outcome.arguments.output_path +
                                      "\" is the input project \"" + outcome.input_path + "\"");
    case t_batch_status::stop_file_is_input:
        return refused_arguments_line("the stop file \"" + outcome.arguments.stop_file_path +
                                      "\" is the input project \"" + outcome.input_path + "\"");
    case t_batch_status::stop_file_is_output:
        return refused_arguments_line("the stop file \"" + outcome.arguments.stop_file_path +
                                      "\" is the output project \"" + outcome.arguments.output_path + "\"");
    case t_batch_status::row_outline_at_fault:
        return lines + "velmora: " + refused_row_text(outcome.refused_row) +
               "; nothing is run or written: " + outcome.input_path + "\n";
    case t_batch_status::input_unreadable:
        lines = "velmora: cannot read the input project (" + read_failure_reason(outcome.input_read) +
                "): " + outcome.input_path;
        if (outcome.error_file_is_input)
            lines += "; the error file would replace the input and is not written";
        else if (!outcome.error_file_written)
            lines += "; the error file cannot be written either: " + outcome.error_file_path;
        return lines + "\n";
    case t_batch_status::output_unwritable:
        lines += "velmora: cannot write the output project";
        if (outcome.output_size > 0)
            lines += " (" + too_large_reason(outcome.output_size, outcome.output_largest) + ")";
        lines += ": " + outcome.arguments.output_path + "\n";
        break;
    case t_batch_status::run_too_large:
        return lines + "velmora: " + too_large_run_text(outcome.run) + "\n";
    case t_batch_status::ok:
        break;
    }
    if (outcome.run.code != k_run_ok)
        lines += "velmora: result code " + std::to_string(outcome.run.code) + ": " +
                 run_result_meaning(outcome.run) + "\n";
    return lines;
}

void report_batch_outcome(const t_batch_outcome& outcome, std::FILE* out, std::FILE* err)
{
    if (outcome.status == t_batch_status::ok || outcome.status == t_batch_status::output_unwritable) {
        const std::string summary = batch_summary_line(outcome);
        std::fprintf(out, "%s\n", summary.c_str());
        std::fflush(out);
    }
    const std::string diagnostics = batch_diagnostic_lines(outcome);
    if (!diagnostics.empty()) {
        std::fputs(diagnostics.c_str(), err);
        std::fflush(err);
    }
}
