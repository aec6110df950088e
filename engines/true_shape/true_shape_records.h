#pragma once
// The records of the true-shape engine: run parameters, one part copy, one stock sheet copy,
// one placed piece, one result sheet, and the solver that holds them all.
//
// All geometry is in the caller's length unit. A record owns everything it holds; copies are
// deep. "No shape" (an empty std::optional) is a state of its own: a part defined as a circle
// has no outline, a record that was never defined has neither.
//
// Lifetimes inside one run (see t_true_shape_optimizer::optimize):
//   - part and sheet records and their input shapes: from set_part_count / set_sheet_count to
//     free_run_data at the end of the run;
//   - derived shapes, areas, rasters, groups and runs: from preparation to free_run_data;
//   - the three orders (sheet_order, parts_by_area, parts_by_box): from preparation to
//     free_best_order right after the search;
//   - result sheets and placement state: from reset_result_sheets to free_run_data.
//
// Threads: the solver is changed only by the thread that runs the engine. While evaluation
// threads run they read parts, sheets and rasters; the two state bytes are the only data
// written concurrently, hence atomics.
#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "core/platform/crt_random.h"
#include "core/raster_shape.h"

// The run parameters. Setters of t_true_shape_optimizer write them (with their clamps).
struct t_nesting_parameters {
    int32_t optimization_level = 1;  // effort of the population search
    double precision = 1e-6;         // tolerance of every length, angle and area comparison
    double offset_tolerance = 0.1;   // cleaning tolerance of the cutter offset; no setter
    double cutter_diameter = 0.0;    // distance every part outline is grown by
    uint8_t rotation_center = 1;     // 0: turn about the reference point; 1: about the box centre
    double resolution = 1.0;         // height of one raster row
    uint8_t starting_corner = 0;     // 0..3
    uint8_t starting_direction = 0;  // 0 or 1
    uint8_t cutter_type = 0;         // 1: neighbouring cuts may overlap (offset in whole rows)
    int32_t random_seed = 0;
    int32_t num_threads = 4;
};

// A table of rasters; `count` always equals rasters.size().
struct t_raster_array {
    std::vector<t_raster_shape> rasters;
    int32_t count = 0;
};

// Destroys every raster and frees the table; count 0.
void release_raster_array(t_raster_array& array);
// release_raster_array, then n new empty rasters (none when n <= 0).
void resize_raster_array(t_raster_array& array, int32_t n);

// A polygon with a second bounding box kept beside its own (all four 0 when not filled).
// The engine keeps here the box of the plain rotated outline grown by the cutter, which the
// result building needs after the polygon itself has been grown and moved.
struct t_offset_polygon : t_polygon {
    double box_min_x = 0.0;
    double box_min_y = 0.0;
    double box_max_x = 0.0;
    double box_max_y = 0.0;

    t_offset_polygon() = default;
    // A copy of the polygon with box values 0.
    explicit t_offset_polygon(const t_polygon& polygon) : t_polygon(polygon) {}
};

// A circle with a second bounding box (note the order: x pair, then y pair).
struct t_offset_circle : t_circle {
    double box_min_x = 0.0;
    double box_max_x = 0.0;
    double box_min_y = 0.0;
    double box_max_y = 0.0;

    t_offset_circle() = default;
    explicit t_offset_circle(const t_circle& circle) : t_circle(circle) {}
};

// One allowed orientation of a part: the raster number, the kept rotation and whether it is
// the mirror image.
struct t_orientation_entry {
    int32_t raster = -1;
    int32_t rotation = -1;
    uint8_t mirrored = 0;

    friend bool operator==(const t_orientation_entry&, const t_orientation_entry&) = default;
};

// One part copy to be placed (a part row of quantity 3 gives three records).
//
// The per-rotation arrays (rotated_outlines, offset_outlines, rotated_holes, offset_holes,
// kept_angles) hold rotation_count entries once preparation has dropped the rotations that
// repeat an earlier shape. Every rotated and offset outline is moved so that its box starts at
// (0, 0); rotated_holes[k] lie in the frame of rotated_outlines[k], offset_holes[k] in the
// frame of offset_outlines[k]. An inner hole array is empty when the part has no holes.
struct t_true_shape_part {
    uint8_t kind = 255;  // 0 polygon, 1 circle; 255 when not defined
    std::vector<t_hole> holes;       // as the caller defined them
    std::vector<t_hole> work_holes;  // after the start-corner transform
    int32_t n_holes = 0;
    std::vector<std::vector<t_hole>> rotated_holes;
    std::vector<std::vector<t_hole>> offset_holes;
    std::optional<t_polygon> outline;       // kind 0, as defined
    std::optional<t_polygon> work_outline;  // after the start-corner transform
    std::vector<t_polygon> rotated_outlines;
    std::vector<t_offset_polygon> offset_outlines;  // box values: rotated box grown by the cutter
    std::optional<t_circle> circle;       // kind 1, as defined
    std::optional<t_circle> work_circle;  // after the start-corner transform
    std::optional<t_circle> normal_circle;        // work_circle moved to (0, 0)
    std::optional<t_offset_circle> offset_circle;  // grown by the cutter, moved to (0, 0)
    std::vector<t_orientation_entry> orientations;
    uint8_t mirror_allowed = 0;
    int32_t part_tag = -1;
    int32_t rotation_count = 0;  // allowed rotations; after preparation the kept ones
    int32_t orientation_count = 0;
    int32_t part_index = -1;
    std::vector<double> kept_angles;  // angle (degrees) of each kept rotation, in input order
    std::vector<double> angles;       // allowed angles as defined
    double net_area = 0.0;      // outline minus holes (absolute after preparation)
    double outline_area = 0.0;  // signed from the area step, absolute after preparation
    double rotation_step = 0.0;
    double reference_x = 0.0;  // the point the part turns about
    double reference_y = 0.0;
};

// Empties a part record: every shape, hole array and angle array is dropped, and the scalar
// fields return to their construction values (orientation_count included, so that no count
// outlives its array).
void clear_true_shape_part(t_true_shape_part& part);

// One stock sheet copy.
struct t_true_shape_sheet {
    uint8_t kind = 255;  // 0 polygon, 1 circle; 255 when not defined
    std::optional<t_polygon> outline;
    std::optional<t_polygon> work_outline;            // after the start-corner transform
    std::optional<t_offset_polygon> final_outline;    // counter-clockwise, box at (0, 0)
    std::optional<t_circle> circle;
    std::optional<t_circle> work_circle;
    std::optional<t_offset_circle> final_circle;      // radius reduced by margin, box at (0, 0)
    int32_t sheet_tag = -1;
    std::vector<t_hole> holes;
    std::vector<t_hole> work_holes;
    int32_t n_holes = 0;
    std::vector<t_hole> final_holes;  // in the frame of final_outline / final_circle
    int32_t raster_index = -1;
    int32_t sheet_group = 0;
    int32_t sheet_index = -1;
    double margin = 0.0;
    double net_area = 0.0;
    double outline_area = 0.0;
};

// Empties a sheet record: shapes and hole arrays dropped, construction values restored.
void clear_true_shape_sheet(t_true_shape_sheet& sheet);

// One placed piece, in a solution (no shapes) and in a result sheet (with its placed shapes).
struct t_true_shape_placement {
    uint8_t kind = 0;
    std::optional<t_polygon> outline;
    std::optional<t_circle> circle;
    std::vector<t_hole> holes;
    int32_t n_holes = 0;
    std::optional<t_polygon> offset_outline;
    std::optional<t_circle> offset_circle;
    uint8_t mirrored = 0;
    int32_t rotation = 0;  // index into the part's kept_angles
    int32_t part_index = 0;
    int32_t part_tag = 0;
    double offset_x = 0.0;  // translation of the placed piece
    double offset_y = 0.0;
    double x = 0.0;  // raster origin of the orientation on the sheet, length units
    double y = 0.0;
};

// Deep copy of every shape and scalar; nothing happens when both are the same record.
void assign_placement(t_true_shape_placement& target, const t_true_shape_placement& other);
// Negate x (mirror_placement_x) or y (mirror_placement_y) of the placed outline or circle
// centre, of every hole and of the offset. Boxes of the moved shapes are refreshed.
void mirror_placement_x(t_true_shape_placement& placement);
void mirror_placement_y(t_true_shape_placement& placement);

// One filled sheet.
struct t_true_shape_result_sheet {
    std::vector<t_true_shape_placement> placements;
    int32_t piece_count = 0;
    int32_t sheet_index = -1;  // the sheet record it lies on
    double placed_area = 0.0;
    double width = 0.0;
    double height = 0.0;
    double min_x = k_empty_box_min;
    double min_y = k_empty_box_min;
    double max_x = k_empty_box_max;
    double max_y = k_empty_box_max;
};

// target := the first piece_count placements of other and every scalar field; nothing
// happens when both are the same record.
void assign_result_sheet(t_true_shape_result_sheet& target,
                         const t_true_shape_result_sheet& other);

struct t_true_shape_solver {
    int32_t orientation_total = 0;  // number of orientation rasters of the run
    t_nesting_parameters parameters;
    t_raster_array occupancy_rasters;  // per orientation: outline grown by the cutter
    t_raster_array test_rasters;       // per orientation: plain outline (cutter type 1 only)
    t_raster_array sheet_rasters;      // per distinct sheet
    std::vector<int32_t> sheet_order;   // positions of the sheets in filling order
    std::vector<int32_t> parts_by_area;  // part numbers by decreasing outline area
    std::vector<int32_t> parts_by_box;   // part numbers by decreasing box area
    double column_scale = 1.0;  // columns per length unit of every raster of the run
    double preparation_seconds = 0.0;
    int32_t part_count = 0;  // == parts.size()
    std::vector<t_true_shape_part> parts;
    std::vector<int32_t> part_groups;  // group of identical parts of each part
    int32_t distinct_part_count = 0;
    int32_t duplicate_run_count = 0;
    int32_t sheet_count = 0;  // == sheets.size()
    std::vector<t_true_shape_sheet> sheets;
    std::vector<int32_t> sheet_groups;  // group of identical sheets of each sheet
    int32_t distinct_sheet_count = 0;
    int32_t sheet_run_count = 0;          // runs of equal sheet_group along sheet_order
    std::vector<int32_t> sheet_run_last;  // last position of each run
    std::vector<int32_t> sheet_run_of;    // run of each position
    t_raster_shape work_raster;           // raster of the sheet being filled
    int32_t placed_piece_count = 0;
    std::vector<int32_t> sheet_of_part;    // run_sheet_count while unplaced
    std::vector<int32_t> result_of_sheet;  // run_sheet_count while none
    int32_t run_sheet_count = 0;
    int32_t run_part_count = 0;
    double placed_area_total = 0.0;
    // The output of a run in creation order. A deque keeps references to earlier sheets valid
    // while later ones are appended.
    std::deque<t_true_shape_result_sheet> result_sheets;
    double search_seconds = 0.0;
    // Layout evaluations the search of the last run made (copies of an identical layout in the
    // one-thread path not counted); for benchmarks. Written only on the engine's thread.
    int64_t evaluation_count = 0;
    uint8_t reverse_rotation = 0;   // the start-corner transform is a reflection
    uint8_t mirror_top_bottom = 0;  // the start direction is 1
    // State bytes: both 1 when idle; 0/0 while running; stop_requested 1 asks for a stop;
    // idle 1 during a run means the engine ended it early. They only change between 0 and 1.
    std::atomic<uint8_t> stop_requested{1};
    std::atomic<uint8_t> idle{1};
    // The engine's one random generator (0..32767), seeded from random_seed at the start of a
    // run; drawn from only on the thread that runs the engine.
    t_crt_random random;

    int32_t result_sheet_count() const { return static_cast<int32_t>(result_sheets.size()); }
    bool stop_is_requested() const { return stop_requested.load(std::memory_order_relaxed) != 0; }
};

// Drops every result sheet and the placement state: placed_piece_count 0, sheet_of_part and
// result_of_sheet freed, placed_area_total 0.
void release_result_sheets(t_true_shape_solver& solver);
// Drops the sheet runs, every part and sheet record with their groups (both counts 0), the
// three raster tables and the result sheets.
void free_run_data(t_true_shape_solver& solver);
// Drops sheet_order, parts_by_area and parts_by_box.
void free_best_order(t_true_shape_solver& solver);
// free_run_data, release_result_sheets and the work raster: everything a run may leave.
void clear_true_shape_solver(t_true_shape_solver& solver);
// Empties the result list and sets up the placement state for a new search: every part
// unplaced, no sheet used (both marked with run_sheet_count), placed area 0.
void reset_result_sheets(t_true_shape_solver& solver);
