// Each row of a raster against the shape clipped to that row's strip (Boost.Geometry, arcs
// flattened finely): the part form covers the x extent of every piece of material the strip
// holds and no more; the sheet form blocks the extent of every piece of the strip's box that
// lies outside the sheet (beyond its outline or in a hole) and no more.
//
// The shapes are one or two rows high, with their left and right extremes between the scan
// lines, and two low points on one scan line whose outline between them (straight or arced)
// stays within the extent of the outline around them: the scan line meets the outline twice at
// each low point, and the row must reach as far as the widest of those chains.
#include <gtest/gtest.h>

#include <cmath>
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

// Every column whose x lies inside an extent (by more than `margin`) is in the row, and every
// column in the row lies within `slack` of an extent (or is one of the `allowed` columns).
void expect_row_matches(const t_raster_row& row, const std::vector<t_extent>& extents, double scale, double margin,
                        double slack, const std::vector<int32_t>& allowed, const std::string& where) {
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

}  // namespace
