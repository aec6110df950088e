// The stock auto-save in the window: the grid it takes, and a failed backup copy reported.
#include <gtest/gtest.h>

#include "project/record_files.h"
#include "tests/windows/main/main_window_fixture.h"

using namespace main_window_test;

namespace {

class stock_auto_save_in_the_window : public window_fixture {};

}  // namespace

// The grid's rows are not kept while one of them fails the stock checks; the row is named, as
// Start names it, where the grid's stock vanished at the next start without a word.
TEST_F(stock_auto_save_in_the_window, a_half_typed_stock_row_is_left_out_and_named)
{
    const t_stock_list before = g_optimization_manager->stock;
    g_optimization_manager->stock.unchanged = 1;
    window_->stock_grid->SetCellValue(6, 1, "12x");
    window_->stock_grid->SetCellValue(6, 2, "40");
    window_->stock_grid->modified = true;
    wxTEST_DIALOG(window_->save_stock_auto(),
                  expect_box(wxID_OK, "Cannot save the file: " + g_stock_file_path + "\nInvalid number: STOCK| Length: 12x",
                             "Error"));
    EXPECT_EQ(g_optimization_manager->stock.count(), before.count());
    EXPECT_FALSE(fs::exists(g_stock_file_path)) << "the stock list did not change";
    ASSERT_EQ(backups().size(), 1u);
    t_stock_list copy;
    ASSERT_TRUE(load_stock_file(copy, (folder_ / "backup" / backups()[0]).string()));
    EXPECT_EQ(copy.count(), before.count());
    EXPECT_EQ(window_->stock_grid->GetCellValue(6, 1), "12x") << "the grid is left as typed";
}

TEST_F(stock_auto_save_in_the_window, a_failed_backup_copy_is_reported)
{
    g_backup_dir = (folder_ / "no_backup_folder").string() + "/";
    wxTEST_DIALOG(window_->save_stock_auto(),
                  expect_box(wxID_OK, "Cannot save the file: " + g_backup_dir + "stock_", "Error", true));
    EXPECT_TRUE(fs::exists(g_stock_file_path)) << "stock.xml is written all the same";
}
