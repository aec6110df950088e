// A whole working session on the real main window: parts and stock typed into the grids, a
// run, Save everything, a fresh program (new manager, new window), Load of that file. The
// loaded project must give back the typed rows and the same sheets, and the canvas must
// refuse edits of loaded results until the next run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/filedlg.h>
#include <wx/testing.h>

#include "project/program_paths.h"
#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "settings/app_state.h"
#include "settings/project_info.h"
#include "tests/windows/main/main_window_test_support.h"
#include "windows/dialogs/progress_dialog_window.h"
#include "windows/dialogs/project_save_load_options_window.h"
#include "windows/main/main_tolq_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace main_window_test;

// What a result sheet looks like, enough to tell two layouts apart.
struct t_placed {
    double x1, y1, x2, y2;
    friend bool operator==(const t_placed&, const t_placed&) = default;
};

std::vector<std::vector<t_placed>> layouts(const t_optimization_manager& manager)
{
    std::vector<std::vector<t_placed>> sheets;
    for (const t_rectangular_sheet_result& sheet : manager.rectangular_results) {
        std::vector<t_placed>& placed = sheets.emplace_back();
        for (const t_placed_part& part : sheet.pieces)
            placed.push_back({part.top.x.to_double(), part.top.y.to_double(),
                              part.bottom.x.to_double(), part.bottom.y.to_double()});
    }
    return sheets;
}

class project_round_trip : public session_fixture {
protected:
    void before_the_window() override { state_.interface_settings.move_pieces = true; }

    void run() { ASSERT_TRUE(start_and_wait(*window_)); }
    std::vector<std::vector<std::string>> typed_rows() const
    {
        const t_part_columns& c = state_.column_settings.parts_columns;
        std::vector<std::vector<std::string>> rows;
        for (int row = 0; row < 3; ++row)
            rows.push_back({window_->parts_grid->GetCellValue(row, c.length).utf8_string(),
                            window_->parts_grid->GetCellValue(row, c.width).utf8_string(),
                            window_->parts_grid->GetCellValue(row, c.quantity).utf8_string()});
        return rows;
    }
    // A left press in the middle of the first placed part of the shown sheet, and its release.
    void press_first_part()
    {
        const t_rectangular_sheet_result* sheet = g_sheet_view.shown_rectangular_sheet;
        ASSERT_NE(sheet, nullptr);
        ASSERT_FALSE(sheet->pieces.empty());
        const t_placed_part& part = sheet->pieces.front();
        const double x = (part.top.x.to_double() + part.bottom.x.to_double()) / 2;
        const double y = (part.top.y.to_double() + part.bottom.y.to_double()) / 2;
        const int height = window_->sheet_view_canvas->GetClientSize().GetHeight();
        const int sx = static_cast<int>(g_sheet_view.pan_x + x * g_sheet_view.zoom);
        const int sy = state_.interface_settings.mirror
                           ? static_cast<int>(height - g_sheet_view.pan_y - y * g_sheet_view.zoom)
                           : static_cast<int>(g_sheet_view.pan_y + y * g_sheet_view.zoom);
        send_mouse(window_->sheet_view_canvas, wxEVT_LEFT_DOWN, sx, sy, true);
    }
    void release()
    {
        send_mouse(window_->sheet_view_canvas, wxEVT_LEFT_UP, 0, 0);
        settle();
    }
};

}  // namespace

TEST_F(project_round_trip, typed_rows_and_their_sheets_come_back_and_stay_fixed_until_the_next_run)
{
    const t_part_columns& pc = state_.column_settings.parts_columns;
    const t_stock_columns& sc = state_.column_settings.stock_columns;
    const char* const parts[3][3] = {{"300", "200", "2"}, {"150", "100", "3"}, {"80", "60", "4"}};
    for (int row = 0; row < 3; ++row) {
        type_into(*window_->parts_grid, row, pc.length, parts[row][0]);
        type_into(*window_->parts_grid, row, pc.width, parts[row][1]);
        type_into(*window_->parts_grid, row, pc.quantity, parts[row][2]);
    }
    type_into(*window_->stock_grid, 0, sc.length, "700");
    type_into(*window_->stock_grid, 0, sc.width, "400");
    type_into(*window_->stock_grid, 0, sc.quantity, "3");
    const auto typed = typed_rows();
    ASSERT_EQ(typed, (std::vector<std::vector<std::string>>{{"300", "200", "2"}, {"150", "100", "3"}, {"80", "60", "4"}}));

    run();
    const auto sheets = layouts(*g_optimization_manager);
    ASSERT_FALSE(sheets.empty()) << "the run made sheets";
    const size_t buttons = window_->sheet_buttons_sizer->GetItemCount();
    EXPECT_EQ(buttons, g_optimization_manager->rectangular_results.size());

    const fs::path project = folder_ / "session.xml";
    wxTEST_DIALOG(window_->save_project_as(), choose_file(project));
    ASSERT_TRUE(fs::exists(project));

    restart();
    EXPECT_TRUE(g_optimization_manager->rectangular_results.empty());
    EXPECT_EQ(window_->sheet_buttons_sizer->GetItemCount(), 0u);

    wxTEST_DIALOG(window_->load_project_dialog(), choose_file(project.string()),
                  t_expect_dialog<t_project_save_load_options_window>([](t_project_save_load_options_window* dialog) {
                      EXPECT_TRUE(dialog->results_check->GetValue()) << "the file holds results";
                      return wxID_OK;
                  }));
    EXPECT_EQ(typed_rows(), typed);
    EXPECT_EQ(layouts(*g_optimization_manager), sheets);
    EXPECT_EQ(window_->sheet_buttons_sizer->GetItemCount(), buttons);
    ASSERT_NE(g_sheet_view.shown_rectangular_sheet, nullptr) << "the first sheet is drawn";
    EXPECT_FALSE(g_sheet_view.drawing.layers.empty());
    screenshot("round_trip_loaded.png");

    // Loaded results are shown, not edited: a press on a part picks nothing.
    EXPECT_TRUE(g_sheet_view.results_from_file);
    press_first_part();
    EXPECT_EQ(g_sheet_view.selected_piece, -1);
    EXPECT_EQ(g_sheet_view.dragged_part, nullptr);
    release();

    // The next run makes results of this session again, and the same press picks the part.
    run();
    EXPECT_FALSE(g_sheet_view.results_from_file);
    press_first_part();
    EXPECT_EQ(g_sheet_view.selected_piece, 0);
    EXPECT_NE(g_sheet_view.dragged_part, nullptr);
    release();
}
