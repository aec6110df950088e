#pragma once
// Part orientations: for every part record the shapes of all rotations it may be placed in
// and their rasters.
//
// For a polygon part: the outline after the start-corner transform (work_outline); for each
// distinct allowed rotation the rotated outline and holes (moved so that the outline's box
// starts at (0, 0)); and the same outline grown by the cutter (offset_outlines, the room the
// piece really takes on the sheet). A rotation whose shape (outline and holes) repeats an
// earlier kept one is dropped, so a rectangle with a 90 degree step keeps 0 and 90 only. The
// outline is grown once (rotation 0); the other rotations turn that result. Only when the growth
// stood the grown box in for an outline it cannot walk (one that crosses itself, or one whose
// walks leave a piece of it out) does every rotation take its own rotated outline's box grown
// by d' instead.
//
// Offset distance d' = cutter_diameter; with cutter type 1 it is raised to a whole number of
// resolution steps (a remainder within the precision counts as none). The box values of an
// offset outline are the plain rotated box grown by cutter_diameter on every side; the holes
// of the offset frame (offset_holes) sit where the grown outline has moved the part: d' in x
// and y.
//
// Orientation entries of a part, in this order: for kept rotation 0, 1, ... the unmirrored
// entry and, when mirror_allowed, the mirrored one right after it; their raster numbers are
// consecutive. A mirrored raster is the unmirrored one mirrored left-right, or top-bottom when
// starting_direction is 1.
#include "engines/true_shape/engine_callback.h"
#include "engines/true_shape/offset_polygon.h"
#include "engines/true_shape/true_shape_records.h"

// Orientation shapes of every part in record order; a polygon part identical to the record
// before it takes deep copies of that one's shapes. After each part the progress function is
// called; on a stop request the orders and all run data are freed, idle is set and false is
// returned.
bool build_part_orientations(t_true_shape_solver& solver, const t_engine_callback& progress);

// The grown distance d' (see above).
double grown_offset_distance(const t_nesting_parameters& parameters);

// Shapes of one polygon part. reverse_rotation: the start-corner transform is a reflection, so
// the outline turns by -angle (kept_angles still store the caller's angle). Between turns and
// during the growth of a long outline it asks `poll`, and returns at once, the part half built,
// when the poll says stop (the stopped run frees it); build_part_orientations polls the run's
// progress hook and stop byte.
void build_polygon_orientations(t_true_shape_part& part, const t_nesting_parameters& parameters,
                                uint8_t reverse_rotation, const t_offset_poll& poll = {});
// Shapes of one circle part: only its holes turn, about the circle's centre, by the same turn
// angle as a polygon's outline would.
void build_circle_orientations(t_true_shape_part& part, const t_nesting_parameters& parameters,
                               uint8_t reverse_rotation);
// Takes over the shapes of the previous, identical part (deep copies).
void copy_part_orientations(t_true_shape_part& part, const t_true_shape_part& previous);

// Orientation entries of every part along parts_by_box and, with cutter type 1, the test
// rasters (plain rotated outlines). A part identical to its predecessor in that order shares
// its entries and rasters. Returns false as soon as a progress call finds a stop request.
bool build_plain_orientation_rasters(t_true_shape_solver& solver,
                                     const t_engine_callback& progress);
// The same entries again and the occupancy rasters (grown outlines), always built.
bool build_offset_orientation_rasters(t_true_shape_solver& solver,
                                      const t_engine_callback& progress);

// The largest end column over the last intervals of the rows (0 without intervals).
int32_t last_interval_end_column(const t_raster_shape& raster);
// Sets the raster's widest_row and widest_length (see t_raster_shape).
void find_widest_row(t_raster_shape& raster);
