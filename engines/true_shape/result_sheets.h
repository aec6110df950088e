#pragma once
// Result sheet building: the main loop of a run.
//
// The sheets are filled one after another in sheet_order, each with pieces not placed yet.
// For every sheet the loop collects the candidate pieces (sheet_candidates.h), lets the
// population search find the best layout (for identical circles on a plain rectangle two
// regular grids compete with it), turns the winner into a t_true_shape_result_sheet and lays
// the same layout on the identical sheets that follow while identical unplaced pieces remain.
// A sheet on which nothing fits produces no result sheet, and neither do the following sheets
// of its group of identical sheets.
//
// Result coordinates: fill_result_sheet places every piece in the start-corner frame of the
// run (the sheet as transformed by the start corner, before it was moved to (0, 0));
// apply_start_corner (start_corner.h) then maps them back to the caller's frame.
#include <cstdint>
#include <span>

#include "engines/true_shape/engine_callback.h"
#include "engines/true_shape/population_search.h"
#include "engines/true_shape/true_shape_records.h"

// The main loop. Seeds the solver's generator with random_seed, then fills the sheets until
// every piece is placed, the sheets run out or a stop is requested (seen at the start of every
// sheet and after each one; a search stopped midway still yields its best layout so far).
// progress_function is the caller's relay, progress_hook the engine's progress hook.
void build_result_sheets(t_true_shape_solver& solver, const t_engine_callback& progress_function,
                         const t_engine_callback& progress_hook);

// Fills the solution with a regular grid of copies of one circle part (all candidates must be
// identical circles; the sheet an axis-parallel rectangle without holes): staggered rows
// (pitch x sqrt(3) / 2 apart, every other row shifted by half a pitch) or a square grid. The
// pitch keeps the cutter's gaps: 2 (r + d) for cutter type 0, 2 r + d for type 1; any other
// type places nothing. Marks the solution evaluated and returns true.
bool pack_identical_circles(t_true_shape_solution& solution, const t_true_shape_solver& solver,
                            const t_true_shape_sheet& sheet, std::span<const int32_t> candidates,
                            bool square);

// Turns the solution's placements into the result sheet's pieces on sheet number `sheet`:
// placed outline or circle and holes in the start-corner frame, offset, part tag, and marks
// every placed part as gone on that sheet. The result sheet gets the solution's placed area
// and count.
//
// Mirrored pieces are placed where their mirrored raster stood: that raster was mirrored
// within its own whole columns and rows, which can put it up to a row above the shape mirrored
// within its box, and the placed shape follows it.
//
// Holes of circle parts are placed from the rotated holes the part's raster was made of, so
// they lie exactly where the raster that the other pieces were nested against had them, for
// every start corner and for mirrored pieces.
void fill_result_sheet(const t_true_shape_solution& solution, t_true_shape_solver& solver,
                       t_true_shape_result_sheet& result, int32_t sheet);
