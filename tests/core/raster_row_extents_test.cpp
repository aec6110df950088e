// Each row of a raster against the shape clipped to that row's strip (Boost.Geometry, arcs
// flattened finely): the part form covers the x extent of every piece of material the strip
// holds and no more; the sheet form blocks the extent of every piece of the strip's box that
// lies outside the sheet (beyond its outline or in a hole) and no more.
//
// The shapes are one or two rows high, with their left and right extremes between the scan
// lines, and two low points on one scan line whose outline between them (straight or arced)
// stays within the extent of the outline around them: the scan line meets the outline twice at
// each low point, and the row must reach as far as the widest of those chains. Further down,
// outlines whose vertices lie on the scan lines, a hair off them or one tolerance off them
// (random ones at rows of 0.16 to 1000, a house whose eaves lie so), and a tolerance of 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/raster_shape.h"
#include "tests/support/raster_strip_extents.h"
#include "tests/support/test_shapes.h"

namespace {

using strip_extents::t_extent;

constexpr double k_tol = 1e-6;

struct t_outline_spec {
    std::vector<t_point> points;
    std::vector<double> bulges;  // empty: all straight
};

// The same outline mirrored left-right, still counter-clockwise: vertex order reversed, and the
// edge that arrives at a vertex keeps its bulge.
t_outline_spec mirrored(const t_outline_spec& s) {
    const size_t n = s.points.size();
    t_outline_spec out;
    for (size_t j = 0; j < n; ++j) {
        const t_point& p = s.points[n - 1 - j];
        out.points.push_back({-p.x, p.y});
        const size_t edge = (2 * n - 2 - j) % n;
        out.bulges.push_back(edge < s.bulges.size() ? s.bulges[edge] : 0.0);
    }
    return out;
}

// The outline in drawing units: row units times the step, moved by (dx, dy).
t_polygon built(const t_outline_spec& s, double step, double dx = 0.0, double dy = 0.0) {
    std::vector<t_point> points;
    for (const t_point& p : s.points) points.push_back({p.x * step + dx, p.y * step + dy});
    return test_shapes::polygon_with_bulges(points, s.bulges);
}

// As built, moved so that its box starts at (0, 0), as the engine moves every shape.
t_polygon at_origin(const t_outline_spec& s, double step) {
    const t_polygon first = built(s, step);
    return built(s, step, -first.min_x, -first.min_y);
}

struct t_extent_case {
    std::string name;
    t_outline_spec outline;
    std::vector<t_outline_spec> holes;  // in row units of the outline's own frame
};

void PrintTo(const t_extent_case& c, std::ostream* out) { *out << c.name; }

// In row units: one row high (0.6), two low points on scan line 0 at x 0.1 and 0.9, the bottom
// between them rising to 0.1, the sides reaching x 0 and 1 at y 0.3.
t_outline_spec straight_notch() {
    return {{{0.1, 0}, {0.5, 0.1}, {0.9, 0}, {1.0, 0.3}, {0.9, 0.6}, {0.1, 0.6}, {0, 0.3}}, {}};
}

// The same with arcs: the bottom an arc bulging up by 0.08, the sides arcs bulging out by 0.12.
t_outline_spec arc_notch() {
    return {{{0.1, 0}, {0.9, 0}, {0.9, 0.6}, {0.1, 0.6}}, {-0.2, 0.4, 0.0, 0.4}};
}

// A slot of a real drawing, 0.426 x 0.561 mm (its row units are millimetres): its bottom is an
// arc bulging up between two rounded corners whose lowest points lie on scan line 0; its
// straight sides end in those corners.
t_outline_spec drawn_slot() {
    // As drawn (clockwise), then reversed: edge k of the reversed outline is edge n - 2 - k.
    const std::vector<t_point> cw{{0.372130434, 0.011918442}, {0.053869565, 0.011918442}, {0.0, 0.030091055},
                                  {0.0, 0.3967881},           {0.06, 0.49476769},         {0.06, 0.56076769},
                                  {0.366, 0.56076769},        {0.366, 0.49476769},        {0.426, 0.3967881},
                                  {0.426, 0.030091055}};
    const std::vector<double> cw_bulges{0.4955007383880815, -0.7180232138058721, 0.0, 0.2818610536572821, 0.0,
                                        0.0, 0.0, 0.2818610536572821, 0.0, -0.7180232138058721};
    const size_t n = cw.size();
    t_outline_spec out;
    for (size_t j = 0; j < n; ++j) {
        out.points.push_back(cw[n - 1 - j]);
        out.bulges.push_back(-cw_bulges[(2 * n - 2 - j) % n]);
    }
    return out;
}

// Two rows high (1.6): a stem 0.4 .. 0.6 from y 0 up into a bar whose bottom falls from 1.1 at
// the stem to low points on scan line 1 at x 0.05 and 0.95; the bar's sides reach x 0 and 1 at
// y 1.3.
t_outline_spec straight_tee() {
    return {{{0.4, 0}, {0.6, 0}, {0.6, 1.1}, {0.95, 1.0}, {1.0, 1.3}, {0.95, 1.6}, {0.05, 1.6}, {0, 1.3},
             {0.05, 1.0}, {0.4, 1.1}},
            {}};
}

// The same with the bar's bottom halves and sides as arcs (bottom bulging up, sides out).
t_outline_spec arc_tee() {
    return {{{0.4, 0}, {0.6, 0}, {0.6, 1.1}, {0.95, 1.0}, {0.95, 1.6}, {0.05, 1.6}, {0.05, 1.0}, {0.4, 1.1}},
            {0.0, 0.0, -0.15, 0.3, 0.0, 0.3, -0.15, 0.0}};
}

// Two rows high (1.5): a block whose top row is an overhang reaching left over a cap of its base
// that rises above scan line 1; the line meets the cap first and the overhang's chain after
// it, and that chain reaches back past the cap to x 0 (with arcs: the overhang's end a half
// circle to x -0.05, the cap a half circle).
t_outline_spec straight_overhang() {
    return {{{0, 0}, {1.2, 0}, {1.2, 1.5}, {0, 1.5}, {0, 1.4}, {0.6, 1.4}, {0.6, 0.9}, {0.5, 0.9}, {0.4, 1.2},
             {0.3, 1.2}, {0.2, 0.9}, {0, 0.9}},
            {}};
}

t_outline_spec arc_overhang() {
    return {{{0, 0}, {1.2, 0}, {1.2, 1.5}, {0, 1.5}, {0, 1.4}, {0.6, 1.4}, {0.6, 0.95}, {0.45, 0.95}, {0.25, 0.95},
             {0, 0.95}},
            {0, 0, 0, 1.0, 0, 0, 0, 1.0, 0, 0}};
}

// A plate 1.4 x 2.5 (three rows) with a hole: the notch raised so that its low points lie on
// scan line 1, or a diamond across the whole of row 1 whose tips lie between the scan lines.
t_outline_spec plate() { return {{{0, 0}, {1.4, 0}, {1.4, 2.5}, {0, 2.5}}, {}}; }

t_outline_spec raised(t_outline_spec s, double dx, double dy) {
    for (t_point& p : s.points) p = {p.x + dx, p.y + dy};
    return s;
}

t_outline_spec diamond() { return {{{0.7, 0.9}, {1.1, 1.5}, {0.7, 2.1}, {0.3, 1.5}}, {}}; }

std::vector<t_extent_case> extent_cases() {
    std::vector<t_extent_case> cases{
        {"straight_notch_one_row", straight_notch(), {}},
        {"arc_notch_one_row", arc_notch(), {}},
        {"drawn_slot_one_row", drawn_slot(), {}},
        {"straight_tee_two_rows", straight_tee(), {}},
        {"arc_tee_two_rows", arc_tee(), {}},
        {"straight_overhang_two_rows", straight_overhang(), {}},
        {"arc_overhang_two_rows", arc_overhang(), {}},
        {"plate_with_straight_notch_hole", plate(), {raised(straight_notch(), 0.2, 1.0)}},
        {"plate_with_arc_notch_hole", plate(), {raised(arc_notch(), 0.2, 1.0)}},
        {"plate_with_diamond_hole", plate(), {diamond()}},
    };
    const size_t n = cases.size();
    for (size_t k = 0; k < n; ++k) {
        t_extent_case m{cases[k].name + "_mirrored", mirrored(cases[k].outline), {}};
        for (const t_outline_spec& h : cases[k].holes) m.holes.push_back(mirrored(h));
        cases.push_back(m);
    }
    return cases;
}

std::string listed(const std::vector<t_extent>& extents) {
    std::ostringstream out;
    for (const t_extent& e : extents) out << "[" << e.min_x << ", " << e.max_x << "]";
    return out.str();
}

std::string listed(const t_raster_row& row, double scale) {
    std::ostringstream out;
    for (const t_raster_interval& i : row.intervals) out << "[" << i.start / scale << ", " << i.end / scale << "]";
    return out.str();
}

bool covered(const t_raster_row& row, int32_t column) {
    for (const t_raster_interval& i : row.intervals)
        if (i.start <= column && column <= i.end) return true;
    return false;
}

// Every column whose x lies inside an extent (by more than `margin`) is in the row.
void expect_row_covers(const t_raster_row& row, const std::vector<t_extent>& extents, double scale, double margin,
                       const std::string& where) {
    for (const t_extent& e : extents) {
        const int32_t first = static_cast<int32_t>(std::ceil((e.min_x + margin) * scale));
        const int32_t last = static_cast<int32_t>(std::floor((e.max_x - margin) * scale));
        for (int32_t c = first; c <= last; ++c) {
            if (covered(row, c)) continue;
            ADD_FAILURE() << where << ": x " << c / scale << " of the extent [" << e.min_x << ", " << e.max_x
                          << "] is left out; row " << listed(row, scale) << ", extents " << listed(extents);
            return;
        }
    }
}

// Every column in the row lies within `slack` of an extent (or is one of the `allowed` columns).
void expect_row_within(const t_raster_row& row, const std::vector<t_extent>& extents, double scale, double slack,
                       const std::vector<int32_t>& allowed, const std::string& where) {
    for (const t_raster_interval& i : row.intervals) {
        for (int32_t c = i.start; c <= i.end; ++c) {
            bool near = std::find(allowed.begin(), allowed.end(), c) != allowed.end();
            for (const t_extent& e : extents) near = near || (c / scale >= e.min_x - slack && c / scale <= e.max_x + slack);
            if (near) continue;
            ADD_FAILURE() << where << ": x " << c / scale << " lies in no extent; row " << listed(row, scale)
                          << ", extents " << listed(extents);
            return;
        }
    }
}

// Both of the above: the row holds the extents and no more.
void expect_row_matches(const t_raster_row& row, const std::vector<t_extent>& extents, double scale, double margin,
                        double slack, const std::vector<int32_t>& allowed, const std::string& where) {
    expect_row_covers(row, extents, scale, margin, where);
    expect_row_within(row, extents, scale, slack, allowed, where);
}

class RasterRowExtents : public testing::TestWithParam<t_extent_case> {};

TEST_P(RasterRowExtents, EachRowHoldsTheShapeClippedToItsStrip) {
    const t_extent_case& c = GetParam();
    for (const double step : {1.0, 5.0}) {
        const double scale = 1000.0 / step;  // a column is a thousandth of a row
        const t_polygon outline = at_origin(c.outline, step);
        const t_polygon unmoved = built(c.outline, step);
        std::vector<t_hole> holes;
        for (const t_outline_spec& h : c.holes) {
            t_hole hole;
            hole.rasterise_flag = 1;
            hole.parts_inside_allowed = 1;
            hole.shape.polygon = built(h, step, -unmoved.min_x, -unmoved.min_y);
            holes.push_back(hole);
        }
        const strip_extents::t_bmulti region = strip_extents::region_of(outline, holes);
        const int32_t rows = static_cast<int32_t>(std::ceil(outline.height / step - k_tol));
        std::vector<std::vector<t_extent>> material, outside;
        for (int32_t r = 0; r < rows; ++r) {
            material.push_back(strip_extents::extents_in_strip(region, r * step, (r + 1) * step));
            outside.push_back(
                strip_extents::outside_extents_in_strip(region, outline.min_x, outline.max_x, r * step, (r + 1) * step));
        }
        const std::vector<int32_t> box_edges{raster_column(outline.min_x, scale), raster_column(outline.max_x, scale)};
        // The engine's precision: the finest it keeps (it takes 1e-6 for anything at or below
        // 1e-8), its default, and coarse ones up to a tenth, on parts one or two rows high. The
        // scan takes a tolerance only up to its own bound; within that a vertex may move onto a
        // scan line and shorten a chain's extent by it, never more.
        for (const double tol : {1.1e-8, k_tol, 1e-4, 1e-3, 1e-2, 0.05, 0.1}) {
            const double margin = raster_scan_tolerance(tol, step) + strip_extents::k_strip_arc_deviation;
            const double slack = 1.0 / scale + margin;
            t_raster_shape part, sheet;
            ASSERT_TRUE(rasterize_shape(part, &outline, nullptr, 0, holes, step, tol, k_raster_part_form, scale));
            ASSERT_TRUE(rasterize_shape(sheet, &outline, nullptr, 0, holes, step, tol, k_raster_sheet_form, scale));
            ASSERT_EQ(part.row_count(), rows);
            ASSERT_EQ(sheet.row_count(), rows);
            for (int32_t r = 0; r < rows; ++r) {
                const size_t i = static_cast<size_t>(r);
                const std::string where = c.name + " at resolution " + std::to_string(step) + ", tolerance " +
                                          std::to_string(tol) + ", row " + std::to_string(r);
                expect_row_matches(part.rows[i], material[i], scale, margin, slack, {}, where + " (part form)");
                expect_row_matches(sheet.rows[i], outside[i], scale, margin, slack, box_edges, where + " (sheet form)");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(rasterize_shape, RasterRowExtents, testing::ValuesIn(extent_cases()),
                         [](const testing::TestParamInfo<t_extent_case>& info) { return info.param.name; });

// ---- vertices on the scan lines, a hair off them and one tolerance off them ----
//
// The scan asks of every vertex whether it lies on a scan line, above it or below it. A vertex
// one tolerance off a line sits where two ways of asking round apart (4.000001 lies more than
// 1e-6 above 4, yet 4 + 1e-6 is 4.000001 itself): answered one way for "on the line" and the
// other for "across it", such a vertex was neither, the edges through it met no line, and the
// chain behind it fell out of its row. The rows are judged against the shape's own strips:
// what lies inside a strip by more than twice the scan's tolerance must be in the row, and the
// row may reach no further than the strip widened by as much.

namespace scan_lines {

// Chords of the judge's arcs, in rows: the shapes are drawn in row units for it, so that a row
// height of 1000 needs no more points than one of 1.
constexpr double k_chord_deviation = 1e-6;

// The shape in row units (x and y over the step), arcs by their centres: the strip helper reads
// an arc from its centre, direction and end vertices.
t_polygon in_row_units(const t_polygon& p, double step) {
    t_polygon out = p;
    for (t_vertex& v : out.vertices) v = {v.x / step, v.y / step, v.tag};
    for (t_arc& e : out.edges) {
        e.centre = {e.centre.x / step, e.centre.y / step};
        e.start = {e.start.x / step, e.start.y / step};
        e.end = {e.end.x / step, e.end.y / step};
        e.radius /= step;
    }
    out.update_bounding_box();
    return out;
}

t_hole in_row_units(const t_hole& h, double step) {
    t_hole out = h;
    if (out.shape.polygon) out.shape.polygon = in_row_units(*h.shape.polygon, step);
    if (out.shape.circle) {
        t_circle& c = *out.shape.circle;
        c.centre_x /= step;
        c.centre_y /= step;
        c.radius /= step;
        c.update_bounding_box();
    }
    return out;
}

std::vector<t_extent> in_drawing_units(std::vector<t_extent> extents, double step) {
    for (t_extent& e : extents) e = {e.min_x * step, e.max_x * step};
    return extents;
}

// No row longer than the shape: every interval within the shape's box grown by the scan's
// tolerance (and the column that x rounds to). Whatever the rest of the judgement allows a row
// beside a chain of the outline, nothing of the shape lies beyond its box.
void expect_rows_within_the_box(const t_raster_shape& raster, const t_polygon& outline, double scan_tol, double scale,
                                const std::string& where) {
    const int32_t first = raster_column(outline.min_x - scan_tol, scale);
    const int32_t last = raster_column(outline.max_x + scan_tol, scale);
    for (int32_t r = 0; r < raster.row_count(); ++r) {
        for (const t_raster_interval& i : raster.rows[static_cast<size_t>(r)].intervals) {
            if (i.start >= first && i.end <= last) continue;
            ADD_FAILURE() << where << ", row " << r << ": [" << i.start / scale << ", " << i.end / scale
                          << "] reaches beyond the shape's box [" << outline.min_x << ", " << outline.max_x << "]";
            return;
        }
    }
}

// The placement's quick test rejects a position where a vertex cell meets a blocked column of
// the sheet's row; it must never reject one the rows themselves would take, so the row a cell
// names holds the cell's column.
void expect_cells_in_their_rows(const t_raster_shape& raster, const std::string& where) {
    for (size_t k = 0; k < raster.vertex_cells.size(); ++k) {
        const t_vertex_cell& cell = raster.vertex_cells[k];
        if (cell.row == -1) continue;
        if (cell.row >= 0 && cell.row < raster.row_count() &&
            covered(raster.rows[static_cast<size_t>(cell.row)], cell.column)) {
            continue;
        }
        ADD_FAILURE() << where << ": vertex " << k << " names row " << cell.row << " column " << cell.column
                      << ", which that row does not hold";
        return;
    }
}

// Every row of the part form (holes with rasterise_flag open) and of the sheet form (every
// hole) against the strips of the shape, with the scan's own tolerance `scan_tol`. A row the
// raster lacks must have no material in its narrowed strip.
void expect_rows_hold_their_strips(const t_polygon& outline, const std::vector<t_hole>& holes, double step,
                                   double tol, double scan_tol, double scale, const std::string& where) {
    t_raster_shape part, sheet;
    ASSERT_TRUE(rasterize_shape(part, &outline, nullptr, 0, holes, step, tol, k_raster_part_form, scale)) << where;
    ASSERT_TRUE(rasterize_shape(sheet, &outline, nullptr, 0, holes, step, tol, k_raster_sheet_form, scale)) << where;
    std::vector<t_hole> all, open;
    for (const t_hole& h : holes) {
        all.push_back(in_row_units(h, step));
        if (h.rasterise_flag) open.push_back(all.back());
    }
    const t_polygon unit_outline = in_row_units(outline, step);
    const strip_extents::t_bmulti material = strip_extents::region_of(unit_outline, open, k_chord_deviation);
    const strip_extents::t_bmulti kept = strip_extents::region_of(unit_outline, all, k_chord_deviation);
    // In rows: twice the tolerance and the chords beside the lines; in drawing units: the
    // tolerance by which the scan widens an extent, and the chords.
    const double band = 2.0 * scan_tol / step + k_chord_deviation;
    const double margin = scan_tol + 2.0 * k_chord_deviation * step;
    const double slack = 1.0 / scale + margin;
    const double min_x = unit_outline.min_x, max_x = unit_outline.max_x;
    const std::vector<int32_t> box_edges{raster_column(outline.min_x, scale), raster_column(outline.max_x, scale)};
    expect_rows_within_the_box(part, outline, scan_tol, scale, where + " (part form)");
    expect_rows_within_the_box(sheet, outline, scan_tol, scale, where + " (sheet form)");
    if (outline.min_y == 0.0) expect_cells_in_their_rows(part, where + " (part form)");  // the cells' frame
    const double bottom = unit_outline.min_y;  // scan line 0, in rows
    const int32_t strips = static_cast<int32_t>(std::ceil(outline.height / step)) + 1;
    for (int32_t r = 0; r < strips; ++r) {
        const double lo = bottom + r + band, hi = bottom + r + 1 - band;
        const std::string at = where + ", row " + std::to_string(r);
        const std::vector<t_extent> inside = in_drawing_units(strip_extents::extents_in_strip(material, lo, hi), step);
        const std::vector<t_extent> outside =
            in_drawing_units(strip_extents::outside_extents_in_strip(kept, min_x, max_x, lo, hi), step);
        if (r >= part.row_count()) {
            EXPECT_TRUE(inside.empty()) << at << ": material " << listed(inside) << " in a row the part form lacks";
            continue;
        }
        ASSERT_EQ(sheet.row_count(), part.row_count()) << where;
        const size_t i = static_cast<size_t>(r);
        const double wide_lo = bottom + r - band, wide_hi = bottom + r + 1 + band;
        const std::vector<t_extent> reach =
            in_drawing_units(strip_extents::extents_in_strip(material, wide_lo, wide_hi), step);
        const std::vector<t_extent> outside_reach =
            in_drawing_units(strip_extents::outside_extents_in_strip(kept, min_x, max_x, wide_lo, wide_hi), step);
        expect_row_covers(part.rows[i], inside, scale, margin, at + " (part form)");
        expect_row_within(part.rows[i], reach, scale, slack, {}, at + " (part form)");
        expect_row_covers(sheet.rows[i], outside, scale, margin, at + " (sheet form)");
        expect_row_within(sheet.rows[i], outside_reach, scale, slack, box_edges, at + " (sheet form)");
    }
}

// Where a vertex goes against its scan line: on it, a hair off it either way (on it within the
// tolerance), one tolerance off it as line +- tol rounds, and one step of a double beyond that.
double placed_by_line(double line, double tol, int kind) {
    switch (kind) {
        case 0: return line;
        case 1: return line + tol / 64.0;
        case 2: return line - tol / 64.0;
        case 3: return line + tol;
        case 4: return line - tol;
        case 5: return std::nextafter(line + tol, std::numeric_limits<double>::infinity());
        default: return std::nextafter(line - tol, -std::numeric_limits<double>::infinity());
    }
}
constexpr int k_line_placements = 7;

// An outline through the points, each edge with a bulge straight or an arc: as a file's arc
// records give it (centre and direction, the rest worked out by the shape's own refresh) or as
// its bulge alone.
t_polygon outline_through(const std::vector<t_point>& points, const std::vector<double>& bulges, bool arc_records) {
    const size_t n = points.size();
    t_polygon p(static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i) p.vertices[i] = {points[i].x, points[i].y, static_cast<int32_t>(i)};
    for (size_t i = 0; i < n; ++i) {
        if (bulges[i] == 0.0) continue;
        t_arc& e = p.edges[i];
        if (arc_records) {
            const t_arc exact = test_shapes::arc_between(points[i], points[(i + 1) % n], bulges[i]);
            e.is_arc = 1;
            e.direction = exact.direction;
            e.centre = exact.centre;
        } else {
            e.bulge = bulges[i];
        }
    }
    p.update_edges();
    p.update_bounding_box();
    return p;
}

struct t_scan_line_shape {
    t_polygon outline;
    std::vector<t_hole> holes;
};

// A star of 5 to 12 vertices about (3, 3) rows, some of its edges arcs, most vertices moved
// onto a scan line (or beside it, as placed_by_line); its lowest vertex at y = 0 between two
// straight edges, so that the box starts at 0 and the scan lines lie at whole steps. Half of
// them hold a hole shaped like a house whose eaves lie by a scan line the same way, open in
// the part form or not. Empty when the draw makes no simple shape.
// With `level_edges`, half the vertices but the lowest lie one to two tolerances above or below
// the vertex before them, so that edges run nearly level, many of them by a line with one end
// on it and the other off it.
std::optional<t_scan_line_shape> shape_at_scan_lines(std::mt19937& rng, double step, double tol, bool arc_records,
                                                     bool level_edges = false) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto kind = [&] { return static_cast<int>(unit(rng) * k_line_placements); };
    const int n = 5 + static_cast<int>(unit(rng) * 8);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) angles.push_back(unit(rng) * 2.0 * test_shapes::k_pi);
    std::sort(angles.begin(), angles.end());
    std::vector<t_point> points;
    for (const double a : angles) {
        const double r = 1.5 + unit(rng);
        points.push_back({(3.0 + r * std::cos(a)) * step, (3.0 + r * std::sin(a)) * step});
    }
    size_t lowest = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].y < points[lowest].y) lowest = i;
    }
    const double drop = points[lowest].y;
    for (t_point& q : points) q.y -= drop;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == lowest) {
            points[i].y = 0.0;
        } else if (level_edges && i > 0 && i - 1 != lowest && unit(rng) < 0.5) {
            // One to two tolerances from the vertex before (on a line or beside it), up or down.
            points[i].y = points[i - 1].y + (unit(rng) < 0.5 ? -1.0 : 1.0) * tol * (1.0 + unit(rng));
        } else if (unit(rng) < 0.7) {
            const double line = std::max(1.0, std::round(points[i].y / step)) * step;
            points[i].y = placed_by_line(line, tol, kind());
        }
    }
    std::vector<double> bulges(points.size(), 0.0);
    for (size_t i = 0; i < points.size(); ++i) {
        const bool at_lowest = i == lowest || (i + 1) % points.size() == lowest;
        if (!at_lowest && unit(rng) < 0.5) bulges[i] = (unit(rng) < 0.5 ? -1.0 : 1.0) * (0.05 + 0.35 * unit(rng));
    }
    t_scan_line_shape s;
    s.outline = outline_through(points, bulges, arc_records);
    if (s.outline.min_y != 0.0) return std::nullopt;  // an arc dips below the lowest vertex
    strip_extents::t_bpolygon outer;
    outer.outer() = strip_extents::ring_of(in_row_units(s.outline, step), 1e-3);
    strip_extents::bg::correct(outer);
    if (!strip_extents::bg::is_valid(outer)) return std::nullopt;
    if (unit(rng) < 0.5) {
        // A house 0.6 to 1.2 rows wide, its eaves by the scan line 3 and its ridge within the
        // row above, its floor within the row below.
        const double w = (0.6 + 0.6 * unit(rng)) * step, x0 = 3.0 * step - w / 2.0;
        const double eaves = placed_by_line(3.0 * step, tol, kind());
        const double floor = (2.2 + 0.5 * unit(rng)) * step, ridge = (3.3 + 0.5 * unit(rng)) * step;
        std::vector<double> hole_bulges(5, 0.0);
        if (unit(rng) < 0.5) hole_bulges[static_cast<size_t>(unit(rng) * 5)] = 0.1 + 0.2 * unit(rng);
        t_hole hole;
        hole.rasterise_flag = unit(rng) < 0.5 ? 1 : 0;
        hole.parts_inside_allowed = hole.rasterise_flag;
        hole.shape.polygon = outline_through(
            {{x0, floor}, {x0 + w, floor}, {x0 + w, eaves}, {x0 + w / 2.0, ridge}, {x0, eaves}}, hole_bulges,
            arc_records);
        strip_extents::t_bpolygon inner;
        inner.outer() = strip_extents::ring_of(in_row_units(*hole.shape.polygon, step), 1e-3);
        strip_extents::bg::correct(inner);
        if (!strip_extents::bg::within(inner, outer)) return std::nullopt;
        s.holes.push_back(hole);
    }
    return s;
}

struct t_scan_line_case {
    std::string name;
    double step;
    bool arc_records;
};

void PrintTo(const t_scan_line_case& c, std::ostream* out) { *out << c.name; }

class RasterAtScanLines : public testing::TestWithParam<t_scan_line_case> {};

// The tolerances: the engine's default precision and the scan's own bound (both the same at a
// row of 0.16 and of 1).
TEST_P(RasterAtScanLines, EveryRowHoldsItsStripWhereverTheVerticesLieByTheLines) {
    const t_scan_line_case& c = GetParam();
    const double scale = 1000.0 / c.step;
    for (const double tol : {1e-6, k_raster_tolerance_per_row * c.step}) {
        const double scan_tol = raster_scan_tolerance(tol, c.step);
        int shapes = 0;
        for (unsigned seed = 1; shapes < 8; ++seed) {
            std::mt19937 rng(seed);
            const std::optional<t_scan_line_shape> s = shape_at_scan_lines(rng, c.step, scan_tol, c.arc_records);
            if (!s) continue;
            ++shapes;
            std::ostringstream where;
            where << c.name << ", tolerance " << tol << ", seed " << seed;
            expect_rows_hold_their_strips(s->outline, s->holes, c.step, tol, scan_tol, scale, where.str());
            if (HasFailure()) return;
        }
    }
}

// Nearly level edges by the lines: the walk that comes back to an end the scan takes as on the
// line must widen its row by that end, not by where the edge's own line meets the scan line
// (beyond the shape, as far as the edge's rise is short of the tolerance).
TEST_P(RasterAtScanLines, RowsReachNoFurtherThanTheShapeWhereEdgesRunAlongTheLines) {
    const t_scan_line_case& c = GetParam();
    const double scale = 1000.0 / c.step;
    for (const double tol : {1e-6, k_raster_tolerance_per_row * c.step, 0.0}) {
        const double scan_tol = raster_scan_tolerance(tol, c.step, 8.0 * c.step);
        int shapes = 0;
        for (unsigned seed = 1; shapes < 12; ++seed) {
            std::mt19937 rng(seed);
            const std::optional<t_scan_line_shape> s = shape_at_scan_lines(rng, c.step, scan_tol, c.arc_records, true);
            if (!s) continue;
            ++shapes;
            std::ostringstream where;
            where << c.name << ", tolerance " << tol << ", seed " << seed << " (level edges)";
            expect_rows_hold_their_strips(s->outline, s->holes, c.step, tol, scan_tol, scale, where.str());
            if (HasFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(rasterize_shape, RasterAtScanLines,
                         testing::Values(t_scan_line_case{"rows_of_0_16_arc_records", 0.16, true},
                                         t_scan_line_case{"rows_of_0_16_bulges", 0.16, false},
                                         t_scan_line_case{"rows_of_1_arc_records", 1.0, true},
                                         t_scan_line_case{"rows_of_1_bulges", 1.0, false},
                                         t_scan_line_case{"rows_of_4_arc_records", 4.0, true},
                                         t_scan_line_case{"rows_of_4_bulges", 4.0, false},
                                         t_scan_line_case{"rows_of_1000_arc_records", 1000.0, true},
                                         t_scan_line_case{"rows_of_1000_bulges", 1000.0, false}),
                         [](const testing::TestParamInfo<t_scan_line_case>& info) { return info.param.name; });

// ---- a house whose eaves lie one tolerance off a scan line ----

// The parts of the project the fault was seen in (house_eaves_off_a_row.xml: a house 20 wide,
// its eaves at 4.000001 and its ridge 0.9 higher, at the default precision): the roof lay above
// the scan line through the eaves and fell out of its row. Each also as a sheet's hole, its
// floor two rows below its eaves (or half a row above the sheet's bottom).
struct t_house_case {
    std::string name;
    double eaves;
    double step;
};

void PrintTo(const t_house_case& c, std::ostream* out) { *out << c.name; }

class HouseByAScanLine : public testing::TestWithParam<t_house_case> {};

TEST_P(HouseByAScanLine, TheRoofStaysInItsRow) {
    const t_house_case& c = GetParam();
    const double tol = 1e-6, scale = 1000.0;
    const double ridge = c.eaves + 0.9;
    const t_polygon house = test_shapes::polygon_of({{0, 0}, {20, 0}, {20, c.eaves}, {10, ridge}, {0, c.eaves}});
    const double scan_tol = raster_scan_tolerance(tol, c.step);
    expect_rows_hold_their_strips(house, {}, c.step, tol, scan_tol, scale, c.name + ", the part");

    t_hole hole;
    const double floor = std::max(c.eaves - 2.0, 0.5);
    hole.shape.polygon = test_shapes::polygon_of({{0, floor}, {20, floor}, {20, c.eaves}, {10, ridge}, {0, c.eaves}});
    const t_polygon plate = test_shapes::polygon_of({{-5, 0}, {25, 0}, {25, ridge + 2.0}, {-5, ridge + 2.0}});
    expect_rows_hold_their_strips(plate, {hole}, c.step, tol, scan_tol, scale, c.name + ", a sheet's hole");
}

INSTANTIATE_TEST_SUITE_P(rasterize_shape, HouseByAScanLine,
                         testing::Values(t_house_case{"eaves_4_000001", 4.000001, 1.0},
                                         t_house_case{"eaves_3_999999", 3.999999, 1.0},
                                         t_house_case{"eaves_0_999999", 0.999999, 1.0},
                                         t_house_case{"eaves_5_999999", 5.999999, 1.0},
                                         t_house_case{"eaves_7_000001", 7.000001, 1.0},
                                         t_house_case{"eaves_4_000001_rows_of_2", 4.000001, 2.0},
                                         t_house_case{"eaves_5_999999_rows_of_2", 5.999999, 2.0},
                                         t_house_case{"eaves_on_the_line", 4.0, 1.0},
                                         t_house_case{"eaves_clear_of_the_line", 4.0000011, 1.0}),
                         [](const testing::TestParamInfo<t_house_case>& info) { return info.param.name; });

// ---- a tolerance of 0 ----
//
// A caller may ask for a tolerance of 0. The scan then compares heights that were worked out
// two ways: the lowest point of an arc is the box's bottom from the arc's radius, and the split
// contour's from its start's distance to the centre, a unit in the last place apart at times.

// At a tolerance of 0 the part takes the rows its height needs (a rounding step over a scan
// line asks for no row of its own) and each of them holds some of it.
void expect_rows_the_height_needs(const t_polygon& outline, double step, const std::string& where) {
    t_raster_shape part;
    ASSERT_TRUE(rasterize_shape(part, &outline, nullptr, 0, {}, step, 0.0, k_raster_part_form, 1000.0 / step));
    EXPECT_EQ(part.row_count(), static_cast<int32_t>(std::ceil(outline.height / step - 1e-9))) << where;
    for (int32_t r = 0; r < part.row_count(); ++r)
        EXPECT_FALSE(part.rows[static_cast<size_t>(r)].empty()) << where << ": row " << r << " is empty";
}

// Parts less than a row high whose bottom is the lowest point of an arc (a slot's round floor),
// their arcs' radii as a drawing's records hold them (not the distance of the start from the
// centre), where they lie and moved to y = 0: one row each, which must hold the part.
TEST(rasterize_shape, at_tolerance_0_a_part_on_an_arc_bottom_keeps_its_only_row) {
    for (int k = 0; k < 40; ++k) {
        const double w = 0.3 + 0.017 * k, floor = 0.2, bulge = 0.15 + 0.01 * k;
        const t_polygon slot =
            test_shapes::polygon_with_bulges({{0, floor}, {w, floor}, {w, 0.72}, {0, 0.72}}, {bulge, 0, 0, 0});
        const t_polygon moved = test_shapes::polygon_with_bulges(
            {{0, floor - slot.min_y}, {w, floor - slot.min_y}, {w, 0.72 - slot.min_y}, {0, 0.72 - slot.min_y}},
            {bulge, 0, 0, 0});
        for (const t_polygon* p : {&slot, &moved}) {
            std::ostringstream where;
            where << "slot " << k << " (" << w << " wide, floor bulge " << bulge << ")"
                  << (p == &moved ? " moved to y = 0" : "");
            expect_rows_the_height_needs(*p, 1.0, where.str());
            expect_rows_hold_their_strips(*p, {}, 1.0, 0.0, raster_scan_tolerance(0.0, 1.0), 1000.0, where.str());
            if (HasFailure()) return;
        }
    }
}

// Discs drawn as arcs at rows of 1000, their vertices at whole fractions of a turn (on the
// scan lines or a rounding step beside them), in both forms and with the radii of the records
// as drawn (x and y of the centre: the radius, and `centre_y`).
struct t_zero_tolerance_disc {
    std::string name;
    int arcs;
    double radius;
    double centre_y;
};

void PrintTo(const t_zero_tolerance_disc& c, std::ostream* out) { *out << c.name; }

class DiscAtToleranceZero : public testing::TestWithParam<t_zero_tolerance_disc> {};

TEST_P(DiscAtToleranceZero, KeepsEveryRowItsHeightNeeds) {
    const t_zero_tolerance_disc& c = GetParam();
    const double step = 1000.0;
    std::vector<t_point> points;
    for (int k = 0; k < c.arcs; ++k) {
        const double a = 2.0 * test_shapes::k_pi * k / c.arcs;
        points.push_back({c.radius + c.radius * std::cos(a), c.centre_y + c.radius * std::sin(a)});
    }
    const std::vector<double> bulges(points.size(), std::tan(2.0 * test_shapes::k_pi / c.arcs / 4.0));
    const t_polygon forms[] = {outline_through(points, bulges, true), outline_through(points, bulges, false),
                               test_shapes::polygon_with_bulges(points, bulges)};
    const char* names[] = {"arc records", "bulges", "radii as drawn"};
    for (size_t f = 0; f < 3; ++f) {
        const std::string where = c.name + ", " + names[f];
        expect_rows_the_height_needs(forms[f], step, where);
        expect_rows_hold_their_strips(forms[f], {}, step, 0.0, raster_scan_tolerance(0.0, step), 1.0, where);
    }
}

INSTANTIATE_TEST_SUITE_P(rasterize_shape, DiscAtToleranceZero,
                         testing::Values(t_zero_tolerance_disc{"arcs_4_radius_500", 4, 500.0, 2000.0},
                                         t_zero_tolerance_disc{"arcs_360_radius_500", 360, 500.0, 1000.0},
                                         t_zero_tolerance_disc{"arcs_360_radius_1000", 360, 1000.0, 2000.0},
                                         t_zero_tolerance_disc{"arcs_2000_radius_1000", 2000, 1000.0, 0.0}),
                         [](const testing::TestParamInfo<t_zero_tolerance_disc>& info) { return info.param.name; });

// ---- an edge whose ends lie one tolerance apart by a scan line ----
//
// A nearly level edge whose one end the scan takes as on a line and whose other lies just
// above it (the part of edge_one_tolerance_off_a_row.xml: 60 x 1.5, its top edge from
// (10, 1.000002) to (60, 1.000001)): the walk that came back to the end on the line met the
// line where the edge's own line does, 50 beyond the part, and the part, 60 wide on a sheet
// 100 wide, fitted nowhere. At a tolerance of 0 the same happens a few units in the last place
// off the line, on parts of any width.
struct t_level_edge_case {
    std::string name;
    double width;   // the part's; its top edge runs from (width, line + low) to (width / 6, line + high)
    double line;    // the scan line the edge lies by (a whole number of rows)
    double low;     // offsets from the line
    double high;
    double step;
    double tol;
};

void PrintTo(const t_level_edge_case& c, std::ostream* out) { *out << c.name; }

class EdgeByAScanLine : public testing::TestWithParam<t_level_edge_case> {};

TEST_P(EdgeByAScanLine, RowsReachNoFurtherThanThePart) {
    const t_level_edge_case& c = GetParam();
    const double scale = 1000.0 / c.step;
    const double top = c.line + 0.5 * c.step;
    const t_polygon part = test_shapes::polygon_of(
        {{0, 0}, {c.width, 0}, {c.width, c.line + c.low}, {c.width / 6.0, c.line + c.high}, {0, top}});
    const double scan_tol = raster_scan_tolerance(c.tol, c.step, top + c.step);
    expect_rows_hold_their_strips(part, {}, c.step, c.tol, scan_tol, scale, c.name);
}

// A unit in the last place of 2: at a tolerance of 0 the scan takes 8 machine epsilons of the
// heights it compares (up to 2.5 here), 10 of these units, so 6 lie on the line and 11 or 14
// off it.
constexpr double k_ulp_of_2 = 4.440892098500626e-16;

INSTANTIATE_TEST_SUITE_P(
    rasterize_shape, EdgeByAScanLine,
    testing::Values(t_level_edge_case{"as_written_at_1", 60.0, 1.0, 1.000001 - 1.0, 1.000002 - 1.0, 1.0, 1e-6},
                    t_level_edge_case{"as_written_at_8", 60.0, 8.0, 8.000001 - 8.0, 8.000002 - 8.0, 1.0, 1e-6},
                    t_level_edge_case{"as_written_at_9", 60.0, 9.0, 9.000001 - 9.0, 9.000002 - 9.0, 1.0, 1e-6},
                    t_level_edge_case{"below_the_line", 60.0, 10.0, 9.999999 - 10.0, 9.999998 - 10.0, 1.0, 1e-6},
                    t_level_edge_case{"rows_of_2", 60.0, 8.0, 8.000001 - 8.0, 8.000002 - 8.0, 2.0, 1e-6},
                    t_level_edge_case{"rows_of_1000", 6000.0, 4000.0, 0.9e-3, 1.2e-3, 1000.0, 1e-3},
                    t_level_edge_case{"tolerance_0_width_0_77", 0.77, 1.0, 6 * k_ulp_of_2, 14 * k_ulp_of_2, 1.0, 0.0},
                    t_level_edge_case{"tolerance_0_width_4_5", 4.5, 1.0, 6 * k_ulp_of_2, 11 * k_ulp_of_2, 1.0, 0.0},
                    t_level_edge_case{"tolerance_0_below_the_line", 4.5, 1.0, -6 * k_ulp_of_2, -14 * k_ulp_of_2, 1.0,
                                      0.0}),
    [](const testing::TestParamInfo<t_level_edge_case>& info) { return info.param.name; });

// ---- slits no thicker than the tolerance ----
//
// A part whose outline runs out along a line and comes back beside it, the two no further apart
// than the tolerance (slit_one_tolerance_thick.xml: a slit 20 long, 45.000001 - 45 thick, out of
// a column 5 wide): the cutter runs out along it and back, so every row the slit reaches must
// hold it whole, or another piece is placed across it and the slit's cut runs through that
// piece. At 0 thick it is a fold; thicker than the tolerance, a region of its own; at one
// tolerance, as six decimals write it, the scan took it for neither. Level slits by a scan line
// (on it, a hair below, one tolerance across it) and within a row; upright ones out of the top.
struct t_slit_case {
    std::string name;
    bool upright;
    double at;         // level: the slit's lower side; upright: its left side
    double thickness;  // as the outline's coordinates give it: (at + thickness) - at
    double step;
    double tol;
};

void PrintTo(const t_slit_case& c, std::ostream* out) { *out << c.name; }

class SlitAtOneTolerance : public testing::TestWithParam<t_slit_case> {};

// The columns the rows hold across [x0, x1] (their ends' columns included): at least one row
// the slit's heights [y0, y1] meet within the tolerance, and every row whose strip they reach
// into by more than it.
void expect_slit_blocked(const t_raster_shape& raster, double x0, double x1, double y0, double y1, double step,
                         double tol, double scale, const std::string& where) {
    const int32_t first = raster_column(x0, scale), last = raster_column(x1, scale);
    const auto holds = [&](int32_t r) {
        for (int32_t col = first; col <= last; ++col)
            if (!covered(raster.rows[static_cast<size_t>(r)], col)) return false;
        return true;
    };
    bool held_somewhere = false;
    for (int32_t r = 0; r < raster.row_count(); ++r) {
        const double lo = r * step, hi = (r + 1) * step;
        if (y1 < lo - tol || y0 > hi + tol) continue;
        const bool inside = y1 > lo + tol && y0 < hi - tol;
        if (holds(r)) {
            held_somewhere = true;
        } else if (inside) {
            ADD_FAILURE() << where << ": row " << r << " lies across the slit [" << x0 << ", " << x1 << "] x [" << y0
                          << ", " << y1 << "] and holds " << listed(raster.rows[static_cast<size_t>(r)], scale);
        }
    }
    EXPECT_TRUE(held_somewhere) << where << ": no row holds the slit [" << x0 << ", " << x1 << "] x [" << y0 << ", "
                                << y1 << "]";
}

TEST_P(SlitAtOneTolerance, EveryRowItReachesHoldsIt) {
    const t_slit_case& c = GetParam();
    const double scale = 1000.0 / c.step;
    const double s = c.step;
    const double near = c.at, far = c.at + c.thickness;
    // A column 5 rows wide and 50 high; the slit 20 rows long out of its right side at height
    // `at`, or 20 rows high out of its top at x = `at`.
    const t_polygon part =
        c.upright ? test_shapes::polygon_of({{0, 0}, {5 * s, 0}, {5 * s, 50 * s}, {far, 50 * s}, {far, 70 * s},
                                             {near, 70 * s}, {near, 50 * s}, {0, 50 * s}})
                  : test_shapes::polygon_of({{0, 0}, {5 * s, 0}, {5 * s, near}, {25 * s, near}, {25 * s, far},
                                             {5 * s, far}, {5 * s, 50 * s}, {0, 50 * s}});
    t_raster_shape raster;
    ASSERT_TRUE(rasterize_shape(raster, &part, nullptr, 0, {}, c.step, c.tol, k_raster_part_form, scale));
    const double scan_tol = raster_scan_tolerance(c.tol, c.step, 71 * s);
    if (c.upright) {
        expect_slit_blocked(raster, near, far, 50 * s, 70 * s, c.step, scan_tol, scale, c.name);
    } else {
        expect_slit_blocked(raster, 5 * s, 25 * s, near, far, c.step, scan_tol, scale, c.name);
    }
    // The slit's thickness is the only slack: the rows reach no further than the part.
    expect_rows_within_the_box(raster, part, scan_tol, scale, c.name);
}

std::vector<t_slit_case> slit_cases() {
    const double up = std::numeric_limits<double>::infinity();
    std::vector<t_slit_case> cases;
    // Level slits: lower side on the line 45, a hair below it, half a row above it; upper side
    // one tolerance off as six decimals write it, one rounding either side of that, half a
    // tolerance off, none (a fold along the line) and 1.1 tolerances (a region).
    struct t_at {
        const char* name;
        double y;
    };
    for (const t_at at : {t_at{"on_45", 45.0}, t_at{"hair_below_45", 45.0 - 1e-7}, t_at{"on_3", 3.0},
                          t_at{"within_row_45", 45.5}, t_at{"across_45", 45.0 - 6e-7}}) {
        const double one = (at.y + 1e-6) - at.y;
        const double thicknesses[] = {0.0, 5e-7, one, std::nextafter(one, 0.0), std::nextafter(one, up), 1.1e-6};
        const char* names[] = {"fold", "half_tolerance", "one_tolerance", "one_tolerance_less_a_rounding",
                               "one_tolerance_and_a_rounding", "1_1_tolerances"};
        for (size_t k = 0; k < 6; ++k) {
            cases.push_back({std::string("level_") + at.name + "_" + names[k], false, at.y, thicknesses[k], 1.0, 1e-6});
        }
    }
    // As the fixture writes it: 45.000001 - 45.
    cases.push_back({"level_as_written", false, 45.0, 45.000001 - 45.0, 1.0, 1e-6});
    cases.push_back({"level_rows_of_4", false, 180.0, (180.0 + 4e-6) - 180.0, 4.0, 1e-6});
    cases.push_back({"level_rows_of_10", false, 450.0, 450.000001 - 450.0, 10.0, 1e-6});
    cases.push_back({"level_rows_of_100", false, 4500.0, 4500.000001 - 4500.0, 100.0, 1e-6});
    cases.push_back({"level_precision_0", false, 45.0, 0.0, 1.0, 0.0});
    cases.push_back({"level_precision_0_1", false, 45.0, 4e-6, 1.0, 0.1});
    // Upright slits out of the top, on a column's x and beside it.
    for (const double x : {2.0, 2.0004, 2.0005}) {
        const double one = (x + 1e-6) - x;
        for (const double t : {0.0, one, 5e-7, 1.1e-6}) {
            std::ostringstream name;
            name << "upright_at_" << x << "_" << t;
            std::string n = name.str();
            std::replace(n.begin(), n.end(), '.', '_');
            std::replace(n.begin(), n.end(), '-', 'm');
            cases.push_back({n, true, x, t, 1.0, 1e-6});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(rasterize_shape, SlitAtOneTolerance, testing::ValuesIn(slit_cases()),
                         [](const testing::TestParamInfo<t_slit_case>& info) { return info.param.name; });

// The same slits cut into a sheet's outline, a crack the sheet form must block: a piece placed
// across it would lie over no material along it, and its cut would run into the crack. A sheet
// 25 rows wide and 50 high, the crack 20 rows long into its right side at height `at`, or 20
// rows deep into its top at x = `at`. A crack one rounding thicker than the tolerance is a region
// of its own, blocked as one.
class CrackAtOneTolerance : public testing::TestWithParam<t_slit_case> {};

TEST_P(CrackAtOneTolerance, EveryRowItReachesBlocksIt) {
    const t_slit_case& c = GetParam();
    const double scale = 1000.0 / c.step;
    const double s = c.step;
    const double near = c.at, far = c.at + c.thickness;
    const t_polygon sheet =
        c.upright ? test_shapes::polygon_of({{0, 0}, {25 * s, 0}, {25 * s, 50 * s}, {far, 50 * s}, {far, 30 * s},
                                             {near, 30 * s}, {near, 50 * s}, {0, 50 * s}})
                  : test_shapes::polygon_of({{0, 0}, {25 * s, 0}, {25 * s, near}, {5 * s, near}, {5 * s, far},
                                             {25 * s, far}, {25 * s, 50 * s}, {0, 50 * s}});
    t_raster_shape raster;
    ASSERT_TRUE(rasterize_shape(raster, &sheet, nullptr, 0, {}, c.step, c.tol, k_raster_sheet_form, scale));
    const double scan_tol = raster_scan_tolerance(c.tol, c.step, 51 * s);
    if (c.upright) {
        expect_slit_blocked(raster, near, far, 30 * s, 50 * s, c.step, scan_tol, scale, c.name);
    } else {
        expect_slit_blocked(raster, 5 * s, 25 * s, near, far, c.step, scan_tol, scale, c.name);
    }
    // The rest of the sheet stays free: a row the crack does not reach blocks nothing inside.
    const double y0 = c.upright ? 30 * s : near, y1 = c.upright ? 50 * s : far;
    const int32_t inner_first = raster_column(s, scale), inner_last = raster_column(24 * s, scale);
    for (int32_t r = 0; r < raster.row_count(); ++r) {
        if (!((r + 1) * c.step < y0 - scan_tol || r * c.step > y1 + scan_tol)) continue;
        for (const t_raster_interval& i : raster.rows[static_cast<size_t>(r)].intervals)
            EXPECT_TRUE(i.end < inner_first || i.start > inner_last)
                << c.name << ": row " << r << " blocks " << listed(raster.rows[static_cast<size_t>(r)], scale);
    }
}

std::vector<t_slit_case> crack_cases() {
    const double up = std::numeric_limits<double>::infinity();
    std::vector<t_slit_case> cases;
    struct t_at {
        const char* name;
        double y;
    };
    for (const t_at at : {t_at{"on_45", 45.0}, t_at{"hair_below_45", 45.0 - 1e-7}, t_at{"on_3", 3.0},
                          t_at{"within_row_45", 45.5}, t_at{"across_45", 45.0 - 6e-7}}) {
        const double one = (at.y + 1e-6) - at.y;
        const double thicknesses[] = {0.0, 5e-7, one, std::nextafter(one, up)};
        const char* names[] = {"zero_width", "half_tolerance", "one_tolerance", "one_tolerance_and_a_rounding"};
        for (size_t k = 0; k < 4; ++k) {
            cases.push_back({std::string("level_") + at.name + "_" + names[k], false, at.y, thicknesses[k], 1.0, 1e-6});
        }
    }
    cases.push_back({"level_as_written", false, 45.0, 45.000001 - 45.0, 1.0, 1e-6});
    cases.push_back({"level_rows_of_10", false, 450.0, 450.000001 - 450.0, 10.0, 1e-6});
    cases.push_back({"level_precision_0", false, 45.0, 0.0, 1.0, 0.0});
    for (const double x : {12.0, 12.0004}) {
        const double one = (x + 1e-6) - x;
        const std::pair<const char*, double> thicknesses[] = {
            {"zero_width", 0.0}, {"half_tolerance", 5e-7}, {"one_tolerance", one},
            {"one_tolerance_and_a_rounding", std::nextafter(one, up)}};
        for (const auto& [name, t] : thicknesses) {
            cases.push_back({std::string(x == 12.0 ? "upright_on_a_column_" : "upright_beside_a_column_") + name, true,
                             x, t, 1.0, 1e-6});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(rasterize_shape, CrackAtOneTolerance, testing::ValuesIn(crack_cases()),
                         [](const testing::TestParamInfo<t_slit_case>& info) { return info.param.name; });

}  // namespace scan_lines

}  // namespace
