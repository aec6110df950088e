// The bounds of what rows and result sheets write, judged by the bytes the project writer
// itself writes: never above the least, never below the most, over rows and sheets of every
// field the writers know, with numbers from 0 to the largest double and texts the document
// writer must escape; and the least any result of a run writes, its rows' outlines.
#include "project/written_size.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/file_io.h"
#include "project/project_file.h"

#include "project_test_support.h"

namespace {

using namespace project_test;

struct t_lists {
    t_parts_list parts;
    t_stock_list stock;
    t_nested_sheet_list sheets;
};

// Numbers of every length "%lf" and the mixed-number writer give: 0, small, rounding up to a
// power of ten, far, the largest double, negative, not finite.
double wild_number(std::mt19937& rng)
{
    static const double numbers[] = {0.0,      1.0,     -1.0,   0.5,     9.9999999,  99999.9999996, 1e-7,
                                     1e-300,   -1e-300, 1e22,   1e23,    1e300,      -1e300,
                                     std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                                     std::numeric_limits<double>::infinity(), std::nan("")};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(numbers) - 1);
    std::uniform_real_distribution<double> plain(-5000.0, 5000.0);
    return rng() % 3 == 0 ? plain(rng) : numbers[pick(rng)];
}

t_mixed_number wild_mixed(std::mt19937& rng)
{
    t_mixed_number value = t_mixed_number::from_double(std::isfinite(wild_number(rng)) ? wild_number(rng) : 1.0);
    if (rng() % 2 == 0) {
        value.numerator = std::numeric_limits<int64_t>::min() + 1;
        value.denominator = std::numeric_limits<int64_t>::max();
    }
    return value;
}

// Texts the writer escapes ("&", "<", ">", quotes, control characters), characters of two and
// three bytes, a pair of surrogates and a lone one.
t_wide_string wild_text(std::mt19937& rng)
{
    static const char16_t units[] = {u'a', u'&', u'<', u'>', u'"', u'\'', u'\x01', u'\t', u'\u00fc', u'\u20ac',
                                     0xD83D,  0xDE00, 0xDC00};
    std::u16string text;
    const std::size_t length = rng() % 12;
    for (std::size_t i = 0; i < length; ++i)
        text += units[rng() % std::size(units)];
    return t_wide_string(text);
}

t_polygon wild_polygon(std::mt19937& rng)
{
    const int n = 3 + static_cast<int>(rng() % 6);
    t_polygon polygon(n);
    for (int i = 0; i < n; ++i) {
        polygon.vertices[static_cast<std::size_t>(i)].x = wild_number(rng);
        polygon.vertices[static_cast<std::size_t>(i)].y = wild_number(rng);
        t_arc& edge = polygon.edges[static_cast<std::size_t>(i)];
        edge.bulge = rng() % 2 ? wild_number(rng) : 0.0;
        edge.is_arc = rng() % 2;
        edge.direction = rng() % 2;
        edge.centre = {wild_number(rng), wild_number(rng)};
        edge.radius = wild_number(rng);
        edge.start_angle = wild_number(rng);
        edge.end_angle = wild_number(rng);
        edge.sweep_angle = wild_number(rng);
    }
    return polygon;
}

t_shape wild_shape(std::mt19937& rng)
{
    if (rng() % 3 == 0) {
        t_shape shape;
        shape.circle.emplace();
        shape.circle->centre_x = wild_number(rng);
        shape.circle->centre_y = wild_number(rng);
        shape.circle->radius = wild_number(rng);
        return shape;
    }
    return polygon_shape(wild_polygon(rng));
}

std::optional<t_part_shape> wild_part_shape(std::mt19937& rng)
{
    if (rng() % 4 == 0)
        return std::nullopt;
    t_part_shape shape;
    shape.main_shape = wild_shape(rng);
    if (rng() % 2) {
        shape.holes.emplace();
        for (std::size_t k = rng() % 3; k > 0; --k)
            shape.holes->push_back(wild_shape(rng));
    }
    return shape;
}

std::vector<t_hole> wild_holes(std::mt19937& rng)
{
    std::vector<t_hole> holes(rng() % 3);
    for (t_hole& hole : holes)
        hole.shape = wild_shape(rng);
    return holes;
}

t_lists wild_lists(std::mt19937& rng, int rows)
{
    t_lists lists;
    for (int i = 0; i < rows; ++i) {
        t_part_row part;
        part.shape = wild_part_shape(rng);
        part.length = wild_mixed(rng);
        part.width = wild_mixed(rng);
        part.quantity = static_cast<int32_t>(rng());
        part.grain = static_cast<uint8_t>(rng());
        part.allow_rotation = static_cast<uint8_t>(rng());
        part.label = wild_text(rng);
        part.material = wild_text(rng);
        part.customer = wild_text(rng);
        part.id = static_cast<int32_t>(rng());
        part.use_it = static_cast<uint8_t>(rng());
        part.angle_1 = wild_number(rng);
        part.angle_2 = wild_number(rng);
        part.rotation_step = wild_number(rng);
        for (std::size_t k = rng() % 4; k > 0; --k)
            part.rotation_table.push_back(wild_number(rng));
        part.allow_mirror = static_cast<uint8_t>(rng());
        part.color = static_cast<uint32_t>(rng());
        part.utilized_in_optimization = static_cast<uint8_t>(rng());
        if (rng() % 2) {
            part.edge_band.top_name = wild_text(rng);
            part.edge_band.right_name = wild_text(rng);
            part.edge_band.left_thick = wild_mixed(rng);
        }
        if (rng() % 2)
            part.grinding.bottom_thick = wild_mixed(rng);
        lists.parts.items.push_back(std::move(part));

        t_stock_row sheet;
        sheet.shape = wild_part_shape(rng);
        sheet.length = wild_mixed(rng);
        sheet.width = wild_mixed(rng);
        sheet.quantity = static_cast<int32_t>(rng());
        sheet.grain = static_cast<uint8_t>(rng());
        sheet.label = wild_text(rng);
        sheet.material = wild_text(rng);
        sheet.price = wild_number(rng);
        sheet.trim_top = wild_mixed(rng);
        sheet.trim_right = wild_mixed(rng);
        sheet.priority = static_cast<int32_t>(rng());
        sheet.id = static_cast<int32_t>(rng());
        sheet.use_it = static_cast<uint8_t>(rng());
        lists.stock.items.push_back(std::move(sheet));

        if (i % 3 != 0)
            continue;
        t_nested_sheet result;
        result.main_shape = wild_shape(rng);
        result.holes = wild_holes(rng);
        for (std::size_t k = rng() % 4; k > 0; --k) {
            t_nested_piece piece;
            piece.main_shape = wild_shape(rng);
            piece.holes = wild_holes(rng);
            piece.offset_x = wild_number(rng);
            piece.offset_y = wild_number(rng);
            piece.rotated_angle = wild_number(rng);
            piece.mirrored = static_cast<uint8_t>(rng());
            piece.label = wild_text(rng);
            piece.customer = wild_text(rng);
            piece.index = static_cast<int32_t>(rng());
            piece.color = static_cast<int32_t>(rng());
            result.pieces.push_back(std::move(piece));
        }
        result.trim = wild_number(rng);
        result.area_covered = wild_number(rng);
        result.quantity = static_cast<int32_t>(rng());
        result.material = wild_text(rng);
        result.label = wild_text(rng);
        result.priority = static_cast<int32_t>(rng());
        result.solution_cost = wild_number(rng);
        result.index = static_cast<int32_t>(rng());
        lists.sheets.push_back(std::move(result));
    }
    return lists;
}

// What the lists add to a project of the same sections, as the writer writes them.
std::uintmax_t written_by_lists(const t_lists& lists, bool parts, bool stock)
{
    const t_technical_parameters parameters;
    const auto size = [&](const t_parts_list& p, const t_stock_list& s, const t_nested_sheet_list& n) {
        return project_written_size(p, parts, s, stock, parameters, false, nullptr, nullptr, &n, true, nullptr, nullptr);
    };
    return size(lists.parts, lists.stock, lists.sheets) - size({}, {}, {});
}

TEST(rows_and_sheets_written_size, holds_what_the_writer_writes_between_its_bounds)
{
    for (const uint32_t seed : {42u, 43u, 44u, 45u}) {
        std::mt19937 rng(seed);
        const t_lists lists = wild_lists(rng, 60);
        for (const bool parts : {true, false})
            for (const bool stock : {true, false}) {
                const std::uintmax_t written = written_by_lists(lists, parts, stock);
                const t_written_size_bounds bounds =
                    rows_and_sheets_written_size(lists.parts, parts, lists.stock, stock, lists.sheets, true);
                EXPECT_LE(bounds.least, written) << "seed " << seed << " parts " << parts << " stock " << stock;
                EXPECT_GE(bounds.most, written) << "seed " << seed << " parts " << parts << " stock " << stock;
                EXPECT_EQ(rows_and_sheets_written_size(lists.parts, parts, lists.stock, stock, lists.sheets, false).most,
                          bounds.most);
            }
    }
}

// Rows whose outline draws nothing, as earlier releases wrote them (0 x 0, the sizes they read
// as) and with sizes of their own: the first are saved with their outline of no vertex and holes,
// the others as the rectangles of their sizes; the bounds hold either way.
TEST(rows_and_sheets_written_size, holds_rows_whose_outline_draws_nothing)
{
    t_shape slot;
    slot.polygon.emplace();
    for (const auto& [x, y] : {std::pair{10.0, 10.0}, std::pair{90.0, 10.0}, std::pair{90.0, 20.0}, std::pair{10.0, 20.0}})
        slot.polygon->vertices.push_back({x, y});
    slot.polygon->edges.resize(4);
    slot.polygon->update_bounding_box();
    t_shape round;
    round.circle.emplace();
    round.circle->centre_x = 30.0;
    round.circle->centre_y = 40.0;
    round.circle->radius = 8.0;
    t_lists lists;
    for (const double size : {0.0, 160.0})
        for (const bool polygon_of_no_vertex : {true, false}) {
            t_part_shape shape;
            if (polygon_of_no_vertex)
                shape.main_shape->polygon.emplace();
            shape.holes->push_back(round);
            shape.holes->push_back(slot);
            t_part_row part;
            part.shape = shape;
            part.length = t_mixed_number::from_double(size);
            part.width = t_mixed_number::from_double(size / 2);
            lists.parts.items.push_back(part);
            t_stock_row sheet;
            sheet.shape = shape;
            sheet.length = part.length;
            sheet.width = part.width;
            lists.stock.items.push_back(sheet);
        }
    for (const bool parts : {true, false})
        for (const bool stock : {true, false}) {
            const std::uintmax_t written = written_by_lists(lists, parts, stock);
            const t_written_size_bounds bounds =
                rows_and_sheets_written_size(lists.parts, parts, lists.stock, stock, lists.sheets, true);
            EXPECT_LE(bounds.least, written) << "parts " << parts << " stock " << stock;
            EXPECT_GE(bounds.most, written) << "parts " << parts << " stock " << stock;
        }
}

// Rows as a user types them, with short numbers and texts, are bounded closely enough that a
// project of far more rows than any real one is decided without building its document.
TEST(rows_and_sheets_written_size, bounds_plain_rows_within_a_small_factor)
{
    t_lists lists;
    for (int i = 0; i < 1000; ++i) {
        t_part_row part;
        part.length = d(100 + i);
        part.width = t_mixed_number(3, 8, 300.0);
        part.quantity = 4;
        part.label = w("Seite links");
        part.material = w("MDF");
        if (i % 2)
            part.shape = polygon_part(rectangle(0, 0, 100 + i, 300));
        lists.parts.items.push_back(part);
    }
    const std::uintmax_t written = written_by_lists(lists, true, true);
    const t_written_size_bounds bounds = rows_and_sheets_written_size(lists.parts, true, lists.stock, true, {}, false);
    EXPECT_GE(bounds.most, written);
    EXPECT_LE(bounds.most, 4 * written);
}

// ---- the least a run's result writes ----

// A regular polygon of n straight edges about (r, r), with coordinates of ten characters.
t_polygon regular_polygon(int n, double r)
{
    t_polygon polygon(n);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        polygon.vertices[static_cast<std::size_t>(i)] = {r + r * std::cos(a), r + r * std::sin(a)};
    }
    polygon.update_edges();
    polygon.update_bounding_box();
    return polygon;
}

// Any project a run leaves holds the part and stock rows, and nothing of a result is sure to
// be written (a run may place nothing; alike sheets are written once): the least a run's
// result writes is no more than its parts and stock as the writer writes them, over the wild
// rows, and the same whatever the quantities and the use of the rows.
TEST(least_run_result_size, is_the_rows_outlines_whatever_the_run_places)
{
    for (const uint32_t seed : {42u, 43u, 44u, 45u}) {
        std::mt19937 rng(seed);
        t_lists lists = wild_lists(rng, 60);
        lists.sheets.clear();
        const std::uintmax_t least = least_run_result_size(lists.parts, lists.stock);
        EXPECT_LE(least, written_by_lists(lists, true, true)) << "seed " << seed;
        for (t_part_row& row : lists.parts.items) {
            row.quantity = row.quantity > 0 ? 1000000 : 0;
            row.use_it = !row.use_it;
        }
        EXPECT_EQ(least_run_result_size(lists.parts, lists.stock), least) << "seed " << seed;
    }

    // A disc of 1000 edges: the row writes its outline once, at any quantity.
    t_parts_list parts;
    t_part_row row;
    row.shape = polygon_part(regular_polygon(1000, 1000));
    row.quantity = 30;
    parts.items.push_back(row);
    const t_lists one{parts, {}, {}};
    EXPECT_LE(least_run_result_size(parts, {}), written_by_lists(one, true, false));
    EXPECT_GE(least_run_result_size(parts, {}), written_by_lists(one, true, false) * 9 / 10);
}

// ---- the largest outline ----

// The one polygon of the project that the writer writes longest, found in the file it writes:
// named by its section, its row or sheet number and its own count of "vertex" elements.
std::string largest_written_polygon(const t_lists& lists)
{
    t_temp_dir dir;
    const std::string path = dir.file("project.xml");
    if (!save_project(path, lists.parts, true, lists.stock, true, t_technical_parameters{}, false, nullptr, nullptr,
                      &lists.sheets, true, nullptr, nullptr))
        return "not saved";
    pugi::xml_document document;
    if (!document.load_file(path.c_str()))
        return "not read";
    std::string place;
    std::size_t longest = 0;
    const auto weigh = [&](const pugi::xml_node& holder, const std::string& name) {
        for (const pugi::xpath_node& found : holder.select_nodes(".//polygon")) {
            // At its depth in the file (the root "data" at 0), as the file holds it.
            unsigned depth = 0;
            for (pugi::xml_node up = found.node(); up.parent().type() == pugi::node_element; up = up.parent())
                ++depth;
            std::ostringstream text;
            found.node().print(text, "\t", pugi::format_default, pugi::encoding_utf8, depth);
            if (text.str().size() <= longest)
                continue;
            longest = text.str().size();
            std::size_t vertices = 0;
            for (pugi::xml_node v = found.node().child("vertex"); v; v = v.next_sibling("vertex"))
                ++vertices;
            place = name + ": num_vertices " + std::to_string(vertices);
        }
    };
    const pugi::xml_node data = document.child("data");
    for (const char* section : {"parts", "stock"}) {
        int row = 0;
        for (pugi::xml_node r = data.child(section).child("row"); r; r = r.next_sibling("row"))
            weigh(r, std::string(section) + " row " + std::to_string(++row));
    }
    int sheet = 0;
    for (pugi::xml_node s = data.child("results").child("true_shape").child("sheet_true_shape"); s;
         s = s.next_sibling("sheet_true_shape"))
        weigh(s, "results sheet " + std::to_string(++sheet));
    return place;
}

t_nested_piece piece_of(int vertices, int hole_vertices = 0)
{
    t_nested_piece piece;
    piece.main_shape = polygon_shape(regular_polygon(vertices, 50));
    if (hole_vertices > 0)
        piece.holes.emplace_back().shape = polygon_shape(regular_polygon(hole_vertices, 10));
    return piece;
}

t_nested_sheet sheet_of(int vertices, std::vector<t_nested_piece> pieces, int hole_vertices = 0)
{
    t_nested_sheet sheet;
    sheet.quantity = 1;
    sheet.main_shape = polygon_shape(regular_polygon(vertices, 1000));
    if (hole_vertices > 0)
        sheet.holes.emplace_back().shape = polygon_shape(regular_polygon(hole_vertices, 100));
    sheet.pieces = std::move(pieces);
    return sheet;
}

template <class t_row>
t_row row_of(int vertices, std::vector<int> hole_vertices = {})
{
    t_row row;
    row.shape = polygon_part(regular_polygon(vertices, 500));
    for (const int n : hole_vertices)
        row.shape->holes->push_back(polygon_shape(regular_polygon(n, 20)));
    return row;
}

struct t_largest_case {
    const char* name;
    std::function<t_lists()> lists;
    const char* place;  // "" when there is no outline to name
};

void PrintTo(const t_largest_case& c, std::ostream* out) { *out << c.name; }

class largest_outline_named : public ::testing::TestWithParam<t_largest_case> {};

// What a project too large to be saved names is one outline, the largest the file would hold,
// with its own vertex count: never the count of a whole sheet (its outline, its holes and every
// piece's) or of a whole row. Judged against the file the writer writes.
TEST_P(largest_outline_named, is_the_largest_single_outline_written)
{
    const t_lists lists = GetParam().lists();
    const t_refused_value largest = largest_outline(lists.parts, lists.stock, lists.sheets);
    const std::string named = largest ? refused_value_place(largest) : "";
    EXPECT_EQ(named, GetParam().place);
    if (*GetParam().place != '\0')
        EXPECT_EQ(named, largest_written_polygon(lists));
}

INSTANTIATE_TEST_SUITE_P(
    cases, largest_outline_named,
    ::testing::Values(
        t_largest_case{"pieces_of_one_sheet",
                       [] {
                           t_lists lists;
                           lists.sheets.push_back(sheet_of(4, {piece_of(300), piece_of(299), piece_of(298)}));
                           return lists;
                       },
                       "results sheet 1: num_vertices 300"},
        t_largest_case{"a_sheet_outline",
                       [] {
                           t_lists lists;
                           lists.sheets.push_back(sheet_of(40, {piece_of(30), piece_of(31)}));
                           lists.sheets.push_back(sheet_of(500, {piece_of(30)}));
                           return lists;
                       },
                       "results sheet 2: num_vertices 500"},
        t_largest_case{"holes_of_a_sheet_and_of_a_piece",
                       [] {
                           t_lists lists;
                           lists.sheets.push_back(sheet_of(4, {piece_of(30, 200)}, 150));
                           lists.sheets.push_back(sheet_of(4, {piece_of(30)}, 180));
                           return lists;
                       },
                       "results sheet 1: num_vertices 200"},
        t_largest_case{"a_row_hole_and_rows_of_many_outlines",
                       [] {
                           t_lists lists;
                           lists.parts.items.push_back(row_of<t_part_row>(100, {90, 90, 90}));
                           lists.parts.items.push_back(row_of<t_part_row>(50, {20, 140}));
                           lists.stock.items.push_back(row_of<t_stock_row>(120));
                           lists.sheets.push_back(sheet_of(4, {piece_of(100), piece_of(100), piece_of(100)}));
                           return lists;
                       },
                       "parts row 2: num_vertices 140"},
        t_largest_case{"a_stock_row",
                       [] {
                           t_lists lists;
                           lists.parts.items.push_back(row_of<t_part_row>(100, {90}));
                           lists.stock.items.push_back(row_of<t_stock_row>(4));
                           lists.stock.items.push_back(row_of<t_stock_row>(300, {10}));
                           lists.sheets.push_back(sheet_of(4, {piece_of(250)}));
                           return lists;
                       },
                       "stock row 2: num_vertices 300"},
        t_largest_case{"no_polygon", [] { return t_lists{}; }, ""}),
    [](const ::testing::TestParamInfo<t_largest_case>& info) { return std::string(info.param.name); });

}  // namespace
