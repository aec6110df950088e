// The strip of sheet buttons and the shown sheet: numbering across both result lists, the
// pressed button, the view options of each kind of sheet, the fit, and a sheet beyond the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>


#include "drawing/sheet_view.h"
#include "drawing/sheet_view_math.h"
#include "optimizer/optimization_manager.h"
#include "project/project_file.h"
#include "tests/windows/main/main_window_test_support.h"
#include "windows/main/main_tolq_window.h"

namespace {

using namespace main_window_test;

t_mixed_number n(double value)
{
    return t_mixed_number::from_double(value);
}

// A board of 1000 x 500 with one placed part of 400 x 200 in its corner.
t_rectangular_sheet_result board_sheet(int quantity)
{
    t_rectangular_sheet_result sheet;
    sheet.board.length = n(1000);
    sheet.board.width = n(500);
    sheet.board.bottom = {n(1000), n(500)};
    t_placed_part part;
    part.length = n(400);
    part.width = n(200);
    part.bottom = {n(400), n(200)};
    sheet.pieces.push_back(part);
    sheet.quantity = quantity;
    return sheet;
}

class sheet_buttons : public testing::Test {
protected:
    void SetUp() override
    {
        set_up_records(state_);
        t_optimization_manager& m = *g_optimization_manager;
        t_parts_list parts;
        t_stock_list stock;
        t_technical_parameters parameters;
        t_rectangular_sheet_list rectangular;
        t_bar_result_list bars;
        t_nested_sheet_list nested;
        ASSERT_EQ(load_project(std::string(VELMORA_TEST_DATA_DIR) + "/drawing/true_shape_demo_result.xml", parts,
                               false, stock, false, parameters, false, rectangular, false, bars, nested, true,
                               nullptr, false),
                  1);
        ASSERT_FALSE(nested.empty());
        for (const int quantity : {2, 1, 1}) {
            m.true_shape_results.push_back(nested[0]);
            m.true_shape_results.back().quantity = quantity;
        }
        for (const int quantity : {1, 4})
            m.rectangular_results.push_back(board_sheet(quantity));
        window_ = new t_main_tolq_window("Velmora", wxPoint(0, 0), k_window_size);
        window_->Show();
        settle();
    }
    void TearDown() override
    {
        window_->Destroy();
        wxYield();
        tear_down_records();
    }
    std::vector<wxToggleButton*> buttons() const { return window_->sheet_buttons; }
    bool rectangular_options_shown() const
    {
        return window_->view_sizes_check->IsShown() && window_->view_customer_check->IsShown() &&
               window_->view_waste_check->IsShown();
    }

    t_app_state state_;
    t_main_tolq_window* window_ = nullptr;
};

}  // namespace

TEST_F(sheet_buttons, number_true_shape_sheets_first_with_their_quantities)
{
    window_->build_sheet_buttons();
    settle();
    const std::vector<wxToggleButton*> all = buttons();
    ASSERT_EQ(all.size(), 5u);
    const char* labels[] = {"# 1 (2x)", "# 2 (1x)", "# 3 (1x)", "# 4 (1x)", "# 5 (4x)"};
    const char* tooltips[] = {"Quantity:2", "Quantity:1", "Quantity:1", "Quantity:1", "Quantity:4"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(all[i]->GetLabel(), labels[i]);
        EXPECT_EQ(all[i]->GetToolTipText(), tooltips[i]);
        EXPECT_EQ(all[i]->GetId(), i);
        EXPECT_EQ(all[i]->GetValue(), i == 0);
    }
    // Sheet 0 is shown, fitted, and a true-shape sheet has no sizes, customers or wastes.
    const t_optimization_manager& m = *g_optimization_manager;
    EXPECT_EQ(g_sheet_view.shown_nested_sheet, &m.true_shape_results[0]);
    EXPECT_EQ(g_sheet_view.shown_rectangular_sheet, nullptr);
    EXPECT_FALSE(window_->view_sizes_check->IsShown());
    EXPECT_FALSE(window_->view_customer_check->IsShown());
    EXPECT_FALSE(window_->view_waste_check->IsShown());
    EXPECT_TRUE(window_->view_label_check->IsShown());
    const wxSize client = window_->sheet_view_canvas->GetClientSize();
    const t_sheet_fit fit = fit_sheet_view(client.GetWidth(), client.GetHeight(),
                                           state_.interface_settings.image_margin_2d, g_sheet_view.drawing);
    EXPECT_DOUBLE_EQ(g_sheet_view.zoom, fit.zoom);
    EXPECT_DOUBLE_EQ(g_sheet_view.fit_zoom, fit.zoom);
    EXPECT_EQ(g_sheet_view.pan_x, fit.pan_x);
    EXPECT_EQ(g_sheet_view.press_pan_y, fit.pan_y);
    EXPECT_FALSE(g_sheet_view.drawing.layers.empty());
    screenshot("sheet_buttons_true_shape.png");
}

TEST_F(sheet_buttons, a_click_switches_the_sheet_and_the_pressed_button_stays_pressed)
{
    window_->build_sheet_buttons();
    settle();
    const std::vector<wxToggleButton*> all = buttons();
    ASSERT_EQ(all.size(), 5u);
    const t_optimization_manager& m = *g_optimization_manager;

    click(all[3]);
    EXPECT_EQ(g_sheet_view.shown_rectangular_sheet, &m.rectangular_results[0]);
    EXPECT_EQ(g_sheet_view.shown_nested_sheet, nullptr);
    EXPECT_EQ(window_->current_sheet_button, all[3]);
    EXPECT_TRUE(all[3]->GetValue());
    EXPECT_FALSE(all[0]->GetValue());
    EXPECT_TRUE(rectangular_options_shown());
    screenshot("sheet_buttons_rectangular.png");

    click(all[3]);
    EXPECT_TRUE(all[3]->GetValue()) << "a click cannot release the pressed button";
    EXPECT_EQ(g_sheet_view.shown_rectangular_sheet, &m.rectangular_results[0]);

    click(all[2]);
    EXPECT_EQ(g_sheet_view.shown_nested_sheet, &m.true_shape_results[2]);
    EXPECT_FALSE(all[3]->GetValue());
    EXPECT_FALSE(rectangular_options_shown());
}

TEST_F(sheet_buttons, a_sheet_beyond_the_lists_shows_nothing)
{
    window_->build_sheet_buttons();
    settle();
    window_->draw_current_sheet(99);
    EXPECT_EQ(g_sheet_view.shown_nested_sheet, nullptr);
    EXPECT_EQ(g_sheet_view.shown_rectangular_sheet, nullptr);
    EXPECT_TRUE(g_sheet_view.drawing.layers.empty());
    window_->draw_current_sheet(-1);
    EXPECT_EQ(g_sheet_view.shown_nested_sheet, nullptr);
}

TEST_F(sheet_buttons, a_discard_removes_them_and_a_rebuild_starts_again)
{
    window_->build_sheet_buttons();
    settle();
    window_->discard_results();
    EXPECT_TRUE(window_->sheet_buttons.empty());
    EXPECT_TRUE(window_->sheet_button_strip->GetChildren().empty());
    EXPECT_EQ(window_->current_sheet_button, nullptr);
    EXPECT_EQ(g_sheet_view.shown_nested_sheet, nullptr);
    g_optimization_manager->rectangular_results.push_back(board_sheet(3));
    window_->build_sheet_buttons();
    ASSERT_EQ(buttons().size(), 1u);
    EXPECT_EQ(buttons()[0]->GetLabel(), "# 1 (3x)");
    EXPECT_EQ(g_sheet_view.shown_rectangular_sheet, &g_optimization_manager->rectangular_results[0]);
}

// A project opened at start-up holds results before the window is first shown: the show
// builds their buttons (one per sheet, also when the buttons are built again) and shows
// sheet 0; in the two-panel mode it turns to the Results page.
TEST_F(sheet_buttons, showing_the_window_builds_the_buttons_of_results_it_already_has)
{
    ASSERT_EQ(buttons().size(), 5u) << "built by the show of SetUp";
    EXPECT_EQ(g_sheet_view.shown_nested_sheet, &g_optimization_manager->true_shape_results[0]);
    EXPECT_EQ(g_sheet_view.accept_state, 0) << "results not made by this window are not offered";
    window_->build_sheet_buttons();
    EXPECT_EQ(buttons().size(), 5u);

    window_->Hide();
    state_.layout->two_panels = true;
    window_->Show();
    settle();
    EXPECT_EQ(window_->notebook->GetPageCount(), 2u);
    EXPECT_EQ(window_->notebook->GetSelection(), 1);
    EXPECT_EQ(buttons().size(), 5u);
}
