#pragma once
// Start corner and direction: mapping the filled sheets back to the caller's frame.
//
// The placer always fills a sheet from the bottom-left of its normalised frame, row by row
// upward. Run preparation moves sheets and parts into that frame with the start-corner
// transform T of the chosen corner (0 to 3) and direction (0 or 1), see run_preparation.h;
// apply_start_corner applies the inverse of T to every placed piece (outline or circle, every
// hole and the offset), about the origin:
//
//   corner  direction 0                     direction 1
//   0       unchanged                       mirror left-right, then turn by -90 degrees
//   1       mirror left-right               turn by +90 degrees
//   2       turn by 180 degrees             mirror top-bottom, then turn by -90 degrees
//   3       mirror top-bottom               turn by -90 degrees
//
// So corner 0 starts at the bottom-left, 1 at the bottom-right, 2 at the top-right and 3 at
// the top-left of the sheet; direction 0 fills rows along x first, direction 1 columns along y.
#include <cstdint>

#include "engines/true_shape/true_shape_records.h"

// Maps every placement of every result sheet of the solver in place.
void apply_start_corner(t_true_shape_solver& solver);

// The same mapping of one placement.
void map_placement_to_start_corner(t_true_shape_placement& placement, uint8_t corner,
                                   uint8_t direction);

// Turns a placement about the origin by `degrees`: the outline (or circle centre) and every
// hole by `shape_degrees`, the offset by `degrees` (they differ only for the half turn, whose
// shapes turn by -180).
void turn_placement(t_true_shape_placement& placement, double degrees, double shape_degrees);
