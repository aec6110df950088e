// The stock auto-save without windows: the backup name, which stock is taken from the grid,
// and the files written (complete or not at all) in temporary folders.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "project/record_files.h"
#include "settings/column_settings.h"
#include "tests/support/save_siblings.h"
#include "tests/windows/grids/rows/memory_table.h"
#include "ui_texts/language.h"
#include "windows/main/state/stock_auto_save.h"

namespace {

namespace fs = std::filesystem;

std::tm local_time(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

struct t_name_case {
    const char* name;
    std::tm time;
    const char* expected;
};

class backup_name : public testing::TestWithParam<t_name_case> {};

TEST_P(backup_name, has_no_leading_zeros)
{
    EXPECT_EQ(stock_backup_file_name(GetParam().time), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(cases, backup_name,
                         testing::Values(t_name_case{"march_afternoon", local_time(2024, 3, 5, 14, 7, 9),
                                                     "stock_2024_3_5_14_7_9.xml"},
                                         t_name_case{"midnight", local_time(2025, 1, 1, 0, 0, 0),
                                                     "stock_2025_1_1_0_0_0.xml"},
                                         t_name_case{"year_end", local_time(2023, 12, 31, 23, 59, 59),
                                                     "stock_2023_12_31_23_59_59.xml"}),
                         [](const testing::TestParamInfo<t_name_case>& info) { return info.param.name; });

std::string bytes_of(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

t_stock_list one_sheet(const char* label)
{
    t_stock_list list;
    t_stock_row row;
    row.length = t_mixed_number::from_double(2440);
    row.width = t_mixed_number::from_double(1220);
    row.label = t_wide_string::from_utf8(label);
    list.items.push_back(row);
    return list;
}

class stock_auto_save : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() /
                  ("velmora_stock_" + std::to_string(getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "backup");
        set_default_columns(columns_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string stock_path() const { return (folder_ / "stock.xml").string(); }
    std::string backup_dir() const { return (folder_ / "backup").string() + "/"; }

    fs::path folder_;
    t_column_settings columns_;
    const std::tm now_ = local_time(2026, 7, 4, 9, 5, 3);
};

}  // namespace

TEST_F(stock_auto_save, an_unchanged_list_writes_only_the_backup_copy)
{
    t_stock_list list = one_sheet("S1");
    list.unchanged = 1;
    EXPECT_TRUE(write_stock_files(list, stock_path(), backup_dir(), now_).empty());
    EXPECT_FALSE(fs::exists(stock_path()));
    const fs::path copy = folder_ / "backup" / "stock_2026_7_4_9_5_3.xml";
    ASSERT_TRUE(fs::exists(copy));
    t_stock_list back;
    ASSERT_TRUE(load_stock_file(back, copy.string()));
    ASSERT_EQ(back.count(), 1);
    EXPECT_EQ(back.items[0].label.to_utf8(), "S1");
}

TEST_F(stock_auto_save, a_changed_list_replaces_the_stock_file_and_counts_as_saved)
{
    std::ofstream(stock_path()) << "old";
    t_stock_list list = one_sheet("S2");
    list.unchanged = 0;
    EXPECT_TRUE(write_stock_files(list, stock_path(), backup_dir(), now_).empty());
    EXPECT_EQ(list.unchanged, 1);
    t_stock_list back;
    ASSERT_TRUE(load_stock_file(back, stock_path()));
    EXPECT_EQ(back.items[0].label.to_utf8(), "S2");
    EXPECT_EQ(save_siblings::left_beside(stock_path()), std::vector<std::string>{});
    EXPECT_EQ(bytes_of(stock_path()), bytes_of(folder_ / "backup" / "stock_2026_7_4_9_5_3.xml"));
}

// A stock file that cannot be written keeps the former file whole, is reported, and stays due:
// a backup copy written afterwards must not mark the list as saved.
TEST_F(stock_auto_save, a_failed_stock_file_is_reported_and_stays_due)
{
    const std::string in_missing_folder = (folder_ / "gone" / "stock.xml").string();
    t_stock_list list = one_sheet("S3");
    list.unchanged = 0;
    const std::vector<std::string> failed = write_stock_files(list, in_missing_folder, backup_dir(), now_);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0], in_missing_folder);
    EXPECT_EQ(list.unchanged, 0) << "the next auto-save tries stock.xml again";
    EXPECT_TRUE(fs::exists(folder_ / "backup" / "stock_2026_7_4_9_5_3.xml"));
}

TEST_F(stock_auto_save, a_failed_replacement_leaves_the_former_file)
{
    // A folder where the file should be: the rename fails after a complete sibling was written.
    fs::create_directories(folder_ / "stock.xml" / "inside");
    t_stock_list list = one_sheet("S4");
    list.unchanged = 0;
    EXPECT_FALSE(replace_stock_file(list, stock_path()));
    EXPECT_EQ(list.unchanged, 0);
    EXPECT_TRUE(fs::is_directory(folder_ / "stock.xml" / "inside"));
    EXPECT_EQ(save_siblings::left_beside(stock_path()), std::vector<std::string>{}) << "no half file left beside it";

    const std::vector<std::string> failed = write_stock_files(list, stock_path(), (folder_ / "nowhere/").string(), now_);
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[1], (folder_ / "nowhere" / "stock_2026_7_4_9_5_3.xml").string());
}

TEST_F(stock_auto_save, empty_paths_write_nothing)
{
    t_stock_list list = one_sheet("S5");
    list.unchanged = 0;
    EXPECT_TRUE(write_stock_files(list, "", "", now_).empty());
    EXPECT_EQ(list.unchanged, 0);
}

TEST_F(stock_auto_save, the_grid_is_taken_unless_an_edited_row_fails_its_checks)
{
    const t_stock_columns& c = columns_.stock_columns;
    t_memory_table grid(50, 9);
    grid.set_cell(0, c.length, "1000");
    grid.set_cell(0, c.width, "500");
    grid.set_cell(0, c.label, "typed");
    t_stock_list list = one_sheet("stored");
    list.unchanged = 1;

    EXPECT_TRUE(take_stock_grid_into_list(grid, c, 0, true, list)) << "typed stock that passes is kept";
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.items[0].label.to_utf8(), "typed");
    EXPECT_EQ(list.unchanged, 0);

    grid.set_cell(1, c.length, "abc");
    grid.set_cell(1, c.width, "10");
    list = one_sheet("stored");
    list.unchanged = 1;
    EXPECT_FALSE(take_stock_grid_into_list(grid, c, 0, true, list));
    EXPECT_EQ(list.items[0].label.to_utf8(), "stored") << "a half-typed row never replaces the stock";
    EXPECT_EQ(list.unchanged, 1);

    // An unedited grid holds what was loaded: taken as it is, as before.
    EXPECT_TRUE(take_stock_grid_into_list(grid, c, 0, false, list));
    EXPECT_EQ(list.unchanged, 0);
}

namespace {

// A stock row as the shape editor writes a drawn circle into the grid: Length and Width as the
// circle's box shows ("%g"), the circle as the row's shape.
void draw_circle_row(t_memory_table& grid, const t_stock_columns& c, int row, double radius, const char* label)
{
    auto shape = std::make_unique<t_part_shape>();
    shape->main_shape.emplace();
    shape->main_shape->circle.emplace();
    shape->main_shape->circle->radius = radius;
    shape->update_bounding_boxes();
    char size[64];
    std::snprintf(size, sizeof size, "%g", shape->main_shape->circle->width);
    grid.set_cell(row, c.length, size);
    grid.set_cell(row, c.width, size);
    grid.set_cell(row, c.label, label);
    grid.set_shape(row, std::move(shape));
}

}  // namespace

// One bound for a shape and its row: a sheet drawn as wide as the largest coordinate (a circle of
// radius 5e14) is kept in "stock.xml" and read back as drawn; one the circle dialog took at the
// coordinate bound (radius 1e15, 2e15 wide) is not kept, and the auto-save says which row kept
// the grid's stock out, as Start names it, where it dropped the typed stock without a word.
TEST_F(stock_auto_save, a_sheet_at_the_bound_is_kept_and_one_beyond_it_is_named)
{
    set_language("English");
    const t_stock_columns& c = columns_.stock_columns;
    t_memory_table grid(50, 9);
    draw_circle_row(grid, c, 0, 5e14, "at the bound");
    t_stock_list list = one_sheet("stored");
    list.unchanged = 1;
    t_grid_refusal refusal;
    ASSERT_TRUE(take_stock_grid_into_list(grid, c, 0, true, list, &refusal)) << refusal.text;
    EXPECT_EQ(refusal.text, "");
    EXPECT_TRUE(write_stock_files(list, stock_path(), backup_dir(), now_).empty());

    t_stock_list read;
    t_refused_value refused;
    ASSERT_TRUE(load_stock_file(read, stock_path(), &refused)) << refused_value_place(refused);
    ASSERT_EQ(read.count(), 1);
    EXPECT_EQ(read.items[0].label.to_utf8(), "at the bound");
    EXPECT_EQ(read.items[0].length.to_double(), 1e15);
    EXPECT_EQ(read.items[0].width.to_double(), 1e15);
    ASSERT_TRUE(read.items[0].shape && read.items[0].shape->main_shape && read.items[0].shape->main_shape->circle);
    EXPECT_EQ(read.items[0].shape->main_shape->circle->radius, 5e14);

    draw_circle_row(grid, c, 1, 1e15, "beyond");
    list = one_sheet("stored");
    list.unchanged = 1;
    EXPECT_FALSE(take_stock_grid_into_list(grid, c, 0, true, list, &refusal));
    EXPECT_EQ(list.items[0].label.to_utf8(), "stored");
    EXPECT_EQ(refusal.text, "Invalid number: STOCK| Shape: row 2 \"beyond\": The shape reaches past the largest "
                            "coordinate (1e+15): 2e+15 x 2e+15");
    EXPECT_EQ(std::make_pair(refusal.row, refusal.column), std::make_pair(1, c.shape)) << "its Shape cell";
    EXPECT_EQ(stock_not_kept_message("/home/u/stock.xml", refusal.text),
              "Cannot save the file: /home/u/stock.xml\n" + refusal.text);
}

// What the close asks before anything else: an edited grid holding a row the checks refuse names
// that row and the cell the checks point at, so the window can stay open with the cursor there;
// a grid not edited since it was loaded (taken as it is) or whose rows all pass names none. The
// grid itself is left as it was.
TEST_F(stock_auto_save, the_refusal_that_holds_up_the_close_names_the_row_and_its_cell)
{
    set_language("English");
    const t_stock_columns& c = columns_.stock_columns;
    t_memory_table grid(50, 9);
    grid.set_cell(0, c.length, "1000");
    grid.set_cell(0, c.width, "500");
    EXPECT_FALSE(stock_grid_refusal(grid, c, 0, true)) << "every row passes";
    draw_circle_row(grid, c, 2, 1e15, "beyond");
    grid.set_cell(3, c.length, "800 ");
    grid.set_cell(3, c.width, "400");
    EXPECT_FALSE(stock_grid_refusal(grid, c, 0, false)) << "not edited: taken as it was loaded";

    const t_grid_refusal refusal = stock_grid_refusal(grid, c, 0, true);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(std::make_pair(refusal.row, refusal.column), std::make_pair(2, c.shape));
    EXPECT_EQ(refusal.text, "Invalid number: STOCK| Shape: row 3 \"beyond\": The shape reaches past the largest "
                            "coordinate (1e+15): 2e+15 x 2e+15");
    EXPECT_EQ(grid.cell(3, c.length), "800 ") << "the grid is not touched";
}
