#pragma once
// Independent geometric validator of nested layouts: the oracle of the true-shape engine's
// tests and benchmarks. It works on true shapes (straight edges, circular arcs, circles,
// holes) with Boost.Geometry and shares no code with the engine's rasters, so a fault in the
// raster placement cannot hide itself.
//
// What it checks on one sheet:
//   - no two pieces overlap: their common area is at most `overlap_area_tolerance`, and a
//     smaller common region is not deeper than `containment_tolerance` (a sharp corner that
//     pokes far into a neighbour covers almost no area);
//   - every piece lies inside the sheet outline and outside the sheet's holes, within
//     `containment_tolerance` as a distance: a piece standing 1e-7 beyond a long border is
//     inside, whatever the tiny area beyond it adds up to;
//   - a piece lies in a hole of another piece only when that hole allows parts inside (a closed
//     hole counts like the piece's material, with the overlap rule);
//   - with cutter gaps set: the distance between pieces, from a piece to the sheet border and
//     the sheet holes, and from a piece lying in another piece's hole to that hole's rim, are at
//     least the required gaps minus `gap_tolerance`.
// The depth of an excess region is the larger of its deepest vertex (distance from the rims
// it crosses) and its area over its perimeter (which sees a covered notch that has no deep
// vertex); both are lower bounds of the true depth.
//
// Arcs and circles are turned into polylines whose distance from the true arc is at most
// `arc_deviation` (chords on one side of an arc, tangent polylines on the other). Every check
// uses the approximations that lie inside the true regions: pieces shrink (outlines inside,
// piece holes enclosing the true holes), the sheet grows (outline enclosing, sheet holes
// inside). So an approximation error can only hide a violation, never invent one, and what
// it can hide is bounded: depths and gaps are measured at most 2 × `arc_deviation` too
// favourably (2e-7 with the default, a fifth of the default tolerances), and an area along
// an arc at most 2 × `arc_deviation` × the length of that arc too small. So every overlap or
// excess deeper than the tolerance plus 2e-7 is found; a thinner sliver along an arc can
// escape the area test only while it stays within the distance tolerance. The other choice
// (pieces enclosed by their approximations) would flag every exact contact along an arc, and
// there its polylines would cross each other at every segment, which Boost's overlay handles
// in quadratic time. Shapes that merely touch, or a disc filling a round hole of the same
// radius, are therefore valid and cheap to check. An arc of radius r gets at most 131072
// segments per full turn, so above r ≈ 350 the deviation grows to r × π² / (2 × 131072²).
// Plain circle pieces are compared with each other exactly (centre distance, lens area), and
// containment in a round sheet is exact too (farthest point of the true outline).
//
// Coordinates are the sheet's: pieces are passed already placed (moved, turned, mirrored).
// Everything here is pure and thread-safe; nothing is cached between calls.
#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry.h"

struct t_layout_point {
    double x = 0.0;
    double y = 0.0;
};

// The edge from vertex i to vertex (i + 1) mod count. An arc runs about `centre` in its
// direction from its start vertex to its end vertex; its radius is the distance of the start
// vertex from the centre (the end vertex must lie on the same circle within 1e-6, else the
// shape is reported invalid). An arc whose end vertex equals its start vertex is a full turn.
struct t_layout_edge {
    bool is_arc = false;
    bool clockwise = false;
    t_layout_point centre;
};

// A simple shape: a polygon whose edges may be arcs (either orientation), or a full circle.
// A default shape is empty and is reported invalid wherever it is used.
struct t_layout_shape {
    enum class t_kind : uint8_t { empty, polygon, circle };

    t_kind kind = t_kind::empty;
    std::vector<t_layout_point> vertices;  // polygon: without a repeated closing point
    std::vector<t_layout_edge> edges;      // polygon: empty (all straight) or one per vertex
    t_layout_point centre;                 // circle
    double radius = 0.0;                   // circle

    static t_layout_shape polygon(std::vector<t_layout_point> points);
    static t_layout_shape circle(t_layout_point centre, double radius);
    // Axis-parallel rectangle with its smallest corner at (x, y), counter-clockwise.
    static t_layout_shape rectangle(double x, double y, double width, double height);
    // Makes edge i (from vertex i to vertex i + 1) an arc about `centre`; straight edges are
    // filled in first when the shape had none. Does nothing on a circle or an empty shape.
    t_layout_shape& set_arc(size_t i, t_layout_point centre, bool clockwise);
};

struct t_layout_hole {
    t_layout_shape shape;
    bool parts_inside_allowed = false;
};

struct t_layout_sheet {
    t_layout_shape outline;
    std::vector<t_layout_shape> holes;
};

struct t_layout_piece {
    t_layout_shape outline;
    std::vector<t_layout_hole> holes;
};

// From the program's own geometry records: vertices, the arc flag, direction (1 = clockwise)
// and centre of each edge; a circle's centre and radius. Other fields (cached angles, radius
// and box) are not read, so stale caches in the records do not fool the validator. An empty
// t_shape gives an empty layout shape (reported invalid).
t_layout_shape layout_shape_from(const t_polygon& polygon);
t_layout_shape layout_shape_from(const t_circle& circle);
t_layout_shape layout_shape_from(const t_shape& shape);
// Hole slots keep their `parts_inside_allowed` flag; for a sheet only the shapes count.
t_layout_piece layout_piece_from(const t_shape& outline, const std::vector<t_hole>& holes);
t_layout_sheet layout_sheet_from(const t_shape& outline, const std::vector<t_hole>& holes);

// Exact signed area of the true shape (arcs included): positive for a counter-clockwise
// polygon, π r² for a circle, 0 for an empty shape.
double layout_shape_signed_area(const t_layout_shape& shape);
// Exact area of a piece: |outline| minus |holes|.
double layout_piece_area(const t_layout_piece& piece);

struct t_validation_options {
    // A common area of two pieces (or of a piece and a closed piece hole) above this is a
    // violation.
    double overlap_area_tolerance = 1e-6;
    // A piece may stand out of the sheet or into a sheet hole by at most this distance; a
    // common region of two pieces within the area tolerance may be at most this deep.
    double containment_tolerance = 1e-6;
    // Required gaps; 0 checks nothing. Between two pieces; from a piece to the sheet border and
    // to the sheet's holes; from a piece lying in another piece's hole to that hole's rim.
    double gap_between_pieces = 0.0;
    double gap_to_sheet = 0.0;
    double gap_to_piece_hole = 0.0;
    // A gap holds when the measured distance is at least the required gap minus this.
    double gap_tolerance = 1e-6;
    // Largest distance of an arc's polyline from the true arc (see the header comment).
    double arc_deviation = 1e-7;
};

// The gaps the true-shape engine promises for its cutter settings. Type 0 grows every piece
// by the diameter d and keeps the grown outlines apart and inside the sheet: 2d between pieces,
// d to the sheet border and holes, d to the rim of a piece hole. Type 1 (neighbouring cuts may
// overlap) keeps one cut between pieces: d between pieces, nothing to the sheet or to a piece
// hole's rim. Any other stored type is run as the default, type 0, and keeps its gaps.
t_validation_options cutter_gap_options(int cutter_type, double cutter_diameter);

enum class t_violation_kind : uint8_t {
    invalid_shape,       // piece (or the sheet when piece = -1) cannot be measured; see detail
    overlap,             // piece and other overlap
    outside_sheet,       // piece stands out of the sheet outline
    in_sheet_hole,       // piece reaches into sheet hole `other`
    in_piece_hole,       // piece lies in hole `hole` of piece `other`, which allows no parts
    gap_between_pieces,  // piece and other closer than required
    gap_to_sheet,        // piece closer to the sheet border (other = -1) or sheet hole `other`
    gap_to_piece_hole,   // piece closer than required to the rim of hole `hole` of `other`
};

const char* violation_kind_name(t_violation_kind kind);

struct t_violation {
    t_violation_kind kind = t_violation_kind::invalid_shape;
    int piece = -1;         // index into the pieces passed; -1 = the sheet itself
    int other = -1;         // another piece, or a sheet hole (see t_violation_kind); -1 = none/border
    int hole = -1;          // a hole of `other` for the piece-hole kinds; -1 otherwise
    double area = 0.0;      // common or excess area (area kinds); 0 beyond a round sheet, where
                            // only the depth is measured
    double depth = 0.0;     // depth of the excess (see above); 0 for an overlap whose area
                            // already makes it a violation
    double distance = 0.0;  // measured gap (gap kinds)
    double required = 0.0;  // required gap (gap kinds)
    std::string detail;     // invalid_shape: why
};

struct t_validation_report {
    std::vector<t_violation> violations;

    bool valid() const { return violations.empty(); }
    // Number of violations of one kind.
    size_t count(t_violation_kind kind) const;
    // One line per violation, for test failure messages; "valid" when there is none.
    std::string describe() const;
};

// Checks the pieces placed on one sheet. Pieces are identified in the report by their index.
t_validation_report validate_nesting(const t_layout_sheet& sheet, const std::vector<t_layout_piece>& pieces,
                                     const t_validation_options& options = {});

// The region an outline covers by the even-odd rule, as written: of an outline that crosses
// itself every lobe counts and a region it winds round twice is left out, as the raster
// fills it and the cutter follows it; nothing is cleaned away. validate_nesting takes such an
// outline for no region (an invalid shape). The outline's path (arcs in chords within
// `arc_deviation`) is cut at its crossings into closed loops that do not cross themselves, and
// the loops' regions are joined by symmetric difference. A path that only touches itself, or
// runs along itself, is taken as it is written. Returns the area of that region; 0 for an
// empty shape.
double even_odd_area(const t_layout_shape& outline, double arc_deviation);

// Every pair of the outlines judged on their even-odd regions (even_odd_area): an overlap
// when their common area exceeds `overlap_area_tolerance` (its area in the violation), and
// with `gap_between_pieces` set, a gap violation when their rims come nearer than that less
// `gap_tolerance` and twice `arc_deviation` (the chords of both). Holes, the sheet and its
// holes are left to validate_nesting. Outlines are identified by their index.
t_validation_report validate_even_odd_pairs(const std::vector<t_layout_shape>& outlines,
                                            const t_validation_options& options);
