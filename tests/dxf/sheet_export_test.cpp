// Result sheets as DXF: labels, placement of sheets, parts and texts, stacking, file names,
// failing writes, files for the independent reader, the round trip through our import, and arcs a
// hair short of a full turn as the machine reads them.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "core/shape_xml.h"
#include "dxf/dxf_import.h"
#include "dxf/sheet_export.h"
#include "dxf_written_files.h"
#include "tests/app/cut_path_reader.h"
#include "tests/support/outline_chords.h"
#include "tests/support/scratch_folder.h"

namespace {

t_mixed_number mixed(double v) { return t_mixed_number::from_double(v); }

// The two points are opposite corners, with top holding the smaller y. Length and width are taken
// from their differences, so x2 and y2 must be the larger values for a positive size.
t_placed_part placed(double x1, double y1, double x2, double y2, const char* label = "", const char* customer = "") {
    t_placed_part p;
    p.top = {mixed(x1), mixed(y1)};
    p.bottom = {mixed(x2), mixed(y2)};
    p.length = mixed(x2 - x1);
    p.width = mixed(y2 - y1);
    p.label = t_wide_string::from_utf8(label);
    p.customer = t_wide_string::from_utf8(customer);
    return p;
}

t_rectangular_sheet_result rectangular_sheet(double length, double width, const char* label, int quantity) {
    t_rectangular_sheet_result s;
    s.board.length = mixed(length);
    s.board.width = mixed(width);
    s.board.label = t_wide_string::from_utf8(label);
    s.quantity = quantity;
    return s;
}

// A polygon through the points; bulges[i] != 0 makes edge i the arc that bulge describes.
t_polygon polygon(const std::vector<t_point>& points, const std::vector<double>& bulges = {}) {
    t_polygon p(static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        p.vertices[i].x = points[i].x;
        p.vertices[i].y = points[i].y;
        if (i < bulges.size()) p.edges[i].bulge = bulges[i];
    }
    // Has to follow the loop, since the vertices and bulges it set are the input from which the
    // edges are worked out.
    p.update_edges();
    p.update_bounding_box();
    return p;
}

// A shape holds either a polygon or a circle. Leaving the other one unset matters, because
// same_shape() decides by which of them is present.
t_shape shape_of(t_polygon p) {
    t_shape s;
    s.polygon = std::move(p);
    return s;
}

t_shape circle_shape(double cx, double cy, double r) {
    t_shape s;
    t_circle& c = s.circle.emplace();
    c.centre_x = cx, c.centre_y = cy, c.radius = r;
    c.update_bounding_box();
    return s;
}

t_hole hole_of(t_shape s) {
    t_hole h;
    h.shape = std::move(s);
    return h;
}

// The outline runs counter-clockwise from its lower left corner (x, y). Tests pass a corner away
// from the origin to see that the export moves the sheet there.
t_nested_sheet nested_sheet(double x, double y, double length, double height, const char* label, int quantity) {
    t_nested_sheet s;
    s.main_shape = shape_of(polygon({{x, y}, {x + length, y}, {x + length, y + height}, {x, y + height}}));
    s.label = t_wide_string::from_utf8(label);
    s.quantity = quantity;
    return s;
}

// Three different layer names let a test tell outlines, parts and texts apart by layer alone.
// Everything else keeps its default, which the expected numbers of these tests rely on, such as a
// text height of 50.
t_dxf_export_options options() {
    t_dxf_export_options o;
    o.text_layer_name = t_wide_string::from_utf8("TEXT");
    o.parts_layer_name = t_wide_string::from_utf8("PARTS");
    o.sheet_layer_name = t_wide_string::from_utf8("SHEET");
    return o;
}

std::vector<std::string> texts(const t_dxf_drawing& d) {
    std::vector<std::string> out;
    for (const auto& t : d.texts) out.push_back(t.text);
    return out;
}

TEST(SheetExport, SheetLabels) {
    t_dxf_export_options o = options();
    t_dxf_drawing rect, shaped;
    dxf_from_rectangular_sheet(rect, rectangular_sheet(2800, 2070, "A1", 3), o);
    dxf_from_nested_sheet(shaped, nested_sheet(0, 0, 2800, 2070, "A1", 3), o);
    // A rectangular sheet states its size in front of label and quantity; a true-shape sheet has
    // only the last two.
    ASSERT_EQ(texts(rect), std::vector<std::string>{"2800x2070;A1;3x"});
    // The label stands a fifth of the text height above the upper edge: 2070 + 10 = 2080. The
    // extents checked below still end at 2070, so the text does not widen them.
    EXPECT_EQ(rect.texts[0].y, 2070 + 0.2 * 50);
    EXPECT_EQ(rect.texts[0].layer, "TEXT");
    EXPECT_EQ(texts(shaped), std::vector<std::string>{"A1;3x"});
    EXPECT_EQ(rect.units, 4);
    EXPECT_EQ(rect.max_x, 2800);
    EXPECT_EQ(rect.max_y, 2070);

    // Switching the sheet off acts differently on the two kinds. The rectangular sheet loses its
    // outline and its label, so only the part's size text is left, while the true-shape sheet
    // loses the outline but keeps its label.
    o.export_sheet = false;
    t_dxf_drawing rect_off, shaped_off;
    t_rectangular_sheet_result with_part = rectangular_sheet(2800, 2070, "A1", 3);
    with_part.pieces.push_back(placed(0, 0, 10, 10));
    dxf_from_rectangular_sheet(rect_off, with_part, o);
    dxf_from_nested_sheet(shaped_off, nested_sheet(0, 0, 2800, 2070, "A1", 3), o);
    EXPECT_EQ(rect_off.polylines.size(), 1u);  // the part only
    EXPECT_EQ(rect_off.polylines[0].layer, "PARTS");
    EXPECT_EQ(texts(rect_off), std::vector<std::string>{"10x10"});
    EXPECT_TRUE(shaped_off.polylines.empty());
    EXPECT_EQ(texts(shaped_off), std::vector<std::string>{"A1;3x"});
}

TEST(SheetExport, RectangleOfTheSheetAndItsParts) {
    t_dxf_drawing d;
    t_rectangular_sheet_result s = rectangular_sheet(2800, 2070, "", 1);
    s.pieces.push_back(placed(100, 200, 500, 400, "door"));
    // The sheet is placed 1000 up, which shifts every y below: the upper edge 2070 goes to 3070
    // and the part's 200 and 400 to 1200 and 1400.
    add_rectangular_sheet_to_dxf(d, s, options(), 1000, 1.2);
    ASSERT_EQ(d.polylines.size(), 2u);
    // The sheet's outline starts at its upper left corner and goes down, then right. The part's
    // outline starts at its corner of least x and y and goes up, then right, so the two run in
    // opposite directions. The round trip test compares vertex by vertex and depends on these
    // orders.
    const auto& sheet = d.polylines[0].vertices;
    EXPECT_EQ(sheet[0].x, 0);
    EXPECT_EQ(sheet[0].y, 3070);
    EXPECT_EQ(sheet[1].y, 1000);
    EXPECT_EQ(sheet[2].x, 2800);
    const auto& part = d.polylines[1].vertices;
    EXPECT_EQ(part[0].x, 100);
    EXPECT_EQ(part[0].y, 1200);
    EXPECT_EQ(part[1].y, 1400);
    EXPECT_EQ(part[2].x, 500);
    EXPECT_EQ(part[2].y, 1400);
    EXPECT_EQ(part[3].y, 1200);
}

struct t_lines_case {
    const char* name;
    bool size, label, customer;
    // Highest line first. The part reaches from y 200 to 400, so its middle is 300, and the block
    // of lines is centred there. One line of height 50 has its baseline at 300 - 25 = 275. Two
    // lines stand 60 apart and fill 245 to 355; three stand only 55 apart and fill 220 to 380.
    std::vector<double> baselines;
};

class PartTexts : public ::testing::TestWithParam<t_lines_case> {};

TEST_P(PartTexts, BaselinesAboutTheMiddle) {
    const t_lines_case& c = GetParam();
    t_dxf_export_options o = options();
    o.export_sheet = false;
    o.export_parts_size = c.size;
    o.export_parts_label = c.label;
    o.export_customer_name = c.customer;
    t_rectangular_sheet_result s = rectangular_sheet(2800, 2070, "", 1);
    s.pieces.push_back(placed(100, 200, 500, 400, "door", "Smith"));
    t_dxf_drawing d;
    add_rectangular_sheet_to_dxf(d, s, o, 0, 1.2);
    ASSERT_EQ(d.texts.size(), c.baselines.size());
    for (size_t i = 0; i < c.baselines.size(); ++i) {
        EXPECT_EQ(d.texts[i].x, 100);
        EXPECT_NEAR(d.texts[i].y, c.baselines[i], 1e-9);
        EXPECT_EQ(d.texts[i].height, 50);
    }
}

INSTANTIATE_TEST_SUITE_P(SheetExport, PartTexts,
                         ::testing::Values(t_lines_case{"size_only", true, false, false, {275}},
                                           t_lines_case{"size_and_label", true, true, false, {305, 245}},
                                           t_lines_case{"all_three", true, true, true, {330, 275, 220}},
                                           t_lines_case{"none", false, false, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SheetExport, SizeTextsFollowTheUsersLocale) {
    t_dxf_export_options o = options();
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    t_dxf_drawing d;
    dxf_from_rectangular_sheet(d, rectangular_sheet(2800.5, 2070, "", 2), o);
    // Put back right after the export: the locale belongs to the whole process, and a decimal
    // comma would otherwise reach numbers that later tests print.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(texts(d), std::vector<std::string>{"2800,5x2070;2x"});
}

TEST(SheetExport, TrueShapeSheetIsDrawnFromTheOrigin) {
    // With its lower left corner at (10, 20) and an offset of 500, every point moves by (-10,
    // +480). The sheet hole at (100, 60) thus lands on (90, 540), and the piece at x 30 on x 20.
    t_nested_sheet s = nested_sheet(10, 20, 100, 50, "", 1);
    t_nested_piece piece;
    piece.main_shape = circle_shape(30, 40, 5);
    piece.holes.push_back(hole_of(circle_shape(30, 40, 1)));
    s.pieces.push_back(piece);
    s.holes.push_back(hole_of(circle_shape(100, 60, 2)));
    t_dxf_drawing d;
    add_nested_sheet_to_dxf(d, s, options(), 500, 1.2);
    ASSERT_EQ(d.polylines.size(), 1u);
    EXPECT_EQ(d.polylines[0].vertices[0].x, 0);
    EXPECT_EQ(d.polylines[0].vertices[0].y, 500);
    // Circles are kept in a list of their own, in the order sheet holes, piece, holes of the
    // piece. The colour tells them apart: 1, 0 and 5.
    ASSERT_EQ(d.circles.size(), 3u);
    EXPECT_EQ(d.circles[0].colour, 1);  // sheet hole
    EXPECT_EQ(d.circles[0].centre_x, 90);
    EXPECT_EQ(d.circles[0].centre_y, 540);
    EXPECT_EQ(d.circles[1].colour, 0);  // piece
    EXPECT_EQ(d.circles[1].layer, "PARTS");
    EXPECT_EQ(d.circles[1].centre_x, 20);
    EXPECT_EQ(d.circles[2].colour, 5);  // piece hole
}

TEST(SheetExport, StackedSheets) {
    t_dxf_export_options o = options();
    t_dxf_drawing d;
    // True-shape sheets come first, then the rectangular ones, each starting 70 above the top of
    // the one before, which is 1.4 times the text height. The starts are 0, then 1000 + 70 = 1070,
    // then 1070 + 800 + 70 = 1940.
    dxf_from_all_sheets(d, {nested_sheet(0, 0, 600, 1000, "", 1), nested_sheet(5, 5, 900, 800, "", 1)},
                        {rectangular_sheet(300, 100, "", 1)}, o);
    ASSERT_EQ(d.polylines.size(), 3u);
    EXPECT_EQ(d.polylines[0].vertices[0].y, 0);
    EXPECT_EQ(d.polylines[1].vertices[0].y, 1070);
    EXPECT_EQ(d.polylines[2].vertices[1].y, 1940);  // the rectangular sheet's bottom
    // The gap is counted after the last sheet too, so the drawing's upper limit is where a further
    // sheet would start. Its width is that of the widest sheet, 900 once the corner at (5, 5) has
    // moved to the origin.
    EXPECT_EQ(d.max_y, 1940 + 100 + 70);
    EXPECT_EQ(d.max_x, 900);

    t_dxf_drawing two;
    dxf_from_all_sheets(two, {nested_sheet(0, 0, 600, 1000, "", 1), nested_sheet(5, 5, 900, 800, "", 1)}, {}, o);
    EXPECT_EQ(two.max_y, 1940);
}

std::string temp_dir(const char* name) {
    const std::string dir = scratch::in_run_folder(name).string();
    // Files left from an earlier run would turn up in files_in() and spoil the comparison of
    // names.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory is listed in no particular order. Sorting is by text, so plan_10.dxf would come
    // before plan_2.dxf; the expected lists stay within one digit.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SheetExport, FileNamesNeverRepeat) {
    const t_dxf_export_options o = options();
    const t_nested_sheet_list three_nested(3, nested_sheet(0, 0, 10, 10, "", 1));
    const t_rectangular_sheet_list three_rect(3, rectangular_sheet(10, 10, "", 1));

    // Numbering depends on what is exported. True-shape sheets count from 1 and rectangular sheets
    // alone count from 0, but after two true-shape sheets the rectangular ones go on at 3, so no
    // sheet overwrites another.
    std::string dir = temp_dir("velmora_names_nested");
    ASSERT_TRUE(export_results_dxf(dir + "/plan", three_nested, {}, o));
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"plan_1.dxf", "plan_2.dxf", "plan_3.dxf"}));

    dir = temp_dir("velmora_names_rect");
    ASSERT_TRUE(export_results_dxf(dir + "/plan", {}, three_rect, o));
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"plan_0.dxf", "plan_1.dxf", "plan_2.dxf"}));

    dir = temp_dir("velmora_names_mixed");
    ASSERT_TRUE(export_results_dxf(dir + "/plan", {three_nested[0], three_nested[1]}, three_rect, o));
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"plan_1.dxf", "plan_2.dxf", "plan_3.dxf", "plan_4.dxf",
                                                       "plan_5.dxf"}));

    dir = temp_dir("velmora_names_one");
    t_dxf_export_options one = o;
    // With everything in one file the given name gets no number at all.
    one.export_all_diagrams_in_one_file = true;
    ASSERT_TRUE(export_results_dxf(dir + "/plan", three_nested, three_rect, one));
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"plan.dxf"}));
}

// The second sheet's file cannot be written: the export stops there and tells which sheet
// failed, under which name, and how many files it wrote before.
TEST(SheetExport, FailingWriteKeepsEarlierFilesAndTheOldTarget) {
    const std::string dir = temp_dir("velmora_failing");
    // Rectangular sheets alone are numbered from 0, so this name is the one the second sheet will
    // be written to.
    std::ofstream(dir + "/plan_1.dxf") << "old";
    t_rectangular_sheet_result big = rectangular_sheet(3000, 3000, "", 1);
    // Three thousand unit squares, each with its texts, serve only to carry this sheet's file past
    // the size limit set below.
    for (int k = 0; k < 3000; ++k) big.pieces.push_back(placed(k, 0, k + 1, 1));
    const t_rectangular_sheet_list sheets = {rectangular_sheet(10, 10, "", 1), big, rectangular_sheet(10, 10, "", 1)};
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered. The hard limit stays, so an ordinary process may raise the
    // soft one again afterwards.
    struct rlimit limit = saved;
    limit.rlim_cur = 200000;  // the template and a few parts fit, the big sheet does not
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that the export can report, so it has to be ignored before the
    // limit is set.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    const t_dxf_export_result result = export_results_dxf(dir + "/plan", {}, sheets, options());
    // The limit holds for every file this process writes, a redirected test log included, so it is
    // lifted before the first check can print anything, and before the signal gets its default
    // action back.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.failed_sheet, 1) << "the second sheet, counted from 0";
    EXPECT_EQ(result.failed_path, dir + "/plan_1.dxf");
    // Lists the whole folder: the export neither went on to a plan_2.dxf nor left a partly written
    // file under some other name.
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"plan_0.dxf", "plan_1.dxf"}));
    std::ifstream old(dir + "/plan_1.dxf");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(old)), {}), "old");
    EXPECT_GT(std::filesystem::file_size(dir + "/plan_0.dxf"), 1000u);
}

// ---- a true-shape sheet with arcs both ways, holes of both kinds and a circular piece ----

t_nested_sheet rich_sheet(const char* label) {
    // The corner away from the origin makes the export shift all shapes by (-10, -20), which the
    // round trip has to allow for.
    t_nested_sheet s = nested_sheet(10, 20, 600, 400, label, 2);
    s.holes.push_back(hole_of(circle_shape(600, 400, 5)));
    t_nested_piece a;
    // Right side a counter-clockwise half circle bulging out, left side a clockwise one
    // bulging in.
    a.main_shape = shape_of(polygon({{20, 30}, {120, 30}, {120, 80}, {20, 80}}, {0, 1, 0, -1}));
    // A hole of straight edges and a round one in the same piece. has_part() compares holes by
    // index, so the import must return them in this order.
    a.holes.push_back(hole_of(shape_of(polygon({{60, 40}, {80, 40}, {70, 60}}))));
    a.holes.push_back(hole_of(circle_shape(100, 55, 5)));
    t_nested_piece b;
    b.main_shape = circle_shape(300, 200, 50);
    b.holes.push_back(hole_of(circle_shape(300, 200, 10)));
    t_nested_piece c;
    // Both arcs have radius 50 and bend upwards: the lower edge is clockwise and cuts into the
    // piece up to (450, 150), the upper one is counter-clockwise and rises to (450, 200).
    c.main_shape = shape_of(polygon({{400, 100}, {500, 100}, {500, 150}, {400, 150}}, {-1, 0, 1, 0}));
    s.pieces = {a, b, c};
    return s;
}

TEST(SheetExport, FilesForTheIndependentReader) {
    if (written_dir().empty()) GTEST_SKIP();
    // The call of written_dir() just above may have deleted the folder, and write_expectations()
    // opens its file without creating one.
    std::filesystem::create_directories(written_dir());
    t_dxf_export_options o = options();
    o.export_all_diagrams_in_one_file = true;
    o.export_parts_label = true;
    o.export_customer_name = true;
    o.sheet_layer_name = t_wide_string::from_utf8("Blech <1>");
    // Written out as it is, this label would break the DXF: its line breaks would make the 0 and
    // EOF after them look like the end of the file. The quotation marks test the JSON side in the
    // same way.
    const t_nested_sheet_list nested = {rich_sheet("Träger \"A\"\n0\nEOF"), rich_sheet("")};
    t_rectangular_sheet_result rect = rectangular_sheet(2800, 2070, "Платте;1", 3);
    // Letters outside ASCII, a semicolon like the one that separates the fields of a sheet label,
    // and below a customer name that ends in a line break.
    rect.pieces.push_back(placed(0, 0, 500, 400, "Tür", "Müller\r\n"));
    rect.pieces.push_back(placed(500, 0, 800, 300, "", ""));
    const t_rectangular_sheet_list rects = {rect};
    ASSERT_TRUE(export_results_dxf(written_dir() + "/stacked", nested, rects, o));
    // The drawing is built a second time from the same sheets and options as the exported file,
    // since the export hands back only its result and not the drawing.
    t_dxf_drawing expected;
    dxf_from_all_sheets(expected, nested, rects, o);
    write_expectations("stacked", expected);

    t_dxf_drawing single;
    dxf_from_rectangular_sheet(single, rect, options());
    write_checked_file("rectangular_sheet", single);

    t_dxf_export_options off = options();
    off.export_sheet = false;
    off.export_parts_label = true;
    t_dxf_drawing without_sheet;
    dxf_from_rectangular_sheet(without_sheet, rect, off);
    write_checked_file("rectangular_sheet_without_outline", without_sheet);
    t_dxf_drawing shaped;
    dxf_from_nested_sheet(shaped, rich_sheet("A1"), off);
    write_checked_file("true_shape_sheet_without_outline", shaped);
}

// ---- round trip: what the export writes, the import reads back ----

const t_imported_layer* layer_named(const std::vector<t_imported_layer>& layers, const std::string& name) {
    // The pointer returned leads into the caller's vector and is valid only while that vector is
    // left unchanged. A null result is a proper answer: the round trip uses it to see that the
    // text layer yields nothing.
    for (const auto& l : layers) {
        if (l.name == name) return &l;
    }
    return nullptr;
}

// Strict on purpose: the same start vertex, the same direction and the same order are required, so
// an equal outline that begins at another corner does not match. The shift (dx, dy) is added to
// the exported side.
bool same_polygon(const t_polygon& exported, const t_polygon& imported, double dx, double dy) {
    if (exported.count() != imported.count()) return false;
    for (int32_t k = 0; k < exported.count(); ++k) {
        const size_t i = static_cast<size_t>(k);
        const t_arc& a = exported.edges[i];
        const t_arc& b = imported.edges[i];
        if (std::fabs(exported.vertices[i].x + dx - imported.vertices[i].x) > 1e-6) return false;
        if (std::fabs(exported.vertices[i].y + dy - imported.vertices[i].y) > 1e-6) return false;
        if (a.is_arc != b.is_arc) return false;
        // A straight edge is fixed by its two vertices; radius, centre and sweep are compared for
        // arcs only.
        if (!a.is_arc) continue;
        if (a.direction != b.direction || std::fabs(a.radius - b.radius) > 1e-6) return false;
        if (std::fabs(a.centre.x + dx - b.centre.x) > 1e-6 || std::fabs(a.centre.y + dy - b.centre.y) > 1e-6)
            return false;
        if (std::fabs(a.sweep_angle - b.sweep_angle) > 1e-6) return false;
    }
    return true;
}

bool same_circle(const t_circle& exported, const t_circle& imported, double dx, double dy) {
    return std::fabs(exported.centre_x + dx - imported.centre_x) <= 1e-6 &&
           std::fabs(exported.centre_y + dy - imported.centre_y) <= 1e-6 &&
           std::fabs(exported.radius - imported.radius) <= 1e-6;
}

// The exported shape must hold a polygon or a circle, since without a polygon its circle is read
// unchecked. The imported one may be of the other kind, which counts as no match.
bool same_shape(const t_shape& exported, const t_shape& imported, double dx, double dy) {
    if (exported.polygon) return imported.polygon && same_polygon(*exported.polygon, *imported.polygon, dx, dy);
    return imported.circle && same_circle(*exported.circle, *imported.circle, dx, dy);
}

// The imported part whose outline matches, with every hole matched in the same order.
bool has_part(const t_imported_layer& layer, const t_shape& outline, const std::vector<t_hole>& holes, double dx,
              double dy) {
    for (const t_imported_part& part : layer.parts) {
        t_shape imported;
        if (part.is_circle) imported.circle = part.circle;
        else imported.polygon = part.polygon;
        // Comparing the number of holes first keeps the index into part.holes below within range.
        if (!same_shape(outline, imported, dx, dy) || part.holes.size() != holes.size()) continue;
        bool all = true;
        for (size_t h = 0; h < holes.size() && all; ++h) all = same_shape(holes[h].shape, part.holes[h].shape, dx, dy);
        if (all) return true;
    }
    return false;
}

TEST(SheetExport, RoundTripThroughTheImport) {
    const std::string dir = temp_dir("velmora_round_trip");
    t_dxf_export_options o = options();
    o.export_all_diagrams_in_one_file = true;
    const t_nested_sheet sheet = rich_sheet("R1");
    t_rectangular_sheet_result rect = rectangular_sheet(1000, 500, "", 1);
    rect.pieces.push_back(placed(0, 0, 300, 200));
    rect.pieces.push_back(placed(300, 0, 700, 250));
    ASSERT_TRUE(export_results_dxf(dir + "/trip", {sheet}, {rect}, o));

    t_dxf_importer importer;
    importer.linking_distance = 1e-6;
    std::vector<t_imported_layer> layers;
    importer.on_done = [&](t_dxf_importer& done) { layers = done.layers; };
    import_dxf_shapes(importer, dir + "/trip.dxf");
    ASSERT_EQ(importer.result, 0);
    EXPECT_EQ(importer.drawing_units, 4);
    const t_imported_layer* sheets = layer_named(layers, "SHEET");
    const t_imported_layer* parts = layer_named(layers, "PARTS");
    ASSERT_TRUE(sheets && parts);
    EXPECT_EQ(layer_named(layers, "TEXT"), nullptr);  // texts make no parts

    const double dx = -10, dy = -20;  // the true-shape sheet is drawn from the origin
    // One outline per sheet. On the other layer the three pieces and the two rectangles make five
    // parts, although the rectangles touch along x = 300.
    ASSERT_EQ(sheets->parts.size(), 2u);
    EXPECT_TRUE(has_part(*sheets, sheet.main_shape, sheet.holes, dx, dy));
    ASSERT_EQ(parts->parts.size(), 5u);
    for (const t_nested_piece& piece : sheet.pieces) EXPECT_TRUE(has_part(*parts, piece.main_shape, piece.holes, dx, dy));

    const double y0 = 400 + 1.4 * 50;  // the rectangular sheet stands above the true-shape one
    // Listed from the upper left corner downwards, as the export draws a rectangular sheet. It is
    // expected without holes even though parts lie inside it, for they are on another layer.
    t_shape board = shape_of(polygon({{0, 500}, {0, 0}, {1000, 0}, {1000, 500}}));
    EXPECT_TRUE(has_part(*sheets, board, {}, 0, y0));
    for (const t_placed_part& p : rect.pieces) {
        const double x1 = p.top.x.to_double(), y1 = p.top.y.to_double();
        const double x2 = p.bottom.x.to_double(), y2 = p.bottom.y.to_double();
        // Starts at the corner of least x and y and goes up first, the order in which the export
        // draws a part; any other start would fail in same_polygon().
        EXPECT_TRUE(has_part(*parts, shape_of(polygon({{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}})), {}, 0, y0));
    }
}

// ---- an arc a hair short of a full turn ----

// A disc of radius 20 drawn as one arc a hair short of a full turn and a flat, placed on a sheet
// as a result file keeps it (six decimals) and read back, then exported. The machine takes each
// arc from its two vertices and its bulge: the cut file, read by dxflib and judged by
// Boost.Geometry, must hold the disc as it was drawn, within the rounding. A start or end
// within 2.6e-4 degrees of the circle's top, bottom or left was taken on the axis, and the disc
// 1e-4 degrees short of a full turn that starts at its top was written with no bulge at all.
struct t_near_full_arc_case {
    std::string name;
    double sweep;  // degrees
    double turn;   // degrees: where the start vertex lies
};

// GoogleTest finds this overload through the type's namespace and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const t_near_full_arc_case& c, std::ostream* out) { *out << c.name; }

class NearFullArcExport : public ::testing::TestWithParam<t_near_full_arc_case> {};

TEST_P(NearFullArcExport, TheCutFileHoldsTheDiscAsDrawn) {
    const t_near_full_arc_case& c = GetParam();
    const double r = 20.0;
    // Ten decimals, so that keeping six really moves the centre.
    const t_point centre{50.3141592653, 50.2718281828};
    const t_polygon drawn = outline_chords::disc_of_one_arc(centre, r, c.turn, c.sweep);
    pugi::xml_document written;
    write_polygon_xml(drawn, written.append_child("polygon"));
    t_nested_piece piece;
    piece.main_shape.polygon.emplace();
    ASSERT_TRUE(read_polygon_xml(*piece.main_shape.polygon, written.child("polygon")));
    t_nested_sheet sheet = nested_sheet(0, 0, 100, 100, "", 1);
    sheet.pieces.push_back(piece);
    t_dxf_drawing d;
    dxf_from_nested_sheet(d, sheet, options());
    std::string text;
    ASSERT_TRUE(dxf_text(d, text));

    batch_test::t_cut_path_reader reader;
    DL_Dxf dxf;
    std::stringstream in(text);
    ASSERT_TRUE(dxf.in(in, &reader));
    const batch_test::t_cut_path* cut = nullptr;
    for (const batch_test::t_cut_path& path : reader.paths)
        if (path.layer == "PARTS") cut = &path;
    // The sheet carries a single piece, so at most one path lies on this layer. The pointer leads
    // into reader.paths, which must stay unchanged from here on.
    ASSERT_NE(cut, nullptr);
    outline_chords::t_chords outline;
    const size_t n = cut->x.size();
    // Rebuilds the outline from what a machine would read. Each vertex is added, and where its
    // bulge is not zero the chords of the arc to the next vertex follow. The index wraps round, so
    // the last vertex leads back to the first.
    for (size_t i = 0; i < n; ++i) {
        outline.outer().push_back({cut->x[i], cut->y[i]});
        if (std::fabs(cut->bulge[i]) < 1e-12) continue;
        const size_t j = (i + 1) % n;
        const batch_test::t_bulge_arc a = batch_test::bulge_arc(cut->x[i], cut->y[i], cut->x[j], cut->y[j], cut->bulge[i]);
        // bulge_arc() gives its angles in radians, while append_arc() takes degrees.
        outline_chords::append_arc(outline, {a.cx, a.cy}, a.r, a.from * 180.0 / outline_chords::k_pi,
                                   a.included * 180.0 / outline_chords::k_pi);
        outline.outer().pop_back();  // the next vertex
    }
    // Closes the ring and gives it the orientation Boost expects; otherwise the area could come
    // out negative.
    boost::geometry::correct(outline);
    outline_chords::t_chords expected;
    expected.outer().push_back({drawn.vertices[0].x, drawn.vertices[0].y});
    outline_chords::append_arc(expected, centre, r, c.turn, c.sweep);
    boost::geometry::correct(expected);

    // Six decimals move the centre and the vertices by up to 7.1e-7.
    const double near = 3e-6;
    // The allowance is the circumference times the tolerance, 2 pi * 20 * 3e-6 = 3.8e-4, the
    // change in area if the radius were off by 3e-6. Area says nothing about position, hence the
    // centroids below.
    EXPECT_NEAR(boost::geometry::area(outline), boost::geometry::area(expected), 2.0 * outline_chords::k_pi * r * near);
    const t_point got = outline_chords::centroid_of(outline), want = outline_chords::centroid_of(expected);
    EXPECT_NEAR(got.x, want.x, near);
    EXPECT_NEAR(got.y, want.y, near);
}

// Discs 1e-4, 1e-3 and 1e-2 degrees short of a full turn, starting off the axes, on the axes and
// within a hair of the top.
std::vector<t_near_full_arc_case> near_full_arc_cases() {
    std::vector<t_near_full_arc_case> cases;
    // The shorter the gap, the harder the case: at 359.9999 degrees and radius 20 the two vertices
    // are only 3.5e-5 apart, and the bulge, tan(sweep / 4), is about 2.3 million. At 359.99
    // degrees the gap is 3.5e-3.
    const std::pair<const char*, double> sweeps[] = {{"359_9999", 359.9999}, {"359_999", 359.999}, {"359_99", 359.99}};
    // With a sweep of 359.9999, the start at 90.00005 puts the end at 89.99995, so both vertices
    // lie 5e-5 degrees from the top, one on each side.
    const std::pair<const char*, double> turns[] = {{"0", 0.0},   {"30", 30.0},   {"45", 45.0},           {"90", 90.0},
                                                    {"135", 135.0}, {"180", 180.0}, {"90_00005", 90.00005}};
    // Three sweeps by seven starts make 21 cases. The names use underscores for decimal points, as
    // a GoogleTest name may hold only letters, digits and underscores, and each must be unique.
    for (const auto& [sweep_name, sweep] : sweeps)
        for (const auto& [turn_name, turn] : turns)
            cases.push_back({std::string("sweep_") + sweep_name + "_from_" + turn_name, sweep, turn});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SheetExport, NearFullArcExport, ::testing::ValuesIn(near_full_arc_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
