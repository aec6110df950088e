// The shipped bar project through the whole run and the project saver.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <pugixml.hpp>

#include "optimizer/run_driver.h"
#include "project/project_file.h"
#include "tests/optimizer/linear_results_check.h"
#include "tests/support/scratch_folder.h"

namespace {

// Takes a bar project from disk through the whole path: load it into a manager, run the
// optimization, have the bars judged by a separate checker, save the project and compare the
// written XML with the results in memory. The steps build on each other, since the run fills the
// linear results that both the checker and the saver read.
std::string example_path() { return std::string(VELMORA_EXAMPLES_DIR) + "/bar_project.xml"; }

TEST(BarExample, CutsEveryPieceAndSavesTheBars) {
    t_optimization_manager m;
    t_rectangular_sheet_list rectangular;
    t_nested_sheet_list nested;
    ASSERT_EQ(load_project(example_path(), m.parts, true, m.stock, true, m.technical_parameters, true,
                           rectangular, false, m.linear_results, nested, false, nullptr, false),
              1);
    ASSERT_FALSE(m.parts.items.empty());
    m.stopped.store(0);
    const t_run_result r = run_optimization(m, nullptr);
    EXPECT_EQ(r.code, 0);
    ASSERT_FALSE(m.linear_results.empty());
    const auto faults = check_linear_bars(bar_problem(m, 0.0, true), checked_bar_results(m.linear_results));
    // The message is only built when the expectation fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(faults.empty()) << faults.front();
    // One result entry stands for quantity identical bars, so the stock used is the sum of the
    // quantities, not the number of entries.
    int64_t bars = 0;
    for (const t_bar_result& b : m.linear_results) bars += b.quantity;
    EXPECT_LE(bars, 10);

    const std::string saved = scratch::in_run_folder("bar_example_result.xml").string();
    ASSERT_TRUE(save_project(saved, m.parts, true, m.stock, true, m.technical_parameters, true, nullptr,
                             &m.linear_results, nullptr, true, nullptr, nullptr));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(saved.c_str()));
    // Saved bars are matched to results by position, so the file must keep their order. The bound
    // check inside the loop catches surplus bars, the comparison after it missing ones.
    size_t i = 0;
    for (pugi::xml_node bar : doc.child("data").child("results").child("linear").children("bar")) {
        ASSERT_LT(i, m.linear_results.size());
        const t_bar_result& b = m.linear_results[i++];
        EXPECT_EQ(bar.child("quantity").text().as_int(), b.quantity);
        EXPECT_EQ(bar.child("num_pieces").text().as_int(), b.num_pieces());
        size_t j = 0;
        for (pugi::xml_node piece : bar.child("pieces").children("piece")) {
            ASSERT_LT(j, b.pieces.size());
            EXPECT_NEAR(piece.child("start_x").text().as_double(), b.pieces[j].start_x.to_double(), 1e-6);
            EXPECT_NEAR(piece.child("length").text().as_double(), b.pieces[j].length.to_double(), 1e-6);
            ++j;
        }
        EXPECT_EQ(j, b.pieces.size());
    }
    EXPECT_EQ(i, m.linear_results.size());
    // In pugixml a missing element gives a null node and an empty loop, so a wrong path shows up
    // here as zero bars.
    EXPECT_GT(i, 0u);
    std::remove(saved.c_str());
}

}  // namespace
