#pragma once
// The true-shape nesting engine as its caller sees it.
//
// The caller (the optimisation manager) sets the parameters, describes every part copy and
// every stock sheet copy through the index-based input operations, runs the engine with
// optimize() and reads the placed pieces back with get_result_piece() from inside
// results_hook. A run consumes its inputs: when optimize() returns, every part and sheet
// record is gone and the caller describes them anew for the next run.
//
// Order of the input operations: set_part_count, then for each part set_part (or
// set_part_rotation_table and set_part_rotation), set_part_vertex, set_part_arc (after the
// vertices), set_part_hole and its vertices and arcs; then set_sheet_count, set_sheet and its
// vertices, arcs and holes. Numbers are 0-based. An operation whose numbers are out of range,
// or that is called while a run is in progress, does nothing at all; operations report
// nothing. The caller must not call a vertex or arc operation on a circle outline or hole.
//
// State: the engine is idle when both state bytes of the solver are set (after construction
// and after every run). During a run stop_requested 0 means "keep going"; request_stop() (from
// any thread) asks the run to end at its next check; idle 1 during a run means the engine
// itself ended it early.
//
// Threads: every operation is called on the thread that runs the engine. request_stop() and
// the callbacks' use of it may come from any thread; the progress function and progress_hook
// are also called from the engine's evaluation threads and must be safe for that.
#include <cstdint>
#include <string>

#include "engines/true_shape/engine_callback.h"
#include "engines/true_shape/true_shape_records.h"

// One placed piece as get_result_piece reports it.
struct t_result_piece {
    int32_t kind = 0;          // the part's kind: 0 polygon, 1 circle
    int32_t vertex_count = 0;  // vertices of the placed polygon; 0 for a circle
    double centre_x = 0.0;     // placed circle; 0 for a polygon
    double centre_y = 0.0;
    double radius = 0.0;
    double angle = 0.0;     // degrees of the piece's kept rotation
    uint8_t mirrored = 0;   // 1: placed mirrored
    int32_t n_holes = 0;    // the part's hole count
    double offset_x = 0.0;  // translation of the placed piece
    double offset_y = 0.0;
    int32_t sheet_index = 0;  // sheet record the result sheet lies on
    int32_t part_index = 0;   // part record placed
    int32_t sheet_tag = 0;
    int32_t part_tag = 0;
};

// Allowed rotations of one part are capped here: a finer step than 360 / this would need
// memory without bound (and overflow the count) for no gain a cutter could use.
inline constexpr int32_t k_max_rotation_count = 360000;

// The rotations set_part offers a part of rotation step `step` (degrees) at tolerance
// `precision`: one for a step within the precision of 0, negative or not finite; else the
// whole steps in a turn (at least one), at most k_max_rotation_count. A circle part without
// holes keeps one rotation whatever its step.
int32_t rotations_of_step(double step, double precision);

struct t_true_shape_optimizer {
    std::string version = "2022.12.29.0";
    t_true_shape_solver solver;
    int32_t result_cursor = -1;  // result sheet get_result_piece last looked up; -1 none
    const t_true_shape_result_sheet* result_cursor_node = nullptr;  // that sheet; null none
    // Called by the search after every generation and every evaluated solution, each time
    // right before the progress function.
    t_engine_callback progress_hook;
    // Called once at the end of every run that reached the search, while the result sheets
    // exist: the only place where get_result_piece finds anything.
    t_engine_callback results_hook;
    // Called once right after preparation.
    t_engine_callback prepared_hook;
    // Kept for the caller; the engine never calls it.
    t_engine_callback single_sheet_hook;
    // The caller's progress relay, called between the engine's steps (and from evaluation
    // threads). It passes a stop of the caller on with request_stop().
    t_engine_callback progress_function;

    t_true_shape_optimizer() = default;
    ~t_true_shape_optimizer();
    t_true_shape_optimizer(const t_true_shape_optimizer&) = delete;
    t_true_shape_optimizer& operator=(const t_true_shape_optimizer&) = delete;

    bool is_idle() const;
    // Asks a run in progress to end at its next check; safe from any thread.
    void request_stop();

    // ---- parameters (clamped; see each) ----
    void set_optimization_level(int32_t n);  // n < 1 -> 1
    void set_precision(double p);            // p <= 1e-8 -> 1e-6; acts in any state
    void set_cutter_diameter(double d);
    void set_rotation_center(uint8_t v);     // not 0/1 -> 1
    void set_resolution(double r);           // not > 0 -> 1.0
    void set_starting_corner(uint8_t v);     // not 0..3 -> 0
    void set_starting_direction(uint8_t v);  // not 0/1 -> 0
    void set_cutter_type(uint8_t v);         // not 0/1 -> unchanged
    void set_random_seed(int32_t s);         // acts in any state
    void set_num_threads(int32_t n);         // n < 1 -> 1; acts in any state

    // ---- parts ----
    void set_part_count(int32_t n);
    // Kind 0 polygon of vertex_count zeroed vertices, kind 1 circle. The allowed angles are
    // 0, step, 2 step ... (360 / step of them count); one rotation at 0 when the step is not
    // above the precision or negative, and for a circle without holes. `reserved` is ignored.
    void set_part(int32_t p, uint8_t kind, int32_t vertex_count, double centre_x,
                  double centre_y, double radius, int32_t n_holes, double rotation_step,
                  double reference_x, double reference_y, uint8_t mirror_allowed,
                  int32_t reserved, int32_t part_tag);
    // As set_part with an explicit table of angle_count angles (at least 1; exactly 1 for a
    // circle without holes), filled by set_part_rotation.
    void set_part_rotation_table(int32_t p, uint8_t kind, int32_t vertex_count,
                                 double centre_x, double centre_y, double radius,
                                 int32_t n_holes, int32_t angle_count, double reference_x,
                                 double reference_y, uint8_t mirror_allowed, int32_t reserved,
                                 int32_t part_tag);
    void set_part_rotation(int32_t p, int32_t k, double angle);
    void set_part_vertex(int32_t p, int32_t i, double x, double y, int32_t tag);
    // Edge i becomes an arc about the centre; radius and angles follow from its end vertices
    // when the run starts. Call after the vertices.
    void set_part_arc(int32_t p, int32_t i, double centre_x, double centre_y, uint8_t direction,
                      int32_t tag);
    // Kind 0: a polygon of vertex_count zeroed vertices; any other kind: a circle.
    void set_part_hole(int32_t p, int32_t k, uint8_t kind, int32_t vertex_count,
                       double centre_x, double centre_y, double radius,
                       uint8_t parts_inside_allowed, int32_t index);
    void set_part_hole_vertex(int32_t p, int32_t k, int32_t i, double x, double y, int32_t tag);
    void set_part_hole_arc(int32_t p, int32_t k, int32_t i, double centre_x, double centre_y,
                           uint8_t direction, int32_t tag);

    // ---- sheets ----
    void set_sheet_count(int32_t n);
    // Kind 0 polygon of vertex_count vertices, kind 1 circle.
    void set_sheet(int32_t s, uint8_t kind, int32_t vertex_count, double centre_x,
                   double centre_y, double radius, int32_t n_holes, int32_t sheet_tag);
    void set_sheet_vertex(int32_t s, int32_t i, double x, double y, int32_t tag);
    void set_sheet_arc(int32_t s, int32_t i, double centre_x, double centre_y,
                       uint8_t direction, int32_t tag);
    void set_sheet_hole(int32_t s, int32_t k, uint8_t kind, int32_t vertex_count,
                        double centre_x, double centre_y, double radius, double value,
                        int32_t index);
    void set_sheet_hole_vertex(int32_t s, int32_t k, int32_t i, double x, double y,
                               int32_t tag);
    void set_sheet_hole_arc(int32_t s, int32_t k, int32_t i, double centre_x, double centre_y,
                            uint8_t direction, int32_t tag);

    // One run. Ends with the engine idle and every input record gone.
    void optimize();

    // Reads piece `piece` of result sheet `sheet` into `out`. Works only while the engine is
    // idle and the result sheets exist (inside results_hook); returns false and leaves `out`
    // untouched otherwise or when a number is out of range. Reading the sheets in increasing
    // order costs one step per sheet.
    bool get_result_piece(int32_t sheet, int32_t piece, t_result_piece& out);

private:
    t_true_shape_part* input_part(int32_t p);
    t_true_shape_sheet* input_sheet(int32_t s);
    void define_part(int32_t p, uint8_t kind, int32_t vertex_count, double centre_x,
                     double centre_y, double radius, int32_t n_holes, double reference_x,
                     double reference_y, uint8_t mirror_allowed, int32_t part_tag);
};
