#pragma once
// Run preparation: from the part and sheet records the caller defined, everything the
// sheet-filling loop works with: refreshed edges, areas, the part orders, the groups of
// identical parts and sheets, the start-corner transform, every part's orientations (see
// part_orientations.h), the normalised sheets, the holes that may hold other pieces, the
// common raster grid with one raster per distinct sheet and one per part orientation.
//
// The raster grid: rows `resolution` high; columns such that the widest sheet spans 1e8
// columns (column_scale = 1e8 / widest normalised sheet width).
//
// Start-corner transform T (about the origin; for a circle only its centre moves):
//   corner  direction 0       direction 1
//   0       none              rotate +90, then mirror x
//   1       mirror x          rotate -90
//   2       rotate 180        rotate +90, then mirror y
//   3       mirror y          rotate +90
// reverse_rotation is 1 when T is a reflection; mirror_top_bottom is 1 for direction 1.
#include <cstdint>
#include <span>
#include <vector>

#include "engines/true_shape/engine_callback.h"
#include "engines/true_shape/true_shape_records.h"

// Prepares a run. Between its steps it calls `progress` and gives up as soon as
// stop_requested is set: then the three orders and all run data (every part and sheet record)
// are freed and idle is set to 1. Returns true when the run is prepared (also when there is no
// part or no sheet, in which case it stops after the orders), false when it was stopped.
bool prepare_true_shape_run(t_true_shape_solver& solver, const t_engine_callback& progress);

// Net area (outline minus holes); also stores outline_area (signed for a polygon) and
// net_area, refreshes the boxes and fills the area fields of the outline and the holes.
double part_area(t_true_shape_part& part);
double sheet_area(t_true_shape_sheet& sheet);
// Whether two outlines are the same vertex for vertex and edge for edge, exactly (every field
// of an edge but its tag).
bool same_edges(const t_polygon& a, const t_polygon& b);
// When `to`'s outline is `from`'s (same_edges), `to` takes `from`'s answer to whether its edges
// meet (t_polygon::crossings_note), for its outline and for each hole the same as `from`'s.
void take_crossing_notes(const t_true_shape_part& from, t_true_shape_part& to);

// Both orders by decreasing key (outline_area as the area step left it, resp. the area of the
// input outline's box), keys within tolerance counting as equal and equal keys by increasing
// part number.
void order_parts(const std::vector<t_true_shape_part>& parts, std::vector<int32_t>& parts_by_area,
                 std::vector<int32_t>& parts_by_box, double tolerance);

// Group numbers along an order: neighbours that are identical share a group (for parts the
// reference points are always compared), otherwise a new number starts.
void group_parts(t_true_shape_solver& solver, std::span<const int32_t> order, double tolerance);
void group_sheets(t_true_shape_solver& solver, std::span<const int32_t> order, double tolerance);
// 1 + the number of neighbouring pairs that are not identical; also stored in
// distinct_sheet_count.
int32_t count_distinct_sheets(t_true_shape_solver& solver, std::span<const int32_t> order,
                              double tolerance);
// Runs of equal sheet_group along the order: sheet_run_count, sheet_run_last, sheet_run_of.
void sheet_group_runs(t_true_shape_solver& solver, std::span<const int32_t> order);

// Normalised sheet shapes: work_* (after T), final_* (counter-clockwise, box at (0, 0)).
void prepare_polygon_sheet(t_true_shape_sheet& sheet, const t_nesting_parameters& parameters);
void prepare_circle_sheet(t_true_shape_sheet& sheet, const t_nesting_parameters& parameters);

// Opens (rasterise_flag 1) every part hole that allows parts inside and could hold one: some
// part fits its box in a kept rotation, or some sheet hole fits in it.
void flag_open_holes(std::vector<t_true_shape_part>& parts,
                     const std::vector<t_true_shape_sheet>& sheets);

// Identity of part copies: same kind, holes, shapes and orientation choices (rotation step,
// mirror flag, rotation count and angles), and the same reference point unless
// ignore_reference. Two identical parts can take each other's place in every layout.
bool equal_parts(const t_true_shape_part& a, const t_true_shape_part& b, double tolerance,
                 bool ignore_reference);
bool equal_sheets(const t_true_shape_sheet& a, const t_true_shape_sheet& b, double tolerance);
// True when every neighbouring pair of the listed parts is identical (always for <= 1 part).
bool all_parts_identical(const std::vector<t_true_shape_part>& parts,
                         std::span<const int32_t> order, double tolerance,
                         bool ignore_reference);

// The start-corner transform T of the table above. The box of a polygon or circle is
// refreshed afterwards.
void apply_start_transform(t_polygon& polygon, uint8_t corner, uint8_t direction);
void apply_start_transform(t_circle& circle, uint8_t corner, uint8_t direction);
void apply_start_transform(t_hole& hole, uint8_t corner, uint8_t direction);
bool start_transform_reflects(uint8_t corner, uint8_t direction);
