#pragma once
// Whether a hand edit leaves a true-shape piece where the engine could have put it: inside the
// sheet's outline, clear of the sheet's holes and of the other pieces (or lying in a hole of
// another piece, where parts may go into holes), and as far from all of them as the cutter
// keeps the pieces of a run. Insert piece, a drag and Properties ask this before they change a
// sheet, so a sheet's figures, which every edit takes again from its pieces, never count a
// piece that hangs off the sheet or lies on another.
//
// Exact geometry: straight edges and circular arcs as they are drawn (an arc edge about its
// centre, its radius the start vertex's distance), circles as circles; no raster, so no
// resolution decides. Touching counts as clear: an outline may run along a neighbour's, or a
// disc fill a round hole of its own size, when the cutter keeps no gap there. Distances and
// depths within k_size_tolerance of the limit are taken as meeting it.
//
// Cost: pieces whose boxes, grown by the gap, miss the piece's box are not looked at, so a
// check against a sheet of many pieces costs about one box test per piece plus the exact work
// for the few neighbours; between two outlines only edges whose boxes come near are measured.
#include <cstdint>

#include "project/nested_sheet.h"
#include "project/technical_parameters.h"

// The room the cutter leaves, as the true-shape engine keeps it. Cutter type 0 grows every
// piece by the cutter diameter d: 2d between pieces, d to the sheet's border and holes, d to
// the rim of a piece hole another piece lies in. Type 1 (neighbouring cuts may overlap) keeps
// d between pieces and nothing else. Any other stored type runs as type 0 (run_cutter_type,
// project/technical_parameters.h, which the engine feeding takes too). A negative or
// non-finite diameter is no cutter, as the run takes it.
struct t_nested_gaps {
    double between_pieces = 0.0;
    double to_sheet = 0.0;
    double to_piece_hole = 0.0;
};
t_nested_gaps nested_cutter_gaps(int32_t cutter_type, double cutter_diameter);

// `piece` (its outline and holes as they are to stand) against `sheet` and every piece of it but
// number `skip` (the piece's old self when it moves; -1 for a new piece). True when the piece
// lies inside the sheet's outline, no sheet hole reaches its material (a sheet hole may lie in a
// hole of the piece), no other piece's material meets its own, a piece lies in another's hole
// only where `parameters` allow part in part, and the cutter's gaps of `parameters` hold. A
// piece without an outline fits nowhere. Other pieces that are already out of place (an older
// file) are held against this piece only, never against one another.
bool nested_piece_fits(const t_nested_sheet& sheet, const t_nested_piece& piece, int32_t skip,
                       const t_true_shape_parameters& parameters);
