#pragma once
// The batch run: optimises a project without any window, so that other programs (or a
// server without a display) can use the optimiser:
//
//   velmora input.xml output.xml [stopfile]
//
// The first argument is the input project. A further argument whose file-name extension is
// "xml" in any letter case names the output project, any other argument the stop file. Arguments
// that do not name one run are refused before anything is read, run or written, with the usage
// line: more than one output project (velmora in.xml out.xml stop.xml would otherwise write to
// one and leave the other as it was), more than one stop file (only one would be watched), no
// output project (a run whose layouts go nowhere comes of a mistyped output name, "result.out"
// being taken as the stop file), an output project that names the input, as written or as it
// resolves (./in.xml, a link to it), which the run would replace, or a stop file that names the
// input or the output project, as written or as it resolves (names_same_file): it exists from
// the start, so the run would stop at once and write an empty result, over the earlier one
// when the stop file is a link to the output. The run takes the input's
// parts, stock, technical parameters and interface settings (the interface settings go into
// g_app_state and are never written back), runs with the rectangular and true-shape thread
// counts lowered to the processor count (saying so on standard error: "velmora:
// technical_parameters: true_shape num_threads 300 is more than the 8 processors here; the run
// uses 8, the output project keeps 300"), optimises on the calling thread and writes the parts,
// stock, parameters (the thread counts as read) and the rectangular,
// linear and true-shape results (as the window's project save writes them; no header, no
// interface settings) to the output project, so a bar user gets the cutting plan too. It ends early, keeping what it found,
// as soon as the stop file exists as a regular file.
//
// When the input cannot be read (the arguments being taken), the file named by the second
// argument (whatever its extension) receives two lines, the version text and "ERROR: Cannot
// open input file!", and nothing is optimised. The error lines never replace the input file
// itself (a damaged project may still be repaired by hand): when the second argument names the
// input (a stop file so named is refused with the arguments; the file may change in between),
// nothing is written.
//
// Failures reach the caller (batch_exit_code): 1 when the arguments are refused (the line says
// why, names the arguments and gives the usage; no error file is written, as each argument may
// name a file of the user's), 2 when the input cannot be read (also when it
// could not be written again: its parts and stock, as the output would hold them, would exceed
// the largest file the program reads; refused before the run), 2 without an error file when
// the input holds a part or stock row whose outline a run must not take (row_outline_fault,
// project/outline_predicates.h: a polygon of no vertex, or holes beside a main shape of nothing,
// which the window's grids refuse at Start as "Length: 0"; an outline that encloses no area, one
// wider or higher than the largest coordinate, a hole not inside the outline, which the window
// refuses at Start as "Shape"; or a row without an outline whose Length or Width passes the
// largest coordinate, refused as that size; the line gives the
// window's words and names the row; nothing is run or written), 3 when the
// output cannot be written (for a result larger than a project file may hold, the line tells
// at least how many bytes it would take, the bound and the largest outline, as a refused
// input's line does), 4 when the run is larger than memory allows or its parts and stock alone
// larger than a project file may hold (refused before it allocates; nothing is written), each
// with one line on standard error. A run that ends with result
// code 8, 9 or 10 still writes its output and exits 0, with the code and its meaning on
// standard error. A value of the input the readers take otherwise than written (a level
// beyond the settings slider at its bound; a row's flag that is neither 0 nor 1 at its default,
// a quantity at its bound) is told first on standard error ("velmora: technical_parameters:
// true_shape optimization_level 2147483648 taken as 200", "velmora: parts row 6: use_it true
// taken as 1"); the output holds it as taken. A run whose part asks by its rotation step for
// more orientations than a part is prepared in is refused as too large (4). Standard output gets one summary line per run (sheets, pieces placed,
// utilisation, time).
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "optimizer/optimization_manager.h"
#include "optimizer/run_result.h"
#include "optimizer/thread_caps.h"
#include "project/outline_predicates.h"
#include "project/part_row.h"
#include "project/program_paths.h"
#include "project/project_file.h"
#include "project/stock_row.h"
#include "project/technical_parameters.h"

// The line the error file ends with.
inline constexpr const char* k_batch_input_error = "ERROR: Cannot open input file!";

// Whether `argument` names the output project: its extension is "xml" in any letter case.
bool names_output_project(std::string_view argument);

// The further arguments (after the input) sorted by kind, in the order given. A run takes one
// output project and at most one stop file.
struct t_batch_arguments {
    std::vector<std::string> outputs;     // the arguments naming an output project
    std::vector<std::string> stop_files;  // every other argument
    std::string output_path;     // the output project when exactly one argument names one, else ""
    std::string stop_file_path;  // the stop file when exactly one argument names one, else ""
};
t_batch_arguments sort_batch_arguments(std::span<const std::string> further_arguments);

// Whether two paths (UTF-8) name the same file: the same text, one file that exists under both
// (another spelling, a symbolic or hard link), or, where either does not exist, the same path
// once each is made absolute with its existing folders resolved and "." and ".." taken out.
bool names_same_file(const std::string& first, const std::string& second);

// The first part row, else the first stock row, whose outline a run must not take
// (row_outline_fault, project/outline_predicates.h: an outline of nothing, one that encloses no
// area, one larger than a row's sizes may be, a hole not inside the outline), or without an
// outline whose Length or Width passes the bound the grids hold them to (extent_within_bounds,
// core/value_bounds.h), in use or not, as the window refuses every such row at Start. A
// default (row 0) when there is none.
struct t_refused_row {
    bool stock = false;   // a stock row, else a part row
    int32_t row = 0;      // 1 for the list's first row
    std::string label;
    t_mixed_number length;
    size_t holes = 0;
    t_row_outline_fault fault;
    t_mixed_number width;
    bool size_too_large = false;  // no outline at fault, but a size beyond the bound
    bool width_named = false;     // of such a row: its Width (its Length is within), else its Length

    explicit operator bool() const { return row > 0; }
};
t_refused_row first_refused_row(const t_parts_list& parts, const t_stock_list& stock);

// processor_count and cap_thread_counts: optimizer/thread_caps.h; file_name_extension:
// project/program_paths.h.

// Replaces the file at `path` (UTF-8) by the two lines of an unreadable input: `version` and
// k_batch_input_error, each ended by a newline, through a sibling file (replace_file_by_sibling).
// False when it cannot be written completely; a file that was there is then as it was.
bool write_batch_error_file(const std::string& path, std::string_view version);

// The batch run's progress callback: when the stop file of the current run exists as a
// regular file, asks g_optimization_manager to stop; otherwise does nothing. One file-status
// query per call, no allocation; safe to call from any thread while the run is active (the
// stop-file path does not change during a run, and the callback only ever writes 1).
void batch_progress_callback();
// Whether batch_progress_callback found the stop file during the current (or last) run.
bool batch_stop_file_seen();

// What one batch run placed, for the summary line. Sheets and pieces count identical sheets
// and bars as often as their quantity says.
struct t_batch_summary {
    int32_t sheets = 0;           // rectangular and true-shape result sheets
    int32_t bars = 0;             // bars cut by the linear phase
    int64_t pieces_placed = 0;    // on sheets and bars
    int64_t pieces_demanded = 0;  // sum of the quantities of the part rows in use
    double utilisation = 0.0;     // placed area / net area of the sheets used, 0 to 1
    double seconds = 0.0;         // wall time of the optimisation
};
t_batch_summary summarize_batch_results(const t_optimization_manager& manager);

// How a batch run ended. A default-constructed outcome is a failure (not_run).
enum class t_batch_status : uint8_t {
    not_run = 0,        // fewer than two arguments: nothing was done
    ok,                 // the run took place and the output was written
    input_unreadable,   // the input project could not be read; no run
    output_unwritable,  // the run took place but the output project could not be written
    run_too_large,      // the run was refused before it allocated (result code 11); no output
    no_output_named,    // no further argument names an output project; nothing read, run or written
    several_outputs_named,     // more than one argument names an output project; as no_output_named
    several_stop_files_named,  // more than one argument names a stop file; as no_output_named
    output_is_input,           // the output project names the input; as no_output_named
    stop_file_is_input,        // the stop file names the input; as no_output_named
    stop_file_is_output,       // the stop file names the output project; as no_output_named
    row_outline_at_fault,  // the input holds a row whose outline a run must not take; no run, nothing written
};

struct t_batch_outcome {
    t_batch_status status = t_batch_status::not_run;
    std::string input_path;
    std::string error_file_path;  // the second argument, for an unreadable input
    t_batch_arguments arguments;
    t_project_read_result input_read;  // why the input was refused
    t_refused_row refused_row;  // status row_outline_at_fault
    bool error_file_written = false;
    bool error_file_is_input = false;  // the second argument names the unreadable input: left alone
    bool stopped_by_stop_file = false;
    t_run_result run;  // the run's result code and details (status ok / output_unwritable)
    // Of an output refused for its size: at least the bytes it would take (0 otherwise), and
    // the single outline that writes the most, by its row or result sheet (largest_outline).
    std::uintmax_t output_size = 0;
    t_refused_value output_largest;
    t_batch_summary summary;
    // The thread counts of the input the run lowered to the processors here ("rectangular",
    // "true_shape"); the output keeps them as read.
    struct t_threads_lowered {
        std::string group;
        int32_t read = 0;
        int32_t run = 0;
    };
    std::vector<t_threads_lowered> threads_lowered;
};

// The whole batch run on g_optimization_manager, g_app_state and g_project_info, which must
// exist (init_application_common). `arguments` are the command-line arguments after the
// program name (at least two). Sets g_batch_input_path and g_stop_file_path. Writes nothing
// to the standard streams (see report_batch_outcome).
t_batch_outcome run_batch_mode(std::span<const std::string> arguments);

// The process exit status of an outcome: 0 ok, 2 input unreadable or holding a row without an
// outline, 3 output unwritable, 4 run too large, 1 not run or arguments refused.
int batch_exit_code(const t_batch_outcome& outcome);

// The meaning of a run result, as the standard-error line gives it ("" for code 0; code 9 names
// a strategy setting that selects none, not_all_placed_text).
std::string run_result_meaning(const t_run_result& result);
// The summary line (without newline), e.g.
// "velmora: 9 sheets, 155 of 155 pieces placed, utilisation 46.8%, 1.23 s".
std::string batch_summary_line(const t_batch_outcome& outcome);
// The lines for standard error, each ended by a newline; "" when there is nothing to say.
std::string batch_diagnostic_lines(const t_batch_outcome& outcome);
// Prints the summary line (runs only) to `out` and the diagnostic lines to `err`.
void report_batch_outcome(const t_batch_outcome& outcome, std::FILE* out, std::FILE* err);
