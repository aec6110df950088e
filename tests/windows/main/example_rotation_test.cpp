// The rectangular demo through the real main window, as a user opens it: the grid shows the
// step 90 wherever the file lets a part turn, Start turns the same pieces as a run of the file's
// own lists (what the batch run does), and Save writes the permissions the file had.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include <wx/filedlg.h>
#include <wx/testing.h>

#include "drawing/sheet_view.h"
#include "optimizer/run_driver.h"
#include "project/program_paths.h"
#include "project/project_file.h"
#include "settings/project_info.h"
#include "tests/windows/main/main_window_test_support.h"
#include "windows/main/main_tolq_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace main_window_test;

const fs::path k_demo = fs::path(VELMORA_EXAMPLES_DIR) / "rectangular_demo.xml";

struct t_project {
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters parameters;
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list nested;
};

bool read(const fs::path& path, t_project& project)
{
    return load_project(path.string(), project.parts, true, project.stock, true, project.parameters, true,
                        project.rectangular, false, project.linear, project.nested, false, nullptr, false) == 1;
}

// Turned pieces per part row, every copy of every sheet counted.
std::map<int32_t, int64_t> turned_per_row(const t_rectangular_sheet_list& sheets)
{
    std::map<int32_t, int64_t> turned;
    for (const t_rectangular_sheet_result& sheet : sheets)
        for (const t_placed_part& part : sheet.pieces)
            if (part.rotated != 0)
                turned[part.row_index] += sheet.quantity;
    return turned;
}

// The window opens the project as the start-up does with a project argument: the lists are in
// the manager before the window is built.
class example_rotation : public session_fixture {
protected:
    void before_the_window() override
    {
        ASSERT_TRUE(read(k_demo, file_));
        t_optimization_manager& m = *g_optimization_manager;
        m.parts = file_.parts;
        m.stock = file_.stock;
        m.technical_parameters = file_.parameters;
    }

    t_project file_;
};

}  // namespace

TEST_F(example_rotation, the_demo_keeps_its_turning_parts_through_the_window)
{
    const t_project& file = file_;
    t_optimization_manager& m = *g_optimization_manager;
    const t_part_columns& c = state_.column_settings.parts_columns;
    for (int i = 0; i < file.parts.count(); ++i) {
        const std::string shown = window_->parts_grid->GetCellValue(i, c.rotation).utf8_string();
        EXPECT_EQ(shown, file.parts.items[static_cast<size_t>(i)].allow_rotation == 1 ? "90" : "0") << "row " << i;
    }
    screenshot("rectangular_demo_rotation.png");

    ASSERT_TRUE(start_and_wait(*window_));

    // The file's own lists, run as the batch run runs them.
    t_optimization_manager batch;
    batch.parts = file.parts;
    batch.stock = file.stock;
    batch.technical_parameters = file.parameters;
    batch.technical_parameters.true_shape.random_seed = m.technical_parameters.true_shape.random_seed;
    run_optimization(batch, {});
    // The layouts may differ in which copies they turn; what may turn, and how much is turned,
    // may not.
    const auto total = [](const std::map<int32_t, int64_t>& turned) {
        int64_t sum = 0;
        for (const auto& [row, count] : turned) sum += count;
        return sum;
    };
    const std::map<int32_t, int64_t> turned = turned_per_row(batch.rectangular_results);
    const std::map<int32_t, int64_t> turned_in_window = turned_per_row(m.rectangular_results);
    EXPECT_GT(total(turned), 0) << "the batch run turns pieces of the demo";
    EXPECT_EQ(total(turned_in_window), total(turned));
    for (const auto& [row, count] : turned_in_window) {
        ASSERT_GE(row, 0);
        ASSERT_LT(row, file.parts.count());
        EXPECT_EQ(file.parts.items[static_cast<size_t>(row)].allow_rotation, 1) << "row " << row << " may not turn";
    }

    const fs::path saved = folder_ / "saved.xml";
    wxTEST_DIALOG(window_->save_project_as(), choose_file(saved));
    t_project written;
    ASSERT_TRUE(read(saved, written));
    ASSERT_EQ(written.parts.count(), file.parts.count());
    for (int i = 0; i < file.parts.count(); ++i)
        EXPECT_EQ(written.parts.items[static_cast<size_t>(i)].allow_rotation,
                  file.parts.items[static_cast<size_t>(i)].allow_rotation)
            << "row " << i;
}
