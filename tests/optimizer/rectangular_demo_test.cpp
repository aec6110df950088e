// The shipped rectangular demo project: a furniture material with kerf 4, trims 10, rows with
// and without turning and two sheet sizes with priorities. Run as the batch run does, written
// with its results and read back, every sheet passes the layout validator in real units.
#include <gtest/gtest.h>

#include <filesystem>

#include "optimizer/run_driver.h"
#include "project/project_file.h"
#include "tests/optimizer/optimizer_test_support.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/rect_result_layouts.h"

namespace {

namespace fs = std::filesystem;

const fs::path k_rectangular_demo = fs::path(VELMORA_SOURCE_DIR) / "examples" / "rectangular_demo.xml";

int32_t load(std::string_view path, t_optimization_manager& m) {
    t_bar_result_list bars;
    return load_project(path, m.parts, true, m.stock, true, m.technical_parameters, true, m.rectangular_results, true,
                        bars, m.true_shape_results, true, nullptr, false);
}

class RectangularDemo : public testing::TestWithParam<int> {};

TEST_P(RectangularDemo, BatchOutputPassesTheValidator) {
    t_optimization_manager m;
    ASSERT_EQ(load(k_rectangular_demo.string(), m), 1) << k_rectangular_demo;
    for (int32_t r = 0; r < m.parts.count(); ++r) m.parts.items[static_cast<size_t>(r)].row_index = r;
    for (int32_t r = 0; r < m.stock.count(); ++r) m.stock.items[static_cast<size_t>(r)].row_index = r;
    m.technical_parameters.rectangular.optimization_level = 2;  // keep the test quick
    m.technical_parameters.rectangular.which_optimization_engine = GetParam();
    m.technical_parameters.rectangular.number_of_stages = 3;
    ASSERT_EQ(run_optimization(m, nullptr).code, 0);
    ASSERT_FALSE(m.rectangular_results.empty());

    const fs::path out = scratch::in_run_folder("rectangular_demo_out_" + std::to_string(GetParam()) + ".xml");
    ASSERT_TRUE(save_project(out.string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                             &m.rectangular_results, nullptr, nullptr, true, nullptr, nullptr));
    t_optimization_manager back;
    ASSERT_EQ(load(out.string(), back), 1);
    fs::remove(out);
    ASSERT_EQ(back.rectangular_results.size(), m.rectangular_results.size());
    const bool with_cuts = GetParam() != 1;
    const t_rv_report report = rect_results::validate(m.parts.items, back.rectangular_results, 4, false, with_cuts);
    for (const std::string& v : report.violations) ADD_FAILURE() << v;
    int32_t demanded = 0;
    for (const t_part_row& row : m.parts.items) demanded += row.quantity;
    EXPECT_EQ(report.placed, demanded);
    // The cheaper offcuts (priority 0) are used before the boards.
    EXPECT_EQ(back.rectangular_results.front().board.length.to_double(), 2070);
    if (!with_cuts) {
        for (const t_rectangular_sheet_result& sheet : back.rectangular_results) EXPECT_TRUE(sheet.cuts.empty());
    }
}

// 0 "From edge to edge", 1 "Follow the contour of the pieces", 2 "Multiple stages".
INSTANTIATE_TEST_SUITE_P(Strategies, RectangularDemo, testing::Values(0, 1, 2));

}  // namespace
