// Results of a true-shape run survive a save and a reload: the second save of a loaded project
// is byte for byte the first, whatever the thread's numeric locale, and the material totals of
// the loaded results are those of the run. Arc edges are where this broke: converted sheets
// carried no bulge while read-back ones got it from the sweep, and read-back outlines have no
// stored area for the totals to take.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "optimizer/result_summaries.h"
#include "optimizer/run_driver.h"
#include "project/project_file.h"
#include "tests/optimizer/optimizer_test_support.h"

using namespace optimizer_test;

namespace {

// Edge `k` of `outline` becomes an arc about `centre` in `direction` (0 ccw, 1 cw).
void make_arc(t_polygon& outline, int k, t_point centre, uint8_t direction) {
    outline.edges[static_cast<size_t>(k)].is_arc = 1;
    outline.edges[static_cast<size_t>(k)].centre = centre;
    outline.edges[static_cast<size_t>(k)].direction = direction;
}

t_polygon refreshed(t_polygon outline) {
    outline.update_edges();
    outline.update_bounding_box();
    outline.area = std::abs(polygon_area(outline));
    return outline;
}

// Arc-edged parts with holes (a counter-clockwise arc on an outline, a clockwise one on a hole),
// one of them with a rotation table, on a sheet whose hole is a slot of two arcs.
void build_arc_project(t_optimization_manager& m) {
    t_polygon tab = polygon({{0, 0}, {100, 0}, {100, 60}, {0, 60}});
    make_arc(tab, 1, {100, 30}, 0);  // bulges out to x = 130
    t_polygon notch = polygon({{20, 20}, {60, 20}, {60, 40}, {20, 40}});
    make_arc(notch, 1, {60, 30}, 1);  // bulges into the hole, back to x = 50
    add_part(m, shaped_part("steel", polygon_shape(refreshed(tab), {hole(refreshed(notch))}), 3));

    t_polygon arch = polygon({{0, 0}, {80, 0}, {80, 30}, {0, 30}});
    make_arc(arch, 2, {40, 30}, 0);  // the top is a half disc
    t_part_row arched = shaped_part("steel", polygon_shape(refreshed(arch), {hole(circle(40, 30, 10))}), 2);
    arched.rotation_step = 0.0;
    arched.rotation_table = {0.0, 45.0, 180.0};
    add_part(m, arched);

    t_polygon slot = polygon({{200, 100}, {260, 100}, {260, 160}, {200, 160}});
    make_arc(slot, 1, {260, 130}, 0);
    make_arc(slot, 3, {200, 130}, 0);
    const t_polygon outline = polygon({{0, 0}, {420, 0}, {420, 300}, {0, 300}});
    add_stock(m, shaped_sheet("steel", polygon_shape(outline, {hole(refreshed(slot))}), 3));
    m.technical_parameters.true_shape.optimization_level = 1;
    // A stored stage count of 0 reads back as 1; keep to values a file holds unchanged.
    m.technical_parameters.rectangular.number_of_stages = 3;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool save_all(const t_optimization_manager& m, const std::filesystem::path& path) {
    return save_project(path.string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                        &m.rectangular_results, nullptr, &m.true_shape_results, true, nullptr, nullptr);
}

bool load_all(t_optimization_manager& m, const std::filesystem::path& path) {
    t_bar_result_list bars;
    return load_project(path.string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                        m.rectangular_results, true, bars, m.true_shape_results, true, nullptr,
                        false) == 1;
}

// The shipped sample project, as the batch run reads it.
void build_sample(t_optimization_manager& m) {
    ASSERT_TRUE(load_all(m, std::filesystem::path(VELMORA_EXAMPLES_DIR) / "sample_project.xml"));
    m.technical_parameters.true_shape.optimization_level = 1;
}

// The true-shape totals of a run and of its results read back agree per material. A sheet's
// covered share is stored with six decimals, so the used area may move by up to 5e-7 of the
// sheet area per sheet; the stock total, the value and the pieces are exact.
void expect_same_totals(const t_material_summary_list& run, const t_material_summary_list& loaded) {
    ASSERT_EQ(run.size(), loaded.size());
    for (size_t i = 0; i < run.size(); ++i) {
        SCOPED_TRACE(run[i].material.to_utf8());
        EXPECT_EQ(run[i].material, loaded[i].material);
        const double stock = run[i].stock_total.to_double();
        EXPECT_GT(stock, 0.0);
        EXPECT_DOUBLE_EQ(stock, loaded[i].stock_total.to_double());
        EXPECT_NEAR(run[i].used.to_double(), loaded[i].used.to_double(), stock * 1e-6);
        const double waste = stock - run[i].used.to_double();
        EXPECT_NEAR(waste, loaded[i].stock_total.to_double() - loaded[i].used.to_double(), stock * 1e-6);
        EXPECT_DOUBLE_EQ(run[i].value, loaded[i].value);
        EXPECT_EQ(run[i].pieces, loaded[i].pieces);
    }
}

struct t_round_trip_case {
    const char* name;
    void (*build)(t_optimization_manager&);
    const char* locale;  // the thread's numeric locale while saving and loading
};

void PrintTo(const t_round_trip_case& c, std::ostream* out) { *out << c.name; }

class ResultRoundTrip : public ::testing::TestWithParam<t_round_trip_case> {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("velmora_round_trip_" + std::to_string(::getpid()) + "_" + GetParam().name);
        std::filesystem::create_directories(folder_);
        if (std::string(GetParam().locale) != "C") {
            thread_locale_ = newlocale(LC_NUMERIC_MASK, GetParam().locale, duplocale(LC_GLOBAL_LOCALE));
            if (thread_locale_ == nullptr)
                GTEST_SKIP() << GetParam().locale << " is not installed (the install script generates it)";
        }
    }
    void TearDown() override {
        if (previous_locale_ != nullptr) uselocale(previous_locale_);
        if (thread_locale_ != nullptr) freelocale(thread_locale_);
        std::filesystem::remove_all(folder_);
    }
    void enter_locale() {
        if (thread_locale_ != nullptr) previous_locale_ = uselocale(thread_locale_);
    }

    std::filesystem::path folder_;
    locale_t thread_locale_ = nullptr;
    locale_t previous_locale_ = nullptr;
};

TEST_P(ResultRoundTrip, SaveLoadSaveGivesTheSameFileAndTheSameTotals) {
    t_optimization_manager run;
    GetParam().build(run);
    ASSERT_EQ(run_optimization(run, nullptr).code, 0);
    ASSERT_FALSE(run.true_shape_results.empty());
    ASSERT_FALSE(run.true_shape_material_summaries.empty());

    enter_locale();
    const std::filesystem::path first = folder_ / "first.xml";
    const std::filesystem::path second = folder_ / "second.xml";
    ASSERT_TRUE(save_all(run, first));
    t_optimization_manager loaded;
    ASSERT_TRUE(load_all(loaded, first));
    ASSERT_TRUE(save_all(loaded, second));

    const std::string first_text = read_file(first);
    EXPECT_NE(first_text.find("<bulge>"), std::string::npos) << "the run's arcs carry their bulge";
    EXPECT_EQ(first_text, read_file(second));

    summarize_true_shape_results(loaded);
    expect_same_totals(run.true_shape_material_summaries, loaded.true_shape_material_summaries);
}

INSTANTIATE_TEST_SUITE_P(
    Projects, ResultRoundTrip,
    ::testing::Values(t_round_trip_case{"arcs_c", build_arc_project, "C"},
                      t_round_trip_case{"arcs_de", build_arc_project, "de_DE.UTF-8"},
                      t_round_trip_case{"sample_c", build_sample, "C"},
                      t_round_trip_case{"sample_de", build_sample, "de_DE.UTF-8"}),
    [](const ::testing::TestParamInfo<t_round_trip_case>& info) { return std::string(info.param.name); });

// Totals of a sheet read back from a file, whose outline has no stored area: the area comes from
// the geometry, arcs and circles included.
TEST(MaterialSummary, OutlinesWithoutAStoredAreaCountWithTheirGeometricArea) {
    t_polygon arch = polygon({{0, 0}, {80, 0}, {80, 30}, {0, 30}});
    make_arc(arch, 2, {40, 30}, 0);
    arch = refreshed(arch);
    const double arch_area = arch.area;
    arch.area = 0.0;

    t_material_summary_list list;
    t_nested_sheet sheet;
    sheet.material = w("steel");
    sheet.quantity = 2;
    sheet.area_covered = 0.5;
    sheet.main_shape.polygon = arch;
    add_nested_sheet_to_material_summary(list, sheet);
    t_nested_sheet disc;
    disc.material = w("steel");
    disc.quantity = 1;
    disc.area_covered = 1.0;
    disc.main_shape.circle = circle(0, 0, 10);
    disc.main_shape.circle->area = 0.0;
    add_nested_sheet_to_material_summary(list, disc);

    ASSERT_EQ(list.size(), 1u);
    const double disc_area = 3.141592653589793 * 100.0;
    EXPECT_NEAR(arch_area, 80 * 30 + 3.141592653589793 * 40 * 40 / 2, 1e-9);
    EXPECT_NEAR(list[0].stock_total.to_double(), 2 * arch_area + disc_area, 1e-6);
    EXPECT_NEAR(list[0].used.to_double(), arch_area + disc_area, 1e-6);
}

}  // namespace
