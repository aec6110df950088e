// The XML form of outlines and the polygon file: exact layout, round trips, malformed and
// hostile input, and the numeric locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/arc_geometry.h"
#include "core/file_io.h"
#include "core/polygon_operations.h"
#include "core/shape_xml.h"
#include "tests/core/geometry_test_shapes.h"
#include "tests/support/outline_chords.h"

namespace {

std::string raw_xml(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

std::vector<std::string> child_names(const pugi::xml_node& node) {
    std::vector<std::string> names;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) names.push_back(c.name());
    return names;
}

// Parses a fragment; the first element is returned through the document.
pugi::xml_node parse(pugi::xml_document& doc, const std::string& text) {
    const pugi::xml_parse_result result = doc.load_string(text.c_str());
    EXPECT_TRUE(result) << text;
    return doc.first_child();
}

// The outline of the sample polygon file: a 30 x 10 block whose lower right corner is a
// counter-clockwise quarter arc about (20, 10).
t_polygon block_with_rounded_corner() {
    t_polygon p = make_polygon({{0, 0}, {20, 0}, {30, 10}, {0, 10}});
    make_arc(p, 1, 20, 10, 0);
    return p;
}

// The polygon as a saved file holds it (`reread`) and a load reads it back.
bool written_and_read(const t_polygon& written, t_polygon& read, pugi::xml_document& reread) {
    pugi::xml_document doc;
    write_polygon_xml(written, doc.append_child("polygon"));
    std::ostringstream text;
    doc.save(text);
    return reread.load_string(text.str().c_str()) && read_polygon_xml(read, reread.child("polygon"));
}

TEST(geometry_shape_xml, square_is_written_exactly) {
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("polygon");
    t_polygon square = make_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_TRUE(write_polygon_xml(square, element));
    EXPECT_EQ(raw_xml(element),
              "<polygon><num_vertices>4</num_vertices>"
              "<vertex><x>0.000000</x><y>0.000000</y></vertex>"
              "<vertex><x>10.000000</x><y>0.000000</y></vertex>"
              "<vertex><x>10.000000</x><y>10.000000</y></vertex>"
              "<vertex><x>0.000000</x><y>10.000000</y></vertex></polygon>");
}

TEST(geometry_shape_xml, arc_edge_is_written_with_bulge_and_arc_data) {
    const t_polygon p = block_with_rounded_corner();
    ASSERT_NEAR(p.edges[1].bulge, 0.414214, 1e-6);
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("polygon");
    write_polygon_xml(p, element);

    const pugi::xml_node vertex = element.child("vertex").next_sibling("vertex");
    EXPECT_EQ(child_names(vertex), (std::vector<std::string>{"x", "y", "bulge", "is_arc", "arc"}));
    EXPECT_STREQ(vertex.child("bulge").text().get(), "0.414214");
    EXPECT_STREQ(vertex.child("is_arc").text().get(), "1");
    EXPECT_EQ(child_names(vertex.child("arc")),
              (std::vector<std::string>{"direction", "center_x", "center_y", "radius",
                                        "start_angle", "end_angle", "sweep_angle"}));
    EXPECT_STREQ(vertex.child("arc").child("direction").text().get(), "0");
    EXPECT_STREQ(vertex.child("arc").child("center_x").text().get(), "20.000000");
    EXPECT_STREQ(vertex.child("arc").child("start_angle").text().get(), "270.000000");
    EXPECT_STREQ(vertex.child("arc").child("sweep_angle").text().get(), "90.000000");

    // Angles and radius come back derived from the vertices and the centre, not from the file.
    vertex.child("arc").child("start_angle").text().set("12.5");
    vertex.child("arc").child("radius").text().set("99");
    t_polygon read;
    ASSERT_TRUE(read_polygon_xml(read, element));
    ASSERT_EQ(read.count(), 4);
    const t_arc& e = read.edges[1];
    EXPECT_EQ(e.is_arc, 1);
    EXPECT_EQ(e.direction, 0);
    EXPECT_DOUBLE_EQ(e.centre.x, 20);
    EXPECT_DOUBLE_EQ(e.centre.y, 10);
    EXPECT_NEAR(e.radius, 10, 1e-12);
    EXPECT_NEAR(e.start_angle, 270, 1e-9);
    EXPECT_NEAR(e.sweep_angle, 90, 1e-9);
    EXPECT_NEAR(e.bulge, 0.414214, 1e-12);
    EXPECT_DOUBLE_EQ(e.start.x, 20);
    EXPECT_DOUBLE_EQ(e.end.x, 30);
    // The box takes in the arc: its lowest right point lies below nothing, its right end at 30.
    EXPECT_DOUBLE_EQ(read.max_x, 30);
    EXPECT_DOUBLE_EQ(read.min_y, 0);
    EXPECT_DOUBLE_EQ(read.width, 30);
}

TEST(geometry_shape_xml, outline_made_counterclockwise_reads_back_unchanged) {
    // Clockwise outline whose first edge is a clockwise arc with a signed bulge, as imported
    // outlines carry them. Reversal moves the arc to another slot; a bulge left behind in its
    // old slot would come back from the file as a second, spurious arc.
    t_polygon p = make_polygon({{0, 0}, {0, 4}, {4, 4}, {4, 0}});
    make_arc(p, 0, 0, 2, 1);
    p.edges[0].bulge = -1;
    p.make_counterclockwise(1e-9);
    ASSERT_EQ(p.edges[2].is_arc, 1);
    pugi::xml_document doc;
    write_polygon_xml(p, doc.append_child("polygon"));
    t_polygon read;
    ASSERT_TRUE(read_polygon_xml(read, doc.child("polygon")));
    EXPECT_TRUE(read.equals(p, 1e-9));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(read.edges[i].is_arc, i == 2 ? 1 : 0) << "edge " << i;
    EXPECT_NEAR(polygon_area(read), 16 + 2 * k_pi, 1e-9);
}

// A circle of arcs as the writer keeps it: every vertex and centre rounded to six decimals, so
// each arc's end vertex misses the circle through its start vertex by up to about 3e-6. Read
// back, every arc runs from its start vertex to its end vertex over its own sweep; an angle
// taken at the circle's top, bottom or left with the start vertex's radius came out about a
// hundredth of a degree off, and the arc ran past its end or stopped short of it.
struct t_written_circle_case {
    const char* name;
    int arcs;
    double radius;
    bool clockwise;
};

void PrintTo(const t_written_circle_case& c, std::ostream* out) { *out << c.name; }

class geometry_written_arcs : public ::testing::TestWithParam<t_written_circle_case> {};

TEST_P(geometry_written_arcs, read_back_arcs_run_between_their_vertices) {
    const t_written_circle_case& c = GetParam();
    const double centre = c.radius + 0.3141592653;  // rounded by the writer too
    t_polygon p(c.arcs);
    const double step = 2.0 * k_pi / c.arcs * (c.clockwise ? -1.0 : 1.0);
    for (int k = 0; k < c.arcs; ++k) {
        p.vertices[static_cast<size_t>(k)] = {centre + c.radius * std::cos(step * k),
                                              centre + c.radius * std::sin(step * k), 0};
        make_arc(p, static_cast<size_t>(k), centre, centre, c.clockwise ? 1 : 0);
    }
    pugi::xml_document reread;
    t_polygon read;
    ASSERT_TRUE(written_and_read(p, read, reread));
    ASSERT_EQ(read.count(), c.arcs);

    const double sweep = 360.0 / c.arcs;
    for (int k = 0; k < c.arcs; ++k) {
        const t_arc& e = read.edges[static_cast<size_t>(k)];
        const t_vertex& to = read.vertices[static_cast<size_t>((k + 1) % c.arcs)];
        EXPECT_NEAR(e.sweep_angle, sweep, 1e-5) << "arc " << k;
        // The end the arc's own numbers give is its end vertex, as near as an angle taken of a
        // point on the circle places it (up to 4.5e-6 radians off beside an axis).
        const double end = e.end_angle * k_pi / 180.0;
        EXPECT_NEAR(e.centre.x + e.radius * std::cos(end), to.x, 5e-6 * c.radius) << "arc " << k;
        EXPECT_NEAR(e.centre.y + e.radius * std::sin(end), to.y, 5e-6 * c.radius) << "arc " << k;
        EXPECT_NEAR(std::hypot(to.x - e.centre.x, to.y - e.centre.y), e.radius, 1e-9) << "arc " << k;
        // The centre moved no farther than the rounding.
        EXPECT_NEAR(e.centre.x, centre, 1e-5) << "arc " << k;
        EXPECT_NEAR(e.centre.y, centre, 1e-5) << "arc " << k;
    }
    // Vertices rounded by up to 7.1e-7 change the area by about that much per unit of perimeter.
    EXPECT_NEAR(std::fabs(polygon_area(read)), k_pi * c.radius * c.radius, 2.0 * k_pi * c.radius * 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    geometry_shape_xml, geometry_written_arcs,
    ::testing::Values(t_written_circle_case{"ring_of_16_clockwise_arcs", 16, 63.02495671, true},
                      t_written_circle_case{"ring_of_16_counterclockwise_arcs", 16, 63.02495671, false},
                      t_written_circle_case{"ring_of_24_clockwise_arcs", 24, 57.31854329, true},
                      t_written_circle_case{"ring_of_12_counterclockwise_arcs", 12, 948.73112946, false},
                      t_written_circle_case{"ring_of_4_clockwise_arcs", 4, 0.71402867, true}),
    [](const auto& info) { return std::string(info.param.name); });

// An arc typed with an end vertex well off its circle is read as it was typed: about its own
// centre, with the radius of its start vertex.
TEST(geometry_shape_xml, typed_arc_off_its_circle_keeps_its_centre) {
    t_polygon p = make_polygon({{0, 0}, {10, 0}, {10.1, 10}, {0, 10}});
    make_arc(p, 1, 10, 5, 0);
    pugi::xml_document doc;
    write_polygon_xml(p, doc.append_child("polygon"));
    t_polygon read;
    ASSERT_TRUE(read_polygon_xml(read, doc.child("polygon")));
    EXPECT_DOUBLE_EQ(read.edges[1].centre.x, 10);
    EXPECT_DOUBLE_EQ(read.edges[1].centre.y, 5);
    EXPECT_DOUBLE_EQ(read.edges[1].radius, 5);
}

// A disc drawn as one arc a hair short of a full turn and the flat straight edge that closes
// it, its coordinates in full (turned as an insert of a drawing leaves them), written as the
// writer keeps it and read back. Every number rounds to six decimals, so the end vertex misses
// the circle through the start vertex by up to about 3e-6; moved onto the chord's bisector, the
// centre of a disc 35 nm short of a full turn went 0.31 of its radius 20 astray (a hundredth of
// a degree short: 1.75e-3). Read back, the disc must stand where it was drawn: its centre where
// it was written, and its outline as the screen draws it and as it is cut (Boost.Geometry: area
// and centroid of the outlines in chords) and its box within the rounding of the drawn disc.
struct t_near_full_disc_case {
    std::string name;
    double sweep;  // degrees
    double scale;  // of radius 20
    double turn;   // degrees: where the start vertex lies
    bool clockwise;
};

void PrintTo(const t_near_full_disc_case& c, std::ostream* out) { *out << c.name; }

class geometry_near_full_disc : public ::testing::TestWithParam<t_near_full_disc_case> {};

TEST_P(geometry_near_full_disc, read_back_where_it_was_drawn) {
    const t_near_full_disc_case& c = GetParam();
    const double r = 20.0 * c.scale;
    const t_point centre{c.scale * 20.3141592653, c.scale * 20.2718281828};
    const double sweep = c.clockwise ? -c.sweep : c.sweep;
    const t_polygon drawn = outline_chords::disc_of_one_arc(centre, r, c.turn, sweep);
    pugi::xml_document reread;
    t_polygon read;
    ASSERT_TRUE(written_and_read(drawn, read, reread));
    ASSERT_EQ(read.count(), 2);

    const pugi::xml_node arc = reread.child("polygon").child("vertex").child("arc");
    EXPECT_NEAR(read.edges[0].centre.x, std::strtod(arc.child_value("center_x"), nullptr), k_arc_rounding_tolerance);
    EXPECT_NEAR(read.edges[0].centre.y, std::strtod(arc.child_value("center_y"), nullptr), k_arc_rounding_tolerance);

    // Six decimals move a vertex or the centre by up to 7.1e-7, the radius by up to 1.42e-6.
    const double near = 3e-6;
    outline_chords::t_chords expected;
    expected.outer().push_back({drawn.vertices[0].x, drawn.vertices[0].y});
    outline_chords::append_arc(expected, centre, r, c.turn, sweep);
    boost::geometry::correct(expected);
    const double area = boost::geometry::area(expected);
    const t_point expected_centroid = outline_chords::centroid_of(expected);
    t_polygon cut = read;
    split_arcs_that_miss_their_end(cut);
    for (const t_polygon* taken : {&read, &cut}) {
        const char* how = taken == &read ? "as drawn" : "as cut";
        const outline_chords::t_chords outline = outline_chords::as_drawn(*taken);
        EXPECT_NEAR(boost::geometry::area(outline), area, 2.0 * k_pi * r * near) << how;
        const t_point centroid = outline_chords::centroid_of(outline);
        EXPECT_NEAR(centroid.x, expected_centroid.x, near) << how;
        EXPECT_NEAR(centroid.y, expected_centroid.y, near) << how;
        EXPECT_NEAR(std::fabs(polygon_area(*taken)), k_pi * r * r, 2.0 * k_pi * r * near) << how;
    }
    EXPECT_NEAR(read.min_x, centre.x - r, near);
    EXPECT_NEAR(read.max_x, centre.x + r, near);
    EXPECT_NEAR(read.min_y, centre.y - r, near);
    EXPECT_NEAR(read.max_y, centre.y + r, near);
}

// Discs 1e-4, 1e-3 and 1e-2 degrees short of a full turn at 1, 10 and 100 times radius 20,
// starting upright and turned 30, 45, 90 and 135 degrees; some of them clockwise.
std::vector<t_near_full_disc_case> near_full_disc_cases() {
    std::vector<t_near_full_disc_case> cases;
    const std::pair<const char*, double> sweeps[] = {{"359_9999", 359.9999}, {"359_999", 359.999}, {"359_99", 359.99}};
    for (const auto& [sweep_name, sweep] : sweeps)
        for (const double scale : {1.0, 10.0, 100.0})
            for (const double turn : {0.0, 30.0, 45.0, 90.0, 135.0})
                for (const bool clockwise : {false, true}) {
                    if (clockwise && scale != 1.0) continue;
                    cases.push_back({std::string("sweep_") + sweep_name + "_scale_" + std::to_string(int(scale)) +
                                         "_turned_" + std::to_string(int(turn)) + (clockwise ? "_clockwise" : ""),
                                     sweep, scale, turn, clockwise});
                }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(geometry_shape_xml, geometry_near_full_disc, ::testing::ValuesIn(near_full_disc_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(geometry_shape_xml, big_numbers_are_not_cut) {
    t_polygon p = make_polygon({{1e20, 0}, {-1.5e30, 2}, {0, 3}});
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("polygon");
    write_polygon_xml(p, element);
    t_polygon read;
    ASSERT_TRUE(read_polygon_xml(read, element));
    EXPECT_DOUBLE_EQ(read.vertices[0].x, 1e20);
    EXPECT_DOUBLE_EQ(read.vertices[1].x, -1.5e30);
}

struct t_round_trip_case {
    std::string name;
    t_part_shape shape;
    std::vector<std::string> children;  // of the part shape element
};

std::vector<t_round_trip_case> round_trip_cases() {
    std::vector<t_round_trip_case> cases;
    auto make = [](t_shape main, std::optional<std::vector<t_shape>> holes) {
        t_part_shape ps;
        ps.main_shape = std::move(main);
        ps.holes = std::move(holes);
        return ps;
    };
    t_polygon clockwise_arc = make_polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    make_arc(clockwise_arc, 3, 0, 2, 1);
    cases.push_back({"polygon without arcs", make(rectangle_shape(0, 0, 12.5, 7.25), std::nullopt),
                     {"main_shape"}});
    cases.push_back({"polygon with a counter-clockwise arc",
                     make(polygon_shape(block_with_rounded_corner()), std::nullopt),
                     {"main_shape"}});
    cases.push_back({"polygon with a clockwise arc", make(polygon_shape(clockwise_arc), std::nullopt),
                     {"main_shape"}});
    cases.push_back({"circle", make(circle_shape(3.5, -2, 1.25), std::nullopt), {"main_shape"}});
    cases.push_back({"part shape with holes",
                     make(rectangle_shape(0, 0, 100, 50),
                          std::vector<t_shape>{rectangle_shape(10, 10, 5, 5),
                                               circle_shape(50, 25, 10),
                                               polygon_shape(block_with_rounded_corner())}),
                     {"main_shape", "holes"}});
    return cases;
}

TEST(geometry_shape_xml, round_trips) {
    for (const t_round_trip_case& c : round_trip_cases()) {
        pugi::xml_document doc;
        pugi::xml_node element = doc.append_child("shape");
        ASSERT_TRUE(write_part_shape_xml(c.shape, element)) << c.name;
        EXPECT_EQ(child_names(element), c.children) << c.name;

        // Through text, as in a file.
        std::ostringstream text;
        doc.save(text);
        pugi::xml_document reread_doc;
        ASSERT_TRUE(reread_doc.load_string(text.str().c_str())) << c.name;

        t_part_shape read;
        ASSERT_TRUE(read_part_shape_xml(read, reread_doc.child("shape"))) << c.name;
        EXPECT_TRUE(equal_part_shapes(read, c.shape)) << c.name << "\n" << text.str();
        EXPECT_EQ(read.holes.has_value(), c.shape.holes.has_value()) << c.name;
    }
}

TEST(geometry_shape_xml, shape_and_circle_layout) {
    pugi::xml_document doc;
    pugi::xml_node circle = doc.append_child("circle");
    write_circle_xml(*circle_shape(1, 2, 3).circle, circle);
    EXPECT_EQ(raw_xml(circle), "<circle><center_x>1.000000</center_x><center_y>2.000000"
                               "</center_y><radius>3.000000</radius></circle>");

    t_shape both = circle_shape(0, 0, 1);
    both.polygon = unit_square();
    pugi::xml_node shape = doc.append_child("shape");
    write_shape_xml(both, shape);
    EXPECT_EQ(child_names(shape), (std::vector<std::string>{"polygon", "circle"}));

    pugi::xml_node empty = doc.append_child("empty");
    write_shape_xml(t_shape{}, empty);
    EXPECT_FALSE(empty.first_child());

    // An empty hole list is not written, like a missing one.
    t_part_shape no_holes;
    no_holes.main_shape = rectangle_shape(0, 0, 1, 1);
    pugi::xml_node part = doc.append_child("part");
    write_part_shape_xml(no_holes, part);
    EXPECT_EQ(child_names(part), (std::vector<std::string>{"main_shape"}));
}

struct t_polygon_read_case {
    std::string name;
    std::string xml;
    bool read;
    int count;
};

TEST(geometry_shape_xml, polygon_reader_on_malformed_input) {
    const std::string v = "<vertex><x>1</x><y>2</y></vertex>";
    const std::string arc_values =
        "<center_x>0</center_x><center_y>0</center_y><radius>1</radius>"
        "<start_angle>0</start_angle><end_angle>90</end_angle><sweep_angle>90</sweep_angle>";
    const std::vector<t_polygon_read_case> cases = {
        {"complete", "<p><num_vertices>2</num_vertices>" + v + v + "</p>", true, 2},
        {"vertex without y", "<p><num_vertices>2</num_vertices>" + v +
                                 "<vertex><x>1</x></vertex></p>", false, 0},
        {"vertex without x", "<p><num_vertices>1</num_vertices><vertex><y>1</y></vertex></p>",
         false, 0},
        {"fewer vertices than declared", "<p><num_vertices>3</num_vertices>" + v + v + "</p>",
         false, 0},
        {"huge count", "<p><num_vertices>2147483647</num_vertices>" + v + "</p>", false, 0},
        {"count beyond int", "<p><num_vertices>99999999999999999999</num_vertices>" + v + "</p>",
         false, 0},
        {"negative count", "<p><num_vertices>-4</num_vertices>" + v + "</p>", true, 0},
        {"count not a number", "<p><num_vertices>four</num_vertices>" + v + "</p>", true, 0},
        // The count only repeats what the vertices say: every vertex is taken without it.
        {"no count", "<p>" + v + v + "</p>", true, 2},
        {"no count, no vertices", "<p></p>", true, 0},
        {"more vertices than declared", "<p><num_vertices>1</num_vertices>" + v + v + "</p>",
         true, 1},
        {"other children are skipped",
         "<p><num_vertices>2</num_vertices><note/>" + v + "<note/>" + v + "</p>", true, 2},
        {"arc flag without arc",
         "<p><num_vertices>1</num_vertices><vertex><x>1</x><y>0</y><is_arc>1</is_arc>"
         "</vertex></p>", false, 0},
        {"arc without direction",
         "<p><num_vertices>1</num_vertices><vertex><x>1</x><y>0</y><is_arc>1</is_arc><arc>" +
             arc_values + "</arc></vertex></p>", false, 0},
        // An arc whose record is missing or incomplete is the arc its bulge gives, when it has one.
        {"arc flag without arc, with a bulge",
         "<p><num_vertices>2</num_vertices><vertex><x>1</x><y>0</y><bulge>1</bulge><is_arc>1</is_arc>"
         "</vertex>" + v + "</p>", true, 2},
        {"arc without direction, with a bulge",
         "<p><num_vertices>2</num_vertices><vertex><x>1</x><y>0</y><bulge>-0.5</bulge><is_arc>1</is_arc><arc>" +
             arc_values + "</arc></vertex>" + v + "</p>", true, 2},
        {"arc flag without arc, bulge within 1e-6 of 0",
         "<p><num_vertices>2</num_vertices><vertex><x>1</x><y>0</y><bulge>0.0000005</bulge><is_arc>1</is_arc>"
         "</vertex>" + v + "</p>", false, 0},
        {"arc without sweep",
         "<p><num_vertices>1</num_vertices><vertex><x>1</x><y>0</y><is_arc>1</is_arc><arc>"
         "<direction>0</direction><center_x>0</center_x><center_y>0</center_y><radius>1</radius>"
         "<start_angle>0</start_angle><end_angle>90</end_angle></arc></vertex></p>", false, 0},
        {"arc flag 0 ignores a broken arc",
         "<p><num_vertices>1</num_vertices><vertex><x>1</x><y>0</y><is_arc>0</is_arc><arc/>"
         "</vertex></p>", true, 1},
        {"numbers that are not numbers",
         "<p><num_vertices>1</num_vertices><vertex><x>abc</x><y></y></vertex></p>", true, 1},
    };
    for (const t_polygon_read_case& c : cases) {
        pugi::xml_document doc;
        const pugi::xml_node element = parse(doc, c.xml);
        t_polygon p = unit_square();  // replaced in every case
        p.area = 3;
        EXPECT_EQ(read_polygon_xml(p, element), c.read) << c.name;
        EXPECT_EQ(p.count(), c.count) << c.name;
        EXPECT_EQ(p.edges.size(), static_cast<size_t>(c.count)) << c.name;
        EXPECT_EQ(p.area, 3) << c.name << ": the area is not the reader's";
        if (!c.read) {
            EXPECT_EQ(p.min_x, 1.79769e307) << c.name;
        }
    }

    t_polygon from_null = unit_square();
    EXPECT_TRUE(read_polygon_xml(from_null, pugi::xml_node()));
    EXPECT_EQ(from_null.count(), 0);
    EXPECT_EQ(from_null.max_x, 0.0);
}

// An arc edge whose record is lost is read as the arc its bulge describes: the same centre,
// radius and turn as the arc written with its record, within what six decimals of a bulge keep.
TEST(geometry_shape_xml, an_arc_without_its_record_is_taken_from_its_bulge) {
    for (const bool clockwise : {false, true}) {
        t_polygon written = block_with_rounded_corner();
        if (clockwise) {
            // The block's corner cut by an arc about (30, 0) instead, turning clockwise. A bulge
            // tells a clockwise turn by its sign, as a drawing's bulges do, and the edge refresh
            // fills an arc's bulge so.
            written = make_polygon({{0, 0}, {20, 0}, {30, 10}, {0, 10}});
            make_arc(written, 1, 30, 0, 1);
        }
        written.update_bounding_box();
        pugi::xml_document doc;
        pugi::xml_node element = doc.append_child("polygon");
        write_polygon_xml(written, element);
        pugi::xml_node vertex = element.child("vertex").next_sibling("vertex");
        ASSERT_TRUE(vertex.remove_child("arc"));
        EXPECT_EQ(missing_vertex_element(vertex), nullptr);

        t_polygon read;
        ASSERT_TRUE(read_polygon_xml(read, element));
        ASSERT_EQ(read.count(), 4);
        const t_arc& expected = written.edges[1];
        const t_arc& edge = read.edges[1];
        EXPECT_EQ(edge.is_arc, 1) << clockwise;
        EXPECT_EQ(edge.direction, expected.direction) << clockwise;
        EXPECT_NEAR(edge.centre.x, expected.centre.x, 1e-4) << clockwise;
        EXPECT_NEAR(edge.centre.y, expected.centre.y, 1e-4) << clockwise;
        EXPECT_NEAR(edge.radius, expected.radius, 1e-4) << clockwise;
        EXPECT_NEAR(edge.sweep_angle, expected.sweep_angle, 1e-4) << clockwise;
        EXPECT_NEAR(read.max_x - read.min_x, written.max_x - written.min_x, 1e-4) << clockwise;

        // Without a bulge the arc cannot be known: the vertex is named as lacking it.
        ASSERT_TRUE(vertex.remove_child("bulge"));
        EXPECT_STREQ(missing_vertex_element(vertex), "arc");
        EXPECT_FALSE(read_polygon_xml(read, element));
    }
}

// ---- a clockwise arc's bulge ----

// Where an arc's record comes from: a record without a bulge as the program wrote it, an arc
// built from a centre (as the vertex table and the shape editor build them), and a record
// written before bulges carried their sign (clockwise, bulge 1).
struct t_signed_bulge_case {
    const char* name;
    std::string xml;            // a polygon element, or "" for `built`
    t_polygon (*built)();       // the outline when there is no text
    const char* written_bulge;  // the "bulge" text of edge 0 when the outline is saved
};

void PrintTo(const t_signed_bulge_case& c, std::ostream* out) { *out << c.name; }

// A half disc of radius 5 about (5, 0) above its diameter from (0, 0) to (10, 0): its arc turns
// clockwise from (0, 0) over (5, 5) to (10, 0).
std::string half_disc_xml(uint8_t direction, const char* bulge) {
    const std::string record = std::string(bulge[0] ? "<bulge>" : "") + bulge + (bulge[0] ? "</bulge>" : "") +
                               "<is_arc>1</is_arc><arc><direction>" + std::to_string(direction) +
                               "</direction><center_x>5.000000</center_x><center_y>0.000000</center_y>"
                               "<radius>5.000000</radius><start_angle>180.000000</start_angle>"
                               "<end_angle>0.000000</end_angle><sweep_angle>180.000000</sweep_angle></arc>";
    const double end_x = direction == 1 ? 10.0 : 0.0, start_x = 10.0 - end_x;
    return "<polygon><num_vertices>2</num_vertices><vertex><x>" + std::to_string(start_x) + "</x><y>0</y>" + record +
           "</vertex><vertex><x>" + std::to_string(end_x) + "</x><y>0</y></vertex></polygon>";
}

t_polygon clockwise_quarter_built_from_its_centre() {
    // A 10 x 10 square whose top right corner is bitten by a clockwise quarter about (10, 10).
    t_polygon p = make_polygon({{10, 5}, {5, 10}, {0, 10}, {0, 0}, {10, 0}});
    make_arc(p, 0, 10, 10, 1);
    return p;
}

class signed_bulge : public ::testing::TestWithParam<t_signed_bulge_case> {};

// The outline is saved; its "bulge" tells the arc's turn by its sign. With the arc records lost
// (the arc flag and its record removed), the outline read back from the bulges alone is the one
// the records give: same turn, centre and radius, not the arc mirrored about its chord.
TEST_P(signed_bulge, a_saved_arc_read_back_from_its_bulge_is_the_same_arc) {
    const t_signed_bulge_case& c = GetParam();
    t_polygon source;
    if (c.built) {
        source = c.built();
    } else {
        pugi::xml_document text;
        ASSERT_TRUE(read_polygon_xml(source, parse(text, c.xml)));
    }
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("polygon");
    write_polygon_xml(source, element);
    EXPECT_STREQ(element.child("vertex").child("bulge").text().get(), c.written_bulge);

    for (pugi::xml_node v = element.child("vertex"); v; v = v.next_sibling("vertex")) {
        v.remove_child("is_arc");
        v.remove_child("arc");
    }
    t_polygon read;
    ASSERT_TRUE(read_polygon_xml(read, element));
    ASSERT_EQ(read.count(), source.count());
    for (size_t i = 0; i < read.edges.size(); ++i) {
        const t_arc& want = source.edges[i];
        const t_arc& got = read.edges[i];
        ASSERT_EQ(got.is_arc, want.is_arc) << "edge " << i;
        if (!want.is_arc) continue;
        EXPECT_EQ(got.direction, want.direction) << "edge " << i;
        EXPECT_NEAR(got.centre.x, want.centre.x, 1e-4) << "edge " << i;
        EXPECT_NEAR(got.centre.y, want.centre.y, 1e-4) << "edge " << i;
        EXPECT_NEAR(got.radius, want.radius, 1e-4) << "edge " << i;
    }
    EXPECT_NEAR(polygon_area(read), polygon_area(source), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    geometry_shape_xml, signed_bulge,
    ::testing::Values(
        t_signed_bulge_case{"clockwise_record_without_bulge", half_disc_xml(1, ""), nullptr, "-1.000000"},
        t_signed_bulge_case{"counterclockwise_record_without_bulge", half_disc_xml(0, ""), nullptr, "1.000000"},
        t_signed_bulge_case{"clockwise_arc_built_from_its_centre", "", clockwise_quarter_built_from_its_centre,
                            "-0.414214"},
        // Written before the sign: its record wins on reading, as it always did, and it is saved
        // again with the sign of its turn.
        t_signed_bulge_case{"clockwise_record_written_with_an_unsigned_bulge", half_disc_xml(1, "1.000000"), nullptr,
                            "-1.000000"}),
    [](const auto& info) { return std::string(info.param.name); });

// A record written before bulges carried their sign reads as it always did: its record decides
// the arc, whatever the bulge says.
TEST(geometry_shape_xml, an_unsigned_bulge_beside_a_clockwise_record_reads_as_the_record) {
    pugi::xml_document text;
    t_polygon p;
    ASSERT_TRUE(read_polygon_xml(p, parse(text, half_disc_xml(1, "1.000000"))));
    ASSERT_EQ(p.count(), 2);
    EXPECT_EQ(p.edges[0].is_arc, 1);
    EXPECT_EQ(p.edges[0].direction, 1);
    EXPECT_EQ(p.edges[0].centre.x, 5.0);
    EXPECT_EQ(p.edges[0].centre.y, 0.0);
    EXPECT_NEAR(p.max_y, 5.0, 1e-12) << "the arc stands above its diameter";
    EXPECT_NEAR(p.min_y, 0.0, 1e-12);
}

// Outlines whose saved form is counted: straight and arc edges, both turns, long number texts;
// `short_by` is how many numbers may count one character short (a far power of ten).
struct t_counted_outline {
    const char* name;
    t_polygon (*make)();
    size_t short_by;
};

void PrintTo(const t_counted_outline& c, std::ostream* out) { *out << c.name; }

class least_polygon_xml_size_test : public ::testing::TestWithParam<t_counted_outline> {};

// The count is read against the bytes the saved file gives the polygon's children, taken off
// the saved text between the polygon's own lines, at every depth an outline of a project stands
// at and more: never above them, and equal but for the numbers a case names.
TEST_P(least_polygon_xml_size_test, is_what_the_saved_file_holds_at_most) {
    const t_polygon polygon = GetParam().make();
    for (int depth = 0; depth <= 12; ++depth) {
        pugi::xml_document doc;
        pugi::xml_node parent = doc;
        for (int level = 0; level < depth; ++level) parent = parent.append_child("level");
        write_polygon_xml(polygon, parent.append_child("polygon"));

        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(save_xml_document(doc, file));
        std::string text(static_cast<size_t>(std::ftell(file)), '\0');
        std::rewind(file);
        ASSERT_EQ(std::fread(text.data(), 1, text.size(), file), text.size());
        std::fclose(file);

        const std::string open = "<polygon>\n";
        const size_t first = text.find(open);
        const size_t close = text.find("</polygon>");
        ASSERT_NE(first, std::string::npos) << depth;
        ASSERT_NE(close, std::string::npos) << depth;
        const size_t children = close - static_cast<size_t>(depth) - (first + open.size());
        const std::uintmax_t least = least_polygon_xml_size(polygon, depth);
        EXPECT_LE(least, children) << "depth " << depth;
        EXPECT_GE(least + GetParam().short_by, children) << "depth " << depth;
    }
}

t_polygon counted_square() { return make_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}); }
t_polygon counted_rounded_block() { return block_with_rounded_corner(); }
// Numbers at and about the powers of ten up to 1e22, of either sign.
t_polygon counted_clockwise_arcs() {
    t_polygon p = make_polygon({{-0.0000001, -9.5}, {99.99, -1e22}, {1e21 - 65536, 999999.9}, {-100, 1e6}});
    make_arc(p, 1, 30, 0, 1);
    make_arc(p, 3, -1e3, 5, 1);
    return p;
}
t_polygon counted_far_outline() {
    t_polygon p = make_polygon({{-1.25e300, -3e299}, {7.5e250, -4.5e299}, {1.5e300, 9.9e300}, {-2e15, 9e299}});
    make_arc(p, 2, 0, 1.1e300, 0);
    return p;
}
t_polygon counted_far_powers_of_ten() { return make_polygon({{1e300, -1e100}, {1e30, 1e23}, {-1e200, 0}}); }
t_polygon counted_empty() { return t_polygon{}; }

INSTANTIATE_TEST_SUITE_P(
    geometry_shape_xml, least_polygon_xml_size_test,
    ::testing::Values(t_counted_outline{"square", counted_square, 0},
                      t_counted_outline{"rounded_block", counted_rounded_block, 0},
                      t_counted_outline{"clockwise_arcs", counted_clockwise_arcs, 0},
                      t_counted_outline{"far_outline", counted_far_outline, 0},
                      t_counted_outline{"far_powers_of_ten", counted_far_powers_of_ten, 5},
                      t_counted_outline{"empty", counted_empty, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(geometry_shape_xml, shape_reader_on_malformed_input) {
    struct t_case {
        std::string name;
        std::string xml;
        bool read;
        bool polygon;
        bool circle;
    };
    const std::vector<t_case> cases = {
        {"circle", "<s><circle><center_x>1</center_x><center_y>2</center_y><radius>3</radius>"
                   "</circle></s>", true, false, true},
        {"circle without center_x", "<s><circle><center_y>2</center_y><radius>3</radius>"
                                    "</circle></s>", false, false, true},
        {"polygon", "<s><polygon><num_vertices>0</num_vertices></polygon></s>", true, true,
         false},
        {"malformed polygon", "<s><polygon><num_vertices>1</num_vertices></polygon></s>", false,
         false, false},
        {"neither", "<s><square/></s>", true, false, false},
        {"both", "<s><polygon/><circle><center_x>1</center_x><center_y>2</center_y>"
                 "<radius>3</radius></circle></s>", true, true, true},
    };
    for (const t_case& c : cases) {
        pugi::xml_document doc;
        t_shape shape = rectangle_shape(0, 0, 1, 1);
        EXPECT_EQ(read_shape_xml(shape, parse(doc, c.xml)), c.read) << c.name;
        EXPECT_EQ(shape.polygon.has_value(), c.polygon) << c.name;
        EXPECT_EQ(shape.circle.has_value(), c.circle) << c.name;
    }

    pugi::xml_document doc;
    t_shape partial;
    read_shape_xml(partial, parse(doc, "<s><circle><radius>3</radius></circle></s>"));
    ASSERT_TRUE(partial.circle.has_value());
    EXPECT_EQ(partial.circle->radius, 0.0);
    EXPECT_EQ(partial.circle->centre_x, 0.0);
    EXPECT_EQ(partial.circle->max_x, 0.0);
    EXPECT_EQ(partial.circle->width, 0.0);

    t_shape full;
    read_shape_xml(full, parse(doc, "<s><circle><center_x>1</center_x><center_y>2</center_y>"
                                    "<radius>3</radius></circle></s>"));
    EXPECT_EQ(full.circle->min_x, -2.0);
    EXPECT_EQ(full.circle->max_y, 5.0);
    EXPECT_EQ(full.circle->area, 0.0);

    t_shape cleared = rectangle_shape(0, 0, 1, 1);
    EXPECT_TRUE(read_shape_xml(cleared, pugi::xml_node()));
    EXPECT_TRUE(cleared.empty());
}

TEST(geometry_shape_xml, part_shape_reader_keeps_no_list_and_empty_list_apart) {
    struct t_case {
        std::string name;
        std::string xml;
        bool read;
        bool main_shape;
        int holes;  // -1: no hole list
    };
    const std::string square =
        "<polygon><num_vertices>1</num_vertices><vertex><x>0</x><y>0</y></vertex></polygon>";
    const std::string broken = "<polygon><num_vertices>1</num_vertices></polygon>";
    const std::vector<t_case> cases = {
        {"main shape only", "<ps><main_shape>" + square + "</main_shape></ps>", true, true, -1},
        {"empty holes element", "<ps><main_shape>" + square + "</main_shape><holes/></ps>", true,
         true, 0},
        {"two holes", "<ps><main_shape>" + square + "</main_shape><holes><hole>" + square +
                          "</hole><hole>" + square + "</hole></holes></ps>", true, true, 2},
        {"no main shape", "<ps><holes><hole>" + square + "</hole></holes></ps>", true, false, 1},
        {"broken hole is left out", "<ps><main_shape>" + square + "</main_shape><holes><hole>" +
                                        broken + "</hole><hole>" + square + "</hole></holes></ps>",
         false, true, 1},
        {"broken main shape", "<ps><main_shape>" + broken + "</main_shape></ps>", false, true, -1},
        {"nothing", "<ps/>", true, false, -1},
    };
    for (const t_case& c : cases) {
        pugi::xml_document doc;
        t_part_shape ps;
        EXPECT_EQ(read_part_shape_xml(ps, parse(doc, c.xml)), c.read) << c.name;
        EXPECT_EQ(ps.main_shape.has_value(), c.main_shape) << c.name;
        EXPECT_EQ(ps.holes.has_value(), c.holes >= 0) << c.name;
        if (ps.holes) {
            EXPECT_EQ(static_cast<int>(ps.holes->size()), c.holes) << c.name;
        }
    }
    pugi::xml_document doc;
    t_part_shape broken_main;
    read_part_shape_xml(broken_main,
                        parse(doc, "<ps><main_shape>" + broken + "</main_shape></ps>"));
    EXPECT_TRUE(broken_main.main_shape->empty()) << "no half-read outline";

    t_part_shape from_null;
    EXPECT_TRUE(read_part_shape_xml(from_null, pugi::xml_node()));
    EXPECT_FALSE(from_null.main_shape.has_value());
    EXPECT_FALSE(from_null.holes.has_value());
}

// What keeps an outline element from standing for the outline it would be read as, named by
// the element at fault: the check every reader of outlines in files applies before it reads.
struct t_fault_case {
    const char* name;
    const char* xml;  // a part shape element
    const char* key;  // "" when nothing is at fault
    const char* text;
    bool missing;
};

void PrintTo(const t_fault_case& c, std::ostream* out) { *out << c.name; }

class geometry_outline_fault : public ::testing::TestWithParam<t_fault_case> {};

TEST_P(geometry_outline_fault, names_the_element_at_fault) {
    const t_fault_case& c = GetParam();
    pugi::xml_document doc;
    const t_outline_fault fault = part_shape_xml_fault(parse(doc, c.xml));
    EXPECT_EQ(fault.key, c.key);
    EXPECT_EQ(fault.text, c.text);
    EXPECT_EQ(fault.missing, c.missing);
    EXPECT_EQ(static_cast<bool>(fault), std::string(c.key) != "");
    if (fault) return;
    // What passes reads whole: every outline element the check looked at gives its shape.
    t_part_shape read;
    EXPECT_TRUE(read_part_shape_xml(read, doc.first_child()));
}

#define VERTEX(x, y) "<vertex><x>" x "</x><y>" y "</y></vertex>"
#define TRIANGLE VERTEX("0", "0") VERTEX("60", "0") VERTEX("0", "40")
#define CIRCLE(cx, cy, r) "<circle><center_x>" cx "</center_x><center_y>" cy "</center_y><radius>" r "</radius></circle>"

INSTANTIATE_TEST_SUITE_P(
    geometry_shape_xml, geometry_outline_fault,
    ::testing::Values(
        t_fault_case{"triangle", "<s><main_shape><polygon>" TRIANGLE "</polygon></main_shape></s>", "", "", false},
        t_fault_case{"counted_triangle_with_a_circle_hole",
                     "<s><main_shape><polygon><num_vertices>3</num_vertices>" TRIANGLE "</polygon></main_shape>"
                     "<holes><hole>" CIRCLE("10", "10", "2") "</hole></holes></s>",
                     "", "", false},
        t_fault_case{"numbers_with_blanks_about_them",
                     "<s><main_shape><polygon>" VERTEX(" 1.5\n", "\t-2 ") VERTEX("60", "0") VERTEX("0", "40")
                     "</polygon></main_shape></s>",
                     "", "", false},
        t_fault_case{"coordinates_at_the_bound",
                     "<s><main_shape><polygon>" VERTEX("-1e15", "1e15") VERTEX("1e15", "0") VERTEX("0", "40")
                     "</polygon></main_shape></s>",
                     "", "", false},
        t_fault_case{"no_main_shape_no_holes", "<s/>", "", "", false},
        t_fault_case{"a_hole_of_nothing", "<s><main_shape>" CIRCLE("0", "0", "5") "</main_shape><holes><hole/></holes></s>",
                     "", "", false},
        t_fault_case{"count_above_its_vertices",
                     "<s><main_shape><polygon><num_vertices>4</num_vertices>" TRIANGLE "</polygon></main_shape></s>",
                     "num_vertices", "4", false},
        t_fault_case{"no_vertex", "<s><main_shape><polygon/></main_shape></s>", "vertex", "", true},
        // What earlier releases wrote for an outline an edit or a run had emptied, and read as the
        // empty polygon; only a count of 0 that is a whole number says so.
        t_fault_case{"count_0_and_no_vertex",
                     "<s><main_shape><polygon><num_vertices>0</num_vertices></polygon></main_shape></s>", "", "",
                     false},
        t_fault_case{"count_0_and_no_vertex_as_a_hole",
                     "<s><main_shape><polygon>" TRIANGLE "</polygon></main_shape><holes><hole><polygon>"
                     "<num_vertices>0</num_vertices></polygon></hole></holes></s>",
                     "", "", false},
        t_fault_case{"count_no_number_and_no_vertex",
                     "<s><main_shape><polygon><num_vertices>none</num_vertices></polygon></main_shape></s>", "vertex",
                     "", true},
        // What earlier releases wrote for a shape without an outline, and read as none.
        t_fault_case{"main_shape_of_nothing", "<s><main_shape/></s>", "", "", false},
        t_fault_case{"main_shape_of_unknown_elements", "<s><main_shape><square/></main_shape></s>", "polygon", "",
                     true},
        t_fault_case{"vertex_without_y",
                     "<s><main_shape><polygon>" VERTEX("0", "0") "<vertex><x>1</x></vertex>" VERTEX("0", "40")
                     "</polygon></main_shape></s>",
                     "y", "", true},
        t_fault_case{"circle_without_radius",
                     "<s><main_shape><circle><center_x>1</center_x><center_y>2</center_y></circle></main_shape></s>",
                     "radius", "", true},
        t_fault_case{"circle_of_nothing", "<s><main_shape><circle/></main_shape></s>", "center_x", "", true},
        t_fault_case{"hole_circle_without_centre_y",
                     "<s><main_shape>" CIRCLE("0", "0", "5") "</main_shape><holes><hole><circle><center_x>1</center_x>"
                     "<radius>1</radius></circle></hole></holes></s>",
                     "center_y", "", true},
        t_fault_case{"coordinate_no_number",
                     "<s><main_shape><polygon>" VERTEX("abc", "0") VERTEX("60", "0") VERTEX("0", "40")
                     "</polygon></main_shape></s>",
                     "x", "abc", false},
        t_fault_case{"coordinate_without_text",
                     "<s><main_shape><polygon>" VERTEX("0", "") VERTEX("60", "0") VERTEX("0", "40")
                     "</polygon></main_shape></s>",
                     "y", "", false},
        t_fault_case{"coordinate_with_more_than_a_number",
                     "<s><main_shape><polygon>" VERTEX("0", "4 0") VERTEX("60", "0") VERTEX("0", "40")
                     "</polygon></main_shape></s>",
                     "y", "4 0", false},
        t_fault_case{"coordinate_beyond_the_bound",
                     "<s><main_shape><polygon>" VERTEX("1.000001e15", "0") VERTEX("60", "0") VERTEX("0", "40")
                     "</polygon></main_shape></s>",
                     "x", "1.000001e15", false},
        t_fault_case{"coordinate_not_a_number",
                     "<s><main_shape><polygon>" VERTEX("nan", "0") VERTEX("60", "0") VERTEX("0", "40")
                     "</polygon></main_shape></s>",
                     "x", "nan", false},
        t_fault_case{"radius_negative", "<s><main_shape>" CIRCLE("0", "0", "-1") "</main_shape></s>", "radius", "-1",
                     false},
        t_fault_case{"radius_beyond_the_bound", "<s><main_shape>" CIRCLE("0", "0", "2e15") "</main_shape></s>",
                     "radius", "2e15", false},
        t_fault_case{"bulge_infinite",
                     "<s><main_shape><polygon><vertex><x>0</x><y>0</y><bulge>-inf</bulge><is_arc>1</is_arc></vertex>"
                     VERTEX("60", "0") VERTEX("0", "40") "</polygon></main_shape></s>",
                     "bulge", "-inf", false},
        t_fault_case{"arc_flag_no_number",
                     "<s><main_shape><polygon><vertex><x>0</x><y>0</y><bulge>0.5</bulge><is_arc>one</is_arc></vertex>"
                     VERTEX("60", "0") VERTEX("0", "40") "</polygon></main_shape></s>",
                     "is_arc", "one", false},
        t_fault_case{"arc_without_record_or_bulge",
                     "<s><main_shape><polygon><vertex><x>0</x><y>0</y><is_arc>1</is_arc></vertex>"
                     VERTEX("60", "0") VERTEX("0", "40") "</polygon></main_shape></s>",
                     "arc", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

#undef CIRCLE
#undef TRIANGLE
#undef VERTEX

class geometry_polygon_file : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("velmora_polygon_file_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& contents) {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }

    std::filesystem::path dir_;
};

std::string sample_path() {
    return std::string(VELMORA_TEST_DATA_DIR) + "/geometry/polygon_file_with_arcs.xml";
}

std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST_F(geometry_polygon_file, loads_the_sample) {
    t_polygon p;
    p.area = 2;
    ASSERT_TRUE(p.load_polygon_file(sample_path()));
    EXPECT_EQ(p.area, 2) << "the area is not read";
    t_polygon expected = block_with_rounded_corner();
    expected.area = 2;
    EXPECT_TRUE(p.equals(expected, 1e-9));
    EXPECT_DOUBLE_EQ(p.max_x, 30);
}

TEST_F(geometry_polygon_file, failures_leave_the_polygon_unchanged) {
    struct t_case {
        std::string name;
        std::string contents;
    };
    const std::vector<t_case> cases = {
        {"wrong root", "<root><polygon><num_vertices>0</num_vertices></polygon></root>"},
        {"data without polygon", "<data><shape/></data>"},
        {"not XML", "this is not a polygon"},
        {"empty file", ""},
        {"unclosed element", "<data><polygon><num_vertices>0</num_vertices>"},
        {"malformed polygon", "<data><polygon><num_vertices>2</num_vertices><vertex><x>1</x>"
                              "<y>1</y></vertex></polygon></data>"},
    };
    for (const t_case& c : cases) {
        t_polygon p = unit_square();
        EXPECT_FALSE(p.load_polygon_file(write("case.xml", c.contents))) << c.name;
        EXPECT_TRUE(p.equals(unit_square(), 0)) << c.name;
    }
    t_polygon p = unit_square();
    EXPECT_FALSE(p.load_polygon_file((dir_ / "missing.xml").string()));
    EXPECT_FALSE(p.load_polygon_file(dir_.string())) << "a folder";
    EXPECT_EQ(p.count(), 4);

    // An outline of nothing, or one whose numbers the file does not say, is no polygon to take.
    for (const char* contents :
         {"<data><polygon/></data>", "<data><polygon><num_vertices>0</num_vertices></polygon></data>",
          "<data><polygon><vertex><x>abc</x><y>0</y></vertex><vertex><x>1</x><y>0</y></vertex>"
          "<vertex><x>0</x><y>1</y></vertex></polygon></data>",
          "<data><polygon><vertex><x>1e300</x><y>0</y></vertex><vertex><x>1</x><y>0</y></vertex>"
          "<vertex><x>0</x><y>1</y></vertex></polygon></data>"}) {
        EXPECT_FALSE(p.load_polygon_file(write("empty.xml", contents))) << contents;
        EXPECT_EQ(p.count(), 4) << contents;
    }
}

// A thread whose numeric locale writes 1,5 must still read and write files with '.'.
class geometry_decimal_comma : public geometry_polygon_file {
protected:
    void SetUp() override {
        geometry_polygon_file::SetUp();
        comma_ = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", duplocale(LC_GLOBAL_LOCALE));
        if (comma_ == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
        previous_ = uselocale(comma_);
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
        ASSERT_STREQ(buffer, "1,5");
    }
    void TearDown() override {
        if (comma_ != nullptr) {
            uselocale(previous_);
            freelocale(comma_);
        }
        geometry_polygon_file::TearDown();
    }
    locale_t comma_ = nullptr;
    locale_t previous_ = nullptr;
};

TEST_F(geometry_decimal_comma, polygon_file_reads_with_a_decimal_point) {
    t_polygon p;
    ASSERT_TRUE(p.load_polygon_file(
        write("point.xml", "<data><polygon><num_vertices>1</num_vertices><vertex><x>1.5</x>"
                           "<y>-2.25</y></vertex></polygon></data>")));
    EXPECT_EQ(p.vertices[0].x, 1.5);
    EXPECT_EQ(p.vertices[0].y, -2.25);
}

TEST_F(geometry_decimal_comma, shapes_are_written_with_a_decimal_point) {
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("shape");
    write_shape_xml(circle_shape(1.5, 0, 2.25), element);
    EXPECT_STREQ(element.child("circle").child("center_x").text().get(), "1.500000");
    t_shape read;
    ASSERT_TRUE(read_shape_xml(read, element));
    EXPECT_EQ(read.circle->radius, 2.25);
}

// Hostile polygon files: every one must end in a clean answer.
TEST(geometry_polygon_file_hostile, inputs) {
    struct t_case {
        std::string name;
        std::string contents;
        bool loads;
    };
    std::string many_vertices = "<data><polygon><num_vertices>20000</num_vertices>";
    for (int i = 0; i < 20000; ++i) {
        many_vertices += "<vertex><x>" + std::to_string(i) + "</x><y>0</y></vertex>";
    }
    many_vertices += "</polygon></data>";
    std::string deep = "<data><polygon><num_vertices>1</num_vertices><vertex><x>1</x><y>1</y>";
    for (int i = 0; i < 5000; ++i) deep += "<a>";
    for (int i = 0; i < 5000; ++i) deep += "</a>";
    deep += "</vertex></polygon></data>";
    const std::vector<t_case> cases = {
        {"max count, no vertices", "<data><polygon><num_vertices>2147483647</num_vertices>"
                                   "</polygon></data>", false},
        {"min count", "<data><polygon><num_vertices>-2147483648</num_vertices>"
                      "</polygon></data>", false},
        {"huge values", "<data><polygon><num_vertices>1</num_vertices><vertex><x>1e999</x>"
                        "<y>-1e999</y></vertex></polygon></data>", false},
        {"nan values", "<data><polygon><num_vertices>2</num_vertices><vertex><x>nan</x><y>0</y>"
                       "<is_arc>1</is_arc><arc><direction>1</direction><center_x>nan</center_x>"
                       "<center_y>inf</center_y><radius>0</radius><start_angle>0</start_angle>"
                       "<end_angle>0</end_angle><sweep_angle>0</sweep_angle></arc></vertex>"
                       "<vertex><x>0</x><y>0</y></vertex></polygon></data>", false},
        {"zero-size arc", "<data><polygon><num_vertices>1</num_vertices><vertex><x>0</x><y>0</y>"
                          "<bulge>1</bulge></vertex></polygon></data>", true},
        {"bulge without arc on a zero chord", "<data><polygon><num_vertices>2</num_vertices>"
                                              "<vertex><x>0</x><y>0</y><bulge>-1e300</bulge>"
                                              "</vertex><vertex><x>0</x><y>0</y></vertex>"
                                              "</polygon></data>", true},
        {"many vertices", many_vertices, true},
        {"deep nesting", deep, true},
        {"binary", std::string("\0\x01\xff<data>\xfe", 10), false},
        {"doctype", "<!DOCTYPE data [<!ENTITY a \"aaaa\">]><data><polygon><vertex><x>1</x><y>2</y>"
                    "</vertex></polygon></data>", true},
        {"two data elements", "<data/><data><polygon/></data>", false},
        {"attributes only", "<data><polygon num_vertices=\"5\"/></data>", false},
    };
    for (const t_case& c : cases) {
        t_polygon p;
        EXPECT_EQ(load_polygon_buffer(p, c.contents.data(), c.contents.size()), c.loads)
            << c.name;
    }
}

TEST(geometry_polygon_file_hostile, every_prefix_of_the_sample) {
    const std::string sample = read_whole(sample_path());
    ASSERT_FALSE(sample.empty());
    t_polygon full;
    ASSERT_TRUE(load_polygon_buffer(full, sample.data(), sample.size()));
    for (size_t n = 0; n < sample.size(); ++n) {
        t_polygon p = unit_square();
        if (load_polygon_buffer(p, sample.data(), n)) {
            EXPECT_TRUE(p.equals(full, 0)) << "prefix of " << n << " bytes";
        } else {
            EXPECT_TRUE(p.equals(unit_square(), 0)) << "prefix of " << n << " bytes";
        }
    }
}

}  // namespace
