// The import driver: parts with holes by layer, bulges as arc edges, results and the
// completion call, and hostile input (every answer a clean result, on_done once).
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <random>

#include "core/arc_geometry.h"
#include "core/outline_crossings.h"
#include "dxf_test_support.h"

using namespace dxf_test;

namespace {

const t_imported_part& only_part(const t_outcome& o) {
    for (const auto& l : o.layers) {
        if (!l.parts.empty()) return l.parts[0];
    }
    static const t_imported_part none;
    ADD_FAILURE() << "no part";
    return none;
}

TEST(Import, SquareWithCircleGivesOnePartWithAHoleInItsLayer) {
    const t_outcome o = import_text(drawing(square_lines(0, 0, 100, "CUT") + circle(50, 50, 10, "CUT"),
                                            layer_table({"0", "CUT"})));
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.result, 0);
    ASSERT_EQ(o.layers.size(), 2u);
    EXPECT_TRUE(o.layers[0].parts.empty());
    ASSERT_EQ(o.layers[1].parts.size(), 1u);
    const t_imported_part& part = o.layers[1].parts[0];
    EXPECT_EQ(part.is_circle, 0);
    ASSERT_TRUE(part.polygon);
    EXPECT_EQ(part.polygon->count(), 4);
    EXPECT_EQ(part.polygon->width, 100);
    ASSERT_EQ(part.hole_count(), 1);
    ASSERT_TRUE(part.holes[0].shape.circle);
    EXPECT_EQ(part.holes[0].shape.circle->radius, 10);
}

TEST(Import, NestedSquaresAndCircleGiveTwoParts) {
    const t_outcome o = import_text(drawing(square_lines(0, 0, 100) + square_lines(10, 10, 50) + circle(35, 35, 5)));
    ASSERT_EQ(o.layers.size(), 1u);  // layer "0", not in a table, added when first used
    EXPECT_EQ(o.layers[0].name, "0");
    ASSERT_EQ(o.layers[0].parts.size(), 2u);
    EXPECT_EQ(o.layers[0].parts[0].hole_count(), 1);
    ASSERT_TRUE(o.layers[0].parts[0].holes[0].shape.polygon);
    EXPECT_EQ(o.layers[0].parts[1].is_circle, 1);
    EXPECT_EQ(o.layers[0].parts[1].circle->radius, 5);
}

struct t_bulge_edge_case {
    const char* name;
    double bulge;
    bool is_arc;
    uint8_t direction;
};

class BulgeEdge : public ::testing::TestWithParam<t_bulge_edge_case> {};

TEST_P(BulgeEdge, FirstEdge) {
    const t_bulge_edge_case& c = GetParam();
    const t_outcome o = import_text(drawing(lwpolyline({{0, 0, c.bulge}, {10, 0}, {10, -10}}, 1)));
    const t_imported_part& part = only_part(o);
    ASSERT_TRUE(part.polygon);
    const t_arc& e = part.polygon->edges[0];
    EXPECT_EQ(e.is_arc, c.is_arc);
    if (!c.is_arc) return;
    EXPECT_NEAR(e.radius, 5, 1e-12);
    EXPECT_NEAR(e.centre.x, 5, 1e-12);
    EXPECT_NEAR(e.centre.y, 0, 1e-12);
    EXPECT_NEAR(e.sweep_angle, 180, 1e-12);
    EXPECT_EQ(e.direction, c.direction);
}

INSTANTIATE_TEST_SUITE_P(Import, BulgeEdge,
                         ::testing::Values(t_bulge_edge_case{"counter_clockwise", 1, 1, 0},
                                           t_bulge_edge_case{"clockwise", -1, 1, 1},
                                           t_bulge_edge_case{"below_tolerance_straight", 0.000005, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Import, ClosedTwoVertexBulgedPolylineKeepsItsArcs) {
    const t_outcome o = import_text(drawing(lwpolyline({{0, 0, 1}, {10, 0, 1}}, 1)));
    const t_imported_part& part = only_part(o);
    ASSERT_TRUE(part.polygon);
    ASSERT_EQ(part.polygon->count(), 2);
    EXPECT_EQ(part.polygon->edges[0].is_arc, 1);
    EXPECT_EQ(part.polygon->edges[1].is_arc, 1);
    EXPECT_NEAR(part.polygon->height, 10, 1e-9);  // the box holds both half circles
}

TEST(Import, OpenBulgedPolylineKeepsItsArcAttachedOrAlone) {
    for (const std::string& entities : {line(0, 0, 10, 0) + lwpolyline({{10, 0, 1}, {0, 0}}, 0),
                                        lwpolyline({{10, 0, 1}, {0, 0}, {10, 0}}, 0)}) {
        const t_outcome o = import_text(drawing(entities));
        const t_imported_part& part = only_part(o);
        ASSERT_TRUE(part.polygon);
        ASSERT_EQ(part.polygon->count(), 2);
        const t_arc& arc = part.polygon->edges[part.polygon->edges[0].is_arc ? 0 : 1];
        EXPECT_EQ(arc.is_arc, 1);
        EXPECT_NEAR(arc.radius, 5, 1e-12);
        EXPECT_NEAR(arc.sweep_angle, 180, 1e-12);
    }
}

TEST(Import, CoincidentEndsOfABulgeStayStraight) {
    t_dxf_vertex v;
    v.x = 3, v.y = 4, v.bulge = 1;
    bulge_to_arc(v, {3, 4});
    EXPECT_EQ(v.is_arc, 0);
    EXPECT_EQ(v.radius, 0);
}

// Contours whose edges cross or touch still become parts, and the import names each: its
// layer and a point where its edges meet.
struct t_crossing_case {
    const char* name;
    std::string entities;
    size_t parts;
    std::vector<std::string> layers;  // of the crossing contours, in order
    std::vector<t_point> where;       // a point each, where one is fixed (else empty)
};

void PrintTo(const t_crossing_case& c, std::ostream* out) { *out << c.name; }

class CrossingContours : public ::testing::TestWithParam<t_crossing_case> {};

TEST_P(CrossingContours, AreImportedAndNamed) {
    const t_crossing_case& c = GetParam();
    const t_outcome o = import_text(drawing(c.entities, layer_table({"0", "CUT"})));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(part_count(o), c.parts);
    ASSERT_EQ(o.importer.crossing_contours.size(), c.layers.size());
    for (size_t i = 0; i < c.layers.size(); ++i) {
        EXPECT_EQ(o.importer.crossing_contours[i].layer, c.layers[i]) << i;
        if (i < c.where.size()) {
            EXPECT_NEAR(o.importer.crossing_contours[i].where.x, c.where[i].x, 1e-9) << i;
            EXPECT_NEAR(o.importer.crossing_contours[i].where.y, c.where[i].y, 1e-9) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Import, CrossingContours,
    ::testing::Values(
        // Four LINEs (0,0) (100,0) (0,100) (60,120): the edge back to the start crosses the
        // diagonal at (100/3, 200/3). The square beside it does not cross.
        t_crossing_case{"lines_crossing_once",
                        line(0, 0, 100, 0, "CUT") + line(100, 0, 0, 100, "CUT") + line(0, 100, 60, 120, "CUT") +
                            line(60, 120, 0, 0, "CUT") + square_lines(200, 0, 50),
                        2, {"CUT"}, {{100.0 / 3.0, 200.0 / 3.0}}},
        // A closed polyline whose two half-circle lobes cross its straight edges.
        t_crossing_case{"bulged_polyline",
                        lwpolyline({{0, 0}, {60, 60, 1}, {60, 0}, {0, 60, 1}}, 1, "CUT"), 1, {"CUT"}, {}},
        // A square plate whose hole is a bow tie with unequal lobes: the hole is named,
        // on the plate's layer.
        t_crossing_case{"crossing_hole",
                        square_lines(0, 0, 100) + lwpolyline({{20, 20}, {80, 80}, {80, 20}, {20, 60}}, 1), 1, {"0"},
                        {{44, 44}}},
        // A keyhole whose slot's sides touch along the way: touching is named as crossing is.
        t_crossing_case{"touching_sides",
                        lwpolyline({{0, 0}, {100, 0}, {100, 100}, {50, 100}, {50, 40}, {50, 100}, {0, 100}}, 1),
                        1, {"0"}, {}},
        t_crossing_case{"nothing_crosses", square_lines(0, 0, 100) + circle(50, 50, 10) +
                                               lwpolyline({{200, 0}, {260, 0, 1}, {260, 60}, {200, 60}}, 1),
                        2, {}, {}}),
    [](const ::testing::TestParamInfo<t_crossing_case>& info) { return std::string(info.param.name); });

// Closed contours whose lobes turn opposite ways, so that their signed areas cancel: each
// lobe is material to cut. They are kept as parts (or holes), named where their edges meet, and
// cover the area of their lobes; nothing is counted as left out.
struct t_cancelling_case {
    const char* name;
    std::string entities;
    double covered;       // by the outline of the part that holds the contour
    double hole_covered;  // by its hole, when the contour is one (else 0)
    t_point where;
};

void PrintTo(const t_cancelling_case& c, std::ostream* out) { *out << c.name; }

class CancellingContours : public ::testing::TestWithParam<t_cancelling_case> {};

TEST_P(CancellingContours, AreKeptNamedAndCoverTheirLobes) {
    const t_cancelling_case& c = GetParam();
    const t_outcome o = import_text(drawing(c.entities));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.importer.short_contours, 0);
    ASSERT_EQ(part_count(o), 1u);
    const t_imported_part& part = o.layers.at(0).parts.at(0);
    ASSERT_TRUE(part.polygon.has_value());
    EXPECT_NEAR(outline_covered_area(*part.polygon), c.covered, 1e-6 * c.covered);
    if (c.hole_covered > 0.0) {
        ASSERT_EQ(part.hole_count(), 1);
        ASSERT_TRUE(part.holes[0].shape.polygon.has_value());
        EXPECT_NEAR(outline_covered_area(*part.holes[0].shape.polygon), c.hole_covered, 1e-6 * c.hole_covered);
    } else {
        EXPECT_EQ(part.hole_count(), 0);
    }
    ASSERT_EQ(o.importer.crossing_contours.size(), 1u);
    EXPECT_NEAR(o.importer.crossing_contours[0].where.x, c.where.x, 1e-9);
    EXPECT_NEAR(o.importer.crossing_contours[0].where.y, c.where.y, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Import, CancellingContours,
    ::testing::Values(
        t_cancelling_case{"bow_tie_of_lines",
                          line(0, 0, 100, 100) + line(100, 100, 100, 0) + line(100, 0, 0, 100) + line(0, 100, 0, 0),
                          5000, 0, {50, 50}},
        t_cancelling_case{"bow_tie_polyline", lwpolyline({{0, 0}, {100, 100}, {100, 0}, {0, 100}}, 1), 5000, 0,
                          {50, 50}},
        // Two discs of radius 5 meeting at (10, 0), the left one run counter-clockwise, the
        // right one clockwise.
        t_cancelling_case{"opposite_arc_lobes",
                          lwpolyline({{10, 0, 1}, {0, 0, 1}, {10, 0, -1}, {20, 0, -1}}, 1), 50 * k_pi, 0,
                          {10, 0}},
        // As the hole of a plate: left out, the plate would be cut without it.
        t_cancelling_case{"bow_tie_hole",
                          square_lines(0, 0, 200) + lwpolyline({{50, 50}, {150, 150}, {150, 50}, {50, 150}}, 1),
                          40000, 5000, {100, 100}}),
    [](const ::testing::TestParamInfo<t_cancelling_case>& info) { return std::string(info.param.name); });

TEST(Import, MissingFileCallsOnDoneOnceWithoutLayers) {
    int calls = 0;
    t_dxf_importer importer;
    importer.on_done = [&](t_dxf_importer& done) {
        ++calls;
        EXPECT_EQ(done.result, k_dxf_import_unreadable);
        EXPECT_TRUE(done.layers.empty());
    };
    import_dxf_shapes(importer, "/nonexistent/velmora/none.dxf");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(importer.ready, 1);
}

TEST(Import, ImportFromInsideOnDoneDoesNothing) {
    int calls = 0;
    t_dxf_importer importer;
    importer.on_done = [&](t_dxf_importer& done) {
        ++calls;
        import_dxf_shapes_from_memory(done, drawing(circle(0, 0, 1)));
        EXPECT_EQ(done.layers.size(), 1u);
    };
    import_dxf_shapes_from_memory(importer, drawing(circle(0, 0, 1)));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(importer.layers.empty());
}

TEST(Import, LayerListedTwiceGivesTwoEntriesWithPartsInTheFirst) {
    const t_outcome o = import_text(drawing(circle(0, 0, 1, "A") + circle(9, 9, 1, "NEW") + circle(5, 5, 1, "A"),
                                            layer_table({"A", "B", "A"})));
    ASSERT_EQ(o.layers.size(), 4u);
    EXPECT_EQ(o.layers[0].parts.size(), 2u);
    EXPECT_TRUE(o.layers[2].parts.empty());
    EXPECT_EQ(o.layers[3].name, "NEW");
    EXPECT_EQ(o.layers[3].parts.size(), 1u);
}

TEST(Import, OpenContourUnderPolicyTwoGivesNoParts) {
    const t_outcome o = import_text(drawing(square_lines(0, 0, 10) + line(50, 50, 60, 60), layer_table({"0"})), 0.01, 2);
    EXPECT_EQ(o.result, k_dxf_import_open_contour);
    EXPECT_NEAR(o.importer.open_gap, std::hypot(10.0, 10.0), 1e-12);
    ASSERT_EQ(o.layers.size(), 1u);
    EXPECT_TRUE(o.layers[0].parts.empty());
}

TEST(Import, LayerNamesHandedOutAreValidUtf8) {
    const t_outcome o = import_text(drawing(circle(0, 0, 1, "bad\xff")));
    ASSERT_EQ(o.layers.size(), 1u);
    EXPECT_EQ(o.layers[0].name, "bad\xef\xbf\xbd");
}

TEST(Import, SamePartsUnderACommaDecimalCLocale) {
    const std::string text = drawing(arc(0.5, 0.25, 2.5, 0, 180) + line(-2, 0.25, 3, 0.25));
    const t_outcome before = import_text(text);
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const t_outcome after = import_text(text);
    std::setlocale(LC_ALL, previous.c_str());
    const t_imported_part& a = only_part(before);
    const t_imported_part& b = only_part(after);
    ASSERT_TRUE(a.polygon && b.polygon);
    EXPECT_TRUE(a.polygon->equals(*b.polygon, 0));
    EXPECT_EQ(a.polygon->edges[1].radius, 2.5);
}

// ---- fixtures written by tests/data/dxf/make_fixtures.py ----

std::string read_fixture(const std::string& name) {
    std::ifstream file(std::string(VELMORA_TEST_DATA_DIR) + "/dxf/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class Fixture : public ::testing::TestWithParam<const char*> {};

TEST_P(Fixture, PlateWithHolesAndRoundedPart) {
    const std::string text = read_fixture(GetParam());
    ASSERT_FALSE(text.empty());
    const t_outcome o = import_text(text, 0.001);
    ASSERT_EQ(o.result, 0);
    const bool r12 = std::string(GetParam()).find("r12") != std::string::npos;
    EXPECT_EQ(o.importer.drawing_units, r12 ? -1 : 4);  // R12 has no $INSUNITS
    const t_imported_layer* plate = nullptr;
    for (const auto& l : o.layers) {
        if (l.name == "PLATE") plate = &l;
    }
    ASSERT_NE(plate, nullptr);
    // The plate (four lines) with a circle hole and a bulged slot; the inserted washer (a
    // circle in a block) is a part of its own, as is the rounded part made of arcs and lines.
    ASSERT_EQ(plate->parts.size(), 3u);
    EXPECT_EQ(plate->parts[0].hole_count(), 2);
    EXPECT_EQ(plate->parts[1].is_circle, 0);
    EXPECT_EQ(plate->parts[2].is_circle, 1);
    EXPECT_NEAR(plate->parts[2].circle->centre_x, 150, 1e-9);
    EXPECT_NEAR(plate->parts[2].circle->radius, 20, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Import, Fixture, ::testing::Values("plate_r12.dxf", "plate_r2007.dxf"),
                         [](const auto& info) {
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

// ---- hostile input ----

void expect_clean(const t_outcome& o) {
    EXPECT_EQ(o.calls, 1);
    EXPECT_TRUE(o.result == 0 || o.result == 1 || o.result == 4) << o.result;
    if (o.result != 0) {
        EXPECT_TRUE(o.layers.empty());
    }
}

TEST(Hostile, EveryPrefixOfASampleDrawing) {
    const std::string text = read_fixture("plate_r12.dxf");
    ASSERT_FALSE(text.empty());
    for (size_t n = 0; n <= text.size(); ++n) expect_clean(import_text(text.substr(0, n)));
}

TEST(Hostile, RandomBytesAndMangledNumbers) {
    std::mt19937 rng(42);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(1 + rng() % 300, ' ');
        for (char& c : bytes) c = static_cast<char>(rng() % 256);
        expect_clean(import_text(bytes));
    }
    for (const char* value : {"nan", "inf", "-inf", "1e300", "-1e300", "1e999", "0x1p3", "", "--5", "1,5"}) {
        const std::string v = value;
        const std::string text = drawing(
            group(0, "LINE") + group(8, "0") + group(10, v) + group(20, "0") + group(11, v) + group(21, v) +
            group(0, "CIRCLE") + group(8, "0") + group(10, v) + group(20, v) + group(40, v) + group(0, "ARC") +
            group(8, "0") + group(10, "0") + group(20, "0") + group(40, v) + group(50, v) + group(51, "0") +
            lwpolyline({{0, 0}, {1e300, 0, 1}, {1e300, 1e300}}, 1) +
            insert("B", 1e300, 0, 0, 1e300, 1e300) + line(-1e300, 0, 1e300, 0),
            blocks(block("B", circle(1e300, 1e300, 1e300) + arc(0, 0, 1e300, 0, 90))));
        expect_clean(import_text(text, 1e300));
        expect_clean(import_text(text, 0.1));
    }
}

TEST(Hostile, NegativeAndHugeCounts) {
    for (const char* count : {"-1", "-2147483648", "1073741825", "4294967297", "51111111", "0"}) {
        const std::string c = count;
        const std::string text =
            drawing(group(0, "LWPOLYLINE") + group(8, "0") + group(90, c) + group(42, "1") + group(10, "0") +
                    group(20, "0") + group(10, "1") + group(20, "0") + group(10, "1") + group(20, "1") +
                    group(0, "SPLINE") + group(8, "0") + group(70, "1032") + group(72, c) + group(73, c) +
                    group(74, c) + group(10, "0") + group(20, "0") + group(0, "LEADER") + group(76, c) +
                    group(0, "INSERT") + group(2, "B") + group(70, c) + group(71, c),
                    blocks(block("B", line(0, 0, 1, 0))));
        expect_clean(import_text(text));
    }
}

TEST(Hostile, DeepAndWideBlockTreesStopAtTheLimit) {
    // Eight levels of ten inserts each would make 10^8 circles.
    std::string defs = block("L0", circle(0, 0, 1));
    for (int level = 1; level <= 8; ++level) {
        std::string content;
        for (int k = 0; k < 10; ++k) content += insert("L" + std::to_string(level - 1), k * 3.0, 0);
        defs += block("L" + std::to_string(level), content);
    }
    const t_outcome o = import_text(drawing(insert("L8", 0, 0), blocks(defs)));
    EXPECT_EQ(o.result, k_dxf_import_too_large);
    EXPECT_TRUE(o.layers.empty());
    EXPECT_EQ(o.calls, 1);

    // Empty blocks arrayed 30000 x 30000 cost nothing to draw but are still counted.
    const t_outcome array = import_text(
        drawing(insert("E", 0, 0, 0, 1, 1, "0", group(70, "30000") + group(71, "30000")), blocks(block("E", ""))));
    EXPECT_EQ(array.result, k_dxf_import_too_large);
}

TEST(Hostile, DeepNestingIsCutAt32Levels) {
    std::string defs = block("L0", circle(0, 0, 1));
    for (int level = 1; level <= 40; ++level)
        defs += block("L" + std::to_string(level), insert("L" + std::to_string(level - 1), 0, 0));
    const t_outcome o = import_text(drawing(insert("L40", 0, 0) + insert("L31", 0, 0), blocks(defs)));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(part_count(o), 1u);  // only the 32-level chain reaches its circle
    EXPECT_EQ(o.importer.skipped_entities, 1);
}

TEST(Hostile, PilesOfEndsAtOnePointLinkWithoutRescanning) {
    // Zero-length lines piled on one point on two layers, and a star of lines from it: a scan
    // of every end at every step would take hours.
    std::string entities;
    for (int k = 0; k < 60000; ++k) entities += line(0, 0, 0, 0, k % 2 ? "A" : "B");
    for (int k = 0; k < 20000; ++k) entities += line(0, 0, std::cos(k * 0.001) * 100, std::sin(k * 0.001) * 100, "A");
    const t_outcome o = import_text(drawing(entities), 0.001);
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(part_count(o), 0u);
}

TEST(Hostile, DegenerateGeometry) {
    const std::string text = drawing(
        line(0, 0, 0, 0) + line(0, 0, 0, 0) + line(0, 0, 0, 0) + arc(0, 0, 0, 0, 90) + circle(5, 5, 0) +
        circle(5, 5, -3) + lwpolyline({{1, 1, 1}, {1, 1, 1}, {1, 1}}, 1) + lwpolyline({{2, 2}}, 1) +
        lwpolyline({{3, 3}, {4, 4}}, 1) + square_lines(10, 10, 1e-12));
    const t_outcome o = import_text(text, 0.0);
    expect_clean(o);
    EXPECT_EQ(o.result, 0);
}

}  // namespace
