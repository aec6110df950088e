// The main window in-process: what construction builds, the show handler filling the grids
// from the manager, and the two-panel switch.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/utils.h>

#include "optimizer/optimization_manager.h"
#include "optimizer/sample_project.h"
#include "settings/app_state.h"
#include "tests/gui/gui_test_support.h"
#include "ui_texts/language.h"
#include "windows/main/main_tolq_window.h"
#include "drawing/wx/renderer.h"

#include <wx/dcclient.h>

namespace {

void settle()
{
    for (int i = 0; i < 10; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
}

class main_window : public testing::Test {
protected:
    void SetUp() override
    {
        set_language("English");
        create_start_up_layout(state_);
        g_app_state = &state_;
        g_optimization_manager = std::make_unique<t_optimization_manager>();
        build_sample_project(*g_optimization_manager);
        state_.interface_settings.font = t_font_spec{"DejaVu Sans", 12, false, false};
        state_.interface_settings.image_margin_2d = 999;  // as a settings file may hold
        window_ = new t_main_tolq_window("Velmora", wxPoint(50, 50), wxSize(450, 340));
    }
    void TearDown() override
    {
        window_->Destroy();
        wxYield();
        g_optimization_manager.reset();
        g_app_state = nullptr;
    }

    t_app_state state_;
    t_main_tolq_window* window_ = nullptr;
};

}  // namespace

TEST_F(main_window, construction_builds_the_frame_with_its_grids)
{
    EXPECT_EQ(g_main_window, window_);
    wxClientDC dc(window_);
    dc.SetFont(label_font(state_.interface_settings.font, 1.0));
    EXPECT_EQ(state_.interface_settings.image_margin_2d, dc.GetTextExtent("W").GetHeight() + 10);
    EXPECT_FALSE(window_->parts_save_button->IsEnabled());
    EXPECT_FALSE(window_->notebook->IsShown());
    EXPECT_EQ(window_->notebook->GetPageCount(), 0u);
    EXPECT_EQ(window_->parts_grid->GetNumberCols(), 11);
    EXPECT_EQ(window_->parts_grid->GetNumberRows(), 50);
    EXPECT_EQ(window_->stock_grid->GetNumberCols(), 9);
    EXPECT_EQ(window_->stock_grid->GetNumberRows(), 50);
    EXPECT_EQ(window_->parts_shape_button->GetLabel(), "Shape");
    EXPECT_EQ(window_->parts_clear_button->GetLabel(), "New");
    EXPECT_EQ(window_->parts_open_button->GetLabel(), "Load");
    EXPECT_EQ(window_->parts_save_as_button->GetLabel(), "Save as");
    EXPECT_EQ(window_->parts_caption->GetLabel(), "Parts");
    EXPECT_EQ(window_->parts_sizes_check->GetLabel(), "Size");
    EXPECT_EQ(window_->stock_use_it_check->GetLabel(), "Use It");
    EXPECT_EQ(window_->start_button->GetLabel(), "Start");
    // The tab order (creation order) differs from the visual order.
    const wxWindowList& children = window_->start_button->GetParent()->GetChildren();
    std::vector<wxWindow*> order(children.begin(), children.end());
    ASSERT_EQ(order.size(), 7u);
    EXPECT_EQ(order[1], window_->settings_button);
    EXPECT_EQ(order[5], window_->project_button);
    EXPECT_EQ(window_->top_toolbar_sizer->GetItem(static_cast<size_t>(1))->GetWindow(), window_->project_button);
}

TEST_F(main_window, showing_fills_the_grids_from_the_manager)
{
    window_->Show();
    window_->Maximize();
    settle();
    EXPECT_EQ(window_->parts_grid->GetColLabelValue(1), "Length");
    EXPECT_EQ(window_->stock_grid->GetColLabelValue(7), "Priority");
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, 1), "120");
    EXPECT_EQ(window_->parts_grid->GetCellValue(5, 1), "30");
    EXPECT_EQ(window_->parts_grid->GetCellValue(6, 1), "");
    EXPECT_EQ(window_->stock_grid->GetCellValue(2, 1), "400");
    EXPECT_TRUE(window_->parts_grid->modified) << "the parts list holds parts";
    EXPECT_FALSE(window_->stock_grid->modified);
    EXPECT_TRUE(window_->parts_save_button->IsEnabled());
    // The sashes sit at the stored positions once the frame is maximised.
    EXPECT_EQ(window_->outer_splitter->GetSashPosition(), 500);
    EXPECT_EQ(window_->data_splitter->GetSashPosition(), 400);
    std::system(("import -window root " + gui_test::screenshot_path("main_window_data_side.png") + " 2>/dev/null").c_str());
}

TEST_F(main_window, two_panels_move_both_halves_into_the_notebook_and_back)
{
    window_->Show();
    settle();
    window_->set_two_panels(false);  // no pages: nothing happens
    EXPECT_FALSE(window_->notebook->IsShown());
    window_->set_two_panels(true);
    ASSERT_EQ(window_->notebook->GetPageCount(), 2u);
    EXPECT_EQ(window_->notebook->GetPageText(0), "Data");
    EXPECT_EQ(window_->notebook->GetPageText(1), "Results");
    EXPECT_EQ(window_->notebook->GetSelection(), 0);
    EXPECT_FALSE(window_->outer_splitter->IsShown());
    window_->set_two_panels(false);
    EXPECT_EQ(window_->notebook->GetPageCount(), 0u);
    EXPECT_TRUE(window_->outer_splitter->IsShown());
    EXPECT_TRUE(window_->outer_splitter->IsSplit());
    EXPECT_EQ(window_->data_panel->GetParent(), window_->outer_splitter);
}
