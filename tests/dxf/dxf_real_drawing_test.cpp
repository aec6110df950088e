// Faults met when importing real drawings, each with the smallest drawing that shows it: arcs
// of open pieces kept when they are joined, open splines, paper space, contours without area,
// entities the import does not read, nesting across layers, the precision of exported arcs and
// geometry too large to hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "core/polygon_operations.h"
#include "dxf/dxf_drawing.h"
#include "dxf_test_support.h"

using namespace dxf_test;

namespace {

constexpr double k_pi = 3.141592653589793;

std::vector<const t_imported_part*> all_parts(const t_outcome& o) {
    std::vector<const t_imported_part*> parts;
    for (const auto& l : o.layers) {
        for (const auto& p : l.parts) parts.push_back(&p);
    }
    return parts;
}

// Measured about the outline's own corner: far from the origin (a drawing in map
// coordinates) the products of the shoelace lose digits.
double polygon_area_here(const t_polygon& polygon) {
    t_polygon moved = polygon;
    moved.translate(-polygon.min_x, -polygon.min_y);
    return std::fabs(polygon_area(moved));
}

double shape_area(const t_shape& shape) {
    if (shape.circle) return k_pi * shape.circle->radius * shape.circle->radius;
    return shape.polygon ? polygon_area_here(*shape.polygon) : 0.0;
}

double outline_area(const t_imported_part& part) {
    if (part.is_circle) return k_pi * part.circle->radius * part.circle->radius;
    return polygon_area_here(*part.polygon);
}

// The part's area less its holes.
double net_area(const t_imported_part& part) {
    double a = outline_area(part);
    for (const t_hole& h : part.holes) a -= shape_area(h.shape);
    return a;
}

bool part_is_finite(const t_imported_part& part) {
    auto box_ok = [](const auto& s) {
        return std::isfinite(s.min_x) && std::isfinite(s.min_y) && std::isfinite(s.max_x) && std::isfinite(s.max_y);
    };
    if (part.is_circle) return box_ok(*part.circle) && std::isfinite(part.circle->radius);
    for (const t_vertex& v : part.polygon->vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    }
    return box_ok(*part.polygon) && std::isfinite(polygon_area(*part.polygon));
}

// ---- arcs of open pieces joined into one outline ----

struct t_join_case {
    const char* name;
    std::string entities;
    double area;
};

class JoinedOpenPieces : public ::testing::TestWithParam<t_join_case> {};

TEST_P(JoinedOpenPieces, KeepEveryArc) {
    const t_join_case& c = GetParam();
    for (int policy : {0, 2}) {
        const t_outcome o = import_text(drawing(c.entities), 0.001, policy);
        EXPECT_EQ(o.result, 0) << "policy " << policy;
        const auto parts = all_parts(o);
        ASSERT_EQ(parts.size(), 1u) << "policy " << policy;
        EXPECT_NEAR(outline_area(*parts[0]), c.area, 1e-9 * c.area) << "policy " << policy;
    }
}

// A 10 x 10 square with half discs of radius 5 on its right and left sides, made of pieces
// that meet the growing outline at each of its ends and in each direction.
const double k_stadium = 100 + 25 * k_pi;

INSTANTIATE_TEST_SUITE_P(
    Import, JoinedOpenPieces,
    ::testing::Values(
        // The half disc over a LINE: the bulged piece closes it at both ends.
        t_join_case{"half_disc_on_a_line", line(0, 0, 10, 0) + lwpolyline({{10, 0, 1}, {0, 0}}, 0), 12.5 * k_pi},
        t_join_case{"half_disc_reversed", line(0, 0, 10, 0) + lwpolyline({{0, 0, -1}, {10, 0}}, 0), 12.5 * k_pi},
        // Pieces appended at the outline's last end, forward then backward.
        t_join_case{"appended_forward",
                    line(0, 0, 10, 0) + lwpolyline({{10, 0, 1}, {10, 10}}, 0) +
                        lwpolyline({{10, 10}, {0, 10, 1}, {0, 0}}, 0),
                    k_stadium},
        t_join_case{"appended_backward",
                    line(0, 0, 10, 0) + lwpolyline({{10, 10, -1}, {10, 0}}, 0) +
                        lwpolyline({{0, 0, -1}, {0, 10}, {10, 10}}, 0),
                    k_stadium},
        // An open polyline starts the outline (its last vertex's bulge leads nowhere), the
        // other one is put in front of it.
        t_join_case{"two_polylines",
                    lwpolyline({{0, 0}, {10, 0, 1}, {10, 10, 0.7}}, 0) + lwpolyline({{0, 0, -1}, {0, 10}, {10, 10}}, 0),
                    k_stadium},
        // Two quarter discs side by side, sharing a radius drawn once for each: one outline
        // that touches itself at the centre, both lobes counter-clockwise.
        t_join_case{"two_sectors_sharing_a_radius",
                    line(0, 0, 10, 0) + arc(0, 0, 10, 0, 90) + line(0, 10, 0, 0) + line(0, 0, 0, 10) +
                        arc(0, 0, 10, 90, 180) + line(-10, 0, 0, 0),
                    50 * k_pi},
        // A flange: a round plate of four quarter arcs given as two open polylines.
        t_join_case{"round_plate_in_halves",
                    lwpolyline({{10, 0, std::tan(k_pi / 8)}, {0, 10, std::tan(k_pi / 8)}, {-10, 0}}, 0) +
                        lwpolyline({{10, 0, -std::tan(k_pi / 8)}, {0, -10, -std::tan(k_pi / 8)}, {-10, 0}}, 0),
                    100 * k_pi}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- splines ----

std::string spline(int flags, const std::vector<t_pv>& fit) {
    std::string s = group(0, "SPLINE") + group(8, "0") + group(70, std::to_string(flags)) + group(71, "3");
    for (const t_pv& p : fit) s += group(11, num(p.x)) + group(21, num(p.y)) + group(31, "0");
    return s;
}

struct t_spline_case {
    const char* name;
    std::string entities;
    size_t parts;
    double area;
    int32_t open_contours;
};

class SplineImport : public ::testing::TestWithParam<t_spline_case> {};

TEST_P(SplineImport, OpenSplinesAreOpenContours) {
    const t_spline_case& c = GetParam();
    const t_outcome o = import_text(drawing(c.entities));
    EXPECT_EQ(o.result, 0);
    const auto parts = all_parts(o);
    ASSERT_EQ(parts.size(), c.parts);
    if (c.parts) {
        EXPECT_NEAR(outline_area(*parts[0]), c.area, 1e-9);
    }
    EXPECT_EQ(o.importer.open_contours, c.open_contours);
}

INSTANTIATE_TEST_SUITE_P(
    Import, SplineImport,
    ::testing::Values(
        // Flag 1032 is planar, not closed: its points are a chain, not a triangle.
        t_spline_case{"open_alone", spline(1032, {{0, 0}, {10, 0}, {10, 10}}), 0, 0, 1},
        // An open spline closed by a LINE is one outline.
        t_spline_case{"open_closed_by_a_line", spline(1032, {{0, 0}, {10, 0}, {10, 10}}) + line(10, 10, 0, 0), 1, 50, 0},
        t_spline_case{"closed", spline(1033, {{0, 0}, {10, 0}, {10, 10}}), 1, 50, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- paper space ----

TEST(Import, PaperSpaceIsSkippedAndCounted) {
    const std::string paper = group(67, "1");
    const std::string entities =
        square_lines(10, 10, 40) +
        // An A4 title frame, a circle and an inserted block, all in paper space.
        group(0, "LWPOLYLINE") + paper + group(8, "FRAME") + group(90, "4") + group(70, "1") + group(10, "0") +
        group(20, "0") + group(10, "297") + group(20, "0") + group(10, "297") + group(20, "210") + group(10, "0") +
        group(20, "210") + group(0, "CIRCLE") + paper + group(8, "FRAME") + group(10, "30") + group(20, "30") +
        group(40, "5") + group(0, "INSERT") + paper + group(8, "FRAME") + group(2, "LOGO") + group(10, "0") +
        group(20, "0") + group(0, "LINE") + paper + group(8, "FRAME") + group(10, "0") + group(20, "5") +
        group(11, "297") + group(21, "5");
    for (int all_layers : {0, 1}) {
        const t_outcome o = import_text(drawing(entities, blocks(block("LOGO", circle(100, 100, 8)))), 0.001, 0, all_layers);
        const auto parts = all_parts(o);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0]->hole_count(), 0);
        EXPECT_NEAR(outline_area(*parts[0]), 1600, 1e-9);
        EXPECT_EQ(o.importer.skipped_entities, 4);
    }
}

// ---- contours without area ----

struct t_flat_case {
    const char* name;
    std::string entities;
    int32_t holes;  // of the 100 x 100 square drawn around them
};

class FlatContours : public ::testing::TestWithParam<t_flat_case> {};

TEST_P(FlatContours, AreNeitherPartsNorHoles) {
    const t_flat_case& c = GetParam();
    const t_outcome alone = import_text(drawing(c.entities));
    EXPECT_EQ(all_parts(alone).size(), static_cast<size_t>(c.holes));  // only the real shapes
    EXPECT_GE(alone.importer.short_contours, 1);

    const t_outcome framed = import_text(drawing(square_lines(-50, -50, 100) + c.entities));
    const auto parts = all_parts(framed);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0]->hole_count(), c.holes);
    for (const t_hole& h : parts[0]->holes) EXPECT_GT(shape_area(h.shape), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Import, FlatContours,
    ::testing::Values(
        t_flat_case{"duplicated_arc", arc(0, 0, 10, 0, 90) + arc(0, 0, 10, 0, 90), 0},
        t_flat_case{"three_collinear_lines", line(0, 0, 5, 0) + line(5, 0, 10, 0) + line(10, 0, 0, 0), 0},
        t_flat_case{"closed_collinear_polyline", lwpolyline({{0, 0}, {5, 0}, {10, 0}}, 1), 0},
        t_flat_case{"closed_polyline_there_and_back", lwpolyline({{0, 0, 0.5}, {10, 0, -0.5}}, 1), 0},
        // A quarter disc drawn twice, its two radii and arc each twice: the linking runs
        // round it forward and back again, so the outline encloses nothing.
        t_flat_case{"sector_drawn_twice",
                    line(10, 0, 0, 0) + line(0, 0, 0, 10) + line(0, 0, 10, 0) + line(0, 0, 0, 10) +
                        arc(0, 0, 10, 0, 90) + arc(0, 0, 10, 0, 90),
                    0},
        // Beside a real hole, a flat one is dropped alone.
        t_flat_case{"beside_a_real_hole", arc(0, 0, 10, 0, 90) + arc(0, 0, 10, 0, 90) + circle(20, 20, 5), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- entities the import does not read ----

TEST(Import, EllipsesAreCountedAsSkippedOncePerPlacement) {
    auto ellipse = [](double cx, double cy) {
        return group(0, "ELLIPSE") + group(8, "0") + group(10, num(cx)) + group(20, num(cy)) + group(30, "0") +
               group(11, "4") + group(21, "0") + group(31, "0") + group(40, "0.5") + group(41, "0") +
               group(42, "6.283185307179586");
    };
    const std::string defs = blocks(block("HOLE", ellipse(0, 0)) + block("UNUSED", ellipse(0, 0)));
    const t_outcome o = import_text(drawing(square_lines(-50, -50, 100) + ellipse(-20, -20) + ellipse(20, -20) +
                                                insert("HOLE", 0, 20) + insert("HOLE", 20, 20) + insert("HOLE", -20, 20),
                                            defs));
    const auto parts = all_parts(o);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0]->hole_count(), 0);
    EXPECT_EQ(o.importer.skipped_entities, 5);
}

// ---- nesting across layers ----

// Four squares, each inside the one before, on alternating layers.
std::vector<std::string> nested_squares_on_two_layers() {
    return {lwpolyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 1, "A"),
            lwpolyline({{10, 10}, {90, 10}, {90, 90}, {10, 90}}, 1, "B"),
            lwpolyline({{20, 20}, {80, 20}, {80, 80}, {20, 80}}, 1, "A"), circle(50, 50, 20, "B")};
}

TEST(Import, AllLayersNestByContainmentInEveryFileOrder) {
    std::vector<std::string> shapes = nested_squares_on_two_layers();
    std::vector<size_t> order(shapes.size());
    std::iota(order.begin(), order.end(), 0);
    do {
        std::string entities;
        for (size_t k : order) entities += shapes[k];
        const t_outcome o = import_text(drawing(entities, layer_table({"A", "B"})), 0.001, 0, 1);
        const auto parts = all_parts(o);
        // Even depth is a part, odd depth its hole.
        ASSERT_EQ(parts.size(), 2u) << entities;
        std::vector<double> areas;
        for (const t_imported_part* p : parts) {
            ASSERT_EQ(p->hole_count(), 1) << entities;
            areas.push_back(net_area(*p));
        }
        std::sort(areas.begin(), areas.end());
        EXPECT_NEAR(areas[0], 3600 - 400 * k_pi, 1e-6);
        EXPECT_NEAR(areas[1], 10000 - 6400, 1e-6);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(Import, OneLayerAtATimeNestsEachLayerAlone) {
    const std::vector<std::string> shapes = nested_squares_on_two_layers();
    const t_outcome o = import_text(drawing(shapes[0] + shapes[1] + shapes[2] + shapes[3], layer_table({"A", "B"})));
    ASSERT_EQ(o.layers.size(), 2u);
    ASSERT_EQ(o.layers[0].parts.size(), 1u);
    EXPECT_EQ(o.layers[0].parts[0].hole_count(), 1);
    ASSERT_EQ(o.layers[1].parts.size(), 1u);
    EXPECT_EQ(o.layers[1].parts[0].hole_count(), 1);
}

// ---- export and import again ----

TEST(RoundTrip, ArcCornersComeBackWithinRelativePrecision) {
    for (double radius : {1000.0, 10.0, 0.001}) {
        // A square of side 4 r with rounded corners of radius r, and a half disc beside it.
        const double r = radius, s = 4 * radius;
        t_dxf_drawing d;
        d.add_polyline("0", 0);
        d.add_vertex(r, 0, false, false, 0, 0);
        d.add_vertex(s - r, 0, true, false, 270, 0);
        d.add_vertex(s, r, false, false, 0, 0);
        d.add_vertex(s, s - r, true, false, 0, 90);
        d.add_vertex(s - r, s, false, false, 0, 0);
        d.add_vertex(r, s, true, false, 90, 180);
        d.add_vertex(0, s - r, false, false, 0, 0);
        d.add_vertex(0, r, true, false, 180, 270);
        d.add_polyline("0", 0);
        d.add_vertex(2 * s, 0, true, true, 180, 0);
        d.add_vertex(2 * s + 2 * r, 0, false, false, 0, 0);
        d.min_x = 0, d.min_y = -r, d.max_x = 2 * s + 2 * r, d.max_y = s;
        std::string text;
        ASSERT_TRUE(dxf_text(d, text));
        const t_outcome o = import_text(text, 1e-9 * s);
        const auto parts = all_parts(o);
        ASSERT_EQ(parts.size(), 2u) << radius;
        const double size = 2 * s + 2 * r, tol = 1e-9 * size;
        const t_polygon& rounded = *parts[0]->polygon;
        ASSERT_EQ(rounded.count(), 8);
        const t_point centres[] = {{s - r, r}, {s - r, s - r}, {r, s - r}, {r, r}};
        for (int k = 0; k < 4; ++k) {
            const t_arc& e = rounded.edges[2 * k + 1];
            ASSERT_EQ(e.is_arc, 1);
            EXPECT_NEAR(e.radius, r, tol) << radius;
            EXPECT_NEAR(e.centre.x, centres[k].x, tol) << radius;
            EXPECT_NEAR(e.centre.y, centres[k].y, tol) << radius;
        }
        EXPECT_NEAR(polygon_area(rounded), s * s - (4 - k_pi) * r * r, 1e-9 * s * s) << radius;
        const t_arc& half = parts[1]->polygon->edges[0];
        EXPECT_NEAR(half.radius, r, tol) << radius;
        EXPECT_EQ(half.direction, 1);
        EXPECT_NEAR(half.centre.x, 2 * s + r, tol) << radius;
        EXPECT_NEAR(half.centre.y, 0, tol) << radius;
    }
}

// ---- geometry too large to hold ----

struct t_huge_case {
    const char* name;
    std::string entities;
    std::string blocks;
    int32_t skipped;
};

class HugeGeometry : public ::testing::TestWithParam<t_huge_case> {};

TEST_P(HugeGeometry, IsSkippedAndCountedAndNothingNonFiniteLeaves) {
    const t_huge_case& c = GetParam();
    for (double linking : {0.001, 1e300}) {
        const t_outcome alone = import_text(drawing(c.entities, c.blocks), linking);
        EXPECT_EQ(alone.result, 0);
        for (const t_imported_part* p : all_parts(alone)) EXPECT_TRUE(part_is_finite(*p));
    }
    const t_outcome alone = import_text(drawing(c.entities, c.blocks));
    EXPECT_TRUE(all_parts(alone).empty());
    EXPECT_EQ(alone.importer.skipped_entities, c.skipped);

    // A real part beside it is untouched and is nobody's hole.
    const t_outcome beside = import_text(drawing(square_lines(0, 0, 10) + c.entities, c.blocks));
    const auto parts = all_parts(beside);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0]->hole_count(), 0);
    EXPECT_NEAR(outline_area(*parts[0]), 100, 1e-9);
    EXPECT_TRUE(part_is_finite(*parts[0]));
}

INSTANTIATE_TEST_SUITE_P(
    Import, HugeGeometry,
    ::testing::Values(
        t_huge_case{"bulges_and_a_far_vertex",
                    lwpolyline({{0, 0, 1e308}, {1e308, 0, -1e308}, {1e308, 1e308, 1e308}}, 1), "", 1},
        t_huge_case{"bulges_of_a_whole_turn", lwpolyline({{-5, -5, 1e308}, {15, -5, -1e308}, {15, 15}}, 1), "", 1},
        t_huge_case{"circle", circle(5, 5, 1e308), "", 1},
        t_huge_case{"arc", arc(5, 5, 1e300, 0, 90) + line(5 + 1e300, 5, 5, 5 + 1e300), "", 2},
        t_huge_case{"far_square", square_lines(1e300, 1e300, 1e300), "", 4},
        t_huge_case{"scaled_insert", insert("B", 0, 0, 0, 1e300, 1e300), blocks(block("B", circle(0, 0, 1))), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- real drawings from public test suites ----

struct t_expected_part {
    double net_area;  // outline less its holes
    double outline_area;
    int32_t holes;
};

struct t_public_case {
    const char* file;  // below tests/data/dxf/public
    // The parts, by net area, as expected_outlines.py computes them with ezdxf and shapely.
    std::vector<t_expected_part> parts;
    int32_t skipped;
    bool outlines_defined = true;  // false: ends where more than two pieces meet
};

class PublicDrawing : public ::testing::TestWithParam<t_public_case> {};

TEST_P(PublicDrawing, OutlinesHolesAndAreasAsComputedIndependently) {
    const t_public_case& c = GetParam();
    std::ifstream file(std::string(VELMORA_TEST_DATA_DIR) + "/dxf/public/" + c.file, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(file), {});
    ASSERT_FALSE(text.empty()) << c.file;
    for (int all_layers : {0, 1}) {
        const t_outcome o = import_text(text, 1e-6, 0, all_layers);
        EXPECT_EQ(o.result, 0);
        EXPECT_EQ(o.importer.skipped_entities, c.skipped);
        std::vector<t_expected_part> found;
        for (const t_imported_part* p : all_parts(o)) {
            EXPECT_TRUE(part_is_finite(*p));
            found.push_back({net_area(*p), outline_area(*p), p->hole_count()});
        }
        if (!c.outlines_defined) continue;
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.net_area < b.net_area; });
        ASSERT_EQ(found.size(), c.parts.size()) << c.file;
        for (size_t k = 0; k < found.size(); ++k) {
            EXPECT_NEAR(found[k].net_area, c.parts[k].net_area, 1e-7 * c.parts[k].net_area) << c.file;
            EXPECT_NEAR(found[k].outline_area, c.parts[k].outline_area, 1e-7 * c.parts[k].outline_area) << c.file;
            EXPECT_EQ(found[k].holes, c.parts[k].holes) << c.file;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Import, PublicDrawing,
    ::testing::Values(
        // A lone mirrored ARC (extrusion 0, 0, -1): no outline.
        t_public_case{"dxf-parser/arc1.dxf", {}, 0},
        // Model and paper space blocks, nothing drawn.
        t_public_case{"dxf-parser/blocks2.dxf", {}, 0},
        // Two ELLIPSEs, which the import does not read.
        t_public_case{"dxf-parser/ellipse.dxf", {}, 2},
        // An open fitted SPLINE (flags 1064) and one that is not taken (flags 8).
        t_public_case{"dxf-parser/splines.dxf", {}, 1},
        // A drawing of lines and arcs with centre marks: ends where three and four pieces meet.
        t_public_case{"ezdxf/AC1003_LINE_Example.dxf", {}, 0, false},
        // 3DFACEs and one LINE.
        t_public_case{"ezdxf/Minimal_DXF_AC1006.dxf", {}, 0},
        // A cross of lines placed through two nested blocks with base points.
        t_public_case{"gdal/block-basepoint.dxf", {}, 0},
        // A closed LWPOLYLINE with three bulged edges, far from the origin.
        t_public_case{"gdal/closed_polyline_with_bulge.dxf", {{10210.1313143, 10210.1313143, 0}}, 0},
        // One block inserted twice: plainly, and mirrored by extrusion (0, 0, -1).
        t_public_case{"gdal/insert-ocs-reduced.dxf", {{400, 400, 0}, {400, 400, 0}}, 0},
        // Two blocks inserting each other.
        t_public_case{"gdal/insert-recursive-pair.dxf", {}, 2},
        // An open star of five lines from a block.
        t_public_case{"gdal/insert_only_col_count_zero.dxf", {}, 0},
        // A closed LWPOLYLINE of four bulged edges, the first of no length.
        t_public_case{"gdal/lwpolyline_smooth.dxf", {{870.460642821, 870.460642821, 0}}, 0}),
    [](const auto& info) {
        std::string name = info.param.file;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

}  // namespace
