// The sheet buttons' numbering across both result lists, their labels and tooltips; the rows
// of the strip, its bounded height, the scrolling that keeps a button in view and the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui_texts/language.h"
#include "windows/main/state/sheet_buttons.h"

namespace {

struct t_choice_case {
    int sheet;
    t_sheet_kind kind;
    std::size_t index;
};

// Three true-shape sheets, then two rectangular ones.
TEST(sheet_buttons, numbers_true_shape_sheets_first)
{
    const t_choice_case cases[] = {
        {0, t_sheet_kind::true_shape, 0}, {2, t_sheet_kind::true_shape, 2}, {3, t_sheet_kind::rectangular, 0},
        {4, t_sheet_kind::rectangular, 1}, {5, t_sheet_kind::none, 0},      {99, t_sheet_kind::none, 0},
        {-1, t_sheet_kind::none, 0},
    };
    for (const t_choice_case& c : cases) {
        const t_sheet_choice choice = choose_sheet(c.sheet, 3, 2);
        EXPECT_EQ(choice.kind, c.kind) << c.sheet;
        if (c.kind != t_sheet_kind::none) {
            EXPECT_EQ(choice.index, c.index) << c.sheet;
        }
    }
    EXPECT_EQ(choose_sheet(0, 0, 1).kind, t_sheet_kind::rectangular);
    EXPECT_EQ(choose_sheet(0, 0, 0).kind, t_sheet_kind::none);
}

TEST(sheet_buttons, label_and_tooltip)
{
    set_language("English");
    EXPECT_EQ(sheet_button_label(0, 2), "# 1 (2x)");
    EXPECT_EQ(sheet_button_label(4, 4), "# 5 (4x)");
    EXPECT_EQ(sheet_button_tooltip(2), "Quantity:2");
}

// An export of all sheets that stopped names the file, the sheet as its button numbers it and
// how many files were written before; in the language chosen.
TEST(dxf_export_failure, names_the_sheet_and_the_files_written_before_it)
{
    set_language("English");
    EXPECT_EQ(dxf_export_failure_text("/w/plan_3.dxf", 2, 2),
              "Cannot save the file: /w/plan_3.dxf\nSheet # 3\nFiles written: 2");
    EXPECT_EQ(dxf_export_failure_text("/w/plan.dxf", -1, 0), "Cannot save the file: /w/plan.dxf")
        << "all sheets in one file";
    set_language("German");
    EXPECT_EQ(dxf_export_failure_text("/w/plan_1.dxf", 0, 0),
              "Die Datei kann nicht gespeichert werden: /w/plan_1.dxf\nPlatte # 1\nGeschriebene Dateien: 0");
    set_language("English");
}

// ---- the strip's rows ----

std::vector<int> repeated(int count, int width)
{
    return std::vector<int>(static_cast<std::size_t>(count), width);
}

// Rows of 30 px, a strip at least 36 px high, a scroll bar of 15 px.
t_sheet_strip_room room(int width, int most_height)
{
    return {width, 15, 30, 36, most_height};
}

struct t_strip_case {
    const char* name;
    std::vector<int> widths;
    t_sheet_strip_room room;
    int rows;
    int shown_rows;
    int height;
    bool scrolls;
};

void PrintTo(const t_strip_case& c, std::ostream* out)
{
    *out << c.name;
}

class sheet_strip_rows : public testing::TestWithParam<t_strip_case> {};

// The rows and height are as each case expects; and, judged from the positions alone, every
// button lies in its row after the one before it, inside the width the rows were laid out in
// unless it stands alone, and a row's first button would not have fitted at the end of the
// row before.
TEST_P(sheet_strip_rows, bound_the_strip_and_keep_every_button_in_its_rows)
{
    const t_strip_case& c = GetParam();
    const t_sheet_strip_layout layout = lay_out_sheet_strip(c.widths, c.room);
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_EQ(layout.shown_rows, c.shown_rows);
    EXPECT_EQ(layout.height, c.height);
    EXPECT_EQ(layout.scrolls, c.scrolls);
    ASSERT_EQ(layout.x.size(), c.widths.size());
    ASSERT_EQ(layout.row.size(), c.widths.size());
    const int width = c.room.width - (layout.scrolls ? c.room.scrollbar_width : 0);
    for (std::size_t i = 0; i < c.widths.size(); ++i) {
        const int right = layout.x[i] + c.widths[i];
        const bool alone = layout.x[i] == 0 && (i + 1 == c.widths.size() || layout.row[i + 1] != layout.row[i]);
        EXPECT_TRUE(right <= width || alone) << "button " << i << " ends at " << right;
        EXPECT_LT(layout.row[i], layout.rows) << "button " << i;
        if (i == 0) {
            EXPECT_EQ(layout.x[i], 0);
            EXPECT_EQ(layout.row[i], 0);
        } else if (layout.row[i] == layout.row[i - 1]) {
            EXPECT_EQ(layout.x[i], layout.x[i - 1] + c.widths[i - 1]) << "button " << i;
        } else {
            EXPECT_EQ(layout.row[i], layout.row[i - 1] + 1) << "button " << i;
            EXPECT_EQ(layout.x[i], 0) << "button " << i;
            EXPECT_GT(layout.x[i - 1] + c.widths[i - 1] + c.widths[i], width) << "button " << i << " fitted above";
        }
    }
    EXPECT_LE(layout.shown_rows, k_sheet_strip_rows);
    EXPECT_LE(layout.shown_rows, layout.rows);
}

INSTANTIATE_TEST_SUITE_P(
    cases, sheet_strip_rows,
    testing::Values(
        t_strip_case{"no_button_keeps_the_strip_one_row_high", {}, room(500, 400), 0, 0, 36, false},
        t_strip_case{"one_row", repeated(5, 80), room(500, 400), 1, 1, 36, false},
        t_strip_case{"three_full_rows_show_whole", repeated(15, 100), room(500, 400), 3, 3, 90, false},
        t_strip_case{"a_fourth_row_scrolls_and_the_bar_takes_its_width", repeated(16, 100), room(500, 400), 4, 3, 105,
                     true},
        t_strip_case{"the_bar_adds_a_row_and_half_a_row_shows_more", repeated(20, 100), room(500, 400), 5, 3,
                     105, true},
        t_strip_case{"room_for_two_rows", repeated(80, 100), room(500, 65), 20, 2, 60, true},
        t_strip_case{"room_for_two_and_a_half_rows", repeated(80, 100), room(500, 75), 20, 2, 75, true},
        t_strip_case{"no_room_keeps_one_row", repeated(80, 100), room(500, 0), 20, 1, 36, true},
        t_strip_case{"a_button_wider_than_the_strip_stands_alone", {100, 600, 100}, room(500, 400), 3, 3, 90, false},
        t_strip_case{"two_thousand_groups", repeated(2000, 90), room(500, 400), 400, 3, 105, true}),
    [](const testing::TestParamInfo<t_strip_case>& info) { return std::string(info.param.name); });

// Whatever the results side and its other bars, a strip no higher than its most height leaves
// the canvas at least half of the side.
TEST(sheet_strip_most_height, leaves_the_canvas_half_the_results_side)
{
    EXPECT_EQ(sheet_strip_most_height(700, 200), 150);
    EXPECT_EQ(sheet_strip_most_height(701, 200), 150);
    EXPECT_EQ(sheet_strip_most_height(300, 200), 0);
    for (int side = 0; side <= 1200; side += 7)
        for (int others = 0; others <= side / 2; others += 13) {
            const int canvas = side - others - sheet_strip_most_height(side, others);
            EXPECT_GE(2 * canvas, side) << side << " " << others;
        }
}

struct t_top_row_case {
    int row;
    int top_row;
    int expected;
};

// Ten rows, three shown.
TEST(sheet_strip_top_row, brings_the_row_into_view_moving_as_little_as_possible)
{
    const t_sheet_strip_layout layout = lay_out_sheet_strip(repeated(50, 100), room(515, 400));
    ASSERT_EQ(layout.rows, 10);
    ASSERT_EQ(layout.shown_rows, 3);
    const t_top_row_case cases[] = {{0, 0, 0}, {2, 0, 0}, {5, 0, 3}, {1, 3, 1}, {4, 3, 3}, {9, 0, 7}, {9, 9, 7}};
    for (const t_top_row_case& c : cases)
        EXPECT_EQ(sheet_strip_top_row(c.row, c.top_row, layout), c.expected) << c.row << " from " << c.top_row;
    const t_sheet_strip_layout unscrolled = lay_out_sheet_strip(repeated(8, 100), room(515, 400));
    EXPECT_EQ(sheet_strip_top_row(1, 0, unscrolled), 0);
}

struct t_key_case {
    const char* name;
    int sheet;
    t_sheet_strip_key key;
    int expected;
};

// Rows 300 px wide: sheets 0-2 of 100 px, 3-4 of 150 px, 5-10 of 50 px; three rows shown.
TEST(sheet_after_key, moves_along_the_row_and_to_the_button_above_or_below)
{
    const std::vector<int> widths = {100, 100, 100, 150, 150, 50, 50, 50, 50, 50, 50};
    const t_sheet_strip_layout layout = lay_out_sheet_strip(widths, room(300, 400));
    ASSERT_EQ(layout.rows, 3);
    const t_key_case cases[] = {
        {"right_into_the_next_row", 2, t_sheet_strip_key::right, 3},
        {"left_into_the_row_before", 3, t_sheet_strip_key::left, 2},
        {"left_of_the_first", 0, t_sheet_strip_key::left, 0},
        {"right_of_the_last", 10, t_sheet_strip_key::right, 10},
        {"home", 7, t_sheet_strip_key::home, 0},
        {"end", 1, t_sheet_strip_key::end, 10},
        {"down_under_the_middle", 1, t_sheet_strip_key::down, 4},
        {"down_from_the_first", 0, t_sheet_strip_key::down, 3},
        {"down_into_narrow_buttons", 3, t_sheet_strip_key::down, 6},
        {"down_from_the_right", 4, t_sheet_strip_key::down, 9},
        {"up_from_the_last", 10, t_sheet_strip_key::up, 4},
        {"up_from_the_first_row", 1, t_sheet_strip_key::up, 1},
        {"down_from_the_last_row", 8, t_sheet_strip_key::down, 8},
        {"page_down_stops_at_the_last_row", 0, t_sheet_strip_key::page_down, 6},
        {"page_up_stops_at_the_first_row", 9, t_sheet_strip_key::page_up, 2},
    };
    for (const t_key_case& c : cases)
        EXPECT_EQ(sheet_after_key(c.sheet, c.key, widths, layout), c.expected) << c.name;

    // A row shorter than the middle of the button above: its nearest button.
    const std::vector<int> short_row = {100, 100, 100, 100};
    EXPECT_EQ(sheet_after_key(2, t_sheet_strip_key::down, short_row, lay_out_sheet_strip(short_row, room(300, 400))),
              3);
    EXPECT_EQ(sheet_after_key(0, t_sheet_strip_key::right, {}, lay_out_sheet_strip({}, room(300, 400))), 0)
        << "no buttons";
}

// From the first sheet, Right reaches every sheet in turn and Down every row, over a strip of
// two thousand buttons of the widths their labels give.
TEST(sheet_after_key, reaches_every_sheet_of_a_long_strip)
{
    std::vector<int> widths;
    for (int sheet = 0; sheet < 2000; ++sheet)
        widths.push_back(40 + 8 * static_cast<int>(sheet_button_label(sheet, 1).size()));
    const t_sheet_strip_layout layout = lay_out_sheet_strip(widths, room(480, 400));
    ASSERT_TRUE(layout.scrolls);
    int sheet = 0;
    for (int next = 1; next < 2000; ++next) {
        sheet = sheet_after_key(sheet, t_sheet_strip_key::right, widths, layout);
        ASSERT_EQ(sheet, next);
    }
    sheet = 0;
    for (int row = 1; row < layout.rows; ++row) {
        sheet = sheet_after_key(sheet, t_sheet_strip_key::down, widths, layout);
        ASSERT_EQ(layout.row[static_cast<std::size_t>(sheet)], row);
    }
}

}  // namespace
