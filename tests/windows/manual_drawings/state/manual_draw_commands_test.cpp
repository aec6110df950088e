#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "drawing/sheet_drawing.h"
#include "project/record_files.h"
#include "tests/dxf/dxf_test_support.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"
#include "windows/manual_drawings/state/manual_draw_commands.h"

namespace {

namespace fs = std::filesystem;

// ---- selection and buttons ----

struct t_press_case {
    const char* name;
    std::vector<int> selected_before;  // indices into three contours
    int hovered;                       // -1: empty space
    bool toggle;
    std::vector<int> selected_after;
};

class press_cases : public testing::TestWithParam<t_press_case> {};

TEST_P(press_cases, selection_after_a_left_press)
{
    const t_press_case& c = GetParam();
    t_contour contours[3];
    std::vector<t_contour*> selection;
    for (int i : c.selected_before)
        selection.push_back(&contours[i]);
    press_selection(selection, c.hovered < 0 ? nullptr : &contours[c.hovered], c.toggle);
    std::vector<int> after;
    for (t_contour* contour : selection)
        after.push_back(static_cast<int>(contour - contours));
    EXPECT_EQ(after, c.selected_after);
}

INSTANTIATE_TEST_SUITE_P(
    manual_draw, press_cases,
    testing::Values(t_press_case{"plain_on_unselected_selects_it_alone", {0, 2}, 1, false, {1}},
                    t_press_case{"plain_on_selected_empties_all", {0, 1, 2}, 1, false, {}},
                    t_press_case{"plain_on_empty_space_empties", {0, 1}, -1, false, {}},
                    t_press_case{"toggle_on_empty_space_empties", {0, 1}, -1, true, {}},
                    t_press_case{"toggle_adds_at_the_end", {2}, 0, true, {2, 0}},
                    t_press_case{"toggle_removes_only_that_one", {2, 0, 1}, 0, true, {2, 1}}),
    [](const testing::TestParamInfo<t_press_case>& info) { return std::string(info.param.name); });

struct t_button_case {
    const char* name;
    int32_t contours;
    std::size_t selected;
    bool clear, edit, shapes;
};

class button_cases : public testing::TestWithParam<t_button_case> {};

TEST_P(button_cases, enabled_buttons)
{
    const t_button_case& c = GetParam();
    const t_manual_draw_buttons b = button_states(c.contours, c.selected);
    EXPECT_EQ(b.clear, c.clear);
    EXPECT_EQ(b.edit, c.edit);
    EXPECT_EQ(b.remove, c.edit);
    EXPECT_EQ(b.shapes, c.shapes);
}

INSTANTIATE_TEST_SUITE_P(manual_draw, button_cases,
                         testing::Values(t_button_case{"empty", 0, 0, false, false, true},
                                         t_button_case{"one_contour_none_selected", 1, 0, true, false, true},
                                         t_button_case{"one_selected", 3, 1, true, true, false},
                                         t_button_case{"two_selected", 3, 2, true, true, false}),
                         [](const testing::TestParamInfo<t_button_case>& info) { return std::string(info.param.name); });

// ---- shapes and Edit ----

TEST(manual_draw_commands, the_default_circle_and_rectangle)
{
    const t_shape circle = drawn_circle(0, 0, 10);
    ASSERT_TRUE(circle.circle);
    EXPECT_DOUBLE_EQ(circle.circle->radius, 10);
    EXPECT_DOUBLE_EQ(circle.circle->min_x, -10);
    EXPECT_DOUBLE_EQ(circle.circle->min_y, -10);
    EXPECT_DOUBLE_EQ(circle.circle->max_x, 10);
    EXPECT_DOUBLE_EQ(circle.circle->max_y, 10);

    const t_shape rectangle = drawn_rectangle(0, 0, 10, 20);
    ASSERT_TRUE(rectangle.polygon);
    ASSERT_EQ(rectangle.polygon->count(), 4);
    EXPECT_DOUBLE_EQ(rectangle.polygon->min_x, 0);
    EXPECT_DOUBLE_EQ(rectangle.polygon->min_y, 0);
    EXPECT_DOUBLE_EQ(rectangle.polygon->max_x, 10);
    EXPECT_DOUBLE_EQ(rectangle.polygon->max_y, 20);
    EXPECT_DOUBLE_EQ(rectangle.polygon->vertices[1].x, 10) << "(x + length, y) second";
}

TEST(manual_draw_commands, regular_polygons_outside_the_vertex_bounds_give_no_shape)
{
    for (const long n : {-4L, 0L, 2L, k_max_regular_vertices + 1, 4000000000L})
        EXPECT_TRUE(drawn_regular_polygon(n, 10, 0).empty()) << n;
    EXPECT_TRUE(drawn_regular_polygon(5, 0, 0).empty()) << "radius 0";
    const t_shape triangle = drawn_regular_polygon(3, 10, 0);
    ASSERT_TRUE(triangle.polygon);
    EXPECT_EQ(triangle.polygon->count(), 3);
    EXPECT_NEAR(triangle.polygon->max_x, 10, 1e-9);
    EXPECT_EQ(drawn_regular_polygon(k_max_regular_vertices, 10, 0).polygon->count(), k_max_regular_vertices);
}

TEST(manual_draw_commands, l_and_j_defaults_span_their_outer_box)
{
    for (const t_shape& shape : {drawn_l_shape(0, 0, 60, 100, 40, 80), drawn_j_shape(0, 0, 60, 100, 40, 80)}) {
        ASSERT_TRUE(shape.polygon);
        EXPECT_EQ(shape.polygon->count(), 6);
        EXPECT_NEAR(shape.polygon->width, 60, 1e-9);
        EXPECT_NEAR(shape.polygon->height, 100, 1e-9);
    }
}

t_contour_set with_selected(t_shape shape)
{
    t_contour_set set;
    t_contour* contour = set.append(std::move(shape));
    set.selection.push_back(contour);
    return set;
}

// A square on its edges is a rectangle to edit in the rectangle dialog; standing on a corner
// it goes to the vertex table.
TEST(manual_draw_commands, edit_opens_the_dialog_of_the_first_selected_shape)
{
    EXPECT_EQ(edit_dialog_for(with_selected(drawn_regular_polygon(4, 10, 45)), 1e-6), t_edit_dialog::rectangle);
    EXPECT_EQ(edit_dialog_for(with_selected(drawn_regular_polygon(4, 10, 0)), 1e-6), t_edit_dialog::vertex_table);
    EXPECT_EQ(edit_dialog_for(with_selected(drawn_l_shape(0, 0, 60, 100, 40, 80)), 1e-6), t_edit_dialog::vertex_table);
    EXPECT_EQ(edit_dialog_for(with_selected(drawn_circle(1, 2, 3)), 1e-6), t_edit_dialog::circle);
    t_contour_set none;
    none.append(drawn_circle(1, 2, 3));
    EXPECT_EQ(edit_dialog_for(none, 1e-6), t_edit_dialog::none);
}

TEST(manual_draw_commands, edits_in_place_refresh_the_box)
{
    t_shape rectangle = drawn_rectangle(0, 0, 10, 20);
    set_rectangle_box(*rectangle.polygon, -5, 3, 2, 4);
    EXPECT_DOUBLE_EQ(rectangle.polygon->min_x, -5);
    EXPECT_DOUBLE_EQ(rectangle.polygon->max_y, 7);
    t_shape circle = drawn_circle(0, 0, 10);
    set_circle(*circle.circle, 4, 5, 1);
    EXPECT_DOUBLE_EQ(circle.circle->min_x, 3);
    EXPECT_DOUBLE_EQ(circle.circle->max_y, 6);
}

// ---- Load ----

struct t_kind_case {
    const char* path;
    t_load_kind kind;
};

TEST(manual_draw_commands, the_extension_decides_what_load_reads)
{
    const t_kind_case cases[] = {{"/a/b.dxf", t_load_kind::dxf},           {"/a/b.DXF", t_load_kind::dxf},
                                 {"/a/b.Xml", t_load_kind::polygon_file},  {"/a/a.txt", t_load_kind::other},
                                 {"/a/noextension", t_load_kind::other},   {"/a.dxf/file", t_load_kind::other},
                                 {"/a/b.dxf.bak", t_load_kind::other}};
    for (const t_kind_case& c : cases)
        EXPECT_EQ(load_kind_of(c.path), c.kind) << c.path;
}

class load_files : public testing::Test {
protected:
    void SetUp() override
    {
        set_language("English");
        folder_ = fs::temp_directory_path() / ("velmora_manual_draw_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string write(const std::string& name, const std::string& text)
    {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    t_contour_set contours_;
    t_dxf_importer importer_;
    fs::path folder_;
};

TEST_F(load_files, a_dxf_part_with_two_holes_gives_three_contours)
{
    using namespace dxf_test;
    contours_.append(drawn_circle(0, 0, 1));
    contours_.selection.push_back(contours_.contours.front().get());
    const std::string path = write(
        "a.DXF", drawing(square_lines(0, 0, 100) + circle(30, 30, 10) + square_lines(60, 60, 20)));
    const t_load_result result = load_contours(contours_, importer_, path, 0.01, 0);
    EXPECT_EQ(result.kind, t_load_kind::dxf);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.open_contours, "");
    ASSERT_EQ(contours_.count(), 3);
    EXPECT_TRUE(contours_.selection.empty());
    EXPECT_DOUBLE_EQ(contours_.min_x, 0);
    EXPECT_DOUBLE_EQ(contours_.max_x, 100);
    EXPECT_DOUBLE_EQ(importer_.linking_distance, 0.01);
}

TEST_F(load_files, open_contours_are_reported_and_the_closed_ones_still_load)
{
    using namespace dxf_test;
    const std::string path = write(
        "open.dxf", drawing(square_lines(0, 0, 10) + line(50, 50, 60, 50) + line(60, 50, 60, 60)));
    const t_load_result result = load_contours(contours_, importer_, path, 0.001, 0);
    EXPECT_EQ(contours_.count(), 1);
    EXPECT_EQ(result.open_contours.rfind(ui_text_utf8(txt_polygon_not_closed), 0), 0u) << result.open_contours;
    EXPECT_NE(result.open_contours.find("1 open contour"), std::string::npos) << result.open_contours;
}

TEST_F(load_files, crossing_contours_load_and_are_named_by_layer_and_point)
{
    using namespace dxf_test;
    // The outline (0,0) (100,0) (0,100) (60,120): its last edge crosses the diagonal.
    const std::string figure = line(0, 0, 100, 0, "CUT") + line(100, 0, 0, 100, "CUT") +
                               line(0, 100, 60, 120, "CUT") + line(60, 120, 0, 0, "CUT");
    const t_load_result one = load_contours(contours_, importer_, write("one.dxf", drawing(figure)), 0.001, 0);
    EXPECT_EQ(contours_.count(), 1);
    EXPECT_EQ(one.error, "");
    EXPECT_EQ(one.crossing_contours,
              std::string(ui_text_utf8(txt_polygon_edges_cross)) + ": layer CUT at (33.333333, 66.666667)");

    // Twelve of them at half the size: the first ten are listed, then how many there are.
    std::string ties;
    for (int k = 0; k < 12; ++k)
        ties += lwpolyline({{100.0 * k, 0}, {100.0 * k + 50, 0}, {100.0 * k, 50}, {100.0 * k + 30, 60}}, 1);
    const t_load_result many = load_contours(contours_, importer_, write("many.dxf", drawing(ties)), 0.001, 0);
    EXPECT_EQ(contours_.count(), 12);
    const std::string first =
        std::string(ui_text_utf8(txt_polygon_edges_cross)) + ": layer 0 at (16.666667, 33.333333)";
    EXPECT_EQ(many.crossing_contours.rfind(first + "\n", 0), 0u) << many.crossing_contours;
    EXPECT_EQ(std::count(many.crossing_contours.begin(), many.crossing_contours.end(), '\n'), 10);
    EXPECT_NE(many.crossing_contours.find("\n12 contours cross or touch themselves."), std::string::npos)
        << many.crossing_contours;

    const t_load_result none =
        load_contours(contours_, importer_, write("none.dxf", drawing(square_lines(0, 0, 10))), 0.001, 0);
    EXPECT_EQ(none.crossing_contours, "");
}

// Two contours that neither lie one inside the other (within the tolerance six decimals need)
// nor are one drawn twice, yet cross or touch, load as if they lay apart, so their parts may
// cover one area twice: Load names each pair by the layer and a point where they meet, as it
// names an outline that crosses itself.
TEST_F(load_files, contours_that_cross_or_touch_one_another_are_named_by_layer_and_point)
{
    using namespace dxf_test;
    const std::string named = std::string(ui_text_utf8(txt_contours_cross_each_other)) + ": layer ";
    struct t_meeting_case {
        const char* name;
        std::string path;  // a fixture; else `entities` is written
        std::string entities;
        int32_t all_layers;
        std::string message;
    };
    const std::string data = std::string(VELMORA_TEST_DATA_DIR) + "/dxf/";
    const std::vector<t_meeting_case> cases = {
        {"two squares across each other", "", square_lines(0, 0, 10) + square_lines(5, 5, 10), 0,
         named + "0 at (10, 5)"},
        {"two squares sharing a side", "", square_lines(0, 0, 10) + square_lines(10, 0, 10), 0, named + "0 at (10, 0)"},
        {"a disc 3e-6 across its window's sides", "",
         square_lines(0, 0, 100) + square_lines(10, 10, 50) + circle(35, 35, 25 + 3e-6), 0,
         named + "0 at (10, 35.012247)"},
        {"squares across each other on two layers, sorted apart", "",
         square_lines(0, 0, 10, "A") + square_lines(5, 5, 10, "B"), 0, ""},
        {"squares across each other on two layers, all layers mixed", "",
         square_lines(0, 0, 10, "A") + square_lines(5, 5, 10, "B"), 1, named + "A at (10, 5)"},
        {"squares apart", "", square_lines(0, 0, 10) + square_lines(10.001, 0, 10), 0, ""},
        {"the nut's circle 1.31e-6 across its hexagon", data + "nut_in_hole.dxf", "", 0, ""},
        {"a hole drawn as a circle and as arcs 1.5e-6 larger", data + "circle_and_arcs_off.dxf", "", 0, ""},
        {"an island inscribed in its window", data + "inscribed_island.dxf", "", 0, ""},
        // Its corners in the plate, its top edge across the plate's V-notch: no hole of it.
        {"a slot across the plate's notch", data + "slot_across_notch.dxf", "", 0, named + "0 at (20.833333, 15)"},
    };
    for (const t_meeting_case& c : cases) {
        const std::string path = c.path.empty() ? write("meeting.dxf", drawing(c.entities)) : c.path;
        const t_load_result result = load_contours(contours_, importer_, path, 0.001, c.all_layers);
        EXPECT_EQ(result.error, "") << c.name;
        EXPECT_EQ(result.contours_meeting, c.message) << c.name;
        EXPECT_EQ(result.crossing_contours, "") << c.name;
    }

    // Twelve pairs: the first ten are listed, then how many there are.
    std::string pairs;
    for (int k = 0; k < 12; ++k)
        pairs += square_lines(100.0 * k, 0, 10) + square_lines(100.0 * k + 5, 5, 10);
    const t_load_result many = load_contours(contours_, importer_, write("many.dxf", drawing(pairs)), 0.001, 0);
    EXPECT_EQ(contours_.count(), 24);
    EXPECT_EQ(many.contours_meeting.rfind(named + "0 at (10, 5)\n", 0), 0u) << many.contours_meeting;
    EXPECT_EQ(std::count(many.contours_meeting.begin(), many.contours_meeting.end(), '\n'), 10);
    EXPECT_NE(many.contours_meeting.find("\n12 pairs of contours cross or touch one another."), std::string::npos)
        << many.contours_meeting;
}

TEST_F(load_files, unreadable_files_say_so_and_leave_the_drawing_empty)
{
    for (const std::string name : {"missing.dxf", "missing.xml", "garbage.dxf", "garbage.xml"}) {
        SCOPED_TRACE(name);
        const std::string path =
            name.rfind("garbage", 0) == 0 ? write(name, "this is not a drawing\n") : (folder_ / name).string();
        contours_.append(drawn_circle(0, 0, 1));
        const t_load_result result = load_contours(contours_, importer_, path, 0.01, 0);
        EXPECT_EQ(result.error, "Cannot open file: " + path);
        EXPECT_EQ(contours_.count(), 0);
    }
}

TEST_F(load_files, a_polygon_file_gives_one_contour_and_other_files_change_nothing)
{
    const std::string polygon_path = std::string(VELMORA_TEST_DATA_DIR) + "/geometry/polygon_file_with_arcs.xml";
    t_load_result result = load_contours(contours_, importer_, polygon_path, 0.01, 0);
    EXPECT_EQ(result.error, "");
    ASSERT_EQ(contours_.count(), 1);
    EXPECT_GT(contours_.width, 0.0);

    const std::string text_path = write("a.txt", "0 0\n1 1\n");
    result = load_contours(contours_, importer_, text_path, 0.01, 0);
    EXPECT_EQ(result.kind, t_load_kind::other);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(contours_.count(), 1);
}

TEST_F(load_files, the_layer_mode_follows_the_setting_only_while_idle)
{
    using namespace dxf_test;
    const std::string path = write("b.dxf", drawing(square_lines(0, 0, 10)));
    for (const auto& [setting, expected] : {std::pair{1, 1}, {0, 0}, {7, 0}}) {
        load_contours(contours_, importer_, path, 0.01, setting);
        EXPECT_EQ(importer_.all_layers, expected) << setting;
    }
    importer_.ready = 0;
    importer_.all_layers = 0;
    load_contours(contours_, importer_, path, 0.01, 1);
    EXPECT_EQ(importer_.all_layers, 0) << "an import under way keeps its mode";
}

TEST_F(load_files, cancelling_lobes_load_and_are_named_where_they_cross)
{
    using namespace dxf_test;
    const std::string tie = line(0, 0, 100, 100) + line(100, 100, 100, 0) + line(100, 0, 0, 100) + line(0, 100, 0, 0);
    const t_load_result result = load_contours(contours_, importer_, write("tie.dxf", drawing(tie)), 0.001, 0);
    ASSERT_EQ(contours_.count(), 1);
    EXPECT_EQ(contours_.contours[0]->shape.polygon->count(), 4);
    EXPECT_EQ(result.flat_contours, "");
    EXPECT_EQ(result.crossing_contours, std::string(ui_text_utf8(txt_polygon_edges_cross)) + ": layer 0 at (50, 50)");
}

TEST_F(load_files, contours_drawn_twice_are_named_as_left_out)
{
    using namespace dxf_test;
    // A square with its hole drawn twice, the second time on another layer; a square drawn
    // twice, once as lines and once as a polyline the other way round; a plain square.
    const std::string twice = square_lines(0, 0, 60) + circle(30, 30, 20) + circle(30, 30, 20, "HOLES") +
                              square_lines(100, 0, 10) +
                              lwpolyline({{100, 0}, {100, 10}, {110, 10}, {110, 0}}, 1) + square_lines(200, 0, 10);
    const t_load_result result = load_contours(contours_, importer_, write("twice.dxf", drawing(twice)), 0.001, 1);
    EXPECT_EQ(contours_.count(), 4);
    EXPECT_EQ(result.repeated_contours,
              std::string(ui_text_utf8(txt_polygon_drawn_twice)) + "\n2 duplicate contour(s) left out.");

    const t_load_result clean =
        load_contours(contours_, importer_, write("clean.dxf", drawing(square_lines(0, 0, 10))), 0.001, 0);
    EXPECT_EQ(clean.repeated_contours, "");

    // Drawn again in another form: a circle as two arcs, a square with an extra vertex.
    const t_load_result forms =
        load_contours(contours_, importer_, std::string(VELMORA_TEST_DATA_DIR) + "/dxf/circle_and_arcs_twice.dxf",
                      0.001, 0);
    EXPECT_EQ(contours_.count(), 2);
    EXPECT_EQ(forms.repeated_contours,
              std::string(ui_text_utf8(txt_polygon_drawn_twice)) + "\n1 duplicate contour(s) left out.");
    const std::string square_again = square_lines(0, 0, 10) + lwpolyline({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 1);
    EXPECT_EQ(load_contours(contours_, importer_, write("square.dxf", drawing(square_again)), 0.001, 0).repeated_contours,
              std::string(ui_text_utf8(txt_polygon_drawn_twice)) + "\n1 duplicate contour(s) left out.");
    EXPECT_EQ(contours_.count(), 1);
}

TEST_F(load_files, closed_contours_without_area_are_named_as_left_out)
{
    using namespace dxf_test;
    // Beside a square: three collinear lines (there and back) and an arc drawn twice.
    const std::string flat = line(20, 0, 25, 0) + line(25, 0, 30, 0) + line(30, 0, 20, 0) + arc(50, 0, 10, 0, 90) +
                             arc(50, 0, 10, 0, 90);
    const t_load_result result =
        load_contours(contours_, importer_, write("flat.dxf", drawing(square_lines(0, 0, 10) + flat)), 0.001, 0);
    EXPECT_EQ(contours_.count(), 1);
    EXPECT_EQ(result.flat_contours,
              std::string(ui_text_utf8(txt_polygon_encloses_no_area)) + "\n2 closed contour(s) left out.");
    EXPECT_EQ(result.open_contours, "");

    const t_load_result clean =
        load_contours(contours_, importer_, write("clean.dxf", drawing(square_lines(0, 0, 10))), 0.001, 0);
    EXPECT_EQ(clean.flat_contours, "");
}

// ---- OK: the parts the loaded contours make ----

// One part as boxes: its main shape's and its holes', in order.
struct t_part_boxes {
    std::vector<double> outline;  // min x, min y, max x, max y
    std::vector<std::vector<double>> holes;
    bool operator==(const t_part_boxes&) const = default;
};

void PrintTo(const t_part_boxes& part, std::ostream* out)
{
    out->precision(12);
    const auto box = [out](const std::vector<double>& b) {
        *out << "{";
        for (size_t k = 0; k < b.size(); ++k)
            *out << (k ? ", " : "") << b[k];
        *out << "}";
    };
    *out << "{";
    box(part.outline);
    *out << ", {";
    for (size_t k = 0; k < part.holes.size(); ++k) {
        *out << (k ? ", " : "");
        box(part.holes[k]);
    }
    *out << "}}";
}

// To six decimals: the boxes of arcs come out of their centres' trigonometry.
std::vector<double> box_of(t_shape shape)
{
    shape.update_bounding_box();
    std::vector<double> box;
    if (shape.polygon)
        box = {shape.polygon->min_x, shape.polygon->min_y, shape.polygon->max_x, shape.polygon->max_y};
    else
        box = {shape.circle->min_x, shape.circle->min_y, shape.circle->max_x, shape.circle->max_y};
    for (double& v : box)
        v = std::round(v * 1e6) / 1e6 + 0.0;
    return box;
}

t_shape shape_of(const t_imported_part& part)
{
    t_shape shape;
    if (part.is_circle)
        shape.circle = part.circle;
    else
        shape.polygon = part.polygon;
    return shape;
}

struct t_island_case {
    const char* name;
    std::string path;  // a fixture; else `entities` is written
    std::string entities;
    std::vector<t_part_boxes> parts;
};

void PrintTo(const t_island_case& c, std::ostream* out) { *out << c.name; }

class islands : public load_files, public testing::WithParamInterface<t_island_case> {};

// A contour inside a hole is free space to the engine, which nests pieces there: OK makes it
// a part of its own, at any depth, as the import itself sorts the drawing.
TEST_P(islands, ok_makes_a_contour_inside_a_hole_a_part_as_the_import_does)
{
    const t_island_case& c = GetParam();
    const std::string path = c.path.empty() ? write("islands.dxf", dxf_test::drawing(c.entities)) : c.path;

    std::vector<t_part_boxes> imported;
    t_dxf_importer importer;
    importer.linking_distance = 0.001;
    importer.on_done = [&imported](t_dxf_importer& done) {
        for (const t_imported_layer& layer : done.layers)
            for (const t_imported_part& part : layer.parts) {
                t_part_boxes boxes{box_of(shape_of(part)), {}};
                for (const t_hole& hole : part.holes)
                    boxes.holes.push_back(box_of(hole.shape));
                imported.push_back(boxes);
            }
    };
    import_dxf_shapes(importer, path);

    const t_load_result result = load_contours(contours_, importer_, path, 0.001, 0);
    ASSERT_EQ(result.error, "");
    build_containment_matrix(contours_);
    contours_.reset_used_flags();
    std::vector<t_part_boxes> confirmed;
    t_part_shape part;
    while (build_part_from_contours(contours_, part)) {
        t_part_boxes boxes{box_of(*part.main_shape), {}};
        for (const t_shape& hole : *part.holes)
            boxes.holes.push_back(box_of(hole));
        confirmed.push_back(boxes);
        part = t_part_shape{};
    }
    EXPECT_EQ(confirmed, c.parts);
    EXPECT_EQ(imported, c.parts);
}

// The frame of frame_with_island.dxf, four LINEs round a window of four more, loaded with the
// linking distance technical.xml gives: one the import cannot use (not a number or below 0 joined
// no ends, and all eight lines were left out as open contours; an infinite or huge one joined them
// into one outline crossing itself) is read as the default, and the frame, its window and both
// circles come in, with nothing to report.
struct t_linking_load_case {
    const char* name;
    const char* stored;  // technical.xml's linking_distance
};

void PrintTo(const t_linking_load_case& c, std::ostream* out) { *out << c.name; }

class linking_distance_load : public load_files, public testing::WithParamInterface<t_linking_load_case> {};

TEST_P(linking_distance_load, brings_the_frame_and_its_window_in_whole)
{
    const std::string settings =
        write("technical.xml", std::string("<?xml version=\"1.0\"?>\n<data><technical_parameters><dxf>"
                                           "<linking_distance>") +
                                   GetParam().stored + "</linking_distance></dxf></technical_parameters></data>\n");
    t_technical_parameters parameters;
    ASSERT_TRUE(load_technical_parameters(parameters, settings));
    const t_load_result result =
        load_contours(contours_, importer_, std::string(VELMORA_TEST_DATA_DIR) + "/dxf/frame_with_island.dxf",
                      parameters.dxf.linking_distance, parameters.dxf.allow_mix_layers);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.open_contours, "");
    EXPECT_EQ(result.crossing_contours, "");
    EXPECT_EQ(result.contours_meeting, "");
    std::vector<std::vector<double>> boxes;
    for (const auto& contour : contours_.contours)
        boxes.push_back(box_of(contour->shape));
    std::sort(boxes.begin(), boxes.end());
    EXPECT_EQ(boxes, (std::vector<std::vector<double>>{
                         {0, 0, 100, 100}, {10, 10, 90, 90}, {45, 45, 55, 55}, {165, 15, 235, 85}}));
}

INSTANTIATE_TEST_SUITE_P(manual_draw, linking_distance_load,
                         testing::Values(t_linking_load_case{"as_written", "0.010000"},
                                         t_linking_load_case{"zero_joins_meeting_ends", "0"},
                                         t_linking_load_case{"not_a_number", "nan"},
                                         t_linking_load_case{"negative", "-1"},
                                         t_linking_load_case{"infinite", "inf"},
                                         t_linking_load_case{"huge", "1e308"}),
                         [](const auto& info) { return std::string(info.param.name); });

std::string frame_with_two_windows(bool islands_first)
{
    using namespace dxf_test;
    const std::string frame = square_lines(0, 0, 300) + square_lines(10, 10, 130) + square_lines(160, 10, 130);
    // An island in the first window; in the second an island with a hole holding an island.
    const std::string islands = circle(75, 75, 20) + square_lines(170, 20, 110) + circle(225, 75, 40) +
                                circle(225, 75, 10);
    return islands_first ? islands + frame : frame + islands;
}

// A plate 60 x 60 whose hole is drawn twice in two forms: 0 the hole of radius 20 as two ARCs
// and as a CIRCLE; 1 as two arcs of a closed polyline and as three ARCs; 2 a square 20 x 20 as
// four LINEs and as a polyline with a vertex in the middle of its bottom side, the other way
// round.
std::string plate_with_hole_drawn_twice(int form)
{
    using namespace dxf_test;
    const std::string plate = square_lines(0, 0, 60);
    if (form == 0)
        return plate + arc(30, 30, 20, 0, 180) + arc(30, 30, 20, 180, 360) + circle(30, 30, 20);
    if (form == 1)
        return plate + lwpolyline({{10, 30, 1}, {50, 30, 1}}, 1) + arc(30, 30, 20, 90, 210) +
               arc(30, 30, 20, 210, 330) + arc(30, 30, 20, 330, 90);
    return plate + square_lines(20, 20, 20) + lwpolyline({{40, 20}, {30, 20}, {20, 20}, {20, 40}, {40, 40}}, 1);
}

INSTANTIATE_TEST_SUITE_P(
    manual_draw, islands,
    testing::Values(
        t_island_case{"frame_with_island_fixture",
                      std::string(VELMORA_TEST_DATA_DIR) + "/dxf/frame_with_island.dxf",
                      "",
                      {{{0, 0, 100, 100}, {{10, 10, 90, 90}}}, {{45, 45, 55, 55}, {}}, {{165, 15, 235, 85}, {}}}},
        // A window drawn as two half arcs: the disc inside it is an island, a part of its own.
        t_island_case{"window_of_arcs_island_fixture",
                      std::string(VELMORA_TEST_DATA_DIR) + "/dxf/window_of_arcs_island.dxf",
                      "",
                      {{{0, 0, 100, 100}, {{10, 10, 90, 90}}}, {{20, 20, 80, 80}, {}}, {{165, 15, 235, 85}, {}}}},
        // A hole inside a rounded end, outside the end's chord: the bracket's hole.
        t_island_case{"hole_in_rounded_end_fixture",
                      std::string(VELMORA_TEST_DATA_DIR) + "/dxf/hole_in_rounded_end.dxf",
                      "",
                      {{{0, 0, 80, 40}, {{65, 15, 75, 25}}}}},
        // A disc in the bay of an edge arcing inward: outside the plate, a part of its own.
        t_island_case{"bay_disc_fixture",
                      std::string(VELMORA_TEST_DATA_DIR) + "/dxf/bay_disc.dxf",
                      "",
                      {{{0, 0, 100, 100}, {}}, {{45, 85, 55, 95}, {}}}},
        // A hole drawn twice counts once.
        t_island_case{"circle_drawn_twice_fixture",
                      std::string(VELMORA_TEST_DATA_DIR) + "/dxf/circle_drawn_twice.dxf",
                      "",
                      {{{0, 0, 60, 60}, {{10, 10, 50, 50}}}}},
        // A hole drawn once as a CIRCLE and once as two ARCs: one hole, no part of no material.
        t_island_case{"circle_and_arcs_twice_fixture",
                      std::string(VELMORA_TEST_DATA_DIR) + "/dxf/circle_and_arcs_twice.dxf",
                      "",
                      {{{0, 0, 60, 60}, {{10, 10, 50, 50}}}}},
        t_island_case{"arcs_before_the_circle", "", plate_with_hole_drawn_twice(0), {{{0, 0, 60, 60}, {{10, 10, 50, 50}}}}},
        t_island_case{"hole_as_two_arcs_and_as_three", "", plate_with_hole_drawn_twice(1),
                      {{{0, 0, 60, 60}, {{10, 10, 50, 50}}}}},
        t_island_case{"square_hole_again_with_a_middle_vertex", "", plate_with_hole_drawn_twice(2),
                      {{{0, 0, 60, 60}, {{20, 20, 40, 40}}}}},
        // A square whose bottom edge is level with the lowest point of the plate's slot, where
        // the slot's two quarter arcs meet: the plate's hole.
        t_island_case{"ray_at_arc_bottom_fixture",
                      std::string(VELMORA_TEST_DATA_DIR) + "/dxf/ray_at_arc_bottom.dxf",
                      "",
                      {{{0, 0, 100, 60}, {{20, 25.3, 30, 33.3}}}}},
        // A hexagon inscribed in the plate's round window, as six decimals keep its vertices
        // (the farthest 8.5e-7 beyond the circle, or rounded towards the centre): an island, a
        // part of its own, beside the disc.
        t_island_case{"inscribed_island_fixture",
                      std::string(VELMORA_TEST_DATA_DIR) + "/dxf/inscribed_island.dxf",
                      "",
                      {{{0, 0, 80, 60}, {{15, 20, 35, 40}}},
                       {{15.340741, 20.340741, 34.659259, 39.659259}, {}},
                       {{98, 18, 122, 42}, {}}}},
        t_island_case{"inscribed_island_rounded_inward_fixture",
                      std::string(VELMORA_TEST_DATA_DIR) + "/dxf/inscribed_island_inward.dxf",
                      "",
                      {{{0, 0, 80, 60}, {{15, 20, 35, 40}}},
                       {{15.340742, 20.340742, 34.659258, 39.659258}, {}},
                       {{98, 18, 122, 42}, {}}}},
        // A nut in the plate's round hole, the circle inscribed in its hexagon reaching 1.31e-6
        // across the hexagon's sides: the hexagon's hole, and the thread's circle a part of its
        // own, not a second part over the hexagon.
        t_island_case{"nut_in_hole_fixture",
                      std::string(VELMORA_TEST_DATA_DIR) + "/dxf/nut_in_hole.dxf",
                      "",
                      {{{513.683474, 327.294586, 517.683474, 332.294586}, {{515.777224, 328.638336, 516.589724, 329.450836}}},
                       {{515.902224, 328.719824, 516.464724, 329.369342}, {{515.902225, 328.763335, 516.464723, 329.325834}}},
                       {{515.995974, 328.857086, 516.370974, 329.232086}, {}}}},
        // A hole drawn as a CIRCLE and again as two ARCs 1.5e-6 larger: one hole (the arcs,
        // which the import lists first), no disc.
        t_island_case{"circle_and_arcs_off_fixture",
                      std::string(VELMORA_TEST_DATA_DIR) + "/dxf/circle_and_arcs_off.dxf",
                      "",
                      {{{0, 0, 60, 60}, {{9.999999, 9.999999, 50.000001, 50.000001}}}}},
        t_island_case{"two_windows_islands_at_every_depth",
                      "",
                      frame_with_two_windows(false),
                      {{{0, 0, 300, 300}, {{10, 10, 140, 140}, {160, 10, 290, 140}}},
                       {{170, 20, 280, 130}, {{185, 35, 265, 115}}},
                       {{55, 55, 95, 95}, {}},
                       {{215, 65, 235, 85}, {}}}},
        t_island_case{"islands_drawn_first",
                      "",
                      frame_with_two_windows(true),
                      {{{0, 0, 300, 300}, {{10, 10, 140, 140}, {160, 10, 290, 140}}},
                       {{55, 55, 95, 95}, {}},
                       {{170, 20, 280, 130}, {{185, 35, 265, 115}}},
                       {{215, 65, 235, 85}, {}}}}),
    [](const testing::TestParamInfo<t_island_case>& info) { return std::string(info.param.name); });

// ---- Save ----

t_drawing drawing_of(const std::vector<t_shape>& shapes)
{
    t_contour_set set;
    for (const t_shape& shape : shapes)
        set.append(shape);
    set.update_bounding_box();
    t_drawing drawing;
    drawing_from_contour_set(set, drawing);
    return drawing;
}

TEST(manual_draw_commands, a_picture_keeps_the_proportions_with_the_margin)
{
    const t_picture_plan plan = picture_plan(drawing_of({drawn_rectangle(0, 0, 100, 50)}), 720, 20);
    EXPECT_EQ(plan.refusal, "");
    EXPECT_DOUBLE_EQ(plan.frame.zoom, 13.6);
    EXPECT_EQ(plan.frame.width, 1400);
    EXPECT_EQ(plan.frame.height, 720);
}

TEST(manual_draw_commands, pictures_without_room_are_refused_with_a_message)
{
    const t_drawing plate = drawing_of({drawn_rectangle(0, 0, 100, 50)});
    for (const int32_t height : {40, 10, 0, -5}) {
        const t_picture_plan plan = picture_plan(plate, height, 20);
        EXPECT_NE(plan.refusal, "") << height;
        EXPECT_NE(plan.frame.status, t_image_frame_status::fits);
    }
    EXPECT_EQ(picture_plan(plate, 41, 20).refusal, "");

    t_shape line;
    line.polygon.emplace();
    line.polygon->construct_sized(2);
    line.polygon->vertices[1].x = 100;
    line.polygon->update_bounding_box();
    EXPECT_EQ(picture_plan(drawing_of({line}), 720, 20).refusal, "The drawing has no height to scale the picture by.");
    EXPECT_NE(picture_plan(drawing_of({drawn_rectangle(0, 0, 1e9, 1)}), 720, 20).refusal, "") << "too wide";
}

}  // namespace

// A polygon file's arc flags: "is_arc" and an arc's "direction" 0 or 1 in any form of a whole
// number read as written; any other whole number is taken at the nearer of 0 and 1, as the file
// has always read, and named in the editor's message with its vertex; a text that is no whole
// number refuses the file. Earlier releases turned a direction of 6 or -1 without a word.
struct t_polygon_flag_case {
    const char* name;
    const char* is_arc;
    const char* direction;
    bool loads;
    int is_arc_taken;
    int direction_taken;
    const char* message;  // after the path's line; "" when none
};

void PrintTo(const t_polygon_flag_case& c, std::ostream* out) { *out << c.name; }

class polygon_file_flags : public load_files, public ::testing::WithParamInterface<t_polygon_flag_case> {};

TEST_P(polygon_file_flags, read_as_written_or_at_the_nearer_named)
{
    const t_polygon_flag_case& c = GetParam();
    const std::string path = write(
        "half_disc.xml", std::string("<data><polygon><num_vertices>2</num_vertices><vertex><x>0</x><y>0</y><is_arc>") +
                             c.is_arc + "</is_arc><arc><direction>" + c.direction +
                             "</direction><center_x>5</center_x><center_y>0</center_y><radius>5</radius>"
                             "<start_angle>180</start_angle><end_angle>0</end_angle><sweep_angle>180</sweep_angle>"
                             "</arc></vertex><vertex><x>10</x><y>0</y></vertex></polygon></data>");
    const t_load_result result = load_contours(contours_, importer_, path, 0.01, 0);
    if (!c.loads) {
        EXPECT_EQ(result.error, "Cannot open file: " + path);
        EXPECT_EQ(contours_.count(), 0);
        EXPECT_EQ(result.flags_taken, "");
        return;
    }
    EXPECT_EQ(result.error, "");
    ASSERT_EQ(contours_.count(), 1);
    const t_polygon& polygon = *contours_.contours.front()->shape.polygon;
    ASSERT_EQ(polygon.count(), 2);
    EXPECT_EQ(polygon.edges[0].is_arc, c.is_arc_taken);
    if (c.is_arc_taken == 1)
        EXPECT_EQ(polygon.edges[0].direction, c.direction_taken);
    EXPECT_EQ(result.flags_taken, c.message[0] == '\0' ? std::string() : path + "\n" + c.message);
}

INSTANTIATE_TEST_SUITE_P(
    cases, polygon_file_flags,
    ::testing::Values(
        t_polygon_flag_case{"clockwise", "1", "1", true, 1, 1, ""},
        t_polygon_flag_case{"counter_clockwise", "1", "0", true, 1, 0, ""},
        t_polygon_flag_case{"with_decimals", "1.0", "1.0", true, 1, 1, ""},
        t_polygon_flag_case{"by_an_exponent", "1e0", "0e3", true, 1, 0, ""},
        t_polygon_flag_case{"direction_six", "1", "6", true, 1, 1,
                            "Invalid number: direction: 6 (vertex 1); The nearest value is used: 1"},
        t_polygon_flag_case{"direction_six_with_decimals", "1", "6.0", true, 1, 1,
                            "Invalid number: direction: 6.0 (vertex 1); The nearest value is used: 1"},
        t_polygon_flag_case{"direction_by_a_large_exponent", "1", "1E3", true, 1, 1,
                            "Invalid number: direction: 1E3 (vertex 1); The nearest value is used: 1"},
        t_polygon_flag_case{"direction_minus_one", "1", "-1", true, 1, 0,
                            "Invalid number: direction: -1 (vertex 1); The nearest value is used: 0"},
        t_polygon_flag_case{"arc_flag_two", "2", "1", true, 1, 1,
                            "Invalid number: is_arc: 2 (vertex 1); The nearest value is used: 1"},
        t_polygon_flag_case{"direction_a_fraction", "1", "0.5", false, 0, 0, ""},
        t_polygon_flag_case{"direction_hexadecimal", "1", "0x1", false, 0, 0, ""},
        t_polygon_flag_case{"direction_a_word", "1", "yes", false, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });
