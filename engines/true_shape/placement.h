#pragma once
// Placement on the sheet raster: one evaluation of a candidate layout.
//
// A layout (t_true_shape_solution, population_search.h) is an order of the candidate pieces,
// one orientation mask per piece and a placement strategy. Evaluating it offers the pieces in
// that order to a placer that looks for a free position on a working copy of the sheet's
// raster, and merges each placed piece's raster into that copy so that it blocks later pieces.
//
// Coordinates: rows of height `resolution` along y, integer columns along x at the run's
// `column_scale` columns per unit; a piece raster lists the columns its material covers per
// row (part form), the sheet raster the columns that are not available (sheet form). A piece
// at column x and row r has its raster origin at (x / column_scale, r * resolution) in the
// normalised sheet frame (the sheet's box starts at (0, 0)).
//
// Which rasters: collision tests use the plain outlines (`test_rasters`) when the cutter type
// is not 0 and the outlines grown by the cutter (`occupancy_rasters`) otherwise; what is merged
// into the sheet is always the grown outline. With cutter type 1 the grown raster is merged V
// rows lower and V * resolution further left (V = the cutter diameter in whole rows, rounded
// up unless within the precision), so neighbouring pieces keep exactly one cut between them.
//
// Position hints: per orientation raster one {x, row} pair in the worker's t_index_cache. All
// positions before the hint (lower rows, and columns left of x in the hint row) are known to be
// blocked for that raster within the current evaluation; the evaluation resets them first.
//
// Threads: an evaluation reads the parts, the sheet and every raster table, and writes only the
// solution, the worker's workspace and the worker's hint cache, so evaluations of different
// solutions run on different threads at once. The progress callbacks are called from whatever
// thread evaluates.
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "engines/true_shape/engine_callback.h"
#include "engines/true_shape/sheet_candidates.h"
#include "engines/true_shape/true_shape_records.h"

struct t_true_shape_solution;

// Everything an evaluation reads, the same for every solution of a batch. All pointers are
// borrowed from the solver and the main loop, which keep them alive and unchanged while
// evaluations run; only the two state bytes may change (from 0 to 1) meanwhile.
struct t_evaluation_context {
    const std::vector<t_true_shape_part>* parts = nullptr;
    const std::vector<int32_t>* part_groups = nullptr;
    const t_true_shape_sheet* sheet = nullptr;
    const t_nesting_parameters* parameters = nullptr;
    std::span<const int32_t> candidates;  // part numbers; a solution indexes into this list
    const t_raster_array* test_rasters = nullptr;
    const t_raster_array* occupancy_rasters = nullptr;
    const t_raster_array* sheet_rasters = nullptr;
    double column_scale = 1.0;
    t_engine_callback progress_function;  // the caller's relay
    t_engine_callback progress_hook;
    const std::atomic<uint8_t>* stop_requested = nullptr;
    const std::atomic<uint8_t>* idle = nullptr;

    // A stop was asked for, or the engine ended the run itself.
    bool should_stop() const {
        return (stop_requested && stop_requested->load(std::memory_order_relaxed) != 0) ||
               (idle && idle->load(std::memory_order_relaxed) != 0);
    }
    // progress_hook, then the progress function (each when set).
    void report_progress() const {
        progress_hook();
        progress_function();
    }
    // The table the collision tests use (see the header comment).
    const t_raster_array& collision_rasters() const {
        return parameters->cutter_type != 0 ? *test_rasters : *occupancy_rasters;
    }
};

// The context of one sheet of the solver's run.
t_evaluation_context make_evaluation_context(const t_true_shape_solver& solver,
                                             const t_true_shape_sheet& sheet,
                                             std::span<const int32_t> candidates,
                                             const t_engine_callback& progress_function,
                                             const t_engine_callback& progress_hook);

// What one evaluation needs besides the solution, owned by one worker and reused from one
// evaluation to the next so that evaluations do not allocate once warmed up.
struct t_evaluation_workspace {
    t_raster_shape work_raster;    // copy of the sheet raster with the placed pieces merged in
    std::vector<int32_t> widest_gaps;  // per row of work_raster (compute_widest_gaps)
    std::vector<uint8_t> placed;   // per order position: the piece is placed
    t_raster_row scratch_row;      // a piece row widened by the clearance
};

// The widest run of available columns of each of the raster's rows first_row .. end_row - 1
// (sheet form): the largest distance between a blocked interval's end and the next one's
// start, or from column 0 to the first start; -1 for a row without intervals, where nothing
// is available. `gaps` gets one entry per row of the raster. The placers skip a row where the
// piece's widest row (t_raster_shape::widest_row) would land on a row without that much room:
// no column of it could fit, so the skip changes nothing but the time.
void compute_widest_gaps(const t_raster_shape& raster, int32_t first_row, int32_t end_row,
                         std::vector<int32_t>& gaps);

// One hint of a t_index_cache entry.
struct t_position_hint {
    int32_t x = 0;
    int32_t row = -1;  // -1: nothing known yet
};

t_position_hint read_hint(const t_index_cache& cache, int32_t raster);
void write_hint(t_index_cache& cache, int32_t raster, t_position_hint hint);
// Every one of n hints becomes {0, -1}; the cache is resized to n entries when it has another
// size.
void reset_hints(t_index_cache& cache, int32_t n);

// Columns kept free between placed pieces. A column stands for the points within half a
// column of it, so two pieces whose intervals merely touch may overlap by up to one column
// (1e-8 of the widest sheet's width, growing with the sheet). Every placed piece is therefore
// merged one column wider on each side; the sheet's own border and holes are not widened, so a
// part exactly as wide as the sheet still fits.
inline constexpr int32_t k_column_clearance = 1;

// Collision test of a piece whose raster origin is at column x and row `row` of the sheet
// raster (the caller keeps row + piece rows within the sheet). True when blocked: some covered
// interval of the piece overlaps a blocked interval of the sheet row it lands in by more than
// an end column (touching is allowed). Then `row_exhausted` tells that no position further
// right in this row can fit, and otherwise `resume_column` is the next column worth testing
// (every column before it is blocked too). The piece's vertex cells are probed first when it
// has fewer of them than rows.
bool test_position(const t_raster_shape& sheet, const t_raster_shape& piece, int32_t x,
                   int32_t row, int32_t& resume_column, bool& row_exhausted);
// The same, comparing the piece's rows from `first_row` on (cyclically) and leaving there the
// row that found the collision: searches pass it from one test to the next.
bool test_position(const t_raster_shape& sheet, const t_raster_shape& piece, int32_t x,
                   int32_t row, int32_t& resume_column, bool& row_exhausted, int32_t& first_row);

// The lowest, then leftmost free position of the piece in rows from the hint's row up to
// `last_row` (in: the highest row allowed; out: the row found). On success the hint becomes the
// position found. False when no row up to last_row has room (hint unchanged).
// With `widest_gaps` (compute_widest_gaps of `sheet`), rows the piece's widest row cannot fit
// in are passed over without a test.
bool find_lowest_fit(const t_raster_shape& sheet, const t_raster_shape& piece, int32_t& out_x,
                     int32_t& out_row, int32_t& last_row, t_position_hint& hint,
                     const int32_t* widest_gaps = nullptr);

// Bounding box of the pieces placed so far, in length units of the normalised sheet frame.
struct t_solution_box {
    double min_x = k_empty_box_min;
    double min_y = k_empty_box_min;
    double max_x = k_empty_box_max;
    double max_y = k_empty_box_max;
};

// One piece as the placers see it: its part's kind, its orientations (consecutive rasters
// from first_raster) and its mask (1 = tried in pass 0, 0 = tried in pass 1).
struct t_piece_request {
    uint8_t kind = 0;
    int32_t orientation_count = 0;
    int32_t first_raster = 0;
    std::span<const uint8_t> mask;
};

// The position a placer chose.
struct t_piece_choice {
    int32_t x = 0;
    int32_t row = 0;
    int32_t orientation = -1;  // index into the part's orientations
};

// Lowest-position strategy: per orientation of the pass, the lowest-leftmost fit; a lower y
// wins (by more than the precision), an equal y (within it) only with a smaller bounding box of
// the solution and the piece. A circle piece counts y only. Later orientations search no
// higher than the best row found. True when a position was chosen; a stop seen before an
// orientation returns what was chosen so far.
bool place_piece_lowest(const t_raster_shape& work_raster, const t_piece_request& piece,
                        int pass, double sheet_height, const t_evaluation_context& context,
                        t_index_cache& hints, const t_solution_box& box, t_piece_choice& out,
                        const int32_t* widest_gaps = nullptr);

// Smallest-box strategy: per orientation of the pass and row, the leftmost fit; the position
// whose box together with the solution's is smallest wins. Rows are searched only while the
// piece stays below the top of the best box so far (at first the solution's box grown by the
// piece's largest extent plus 1.0), and an orientation ends once a position inside the
// solution's box is found.
bool place_piece_smallest_box(const t_raster_shape& work_raster, const t_piece_request& piece,
                              int pass, const t_evaluation_context& context,
                              t_index_cache& hints, const t_solution_box& box,
                              t_piece_choice& out, const int32_t* widest_gaps = nullptr);

// Merges a grown piece raster into the working raster with its origin at (x, row), every
// interval widened by `clearance` columns on each side: every row lands in sheet row row + its
// index; rows below 0 are skipped and rows beyond the sheet end the merge. With cutter type 1
// the caller passes the position already moved by the cutter. `scratch` is a reusable buffer.
void merge_piece(t_raster_shape& work_raster, const t_raster_shape& piece, int32_t x,
                 int32_t row, int32_t clearance, t_raster_row& scratch);

// The cutter shift of cutter type 1 in whole rows: trunc(d / resolution), plus 1 unless the
// remainder is within the precision.
int32_t cutter_shift_rows(const t_nesting_parameters& parameters);

// Evaluates the solution: offers its pieces in order to the placer of its strategy, in two
// passes (the orientations whose mask byte is 1, then for the pieces still unplaced those whose
// byte is 0), and records where each piece went, the placed area and the bounding box. Sets
// `evaluated` also after a stop, which ends the evaluation before the next piece.
void place_sequence_on_sheet(t_true_shape_solution& solution, const t_evaluation_context& context,
                             t_index_cache& hints, t_evaluation_workspace& workspace);

// Height of the sheet in the normalised frame: 2 r for a circle, else the height of the box of
// its final outline (0 when the sheet has neither).
double placement_sheet_height(const t_true_shape_sheet& sheet);
