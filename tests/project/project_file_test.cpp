/*
 * Checks how project files are saved, loaded, probed and measured, by writing sample records to a
 * temporary folder and reading them back. The sample builders fill one bundle of records, which
 * save_all and load_all hand to the project functions; tests then compare the file text, the
 * parsed XML tree or the records themselves. Refusal tests snapshot the records before a load and
 * compare afterwards, so a partly applied load shows up. Some tests replace process-wide or
 * thread-wide state, namely the global header pointer, pugixml's allocation functions and the
 * thread's numeric locale, and small scope classes put it back when the test ends.
 */
#include "project/project_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <locale.h>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/file_io.h"
#include "core/value_bounds.h"
#include "project/written_size.h"

#include "project_test_support.h"
#include "tests/support/project_records.h"
#include "tests/project/xml_test_support.h"

namespace {

using namespace project_test;

// ---- a project with something in every section ----

// A 400 x 200 outline at (x, y) whose right edge bulges out as a half circle of radius 100,
// with a round and a square hole.
t_part_shape arched_part(double x, double y)
{
    // With x = 0 and y = 0, edges[1] runs from (400, 0) to (400, 200) and its centre is (400,
    // 100), 100 away from both ends, so the half circle reaches x = 500. The edge data is changed
    // by hand, so update_edges and update_bounding_box have to run before the outline is copied
    // into the shape; otherwise the copy would carry the values of the plain rectangle.
    t_polygon outline = rectangle(x, y, x + 400, y + 200);
    t_arc& edge = outline.edges[1];
    edge.is_arc = 1;
    edge.direction = 0;
    edge.centre = {x + 400, y + 100};
    outline.update_edges();
    outline.update_bounding_box();
    t_part_shape shape;
    shape.main_shape = polygon_shape(outline);
    shape.holes->push_back(circle_shape(x + 100, y + 100, 50));
    shape.holes->push_back(polygon_shape(rectangle(x + 200, y + 50, x + 300, y + 150)));
    return shape;
}

// The records that save_project and load_project take as separate arguments, kept together so that
// a test can pass a whole project around. load_all does not hand over info: a load reaches a
// header through g_project_info, so a test that wants the comments read has to point that global
// at this member first.
struct t_project {
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters parameters;
    t_interface_settings settings;
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list true_shape;
    t_project_info info;
};

// Three part rows that cover different ways a part is described: sizes without a shape, a polygon
// with an arc and two holes, and a bare circle. Tests that shrink the list cut from the end, so
// the plain row and then the arched row survive longest.
t_parts_list sample_parts()
{
    t_parts_list parts;
    t_part_row plain;
    plain.length = d(500);
    // The arguments are numerator, denominator and whole part, so this width is 300 3/8, or
    // 300.375. A fraction is used here so that the golden file also covers a size that is not a
    // plain decimal.
    plain.width = t_mixed_number(3, 8, 300.0);
    plain.quantity = 4;
    plain.label = w("Seite links");
    plain.material = w("MDF");
    plain.customer = w("Müller & Söhne");
    plain.rotation_step = 90;
    plain.color = 0x3366CC;
    plain.id = 11;
    parts.items.push_back(plain);

    t_part_row arched;
    arched.shape = arched_part(0, 0);
    // The sizes come from the outline's own bounding box, so they include the bulge of the arc and
    // stay in step with arched_part if its measurements change.
    arched.length = d(arched.shape->main_shape->polygon->width);
    arched.width = d(arched.shape->main_shape->polygon->height);
    arched.quantity = 2;
    arched.label = w("Bogen <1>");
    arched.material = w("Stahl");
    arched.rotation_table = {0, 90, 180};
    arched.allow_mirror = 1;
    parts.items.push_back(arched);

    t_part_row round;
    // The shape is optional and starts out empty, so it has to be created before its main shape
    // can be assigned.
    round.shape.emplace();
    round.shape->main_shape = circle_shape(50, 50, 50);
    round.length = d(100);
    round.width = d(100);
    round.material = w("Stahl");
    round.label = w("Scheibe");
    parts.items.push_back(round);
    // Each row's index equals its place in the list. The section test expects the third row to
    // carry index 2 after a load.
    for (int32_t i = 0; i < parts.count(); ++i)
        parts.items[i].row_index = i;
    return parts;
}

// Three stock rows: a plain sheet with trims, a sheet with an outline and a hole, and a bar marked
// by kind 1. The bar comes last, so tests that resize the list to one or two rows keep sheets and
// drop the bar.
t_stock_list sample_stock()
{
    t_stock_list stock;
    t_stock_row sheet;
    sheet.length = d(2800);
    sheet.width = d(2070);
    sheet.quantity = 10;
    sheet.label = w("Platte");
    sheet.material = w("MDF");
    sheet.price = 45.5;
    sheet.trim_top = d(10);
    sheet.trim_left = t_mixed_number(1, 2, 10.0);
    sheet.priority = 1;
    sheet.grain = 1;
    stock.items.push_back(sheet);

    t_stock_row shaped;
    shaped.shape.emplace();
    shaped.shape->main_shape = polygon_shape(rectangle(0, 0, 3000, 1500));
    shaped.shape->holes->push_back(circle_shape(1500, 750, 200));
    shaped.length = d(3000);
    shaped.width = d(1500);
    shaped.material = w("Stahl");
    shaped.label = w("Rest");
    stock.items.push_back(shaped);

    t_stock_row bar;
    bar.kind = 1;
    bar.length = d(6000);
    bar.width = d(40);
    bar.material = w("Alu");
    bar.quantity = 20;
    stock.items.push_back(bar);
    for (int32_t i = 0; i < stock.count(); ++i)
        stock.items[i].row_index = i;
    return stock;
}

// The values are picked so that a load can be told from no load: old_project holds price_per_what
// 0 and resolution 9, while this record holds 1 and 2.5.
t_technical_parameters sample_parameters()
{
    t_technical_parameters parameters;
    parameters.price_per_what = 1;
    parameters.round_to_fractional_index = 2;
    parameters.rectangular.cutter_thickness = d(4);
    parameters.rectangular.minimal_useful_size = t_mixed_number(1, 4, 50.0);
    parameters.rectangular.optimization_level = 42;
    parameters.rectangular.number_of_stages = 3;
    parameters.rectangular.max_digits_after_comma = 1;
    parameters.true_shape.resolution = 2.5;
    parameters.true_shape.cutter_diameter = 0.5;
    parameters.true_shape.starting_corner = 2;
    parameters.true_shape.random_seed = 7;
    parameters.true_shape.num_threads = 2;
    parameters.dxf.linking_distance = 0.05;
    return parameters;
}

// The company name holds '&', '<' and '>', which XML text has to escape, so a round trip shows
// that escaping and unescaping match. The language differs from the "Old" of old_project for the
// same reason as the parameters do.
t_interface_settings sample_settings()
{
    t_interface_settings settings;
    settings.language = "Deutsch";
    settings.my_company.name = w("Firma & Co <GmbH>");
    settings.font_grid.size = 16;
    settings.font.bold = true;
    settings.show_info_2d.show_customer_name_2d = true;
    settings.move_pieces = true;
    settings.image_size_to_file = 1080;
    settings.dxf_export_options.font_height = 12.5;
    return settings;
}

// One sheet whose numbers fit together along its length: the first piece runs from 10.5 to 510.5,
// the cut of thickness 4 from 510.5 to 514.5, the second piece from 514.5 to 1014.5, and the waste
// from 1014.5 to 2800, which is 1785.5 long. Across the width, the waste starts at the trim of 10
// and ends at 2070, which gives 2060.
t_rectangular_sheet_list sample_rectangular()
{
    t_rectangular_sheet_result sheet;
    t_board_stock& board = sheet.board;
    board.length = d(2800);
    board.width = d(2070);
    board.bottom = {board.length, board.width};
    board.sheet_price = 45.5;
    board.grain = 255;
    board.trim_top = d(10);
    board.trim_left = t_mixed_number(1, 2, 10.0);
    board.priority = 1;
    board.label = w("Platte");
    board.material = w("MDF");
    board.id = -1;

    t_placed_part part;
    part.length = d(500);
    part.width = t_mixed_number(3, 8, 300.0);
    part.top = {d(10.5), d(10)};
    part.bottom = {d(510.5), t_mixed_number(3, 8, 310.0)};
    part.allow_rotation = 255;
    part.label = w("Seite links");
    part.customer = w("Müller & Söhne");
    part.color = 0x3366CC;
    part.row_index = 0;
    // The second piece starts as a copy of the first and is then moved by 504, the piece's length
    // of 500 plus the cut of 4. Only its x coordinates and its rotated flag differ from the first.
    sheet.pieces = {part, part};
    sheet.pieces[1].top.x = d(514.5);
    sheet.pieces[1].bottom.x = d(1014.5);
    sheet.pieces[1].rotated = 1;

    t_cut_record cut;
    cut.top = {d(510.5), d(10)};
    cut.bottom = {d(514.5), d(2070)};
    cut.thickness = d(4);
    cut.level = 1;
    sheet.cuts = {cut};

    t_waste_record waste;
    waste.length = d(1785.5);
    waste.width = d(2060);
    waste.top = {d(1014.5), d(10)};
    waste.bottom = {d(2800), d(2070)};
    sheet.wastes = {waste};

    sheet.area_covered = d(300187.5);
    sheet.quantity = 3;
    sheet.solution_cost = 2.356789;
    sheet.garbage_waste = d(0);
    sheet.waste_surface = d(5495812.5);
    sheet.cut_length = d(2060);
    return {sheet};
}

// One bar with two equal pieces of 1500 1/4. Together they use 3000.5 of the 6000, and the rest is
// 2999.5, held here as the mixed number 2999 1/2. The second piece starts where the first one
// ends.
t_bar_result_list sample_linear()
{
    t_bar_result bar;
    bar.length = d(6000);
    bar.width = d(40);
    bar.material = w("Alu");
    bar.bar_price = 12;
    t_bar_piece piece;
    piece.length = t_mixed_number(1, 4, 1500.0);
    piece.label = w("Strebe");
    piece.a1 = 45;
    piece.original_a1 = 45;
    piece.start_x = d(0);
    bar.pieces = {piece, piece};
    bar.pieces[1].start_x = t_mixed_number(1, 4, 1500.0);
    bar.utilized_length = d(3000.5);
    bar.waste = t_mixed_number(1, 2, 2999.0);
    bar.quantity = 2;
    return {bar};
}

// One nested sheet with a hole of its own, an arched piece with two holes and a disc. Each offset
// is the lower corner of the piece's box: the arched outline was built at (10, 20), and the disc
// with centre (160, 170) and radius 40 starts at (120, 130).
t_nested_sheet_list sample_true_shape()
{
    t_nested_sheet sheet;
    sheet.main_shape = polygon_shape(rectangle(0, 0, 3000, 1500));
    t_hole stock_hole;
    stock_hole.shape = circle_shape(1500, 750, 200);
    sheet.holes.push_back(stock_hole);
    sheet.material = w("Stahl");
    sheet.label = w("Rest");
    sheet.trim = 5;
    sheet.area_covered = 0.123456;
    sheet.quantity = 1;
    sheet.priority = 0;
    sheet.solution_cost = 1.5;
    sheet.index = 1;

    const t_part_shape shape = arched_part(10, 20);
    t_nested_piece piece;
    piece.main_shape = *shape.main_shape;
    // A piece keeps its holes as t_hole records while a part shape keeps plain shapes, so each
    // hole is wrapped in turn. The order is kept, and the piece ends up with two holes, a number
    // the tests on loaded pieces rely on.
    for (const t_shape& hole : *shape.holes) {
        t_hole h;
        h.shape = hole;
        piece.holes.push_back(h);
    }
    piece.offset_x = 10;
    piece.offset_y = 20;
    piece.mirrored = 0;
    piece.label = w("Bogen <1>");
    piece.index = 1;
    sheet.pieces.push_back(piece);

    t_nested_piece disc;
    disc.main_shape = circle_shape(160, 170, 40);
    disc.offset_x = 120;
    disc.offset_y = 130;
    disc.rotated_angle = 90;
    disc.label = w("Scheibe");
    disc.index = 2;
    disc.color = 0xFF;
    sheet.pieces.push_back(disc);
    return {sheet};
}

// Fills every member of the bundle, so a full save writes all sections. The comments hold an
// umlaut, an ampersand and a line break, and the third number of the creation time is the day of
// the month, which the golden file test reads back as 17.
t_project sample_project()
{
    t_project project;
    project.parts = sample_parts();
    project.stock = sample_stock();
    project.parameters = sample_parameters();
    project.settings = sample_settings();
    project.rectangular = sample_rectangular();
    project.linear = sample_linear();
    project.true_shape = sample_true_shape();
    project.info.demand_file_name = w("teile.xml");
    project.info.inventory_file_name = w("lager.xml");
    project.info.version = w("2023.2.1.0");
    project.info.creation_time = {123, 4, 17, 9, 30, 5, 1};
    project.info.comments = w("Auftrag 17: Tür & Tor\nzweite Zeile");
    return project;
}

// Asks for every section, including the header and the settings. With with_linear false the bar
// list is passed as null and no bars are written; tests that compare a first and a second save
// byte for byte need this, because a load does not bring bars back.
bool save_all(const std::string& path, const t_project& p, bool with_linear = true)
{
    return save_project(path, p.parts, true, p.stock, true, p.parameters, true, &p.rectangular,
                        with_linear ? &p.linear : nullptr, &p.true_shape, true, &p.info, &p.settings);
}

// Asks for every section and returns what load_project returns: in these tests 1 for a project
// that was read and 0 for one that was refused. When detail is given, it receives the reason for a
// refusal, so a test can tell a malformed file from a refused value.
int32_t load_all(const std::string& path, t_project& p, t_project_read_result* detail = nullptr)
{
    return load_project(path, p.parts, true, p.stock, true, p.parameters, true, p.rectangular, true, p.linear,
                        p.true_shape, true, &p.settings, true, detail);
}

// Points g_project_info at a record for the length of a test.
class t_project_info_scope {
public:
    // The old pointer is stored in the initialiser, before the body replaces it, and the
    // destructor puts it back even when an ASSERT leaves the test early. The record has to outlive
    // the scope, so tests declare the record first; scopes may also be nested and then unwind in
    // reverse order.
    explicit t_project_info_scope(t_project_info* info) : previous_(g_project_info) { g_project_info = info; }
    ~t_project_info_scope() { g_project_info = previous_; }

private:
    t_project_info* previous_;
};

std::string golden_path() { return std::string(VELMORA_TEST_DATA_DIR) + "/project_file/golden_project.xml"; }

// Prints the node with pugixml's default formatting, so the same section from two different
// documents can be compared as text. Both sides go through the same printer, which means that
// indentation in the files themselves plays no part.
std::string subtree_text(const pugi::xml_node& node)
{
    std::ostringstream text;
    node.print(text);
    return text.str();
}

// Every node below `node` is an element without attributes, and each element holds either
// child elements or at most one text.
void expect_values_as_element_texts(const pugi::xml_node& node, const std::string& path)
{
    for (pugi::xml_node child : node.children()) {
        const std::string where = path + "/" + child.name();
        if (child.type() == pugi::node_pcdata) {
            EXPECT_FALSE(child.previous_sibling() || child.next_sibling()) << "mixed content in " << path;
            continue;
        }
        // A failed ASSERT leaves this call only. The remaining children of this node are then not
        // checked, but the callers further up go on with their own siblings.
        ASSERT_EQ(child.type(), pugi::node_element) << where;
        EXPECT_FALSE(child.first_attribute()) << "attribute in " << where;
        expect_values_as_element_texts(child, where);
    }
}

// Elements below `root` in document order.
void collect_elements(const pugi::xml_node& node, std::vector<pugi::xml_node>& out)
{
    // Walks the tree depth first and stores a parent before its children. Text nodes are skipped,
    // so a position in the result counts elements alone, and the same position in an unchanged
    // copy of the document names the same element.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        out.push_back(child);
        collect_elements(child, out);
    }
}

// Counts the elements below root; root itself is not included. The result is the upper limit for
// the index that nth_element takes.
int count_elements(const pugi::xml_node& root)
{
    std::vector<pugi::xml_node> elements;
    collect_elements(root, elements);
    return static_cast<int>(elements.size());
}

// Takes an index from 0 and gathers the whole tree again on each call, so it still fits after the
// document has changed. An index past the end makes at() throw. The returned node is a handle into
// the document and is valid only while that document lives.
pugi::xml_node nth_element(const pugi::xml_node& root, int n)
{
    std::vector<pugi::xml_node> elements;
    collect_elements(root, elements);
    return elements.at(static_cast<std::size_t>(n));
}

// ---- the golden file ----

// Set VELMORA_UPDATE_GOLDEN=1 to rewrite the golden file after a deliberate format change.
TEST(project_file_golden, a_full_project_is_written_as_the_golden_file)
{
    // The comparison is byte for byte, so a change in order, indentation or number format fails
    // it. In update mode the golden file is rewritten first and read afterwards, so the same run
    // then compares the new text with itself and passes.
    const t_project project = sample_project();
    t_temp_dir dir;
    const std::string path = dir.file("project.xml");
    ASSERT_TRUE(save_all(path, project));
    const std::string written = read_file(path);
    if (std::getenv("VELMORA_UPDATE_GOLDEN") != nullptr)
        write_file(golden_path(), written);

    const std::string golden = read_file(golden_path());
    if (written != golden) {
        // The copy goes to the system's temporary folder rather than to the test's own one, so it
        // can still be compared with the golden file once the test is over.
        const std::string kept = (std::filesystem::temp_directory_path() / "velmora_golden_project_actual.xml").string();
        write_file(kept, written);
        FAIL() << "the written project differs from " << golden_path() << "; what was written is in " << kept;
    }
}

TEST(project_file_golden, sections_come_in_their_order_with_every_value_as_element_text)
{
    // Works on the stored golden file and not on a fresh save. The test before it ties that file
    // to what the writer produces, and this one checks its structure: the names and order of the
    // sections, and that values stand as element text.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(golden_path().c_str()));
    const pugi::xml_node root = document.child("data");
    ASSERT_TRUE(root);
    EXPECT_EQ(child_names(document), (std::vector<std::string>{"data"}));
    EXPECT_EQ(child_names(root),
              (std::vector<std::string>{"parts", "stock", "technical_parameters", "interface_settings", "results",
                                        "demand_file_name", "inventory_file_name", "version", "working_dir",
                                        "settings_dir", "creation_time", "comments"}));
    EXPECT_EQ(child_names(root.child("results")), (std::vector<std::string>{"rectangular", "linear", "true_shape"}));
    EXPECT_EQ(child_names(root.child("results").child("rectangular")), (std::vector<std::string>{"sheet"}));
    EXPECT_EQ(child_names(root.child("results").child("linear")), (std::vector<std::string>{"bar"}));
    EXPECT_EQ(child_names(root.child("results").child("true_shape")), (std::vector<std::string>{"sheet_true_shape"}));
    EXPECT_EQ(child_names(root.child("parts")), (std::vector<std::string>{"row", "row", "row"}));
    expect_values_as_element_texts(root, "data");

    // The arc edge, the holes and the header made it into the file.
    const pugi::xml_node vertex = root.child("parts").child("row").next_sibling("row").child("shape")
                                      .child("main_shape").child("polygon").child("vertex").next_sibling("vertex");
    // The second row is the arched part, and its second vertex carries the data of edges[1], the
    // edge that was turned into an arc.
    EXPECT_STREQ(vertex.child_value("is_arc"), "1");
    EXPECT_TRUE(root.child("parts").child("row").next_sibling("row").child("shape").child("holes"));
    EXPECT_STREQ(root.child("creation_time").child_value("mday"), "17");
    EXPECT_STREQ(root.child_value("comments"), "Auftrag 17: Tür & Tor\nzweite Zeile");
}

// ---- round trip ----

TEST(project_file_round_trip, save_load_save_gives_the_same_file)
{
    // Bars are left out of both saves because a load drops them. A load reads only the comments of
    // the header, so the other header fields are copied by hand; the comments are emptied so that
    // their return proves that the load fetched them through g_project_info.
    const t_project project = sample_project();
    t_temp_dir dir;
    ASSERT_TRUE(save_all(dir.file("first.xml"), project, false));

    t_project loaded;
    loaded.info = project.info;
    loaded.info.comments = w("");
    t_project_info_scope scope(&loaded.info);
    ASSERT_EQ(load_all(dir.file("first.xml"), loaded), 1);
    EXPECT_EQ(loaded.info.comments, project.info.comments);
    EXPECT_EQ(loaded.settings, project.settings);
    ASSERT_TRUE(save_all(dir.file("second.xml"), loaded, false));
    EXPECT_EQ(read_file(dir.file("second.xml")), read_file(dir.file("first.xml")));
}

// A project whose every field differs from what a missing key reads as: load, save and load
// again give the same records, field by field (the writers write every field the readers read).
TEST(project_file_round_trip, every_field_survives_load_save_load)
{
    const std::string every_field = std::string(VELMORA_TEST_DATA_DIR) + "/project_file/every_field_project.xml";
    t_project first;
    ASSERT_EQ(load_all(every_field, first), 1);
    ASSERT_EQ(first.parts.count(), 2);
    t_temp_dir dir;
    ASSERT_TRUE(save_all(dir.file("saved.xml"), first, false));
    t_project second;
    ASSERT_EQ(load_all(dir.file("saved.xml"), second), 1);
    // The comparison yields one entry for each field that differs, so an empty list means that all
    // compared fields match. It sets the first load against the second, and a field that both
    // loads missed would be equal on both sides; the checks on single values below compare with
    // what the file holds.
    EXPECT_EQ(project_records::differences(first.parts, first.stock, first.parameters, second.parts, second.stock,
                                           second.parameters),
              std::vector<std::string>{});
    // The file's values themselves, not what a missing key gives, came through.
    EXPECT_EQ(second.parts.items[0].grain, 2);
    EXPECT_EQ(second.parts.items[1].allow_rotation, 1);
    EXPECT_EQ(second.parts.items[0].edge_band.right_name.to_utf8(), "elm");
    EXPECT_DOUBLE_EQ(second.parts.items[0].angle_2, 67.5);
    EXPECT_EQ(second.parameters.linear.random_seed, 9);
}

TEST(project_file_round_trip, bars_are_written_but_not_read_back)
{
    const t_project project = sample_project();
    t_temp_dir dir;
    ASSERT_TRUE(save_all(dir.file("first.xml"), project));

    t_project loaded;
    // The list starts out with a bar, so finding it empty after the load shows that the load
    // cleared it and did not merely leave an empty list alone.
    loaded.linear = sample_linear();
    t_project_info_scope scope(&loaded.info);
    ASSERT_EQ(load_all(dir.file("first.xml"), loaded), 1);
    EXPECT_TRUE(loaded.linear.empty());
    ASSERT_EQ(loaded.rectangular.size(), 1u);
    ASSERT_EQ(loaded.true_shape.size(), 1u);
    EXPECT_EQ(loaded.true_shape[0].num_pieces(), 2);
    EXPECT_TRUE(loaded.true_shape[0].pieces[0].main_shape.polygon);
    EXPECT_EQ(loaded.true_shape[0].pieces[0].hole_count(), 2);

    ASSERT_TRUE(save_all(dir.file("second.xml"), loaded));
    pugi::xml_document first;
    pugi::xml_document second;
    ASSERT_TRUE(first.load_file(dir.file("first.xml").c_str()));
    ASSERT_TRUE(second.load_file(dir.file("second.xml").c_str()));
    const pugi::xml_node a = first.child("data");
    const pugi::xml_node b = second.child("data");
    // The sections are compared one by one because the two files differ as a whole: the second has
    // no bars, and its header holds only the comments that the load brought in. Going section by
    // section shows that everything else is written the same again.
    for (const char* section : {"parts", "stock", "technical_parameters", "interface_settings", "comments"})
        EXPECT_EQ(subtree_text(b.child(section)), subtree_text(a.child(section))) << section;
    for (const char* section : {"rectangular", "true_shape"})
        EXPECT_EQ(subtree_text(b.child("results").child(section)), subtree_text(a.child("results").child(section)))
            << section;
    EXPECT_FALSE(b.child("results").child("linear"));
}

// ---- which sections are written ----

struct t_save_case {
    const char* name;
    bool parts;
    bool stock;
    bool parameters;
    bool settings;
    bool results;
    int lists;  // bit 1: rectangular given, 2: bars given, 4: nested sheets given
    // The lists are cleared but their pointers are still passed, which is a different case from a
    // null pointer.
    bool empty_lists;
    bool info;
    // Expected children of the data element, in the order in which they are written.
    std::vector<std::string> root;
    // Expected children of the results element; empty when that element should not be there at
    // all.
    std::vector<std::string> results_children;
};

// GoogleTest finds this function through the argument's type and uses it to print a parameter.
// Without it, a failing case would be shown as raw bytes instead of by its name. The other case
// types in this file have their own for the same purpose.
void PrintTo(const t_save_case& c, std::ostream* out) { *out << c.name; }

class project_file_save_sections : public ::testing::TestWithParam<t_save_case> {};

const std::vector<std::string> k_header = {"demand_file_name", "inventory_file_name", "version", "working_dir",
                                           "settings_dir", "creation_time", "comments"};

// Appends the header names to the sections of a case, since the header elements come after all
// sections. The argument is taken by value, so the caller's list is not touched.
std::vector<std::string> with_header(std::vector<std::string> names)
{
    names.insert(names.end(), k_header.begin(), k_header.end());
    return names;
}

TEST_P(project_file_save_sections, writes_the_sections_asked_for)
{
    const t_save_case& c = GetParam();
    t_project p = sample_project();
    if (c.empty_lists) {
        p.rectangular.clear();
        p.linear.clear();
        p.true_shape.clear();
    }
    t_temp_dir dir;
    const std::string path = dir.file("p.xml");
    // Each bit of lists decides whether one result list is passed or null. With 5, which is 4 + 1,
    // the rectangular and nested lists are given and the bars are not. The separate results flag
    // can still suppress all three, whatever the bits say.
    ASSERT_TRUE(save_project(path, p.parts, c.parts, p.stock, c.stock, p.parameters, c.parameters,
                             (c.lists & 1) ? &p.rectangular : nullptr, (c.lists & 2) ? &p.linear : nullptr,
                             (c.lists & 4) ? &p.true_shape : nullptr, c.results, c.info ? &p.info : nullptr,
                             c.settings ? &p.settings : nullptr));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(path.c_str()));
    EXPECT_EQ(child_names(document.child("data")), c.root);
    // pugixml answers a search for a missing child with a null node that has no children, so cases
    // without results can simply expect an empty list here.
    EXPECT_EQ(child_names(document.child("data").child("results")), c.results_children);
}

// The cases separate three ways to end up without results: the flag is off although all lists are
// given, the lists are given but empty, or the flag is on but no list is given. In each of them
// the results element itself is left out, not written empty.
INSTANTIATE_TEST_SUITE_P(
    cases, project_file_save_sections,
    ::testing::Values(
        t_save_case{"everything", true, true, true, true, true, 7, false, true,
                    with_header({"parts", "stock", "technical_parameters", "interface_settings", "results"}),
                    {"rectangular", "linear", "true_shape"}},
        t_save_case{"nothing", false, false, false, false, false, 7, false, false, {}, {}},
        t_save_case{"batch_output", true, true, true, false, true, 5, false, false,
                    {"parts", "stock", "technical_parameters", "results"}, {"rectangular", "true_shape"}},
        t_save_case{"results_flag_cleared", true, false, false, false, false, 7, false, false, {"parts"}, {}},
        t_save_case{"empty_result_lists", true, true, true, true, true, 7, true, true,
                    with_header({"parts", "stock", "technical_parameters", "interface_settings"}), {}},
        t_save_case{"no_result_lists_given", false, true, false, false, true, 0, false, false, {"stock"}, {}},
        t_save_case{"bars_only", false, false, false, false, true, 2, false, false, {"results"}, {"linear"}},
        t_save_case{"settings_and_header_only", false, false, false, true, false, 7, false, true,
                    with_header({"interface_settings"}), {}},
        t_save_case{"parameters_only", false, false, true, false, false, 0, false, false, {"technical_parameters"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(project_file_save, an_empty_project_still_has_its_root)
{
    // An empty parts or stock list still gets its element when its flag is set, unlike an empty
    // result list, which leaves no trace. The missing first child shows that the parts element
    // holds nothing.
    const t_project p;
    t_temp_dir dir;
    ASSERT_TRUE(save_project(dir.file("p.xml"), p.parts, true, p.stock, true, p.parameters, false, nullptr, nullptr,
                             nullptr, true, nullptr, nullptr));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(dir.file("p.xml").c_str()));
    EXPECT_EQ(child_names(document.child("data")), (std::vector<std::string>{"parts", "stock"}));
    EXPECT_FALSE(document.child("data").child("parts").first_child());
}

TEST(project_file_save, a_file_that_cannot_be_created_is_reported)
{
    // Three paths that cannot be opened for writing: one in a folder that does not exist, a folder
    // itself and an empty path. In each case the save has to return false.
    const t_project p = sample_project();
    t_temp_dir dir;
    EXPECT_FALSE(save_all(dir.file("missing_folder/p.xml"), p));
    EXPECT_FALSE(save_all(dir.file(""), p));  // the folder itself
    EXPECT_FALSE(save_all("", p));
}

// ---- which sections are read ----

// Records that differ from the sample in every section, so a test sees what a load replaced.
t_project old_project()
{
    // Each list is filled and flagged as unchanged, so a load that replaces it can be seen both in
    // the rows and in the flag going to 0. There are two nested sheets here against one in the
    // sample, so their number tells old results from loaded ones.
    t_project p;
    t_part_row row;
    row.length = d(1);
    row.width = d(2);
    row.label = w("alt");
    p.parts.items.push_back(row);
    p.parts.unchanged = 1;
    t_stock_row stock_row;
    stock_row.length = d(3);
    stock_row.width = d(4);
    stock_row.label = w("alt");
    p.stock.items.push_back(stock_row);
    p.stock.unchanged = 1;
    p.parameters.price_per_what = 0;
    p.parameters.true_shape.resolution = 9;
    p.settings.language = "Old";
    p.rectangular.emplace_back();
    p.linear.emplace_back();
    p.true_shape.emplace_back();
    p.true_shape.emplace_back();
    return p;
}

// The flags are passed on to load_project as they are. There is none for bars, because
// load_project takes no flag for them and the list is expected to be empty after each case.
struct t_load_case {
    const char* name;
    bool parts;
    bool stock;
    bool parameters;
    bool rectangular;
    bool true_shape;
    bool settings;
};

void PrintTo(const t_load_case& c, std::ostream* out) { *out << c.name; }

class project_file_load_sections : public ::testing::TestWithParam<t_load_case> {};

TEST_P(project_file_load_sections, reads_the_sections_asked_for_and_always_empties_results)
{
    const t_load_case& c = GetParam();
    const t_project source = sample_project();
    t_temp_dir dir;
    ASSERT_TRUE(save_all(dir.file("p.xml"), source));

    t_project p = old_project();
    ASSERT_EQ(load_project(dir.file("p.xml"), p.parts, c.parts, p.stock, c.stock, p.parameters, c.parameters,
                           p.rectangular, c.rectangular, p.linear, p.true_shape, c.true_shape, &p.settings, c.settings),
              1);

    // A section that was asked for brings the three rows of the sample and clears the unchanged
    // flag. One that was not asked for keeps the single old row, and its flag stays at 1.
    EXPECT_EQ(p.parts.count(), c.parts ? 3 : 1);
    EXPECT_EQ(p.parts.unchanged, c.parts ? 0 : 1);
    if (c.parts) {
        EXPECT_EQ(p.parts.items[1].label, w("Bogen <1>"));
        EXPECT_EQ(p.parts.items[2].row_index, 2);
    }
    EXPECT_EQ(p.stock.count(), c.stock ? 3 : 1);
    EXPECT_EQ(p.stock.unchanged, c.stock ? 0 : 1);
    EXPECT_EQ(p.parameters.price_per_what, c.parameters ? 1 : 0);
    EXPECT_EQ(p.parameters.true_shape.resolution, c.parameters ? 2.5 : 9.0);
    EXPECT_EQ(p.settings.language, c.settings ? "Deutsch" : "Old");
    // Results follow another rule than parts and stock: without their flag they are not kept but
    // emptied. Old results would otherwise stand beside parts or stock they were not computed
    // from.
    EXPECT_EQ(p.rectangular.size(), c.rectangular ? 1u : 0u);
    EXPECT_EQ(p.true_shape.size(), c.true_shape ? 1u : 0u);
    EXPECT_TRUE(p.linear.empty());
}

INSTANTIATE_TEST_SUITE_P(cases, project_file_load_sections,
                         ::testing::Values(t_load_case{"everything", true, true, true, true, true, true},
                                           t_load_case{"nothing", false, false, false, false, false, false},
                                           t_load_case{"start_up", true, true, true, true, true, false},
                                           t_load_case{"batch_input", true, true, true, false, false, true},
                                           t_load_case{"results_only", false, false, false, true, true, false},
                                           t_load_case{"rectangular_only", false, false, false, true, false, false},
                                           t_load_case{"stock_only", false, true, false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file has a stock section only, although everything is asked for. A missing parts section
// empties the parts list and marks it as changed, while parameters and settings keep what the
// caller had, since they are single records without an empty state.
TEST(project_file_load, missing_sections_empty_the_lists_and_keep_the_records)
{
    t_temp_dir dir;
    write_file(dir.file("p.xml"), "<?xml version=\"1.0\"?><data><stock><row><length>5</length></row></stock></data>");
    t_project p = old_project();
    const t_interface_settings settings_before = p.settings;
    const t_technical_parameters parameters_before = p.parameters;
    ASSERT_EQ(load_all(dir.file("p.xml"), p), 1);
    EXPECT_EQ(p.parts.count(), 0);
    EXPECT_EQ(p.parts.unchanged, 0);
    EXPECT_EQ(p.stock.count(), 1);
    EXPECT_EQ(p.stock.items[0].length.to_double(), 5.0);
    EXPECT_EQ(p.parameters.true_shape.resolution, parameters_before.true_shape.resolution);
    EXPECT_EQ(p.settings, settings_before);
    EXPECT_TRUE(p.rectangular.empty());
    EXPECT_TRUE(p.true_shape.empty());
}

// Here the lists are empty before and after the load, so nothing has changed and the flag stays at
// 1. This is the counterpart of the test above, where the list lost a row and the flag went to 0.
// It also shows that a bare data root is enough for a project.
TEST(project_file_load, an_empty_list_read_into_an_empty_list_stays_unchanged)
{
    t_temp_dir dir;
    write_file(dir.file("p.xml"), "<data/>");
    t_project p;
    ASSERT_EQ(load_all(dir.file("p.xml"), p), 1);
    EXPECT_EQ(p.parts.unchanged, 1);
    EXPECT_EQ(p.stock.unchanged, 1);
}

TEST(project_file_load, interface_settings_are_read_only_into_a_given_record)
{
    const t_project source = sample_project();
    t_temp_dir dir;
    ASSERT_TRUE(save_all(dir.file("p.xml"), source));
    t_project p = old_project();
    // The settings flag is true but the pointer is null. The load has to skip the settings section
    // and still succeed, and the three part rows show that the other sections were read.
    EXPECT_EQ(load_project(dir.file("p.xml"), p.parts, true, p.stock, true, p.parameters, true, p.rectangular, true,
                           p.linear, p.true_shape, true, nullptr, true),
              1);
    EXPECT_EQ(p.parts.count(), 3);
}

// The settings section holds a nested block of labels beside the language. The block must neither
// make the load fail nor keep the language from being read.
TEST(project_file_load, adhesive_labels_in_the_settings_section_are_left_alone)
{
    t_temp_dir dir;
    write_file(dir.file("p.xml"),
               "<data><interface_settings><language>Dansk</language><adhesive_labels><demand_labels>"
               "<num_rows>99</num_rows></demand_labels></adhesive_labels></interface_settings></data>");
    t_project p;
    ASSERT_EQ(load_all(dir.file("p.xml"), p), 1);
    EXPECT_EQ(p.settings.language, "Dansk");
}

TEST(project_file_load, the_comments_go_to_the_global_header_when_there_is_one)
{
    // Three files for three outcomes: comments with an escaped character, no comments at all, and
    // comments in a CDATA block, whose text is taken as it stands.
    t_temp_dir dir;
    write_file(dir.file("with.xml"), "<data><comments>Hallo &amp; tschüss</comments></data>");
    write_file(dir.file("without.xml"), "<data><version>9</version></data>");
    write_file(dir.file("cdata.xml"), "<data><comments><![CDATA[a <b>]]></comments></data>");

    t_project_info info;
    info.version = w("mine");
    {
        t_project_info_scope scope(&info);
        t_project p;
        ASSERT_EQ(load_all(dir.file("with.xml"), p), 1);
        EXPECT_EQ(info.comments, w("Hallo & tschüss"));
        ASSERT_EQ(load_all(dir.file("cdata.xml"), p), 1);
        EXPECT_EQ(info.comments, w("a <b>"));
        // A file without comments empties the field, so the text of the project opened before does
        // not carry over to the next one. Its version element, 9, is not taken either.
        ASSERT_EQ(load_all(dir.file("without.xml"), p), 1);
        EXPECT_EQ(info.comments, w(""));
        EXPECT_EQ(info.version, w("mine"));  // nothing else of the header is read
    }
    // With a null global header, the load has nowhere to put the comments and must still report
    // success.
    t_project_info_scope none(nullptr);
    t_project p;
    EXPECT_EQ(load_all(dir.file("with.xml"), p), 1);
}

// ---- probing ----

struct t_probe_case {
    const char* name;
    const char* xml;
    bool readable;
    bool parts;
    bool stock;
    bool parameters;
    bool results;
    // The comments expected afterwards. They start as "before", so that word in a case means that
    // the probe left them alone, while an empty text means that the probe cleared them.
    const char* comments;
};

void PrintTo(const t_probe_case& c, std::ostream* out) { *out << c.name; }

class project_file_probe : public ::testing::TestWithParam<t_probe_case> {};

TEST_P(project_file_probe, tells_which_sections_the_file_holds)
{
    const t_probe_case& c = GetParam();
    t_temp_dir dir;
    write_file(dir.file("p.xml"), c.xml);
    // All four flags start as true, so a false afterwards proves that the probe wrote to them.
    // This matters most for files that cannot be read, where each flag has to be cleared as well.
    bool parts = true;
    bool stock = true;
    bool parameters = true;
    bool results = true;
    t_wide_string comments = w("before");
    EXPECT_EQ(probe_project_file(dir.file("p.xml"), parts, stock, parameters, results, comments), c.readable);
    EXPECT_EQ(parts, c.parts);
    EXPECT_EQ(stock, c.stock);
    EXPECT_EQ(parameters, c.parameters);
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(comments, w(c.comments));
}

// Sections count only as direct children of a root named exactly data: parts inside another
// element are ignored, and a root spelled Data is refused, as XML names are case sensitive. A
// readable file sets the comments even when it has none; an unreadable one leaves them as they
// were.
INSTANTIATE_TEST_SUITE_P(
    cases, project_file_probe,
    ::testing::Values(
        t_probe_case{"stock_and_results", "<data><stock/><results/><comments>Notiz</comments></data>", true, false,
                     true, false, true, "Notiz"},
        t_probe_case{"all_four", "<data><parts/><stock/><technical_parameters/><results/></data>", true, true, true,
                     true, true, ""},
        t_probe_case{"empty_comments", "<data><comments/></data>", true, false, false, false, false, ""},
        t_probe_case{"nested_sections_do_not_count", "<data><x><parts/></x></data>", true, false, false, false,
                     false, ""},
        t_probe_case{"other_root", "<project><parts/><comments>x</comments></project>", false, false, false, false,
                     false, "before"},
        t_probe_case{"root_name_in_other_case", "<Data><parts/></Data>", false, false, false, false, false, "before"},
        t_probe_case{"truncated", "<data><parts><row>", false, false, false, false, false, "before"},
        t_probe_case{"empty_file", "", false, false, false, false, false, "before"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(project_file_probe_missing, a_missing_file_is_unreadable)
{
    // The status tells a file that could not be opened from one with unsuitable content. The flags
    // are still cleared and the comments kept, as for other unreadable files.
    bool parts = true, stock = true, parameters = true, results = true;
    t_wide_string comments = w("x");
    t_project_read_result detail;
    EXPECT_FALSE(probe_project_file("/nonexistent/velmora/p.xml", parts, stock, parameters, results, comments, &detail));
    EXPECT_EQ(detail.status, t_project_read_status::cannot_open);
    EXPECT_FALSE(parts || stock || parameters || results);
    EXPECT_EQ(comments, w("x"));
}

// ---- refused files leave everything as it was ----

// What the records hold, as one text: the project written to a file, the lists' flags and
// the header's comments.
std::string snapshot(const t_project& p, const t_temp_dir& dir)
{
    // Saving writes an empty result list and no list alike, and the unchanged flags do not appear
    // in the file, so both are added to the text by hand. Each call overwrites snapshot.xml, which
    // means that a test using this function must not keep its own input under that name. Two
    // snapshots compare equal only because a save gives the same bytes for the same records.
    const std::string path = dir.file("snapshot.xml");
    EXPECT_TRUE(save_project(path, p.parts, true, p.stock, true, p.parameters, true, &p.rectangular, &p.linear,
                             &p.true_shape, true, &p.info, &p.settings));
    std::string text = read_file(path);
    text += "|" + std::to_string(p.parts.unchanged) + std::to_string(p.stock.unchanged);
    text += "|" + std::to_string(p.rectangular.size()) + "," + std::to_string(p.linear.size()) + "," +
            std::to_string(p.true_shape.size());
    if (g_project_info != nullptr)
        text += "|" + g_project_info->comments.to_utf8();
    return text;
}

// A file larger than a project may be is refused by its size, before it is read (sparse: no
// disk, and a read of its 283 MB would show in the test's time), by the probe as by the load,
// which then changes nothing; the result carries the size for the message.
TEST(project_file_too_large, is_refused_by_its_size_with_the_size)
{
    t_temp_dir dir;
    const std::string path = dir.file("large.xml");
    write_file(path, "<data><parts/></data>");
    // Lengthens the short, valid file to 283 × 1,048,576 = 296,747,008 bytes. The original content
    // is still at its start, so the refusal has to come from the size and not from what the file
    // says.
    std::filesystem::resize_file(path, std::uintmax_t{283} << 20);
    bool parts = true, stock = true, parameters = true, results = true;
    t_wide_string comments = w("x");
    t_project_read_result probed;
    EXPECT_FALSE(probe_project_file(path, parts, stock, parameters, results, comments, &probed));
    EXPECT_EQ(probed.status, t_project_read_status::file_too_large);
    EXPECT_EQ(probed.file_size, std::uintmax_t{283} << 20);

    // The records are filled before the snapshot, so results that a load cleared before it looked
    // at the size would show as a difference.
    t_project p = sample_project();
    const std::string before = snapshot(p, dir);
    t_project_read_result detail;
    EXPECT_EQ(load_project(path, p.parts, true, p.stock, true, p.parameters, true, p.rectangular, true, p.linear,
                           p.true_shape, true, &p.settings, true, &detail),
              0);
    EXPECT_EQ(detail.status, t_project_read_status::file_too_large);
    EXPECT_EQ(detail.file_size, std::uintmax_t{283} << 20);
    EXPECT_EQ(snapshot(p, dir), before);
}

struct t_refusal_case {
    const char* name;
    std::string content;  // written to the file; "<none>" for no file at all
    t_project_read_status status;
};

void PrintTo(const t_refusal_case& c, std::ostream* out) { *out << c.name; }

class project_file_refusal : public ::testing::TestWithParam<t_refusal_case> {};

TEST_P(project_file_refusal, fails_cleanly_and_changes_nothing)
{
    const t_refusal_case& c = GetParam();
    t_temp_dir dir;
    const std::string path = dir.file("p.xml");
    if (c.content != "<none>")
        write_file(path, c.content);

    t_project p = sample_project();
    // The global header gets a text of its own, and snapshot adds that text to its result. The
    // final comparison therefore also catches a load that touches the comments before it refuses
    // the file.
    t_project_info header;
    header.comments = w("keep me");
    t_project_info_scope scope(&header);
    const std::string before = snapshot(p, dir);
    t_project_read_result detail;
    EXPECT_EQ(load_project(path, p.parts, true, p.stock, true, p.parameters, true, p.rectangular, true, p.linear,
                           p.true_shape, true, &p.settings, true, &detail),
              0);
    EXPECT_EQ(detail.status, c.status);
    EXPECT_FALSE(detail);
    EXPECT_EQ(snapshot(p, dir), before);
}

// The expected status separates the stages of a read. An empty file is reported as one that cannot
// be opened, text that is not well formed as malformed, and well-formed XML under another root as
// having no data root. The binary case passes an explicit length, as the text would otherwise end
// at its leading NUL byte.
INSTANTIATE_TEST_SUITE_P(
    cases, project_file_refusal,
    ::testing::Values(
        t_refusal_case{"missing_file", "<none>", t_project_read_status::cannot_open},
        t_refusal_case{"empty_file", "", t_project_read_status::cannot_open},
        t_refusal_case{"declaration_only", "<?xml version=\"1.0\"?>", t_project_read_status::malformed},
        t_refusal_case{"truncated", "<?xml version=\"1.0\"?>\n<data>\n\t<parts>\n\t\t<row>\n\t\t\t<length>5",
                       t_project_read_status::malformed},
        t_refusal_case{"wrong_root", "<project><parts><row/></parts></project>", t_project_read_status::no_data_root},
        t_refusal_case{"unclosed_root", "<data><parts/>", t_project_read_status::malformed},
        t_refusal_case{"mismatched_tags", "<data><parts></stock></data>", t_project_read_status::malformed},
        t_refusal_case{"plain_text", "parts;stock;results\n1;2;3\n", t_project_read_status::malformed},
        t_refusal_case{"binary", std::string("\x00\xff\xfe\x01<data/>", 10), t_project_read_status::malformed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(project_file_refusal_folder, a_folder_is_not_a_project)
{
    t_temp_dir dir;
    t_project p = sample_project();
    const std::string before = snapshot(p, dir);
    EXPECT_EQ(load_all(dir.file(""), p), 0);
    EXPECT_EQ(snapshot(p, dir), before);
}

// Every prefix of a saved project but the whole file is refused, and nothing is changed.
TEST(project_file_hostile, every_truncation_is_refused_without_harm)
{
    // The project is cut down to two parts, one stock row and one piece because every prefix is
    // written and loaded once, so the time of the test grows quickly with the length of the file.
    t_project small;
    small.parts = sample_parts();
    small.parts.items.resize(2);
    small.stock = sample_stock();
    small.stock.items.resize(1);
    small.rectangular = sample_rectangular();
    small.true_shape = sample_true_shape();
    small.true_shape[0].pieces.resize(1);
    t_temp_dir dir;
    ASSERT_TRUE(save_project(dir.file("full.xml"), small.parts, true, small.stock, true, small.parameters, false,
                             &small.rectangular, nullptr, &small.true_shape, true, nullptr, nullptr));
    const std::string full = read_file(dir.file("full.xml"));

    t_project p = old_project();
    const std::string before = snapshot(p, dir);
    const std::string path = dir.file("cut.xml");
    // The last prefixes may lack only the final line break, which still parses.
    const std::size_t last = full.rfind("</data>");
    ASSERT_NE(last, std::string::npos);
    // The closing tag has seven characters, so last + 7 is the length of the text up to its final
    // '>'. The loop stops one short of it, and the longest prefix tried lacks just that character.
    for (std::size_t n = 0; n < last + 7; ++n) {
        write_file(path, full.substr(0, n));
        ASSERT_EQ(load_all(path, p), 0) << "prefix of " << n << " bytes";
    }
    // One comparison after the loop is enough, because any change made by one of the refused loads
    // would still be there. Loading the full text into the same records then shows that they
    // remain usable: the two old nested sheets give way to the one in the file.
    EXPECT_EQ(snapshot(p, dir), before);
    write_file(path, full);
    EXPECT_EQ(load_all(path, p), 1);
    EXPECT_EQ(p.true_shape.size(), 1u);
}

// Each element removed in turn, and each text replaced by hostile values: the file still
// loads, with defaults where values went missing, or is refused for exactly the value the window
// would refuse there.
TEST(project_file_hostile, missing_elements_and_wild_values_load_cleanly)
{
    t_project small;
    small.parts = sample_parts();
    small.stock = sample_stock();
    // Keeps the two sheet rows and drops the bar; the bar results are not saved either. This
    // limits the number of elements, each of which is loaded once for its removal and, if it has
    // no child elements, once more for each wild value.
    small.stock.items.resize(2);
    small.rectangular = sample_rectangular();
    small.true_shape = sample_true_shape();
    small.parameters = sample_parameters();
    small.settings = sample_settings();
    small.info.comments = w("c");
    t_temp_dir dir;
    ASSERT_TRUE(save_project(dir.file("full.xml"), small.parts, true, small.stock, true, small.parameters, true,
                             &small.rectangular, nullptr, &small.true_shape, true, &small.info, &small.settings));
    pugi::xml_document source;
    ASSERT_TRUE(source.load_file(dir.file("full.xml").c_str()));

    const int count = count_elements(source.child("data"));
    // Guards the test itself: if the sample or the writer shrank to a handful of elements, the
    // loop would pass while checking very little.
    ASSERT_GT(count, 200);
    // The texts sit at the limits of the number types and outside them: 2147483648 is one above
    // the largest 32-bit integer and -2147483649 one below the smallest. Others overflow 64 bits,
    // are not finite, are no number, or are fractions with a zero or a negative denominator.
    const std::vector<std::string> wild = {"",     "-1",  "-2147483649", "2147483648", "99999999999999999999",
                                           "1e308", "-1e308", "nan",    "inf",        "abc",
                                           "1/0",  "-3 -1/-2", "9223372036854775807/3"};
    const std::string path = dir.file("mutated.xml");
    for (int i = 0; i < count; ++i) {
        std::vector<std::string> variants = {"<remove>"};
        const pugi::xml_node original = nth_element(source.child("data"), i);
        if (!original.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; }))
            variants.insert(variants.end(), wild.begin(), wild.end());
        for (const std::string& variant : variants) {
            pugi::xml_document mutated;
            // Each variant starts from a fresh copy of the undamaged document, so one change is
            // tested at a time. The copy has the same elements in the same order, which is why
            // index i finds the same one in both.
            mutated.reset(source);
            pugi::xml_node element = nth_element(mutated.child("data"), i);
            // The path is built now because removing the element below makes its handle unusable.
            // The name and the vertex count that the checks need are read before the removal for
            // the same reason.
            const std::string where = std::string(element.path()) + " <- " + variant;
            // A vertex taken away leaves its polygon's count wrong: the count is the value refused.
            std::string refused_key = element.name();
            std::string refused_text = variant;
            // A coordinate taken away is named as missing, without a text.
            const bool missing = variant == "<remove>" && refused_key != "vertex";
            if (missing)
                refused_text.clear();
            // A main shape whose circle is taken away holds nothing: it lacks its outline.
            if (variant == "<remove>" && refused_key == "circle" && std::string(element.parent().name()) == "main_shape")
                refused_key = "polygon";
            if (variant == "<remove>" && refused_key == "vertex") {
                refused_key = "num_vertices";
                refused_text = element.parent().child_value("num_vertices");
            }
            if (variant == "<remove>")
                element.parent().remove_child(element);
            else
                element.text().set(variant.c_str());
            ASSERT_TRUE(mutated.save_file(path.c_str()));
            t_project p;
            t_project_read_result detail;
            // Both outcomes are allowed, but a refusal must be for a value and not for the form of
            // the file. It must also name the changed element and its text, which shows that the
            // load stopped at the very value that was altered.
            if (load_all(path, p, &detail) == 0) {
                ASSERT_EQ(detail.status, t_project_read_status::value_refused) << where;
                EXPECT_EQ(detail.refused.key, refused_key) << where;
                EXPECT_EQ(detail.refused.text, refused_text) << where;
                EXPECT_EQ(detail.refused.missing, missing) << where;
                continue;
            }
            // The file holds two holes for the arched piece and none for the disc. No variant may
            // yield more than two, so a wild number in a count element cannot create holes that
            // have no element.
            for (const t_nested_sheet& sheet : p.true_shape) {
                for (const t_nested_piece& piece : sheet.pieces)
                    ASSERT_LE(piece.hole_count(), 2) << where;
            }
        }
    }
}

// Joins the opening text, n copies of one piece and the closing text. The memory is reserved in
// advance so that adding a hundred thousand pieces does not copy the growing text again and again;
// the extra 64 bytes leave room for the closing part.
std::string many_pieces(const char* open, const char* piece, int n, const char* close)
{
    std::string text = open;
    text.reserve(text.size() + n * std::string(piece).size() + 64);
    for (int i = 0; i < n; ++i)
        text += piece;
    return text + close;
}

// The counts in the file contradict its content: -5 and 3 stand beside 100,000 pieces, and
// 2147483647 beside a single hole. The load has to go by the elements it finds, so it yields n
// pieces and one hole, and it must not reserve memory by the numbers given.
TEST(project_file_hostile, a_hundred_thousand_pieces_are_read_as_they_are)
{
    const int n = 100000;
    t_temp_dir dir;
    std::string xml = "<data><results><rectangular><sheet><num_pieces>-5</num_pieces>";
    xml += many_pieces("<pieces>", "<piece><row_index>1</row_index></piece>", n, "</pieces>");
    xml += "</sheet></rectangular><true_shape><sheet_true_shape><num_pieces>3</num_pieces>";
    xml += many_pieces("<pieces>", "<piece><holes><count>2147483647</count><hole/></holes></piece>", n, "</pieces>");
    xml += "</sheet_true_shape></true_shape></results>";
    xml += many_pieces("<parts>", "<row><length>1</length><width>2</width></row>", n, "</parts></data>");
    write_file(dir.file("p.xml"), xml);

    t_project p;
    ASSERT_EQ(load_all(dir.file("p.xml"), p), 1);
    ASSERT_EQ(p.rectangular.size(), 1u);
    EXPECT_EQ(p.rectangular[0].num_pieces(), n);
    EXPECT_EQ(p.rectangular[0].pieces[n - 1].row_index, 1);
    ASSERT_EQ(p.true_shape.size(), 1u);
    EXPECT_EQ(p.true_shape[0].num_pieces(), n);
    EXPECT_EQ(p.true_shape[0].pieces[n - 1].hole_count(), 1);
    EXPECT_EQ(p.parts.count(), n);
}

// ---- a project that opens can be saved ----

// What the load measures is what the save writes: an outline of many arcs given by bulges
// alone opens, is saved with every arc's record at the size the load counted, below the largest
// file the program reads, and reads back as the same outline.
TEST(project_file_saved_size, an_outline_of_bulges_is_saved_at_the_counted_size_and_reads_back)
{
    const int n = 20000;
    t_temp_dir dir;
    write_file(dir.file("in.xml"), arc_circle_project(n, 5000.0));
    t_project p;
    t_project_read_result detail;
    ASSERT_EQ(load_all(dir.file("in.xml"), p, &detail), 1) << static_cast<int>(detail.status);
    ASSERT_TRUE(p.parts.items[0].has_main_shape());
    const t_polygon& outline = *p.parts.items[0].shape->main_shape->polygon;
    ASSERT_EQ(outline.count(), n);

    // The count and the save get the same sections and the same null header. The two numbers can
    // only be equal if both calls cover the same content, so a change to one argument list has to
    // be made in the other as well.
    const std::uintmax_t counted =
        project_written_size(p.parts, true, p.stock, true, p.parameters, true, &p.rectangular, &p.linear,
                             &p.true_shape, true, nullptr, &p.settings);
    ASSERT_TRUE(save_project(dir.file("out.xml"), p.parts, true, p.stock, true, p.parameters, true, &p.rectangular,
                             &p.linear, &p.true_shape, true, nullptr, &p.settings));
    const std::uintmax_t saved = std::filesystem::file_size(dir.file("out.xml"));
    EXPECT_EQ(counted, saved);
    EXPECT_LE(saved, k_largest_read_file);
    // Every arc now carries its record: far more than the bytes of the file it came from.
    EXPECT_GT(saved, 4 * std::filesystem::file_size(dir.file("in.xml")));

    t_project again;
    ASSERT_EQ(load_all(dir.file("out.xml"), again), 1);
    ASSERT_TRUE(again.parts.items[0].has_main_shape());
    const t_polygon& read = *again.parts.items[0].shape->main_shape->polygon;
    ASSERT_EQ(read.count(), n);
    // Steps of 997 test 21 of the 20,000 vertices, spread around the whole outline. Coordinates
    // are compared within 1e-6 and not exactly, because they passed through text and a new
    // calculation of the arcs.
    for (int i = 0; i < n; i += 997) {
        EXPECT_NEAR(read.vertices[i].x, outline.vertices[i].x, 1e-6) << i;
        EXPECT_NEAR(read.vertices[i].y, outline.vertices[i].y, 1e-6) << i;
        EXPECT_EQ(read.edges[i].is_arc, 1) << i;
        EXPECT_NEAR(read.edges[i].centre.x, outline.edges[i].centre.x, 1e-6) << i;
        EXPECT_NEAR(read.edges[i].centre.y, outline.edges[i].centre.y, 1e-6) << i;
    }
}

// A file within the read bound whose outline the program would write back larger than any file
// it reads is refused as it opens, naming the row of that outline, and changes nothing: it
// could never be saved, and a run of it would be lost.
TEST(project_file_saved_size, a_project_too_large_to_save_is_refused_on_load)
{
    const int n = 600000;
    t_temp_dir dir;
    const std::string text = arc_circle_project(n, k_max_coordinate);
    // The file has to be below the read bound, or it would be refused for its own size and the
    // test would not reach the check on the size to be written.
    ASSERT_LT(text.size(), k_largest_read_file);
    write_file(dir.file("far.xml"), text);

    t_project p;
    // A single row with quantity 7 stands for the project that is already open. It has to be there
    // unchanged after the refusal, which shows that the sizes are measured before the caller's
    // records are replaced.
    p.parts.items.resize(1);
    p.parts.items[0].quantity = 7;
    t_project_read_result detail;
    EXPECT_EQ(load_all(dir.file("far.xml"), p, &detail), 0);
    EXPECT_EQ(detail.status, t_project_read_status::too_large_to_save);
    EXPECT_GT(detail.written_size, k_largest_read_file);
    EXPECT_EQ(detail.refused.section, "parts");
    // Rows are counted from 1 in a refusal, so this names the first and only part row. The key and
    // the text point at the vertex count as the cause, with the number of vertices found.
    EXPECT_EQ(detail.refused.row, 1);
    EXPECT_EQ(detail.refused.key, "num_vertices");
    EXPECT_EQ(detail.refused.text, std::to_string(n));
    ASSERT_EQ(p.parts.count(), 1);
    EXPECT_EQ(p.parts.items[0].quantity, 7);
}

// Where the bounds cannot decide, the document does: the most a text may write counts every
// quotation mark as escaped (five bytes), while the document writes one in element text as it
// is, so labels of them count far above the file bound in the most the rows may write, while
// the rows as written stay far below it. The project opens, and its save fits.
TEST(project_file_saved_size, a_project_the_bounds_cannot_decide_is_measured_as_written)
{
    const int rows = 60;
    // Sixty labels of a million quotation marks make 60 million characters. Written as they are,
    // they take about 60 million bytes, but counted at five bytes each they come to 300 million,
    // which is above the file bound.
    const std::string label(1000000, '"');
    std::string text = "<?xml version=\"1.0\"?>\n<data><parts>";
    text.reserve(rows * (label.size() + 100) + 200);
    for (int row = 0; row < rows; ++row)
        text += "<row><length>10</length><width>10</width><quantity>1</quantity><label>" + label + "</label></row>";
    text += "</parts></data>\n";
    t_temp_dir dir;
    write_file(dir.file("quoted_labels.xml"), text);

    t_project p;
    t_project_read_result detail;
    ASSERT_EQ(load_all(dir.file("quoted_labels.xml"), p, &detail), 1) << static_cast<int>(detail.status);
    ASSERT_EQ(p.parts.count(), rows);
    // Confirms the premise of the test: the upper estimate really exceeds the bound, so the load
    // could not have accepted the project on the estimate alone. If this line fails after a change
    // of the bound, the labels need to be adjusted.
    EXPECT_GT(rows_and_sheets_written_size(p.parts, true, p.stock, true, p.true_shape, false).most,
              k_largest_read_file);
    ASSERT_TRUE(save_project(dir.file("saved.xml"), p.parts, true, p.stock, true, p.parameters, true, nullptr, nullptr,
                             nullptr, false, nullptr, nullptr));
    EXPECT_LT(std::filesystem::file_size(dir.file("saved.xml")), k_largest_read_file / 4);
}

// A closed 3000 x 1500 rectangle of four vertices and no arcs, used for both sheets of the test
// below. It is small on purpose, so the piece's outline is the only large one.
const std::string k_sheet_outline =
    "<polygon><vertex><x>0</x><y>0</y></vertex><vertex><x>3000</x><y>0</y></vertex>"
    "<vertex><x>3000</x><y>1500</y></vertex><vertex><x>0</x><y>1500</y></vertex></polygon>";

// The same bound holds where the bulk lies in the results: a result sheet holding a piece of
// many arcs at the farthest coordinates an outline may have, given by bulges alone, writes each
// arc's record again, far more than the file holds; it is refused, and the message names that
// sheet, where no part or stock row holds a large outline, with the vertex count of the piece's
// outline alone: the largest outline, not the sheet's outlines added up.
TEST(project_file_saved_size, a_project_whose_results_are_too_large_names_the_sheet)
{
    const int n = 600000;
    const std::string parts = arc_circle_project(n, k_max_coordinate);
    const std::size_t from = parts.find("<polygon>");
    const std::size_t to = parts.find("</polygon>");
    ASSERT_NE(to, std::string::npos);
    // Cuts the outline out of a parts file and places it in a piece; the 10 added to the end
    // position is the length of the closing polygon tag. A second, small sheet follows, so the
    // refusal has to pick the right sheet and name row 1.
    const std::string text =
        "<?xml version=\"1.0\"?>\n<data><parts><row><length>10</length><width>10</width></row></parts>"
        "<results><true_shape><sheet_true_shape><main_shape>" + k_sheet_outline +
        "</main_shape><holes><count>0</count></holes><pieces><piece><main_shape>" + parts.substr(from, to + 10 - from) +
        "</main_shape></piece></pieces><quantity>1</quantity></sheet_true_shape>"
        "<sheet_true_shape><main_shape>" + k_sheet_outline +
        "</main_shape></sheet_true_shape></true_shape></results></data>\n";
    ASSERT_LT(text.size(), k_largest_read_file);
    t_temp_dir dir;
    write_file(dir.file("results.xml"), text);

    t_project p;
    t_project_read_result detail;
    EXPECT_EQ(load_all(dir.file("results.xml"), p, &detail), 0);
    EXPECT_EQ(detail.status, t_project_read_status::too_large_to_save);
    EXPECT_GT(detail.written_size, k_largest_read_file);
    EXPECT_EQ(detail.refused.section, "results");
    EXPECT_EQ(detail.refused.row, 1);
    EXPECT_EQ(detail.refused.key, "num_vertices");
    EXPECT_EQ(detail.refused.text, std::to_string(n));
    EXPECT_TRUE(p.true_shape.empty());
    // Without its results the same file opens.
    t_project without;
    // The same file is read with the flags for the results turned off. The large outline is then
    // not part of what would be written, so the size check lets the project through.
    EXPECT_EQ(load_project(dir.file("results.xml"), without.parts, true, without.stock, true, without.parameters, true,
                           without.rectangular, false, without.linear, without.true_shape, false, nullptr, false),
              1);
}

// A result too large for any file the program reads is refused at its save, before anything is
// written and before its document is built, with at least the bytes it would take: a sheet of
// four pieces of 100,000 vertices whose coordinates write 308 characters each (far_disc), each
// vertex under a piece (its polygon at depth 7) writing at least "<vertex>" (8 tabs, 17
// bytes), two coordinate lines (9 tabs, 325 bytes each) and "</vertex>" (18 bytes). A file that
// was there stays as it was; the same project without its results is saved.
TEST(project_file_saved_size, a_result_too_large_to_read_back_is_refused_at_its_save_with_its_size)
{
    const int n = 100000;
    const t_polygon far = far_disc(n);
    t_project p = sample_project();
    t_nested_sheet sheet;
    sheet.main_shape.polygon = rectangle(0, 0, 3000, 1500);
    sheet.quantity = 1;
    for (int i = 0; i < 4; ++i) {
        t_nested_piece piece;
        piece.main_shape.polygon = far;
        sheet.pieces.push_back(std::move(piece));
    }
    p.true_shape = {sheet};
    // For one vertex this is 17 + 2 × 325 + 18 = 685 bytes, and for the 400,000 vertices of the
    // four pieces 274,000,000 bytes. This is a lower limit, since the other sections and the tags
    // around the vertices come on top, so the test below asks for at least this size.
    const std::uintmax_t counted = std::uintmax_t{4} * n * (17 + 2 * 325 + 18);
    ASSERT_GT(counted, k_largest_read_file);

    t_temp_dir dir;
    write_file(dir.file("p.xml"), "kept");
    // Starts at 1, a value that neither outcome should leave: the refused save has to put the full
    // size here, and the successful save further down has to set it to 0.
    std::uintmax_t refused_size = 1;
    EXPECT_FALSE(save_project(dir.file("p.xml"), p.parts, true, p.stock, true, p.parameters, true, &p.rectangular,
                              &p.linear, &p.true_shape, true, nullptr, nullptr, &refused_size));
    EXPECT_GE(refused_size, counted);
    EXPECT_EQ(read_file(dir.file("p.xml")), "kept");
    // A save that went through a second file in the same folder would leave it behind here if it
    // gave up halfway. Only the file with the old content may be found.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dir.file("p.xml")).parent_path()))
        EXPECT_EQ(entry.path().filename(), "p.xml") << "nothing but the file that was there";

    EXPECT_TRUE(save_project(dir.file("p.xml"), p.parts, true, p.stock, true, p.parameters, true, &p.rectangular,
                             &p.linear, &p.true_shape, false, nullptr, nullptr, &refused_size));
    EXPECT_EQ(refused_size, 0u);
    t_project again;
    EXPECT_EQ(load_all(dir.file("p.xml"), again), 1);
}

// ---- what a load allocates to measure its size ----

// The bytes pugixml allocated since the counter was last cleared, over every document.
std::uintmax_t g_pugi_allocated = 0;
// Adds up the sizes requested and takes nothing off when memory is freed. The counter therefore
// shows the total of all requests and not the highest use at one time, so a second document would
// show even if it were freed before the load returned.
void* counting_allocate(std::size_t size)
{
    g_pugi_allocated += size;
    return std::malloc(size);
}
void counting_deallocate(void* memory) { std::free(memory); }

// Counts what pugixml allocates while it lives; the library's functions come back after.
class t_pugi_allocation_count {
public:
    // The library's functions are read in the initialisers, before the body replaces them. The
    // setting applies to all of pugixml in this process, so a document should be created and
    // destroyed within the life of this object, as the tests do by declaring it afterwards.
    t_pugi_allocation_count()
        : allocate_(pugi::get_memory_allocation_function()), deallocate_(pugi::get_memory_deallocation_function())
    {
        g_pugi_allocated = 0;
        pugi::set_memory_management_functions(counting_allocate, counting_deallocate);
    }
    ~t_pugi_allocation_count() { pugi::set_memory_management_functions(allocate_, deallocate_); }
    std::uintmax_t bytes() const { return g_pugi_allocated; }

private:
    pugi::allocation_function allocate_;
    pugi::deallocation_function deallocate_;
};

// A load measures what its sections would write without building that document a second time
// beside the one it parsed: a project of thousands of rows, far below the file bound, costs the
// load little more document memory than parsing the file does.
TEST(project_file_saved_size, a_load_far_below_the_bound_builds_no_second_document)
{
    // Adds 3,000 rows that alternate between the plain and the arched part, taken from a copy of
    // the original list. The mix of rows with and without an outline makes the document large
    // while staying far below the file bound.
    t_project project = sample_project();
    const t_parts_list rows = project.parts;
    for (int i = 0; i < 3000; ++i)
        project.parts.items.push_back(rows.items[static_cast<std::size_t>(i % 2)]);
    t_temp_dir dir;
    t_project_info_scope scope(&project.info);
    ASSERT_TRUE(save_all(dir.file("rows.xml"), project));

    std::uintmax_t parsing = 0;
    {
        // The text is read before the counter starts, and the inner block ends the count before
        // the load is measured. Each of the two blocks begins at zero, because the constructor of
        // the counter clears it.
        const std::string text = read_file(dir.file("rows.xml"));
        t_pugi_allocation_count count;
        pugi::xml_document document;
        ASSERT_TRUE(document.load_buffer(text.data(), text.size()));
        parsing = count.bytes();
    }
    std::uintmax_t loading = 0;
    t_project loaded;
    {
        t_pugi_allocation_count count;
        ASSERT_EQ(load_all(dir.file("rows.xml"), loaded), 1);
        loading = count.bytes();
    }
    EXPECT_EQ(loaded.parts.count(), project.parts.count());
    // The load may request a quarter more than plain parsing. Building a second document of the
    // same content would need about as much as the first again and would bring the total near
    // twice the parsing figure, well above this limit.
    EXPECT_LT(loading, parsing + parsing / 4) << "parsing " << parsing << " bytes, loading " << loading;
}

// ---- the raster height of earlier releases ----

// An earlier release wrote the raster row height with six decimals: a height it held at
// 0.0000012 reads "0.000001", which the settings dialog refuses. The whole project opens, its
// parts, stock and results with it, with the nearest height the dialog takes; that height
// shows as it is in the dialog's "%g" and reads back as itself after a save.
TEST(project_file_resolution, an_earlier_releases_six_decimal_height_opens_with_the_nearest_height_taken)
{
    t_project project = sample_project();
    project.parameters.true_shape.resolution = 0.0000012;
    t_temp_dir dir;
    t_project_info_scope scope(&project.info);
    ASSERT_TRUE(save_all(dir.file("new.xml"), project));
    std::string text = read_file(dir.file("new.xml"));
    const std::size_t from = text.find("<resolution>");
    const std::size_t to = text.find("</resolution>");
    ASSERT_NE(to, std::string::npos);
    // Replaces everything from the opening tag up to the closing tag, which itself stays in place.
    // The file is otherwise the one just saved, so any difference after the load comes from this
    // single value.
    text.replace(from, to - from, "<resolution>0.000001");
    write_file(dir.file("old.xml"), text);

    t_project loaded;
    t_project_read_result detail;
    ASSERT_EQ(load_all(dir.file("old.xml"), loaded, &detail), 1) << refused_value_place(detail.refused);
    EXPECT_EQ(loaded.parts.count(), project.parts.count());
    EXPECT_EQ(loaded.stock.count(), project.stock.count());
    EXPECT_EQ(loaded.rectangular.size(), project.rectangular.size());
    EXPECT_EQ(loaded.true_shape.size(), project.true_shape.size());
    const double height = loaded.parameters.true_shape.resolution;
    // The height must lie above 1e-6, the value that is refused, but by less than one part in ten
    // thousand, so the load may raise it only very slightly.
    EXPECT_GT(height, 1e-6);
    EXPECT_LT(height, 1.0001e-6);
    char shown[32];
    // "%g" prints six significant digits, so a height such as 1.0000001e-06 would be shown as
    // 1e-06 and be refused when the dialog reads it back. The value chosen therefore has to differ
    // from 1e-6 within the digits that are shown.
    std::snprintf(shown, sizeof shown, "%g", height);
    EXPECT_GT(std::strtod(shown, nullptr), 1e-6) << shown;

    ASSERT_TRUE(save_all(dir.file("again.xml"), loaded));
    t_project again;
    ASSERT_EQ(load_all(dir.file("again.xml"), again), 1);
    // The comparison is exact. The raised height must be written with enough digits to read back
    // as the same number, or it would drift a little with each save.
    EXPECT_EQ(again.parameters.true_shape.resolution, height);
}

// One odd but well-formed project, with a function that looks at the loaded records. Every case is
// expected to open, so these values differ from the ones that lead to a refusal.
struct t_hostile_case {
    const char* name;
    const char* xml;
    std::function<void(const t_project&)> check;
};

void PrintTo(const t_hostile_case& c, std::ostream* out) { *out << c.name; }

class project_file_hostile_values : public ::testing::TestWithParam<t_hostile_case> {};

TEST_P(project_file_hostile_values, load_with_clean_defaults)
{
    t_temp_dir dir;
    write_file(dir.file("p.xml"), GetParam().xml);
    t_project p;
    ASSERT_EQ(load_all(dir.file("p.xml"), p), 1);
    GetParam().check(p);
}

INSTANTIATE_TEST_SUITE_P(
    cases, project_file_hostile_values,
    ::testing::Values(
        t_hostile_case{"negative_counts_everywhere",
                       "<data><results><rectangular><sheet><num_pieces>-1</num_pieces><num_cuts>-1</num_cuts>"
                       "<num_wastes>-1</num_wastes><cuts><cut><level>-1</level></cut></cuts></sheet></rectangular>"
                       "<true_shape><sheet_true_shape><num_pieces>-1</num_pieces><holes><count>-1</count></holes>"
                       "<pieces><piece><holes><count>-9</count><hole/><hole/></holes></piece></pieces>"
                       "</sheet_true_shape></true_shape></results></data>",
                       [](const t_project& p) {
                           // The number of elements decides, not the count written beside them.
                           // There is no piece element on the rectangular sheet, so it has 0
                           // pieces; one cut element gives 1 cut despite the -1, and two hole
                           // elements give 2 holes despite the -9. The cut's level is a plain
                           // value and keeps its -1.
                           ASSERT_EQ(p.rectangular.size(), 1u);
                           EXPECT_EQ(p.rectangular[0].num_pieces(), 0);
                           EXPECT_EQ(p.rectangular[0].num_cuts(), 1);
                           EXPECT_EQ(p.rectangular[0].cuts[0].level, -1);
                           ASSERT_EQ(p.true_shape.size(), 1u);
                           EXPECT_EQ(p.true_shape[0].hole_count(), 0);
                           ASSERT_EQ(p.true_shape[0].num_pieces(), 1);
                           EXPECT_EQ(p.true_shape[0].pieces[0].hole_count(), 2);
                       }},
        t_hostile_case{"sheets_without_any_element",
                       "<data><results><rectangular><sheet/><sheet/></rectangular><linear><bar/></linear>"
                       "<true_shape><sheet_true_shape/></true_shape></results></data>",
                       [](const t_project& p) {
                           // An empty element still makes a sheet, filled with the values that
                           // stand for missing ones: 255 for the grain and -1 for the index. The
                           // bar element yields nothing, since bars are not read.
                           ASSERT_EQ(p.rectangular.size(), 2u);
                           EXPECT_EQ(p.rectangular[1].board.grain, 255);
                           EXPECT_TRUE(p.linear.empty());
                           ASSERT_EQ(p.true_shape.size(), 1u);
                           EXPECT_EQ(p.true_shape[0].index, -1);
                       }},
        t_hostile_case{"second_result_sections_are_ignored",
                       "<data><results><rectangular/><rectangular><sheet/></rectangular></results>"
                       "<results><true_shape><sheet_true_shape/></true_shape></results></data>",
                       [](const t_project& p) {
                           // Only the first element of each name is looked at. The first
                           // rectangular section is empty, so the sheet in the second one is not
                           // read, and the nested sheet lies in a second results element, which is
                           // passed over although the first one has no such section.
                           EXPECT_TRUE(p.rectangular.empty());
                           EXPECT_TRUE(p.true_shape.empty());
                       }},
        t_hostile_case{"attributes_and_foreign_elements",
                       "<data version=\"9\"><foreign><parts/></foreign><results><rectangular>"
                       "<sheet quantity=\"5\"><quantity>2</quantity><x/></sheet><other/></rectangular></results></data>",
                       [](const t_project& p) {
                           // The quantity comes from the element, 2, and not from the attribute,
                           // 5. The unknown element beside the sheet does not count as a sheet,
                           // and the unknown one inside it does not disturb the reading.
                           ASSERT_EQ(p.rectangular.size(), 1u);
                           EXPECT_EQ(p.rectangular[0].quantity, 2);
                       }},
        t_hostile_case{"deep_nesting_of_unknown_elements",
                       "<data><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a></a></a></a></a></a></a></a>"
                       "</a></a></a></a></a></a></a></a></a></a></a></a></a></data>",
                       [](const t_project& p) { EXPECT_EQ(p.parts.count(), 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- numbers and the locale ----

// A thread locale whose decimal separator is the comma, when the system has one.
class t_comma_locale {
public:
    // Tries several names because systems differ in which locales they install. Only the numeric
    // part is replaced, and uselocale affects the calling thread alone. If none of the names is
    // found, the object does nothing and active() returns false, so the test can skip.
    t_comma_locale()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            locale_ = newlocale(LC_NUMERIC_MASK, name, nullptr);
            if (locale_ != nullptr)
                break;
        }
        if (locale_ != nullptr)
            previous_ = uselocale(locale_);
    }
    ~t_comma_locale()
    {
        // The previous locale has to come back before the other one is freed, because freeing a
        // locale that the thread still uses is undefined. Without a locale from the constructor
        // there is nothing to undo.
        if (locale_ != nullptr) {
            uselocale(previous_);
            freelocale(locale_);
        }
    }
    bool active() const { return locale_ != nullptr; }

private:
    locale_t locale_ = nullptr;
    locale_t previous_ = nullptr;
};

TEST(project_file_locale, numbers_use_the_decimal_point_whatever_the_users_locale)
{
    t_comma_locale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma on this system";
    // Makes sure that the comma is really in force, as the rest would prove nothing under a
    // decimal point. The same check after the save and after the load shows that neither of them
    // leaves the thread with a different locale.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    const t_project project = sample_project();
    t_temp_dir dir;
    ASSERT_TRUE(save_all(dir.file("p.xml"), project));
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    // The golden file was written with decimal points, so equal bytes mean that no number was
    // formatted with the comma.
    EXPECT_EQ(read_file(dir.file("p.xml")), read_file(golden_path()));

    t_project loaded;
    ASSERT_EQ(load_all(dir.file("p.xml"), loaded), 1);
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    // These values have a fraction that would be lost if reading stopped at the point, as it does
    // in a comma locale: 2.5 would become 2. They are compared exactly.
    EXPECT_EQ(loaded.parameters.true_shape.resolution, 2.5);
    EXPECT_EQ(loaded.rectangular[0].solution_cost, 2.356789);
    EXPECT_EQ(loaded.true_shape[0].area_covered, 0.123456);
}

}  // namespace

// The file does not say which piece lies in another piece's hole: the load counts it with the
// true-shape precision in force once the load is done (the file's when its parameters are
// read, the caller's otherwise). The disc pokes 0.015 out of the hole's box: inside with a
// precision of 0.01 (sides within 2 × precision), outside with 1e-6.
struct t_hole_depth_case {
    const char* name;
    double file_precision;
    double caller_precision;
    bool read_parameters;
    // The depth expected for the first disc, the one beside the hole's edge: 1 when it counts as
    // lying in the hole, 0 when it does not.
    int32_t disc_depth;
};

void PrintTo(const t_hole_depth_case& c, std::ostream* out) { *out << c.name; }

class project_file_pieces_in_holes : public ::testing::TestWithParam<t_hole_depth_case> {};

TEST_P(project_file_pieces_in_holes, are_counted_again_with_the_precision_in_force)
{
    const t_hole_depth_case& c = GetParam();
    t_project source;
    source.parameters.true_shape.precision = c.file_precision;
    t_nested_sheet& sheet = source.true_shape.emplace_back();
    sheet.main_shape = polygon_shape(rectangle(0, 0, 1000, 500));
    sheet.quantity = 1;
    // The reference points into the list of pieces, so everything about the ring is filled in
    // before the next emplace_back. That call may move the pieces to new memory, after which the
    // reference must not be used.
    t_nested_piece& ring = sheet.pieces.emplace_back();
    ring.main_shape = polygon_shape(rectangle(10, 10, 210, 210));
    ring.holes.emplace_back().shape = polygon_shape(rectangle(50, 50, 170, 170));
    // The hole ends at y = 170, and this disc reaches 140.015 + 30 = 170.015. The disc after it
    // stands far from the ring and is expected at depth 0 in every case, so a load that marked all
    // pieces alike would fail.
    sheet.pieces.emplace_back().main_shape = circle_shape(110, 140.015, 30);
    sheet.pieces.emplace_back().main_shape = circle_shape(600, 100, 30);
    t_temp_dir dir;
    ASSERT_TRUE(save_all(dir.file("p.xml"), source));

    t_project p;
    // The caller's precision is set before the load, since the count uses whichever value is in
    // force once the parameters have been read or left out.
    p.parameters.true_shape.precision = c.caller_precision;
    ASSERT_EQ(load_project(dir.file("p.xml"), p.parts, false, p.stock, false, p.parameters, c.read_parameters,
                           p.rectangular, false, p.linear, p.true_shape, true, nullptr, false),
              1);
    ASSERT_EQ(p.true_shape.size(), 1u);
    ASSERT_EQ(p.true_shape[0].num_pieces(), 3);
    std::vector<int32_t> depths;
    for (const t_nested_piece& piece : p.true_shape[0].pieces)
        depths.push_back(piece.inside_other_part);
    EXPECT_EQ(depths, (std::vector<int32_t>{0, c.disc_depth, 0}));
}

// The file and the caller have opposite precisions in each case, so using the wrong one turns the
// result around. In the first case the file's 0.01 allows 0.02 and the disc counts as inside; with
// the caller's 1e-6 it would be outside.
INSTANTIATE_TEST_SUITE_P(cases, project_file_pieces_in_holes,
                         ::testing::Values(t_hole_depth_case{"the_files_coarse_precision", 0.01, 1e-6, true, 1},
                                           t_hole_depth_case{"the_files_fine_precision", 1e-6, 0.01, true, 0},
                                           t_hole_depth_case{"the_callers_coarse_precision", 1e-6, 0.01, false, 1},
                                           t_hole_depth_case{"the_callers_fine_precision", 0.01, 1e-6, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });
