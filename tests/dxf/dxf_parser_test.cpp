// The DXF reading callbacks: what each entity kind leaves in the parser's lists, blocks and
// their inserts, and the guard against counts dxflib would trust.
#include <gtest/gtest.h>

#include <cmath>

#include "dxf_test_support.h"

using namespace dxf_test;

namespace {

// Each test writes a small DXF text with the support helpers, runs it through parse into a fresh
// t_dxf_parser, and reads the lists and counters left there. Entities inside blocks reach the same
// lists as top-level ones, already moved, turned and scaled by their inserts, so expected values
// are final drawing coordinates. What the reader declines to take shows up in skipped_entities
// rather than as an error. The last tests turn to the text stage before dxflib, either through
// parse with false counts or by calling normalize_dxf_text directly and comparing its output.
struct t_arc_case {
    const char* name;
    double a1, a2, start, end, sweep;
};

class ArcSweep : public ::testing::TestWithParam<t_arc_case> {};

TEST_P(ArcSweep, AnglesAndSweep) {
    const t_arc_case& c = GetParam();
    t_dxf_parser parser;
    parse(drawing(arc(0, 0, 5, c.a1, c.a2)), parser);
    ASSERT_EQ(parser.arcs.size(), 1u);
    EXPECT_NEAR(parser.arcs[0].start_angle, c.start, 1e-12);
    EXPECT_NEAR(parser.arcs[0].end_angle, c.end, 1e-12);
    EXPECT_NEAR(parser.arcs[0].sweep_angle, c.sweep, 1e-12);
    // Direction 0 is counter-clockwise, the sense in which the sweep runs from start to end.
    EXPECT_EQ(parser.arcs[0].direction, 0);
    // The start point must follow the reduced angle. With the centre at the origin and radius 5, a
    // start of 350 degrees gives x = 5 * cos(350°), about 4.92.
    const double r1 = c.start * 3.141592653589793 / 180;
    EXPECT_NEAR(parser.arcs[0].start.x, 5 * std::cos(r1), 1e-12);
}

// The sweep is end minus start, plus 360 when that is not positive: 10 - 350 + 360 = 20. Equal
// angles therefore mean a full turn, not an empty arc. Angles outside the range are reduced first,
// so -90 and 450 become 270 and 90, and the sweep is 90 - 270 + 360 = 180.
INSTANTIATE_TEST_SUITE_P(Reader, ArcSweep,
                         ::testing::Values(t_arc_case{"across_zero", 350, 10, 350, 10, 20},
                                           t_arc_case{"long_way", 10, 350, 10, 350, 340},
                                           t_arc_case{"equal_angles_full_turn", 30, 30, 30, 30, 360},
                                           t_arc_case{"reduced_into_range", -90, 450, 270, 90, 180}),
                         [](const auto& info) { return std::string(info.param.name); });

// The LINE behind the polyline makes a new entity, not the end of the section, finish it. Its
// coordinates must not turn into a fifth vertex.
TEST(Reader, LwpolylineEndsAtNextEntityWithItsFlags) {
    t_dxf_parser parser;
    parse(drawing(lwpolyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1) + line(5, 5, 6, 6)), parser);
    ASSERT_EQ(parser.polylines.size(), 1u);
    EXPECT_EQ(parser.polylines[0].count(), 4);
    EXPECT_EQ(parser.polylines[0].flags, 1);
    EXPECT_EQ(parser.lines.size(), 1u);
}

TEST(Reader, EmptyPolylineGivesNothing) {
    t_dxf_parser parser;
    parse(drawing(lwpolyline({}, 0) + line(5, 5, 6, 6)), parser);
    EXPECT_TRUE(parser.polylines.empty());
}

// Writes the flags, degree 3 and the points, but no knots and no count groups, so a reader has to
// work from the coordinates that are present.
std::string spline(int flags, const std::vector<t_pv>& control, const std::vector<t_pv>& fit) {
    std::string s = group(0, "SPLINE") + group(8, "0") + group(70, std::to_string(flags)) + group(71, "3");
    for (const t_pv& p : control) s += group(10, num(p.x)) + group(20, num(p.y)) + group(30, "0");
    for (const t_pv& p : fit) s += group(11, num(p.x)) + group(21, num(p.y)) + group(31, "0");
    return s;
}

// The open polyline comes first on purpose: if the refused spline's control points were still
// passed on, they could be appended to it.
TEST(Reader, SplinesBelowFlag1024AddNothing) {
    t_dxf_parser parser;
    parse(drawing(lwpolyline({{0, 0}, {1, 0}}, 0) + spline(8, {{5, 5}, {6, 6}, {7, 5}}, {})), parser);
    ASSERT_EQ(parser.polylines.size(), 1u);
    EXPECT_EQ(parser.polylines[0].count(), 2);  // the spline's points did not join it
    EXPECT_EQ(parser.skipped_entities, 1);
}

// Flags 1033 are 1024 + 8 + 1, and 1032 lacks the closed bit 1. The first spline has three fit
// points, so its four control points are ignored and the first vertex has x = 1. The second has
// only two fit points, which is too few, so its three control points are used and the last one has
// y = 4.
TEST(Reader, TakenSplineUsesFitPointsFromThreeElseControlPoints) {
    t_dxf_parser parser;
    parse(drawing(spline(1033, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {2, 1}, {2, 2}}) +
                  spline(1032, {{0, 0}, {4, 0}, {4, 4}}, {{9, 9}, {8, 8}})),
          parser);
    ASSERT_EQ(parser.polylines.size(), 2u);
    EXPECT_EQ(parser.polylines[0].flags, 1);
    EXPECT_EQ(parser.polylines[1].flags, 0);  // without the closed bit the spline stays open
    ASSERT_EQ(parser.polylines[0].count(), 3);
    EXPECT_EQ(parser.polylines[0].vertices[0].x, 1);
    ASSERT_EQ(parser.polylines[1].count(), 3);
    EXPECT_EQ(parser.polylines[1].vertices[2].y, 4);
}

// ---- blocks and inserts ----

struct t_insert_case {
    const char* name;
    std::string block_content;
    // Base point of the block: the point of its content that lands on the insert position.
    double base_x, base_y;
    std::string insert_text;
    // Expected number of circles over all array cells. It must be at least 1, because the test
    // reads the first circle.
    size_t circles;
    double cx, cy, r;  // the first circle
};

class InsertPlacement : public ::testing::TestWithParam<t_insert_case> {};

TEST_P(InsertPlacement, FirstCircleLandsWhereExpected) {
    const t_insert_case& c = GetParam();
    t_dxf_parser parser;
    parse(drawing(c.insert_text, blocks(block("B", c.block_content, c.base_x, c.base_y))), parser);
    ASSERT_EQ(parser.circles.size(), c.circles);
    EXPECT_NEAR(parser.circles[0].centre_x, c.cx, 1e-9);
    EXPECT_NEAR(parser.circles[0].centre_y, c.cy, 1e-9);
    EXPECT_NEAR(parser.circles[0].radius, c.r, 1e-9);
    // The circle is drawn on INBLOCK, yet it must end up on the layer of the insert that placed
    // it.
    EXPECT_EQ(parser.circles[0].layer, "INS");
}

// The centre lies off the origin so that a wrong rotation, mirror or base point moves it; a circle
// at (0, 0) would hide such errors.
const std::string k_circle10 = circle(10, 0, 1, "INBLOCK");

// The order is base point, scale, rotation, then insert position. For "scaled", (10, 0) becomes
// (20, 0), turns to (0, 20) and lands on (100, 70). For "base_point", (10, 0) less (10, 0) lands
// exactly on (100, 50). The downward extrusion negates x after everything else, insert position
// included: 110 becomes -110. The array has 3 * 2 = 6 cells, and its first cell has no offset.
INSTANTIATE_TEST_SUITE_P(
    Reader, InsertPlacement,
    ::testing::Values(
        t_insert_case{"rotated", k_circle10, 0, 0, insert("B", 100, 50, 90, 1, 1, "INS"), 1, 100, 60, 1},
        t_insert_case{"scaled", k_circle10, 0, 0, insert("B", 100, 50, 90, 2, 2, "INS"), 1, 100, 70, 2},
        t_insert_case{"base_point", k_circle10, 10, 0, insert("B", 100, 50, 0, 1, 1, "INS"), 1, 100, 50, 1},
        t_insert_case{"mirrored_by_negative_scale", k_circle10, 0, 0, insert("B", 100, 50, 0, -1, 1, "INS"),
                      1, 90, 50, 1},
        t_insert_case{"extrusion_mirrors", k_circle10, 0, 0,
                      insert("B", 100, 50, 0, 1, 1, "INS", group(210, "0") + group(220, "0") + group(230, "-1")),
                      1, -110, 50, 1},
        t_insert_case{"array_3_by_2", k_circle10, 0, 0,
                      insert("B", 0, 0, 0, 1, 1, "INS",
                             group(70, "3") + group(71, "2") + group(44, "100") + group(45, "50")),
                      6, 10, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Reader, ArrayCellsAreSpacedInTheInsertFrame) {
    t_dxf_parser parser;
    parse(drawing(insert("B", 0, 0, 90, 1, 1, "0", group(70, "3") + group(71, "2") + group(44, "100") + group(45, "50")),
                  blocks(block("B", circle(0, 0, 1)))),
          parser);
    ASSERT_EQ(parser.circles.size(), 6u);
    // Last cell: column 2, row 1 -> (200, 50) turned by 90 degrees.
    EXPECT_NEAR(parser.circles[5].centre_x, -50, 1e-9);
    // Spacing applied after the rotation instead would leave this cell at (200, 50).
    EXPECT_NEAR(parser.circles[5].centre_y, 200, 1e-9);
}

// Mirroring in x sends an angle a to 180 - a, so the ends 0 and 90 become 180 and 90. Swapping
// them keeps the arc counter-clockwise with the same 90 degree sweep; unswapped, 180 to 90 would
// be read as the other 270 degrees.
TEST(Reader, MirroredArcStaysCounterClockwiseWithSwappedEnds) {
    t_dxf_parser parser;
    parse(drawing(insert("B", 0, 0, 0, -1, 1), blocks(block("B", arc(0, 0, 5, 0, 90)))), parser);
    ASSERT_EQ(parser.arcs.size(), 1u);
    const t_dxf_arc& a = parser.arcs[0];
    EXPECT_NEAR(a.start_angle, 90, 1e-9);
    EXPECT_NEAR(a.end_angle, 180, 1e-9);
    EXPECT_NEAR(a.sweep_angle, 90, 1e-9);
    EXPECT_NEAR(a.start.x, 0, 1e-9);
    EXPECT_NEAR(a.start.y, 5, 1e-9);
    EXPECT_NEAR(a.end.x, -5, 1e-9);
}

// A mirror reverses the side to which an edge bends, so a bulge copied unchanged would put the arc
// on the wrong side.
TEST(Reader, MirroredBulgeChangesSign) {
    t_dxf_parser parser;
    parse(drawing(insert("B", 0, 0, 0, 1, -1), blocks(block("B", lwpolyline({{0, 0, 1}, {10, 0}}, 1)))), parser);
    ASSERT_EQ(parser.polylines.size(), 1u);
    EXPECT_EQ(parser.polylines[0].vertices[0].bulge, -1);
}

// Scales 2 and 3 would turn a circle into an ellipse, which a centre and radius cannot hold. The
// three skipped entities are the circle, the arc and the bulged polyline, which is dropped whole.
// Straight geometry is mapped point by point: (1, 1) becomes (2, 3).
TEST(Reader, UnequalScaleSkipsCurvesButKeepsLines) {
    t_dxf_parser parser;
    parse(drawing(insert("B", 0, 0, 0, 2, 3),
                  blocks(block("B", circle(0, 0, 1) + arc(0, 0, 1, 0, 90) + line(0, 0, 1, 1) +
                                        lwpolyline({{0, 0, 0.5}, {1, 0}}, 0) + lwpolyline({{0, 0}, {1, 0}}, 0)))),
          parser);
    EXPECT_TRUE(parser.circles.empty());
    EXPECT_TRUE(parser.arcs.empty());
    ASSERT_EQ(parser.lines.size(), 1u);
    EXPECT_NEAR(parser.lines[0].x2, 2, 1e-12);
    EXPECT_NEAR(parser.lines[0].y2, 3, 1e-12);
    EXPECT_EQ(parser.polylines.size(), 1u);
    EXPECT_EQ(parser.skipped_entities, 3);
}

// From the inside out, the circle at (1, 0) turns by 90 degrees to (0, 1), moves to (10, 1) in
// OUTER and then to (110, 1). The layer of the outermost insert carries through both levels.
TEST(Reader, NestedInsertsComposeAndSelfInsertsAreSkipped) {
    const std::string defs = blocks(block("INNER", circle(1, 0, 1)) +
                                    block("OUTER", insert("INNER", 10, 0, 90) + insert("OUTER", 0, 0)));
    t_dxf_parser parser;
    parse(drawing(insert("OUTER", 100, 0, 0, 1, 1, "TOP"), defs), parser);
    ASSERT_EQ(parser.circles.size(), 1u);
    EXPECT_NEAR(parser.circles[0].centre_x, 110, 1e-9);
    EXPECT_NEAR(parser.circles[0].centre_y, 1, 1e-9);
    EXPECT_EQ(parser.circles[0].layer, "TOP");
    EXPECT_EQ(parser.skipped_entities, 1);  // OUTER inside OUTER
}

TEST(Reader, MutuallyRecursiveBlocksEnd) {
    const std::string defs = blocks(block("A", circle(0, 0, 1) + insert("B", 1, 0)) +
                                    block("B", circle(0, 0, 1) + insert("A", 1, 0)));
    t_dxf_parser parser;
    parse(drawing(insert("A", 0, 0)), parser);  // no definitions: nothing
    EXPECT_TRUE(parser.circles.empty());
    t_dxf_parser recursive;
    parse(drawing(insert("A", 0, 0), defs), recursive);
    // A gives its circle and opens B, which gives the second; the insert of A inside B is refused
    // because A is still being expanded.
    EXPECT_EQ(recursive.circles.size(), 2u);
}

// An extrusion of (0, 0, -1) negates x, with the same effects as a mirrored insert: the arc's 0 to
// 90 becomes 90 to 180 and the bulge changes sign. The tilted direction is no plain mirror, so
// that circle is skipped and counted.
TEST(Reader, EntityExtrusionMirrorsArcsCirclesAndPolylinesButNotLines) {
    const std::string down = group(210, "0") + group(220, "0") + group(230, "-1");
    const std::string tilted = group(210, "0.5") + group(220, "0") + group(230, "0.8");
    t_dxf_parser parser;
    parse(drawing(circle(5, 1, 1, "0", down) + arc(5, 0, 2, 0, 90, "0", down) +
                  lwpolyline({{1, 0, 0.5}, {2, 0}}, 0, "0", down) + circle(5, 1, 1, "0", tilted) +
                  line(1, 2, 3, 4)),
          parser);
    ASSERT_EQ(parser.circles.size(), 1u);
    EXPECT_EQ(parser.circles[0].centre_x, -5);
    ASSERT_EQ(parser.arcs.size(), 1u);
    EXPECT_NEAR(parser.arcs[0].start_angle, 90, 1e-12);
    EXPECT_NEAR(parser.arcs[0].end_angle, 180, 1e-12);
    EXPECT_EQ(parser.arcs[0].centre.x, -5);
    ASSERT_EQ(parser.polylines.size(), 1u);
    EXPECT_EQ(parser.polylines[0].vertices[0].x, -1);
    EXPECT_EQ(parser.polylines[0].vertices[0].bulge, -0.5);
    EXPECT_EQ(parser.lines[0].x1, 1);
    EXPECT_EQ(parser.skipped_entities, 1);
}

TEST(Reader, LayersAndUnitsAreRecorded) {
    const std::string header = group(0, "SECTION") + group(2, "HEADER") + group(9, "$INSUNITS") +
                               group(70, "4") + group(0, "ENDSEC");
    t_dxf_parser parser;
    parse(drawing(line(0, 0, 1, 1, "CUT"), header + layer_table({"0", "CUT", "CUT"})), parser);
    EXPECT_EQ(parser.drawing_units, 4);
    // Table order and the repeated name are both kept; the import makes one layer entry for each
    // listing.
    EXPECT_EQ(parser.layer_names, (std::vector<std::string>{"0", "CUT", "CUT"}));
    EXPECT_EQ(parser.lines[0].layer, "CUT");
}

// ---- the guard in front of dxflib ----

TEST(Guard, HugeAndWrongCountsReadTheVerticesPresent) {
    // The counts are wrong in opposite ways: the first polyline claims far more than its three
    // vertices, the second claims one, after its two vertices have already been given. The first
    // also has a bulge before any vertex it could belong to.
    const std::string text = group(0, "LWPOLYLINE") + group(8, "0") + group(90, "1073741825") +
                             group(70, "1") + group(42, "0.5") + group(10, "0") + group(20, "0") +
                             group(10, "5") + group(20, "0") + group(10, "5") + group(20, "5") +
                             group(0, "LWPOLYLINE") + group(8, "0") + group(70, "0") + group(10, "7") +
                             group(20, "7") + group(10, "8") + group(20, "8") + group(90, "1");
    t_dxf_parser parser;
    parse(drawing(text), parser);
    ASSERT_EQ(parser.polylines.size(), 2u);
    EXPECT_EQ(parser.polylines[0].count(), 3);
    EXPECT_EQ(parser.polylines[0].vertices[0].bulge, 0);  // the stray bulge went
    EXPECT_EQ(parser.polylines[1].count(), 2);
    EXPECT_EQ(parser.polylines[1].vertices[0].x, 7);
}

// Three control points are present whatever the counts say, and they make the one polyline; the
// LEADER adds none.
TEST(Guard, SplineAndLeaderCountsCannotExhaustMemory) {
    const std::string text = group(0, "SPLINE") + group(8, "0") + group(70, "1032") + group(72, "1073741825") +
                             group(73, "51111111") + group(74, "-3") + group(40, "0") + group(10, "0") +
                             group(20, "0") + group(10, "1") + group(20, "0") + group(10, "1") + group(20, "1") +
                             group(0, "LEADER") + group(8, "0") + group(76, "1073741825") + group(10, "1") +
                             group(20, "1");
    t_dxf_parser parser;
    parse(drawing(text), parser);
    ASSERT_EQ(parser.polylines.size(), 1u);
    EXPECT_EQ(parser.polylines[0].count(), 3);
}

TEST(Guard, RejectsWhatIsNotDxfText) {
    std::string out;
    EXPECT_FALSE(normalize_dxf_text("", out));
    // The explicit length 11 keeps the NUL in the string; built from the literal alone, it would
    // end before it and test something else.
    EXPECT_FALSE(normalize_dxf_text(std::string("0\nSECTION\n\0", 11), out));
    EXPECT_FALSE(normalize_dxf_text("hello\nworld\n", out));
    EXPECT_FALSE(normalize_dxf_text("10\n5\n", out));
    // Padding around the code and CRLF line ends are accepted, and the output has neither.
    EXPECT_TRUE(normalize_dxf_text("  0\r\nEOF\r\n", out));
    EXPECT_EQ(out, "0\nEOF\n");
}

// An overlong value is shortened rather than dropped, since losing the line would shift every
// later code and value by one.
TEST(Guard, LongLinesAreCutAndNothingAfterEofIsKept) {
    std::string out;
    ASSERT_TRUE(normalize_dxf_text("0\nLINE\n8\n" + std::string(5000, 'x') + "\n0\nEOF\n0\nLINE\n", out));
    EXPECT_EQ(out, "0\nLINE\n8\n" + std::string(k_dxf_max_value_length, 'x') + "\n0\nEOF\n");
}

}  // namespace
