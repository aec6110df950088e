// Print and Preview of the result sheets on the real main window after a run of the sample:
// the direction dialog first (Cancel ends the command), the printout handed to the printer
// with the chosen direction, a failed print reported in the error log, and the preview frame
// with the first sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/print.h>

#include "drawing/sheet_view.h"
#include "tests/windows/main/main_window_fixture.h"
#include "tests/windows/main/main_window_test_support.h"
#include "windows/dialogs/print_direction_selector_window.h"
#include "windows/dialogs/progress_dialog_window.h"
#include "windows/statistics/printout_sheets_window.h"

namespace {

using namespace main_window_test;
using namespace std::chrono_literals;

using gui_test::preview_frame;
using gui_test::t_log_capture;

using gui_test::press;

class print_commands : public window_fixture {
protected:
    void SetUp() override
    {
        window_fixture::SetUp();
        g_printed = t_printed{};
        g_printer_fails = false;
        window_->sheet_printer = recording_printer;
    }
    void TearDown() override
    {
        stop_run(*window_);
        if (wxPreviewFrame* frame = preview_frame())
            frame->Destroy();
        settle();
        window_fixture::TearDown();
    }

    // The sample run as Start runs it, at the lowest levels; its first sheet shown.
    void run_sample()
    {
        t_optimization_manager& m = *g_optimization_manager;
        m.technical_parameters.true_shape.optimization_level = 1;
        m.technical_parameters.rectangular.optimization_level = 2;
        ASSERT_TRUE(start_and_wait(*window_));
        ASSERT_TRUE(g_sheet_view.shown_nested_sheet || g_sheet_view.shown_rectangular_sheet);
        ASSERT_TRUE(window_->print_sheets_button->IsEnabled());
    }

    int sheet_count() const
    {
        return static_cast<int>(g_optimization_manager->true_shape_results.size() +
                                g_optimization_manager->rectangular_results.size());
    }
};

}  // namespace

TEST_F(print_commands, print_asks_the_direction_and_prints_every_sheet_so)
{
    run_sample();
    struct t_case {
        int choice;
        t_print_direction direction;
    };
    for (const t_case c : {t_case{1, t_print_direction::rotated}, t_case{0, t_print_direction::as_it_is}}) {
        g_printed = t_printed{};
        wxTEST_DIALOG(press(window_->print_sheets_button), direction_dialog(c.choice, wxID_OK));
        EXPECT_EQ(g_printed.calls, 1);
        EXPECT_EQ(g_printed.parent, window_);
        EXPECT_EQ(g_printed.title, "Print");
        EXPECT_EQ(g_printed.direction, c.direction);
        EXPECT_EQ(g_printed.pages, sheet_count());
        EXPECT_EQ(g_printed.pages_drawn, sheet_count());
    }
    EXPECT_EQ(g_print_direction_window->GetTitle(), "Print");
    EXPECT_EQ(g_print_direction_window->GetParent(), window_);
}

TEST_F(print_commands, cancel_at_the_direction_dialog_prints_nothing)
{
    run_sample();
    t_log_capture log;
    wxTEST_DIALOG(press(window_->print_sheets_button), direction_dialog(2, wxID_CANCEL));
    wxTEST_DIALOG(press(window_->preview_button), direction_dialog(2, wxID_CANCEL));
    settle();
    EXPECT_EQ(g_printed.calls, 0);
    EXPECT_EQ(preview_frame(), nullptr);
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(print_commands, a_failed_print_is_reported_in_the_error_log)
{
    run_sample();
    g_printer_fails = true;
    t_log_capture log;
    wxTEST_DIALOG(press(window_->print_sheets_button), direction_dialog(2, wxID_OK));
    EXPECT_EQ(g_printed.calls, 1);
    EXPECT_EQ(log.errors,
              std::vector<std::string>{"There was a problem printing. Perhaps your current printer is not set correctly?"});
}

// Without a shown sheet neither command asks anything (an unexpected dialog fails the test).
TEST_F(print_commands, without_a_shown_sheet_nothing_happens)
{
    ASSERT_FALSE(g_sheet_view.shown_nested_sheet || g_sheet_view.shown_rectangular_sheet);
    wxCommandEvent print(wxEVT_BUTTON, window_->print_sheets_button->GetId());
    window_->print_sheets_button->GetEventHandler()->ProcessEvent(print);
    wxCommandEvent preview(wxEVT_BUTTON, window_->preview_button->GetId());
    window_->preview_button->GetEventHandler()->ProcessEvent(preview);
    settle();
    EXPECT_EQ(g_printed.calls, 0);
    EXPECT_EQ(preview_frame(), nullptr);
}

// The preview frame after a run: titled "Print Preview", over the main window, every sheet a
// page, the first one shown, both printouts with the chosen direction; the rest of the
// application waits until it closes.
TEST_F(print_commands, preview_shows_the_first_sheet_in_the_preview_frame)
{
    run_sample();
    t_log_capture log;
    wxTEST_DIALOG(press(window_->preview_button), direction_dialog(2, wxID_OK));
    ASSERT_TRUE(wait_until([] { return preview_frame() != nullptr && preview_frame()->IsShown(); }, 30s))
        << (log.errors.empty() ? std::string("no preview frame") : log.errors.front());
    wxPreviewFrame* frame = preview_frame();
    EXPECT_EQ(frame->GetTitle(), "Print Preview");
    EXPECT_EQ(frame->GetParent(), window_);
    EXPECT_TRUE(frame->HasFlag(wxFRAME_FLOAT_ON_PARENT));
    ASSERT_NE(frame->GetControlBar(), nullptr);
    wxPrintPreviewBase* preview = frame->GetControlBar()->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetCurrentPage(), 1);
    EXPECT_EQ(preview->GetMaxPage(), sheet_count());
    for (wxPrintout* printout : {preview->GetPrintout(), preview->GetPrintoutForPrinting()}) {
        auto* sheets = dynamic_cast<t_printout_sheets_window*>(printout);
        ASSERT_NE(sheets, nullptr);
        EXPECT_EQ(sheets->direction, t_print_direction::automatic);
        EXPECT_EQ(sheets->GetTitle(), "My printout");
    }
    EXPECT_FALSE(window_->IsEnabled()) << "the preview holds the application";
    settle();
    // The page shows: the frame keeps its height and is at least as wide as its controls.
    EXPECT_GE(frame->GetSize().y, 650);
    EXPECT_GE(frame->GetSize().x, 600);
    ASSERT_NE(preview->GetCanvas(), nullptr);
    EXPECT_GT(preview->GetCanvas()->GetSize().y, 400);
    screenshot("print_preview_frame.png");
    // The first sheet of the sample is a true-shape sheet with pieces in colour: the picture
    // of the page on the preview's canvas shows them.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxImage shot;
    ASSERT_TRUE(shot.LoadFile(gui_test::screenshot_path("print_preview_frame.png"), wxBITMAP_TYPE_PNG));
    const wxRect canvas = preview->GetCanvas()->GetScreenRect().Intersect(wxRect(shot.GetSize()));
    int coloured = 0;
    for (int y = canvas.GetTop(); y <= canvas.GetBottom(); ++y)
        for (int x = canvas.GetLeft(); x <= canvas.GetRight(); ++x) {
            const int r = shot.GetRed(x, y);
            const int g = shot.GetGreen(x, y);
            const int b = shot.GetBlue(x, y);
            coloured += std::max({r, g, b}) - std::min({r, g, b}) > 100 ? 1 : 0;
        }
    EXPECT_GT(coloured, 1000) << "coloured pieces on the previewed page";

    frame->Close();
    ASSERT_TRUE(wait_until([] { return preview_frame() == nullptr; }, 30s));
    EXPECT_TRUE(window_->IsEnabled());
    EXPECT_TRUE(log.errors.empty());
}
