// The parts and stock grids on the screen: their setup, the sample project loaded into
// them, validation through typed cells, and a screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "core/message_sink.h"
#include "optimizer/optimization_manager.h"
#include "optimizer/sample_project.h"
#include "settings/column_settings.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/x_window_watch.h"
#include "ui_texts/language.h"
#include "windows/grids/grid_cell_table.h"
#include "windows/grids/grid_settings.h"
#include "windows/grids/parts_grid.h"
#include "windows/grids/stock_grid.h"

namespace {

using gui_test::settle;

// Gives each test a fresh frame holding both grids, already set up, labelled, laid out and shown,
// so no test depends on cells another one left behind.
class grids_on_screen : public testing::Test {
protected:
    void SetUp() override
    {
        // The tests compare label and message texts in English, so the language is chosen before
        // any label is written.
        set_language("English");
        frame_ = new wxFrame(nullptr, wxID_ANY, "Grids", wxPoint(0, 0), wxSize(1000, 700));
        parts_ = new t_parts_grid(frame_, wxID_ANY);
        stock_ = new t_stock_grid(frame_, wxID_ANY);
        parts_->setup_parts_grid();
        stock_->setup_stock_grid();
        parts_->set_parts_grid_labels();
        stock_->set_stock_grid_labels();
        // A grid asks for room for all its rows; let the sizer share the height.
        parts_->SetMinSize(wxSize(200, 100));
        stock_->SetMinSize(wxSize(200, 100));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // The proportions 3 and 2 split the height: of 700 pixels the parts grid gets about 420
        // and the stock grid about 280, less the frame's own borders.
        sizer->Add(parts_, 3, wxEXPAND);
        sizer->Add(stock_, 2, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->Show();
        settle();
    }
    void TearDown() override
    {
        // Destroy only schedules the deletion of a top-level window, so pending events are run
        // afterwards, before the next test builds its frame. The grids are children of the frame
        // and go with it; they must not be deleted here.
        frame_->Destroy();
        wxYield();
    }

    wxFrame* frame_ = nullptr;
    t_parts_grid* parts_ = nullptr;
    t_stock_grid* stock_ = nullptr;
};

}  // namespace

TEST_F(grids_on_screen, setup_gives_the_default_columns_and_rows)
{
    EXPECT_EQ(parts_->GetNumberCols(), 11);
    EXPECT_EQ(parts_->GetNumberRows(), 50);
    EXPECT_EQ(stock_->GetNumberCols(), 9);
    EXPECT_EQ(stock_->GetNumberRows(), 50);
    EXPECT_EQ(parts_->GetColLabelValue(0), "Shape");
    EXPECT_EQ(parts_->GetColLabelValue(10), "Use it");
    EXPECT_EQ(stock_->GetColLabelValue(6), "Price");
    // Row 49 is the last of the 50, so the mark in "Use it" has to reach the end of the grid and
    // not just the first rows.
    EXPECT_EQ(parts_->GetCellValue(49, 10), "1");
    EXPECT_TRUE(parts_->IsReadOnly(0, 9));
    // The setup writes cells too, but that must not count as a change by the user.
    EXPECT_FALSE(parts_->modified);
}

TEST_F(grids_on_screen, the_sample_project_loads_and_converts_back)
{
    t_optimization_manager manager;
    build_sample_project(manager);
    parts_->clear_parts_grid();
    parts_->load_parts_grid(manager.parts);
    stock_->clear_stock_grid();
    stock_->load_stock_grid(manager.stock);
    settle();
    gui_test::save_screen_picture(gui_test::screenshot_path("grids_sample_project.png"));

    // Declared before the sink, whose lambda holds a reference to it, so that it is destroyed
    // after the sink.
    std::vector<t_message> messages;
    const t_scoped_message_sink sink([&](const t_message& m) { messages.push_back(m); });
    EXPECT_TRUE(parts_->validate_parts_grid());
    EXPECT_TRUE(stock_->validate_stock_grid());
    EXPECT_TRUE(messages.empty());
    t_parts_list parts;
    parts_->parts_grid_to_list(parts);
    t_stock_list stock;
    stock_->stock_grid_to_list(stock);
    // The counts are asserted, not just expected, because the loop below indexes the project's
    // list by the position in the list read back.
    ASSERT_EQ(parts.count(), 6);
    ASSERT_EQ(stock.count(), 3);
    for (int i = 0; i < parts.count(); ++i) {
        EXPECT_TRUE(parts.items[i].has_main_shape()) << i;
        EXPECT_NEAR(parts.items[i].length.to_double(), manager.parts.items[i].length.to_double(), 1e-6);
        EXPECT_EQ(parts.items[i].quantity, manager.parts.items[i].quantity);
    }
}

// The fields without a column live with the row's Shape cell: they follow the row when a row
// above is deleted and stay when the row gets a new shape.
TEST_F(grids_on_screen, rows_keep_their_rotation_tables_through_deletes_and_new_shapes)
{
    t_parts_list list;
    // The two rows differ in every value derived from the step: 450 long with the table 0, 45, 90,
    // and 300 long with 0, 30, 60. A mix-up of rows therefore shows in the comparisons.
    for (const double step : {45.0, 30.0}) {
        t_part_row part;
        part.length = t_mixed_number::from_double(step * 10);
        part.width = t_mixed_number::from_double(100);
        part.rotation_step = step;
        part.allow_rotation = 1;
        part.rotation_table = {0.0, step, 2 * step};
        part.edge_band.top_name = t_wide_string::from_utf8("band");
        list.items.push_back(part);
    }
    parts_->clear_parts_grid();
    parts_->load_parts_grid(list);
    // The row with step 30 moves up from row 1 to row 0, so what it keeps is compared with
    // list.items[1] from here on.
    parts_->DeleteRows(0);
    // Replaces only the shape of the row; value_or supplies an empty shape when the item holds
    // none. The rotation and edge band fields read back below must survive this.
    t_grid_cell_table(*parts_, grid_columns().parts_columns.shape)
        .set_shape(0, std::make_unique<t_part_shape>(list.items[1].shape.value_or(t_part_shape{})));
    t_parts_list back;
    parts_->parts_grid_to_list(back);
    ASSERT_EQ(back.count(), 1);
    EXPECT_EQ(back.items[0].rotation_table, list.items[1].rotation_table);
    EXPECT_EQ(back.items[0].allow_rotation, 1);
    EXPECT_DOUBLE_EQ(back.items[0].rotation_step, 30.0);
    EXPECT_EQ(back.items[0].edge_band.top_name.to_utf8(), "band");
    EXPECT_NE(t_grid_cell_table(*parts_, grid_columns().parts_columns.shape).shape(0), nullptr);

    // Clearing has to drop the kept fields along with the cells, or the next part entered in row 0
    // would inherit the old rotation table. The list still holds one part, so the count of 0 also
    // shows that converting replaces its contents.
    parts_->clear_parts_grid();
    parts_->parts_grid_to_list(back);
    EXPECT_EQ(back.count(), 0);
    EXPECT_EQ(t_grid_cell_table(*parts_, grid_columns().parts_columns.shape).kept(0).part, nullptr);
}

// A typed Length that is no number: the message, and that cell alone selected.
TEST_F(grids_on_screen, a_typed_bad_length_is_reported)
{
    // Row 0 is a complete part and passes. Row 3 has only a width, and its length is typed below,
    // which makes it the one row to report.
    parts_->SetCellValue(0, 1, "100");
    parts_->SetCellValue(0, 2, "50");
    parts_->SetCellValue(3, 2, "5");
    // Simulated keys go to the focused window, so cursor and focus must be in place before typing.
    // The first key opens the cell's editor and Return commits the text.
    parts_->SetGridCursor(3, 1);
    parts_->SetFocus();
    settle();
    wxUIActionSimulator input;
    input.Text("abc");
    input.Char(WXK_RETURN);
    settle();
    // Checked before validation, so that lost keys are told apart from a validation that misses
    // the bad text.
    if (parts_->GetCellValue(3, 1) != "abc")
        ADD_FAILURE() << "the simulated keys did not reach the cell (GDK_BACKEND=x11 under Xvfb with a window manager)";
    std::vector<t_message> messages;
    // Installed only after the typing, so the single message counted below comes from the
    // validation alone.
    const t_scoped_message_sink sink([&](const t_message& m) { messages.push_back(m); });
    EXPECT_FALSE(parts_->validate_parts_grid());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Invalid number: PIECES| Length: abc");
    EXPECT_EQ(messages[0].caption, "Message");
    const wxGridCellCoordsArray top_left = parts_->GetSelectionBlockTopLeft();
    ASSERT_EQ(top_left.size(), 1u);
    EXPECT_EQ(top_left[0], wxGridCellCoords(3, 1));
}
