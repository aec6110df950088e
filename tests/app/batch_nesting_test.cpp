// The shipped example projects optimised by the batch run, checked on the output file the way
// a user receives it: every piece placed, each part as often as ordered, no sheet used more
// often than the stock holds, and every sheet valid for the independent validator (pieces
// inside the sheet and outside its holes, no overlaps, the cutter's gaps kept).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/app/batch_test_support.h"

using namespace batch_test;

namespace {

struct t_example_case {
    const char* name;
    const char* file;
    int64_t pieces;
};

void PrintTo(const t_example_case& c, std::ostream* out) { *out << c.name; }

class BatchExample : public ::testing::TestWithParam<t_example_case> {};

TEST_P(BatchExample, EveryPiecePlacedOnValidSheets) {
    const t_example_case& c = GetParam();
    t_scratch_dir dir;
    write_file(dir / "in.xml", read_file(examples_dir() / c.file));
    const t_process_result result = run_velmora({"in.xml", "out.xml"}, dir.path(), 300.0);
    ASSERT_TRUE(result.exited) << result.describe();
    ASSERT_EQ(result.exit_code, 0) << result.describe();
    EXPECT_TRUE(result.err.empty()) << "no result code: " << result.err;
    const std::string placed = std::to_string(c.pieces) + " of " + std::to_string(c.pieces) + " pieces placed";
    EXPECT_NE(result.out.find(placed), std::string::npos) << result.out;

    const t_loaded_project loaded = load_project_file(dir / "out.xml");
    ASSERT_TRUE(loaded.ok);
    const t_optimization_manager& out = *loaded.manager;
    EXPECT_EQ(quantity_demanded(out.parts), c.pieces);
    EXPECT_EQ(pieces_on_sheets(out.true_shape_results), c.pieces);
    ASSERT_FALSE(out.true_shape_results.empty());

    // Each part as often as ordered, with its row's colour; each stock row no more often than
    // it is available, with its outline's holes.
    std::map<int32_t, int64_t> per_part;
    std::map<int32_t, int64_t> per_stock;
    for (const t_nested_sheet& sheet : out.true_shape_results) {
        EXPECT_GE(sheet.quantity, 1);
        ASSERT_GE(sheet.index, 0);
        ASSERT_LT(sheet.index, out.stock.count());
        per_stock[sheet.index] += sheet.quantity;
        const t_stock_row& stock = out.stock.items[static_cast<size_t>(sheet.index)];
        EXPECT_EQ(static_cast<size_t>(sheet.hole_count()), stock.shape->hole_count());
        EXPECT_EQ(sheet.material, stock.material);
        for (const t_nested_piece& piece : sheet.pieces) {
            ASSERT_GE(piece.index, 0);
            ASSERT_LT(piece.index, out.parts.count());
            per_part[piece.index] += sheet.quantity;
            const t_part_row& part = out.parts.items[static_cast<size_t>(piece.index)];
            EXPECT_EQ(static_cast<uint32_t>(piece.color), part.color) << "piece of part " << piece.index;
            EXPECT_EQ(static_cast<size_t>(piece.hole_count()), part.shape ? part.shape->hole_count() : 0u);
        }
    }
    for (int32_t r = 0; r < out.parts.count(); ++r)
        EXPECT_EQ(per_part[r], out.parts.items[static_cast<size_t>(r)].quantity) << "part row " << r;
    for (const auto& [row, used] : per_stock)
        EXPECT_LE(used, out.stock.items[static_cast<size_t>(row)].quantity) << "stock row " << row;

    const std::vector<std::string> problems = invalid_sheets(out.true_shape_results, out.technical_parameters);
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

INSTANTIATE_TEST_SUITE_P(Examples, BatchExample,
                         ::testing::Values(t_example_case{"sample_project", "sample_project.xml", 155},
                                           t_example_case{"true_shape_demo", "true_shape_demo.xml", 46}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
