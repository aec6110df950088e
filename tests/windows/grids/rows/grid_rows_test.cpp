// The grids' row logic over a table in memory: validation and its messages, list conversion,
// row colours, loading and adding rows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/message_sink.h"
#include "project/project_file.h"
#include "project/row_xml.h"
#include "settings/column_settings.h"
#include "tests/core/geometry_test_shapes.h"
#include "ui_texts/language.h"
#include "tests/windows/grids/rows/drawn_contours.h"
#include "tests/windows/grids/rows/memory_table.h"
#include "windows/grids/rows/grid_clipboard.h"
#include "windows/grids/rows/grid_edit.h"
#include "windows/grids/rows/grid_rows.h"

namespace {

t_column_settings default_column_settings()
{
    t_column_settings columns;
    set_default_columns(columns);
    return columns;
}

class grid_rows : public testing::Test {
protected:
    static void SetUpTestSuite() { set_language("English"); }

    grid_rows() : sink_([this](const t_message& m) { messages_.push_back(m); }) {}

    void fill_part(int row, const std::string& length, const std::string& width, const std::string& quantity = "1")
    {
        parts_.set_cell(row, pc_.length, length);
        parts_.set_cell(row, pc_.width, width);
        parts_.set_cell(row, pc_.quantity, quantity);
    }

    const t_part_columns pc_ = default_column_settings().parts_columns;
    const t_stock_columns sc_ = default_column_settings().stock_columns;
    t_memory_table parts_{50, 11};
    t_memory_table stock_{50, 9};
    std::vector<t_message> messages_;
    t_scoped_message_sink sink_;
};

}  // namespace

TEST_F(grid_rows, a_bad_length_stops_at_its_cell_with_the_message)
{
    fill_part(0, "10", "20");
    fill_part(1, "12 ", "5");
    fill_part(3, "abc", "5");
    fill_part(4, "7 ", "7 ");
    EXPECT_FALSE(validate_parts_rows(parts_, pc_, 0));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Invalid number: PIECES| Length: abc");
    EXPECT_EQ(messages_[0].caption, "Message");
    EXPECT_EQ(parts_.selected(), std::make_pair(3, pc_.length));
    EXPECT_EQ(parts_.cell(1, pc_.length), "12") << "earlier rows normalised";
    EXPECT_EQ(parts_.cell(4, pc_.length), "7 ") << "later rows untouched";
}

// Sizes pasted into the cells skip the typing check; Start holds them to the largest coordinate
// a file takes back, in both grids, as typing does.
TEST_F(grid_rows, a_pasted_size_beyond_the_largest_coordinate_stops_at_its_cell)
{
    paste_text_into_cells(parts_, 0, pc_.length, "2e15\t20", -1, {}, {});
    EXPECT_FALSE(validate_parts_rows(parts_, pc_, 0));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Invalid number: PIECES| Length: 2e15");
    EXPECT_EQ(parts_.selected(), std::make_pair(0, pc_.length));

    messages_.clear();
    parts_.set_cell(0, pc_.length, "1e15");
    EXPECT_TRUE(validate_parts_rows(parts_, pc_, 0));
    EXPECT_TRUE(messages_.empty());

    paste_text_into_cells(stock_, 0, sc_.length, "100\t1e300", -1, {}, {});
    EXPECT_FALSE(validate_stock_rows(stock_, sc_, 0));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Invalid number: STOCK| Width: 1e300");
    EXPECT_EQ(stock_.selected(), std::make_pair(0, sc_.width));
}

struct t_quantity_case {
    const char* name;
    const char* typed;
    bool valid;
    const char* stored;
};

class quantity_validation : public grid_rows, public testing::WithParamInterface<t_quantity_case> {};

TEST_P(quantity_validation, only_plain_positive_integers_pass)
{
    const t_quantity_case& c = GetParam();
    fill_part(2, "100", "50", c.typed);
    EXPECT_EQ(validate_parts_rows(parts_, pc_, 0), c.valid);
    if (c.valid) {
        EXPECT_EQ(parts_.cell(2, pc_.quantity), c.stored);
        EXPECT_TRUE(messages_.empty());
    } else {
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].text, std::string("Invalid number: PIECES| Quantity: ") + c.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(cases, quantity_validation,
                         testing::Values(t_quantity_case{"decimal", "1.5", false, "1.5"},
                                         t_quantity_case{"plus_sign", "+2", false, "+2"},
                                         t_quantity_case{"leading_zero", "02", false, "02"},
                                         t_quantity_case{"leading_blank", " 3", false, " 3"},
                                         t_quantity_case{"zero", "0", false, "0"},
                                         t_quantity_case{"empty", "", true, "1"},
                                         t_quantity_case{"beyond_32_bits", "4294967297", false, "4294967297"},
                                         t_quantity_case{"beyond_int32", "2147483648", false, "2147483648"},
                                         t_quantity_case{"largest_int32", "2147483647", true, "2147483647"},
                                         t_quantity_case{"trailing_blank", "12 ", true, "12"}),
                         [](const testing::TestParamInfo<t_quantity_case>& info) { return info.param.name; });

TEST_F(grid_rows, sizes_are_normalised_to_the_fraction_grid)
{
    fill_part(0, "1 1/3", "2.50");
    ASSERT_TRUE(validate_parts_rows(parts_, pc_, 3));
    EXPECT_EQ(parts_.cell(0, pc_.length), "1 3/8");
    EXPECT_EQ(parts_.cell(0, pc_.width), "2.5");
    fill_part(1, "0", "5");
    EXPECT_FALSE(validate_parts_rows(parts_, pc_, 3));
    EXPECT_EQ(messages_.back().text, "Invalid number: PIECES| Length: 0");
}

TEST_F(grid_rows, a_row_with_only_a_length_is_emptied_but_keeps_its_shape)
{
    parts_.set_cell(5, pc_.length, "100");
    parts_.set_cell(5, pc_.material, "oak");
    parts_.set_cell(5, pc_.mirroring, "1");
    parts_.set_background(5, pc_.color, 0x123456);
    parts_.set_shape(5, std::make_unique<t_part_shape>());
    EXPECT_TRUE(validate_parts_rows(parts_, pc_, 0));
    EXPECT_EQ(parts_.cell(5, pc_.length), "");
    EXPECT_EQ(parts_.cell(5, pc_.material), "");
    EXPECT_EQ(parts_.cell(5, pc_.mirroring), "1");
    EXPECT_EQ(parts_.background(5, pc_.color), 0xFFFFFF);
    EXPECT_NE(parts_.shape(5), nullptr);
}

TEST_F(grid_rows, filled_rows_become_parts_with_ids_rotation_and_colour)
{
    fill_part(0, "100", "50", "2");
    parts_.set_cell(0, pc_.rotation, "90");
    parts_.set_cell(0, pc_.label, "A");
    parts_.set_cell(0, pc_.use_it, "1");
    parts_.set_background(0, pc_.color, 10 + 256 * 20 + 65536 * 30);
    fill_part(2, "3 1/2", "7", "1");
    parts_.set_cell(2, pc_.rotation, "45");
    parts_.set_cell(2, pc_.mirroring, "x");
    parts_.set_cell(2, pc_.use_it, "0");
    t_parts_list list;
    parts_rows_to_list(parts_, pc_, list);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.items[0].id, 0);
    EXPECT_EQ(list.items[1].id, 1);
    EXPECT_EQ(list.items[0].allow_rotation, 1);
    EXPECT_EQ(list.items[1].allow_rotation, 1) << "two steps of 45 make a quarter turn";
    EXPECT_EQ(list.items[0].color, 10u + 256u * 20u + 65536u * 30u);
    EXPECT_EQ(list.items[0].quantity, 2);
    EXPECT_EQ(list.items[0].label.to_utf8(), "A");
    EXPECT_DOUBLE_EQ(list.items[1].length.to_double(), 3.5);
    EXPECT_EQ(list.items[1].allow_mirror, 1) << "any text but 0 means yes";
    EXPECT_EQ(list.items[1].use_it, 0);
    EXPECT_FALSE(list.items[0].shape.has_value());
}

TEST_F(grid_rows, unplaced_parts_turn_red_with_empty_rows_between)
{
    fill_part(0, "10", "10", "2");
    fill_part(2, "20", "20", "1");
    fill_part(3, "30", "30", "3");
    t_nested_sheet sheet;
    sheet.quantity = 2;
    t_nested_piece first;
    first.index = 0;
    t_nested_piece third;
    third.index = 2;
    sheet.pieces = {first, third};  // part 0 twice, part 2 twice of three
    mark_unplaced_parts_rows(parts_, pc_, {sheet}, {});
    EXPECT_EQ(parts_.colour(0), t_row_colour::normal);
    EXPECT_EQ(parts_.colour(1), t_row_colour::normal);
    EXPECT_EQ(parts_.colour(2), t_row_colour::red) << "the second part was never placed";
    EXPECT_EQ(parts_.colour(3), t_row_colour::red) << "the third part is one short";
}

TEST_F(grid_rows, add_part_row_takes_the_first_empty_row_or_appends_one)
{
    t_part_row part;
    part.length = t_mixed_number::from_double(5);
    part.width = t_mixed_number::from_double(6);
    fill_part(0, "1", "1");
    EXPECT_EQ(add_part_row(parts_, pc_, part), 1);
    for (int row = 0; row < 50; ++row)
        fill_part(row, "1", "1");
    EXPECT_EQ(add_part_row(parts_, pc_, part), 50);
    EXPECT_EQ(parts_.row_count(), 51);
    EXPECT_EQ(parts_.cell(50, pc_.length), "5");
}

TEST_F(grid_rows, loading_writes_rows_and_grows_the_grid)
{
    t_parts_list list;
    for (int i = 0; i < 60; ++i) {
        t_part_row part;
        part.length = t_mixed_number(1, 4, 10 + i);
        part.width = t_mixed_number::from_double(2.5);
        part.rotation_step = 90;
        part.use_it = i % 2;
        part.color = 0x00FF00;
        if (i == 3) {
            part.shape.emplace();
        }
        list.items.push_back(part);
    }
    clear_parts_rows(parts_, pc_);
    load_parts_rows(parts_, pc_, list);
    EXPECT_EQ(parts_.row_count(), 60);
    EXPECT_EQ(parts_.cell(0, pc_.length), "10 1/4");
    EXPECT_EQ(parts_.cell(0, pc_.rotation), "90");
    EXPECT_EQ(parts_.cell(0, pc_.use_it), "");
    EXPECT_EQ(parts_.colour(0), t_row_colour::grey);
    EXPECT_EQ(parts_.cell(1, pc_.use_it), "1");
    EXPECT_EQ(parts_.background(1, pc_.color), 0x00FF00);
    EXPECT_NE(parts_.shape(3), nullptr);
    EXPECT_EQ(parts_.shape(4), nullptr);

    t_parts_list back;
    parts_rows_to_list(parts_, pc_, back);
    ASSERT_EQ(back.count(), 60);
    EXPECT_TRUE(back.items[3].shape.has_value()) << "the shape survives as a copy";
    EXPECT_DOUBLE_EQ(back.items[59].length.to_double(), 69.25);
}

// A row read from a file whose holes stand beside an outline element of nothing, or none, is an
// outline of nothing (project/row_xml.h): the grids refuse it at Start as they refuse a
// polygon of no vertex, where as the rectangle of its sizes it passed and was cut without its
// holes.
namespace {

struct t_holes_row_case {
    const char* name;
    const char* section;
    const char* shape;
};

void PrintTo(const t_holes_row_case& c, std::ostream* out) { *out << c.name; }

class holes_beside_no_outline : public grid_rows, public testing::WithParamInterface<t_holes_row_case> {};

}  // namespace

TEST_P(holes_beside_no_outline, are_refused_at_start_as_length_0)
{
    const t_holes_row_case& c = GetParam();
    const std::string text = std::string("<") + c.section + "><row><shape>" + c.shape +
                             "<holes><hole><circle><center_x>40</center_x><center_y>30</center_y><radius>5</radius>"
                             "</circle></hole></holes></shape><length>80</length><width>60</width></row></" +
                             c.section + ">";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(text.c_str()));
    const bool stock = std::string(c.section) == "stock";
    if (stock) {
        t_stock_list list;
        read_stock_xml(list, document.child(c.section));
        load_stock_rows(stock_, sc_, list);
        EXPECT_FALSE(validate_stock_rows(stock_, sc_, 0));
    } else {
        t_parts_list list;
        read_parts_xml(list, document.child(c.section));
        load_parts_rows(parts_, pc_, list);
        EXPECT_FALSE(validate_parts_rows(parts_, pc_, 0));
    }
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back().text, stock ? "Invalid number: STOCK| Length: 0" : "Invalid number: PIECES| Length: 0");
}

INSTANTIATE_TEST_SUITE_P(
    cases, holes_beside_no_outline,
    testing::Values(t_holes_row_case{"part_main_shape_of_nothing", "parts", "<main_shape/>"},
                    t_holes_row_case{"part_without_main_shape", "parts", ""},
                    t_holes_row_case{"sheet_main_shape_of_nothing", "stock", "<main_shape/>"},
                    t_holes_row_case{"sheet_without_main_shape", "stock", ""}),
    [](const testing::TestParamInfo<t_holes_row_case>& info) { return std::string(info.param.name); });

TEST_F(grid_rows, clearing_resets_every_row)
{
    fill_part(0, "1", "1");
    parts_.set_background(0, pc_.color, 0);
    parts_.set_shape(0, std::make_unique<t_part_shape>());
    clear_parts_rows(parts_, pc_);
    EXPECT_EQ(parts_.cell(0, pc_.length), "");
    EXPECT_EQ(parts_.cell(0, pc_.use_it), "1");
    EXPECT_EQ(parts_.background(0, pc_.color), 0xFFFFFF);
    EXPECT_EQ(parts_.shape(0), nullptr);
}

TEST_F(grid_rows, stock_price_and_priority)
{
    stock_.set_cell(0, sc_.length, "2440");
    stock_.set_cell(0, sc_.width, "1220");
    ASSERT_TRUE(validate_stock_rows(stock_, sc_, 0));
    EXPECT_EQ(stock_.cell(0, sc_.price), "0");
    EXPECT_EQ(stock_.cell(0, sc_.priority), "0");
    EXPECT_EQ(stock_.cell(0, sc_.quantity), "1");

    stock_.set_cell(0, sc_.price, "-1");
    EXPECT_FALSE(validate_stock_rows(stock_, sc_, 0));
    EXPECT_EQ(messages_.back().text, "Invalid number: STOCK| Price: -1");
    EXPECT_EQ(stock_.selected(), std::make_pair(0, sc_.price));
    // strtod reads these, but no cost can be computed from them.
    for (const char* price : {"inf", "nan", "1e999"}) {
        stock_.set_cell(0, sc_.price, price);
        EXPECT_FALSE(validate_stock_rows(stock_, sc_, 0)) << price;
    }

    stock_.set_cell(0, sc_.price, "0");
    stock_.set_cell(0, sc_.priority, "2.5");
    EXPECT_FALSE(validate_stock_rows(stock_, sc_, 0));
    EXPECT_EQ(messages_.back().text, "Invalid number: STOCK| Priority: 2.5");
    stock_.set_cell(0, sc_.priority, "-1");
    EXPECT_FALSE(validate_stock_rows(stock_, sc_, 0));
    // Beyond the rows' 32-bit range: stored, they would wrap to 1 or to a negative priority.
    for (const char* priority : {"4294967297", "2147483648"}) {
        stock_.set_cell(0, sc_.priority, priority);
        EXPECT_FALSE(validate_stock_rows(stock_, sc_, 0)) << priority;
        EXPECT_EQ(messages_.back().text, std::string("Invalid number: STOCK| Priority: ") + priority);
    }
    stock_.set_cell(0, sc_.priority, "0");
    EXPECT_TRUE(validate_stock_rows(stock_, sc_, 0));

    stock_.set_cell(1, sc_.width, "100");
    stock_.set_cell(1, sc_.price, "7");
    EXPECT_TRUE(validate_stock_rows(stock_, sc_, 0));
    EXPECT_EQ(stock_.cell(1, sc_.price), "") << "a row with only a width is emptied";
}

// The price follows the user's numeric locale.
TEST_F(grid_rows, stock_price_in_the_numeric_locale)
{
    stock_.set_cell(0, sc_.length, "2440");
    stock_.set_cell(0, sc_.width, "1220");
    stock_.set_cell(0, sc_.price, "2,5");
    EXPECT_FALSE(validate_stock_rows(stock_, sc_, 0)) << "a comma under \"C\"";
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const bool passes = validate_stock_rows(stock_, sc_, 0);
    t_stock_list list;
    stock_rows_to_list(stock_, sc_, list);
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_TRUE(passes);
    ASSERT_EQ(list.count(), 1);
    EXPECT_DOUBLE_EQ(list.items[0].price, 2.5);
    EXPECT_EQ(list.unchanged, 0);
}

TEST_F(grid_rows, stock_rows_round_trip)
{
    t_stock_list list;
    t_stock_row row;
    row.length = t_mixed_number::from_double(2440);
    row.width = t_mixed_number::from_double(1220);
    row.price = 12.75;
    row.priority = 3;
    row.use_it = 0;
    row.label = t_wide_string::from_utf8("S1");
    list.items.push_back(row);
    clear_stock_rows(stock_, sc_);
    load_stock_rows(stock_, sc_, list);
    EXPECT_EQ(stock_.cell(0, sc_.price), "12.75");
    EXPECT_EQ(stock_.cell(0, sc_.use_it), "");
    EXPECT_EQ(stock_.colour(0), t_row_colour::grey);
    t_stock_list back;
    stock_rows_to_list(stock_, sc_, back);
    ASSERT_EQ(back.count(), 1);
    EXPECT_EQ(back.items[0].priority, 3);
    EXPECT_EQ(back.items[0].use_it, 0);
    EXPECT_EQ(back.items[0].label.to_utf8(), "S1");
    EXPECT_EQ(back.items[0].id, 0);
}

// The unasked check of the stock auto-save: no message, the grid untouched either way, the
// list refilled from the checked (normalised) rows only when every row passes.
TEST_F(grid_rows, stock_rows_checked_silently_leave_the_table_as_it_was)
{
    stock_.set_cell(0, sc_.length, "2440 1/3 ");
    stock_.set_cell(0, sc_.width, "1220");
    stock_.set_shape(0, std::make_unique<t_part_shape>());
    stock_.set_cell(2, sc_.length, "600");
    stock_.set_cell(2, sc_.width, "300");
    stock_.set_cell(2, sc_.quantity, "");
    stock_.set_cell(3, sc_.width, "99");  // only a width: emptied on the copy, kept here
    t_stock_list list;
    t_stock_row old;
    old.label = t_wide_string::from_utf8("before");
    list.items.push_back(old);
    list.unchanged = 1;

    ASSERT_TRUE(stock_rows_to_list_if_valid(stock_, sc_, 1, list));
    EXPECT_TRUE(messages_.empty());
    ASSERT_EQ(list.count(), 2);
    EXPECT_DOUBLE_EQ(list.items[0].length.to_double(), 2440.5) << "1/3 rounded up to the quarter grid of k = 1";
    EXPECT_EQ(list.items[1].quantity, 1) << "an empty quantity counts as 1";
    EXPECT_EQ(list.unchanged, 0);
    EXPECT_EQ(stock_.cell(0, sc_.length), "2440 1/3 ");
    EXPECT_EQ(stock_.cell(2, sc_.quantity), "");
    EXPECT_EQ(stock_.cell(3, sc_.width), "99");
    EXPECT_NE(stock_.shape(0), nullptr);

    stock_.set_cell(2, sc_.priority, "x");
    list.unchanged = 1;
    EXPECT_FALSE(stock_rows_to_list_if_valid(stock_, sc_, 1, list));
    EXPECT_TRUE(messages_.empty()) << "no box for a save nobody asked for";
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.unchanged, 1);
    EXPECT_EQ(stock_.selected(), std::make_pair(-1, -1)) << "no cell of the grid selected";
}

// The grid has one rotation field; what a part may do must survive writing it into a row and
// reading the row back, whatever its step.
struct t_rotation_case {
    const char* name;
    double step;
    uint8_t allow_rotation;
    const char* shown;
    uint8_t allow_back;
};

class rotation_through_the_grid : public grid_rows, public testing::WithParamInterface<t_rotation_case> {};

TEST_P(rotation_through_the_grid, keeps_the_permission_to_turn)
{
    const t_rotation_case& c = GetParam();
    t_part_row part;
    part.length = t_mixed_number::from_double(720);
    part.width = t_mixed_number::from_double(560);
    part.rotation_step = c.step;
    part.allow_rotation = c.allow_rotation;
    write_part_row(parts_, pc_, part, 0);
    EXPECT_EQ(parts_.cell(0, pc_.rotation), c.shown);
    t_parts_list back;
    parts_rows_to_list(parts_, pc_, back);
    ASSERT_EQ(back.count(), 1);
    EXPECT_EQ(back.items[0].allow_rotation, c.allow_back);
}

INSTANTIATE_TEST_SUITE_P(cases, rotation_through_the_grid,
                         testing::Values(t_rotation_case{"may_turn_without_a_step", 0, 1, "90", 1},
                                         t_rotation_case{"may_not_turn", 0, 0, "0", 0},
                                         t_rotation_case{"step_90", 90, 1, "90", 1},
                                         t_rotation_case{"step_45", 45, 0, "45", 0},
                                         t_rotation_case{"step_45_may_turn", 45, 1, "45", 1},
                                         t_rotation_case{"step_30_may_turn", 30, 1, "30", 1},
                                         t_rotation_case{"step_15_may_turn", 15, 1, "15", 1},
                                         t_rotation_case{"step_40_may_turn", 40, 1, "40", 1},
                                         t_rotation_case{"step_180_may_not_turn", 180, 0, "180", 0},
                                         t_rotation_case{"not_stated", 0, 255, "0", 255}),
                         [](const testing::TestParamInfo<t_rotation_case>& info) { return info.param.name; });

// A part that does not turn shows "0" in its Rotation cell, written from a part or typed with the
// cell left empty: the grid lets a long text run on over an empty cell beside it, and an empty
// Rotation read as the end of the Material ("19 mm"). A written row whose "0" is cleared again
// gives the part it was written from.
TEST_F(grid_rows, a_part_that_does_not_turn_shows_a_step_of_0)
{
    t_part_row written;
    written.length = t_mixed_number::from_double(720);
    written.width = t_mixed_number::from_double(560);
    written.material = t_wide_string::from_utf8("oak veneer 19 mm");
    written.allow_rotation = 255;  // not stated: the grain decides
    write_part_row(parts_, pc_, written, 0);
    fill_part(1, "400", "300");
    parts_.set_cell(1, pc_.material, "oak veneer 19 mm");
    ASSERT_TRUE(validate_parts_rows(parts_, pc_, 0));
    EXPECT_EQ(parts_.cell(0, pc_.rotation), "0");
    EXPECT_EQ(parts_.cell(1, pc_.rotation), "0") << "an empty cell typed";

    parts_.set_cell(0, pc_.rotation, "");
    t_parts_list list;
    parts_rows_to_list(parts_, pc_, list);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.items[0].allow_rotation, 255) << "an empty cell and 0 give the same part";
    EXPECT_EQ(list.items[1].allow_rotation, 0);
    EXPECT_DOUBLE_EQ(list.items[1].rotation_step, 0);
}

// What no cell shows stays with the row: a part's grain, stated rotation, edge bands, grinding,
// end angles and rotation table, a sheet's grain and trims, read back as written. An edited step
// decides the rotation alone, as for a row typed in; a cleared grid keeps nothing.
TEST_F(grid_rows, fields_no_cell_shows_stay_with_the_row_until_the_step_is_edited)
{
    t_part_row part;
    part.length = t_mixed_number::from_double(720);
    part.width = t_mixed_number::from_double(560);
    part.grain = 2;
    part.allow_rotation = 255;
    part.rotation_step = 22.5;
    part.rotation_table = {0, 22.5};
    part.edge_band.left_name = t_wide_string::from_utf8("oak");
    part.edge_band.left_thick = t_mixed_number::from_double(2);
    part.grinding.bottom_thick = t_mixed_number::from_double(1.5);
    part.angle_1 = 45;
    part.angle_2 = 60;
    part.utilized_in_optimization = 1;
    write_part_row(parts_, pc_, part, 0);
    t_parts_list back;
    parts_rows_to_list(parts_, pc_, back);
    ASSERT_EQ(back.count(), 1);
    EXPECT_TRUE(back.items[0].equals(part));
    EXPECT_TRUE(back.items[0].edge_band.left_thick.is_equal(part.edge_band.left_thick));
    EXPECT_EQ(back.items[0].utilized_in_optimization, 1);

    parts_.set_cell(0, pc_.rotation, "90");
    parts_rows_to_list(parts_, pc_, back);
    EXPECT_EQ(back.items[0].allow_rotation, 1) << "the edited step decides";
    EXPECT_DOUBLE_EQ(back.items[0].rotation_step, 90);
    EXPECT_TRUE(back.items[0].rotation_table.empty());
    EXPECT_EQ(back.items[0].grain, 2);
    EXPECT_EQ(back.items[0].edge_band.left_name.to_utf8(), "oak");

    clear_parts_rows(parts_, pc_);
    fill_part(0, "720", "560");
    parts_rows_to_list(parts_, pc_, back);
    ASSERT_EQ(back.count(), 1);
    EXPECT_EQ(back.items[0].grain, 255) << "a row typed into a cleared grid keeps nothing";
    EXPECT_TRUE(back.items[0].edge_band.left_name.is_empty());

    t_stock_row sheet;
    sheet.length = t_mixed_number::from_double(2800);
    sheet.width = t_mixed_number::from_double(2070);
    sheet.grain = 1;
    sheet.trim_top = t_mixed_number::from_double(10);
    sheet.trim_right = t_mixed_number::from_double(2.5);
    write_stock_row(stock_, sc_, sheet, 0);
    t_stock_list stock;
    stock_rows_to_list(stock_, sc_, stock);
    ASSERT_GE(stock.count(), 1);
    EXPECT_TRUE(stock.items[0].equals(sheet));
    ASSERT_TRUE(stock_rows_to_list_if_valid(stock_, sc_, 1, stock)) << "the checked copy keeps them too";
    EXPECT_TRUE(stock.items[0].equals(sheet));
}

namespace {

std::string parts_xml(const t_parts_list& list)
{
    pugi::xml_document document;
    write_parts_xml(list, document.append_child("parts"));
    std::ostringstream text;
    document.save(text);
    return text.str();
}

}  // namespace

// A step typed into a row sets the permission: whole steps must make a quarter turn.
TEST_F(grid_rows, a_typed_step_allows_turning_when_whole_steps_make_a_quarter_turn)
{
    const std::vector<std::pair<std::string, uint8_t>> cases{{"90", 1},  {"45", 1},  {"30", 1}, {"15", 1},
                                                             {"22.5", 1}, {"0", 0},  {"", 0},   {"40", 0},
                                                             {"180", 0},  {"270", 0}, {"-90", 0}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        fill_part(static_cast<int>(i), "100", "50");
        parts_.set_cell(static_cast<int>(i), pc_.rotation, cases[i].first);
    }
    t_parts_list list;
    parts_rows_to_list(parts_, pc_, list);
    ASSERT_EQ(list.count(), static_cast<int32_t>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(list.items[i].allow_rotation, cases[i].second) << "step \"" << cases[i].first << '"';
}

namespace {

// A part with every field the grid has no column for set away from its default.
t_part_row part_with_hidden_fields()
{
    t_part_row part;
    part.length = t_mixed_number::from_double(600);
    part.width = t_mixed_number::from_double(400);
    part.quantity = 3;
    part.grain = 1;
    part.allow_rotation = 255;  // the grain decides
    part.rotation_step = 45;
    part.rotation_table = {0.0, 45.0, 135.0};
    part.edge_band.top_name = t_wide_string::from_utf8("ABS 2");
    part.edge_band.left_name = t_wide_string::from_utf8("ABS 1");
    part.edge_band.top_thick = t_mixed_number::from_double(2);
    part.edge_band.left_thick = t_mixed_number::from_double(1);
    part.grinding.right_thick = t_mixed_number::from_double(0.5);
    part.angle_1 = 45.0;
    part.angle_2 = 60.0;
    part.utilized_in_optimization = 1;
    part.label = t_wide_string::from_utf8("door");
    return part;
}

}  // namespace

// The grid shows some fields of a part; the others (rotation table, grain, edge bands,
// grinding, end angles) stay with the row and come back with it.
TEST_F(grid_rows, a_trip_through_the_grid_keeps_the_fields_without_a_column)
{
    t_parts_list list;
    list.items.push_back(part_with_hidden_fields());
    t_part_row plain;
    plain.length = t_mixed_number::from_double(100);
    plain.width = t_mixed_number::from_double(100);
    list.items.push_back(plain);
    clear_parts_rows(parts_, pc_);
    load_parts_rows(parts_, pc_, list);
    t_parts_list back;
    parts_rows_to_list(parts_, pc_, back);
    ASSERT_EQ(back.count(), 2);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(back.items[i].equals(list.items[i])) << "part " << i;
        EXPECT_EQ(back.items[i].utilized_in_optimization, list.items[i].utilized_in_optimization);
        EXPECT_EQ(back.items[i].kind, list.items[i].kind);
        list.items[i].id = static_cast<int32_t>(i);
    }
    EXPECT_EQ(parts_xml(back), parts_xml(list));

    // Edits of shown cells keep the rest; a new step is a new rotation rule, without the table.
    parts_.set_cell(0, pc_.quantity, "5");
    parts_.set_shape(0, std::make_unique<t_part_shape>());
    parts_rows_to_list(parts_, pc_, back);
    EXPECT_EQ(back.items[0].quantity, 5);
    EXPECT_EQ(back.items[0].rotation_table, list.items[0].rotation_table);
    EXPECT_EQ(back.items[0].grain, 1);
    parts_.set_cell(0, pc_.rotation, "30");
    parts_rows_to_list(parts_, pc_, back);
    EXPECT_DOUBLE_EQ(back.items[0].rotation_step, 30.0);
    EXPECT_EQ(back.items[0].allow_rotation, 1);
    EXPECT_TRUE(back.items[0].rotation_table.empty());
    EXPECT_TRUE(back.items[0].edge_band.equals(list.items[0].edge_band));

    // Clearing forgets them: a part typed into the row has none.
    clear_parts_rows(parts_, pc_);
    fill_part(0, "600", "400");
    parts_rows_to_list(parts_, pc_, back);
    ASSERT_EQ(back.count(), 1);
    EXPECT_TRUE(back.items[0].rotation_table.empty());
    EXPECT_TRUE(back.items[0].edge_band.top_name.is_empty());
    EXPECT_EQ(back.items[0].grain, 255);
}

// Every shipped project, loaded into the grid and read back, gives the parts list of the file:
// the same written XML (ids aside: the grid numbers its rows) and the same permission to turn,
// so Start in the window optimises what the batch run of the file optimises.
TEST_F(grid_rows, every_example_survives_a_trip_through_the_grid)
{
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VELMORA_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".xml")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++examples;
        t_parts_list file;
        t_stock_list stock;
        t_technical_parameters parameters;
        t_rectangular_sheet_list rectangular;
        t_bar_result_list linear;
        t_nested_sheet_list nested;
        ASSERT_EQ(load_project(entry.path().string(), file, true, stock, false, parameters, false, rectangular, false,
                               linear, nested, false, nullptr, false),
                  1);
        ASSERT_GT(file.count(), 0);
        ASSERT_LE(file.count(), parts_.row_count());

        clear_parts_rows(parts_, pc_);
        load_parts_rows(parts_, pc_, file);
        t_parts_list back;
        parts_rows_to_list(parts_, pc_, back);

        ASSERT_EQ(back.count(), file.count());
        for (int i = 0; i < file.count(); ++i) {
            const t_part_row& part = file.items[static_cast<std::size_t>(i)];
            EXPECT_EQ(back.items[static_cast<std::size_t>(i)].allow_rotation, part.allow_rotation) << "part " << i;
            EXPECT_TRUE(part.allow_rotation != 1 || part.rotation_step == 90.0)
                << "part " << i << " may turn, so the file gives it the step 90";
            file.items[static_cast<std::size_t>(i)].id = i;
        }
        EXPECT_EQ(parts_xml(back), parts_xml(file));
    }
    EXPECT_GE(examples, 4);
}

// A row's kept record belongs to the part it was written from. A new part in the row (the row
// emptied and typed again, a pasted row, a newly drawn part) takes none of it: with "subtract
// edge band" on, an inherited band would cut the new part to the wrong size. An edit of the
// part in the row keeps it. A pasted line's colour is the one it was copied with, or a new
// part's white; a drawn part keeps the row's cells it does not write, the colour among them.
namespace {

constexpr int32_t k_old_colour = 0x00A5FF;     // orange, 0x00BBGGRR
constexpr int32_t k_copied_colour = 0xC08040;  // a blue
constexpr int32_t k_new_part_colour = 0xFFFFFF;

struct t_new_part_case {
    const char* name;
    std::function<void(t_cell_table& table, const t_part_columns& c)> change;  // acts on row 0
    bool keeps_old_fields;
    int32_t colour;  // of the part read back from row 0
    friend void PrintTo(const t_new_part_case& c, std::ostream* out) { *out << c.name; }
};

// A copied line's colour, in the Color cell's place among its pieces when pasted at `column`.
std::vector<t_line_colour> copied_colour_at(int column, const t_part_columns& c)
{
    return {{.piece = c.color - column, .colour = k_copied_colour}};
}

class new_part_in_a_row : public grid_rows, public testing::WithParamInterface<t_new_part_case> {};

}  // namespace

TEST_P(new_part_in_a_row, takes_nothing_of_the_old_part)
{
    t_part_row old_part = part_with_hidden_fields();
    old_part.color = k_old_colour;
    t_parts_list list;
    list.items = {old_part, old_part};
    load_parts_rows(parts_, pc_, list);
    parts_.set_shape(1, std::make_unique<t_part_shape>());  // row 1 holds a drawn part
    GetParam().change(parts_, pc_);
    ASSERT_TRUE(validate_parts_rows(parts_, pc_, 1)) << (messages_.empty() ? "" : messages_[0].text);
    t_parts_list back;
    parts_rows_to_list(parts_, pc_, back);
    ASSERT_EQ(back.count(), 2);
    const t_part_row& part = back.items[0];
    EXPECT_EQ(part.color, static_cast<uint32_t>(GetParam().colour));
    EXPECT_EQ(back.items[1].color, static_cast<uint32_t>(k_old_colour)) << "the next row's part";
    if (GetParam().keeps_old_fields) {
        EXPECT_TRUE(part.edge_band.equals(old_part.edge_band));
        EXPECT_TRUE(part.grinding.right_thick.is_equal(old_part.grinding.right_thick));
        EXPECT_EQ(part.grain, old_part.grain);
        EXPECT_EQ(part.rotation_table, old_part.rotation_table);
        return;
    }
    // What a part typed into an empty grid reads back as, but for the cells it shows.
    t_memory_table fresh(1, parts_.column_count());
    for (int column = 0; column < parts_.column_count(); ++column)
        fresh.set_cell(0, column, parts_.cell(0, column));
    fresh.set_background(0, pc_.color, GetParam().colour);
    if (parts_.shape(0))
        fresh.set_shape(0, std::make_unique<t_part_shape>(*parts_.shape(0)));
    t_parts_list expected;
    parts_rows_to_list(fresh, pc_, expected);
    ASSERT_EQ(expected.count(), 1);
    EXPECT_TRUE(part.equals(expected.items[0]));
    EXPECT_TRUE(part.edge_band.top_name.is_empty());
    EXPECT_TRUE(part.edge_band.left_thick.is_equal(t_mixed_number{}));
    EXPECT_TRUE(part.grinding.right_thick.is_equal(t_mixed_number{}));
    EXPECT_EQ(part.grain, expected.items[0].grain);
    EXPECT_EQ(part.angle_1, expected.items[0].angle_1);
    EXPECT_TRUE(part.rotation_table.empty());
    EXPECT_EQ(part.utilized_in_optimization, expected.items[0].utilized_in_optimization);
    // The part in the next row is untouched.
    EXPECT_TRUE(back.items[1].edge_band.equals(old_part.edge_band));
}

INSTANTIATE_TEST_SUITE_P(
    cases, new_part_in_a_row,
    testing::Values(
        t_new_part_case{"emptied_by_a_check_then_typed",
                        [](t_cell_table& t, const t_part_columns& c) {
                            t.set_cell(0, c.width, "");
                            validate_parts_rows(t, c, 1);
                            t.set_cell(0, c.length, "300");
                            t.set_cell(0, c.width, "200");
                        },
                        false, k_new_part_colour},
        t_new_part_case{"pasted_over_its_sizes",
                        [](t_cell_table& t, const t_part_columns& c) {
                            paste_text_into_cells(t, 0, c.length, "300\t200\t2", c.use_it,
                                                  {.length = c.length, .width = c.width, .colour = c.color});
                        },
                        false, k_new_part_colour},
        // A whole line as Ctrl+C copies it from the Shape cell on: the Color cell's text is
        // empty, its colour comes beside the text.
        t_new_part_case{"a_whole_line_pasted_with_its_colour",
                        [](t_cell_table& t, const t_part_columns& c) {
                            paste_text_into_cells(t, 0, 0, "\t300\t200\t2\tWood\t90\t\tshelf\tACME\t\t1", c.use_it,
                                                  {.length = c.length, .width = c.width, .colour = c.color},
                                                  copied_colour_at(0, c));
                        },
                        false, k_copied_colour},
        // The copied line ends in the Color cell: its empty text writes no cell, its colour
        // still lands there.
        t_new_part_case{"a_line_ending_in_its_colour_pasted",
                        [](t_cell_table& t, const t_part_columns& c) {
                            paste_text_into_cells(t, 0, c.length, "300\t200\t2\tWood\t90\t\tshelf\tACME\t", c.use_it,
                                                  {.length = c.length, .width = c.width, .colour = c.color},
                                                  copied_colour_at(c.length, c));
                        },
                        false, k_copied_colour},
        t_new_part_case{"a_drawn_part_where_a_plain_one_was",
                        [](t_cell_table& t, const t_part_columns& c) {
                            t_contour_set contours = contours_of({rectangle_shape(0, 0, 300, 200)});
                            write_drawn_parts(t, {c.length, c.width, c.quantity, c.use_it}, 0,
                                              take_drawn_parts(contours), false);
                        },
                        false, k_old_colour},
        t_new_part_case{"its_quantity_edited",
                        [](t_cell_table& t, const t_part_columns& c) { t.set_cell(0, c.quantity, "7"); }, true,
                        k_old_colour},
        t_new_part_case{"a_quantity_pasted",
                        [](t_cell_table& t, const t_part_columns& c) {
                            paste_text_into_cells(t, 0, c.quantity, "7", c.use_it,
                                                  {.length = c.length, .width = c.width, .colour = c.color});
                        },
                        true, k_old_colour},
        // Customer and Color copied from another row: an edit of the part, in the copied colour.
        t_new_part_case{"a_customer_and_its_colour_pasted",
                        [](t_cell_table& t, const t_part_columns& c) {
                            paste_text_into_cells(t, 0, c.customer, "ACME\t", c.use_it,
                                                  {.length = c.length, .width = c.width, .colour = c.color},
                                                  copied_colour_at(c.customer, c));
                        },
                        true, k_copied_colour},
        t_new_part_case{"a_new_length_typed_over_the_old",
                        [](t_cell_table& t, const t_part_columns& c) { t.set_cell(0, c.length, "650"); }, true,
                        k_old_colour},
        t_new_part_case{"its_own_shape_redrawn",
                        [](t_cell_table& t, const t_part_columns& c) {
                            t_contour_set contours = contours_of({rectangle_shape(0, 0, 300, 200)});
                            write_drawn_parts(t, {c.length, c.width, c.quantity, c.use_it}, 0,
                                              take_drawn_parts(contours), true);
                        },
                        true, k_old_colour}),
    [](const testing::TestParamInfo<t_new_part_case>& info) { return std::string(info.param.name); });

// The second of two drawn parts lands in the next row, over the part there: a new part too.
TEST_F(grid_rows, a_second_drawn_part_takes_nothing_of_the_next_rows_part)
{
    t_parts_list list;
    list.items = {part_with_hidden_fields(), part_with_hidden_fields()};
    load_parts_rows(parts_, pc_, list);
    t_contour_set contours = contours_of({rectangle_shape(0, 0, 300, 200), rectangle_shape(400, 0, 30, 20)});
    write_drawn_parts(parts_, {pc_.length, pc_.width, pc_.quantity, pc_.use_it}, 0, take_drawn_parts(contours), true);
    t_parts_list back;
    parts_rows_to_list(parts_, pc_, back);
    ASSERT_EQ(back.count(), 2);
    EXPECT_FALSE(back.items[0].edge_band.top_name.is_empty()) << "the row's own part, reshaped";
    EXPECT_TRUE(back.items[1].edge_band.top_name.is_empty());
    EXPECT_TRUE(back.items[1].rotation_table.empty());
}

// Typing both sizes away leaves no part: the row forgets the old one. One size away is an edit.
TEST(edit_empties_part, only_when_both_sizes_end_empty)
{
    const t_part_columns c = default_column_settings().parts_columns;
    t_memory_table table(1, 11);
    table.set_cell(0, c.length, "600");
    table.set_cell(0, c.width, "");
    EXPECT_TRUE(edit_empties_part(table, c.length, c.width, 0, c.length, " "));
    EXPECT_FALSE(edit_empties_part(table, c.length, c.width, 0, c.length, "5"));
    EXPECT_FALSE(edit_empties_part(table, c.length, c.width, 0, c.quantity, ""));
    table.set_cell(0, c.width, "400");
    EXPECT_FALSE(edit_empties_part(table, c.length, c.width, 0, c.length, ""));
    EXPECT_FALSE(edit_empties_part(table, c.length, c.width, 5, c.length, "")) << "no such row";
}

// ---- a project saved and loaded again ----

namespace {

// Every cell of the first `rows` rows, with whether the row holds a shape.
std::vector<std::vector<std::string>> row_texts(const t_memory_table& table, int rows)
{
    std::vector<std::vector<std::string>> texts;
    for (int row = 0; row < rows; ++row) {
        std::vector<std::string>& cells = texts.emplace_back();
        for (int column = 0; column < table.column_count(); ++column)
            cells.push_back(table.cell(row, column));
        cells.push_back(table.shape(row) != nullptr ? "shape" : "no shape");
    }
    return texts;
}

// A disc whose box (2 × 3.799983 = 7.599966) the drawn text rounds to "7.59997", and a
// plate with a round corner and a hole.
std::vector<t_part_shape> drawn_outlines()
{
    t_part_shape disc;
    disc.main_shape = circle_shape(20, 20, 3.799983);
    t_part_shape plate;
    t_polygon outline = make_polygon({{0, 0}, {100.123456, 0}, {100.123456, 40}, {40, 40}, {0, 40}});
    make_arc(outline, 2, 70.061728, 40, 1);
    plate.main_shape = polygon_shape(outline);
    plate.holes->push_back(circle_shape(20, 20, 5));
    return {std::move(disc), std::move(plate)};
}

}  // namespace

// Rows as the user left them before a save (drawn outlines, typed rows with and without a
// step) look the same once the project is loaded into the grids again.
TEST_F(grid_rows, a_saved_and_loaded_project_shows_the_rows_as_they_were)
{
    const t_technical_parameters parameters;
    const int k = parameters.round_to_fractional_index;
    write_drawn_parts(parts_, {pc_.length, pc_.width, pc_.quantity, pc_.use_it}, 0, drawn_outlines(), false);
    parts_.set_cell(0, pc_.quantity, "35");
    parts_.set_cell(1, pc_.rotation, "90");
    fill_part(2, "600", "400 1/2", "2");
    fill_part(3, "12.25", "8", "3");
    parts_.set_cell(3, pc_.rotation, "45");
    parts_.set_cell(3, pc_.mirroring, "1");
    parts_.set_cell(3, pc_.label, "Deckel");
    ASSERT_EQ(parts_.cell(0, pc_.length), "7.59997") << "the shape editor's text";
    write_drawn_parts(stock_, {sc_.length, sc_.width, sc_.quantity, sc_.use_it}, 0, drawn_outlines(), false);
    stock_.set_cell(2, sc_.length, "2440");
    stock_.set_cell(2, sc_.width, "1220");
    ASSERT_TRUE(validate_parts_rows(parts_, pc_, k));
    ASSERT_TRUE(validate_stock_rows(stock_, sc_, k));
    const auto parts_before = row_texts(parts_, 4);
    const auto stock_before = row_texts(stock_, 3);

    t_parts_list parts;
    t_stock_list stock;
    parts_rows_to_list(parts_, pc_, parts);
    stock_rows_to_list(stock_, sc_, stock);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("velmora_grid_rows_" + std::to_string(::getpid()) + ".xml");
    ASSERT_TRUE(save_project(file.string(), parts, true, stock, true, parameters, true, nullptr, nullptr, nullptr,
                             false, nullptr, nullptr));
    t_parts_list loaded_parts;
    t_stock_list loaded_stock;
    t_technical_parameters loaded_parameters;
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list nested;
    ASSERT_EQ(load_project(file.string(), loaded_parts, true, loaded_stock, true, loaded_parameters, true,
                           rectangular, true, linear, nested, true, nullptr, false),
              1);
    std::filesystem::remove(file);

    clear_parts_rows(parts_, pc_);
    load_parts_rows(parts_, pc_, loaded_parts);
    clear_stock_rows(stock_, sc_);
    load_stock_rows(stock_, sc_, loaded_stock);
    EXPECT_EQ(row_texts(parts_, 4), parts_before);
    EXPECT_EQ(row_texts(stock_, 3), stock_before);

    // And the rows give the parts they gave before the save.
    t_parts_list again;
    parts_rows_to_list(parts_, pc_, again);
    ASSERT_EQ(again.count(), parts.count());
    for (int i = 0; i < parts.count(); ++i) {
        const t_part_row& before = parts.items[static_cast<std::size_t>(i)];
        const t_part_row& after = again.items[static_cast<std::size_t>(i)];
        EXPECT_TRUE(after.length.is_equal(before.length)) << "part " << i;
        EXPECT_TRUE(after.width.is_equal(before.width)) << "part " << i;
        EXPECT_DOUBLE_EQ(after.rotation_step, before.rotation_step) << "part " << i;
        EXPECT_EQ(after.allow_rotation, before.allow_rotation) << "part " << i;
    }
}

// After a load the rows are marked red when the loaded results leave a part in use short, as
// the run that made them marked them; bars are not kept in a project, so linear parts never
// decide it.
struct t_unplaced_case {
    const char* name;
    int32_t sheet_quantity;  // the nested sheet holds one piece of part 0 and one of part 1
    int32_t second_quantity;
    uint8_t second_in_use;
    uint8_t second_kind;  // 1 linear, 2 any other
    int32_t rectangular_pieces;  // of part 2 (quantity 2) on one rectangular sheet
    bool unplaced;
};

class unplaced_after_a_load : public testing::TestWithParam<t_unplaced_case> {};

// A project without results (saved before any run) marks nothing, though nothing is placed.
TEST(unplaced_after_a_load, nothing_without_sheets)
{
    t_parts_list parts;
    t_part_row& part = parts.items.emplace_back();
    part.length = t_mixed_number::from_double(100);
    part.width = t_mixed_number::from_double(50);
    part.quantity = 2;
    EXPECT_FALSE(results_leave_parts_unplaced(parts, {}, {}));
}

TEST_P(unplaced_after_a_load, only_short_parts_in_use_of_sheet_runs_count)
{
    const t_unplaced_case& c = GetParam();
    t_parts_list parts;
    for (int i = 0; i < 3; ++i) {
        t_part_row& part = parts.items.emplace_back();
        part.length = t_mixed_number::from_double(100);
        part.width = t_mixed_number::from_double(50);
        part.quantity = 2;
    }
    parts.items[1].quantity = c.second_quantity;
    parts.items[1].use_it = c.second_in_use;
    parts.items[1].kind = c.second_kind;
    t_nested_sheet sheet;
    sheet.quantity = c.sheet_quantity;
    for (int32_t index : {0, 1})
        sheet.pieces.emplace_back().index = index;
    t_rectangular_sheet_result board;
    board.quantity = 1;
    for (int32_t i = 0; i < c.rectangular_pieces; ++i)
        board.pieces.emplace_back().row_index = 2;
    EXPECT_EQ(results_leave_parts_unplaced(parts, {sheet}, {board}), c.unplaced);
}

INSTANTIATE_TEST_SUITE_P(
    cases, unplaced_after_a_load,
    testing::Values(t_unplaced_case{"every_copy_placed", 2, 2, 1, 2, 2, false},
                    t_unplaced_case{"a_nested_part_short", 1, 2, 1, 2, 2, true},
                    t_unplaced_case{"a_rectangular_part_short", 2, 2, 1, 2, 1, true},
                    t_unplaced_case{"a_short_part_not_in_use", 2, 5, 0, 2, 2, false},
                    t_unplaced_case{"a_short_linear_part", 2, 5, 1, 1, 2, false},
                    t_unplaced_case{"more_placed_than_asked", 3, 2, 1, 2, 2, false}),
    [](const testing::TestParamInfo<t_unplaced_case>& info) { return info.param.name; });
