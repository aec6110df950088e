// No outline of a project file is lost without a word, and a project the batch takes can be
// written. A field an outline can do without (the vertex count, an arc's record where its bulge
// gives the arc) is taken from the rest: the run sees, and the output keeps, the outline of the
// intact file. One it cannot do without (a coordinate, an arc with neither record nor bulge)
// refuses the file before anything runs, naming its place; so does a project whose parts and
// stock, written again, would make a file larger than any the program reads, and one that holds
// a row without an outline (its holes alone), of no area or with a hole outside its outline,
// which the window refuses at Start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/batch_run.h"
#include "core/file_io.h"
#include "core/value_bounds.h"
#include "project/outline_predicates.h"
#include "tests/app/batch_test_support.h"
#include "tests/project/project_test_support.h"

using namespace batch_test;

namespace {

// The bracket of the true-shape example is parts row 2: 8 vertices, 4 of them starting
// quarter arcs (the first one at the file's first "<arc>").
const t_polygon* bracket(const t_loaded_project& project) {
    const t_parts_list& parts = project.manager->parts;
    if (parts.count() < 2 || !parts.items[1].has_main_shape()) return nullptr;
    const std::optional<t_polygon>& polygon = parts.items[1].shape->main_shape->polygon;
    return polygon ? &*polygon : nullptr;
}

// The text without the first element named `name` (with its content).
std::string without_first(std::string text, const std::string& name) {
    const size_t begin = text.find("<" + name + ">");
    const std::string close = "</" + name + ">";
    const size_t end = text.find(close, begin);
    EXPECT_NE(begin, std::string::npos) << name;
    EXPECT_NE(end, std::string::npos) << name;
    if (begin != std::string::npos && end != std::string::npos) text.erase(begin, end + close.size() - begin);
    return text;
}

std::string no_vertex_count(const std::string& example) { return without_first(example, "num_vertices"); }
std::string vertex_without_x(const std::string& example) { return without_first(example, "x"); }
std::string vertex_without_y(const std::string& example) { return without_first(example, "y"); }
std::string arc_without_record(const std::string& example) { return without_first(example, "arc"); }
std::string arc_without_record_or_bulge(const std::string& example) {
    return without_first(without_first(example, "arc"), "bulge");
}
std::string arc_with_half_a_record_and_no_bulge(const std::string& example) {
    return without_first(without_first(example, "sweep_angle"), "bulge");
}

// The first element named `name` after the first `after`, replaced whole by `with`.
std::string replaced_after(std::string text, const std::string& after, const std::string& name,
                           const std::string& with) {
    const size_t from = text.find(after);
    const size_t begin = text.find("<" + name + ">", from);
    const std::string close = "</" + name + ">";
    const size_t end = text.find(close, begin);
    EXPECT_NE(from, std::string::npos) << after;
    EXPECT_NE(end, std::string::npos) << name;
    if (from != std::string::npos && begin != std::string::npos && end != std::string::npos)
        text.replace(begin, end + close.size() - begin, with);
    return text;
}

// The Flange (parts row 1) is a circle with five circular holes; the bracket (parts row 2) the
// first polygon; the sheet (stock row 1) has one circular hole.
std::string flange_without_radius(const std::string& example) { return without_first(example, "radius"); }
std::string flange_without_centre_y(const std::string& example) { return without_first(example, "center_y"); }
std::string flange_circle_empty(const std::string& example) {
    return replaced_after(example, "<parts>", "circle", "<circle/>");
}
std::string sheet_hole_without_radius(const std::string& example) {
    return replaced_after(example, "<stock>", "radius", "");
}
std::string bracket_polygon_empty(const std::string& example) {
    return replaced_after(example, "<parts>", "polygon", "<polygon/>");
}
std::string bracket_without_vertices(const std::string& example) {
    return replaced_after(example, "<parts>", "polygon", "<polygon><num_vertices>0</num_vertices></polygon>");
}
std::string bracket_main_shape_empty(const std::string& example) {
    return replaced_after(example, "<label>Flange</label>", "main_shape", "<main_shape/>");
}
// The arch (parts row 3) has no holes.
std::string arch_main_shape_empty(const std::string& example) {
    return replaced_after(example, "<label>Bracket</label>", "main_shape", "<main_shape/>");
}
std::string coordinate_no_number(const std::string& example) {
    return replaced_after(example, "<parts>", "x", "<x>abc</x>");
}
std::string coordinate_empty(const std::string& example) { return replaced_after(example, "<parts>", "x", "<x></x>"); }
std::string coordinate_far(const std::string& example) {
    return replaced_after(example, "<parts>", "x", "<x>1e300</x>");
}
std::string bulge_infinite_without_record(const std::string& example) {
    return replaced_after(without_first(example, "arc"), "<parts>", "bulge", "<bulge>inf</bulge>");
}

std::string bulge_near_a_full_turn_without_record(const std::string& example) {
    return replaced_after(without_first(example, "arc"), "<parts>", "bulge", "<bulge>1e15</bulge>");
}

struct t_outline_case {
    const char* name;
    std::string (*broken)(const std::string& example);
    const char* refused;  // what standard error names; null when the file loads
};

void PrintTo(const t_outline_case& c, std::ostream* out) { *out << c.name; }

class BatchOutlineFields : public ::testing::TestWithParam<t_outline_case> {};

TEST_P(BatchOutlineFields, KeepTheOutlineOrRefuseNamingIt) {
    const t_outline_case& c = GetParam();
    const fs::path example_path = examples_dir() / "true_shape_demo.xml";
    const std::string project = c.broken(read_file(example_path));
    t_scratch_dir dir;
    write_file(dir / "in.xml", project);
    const t_process_result result = run_velmora({"in.xml", "out.xml"}, dir.path(), 300.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_FALSE(result.sanitizer_report()) << result.describe();

    if (c.refused != nullptr) {
        EXPECT_EQ(result.exit_code, 2) << result.describe();
        EXPECT_NE(result.err.find(c.refused), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "") << "nothing ran";
        EXPECT_EQ(read_file(dir / "out.xml"), k_error_file_text);
        EXPECT_EQ(read_file(dir / "in.xml"), project);
        return;
    }

    ASSERT_EQ(result.exit_code, 0) << result.describe();
    const t_loaded_project intact = load_project_file(example_path);
    const t_loaded_project input = load_project_file(dir / "in.xml");
    const t_loaded_project output = load_project_file(dir / "out.xml");
    ASSERT_TRUE(intact.ok && input.ok && output.ok);
    const t_polygon* expected = bracket(intact);
    ASSERT_NE(expected, nullptr);
    ASSERT_EQ(expected->count(), 8);
    // What the run took and what the output keeps, each against the intact file. A bulge has
    // six decimals: the arc it gives lies within 1e-4 of the one its record gave.
    for (const t_loaded_project* loaded : {&input, &output}) {
        const t_polygon* outline = bracket(*loaded);
        ASSERT_NE(outline, nullptr);
        ASSERT_EQ(outline->count(), expected->count());
        for (int i = 0; i < expected->count(); ++i) {
            EXPECT_NEAR(outline->vertices[i].x, expected->vertices[i].x, 1e-9) << i;
            EXPECT_NEAR(outline->vertices[i].y, expected->vertices[i].y, 1e-9) << i;
            ASSERT_EQ(outline->edges[i].is_arc, expected->edges[i].is_arc) << i;
            if (!expected->edges[i].is_arc) continue;
            EXPECT_EQ(outline->edges[i].direction, expected->edges[i].direction) << i;
            EXPECT_NEAR(outline->edges[i].centre.x, expected->edges[i].centre.x, 1e-4) << i;
            EXPECT_NEAR(outline->edges[i].centre.y, expected->edges[i].centre.y, 1e-4) << i;
            EXPECT_NEAR(outline->edges[i].radius, expected->edges[i].radius, 1e-4) << i;
        }
        EXPECT_NEAR(outline->max_x - outline->min_x, expected->max_x - expected->min_x, 1e-4);
        EXPECT_NEAR(outline->max_y - outline->min_y, expected->max_y - expected->min_y, 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchOutlineFields,
    ::testing::Values(t_outline_case{"no_vertex_count", no_vertex_count, nullptr},
                      t_outline_case{"arc_without_record_but_with_bulge", arc_without_record, nullptr},
                      t_outline_case{"vertex_without_x", vertex_without_x, "parts row 2: x missing"},
                      t_outline_case{"vertex_without_y", vertex_without_y, "parts row 2: y missing"},
                      t_outline_case{"arc_without_record_or_bulge", arc_without_record_or_bulge,
                                     "parts row 2: arc missing"},
                      t_outline_case{"arc_with_half_a_record_and_no_bulge", arc_with_half_a_record_and_no_bulge,
                                     "parts row 2: arc missing"},
                      // A circle without one of its values would be a circle at (0, 0) or of
                      // radius 0: a Flange of nothing, a sheet hole that is not there.
                      t_outline_case{"flange_without_radius", flange_without_radius, "parts row 1: radius missing"},
                      t_outline_case{"flange_without_centre_y", flange_without_centre_y,
                                     "parts row 1: center_y missing"},
                      t_outline_case{"flange_circle_empty", flange_circle_empty, "parts row 1: center_x missing"},
                      t_outline_case{"sheet_hole_without_radius", sheet_hole_without_radius,
                                     "stock row 1: radius missing"},
                      // An outline of nothing would be placed with nothing to cut, or as the box.
                      t_outline_case{"bracket_polygon_empty", bracket_polygon_empty, "parts row 2: vertex missing"},
                      // A number the file does not say.
                      t_outline_case{"coordinate_no_number", coordinate_no_number, "parts row 2: x abc"},
                      t_outline_case{"coordinate_empty", coordinate_empty, "parts row 2: x )"},
                      t_outline_case{"coordinate_far", coordinate_far, "parts row 2: x 1e300"},
                      t_outline_case{"bulge_infinite_without_record", bulge_infinite_without_record,
                                     "parts row 2: bulge inf"},
                      // An arc near a full turn whose centre lies past the bound: written, the
                      // output would be refused.
                      t_outline_case{"bulge_near_a_full_turn_without_record", bulge_near_a_full_turn_without_record,
                                     "parts row 2: bulge 1e15 (vertex 2)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A row whose main shape is an element of nothing, as earlier releases wrote a row without an
// outline, runs as they ran it: the rectangle of its sizes. (With holes beside it, it is a row
// without an outline: BatchRowsWithoutOutline.)
TEST(BatchOutlineFields, AMainShapeOfNothingRunsAsTheRowsRectangle) {
    const std::string project = arch_main_shape_empty(read_file(examples_dir() / "true_shape_demo.xml"));
    t_scratch_dir dir;
    write_file(dir / "in.xml", project);
    const t_process_result result = run_velmora({"in.xml", "out.xml"}, dir.path(), 300.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_FALSE(result.sanitizer_report()) << result.describe();
    ASSERT_EQ(result.exit_code, 0) << result.describe();
    const t_loaded_project output = load_project_file(dir / "out.xml");
    ASSERT_TRUE(output.ok);
    const t_parts_list& parts = output.manager->parts;
    ASSERT_GE(parts.count(), 3);
    EXPECT_FALSE(parts.items[2].has_main_shape());
    EXPECT_EQ(parts.items[2].length.to_double(), 120.0);
    EXPECT_EQ(parts.items[2].width.to_double(), 60.0);
}

// A row whose outline is a polygon of no vertex, as earlier releases wrote an outline an edit
// had emptied, opens as they read it (the outline of no vertex, the sizes of its empty box); the
// run refuses it, as the window refuses the row at Start, and writes nothing.
TEST(BatchOutlineFields, APolygonOfNoVertexOpensAsEarlierReleasesReadIt) {
    const std::string project = bracket_without_vertices(read_file(examples_dir() / "true_shape_demo.xml"));
    t_scratch_dir dir;
    write_file(dir / "in.xml", project);
    const t_process_result result = run_velmora({"in.xml", "out.xml"}, dir.path(), 300.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_FALSE(result.sanitizer_report()) << result.describe();
    EXPECT_EQ(result.exit_code, 2) << result.describe();
    EXPECT_NE(result.err.find("parts row 2 \"Bracket\" has no outline"), std::string::npos) << result.err;
    const t_loaded_project input = load_project_file(dir / "in.xml");
    ASSERT_TRUE(input.ok);
    const t_polygon* outline = bracket(input);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->count(), 0);
    EXPECT_EQ(input.manager->parts.items[1].length.to_double(), 0.0);
    EXPECT_EQ(input.manager->parts.items[1].width.to_double(), 0.0);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.xml"}) << "nothing is written";
}

// What the program writes it reads back as it meant it, rows without an outline of their own
// and the results of rectangular and shaped sheets alike: each example's output, run again,
// gives the same summary and the same file, byte for byte.
class BatchOwnOutput : public ::testing::TestWithParam<const char*> {};

TEST_P(BatchOwnOutput, RunsAgainToTheSameFile) {
    t_scratch_dir dir;
    write_file(dir / "in.xml", read_file(examples_dir() / GetParam()));
    const t_process_result first = run_velmora({"in.xml", "out.xml"}, dir.path(), 300.0);
    ASSERT_TRUE(first.exited) << first.describe();
    EXPECT_FALSE(first.sanitizer_report()) << first.describe();
    ASSERT_EQ(first.exit_code, 0) << first.describe();
    const t_process_result again = run_velmora({"out.xml", "again.xml"}, dir.path(), 300.0);
    ASSERT_TRUE(again.exited) << again.describe();
    EXPECT_FALSE(again.sanitizer_report()) << again.describe();
    ASSERT_EQ(again.exit_code, 0) << again.describe();
    // The summary without its time ("velmora: 1 sheet, 46 of 46 pieces placed, utilisation 52.2%").
    const auto summary = [](const std::string& out) {
        return std::regex_replace(out, std::regex(", [0-9.]+ s"), "");
    };
    EXPECT_EQ(summary(again.out), summary(first.out));
    EXPECT_EQ(again.err, first.err);
    EXPECT_EQ(read_file(dir / "again.xml"), read_file(dir / "out.xml"));
}

INSTANTIATE_TEST_SUITE_P(Examples, BatchOwnOutput,
                         ::testing::Values("bar_project.xml", "rectangular_demo.xml", "sample_project.xml",
                                           "true_shape_demo.xml"),
                         [](const auto& info) {
                             const std::string file = info.param;
                             return file.substr(0, file.find('.'));
                         });

// ---- rows without an outline ----

// The true-shape demo with the bracket's outline an empty polygon, its two holes kept (a circle
// and a slot), as earlier releases wrote an outline an edit had emptied.
std::string bracket_of_holes_alone() { return read_file(data_dir() / "empty_outline_with_holes.xml"); }
std::string bracket_of_nothing() {
    return replaced_after(bracket_of_holes_alone(), "<label>Flange</label>", "holes", "");
}
std::string unused_bracket_of_holes_alone() {
    return replaced_after(bracket_of_holes_alone(), "<label>Bracket</label>", "use_it", "<use_it>0</use_it>");
}
// The same rows written with an outline element of nothing, or none, beside their holes: run as
// the rectangle of their sizes they were cut without their holes (a Flange placed over the
// sheet's round hole).
std::string bracket_of_holes_beside_a_main_shape_of_nothing() {
    return bracket_main_shape_empty(read_file(examples_dir() / "true_shape_demo.xml"));
}
std::string bracket_of_holes_without_a_main_shape() {
    return replaced_after(read_file(examples_dir() / "true_shape_demo.xml"), "<label>Flange</label>", "main_shape",
                          "");
}
std::string sheet_of_its_hole_beside_a_main_shape_of_nothing() {
    return replaced_after(read_file(examples_dir() / "true_shape_demo.xml"), "<stock>", "main_shape", "<main_shape/>");
}
std::string sheet_of_its_hole_without_a_main_shape() {
    return replaced_after(read_file(examples_dir() / "true_shape_demo.xml"), "<stock>", "main_shape", "");
}
std::string sheet_of_its_hole_alone() {
    return replaced_after(read_file(examples_dir() / "true_shape_demo.xml"), "<stock>", "polygon",
                          "<polygon><num_vertices>0</num_vertices></polygon>");
}
std::string bracket_and_sheet_of_holes_alone() {
    return replaced_after(bracket_of_holes_alone(), "<stock>", "polygon",
                          "<polygon><num_vertices>0</num_vertices></polygon>");
}

struct t_row_case {
    const char* name;
    std::string (*project)();
    const char* refused;  // the window's words at Start, and the row
};

void PrintTo(const t_row_case& c, std::ostream* out) { *out << c.name; }

class BatchRowsWithoutOutline : public ::testing::TestWithParam<t_row_case> {};

// Such a row would be cut as its holes alone, across the piece placed where its outline should
// be. The run refuses it before it starts, in the window's words, naming the row; no error file
// is written (the input was read), no output, and the input is left as it was.
TEST_P(BatchRowsWithoutOutline, AreRefusedNamingTheRowAndNothingIsWritten) {
    const t_row_case& c = GetParam();
    const std::string project = c.project();
    t_scratch_dir dir;
    write_file(dir / "in.xml", project);
    const t_process_result result = run_velmora({"in.xml", "out.xml"}, dir.path(), 300.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_FALSE(result.sanitizer_report()) << result.describe();
    EXPECT_EQ(result.exit_code, 2) << result.describe();
    EXPECT_EQ(result.err, std::string("velmora: ") + c.refused + "; nothing is run or written: in.xml\n");
    EXPECT_EQ(result.out, "") << "nothing ran";
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.xml"});
    EXPECT_EQ(read_file(dir / "in.xml"), project);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchRowsWithoutOutline,
    ::testing::Values(
        t_row_case{"bracket_of_holes_alone", bracket_of_holes_alone,
                   "Invalid number: PIECES| Length: 0 (parts row 2 \"Bracket\" has no outline, only 2 holes)"},
        t_row_case{"bracket_of_nothing", bracket_of_nothing,
                   "Invalid number: PIECES| Length: 0 (parts row 2 \"Bracket\" has no outline)"},
        // The window refuses the row whether or not it is in use.
        t_row_case{"unused_bracket_of_holes_alone", unused_bracket_of_holes_alone,
                   "Invalid number: PIECES| Length: 0 (parts row 2 \"Bracket\" has no outline, only 2 holes)"},
        t_row_case{"sheet_of_its_hole_alone", sheet_of_its_hole_alone,
                   "Invalid number: STOCK| Length: 0 (stock row 1 \"Sheet 1000 x 600\" has no outline, only 1 hole)"},
        // The parts grid is checked first.
        t_row_case{"bracket_and_sheet_of_holes_alone", bracket_and_sheet_of_holes_alone,
                   "Invalid number: PIECES| Length: 0 (parts row 2 \"Bracket\" has no outline, only 2 holes)"},
        t_row_case{"bracket_of_holes_beside_a_main_shape_of_nothing", bracket_of_holes_beside_a_main_shape_of_nothing,
                   "Invalid number: PIECES| Length: 0 (parts row 2 \"Bracket\" has no outline, only 2 holes)"},
        t_row_case{"bracket_of_holes_without_a_main_shape", bracket_of_holes_without_a_main_shape,
                   "Invalid number: PIECES| Length: 0 (parts row 2 \"Bracket\" has no outline, only 2 holes)"},
        t_row_case{"sheet_of_its_hole_beside_a_main_shape_of_nothing", sheet_of_its_hole_beside_a_main_shape_of_nothing,
                   "Invalid number: STOCK| Length: 0 (stock row 1 \"Sheet 1000 x 600\" has no outline, only 1 hole)"},
        t_row_case{"sheet_of_its_hole_without_a_main_shape", sheet_of_its_hole_without_a_main_shape,
                   "Invalid number: STOCK| Length: 0 (stock row 1 \"Sheet 1000 x 600\" has no outline, only 1 hole)"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- rows whose outline cannot be cut as drawn ----

std::string true_shape_demo() { return read_file(examples_dir() / "true_shape_demo.xml"); }

std::string circle_hole(const char* x, const char* y, const char* r) {
    return std::string("<hole><circle><center_x>") + x + "</center_x><center_y>" + y + "</center_y><radius>" + r +
           "</radius></circle></hole>";
}
// The Flange (parts row 1: a disc of radius 60 round (60, 60), five holes) with a sixth, a
// circle of radius 10 beside the disc, or across its edge: cut through the neighbouring pieces.
std::string flange_hole_beside() {
    return replace_once(true_shape_demo(), "</holes>", circle_hole("150", "62", "10") + "</holes>");
}
std::string flange_hole_across() {
    return replace_once(true_shape_demo(), "</holes>", circle_hole("120", "62", "10") + "</holes>");
}
// The Flange's outline a circle of radius 0 beside two holes (the fixture), or of 1e-7, or a
// polygon that encloses nothing, its holes kept.
std::string flange_of_radius_0_beside_holes() { return read_file(data_dir() / "zero_outline_with_holes.xml"); }
std::string flange_of_radius_1e_7() {
    return replaced_after(true_shape_demo(), "<parts>", "radius", "<radius>1e-7</radius>");
}
std::string flange_of_radius_0_without_holes() {
    return replaced_after(replaced_after(true_shape_demo(), "<parts>", "radius", "<radius>0</radius>"), "<parts>",
                          "holes", "");
}
std::string flange_outline(const std::string& vertices) {
    return replaced_after(true_shape_demo(), "<parts>", "circle", "<polygon>" + vertices + "</polygon>");
}
std::string vertex(const char* x, const char* y) {
    return std::string("<vertex><x>") + x + "</x><y>" + y + "</y></vertex>";
}
std::string flange_of_four_equal_vertices() {
    return flange_outline(vertex("5", "5") + vertex("5", "5") + vertex("5", "5") + vertex("5", "5"));
}
std::string flange_of_three_vertices_on_a_line() {
    return flange_outline(vertex("0", "0") + vertex("60", "60") + vertex("120", "120"));
}
std::string flange_of_a_unit_square_beside_its_holes() {
    return flange_outline(vertex("0", "0") + vertex("1", "0") + vertex("1", "1") + vertex("0", "1"));
}
// The sheet (stock row 1: 1000 x 600, a hole of radius 60 round (500, 300)).
std::string sheet_hole_beside() {
    return replaced_after(true_shape_demo(), "<stock>", "center_x", "<center_x>1100</center_x>");
}
std::string sheet_of_no_area() {
    return replaced_after(true_shape_demo(), "<stock>", "polygon",
                          "<polygon>" + vertex("0", "0") + vertex("1000", "0") + vertex("500", "0") + "</polygon>");
}

#define HOLE_OUTSIDE(hole) "Invalid number: PIECES| Shape (parts row 1 \"Flange\" has hole " hole " outside its outline or across it)"
#define NO_AREA "Invalid number: PIECES| Shape (parts row 1 \"Flange\" has an outline that encloses no area)"

// A hole outside its outline, or across its edge, would be cut through the pieces nested beside
// the part; an outline of no area would be placed as nothing, its holes cut where other pieces
// lie. Refused as rows without an outline are, in the window's words (it refuses them at Start),
// naming the row, and nothing is written.
INSTANTIATE_TEST_SUITE_P(
    OutlineFaults, BatchRowsWithoutOutline,
    ::testing::Values(
        t_row_case{"flange_hole_beside", flange_hole_beside, HOLE_OUTSIDE("6 of 6")},
        t_row_case{"flange_hole_across", flange_hole_across, HOLE_OUTSIDE("6 of 6")},
        t_row_case{"flange_of_a_unit_square_beside_its_holes", flange_of_a_unit_square_beside_its_holes,
                   HOLE_OUTSIDE("1 of 5")},
        t_row_case{"flange_of_radius_0_beside_holes", flange_of_radius_0_beside_holes, NO_AREA},
        t_row_case{"flange_of_radius_1e_7", flange_of_radius_1e_7, NO_AREA},
        t_row_case{"flange_of_radius_0_without_holes", flange_of_radius_0_without_holes, NO_AREA},
        t_row_case{"flange_of_four_equal_vertices", flange_of_four_equal_vertices, NO_AREA},
        t_row_case{"flange_of_three_vertices_on_a_line", flange_of_three_vertices_on_a_line, NO_AREA},
        t_row_case{"sheet_hole_beside", sheet_hole_beside,
                   "Invalid number: STOCK| Shape (stock row 1 \"Sheet 1000 x 600\" has hole 1 of 1 outside its "
                   "outline or across it)"},
        t_row_case{"sheet_of_no_area", sheet_of_no_area,
                   "Invalid number: STOCK| Shape (stock row 1 \"Sheet 1000 x 600\" has an outline that encloses no "
                   "area)"}),
    [](const auto& info) { return std::string(info.param.name); });

#undef HOLE_OUTSIDE
#undef NO_AREA

// ---- rows larger than the largest coordinate ----

// The Flange's disc of radius 1e15 (its centre and radius each within the coordinate bound, its
// box 2e15 wide), which the shape dialogs took; the sheet drawn from x = -1e15 to 1e15; the
// offcut of the rectangular demo 2e15 long and, without an outline, 1.5e15 wide.
std::string flange_of_radius_1e15() {
    return replaced_after(true_shape_demo(), "<parts>", "radius", "<radius>1e15</radius>");
}
std::string sheet_from_minus_to_plus_1e15() {
    return replaced_after(true_shape_demo(), "<stock>", "polygon",
                          "<polygon>" + vertex("-1e15", "0") + vertex("1e15", "0") + vertex("1e15", "600") +
                              vertex("-1e15", "600") + "</polygon>");
}
std::string offcut_2e15_long() {
    return replaced_after(read_file(examples_dir() / "rectangular_demo.xml"), "<stock>", "length",
                          "<length>2e15</length>");
}
std::string offcut_1_5e15_wide() {
    return replaced_after(read_file(examples_dir() / "rectangular_demo.xml"), "<stock>", "width",
                          "<width>1500000000000000</width>");
}

// The window refuses such a row at Start (its Length or Width past the bound the grids hold
// sizes to); the batch ran it and placed what fitted, exit 0. It is refused naming the row and
// what passes the bound, and nothing is written.
INSTANTIATE_TEST_SUITE_P(
    BeyondTheLargestCoordinate, BatchRowsWithoutOutline,
    ::testing::Values(
        t_row_case{"flange_of_radius_1e15", flange_of_radius_1e15,
                   "Invalid number: PIECES| Shape (parts row 1 \"Flange\" has an outline of 2e+15 x 2e+15, past the "
                   "largest coordinate 1e+15)"},
        t_row_case{"sheet_from_minus_to_plus_1e15", sheet_from_minus_to_plus_1e15,
                   "Invalid number: STOCK| Shape (stock row 1 \"Sheet 1000 x 600\" has an outline of 2e+15 x 600, past "
                   "the largest coordinate 1e+15)"},
        t_row_case{"offcut_2e15_long", offcut_2e15_long,
                   "Invalid number: STOCK| Length: 2e+15 (stock row 1 \"Offcut 2070 x 1400\" is larger than the "
                   "largest coordinate 1e+15)"},
        t_row_case{"offcut_1_5e15_wide", offcut_1_5e15_wide,
                   "Invalid number: STOCK| Width: 1.5e+15 (stock row 1 \"Offcut 2070 x 1400\" is larger than the "
                   "largest coordinate 1e+15)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The sheet (stock row 1) with its right edge an arc round (1000, 300) and its hole (radius 60)
// round (1100, 300): inside the arc drawn counter-clockwise (direction 0), outside it clockwise.
std::string sheet_with_an_arc_edge(const std::string& direction) {
    const std::string arc_vertex =
        "<vertex><x>1000</x><y>0</y><is_arc>1</is_arc><arc><direction>" + direction +
        "</direction><center_x>1000</center_x><center_y>300</center_y><radius>300</radius>"
        "<start_angle>270</start_angle><end_angle>90</end_angle><sweep_angle>180</sweep_angle></arc></vertex>";
    const std::string hole_beside = replaced_after(true_shape_demo(), "<stock>", "center_x", "<center_x>1100</center_x>");
    return replaced_after(hole_beside, "<stock>", "polygon",
                          "<polygon><num_vertices>4</num_vertices>" + vertex("0", "0") + arc_vertex +
                              vertex("1000", "600") + vertex("0", "600") + "</polygon>");
}

// An arc's direction is 0 or 1; one beyond them reads at the nearer, as it always has ("6.0" as
// 6, clockwise), and is named first: a sheet whose arc it turns is then refused for the hole the
// arc leaves outside, and the user is told which value turned it.
TEST(BatchOutlineFields, AnArcDirectionBeyondItsValuesIsNamedBeforeTheRowItTurns) {
    const char* refused =
        "velmora: Invalid number: STOCK| Shape (stock row 1 \"Sheet 1000 x 600\" has hole 1 of 1 outside its outline "
        "or across it); nothing is run or written: in.xml\n";
    const struct {
        const char* direction;
        int exit_code;
        std::string said;
    } cases[] = {
        {"0", 0, ""},
        {"0.0", 0, ""},
        {"-1", 0, "velmora: stock row 1: direction -1 taken as 0\n"},
        {"1", 2, refused},
        {"6.0", 2, std::string("velmora: stock row 1: direction 6.0 taken as 1\n") + refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        t_scratch_dir dir;
        write_file(dir / "in.xml", sheet_with_an_arc_edge(c.direction));
        const t_process_result result = run_velmora({"in.xml", "out.xml"}, dir.path(), 300.0);
        ASSERT_TRUE(result.exited) << result.describe();
        EXPECT_FALSE(result.sanitizer_report()) << result.describe();
        EXPECT_EQ(result.exit_code, c.exit_code) << result.describe();
        EXPECT_EQ(result.err, c.said);
    }
}

// No project of the checkout holds a row whose outline encloses no area or a hole outside it but
// the fixture made for the refusal: real parts, however small (the slots of 0.4 mm of
// small_slots.xml), and sheets with holes are taken. (Rows without an outline were refused
// before: BatchRowsWithoutOutline.)
TEST(BatchRowsWithoutOutline, NoOtherProjectOfTheCheckoutIsRefused) {
    int projects = 0;
    const auto expect_taken = [](const auto& rows, const fs::path& file, const char* list) {
        for (size_t i = 0; i < rows.size(); ++i) {
            const t_row_outline_fault fault = row_outline_fault(rows[i].shape);
            const bool was_refused = fault.kind == t_outline_fault_kind::nothing;
            const bool made_for_it = file.filename() == "zero_outline_with_holes.xml";
            EXPECT_TRUE(!fault || was_refused || made_for_it)
                << file.string() << ": " << list << " row " << i + 1 << " "
                << row_outline_fault_text(fault, rows[i].shape ? rows[i].shape->hole_count() : 0);
        }
    };
    for (const fs::path& folder : {examples_dir(), data_dir().parent_path()}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
            const t_loaded_project project = load_project_file(entry.path());
            if (!project.ok) continue;
            ++projects;
            expect_taken(project.manager->parts.items, entry.path(), "parts");
            expect_taken(project.manager->stock.items, entry.path(), "stock");
        }
    }
    EXPECT_GT(projects, 20);
}

// The element names and values below `node` in document order, numbers to four decimals: what
// a file says there, read without the program's reader.
std::vector<std::string> flattened(const pugi::xml_node& node, const std::string& path = "") {
    std::vector<std::string> values;
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata) {
            char number[64];
            std::snprintf(number, sizeof number, "%.4f", std::strtod(child.value(), nullptr));
            values.push_back(path + "=" + number);
        } else if (child.type() == pugi::node_element) {
            const std::vector<std::string> below = flattened(child, path + "/" + child.name());
            values.insert(values.end(), below.begin(), below.end());
            if (below.empty()) values.push_back(path + "/" + child.name());
        }
    }
    return values;
}

pugi::xml_node bracket_row(const pugi::xml_document& document) {
    return document.child("data").child("parts").child("row").next_sibling("row");
}

// The window opens such a project and saves it: the save writes the row as it was read, the
// outline of no vertex with both holes, so the saved project is refused again as the first was,
// and never runs as a project without the bracket.
TEST(BatchRowsWithoutOutline, ASavedProjectKeepsTheRowAsReadAndIsRefusedAgain) {
    t_scratch_dir dir;
    write_file(dir / "in.xml", bracket_of_holes_alone());
    const t_loaded_project read = load_project_file(dir / "in.xml");
    ASSERT_TRUE(read.ok);
    const t_optimization_manager& m = *read.manager;
    ASSERT_TRUE(save_project((dir / "saved.xml").string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                             &m.rectangular_results, nullptr, &m.true_shape_results, true, nullptr, nullptr));

    pugi::xml_document original;
    pugi::xml_document saved;
    ASSERT_TRUE(original.load_file((dir / "in.xml").c_str()));
    ASSERT_TRUE(saved.load_file((dir / "saved.xml").c_str()));
    const pugi::xml_node row = bracket_row(saved);
    ASSERT_STREQ(row.child_value("label"), "Bracket");
    const pugi::xml_node outline = row.child("shape").child("main_shape").child("polygon");
    ASSERT_TRUE(outline) << "the outline is written";
    EXPECT_STREQ(outline.child_value("num_vertices"), "0");
    EXPECT_FALSE(outline.child("vertex"));
    const std::vector<std::string> holes = flattened(bracket_row(original).child("shape").child("holes"));
    ASSERT_FALSE(holes.empty());
    EXPECT_EQ(flattened(row.child("shape").child("holes")), holes);

    const t_process_result result = run_velmora({"saved.xml", "out.xml"}, dir.path(), 300.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_EQ(result.exit_code, 2) << result.describe();
    EXPECT_NE(result.err.find("(parts row 2 \"Bracket\" has no outline, only 2 holes)"), std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(dir / "out.xml"));
}

// A project whose parts and stock the program would write back larger than the largest file it
// reads (an outline of 600,000 arcs as far out as an outline may lie, given by bulges alone in
// a 60 MB file) is refused before the run, which could never be kept: exit status 2, the error
// file, the outline's row on standard error, and no time spent.
TEST(BatchOutputBound, PartsAndStockThatCannotBeWrittenAreRefusedBeforeTheRun) {
    const int n = 600000;
    t_scratch_dir dir;
    const std::string project = project_test::arc_circle_project(n, k_max_coordinate);
    ASSERT_LT(project.size(), k_largest_read_file);
    write_file(dir / "in.xml", project);
    const t_process_result result = run_velmora({"in.xml", "out.xml"}, dir.path(), 300.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_FALSE(result.sanitizer_report()) << result.describe();
    EXPECT_EQ(result.exit_code, 2) << result.describe();
    EXPECT_EQ(result.out, "") << "nothing ran";
    EXPECT_NE(result.err.find("more than the " + std::to_string(k_largest_read_file) + " a project file may hold"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("the largest outline: parts row 1: num_vertices " + std::to_string(n)),
              std::string::npos)
        << result.err;
    EXPECT_EQ(read_file(dir / "out.xml"), k_error_file_text);
}

// A run is refused before it starts only where no result of it could be written. 400 pieces of
// a part of 10,000 straight edges, one to a sheet, make alike sheets, written once with their
// count; and a run may place nothing: this one is stopped at its first report by its stop file.
// It runs, its output is written and opens again.
TEST(BatchOutputBound, ARunWhoseResultMayFitIsNotRefused) {
    const int n = 10000;
    std::string text = "<?xml version=\"1.0\"?>\n<data><parts><row><shape><main_shape><polygon>";
    char vertex[128];
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        std::snprintf(vertex, sizeof vertex, "<vertex><x>%.6f</x><y>%.6f</y></vertex>", 1000 + 999 * std::cos(a),
                      1000 + 999 * std::sin(a));
        text += vertex;
    }
    text += "</polygon></main_shape></shape><length>1998</length><width>1998</width><quantity>400</quantity>"
            "<material>steel</material></row></parts><stock><row><length>3000</length><width>3000</width>"
            "<quantity>1000</quantity><material>steel</material></row></stock></data>\n";
    t_scratch_dir dir;
    write_file(dir / "in.xml", text);
    write_file(dir / "stop", "");
    const t_process_result result = run_velmora({"in.xml", "out.xml", "stop"}, dir.path(), 120.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_FALSE(result.sanitizer_report()) << result.describe();
    EXPECT_EQ(result.exit_code, 0) << result.describe();
    EXPECT_NE(result.out.find("(stopped by the stop file)"), std::string::npos) << result.out;
    EXPECT_EQ(result.err.find("too large"), std::string::npos) << result.err;
    const t_loaded_project output = load_project_file(dir / "out.xml");
    ASSERT_TRUE(output.ok);
    EXPECT_EQ(output.manager->parts.count(), 1);
}

}  // namespace
