// Parts one or two raster rows high, run by the batch at cutter 0 and judged by the
// independent validator (Boost.Geometry on the true arcs): the raster of such a part is the
// whole of what the engine knows of it, so every bit of outline a row leaves out is room a
// neighbour is placed in. Two projects of real drawings at resolution 1 (slots of 0.43 x 0.56 mm
// with the plates they fit in; a letter of 127 straight edges, 1.72 x 1.50 mm), and a slot of a
// drawing whose raster row reached x 0.396 of its 0.426, taken in by the DXF import and run at
// resolutions 1 and 5 with sheets scaled to match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "dxf/dxf_import.h"
#include "tests/app/batch_test_support.h"
#include "tests/support/shape_containment.h"

using namespace batch_test;

namespace {

std::string listed(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& p : problems) text += p + "\n";
    return text;
}

// Runs the batch from in.xml in `dir`; the pieces placed and the problems of the written sheets:
// the cut paths that run into another piece's material. A path may run within 1e-4 of a
// neighbour's rim (at cutter 0 they touch), and 1e-3 of it deeper inside, before it counts
// (t_path_judge).
std::vector<std::string> run_and_judge(const t_scratch_dir& dir, int64_t pieces) {
    const t_loaded_project loaded = run_placing_every_piece(dir.path(), "in.xml", "out.xml", pieces);
    if (!loaded.ok) return {"out.xml cannot be read"};
    const t_optimization_manager& m = *loaded.manager;
    EXPECT_EQ(static_cast<int>(m.technical_parameters.true_shape.cutter_type), 0);
    EXPECT_EQ(m.technical_parameters.true_shape.cutter_diameter, 0.0);
    double worst = 0.0;
    std::vector<std::string> problems = paths_inside_others(m.true_shape_results, t_path_judge{}, worst);
    ::testing::Test::RecordProperty("longest_path_inside_another_mm", std::to_string(worst));
    return problems;
}

struct t_stored_case {
    std::string name;
    std::string file;  // in tests/data/app
    int64_t pieces;
};

void PrintTo(const t_stored_case& c, std::ostream* out) { *out << c.name; }

class BatchSmallParts : public ::testing::TestWithParam<t_stored_case> {};

// small_slots.xml nested a slot 0.03 mm into its neighbour; small_outline.xml ran six pairs of
// letters 0.079 mm into each other.
TEST_P(BatchSmallParts, NoTwoPiecesOverlapAtCutterZero) {
    const t_stored_case& c = GetParam();
    t_scratch_dir dir;
    write_file(dir / "in.xml", read_file(data_dir() / c.file));
    const std::vector<std::string> problems = run_and_judge(dir, c.pieces);
    EXPECT_TRUE(problems.empty()) << listed(problems);
}

INSTANTIATE_TEST_SUITE_P(Stored, BatchSmallParts,
                         ::testing::Values(t_stored_case{"slots", "small_slots.xml", 20},
                                           t_stored_case{"letters", "small_outline.xml", 10}),
                         [](const auto& info) { return info.param.name; });

// The slot of raster_slot.dxf as the import makes it.
t_imported_part imported_slot() {
    t_imported_part slot;
    t_dxf_importer importer;
    importer.linking_distance = 0.01;
    importer.on_done = [&slot](t_dxf_importer& done) {
        for (const t_imported_layer& layer : done.layers)
            for (const t_imported_part& part : layer.parts) slot = part;
    };
    import_dxf_shapes(importer, (data_dir().parent_path() / "dxf" / "raster_slot.dxf").string());
    EXPECT_EQ(importer.result, k_dxf_import_done);
    return slot;
}

class BatchDrawnSlot : public ::testing::TestWithParam<double> {};

// 40 of the slot, as drawn, on sheets 6 x 4 resolutions wide (the slot is 0.426 x 0.561),
// cutter 0.
TEST_P(BatchDrawnSlot, NoTwoSlotsOverlapAtCutterZero) {
    const double resolution = GetParam();
    const t_imported_part slot = imported_slot();
    ASSERT_TRUE(slot.polygon.has_value());
    ASSERT_NEAR(slot.polygon->width, 0.426, 1e-3);
    ASSERT_NEAR(slot.polygon->height, 0.561, 1e-3);

    t_loaded_project sample = load_project_file(examples_dir() / "sample_project.xml");
    ASSERT_TRUE(sample.ok);
    t_optimization_manager& m = *sample.manager;
    m.technical_parameters.true_shape.cutter_type = 0;
    m.technical_parameters.true_shape.cutter_diameter = 0.0;
    m.technical_parameters.true_shape.resolution = resolution;
    m.technical_parameters.true_shape.optimization_level = 1;
    t_part_row part = m.parts.items.at(0);
    part.shape.emplace();
    part.shape->main_shape->clear();
    part.shape->main_shape->polygon = *slot.polygon;
    part.shape->holes->clear();
    part.length = t_mixed_number::from_double(slot.polygon->width);
    part.width = t_mixed_number::from_double(slot.polygon->height);
    part.quantity = 40;
    part.rotation_step = 0.0;
    part.row_index = 0;
    m.parts.items = {part};
    t_stock_row sheet = m.stock.items.at(0);
    sheet.shape.reset();
    sheet.material = part.material;
    sheet.length = t_mixed_number::from_double(6.0 * resolution);
    sheet.width = t_mixed_number::from_double(4.0 * resolution);
    sheet.quantity = 40;
    sheet.row_index = 0;
    m.stock.items = {sheet};
    t_scratch_dir dir;
    ASSERT_TRUE(save_project((dir / "in.xml").string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                             nullptr, nullptr, nullptr, false, nullptr, nullptr));
    const std::vector<std::string> problems = run_and_judge(dir, 40);
    EXPECT_TRUE(problems.empty()) << listed(problems);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, BatchDrawnSlot, ::testing::Values(1.0, 5.0),
                         [](const auto& info) { return "resolution_" + std::to_string(static_cast<int>(info.param)); });

}  // namespace
