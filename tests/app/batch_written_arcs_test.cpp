// Projects the program wrote, with arc vertices, optimised by the batch run and the output
// optimised again as a reopened project is: every layout checked on the output file by the
// independent validator (no overlaps, nothing outside a sheet or over a sheet's hole, every gap
// the cutter asks). A written arc keeps its centre and both vertices to six decimals, so the
// numbers of its record miss one circle by up to about 3e-6; the outlines the engine sees must
// not depend on that rounding.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/polygon_operations.h"
#include "tests/app/batch_test_support.h"

using namespace batch_test;

namespace {

constexpr double k_pi_value = 3.141592653589793;

// Runs the batch on `input` (in `dir`) into `output`, checks the run and the written sheets.
void expect_valid_run(const t_scratch_dir& dir, const std::string& input, const std::string& output,
                      int64_t pieces) {
    const t_process_result result = run_velmora({input, output}, dir.path(), 300.0);
    ASSERT_TRUE(result.exited) << result.describe();
    ASSERT_EQ(result.exit_code, 0) << result.describe();
    const std::string placed = std::to_string(pieces) + " of " + std::to_string(pieces) + " pieces placed";
    EXPECT_NE(result.out.find(placed), std::string::npos) << result.out;
    const t_loaded_project loaded = load_project_file(dir / output);
    ASSERT_TRUE(loaded.ok) << output;
    EXPECT_EQ(pieces_on_sheets(loaded.manager->true_shape_results), pieces) << output;
    for (const std::string& problem : invalid_sheets(loaded.manager->true_shape_results,
                                                     loaded.manager->technical_parameters))
        ADD_FAILURE() << output << ": " << problem;
}

// The written project as it was found in use: L-shapes and rings of 16 clockwise arcs, each
// arc record rounded by the writer, cutter 1. Its run placed three pairs of pieces 55 mm² into
// each other.
TEST(BatchWrittenArcs, AWrittenProjectAndItsOutputGiveValidLayouts) {
    t_scratch_dir dir;
    write_file(dir / "in.xml", read_file(data_dir() / "ring_arc_records.xml"));
    const int64_t pieces = 10;
    expect_valid_run(dir, "in.xml", "out.xml", pieces);
    expect_valid_run(dir, "out.xml", "again.xml", pieces);
}

// ---- generated projects ----

enum class t_arc_shape { ring, disc, sheet_hole };

struct t_written_arcs_case {
    std::string name;
    t_arc_shape shape;
    int arcs;
    double radius;
    bool clockwise;
    bool records;  // the arc records as the writer keeps them; else the bulges only
    unsigned seed = 42;
};

void PrintTo(const t_written_arcs_case& c, std::ostream* out) { *out << c.name; }

// A circle of `arcs` arcs about (cx, cy), its vertices exact, the first one at 0 degrees;
// clockwise outlines run with clockwise arcs, bulges signed as a drawing's. Each arc's centre
// lies up to 1.5e-6 off (cx, cy), drawn from `seed`, as the centres of the project found in use
// do (each computed on its own edge).
t_polygon circle_of_arcs(double cx, double cy, double radius, int arcs, bool clockwise, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> off(-1.5e-6, 1.5e-6);
    t_polygon polygon(arcs);
    const double step = 2.0 * k_pi_value / arcs * (clockwise ? -1.0 : 1.0);
    for (int k = 0; k < arcs; ++k) {
        const double a = step * k;
        t_vertex& v = polygon.vertices[static_cast<size_t>(k)];
        v.x = cx + radius * std::cos(a);
        v.y = cy + radius * std::sin(a);
        t_arc& e = polygon.edges[static_cast<size_t>(k)];
        e.is_arc = 1;
        e.direction = clockwise ? 1 : 0;
        e.centre = {cx + off(rng), cy + off(rng)};
        e.bulge = std::tan(step / 4.0);
    }
    polygon.update_edges();
    polygon.update_bounding_box();
    polygon.area = polygon_area(polygon);
    return polygon;
}

t_circle circle_of(double cx, double cy, double radius) {
    t_circle circle;
    circle.centre_x = cx;
    circle.centre_y = cy;
    circle.radius = radius;
    circle.update_bounding_box();
    return circle;
}

// Removes the "is_arc" and "arc" records of every vertex below `node`.
void strip_arc_records(pugi::xml_node node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (std::string(child.name()) == "vertex") {
            child.remove_child("is_arc");
            child.remove_child("arc");
        } else {
            strip_arc_records(child);
        }
    }
}

// The written project (in.xml) of a case: the parts and parameters of the project found in use,
// its rings replaced by the case's outline of arcs (with the circular hole for a ring), or its
// sheet's round hole replaced by a ring of arcs; without records the arc vertices keep only
// their bulges, as a drawing's outline does.
void write_case_project(const t_written_arcs_case& c, const t_scratch_dir& dir) {
    t_loaded_project found = load_project_file(data_dir() / "ring_arc_records.xml");
    ASSERT_TRUE(found.ok);
    t_optimization_manager& m = *found.manager;
    const double r = c.radius;
    if (c.shape == t_arc_shape::sheet_hole) {
        // The rings become plain circles, so that only the sheet's hole has arcs.
        t_part_shape& ring = *m.parts.items.at(1).shape;
        const t_circle outer = circle_of(ring.main_shape->polygon->max_x / 2.0, ring.main_shape->polygon->max_y / 2.0,
                                         ring.main_shape->polygon->max_x / 2.0);
        ring.main_shape->clear();
        ring.main_shape->circle = outer;
        t_part_shape& sheet = *m.stock.items.at(0).shape;
        const t_circle& round = *sheet.holes->at(0).circle;
        sheet.holes->at(0).clear();
        sheet.holes->at(0).polygon =
            circle_of_arcs(round.centre_x, round.centre_y, r, c.arcs, c.clockwise, c.seed);
    } else {
        t_part_row& ring = m.parts.items.at(1);
        t_part_shape& shape = *ring.shape;
        shape.main_shape->clear();
        shape.main_shape->polygon = circle_of_arcs(r, r, r, c.arcs, c.clockwise, c.seed);
        shape.holes->clear();
        if (c.shape == t_arc_shape::ring) shape.holes->push_back(t_shape{std::nullopt, circle_of(r, r, 0.78 * r)});
        ring.length = t_mixed_number::from_double(2.0 * r);
        ring.width = t_mixed_number::from_double(2.0 * r);
    }
    const fs::path path = dir / "in.xml";
    ASSERT_TRUE(save_project(path.string(), m.parts, true, m.stock, true, m.technical_parameters, true, nullptr,
                             nullptr, nullptr, false, nullptr, nullptr));
    if (c.records) return;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(path.c_str()));
    strip_arc_records(document);
    ASSERT_TRUE(document.save_file(path.c_str()));
}

class BatchWrittenArcsTable : public ::testing::TestWithParam<t_written_arcs_case> {};

TEST_P(BatchWrittenArcsTable, RunAndRunOfTheOutputGiveValidLayouts) {
    const t_written_arcs_case& c = GetParam();
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    t_scratch_dir dir;
    write_case_project(c, dir);
    if (HasFatalFailure()) return;
    const int64_t pieces = 10;
    expect_valid_run(dir, "in.xml", "out.xml", pieces);
    expect_valid_run(dir, "out.xml", "again.xml", pieces);
}

// The table: rings (with a round hole) and discs of 16 arcs, clockwise and not, written with
// their arc records, each with the centres of five seeds; then the same with the bulges only,
// and sheets whose round hole is a ring of arcs, with two seeds each. The radius has more than
// six decimals, so the writer rounds every vertex and every centre.
std::vector<t_written_arcs_case> written_arcs_cases() {
    std::vector<t_written_arcs_case> cases;
    const auto add = [&](const char* shape_name, t_arc_shape shape, bool clockwise, bool records, unsigned seed) {
        const std::string name = std::string(shape_name) + (clockwise ? "_clockwise" : "_counterclockwise") +
                                 (records ? "_records" : "_bulges") + "_seed_" + std::to_string(seed);
        const double radius = shape == t_arc_shape::sheet_hole ? 79.66734215 : 63.02495671;
        cases.push_back({name, shape, 16, radius, clockwise, records, seed});
    };
    for (const unsigned seed : {3u, 5u, 8u, 9u, 12u})
        for (const bool clockwise : {true, false}) {
            add("ring", t_arc_shape::ring, clockwise, true, seed);
            add("disc", t_arc_shape::disc, clockwise, true, seed);
        }
    for (const unsigned seed : {5u, 12u})
        for (const bool clockwise : {true, false}) {
            add("ring", t_arc_shape::ring, clockwise, false, seed);
            add("disc", t_arc_shape::disc, clockwise, false, seed);
            add("sheet_hole", t_arc_shape::sheet_hole, clockwise, true, seed);
            add("sheet_hole", t_arc_shape::sheet_hole, clockwise, false, seed);
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Generated, BatchWrittenArcsTable, ::testing::ValuesIn(written_arcs_cases()),
                         [](const auto& info) { return info.param.name; });

// ---- the bulges of a run's output ----

// Whether every arc of the outline reaches its end vertex: only such an arc has a bulge that
// describes it (the sample's arc corner keeps a record whose end vertex lies off its circle).
bool arcs_reach_their_ends(const t_polygon& p) {
    const size_t n = p.vertices.size();
    for (size_t i = 0; i < n && i < p.edges.size(); ++i) {
        const t_arc& e = p.edges[i];
        if (!e.is_arc) continue;
        const t_vertex& a = p.vertices[i];
        const t_vertex& b = p.vertices[(i + 1) % n];
        const double ra = std::hypot(a.x - e.centre.x, a.y - e.centre.y);
        if (std::fabs(std::hypot(b.x - e.centre.x, b.y - e.centre.y) - ra) > 1e-5) return false;
    }
    return true;
}

// The outlines of a project's part rows and of its sheets' pieces, in order.
std::vector<const t_polygon*> outlines_of(const t_optimization_manager& m) {
    std::vector<const t_polygon*> outlines;
    const auto add = [&](const std::optional<t_polygon>& p) {
        if (p) outlines.push_back(&*p);
    };
    for (const t_part_row& row : m.parts.items)
        if (row.shape && row.shape->main_shape) add(row.shape->main_shape->polygon);
    for (const t_nested_sheet& sheet : m.true_shape_results)
        for (const t_nested_piece& piece : sheet.pieces) add(piece.main_shape.polygon);
    return outlines;
}

class BatchOutputBulges : public ::testing::TestWithParam<std::string> {};

// A run's output read with its arc records lost (the arc flags and records removed, as a
// hand-edited or truncated file may have them) is taken from its bulges: every clockwise arc
// of the parts and of the placed pieces must come back as it was, not mirrored about its chord
// (a ring of 16 clockwise arcs came back 9 % smaller, the sample's arch turned upside down).
TEST_P(BatchOutputBulges, AnOutputWithoutArcRecordsReadsAsWithThem) {
    t_scratch_dir dir;
    const fs::path input = GetParam() == "sample_project.xml" ? examples_dir() / GetParam() : data_dir() / GetParam();
    write_file(dir / "in.xml", read_file(input));
    const t_process_result result = run_velmora({"in.xml", "out.xml"}, dir.path(), 300.0);
    ASSERT_TRUE(result.exited && result.exit_code == 0) << result.describe();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((dir / "out.xml").c_str()));
    strip_arc_records(document);
    ASSERT_TRUE(document.save_file((dir / "stripped.xml").c_str()));

    const t_loaded_project with_records = load_project_file(dir / "out.xml");
    const t_loaded_project from_bulges = load_project_file(dir / "stripped.xml");
    ASSERT_TRUE(with_records.ok && from_bulges.ok);
    const std::vector<const t_polygon*> want = outlines_of(*with_records.manager);
    const std::vector<const t_polygon*> got = outlines_of(*from_bulges.manager);
    ASSERT_EQ(got.size(), want.size());
    size_t clockwise_arcs = 0;
    for (size_t k = 0; k < want.size(); ++k) {
        if (!arcs_reach_their_ends(*want[k])) continue;
        ASSERT_EQ(got[k]->count(), want[k]->count()) << "outline " << k;
        for (size_t i = 0; i < want[k]->edges.size(); ++i) {
            const t_arc& a = want[k]->edges[i];
            const t_arc& b = got[k]->edges[i];
            ASSERT_EQ(b.is_arc, a.is_arc) << "outline " << k << ", edge " << i;
            if (!a.is_arc) continue;
            clockwise_arcs += a.direction;
            EXPECT_EQ(b.direction, a.direction) << "outline " << k << ", edge " << i;
            EXPECT_NEAR(b.centre.x, a.centre.x, 1e-3) << "outline " << k << ", edge " << i;
            EXPECT_NEAR(b.centre.y, a.centre.y, 1e-3) << "outline " << k << ", edge " << i;
        }
        EXPECT_NEAR(polygon_area(*got[k]), polygon_area(*want[k]), 1e-3 * std::fabs(polygon_area(*want[k])))
            << "outline " << k;
    }
    EXPECT_GT(clockwise_arcs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Projects, BatchOutputBulges, ::testing::Values("sample_project.xml", "ring_arc_records.xml"),
                         [](const auto& info) {
                             return info.param.substr(0, info.param.find('.'));
                         });

}  // namespace
