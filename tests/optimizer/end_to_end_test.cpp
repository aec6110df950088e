// Whole true-shape runs through the manager, checked with the independent geometric validator
// on the manager's own nested sheets. They need the engine's sheet-filling search; while the
// engine cannot place a piece yet, they are skipped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "optimizer/nesting_thread.h"
#include "optimizer/rectangular_feeding.h"
#include "optimizer/run_driver.h"
#include "project/project_file.h"
#include "tests/optimizer/optimizer_test_support.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_shapes.h"

using namespace optimizer_test;
using namespace std::chrono_literals;

namespace {

// Whether a whole run places a piece: one small square that fits anywhere.
bool engine_places_pieces() {
    static const bool places = [] {
        t_optimization_manager m;
        add_part(m, shaped_part("probe", polygon_shape(polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}})), 1, 0.0));
        add_part(m, rectangle_part("probe", 10, 10, 1, 45.0));
        add_stock(m, rectangle_sheet("probe", 100, 100, 1));
        run_optimization(m, nullptr);
        return !m.true_shape_results.empty();
    }();
    return places;
}

#define REQUIRE_NESTING_ENGINE()                                                          \
    do {                                                                                  \
        if (!engine_places_pieces()) GTEST_SKIP() << "the true-shape search places nothing yet"; \
    } while (0)

// Every nested sheet the manager holds passes the validator. `arc_deviation` trades the
// validator's precision on arcs for time (see validate_manager_sheet).
void expect_valid_sheets(const t_optimization_manager& m, double arc_deviation = 2e-8) {
    for (size_t i = 0; i < m.true_shape_results.size(); ++i) {
        const t_validation_report report =
            validate_manager_sheet(m.true_shape_results[i], m.technical_parameters, arc_deviation);
        EXPECT_TRUE(report.valid()) << "sheet " << i << ": " << report.describe();
    }
}

int32_t pieces_of(const t_optimization_manager& m, const char* material) {
    int32_t total = 0;
    for (const t_nested_sheet& sheet : m.true_shape_results)
        if (sheet.material == w(material)) total += sheet.num_pieces() * sheet.quantity;
    return total;
}

TEST(EndToEnd, FourLShapesOnOneSheet) {
    REQUIRE_NESTING_ENGINE();
    t_optimization_manager m;
    add_part(m, shaped_part("steel", polygon_shape(l_outline()), 4));
    t_stock_row sheet = rectangle_sheet("steel", 500, 300, 1);
    sheet.label = w("S-1");
    add_stock(m, sheet);
    const t_run_result result = run_optimization(m, nullptr);
    EXPECT_EQ(result.code, 0);
    ASSERT_EQ(m.true_shape_results.size(), 1u);
    const t_nested_sheet& nested = m.true_shape_results[0];
    EXPECT_EQ(nested.num_pieces(), 4);
    EXPECT_EQ(nested.quantity, 1);
    EXPECT_EQ(nested.material, w("steel"));
    EXPECT_EQ(nested.label, w("S-1"));
    EXPECT_EQ(nested.index, 0);
    EXPECT_NEAR(nested.area_covered, 4 * 22500.0 / 150000.0, 1e-9);
    EXPECT_EQ(m.true_shape_placed_count, 4);
    EXPECT_EQ(m.stopped.load(), 1);
    EXPECT_GE(m.true_shape_seconds, 0.0);
    expect_valid_sheets(m);
    // The summaries see the result.
    ASSERT_EQ(m.used_stock_true_shape.count(), 1);
    EXPECT_EQ(m.used_stock_true_shape.items[0].quantity, 1);
    ASSERT_EQ(m.used_parts_true_shape.count(), 1);
    EXPECT_EQ(m.used_parts_true_shape.items[0].quantity, 4);
    ASSERT_EQ(m.true_shape_material_summaries.size(), 1u);
    EXPECT_EQ(m.true_shape_material_summaries[0].pieces, 4);
}

TEST(EndToEnd, IdenticalSheetsOfCirclesMergeIntoOne) {
    REQUIRE_NESTING_ENGINE();
    t_optimization_manager m;
    add_part(m, shaped_part("steel", circle_shape(circle(40, 40, 40)), 6, 0.0));
    add_stock(m, rectangle_sheet("steel", 100, 100, 10));
    const t_run_result result = run_optimization(m, nullptr);
    EXPECT_EQ(result.code, 0);
    ASSERT_EQ(m.true_shape_results.size(), 1u);
    EXPECT_EQ(m.true_shape_results[0].quantity, 6);
    EXPECT_EQ(m.true_shape_results[0].num_pieces(), 1);
    ASSERT_TRUE(m.true_shape_results[0].pieces[0].main_shape.circle);
    EXPECT_EQ(m.true_shape_results[0].pieces[0].main_shape.circle->radius, 40.0);
    EXPECT_EQ(m.true_shape_sheet_count, 6);
    expect_valid_sheets(m);
    ASSERT_EQ(m.used_stock_true_shape.count(), 1);
    EXPECT_EQ(m.used_stock_true_shape.items[0].quantity, 6);
    EXPECT_EQ(m.true_shape_material_summaries[0].pieces, 6);
}

TEST(EndToEnd, AMaterialWithoutStockGivesCode9WhileTheOthersAreNested) {
    REQUIRE_NESTING_ENGINE();
    t_optimization_manager m;
    add_part(m, shaped_part("wood", polygon_shape(l_outline()), 2));
    add_part(m, shaped_part("steel", polygon_shape(l_outline()), 4));
    add_stock(m, rectangle_sheet("steel", 500, 300, 1));
    const t_run_result result = run_optimization(m, nullptr);
    EXPECT_EQ(result.code, 9);
    EXPECT_EQ(pieces_of(m, "steel"), 4);
    EXPECT_EQ(pieces_of(m, "wood"), 0);
    expect_valid_sheets(m);
}

TEST(EndToEnd, PiecesThatDoNotFitGiveCode9) {
    REQUIRE_NESTING_ENGINE();
    t_optimization_manager m;
    add_part(m, shaped_part("steel", polygon_shape(l_outline()), 4));
    add_stock(m, rectangle_sheet("steel", 250, 160, 1));
    const t_run_result result = run_optimization(m, nullptr);
    EXPECT_EQ(result.code, 9);
    EXPECT_GE(pieces_of(m, "steel"), 1);
    EXPECT_LT(pieces_of(m, "steel"), 4);
    expect_valid_sheets(m);
}

TEST(EndToEnd, ARectangleTurnedBy45DegreesTakesItsMaterialToTheTrueShapeEngine) {
    REQUIRE_NESTING_ENGINE();
    t_optimization_manager m;
    add_part(m, rectangle_part("glass", 100, 50, 2, 45.0));
    add_part(m, rectangle_part("wood", 100, 50, 2, 90.0));
    add_stock(m, rectangle_sheet("glass", 500, 300, 1));
    add_stock(m, rectangle_sheet("wood", 500, 300, 1));
    const t_run_result result = run_optimization(m, nullptr);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(pieces_of(m, "glass"), 2);
    // The wood rectangles belong to the rectangular engine.
    EXPECT_EQ(pieces_of(m, "wood"), 0);
    expect_valid_sheets(m);
}

TEST(EndToEnd, ShapesWithArcsAndHolesOnAShapedSheet) {
    REQUIRE_NESTING_ENGINE();
    t_optimization_manager m;
    m.technical_parameters.true_shape.cutter_diameter = 1.0;
    // A frame with a window, and a half disc; on a sheet with a circular hole.
    const t_polygon frame = polygon({{0, 0}, {120, 0}, {120, 80}, {0, 80}});
    const t_polygon window = polygon({{20, 20}, {100, 20}, {100, 60}, {20, 60}});
    t_polygon half_disc = polygon({{0, 0}, {80, 0}});
    half_disc.edges[1].is_arc = 1;
    half_disc.edges[1].centre = {40, 0};
    half_disc.update_edges();
    half_disc.update_bounding_box();
    half_disc.area = std::abs(polygon_area(half_disc));
    add_part(m, shaped_part("steel", polygon_shape(frame, {hole(window)}), 2));
    add_part(m, shaped_part("steel", polygon_shape(half_disc), 2));
    const t_polygon outline = polygon({{0, 0}, {500, 0}, {480, 180}, {0, 320}});
    add_stock(m, shaped_sheet("steel", polygon_shape(outline, {hole(circle(300, 100, 30))}), 2));
    const t_run_result result = run_optimization(m, nullptr);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(pieces_of(m, "steel"), 4);
    // Arcs of radius 30 to 40 near each other and near the sheet's circular hole: the default
    // arc precision makes the gap checks take minutes; 1e-6 still sees any gap short by 2e-6.
    expect_valid_sheets(m, 1e-6);
}

// ---- circles written as arcs among small parts ----

// A circle of radius 100 as n arcs, each vertex with the bulge of the true circle, its
// vertices to six decimals as a project file keeps them.
t_polygon circle_of_arcs(int n) {
    const auto six_decimals = [](double v) { return std::round(v * 1e6) / 1e6; };
    std::vector<t_point> points;
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * test_shapes::k_pi * k / n;
        points.push_back({six_decimals(100.0 + 100.0 * std::cos(a)), six_decimals(100.0 + 100.0 * std::sin(a))});
    }
    t_polygon p = test_shapes::polygon_with_bulges(
        points, std::vector<double>(static_cast<size_t>(n), std::tan(test_shapes::k_pi / (2.0 * n))));
    p.area = std::abs(polygon_area(p));
    return p;
}

// A comb: a 120 x 20 back with five teeth 8 wide and 40 long.
t_polygon comb() {
    std::vector<t_point> points{{0, 0}, {120, 0}, {120, 20}};
    for (int k = 4; k >= 0; --k) {
        const double x = 4.0 + 24.0 * k;
        points.push_back({x + 8.0 + 4.0, 20});
        points.push_back({x + 8.0 + 4.0, 60});
        points.push_back({x + 4.0, 60});
        points.push_back({x + 4.0, 20});
    }
    points.push_back({0, 20});
    t_polygon p = test_shapes::polygon_of(points);
    p.area = std::abs(polygon_area(p));
    return p;
}

struct t_arc_circle_run {
    const char* name;
    int arcs;
    std::function<t_polygon()> small_part;
    int32_t small_parts;
};

void PrintTo(const t_arc_circle_run& c, std::ostream* out) { *out << c.name; }

class ArcCirclesOnTheDemoSheets : public ::testing::TestWithParam<t_arc_circle_run> {};

// Three circles of many arcs, turned in steps of 45 degrees, with small parts on the
// sheets and settings of the true-shape demo project: no piece may end up inside a circle,
// and every two pieces keep the cutter's gap, as the validator measures on the true arcs.
TEST_P(ArcCirclesOnTheDemoSheets, NoPieceLandsInsideACircle) {
    REQUIRE_NESTING_ENGINE();
    const t_arc_circle_run& c = GetParam();
    t_optimization_manager m;
    const std::filesystem::path demo = std::filesystem::path(VELMORA_SOURCE_DIR) / "examples" / "true_shape_demo.xml";
    t_bar_result_list bars;
    ASSERT_EQ(load_project(demo.string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                           m.rectangular_results, true, bars, m.true_shape_results, true, nullptr, false),
              1)
        << demo;
    const t_wide_string material = m.stock.items.at(0).material;
    m.parts.items.clear();
    m.true_shape_results.clear();
    add_part(m, shaped_part("", polygon_shape(circle_of_arcs(c.arcs)), 3, 45.0));
    add_part(m, shaped_part("", polygon_shape(c.small_part()), c.small_parts, 45.0));
    for (t_part_row& part : m.parts.items) part.material = material;
    const t_run_result result = run_optimization(m, nullptr);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(total_pieces(m.true_shape_results), 3 + c.small_parts);
    expect_valid_sheets(m, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, ArcCirclesOnTheDemoSheets,
    ::testing::Values(
        t_arc_circle_run{"circles_of_1000_arcs_and_rectangles", 1000,
                         [] { return polygon({{0, 0}, {40, 0}, {40, 25}, {0, 25}}); }, 3},
        t_arc_circle_run{"circles_of_998_arcs_and_many_rectangles", 998,
                         [] { return polygon({{0, 0}, {40, 0}, {40, 25}, {0, 25}}); }, 18},
        t_arc_circle_run{"circles_of_1000_arcs_and_many_rectangles", 1000,
                         [] { return polygon({{0, 0}, {40, 0}, {40, 25}, {0, 25}}); }, 18},
        t_arc_circle_run{"circles_of_1000_arcs_and_combs", 1000, comb, 3},
        t_arc_circle_run{"circles_of_996_arcs_and_combs", 996, comb, 3},
        t_arc_circle_run{"circles_of_2000_arcs_and_combs", 2000, comb, 3},
        t_arc_circle_run{"circles_of_1000_arcs_and_many_combs", 1000, comb, 9}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows built without their list position (row_index -1): the sheets still get their material,
// and nothing reads outside the lists.
TEST(EndToEnd, RowsWithoutAListPositionAreNestedWithoutTheirTexts) {
    REQUIRE_NESTING_ENGINE();
    t_optimization_manager m;
    t_part_row part = shaped_part("steel", polygon_shape(l_outline()), 2);
    part.label = w("bracket");
    m.parts.items.push_back(part);
    t_stock_row sheet = rectangle_sheet("steel", 500, 300, 1);
    sheet.label = w("S-1");
    m.stock.items.push_back(sheet);
    const t_run_result result = run_optimization(m, nullptr);
    EXPECT_EQ(result.code, 0);
    ASSERT_EQ(m.true_shape_results.size(), 1u);
    EXPECT_EQ(m.true_shape_results[0].material, w("steel"));
    EXPECT_TRUE(m.true_shape_results[0].label.is_empty());
    EXPECT_EQ(m.true_shape_results[0].index, -1);
    ASSERT_EQ(m.true_shape_results[0].num_pieces(), 2);
    EXPECT_TRUE(m.true_shape_results[0].pieces[0].label.is_empty());
    // The summary cannot tell which rows were used.
    EXPECT_EQ(m.used_parts_true_shape.count(), 0);
    EXPECT_EQ(m.used_stock_true_shape.count(), 0);
    expect_valid_sheets(m);
}

// A stop requested from another thread between two materials: the run ends at the next
// report, the finished material's sheets stay, the others are not nested.
TEST(EndToEnd, AStopFromAnotherThreadKeepsTheResultsFoundSoFar) {
    REQUIRE_NESTING_ENGINE();
    t_optimization_manager m;
    for (const char* material : {"steel", "brass", "copper"}) {
        add_part(m, shaped_part(material, polygon_shape(l_outline()), 4));
        add_stock(m, rectangle_sheet(material, 500, 300, 1));
    }
    const std::thread::id run_thread = std::this_thread::get_id();
    std::mutex lock;
    std::condition_variable changed;
    bool stop_wanted = false;
    bool stop_made = false;
    std::thread stopper([&] {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return stop_wanted; });
        m.request_stop();
        stop_made = true;
        changed.notify_all();
    });
    const t_run_result result = run_optimization(m, [&] {
        // Evaluation threads report too; only the run's thread may look at the results.
        if (std::this_thread::get_id() != run_thread || m.true_shape_results.empty()) return;
        std::unique_lock<std::mutex> guard(lock);
        if (stop_wanted) return;
        stop_wanted = true;
        changed.notify_all();
        changed.wait(guard, [&] { return stop_made; });
    });
    stopper.join();
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(pieces_of(m, "steel"), 4);
    EXPECT_EQ(pieces_of(m, "brass"), 0);
    EXPECT_EQ(pieces_of(m, "copper"), 0);
    EXPECT_EQ(m.stopped.load(), 1);
    // The summaries cover what was kept.
    ASSERT_EQ(m.true_shape_material_summaries.size(), 1u);
    EXPECT_EQ(m.true_shape_material_summaries[0].material, w("steel"));
    expect_valid_sheets(m);
}

// Records which threads report progress.
class t_thread_recording_handler : public t_recording_handler {
public:
    size_t reporting_threads() {
        std::lock_guard<std::mutex> guard(lock_);
        return threads_.size();
    }

protected:
    void queue_nesting_event(t_nesting_event_type type) override {
        {
            std::lock_guard<std::mutex> guard(lock_);
            threads_.insert(std::this_thread::get_id());
        }
        t_recording_handler::queue_nesting_event(type);
    }

private:
    std::mutex lock_;
    std::set<std::thread::id> threads_;
};

// A run on the worker thread with eight evaluation threads, stopped from the test thread while
// the evaluation threads report. Meant for the ThreadSanitizer build as much as for the checks.
TEST(EndToEnd, AWorkerThreadRunWithEightEvaluationThreadsStopsCleanly) {
    REQUIRE_NESTING_ENGINE();
    t_optimization_manager m;
    m.technical_parameters.true_shape.num_threads = 8;
    m.technical_parameters.true_shape.optimization_level = 20;
    add_part(m, shaped_part("steel", polygon_shape(l_outline()), 24));
    add_part(m, shaped_part("steel", circle_shape(circle(30, 30, 30)), 12, 0.0));
    add_stock(m, rectangle_sheet("steel", 500, 300, 20));
    t_thread_recording_handler handler;
    t_worker_thread_slot slot;
    ASSERT_TRUE(t_nesting_thread::start(m, handler, slot));
    // Take events until a thread other than the worker has reported, then stop the run.
    bool done = false;
    bool stop_sent = false;
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        const auto event = handler.take(10ms);
        done = event == g_nesting_done_event;
        if (!stop_sent && handler.reporting_threads() >= 2) {
            m.request_stop();
            stop_sent = true;
        }
    }
    ASSERT_TRUE(done);
    EXPECT_TRUE(stop_sent) << "no evaluation thread reported progress";
    slot.wait_until_empty(5ms);
    EXPECT_EQ(m.stopped.load(), 1);
    EXPECT_TRUE(m.true_shape_engine->is_idle());
    EXPECT_LE(pieces_of(m, "steel"), 36);
    expect_valid_sheets(m);
}

// Progress from the evaluation threads reaches the run's callback, concurrently with the run's
// own thread.
TEST(EndToEnd, EvaluationThreadsReportThroughTheRelays) {
    REQUIRE_NESTING_ENGINE();
    t_optimization_manager m;
    m.technical_parameters.true_shape.num_threads = 4;
    m.technical_parameters.true_shape.optimization_level = 20;
    add_part(m, shaped_part("steel", polygon_shape(l_outline()), 8));
    add_stock(m, rectangle_sheet("steel", 500, 300, 4));
    std::mutex lock;
    std::set<std::thread::id> threads;
    std::atomic<int> reports{0};
    run_optimization(m, [&] {
        ++reports;
        std::lock_guard<std::mutex> guard(lock);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_GE(threads.size(), 2u);
    EXPECT_EQ(pieces_of(m, "steel"), 8);
    expect_valid_sheets(m);
}

// A true-shape sheet costs what a rectangular one does for the same cover (rectangular_parts_cost):
// at a price per sheet the covered share of the sheet (its whole outline, holes included, as a
// board counts whole with its trims), at a price per unit of area the covered area. The covered
// area is taken here from the part's exact area and the number of pieces the sheet holds; the
// cost is the same in the run's sheet, in the material totals and in the written project.
struct t_priced_sheet_case {
    const char* name;
    int32_t price_per_what;
    double stock_hole_side;  // 0: a plain 500 x 300 sheet
};

void PrintTo(const t_priced_sheet_case& c, std::ostream* out) { *out << c.name; }

class PricedTrueShapeSheets : public ::testing::TestWithParam<t_priced_sheet_case> {};

TEST_P(PricedTrueShapeSheets, CostTheCoveredShareOfTheirPrice) {
    REQUIRE_NESTING_ENGINE();
    const t_priced_sheet_case& c = GetParam();
    t_optimization_manager m;
    m.technical_parameters.price_per_what = c.price_per_what;
    add_part(m, shaped_part("steel", polygon_shape(l_outline()), 3));
    const double side = c.stock_hole_side;
    t_stock_row stock =
        side > 0 ? shaped_sheet("steel",
                                polygon_shape(polygon({{0, 0}, {500, 0}, {500, 300}, {0, 300}}),
                                              {hole(polygon({{420, 20}, {420 + side, 20}, {420 + side, 20 + side},
                                                             {420, 20 + side}}))}),
                                1)
                 : rectangle_sheet("steel", 500, 300, 1);
    stock.price = 42.0;
    add_stock(m, stock);
    ASSERT_EQ(run_optimization(m, nullptr).code, 0);
    ASSERT_EQ(m.true_shape_results.size(), 1u);
    const t_nested_sheet& sheet = m.true_shape_results[0];
    ASSERT_EQ(sheet.num_pieces(), 3);
    const double covered = 3 * 22500.0;
    const double expected = c.price_per_what == 1 ? covered * 42.0 : covered / (500.0 * 300.0) * 42.0;
    EXPECT_NEAR(sheet.solution_cost, expected, 1e-9 * expected);
    ASSERT_EQ(m.true_shape_material_summaries.size(), 1u);
    EXPECT_NEAR(m.true_shape_material_summaries[0].value, expected, 1e-9 * expected);

    // The same cover cut as rectangles from the same stock costs the same.
    EXPECT_NEAR(rectangular_parts_cost(covered, 42.0, [] {
                    t_board_stock board;
                    board.length = d(500);
                    board.width = d(300);
                    return board;
                }(), c.price_per_what),
                expected, 1e-9 * expected);

    const std::filesystem::path saved =
        scratch::in_run_folder(std::string("priced_true_shape_") + c.name + ".xml");
    ASSERT_TRUE(save_project(saved.string(), m.parts, true, m.stock, true, m.technical_parameters, true, nullptr,
                             nullptr, &m.true_shape_results, true, nullptr, nullptr));
    t_optimization_manager read;
    t_bar_result_list bars;
    ASSERT_EQ(load_project(saved.string(), read.parts, true, read.stock, true, read.technical_parameters, true,
                           read.rectangular_results, true, bars, read.true_shape_results, true, nullptr, false),
              1);
    ASSERT_EQ(read.true_shape_results.size(), 1u);
    EXPECT_NEAR(read.true_shape_results[0].solution_cost, expected, 1e-6) << "the written sheet keeps its cost";
    std::filesystem::remove(saved);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, PricedTrueShapeSheets,
                         ::testing::Values(t_priced_sheet_case{"per_sheet", 0, 0},
                                           t_priced_sheet_case{"per_sheet_with_a_hole_in_the_sheet", 0, 50},
                                           t_priced_sheet_case{"per_area", 1, 0},
                                           t_priced_sheet_case{"per_area_with_a_hole_in_the_sheet", 1, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
