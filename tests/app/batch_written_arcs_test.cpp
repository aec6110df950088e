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
#include <sstream>
#include <string>
#include <vector>

#include "core/polygon_operations.h"
#include "core/xml_values.h"
#include "tests/app/batch_test_support.h"
#include "tests/support/outline_chords.h"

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

// ---- a disc drawn as one arc a hair short of a full turn ----

// A disc of radius 20 drawn as one arc from its start vertex round to an end vertex a hair short
// of a full turn, and a flat that closes it. Every written number is rounded to six decimals, so
// the end vertex misses the circle through the start vertex by rounding; the centre moved onto
// the chord's bisector went astray by about that miss times the radius over the chord (0.31 for
// a disc 35 nm short), the engine placed the disc it had moved, and each reading of a written
// result moved it again: an open and save wrote another centre.
struct t_near_full_disc_run {
    std::string name;
    double sweep;      // degrees of the disc's arc
    double turn;       // degrees the disc is turned; its numbers are then written in full
    double precision;  // the true-shape precision
};

void PrintTo(const t_near_full_disc_run& c, std::ostream* out) { *out << c.name; }

std::string listed_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The numbers a vertex or an arc holds as text, replaced by the value in full.
void write_in_full(pugi::xml_node element, const char* name, double value) {
    element.child(name).text().set(exact_double_text(value).c_str());
}

// in.xml: the project found in use with its rings replaced by such discs (the five rings become
// five discs), at the run's precision. A turned disc keeps its numbers in full, as a turned
// insert of a drawing leaves them.
void write_near_full_disc_project(const t_near_full_disc_run& c, const t_scratch_dir& dir) {
    t_loaded_project found = load_project_file(data_dir() / "ring_arc_records.xml");
    ASSERT_TRUE(found.ok);
    t_optimization_manager& m = *found.manager;
    const double r = 20.0;
    const t_point centre{20.3141592653, 20.2718281828};
    const t_polygon disc = outline_chords::disc_of_one_arc(centre, r, c.turn, c.sweep);
    const t_point from = disc.vertices[0].point(), to = disc.vertices[1].point();
    t_part_row& row = m.parts.items.at(1);
    row.shape->main_shape->clear();
    row.shape->main_shape->polygon = disc;
    row.shape->holes->clear();
    row.length = t_mixed_number::from_double(2.0 * r);
    row.width = t_mixed_number::from_double(2.0 * r);
    m.technical_parameters.true_shape.precision = c.precision;
    const fs::path path = dir / "in.xml";
    ASSERT_TRUE(save_project(path.string(), m.parts, true, m.stock, true, m.technical_parameters, true, nullptr,
                             nullptr, nullptr, false, nullptr, nullptr));
    if (c.turn == 0.0) return;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(path.c_str()));
    pugi::xml_node polygon = document.child("data").child("parts").find_child([](pugi::xml_node n) {
        return std::string(n.name()) == "row" && std::string(n.child_value("label")) != "P1";
    }).child("shape").child("main_shape").child("polygon");
    pugi::xml_node vertex = polygon.child("vertex");
    ASSERT_TRUE(vertex);
    write_in_full(vertex, "x", from.x);
    write_in_full(vertex, "y", from.y);
    write_in_full(vertex.child("arc"), "center_x", centre.x);
    write_in_full(vertex.child("arc"), "center_y", centre.y);
    vertex = vertex.next_sibling("vertex");
    write_in_full(vertex, "x", to.x);
    write_in_full(vertex, "y", to.y);
    ASSERT_TRUE(document.save_file(path.c_str()));
}

// The outlines of a project file's true-shape pieces as its text gives them (read by pugixml,
// apart from the program's reader): the vertices and each arc's direction and centre.
std::vector<t_polygon> written_piece_outlines(const fs::path& file) {
    std::vector<t_polygon> outlines;
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(file.c_str())) << file;
    const pugi::xml_node section = document.child("data").child("results").child("true_shape");
    for (pugi::xml_node sheet : section.children("sheet_true_shape"))
        for (pugi::xml_node piece : sheet.child("pieces").children("piece")) {
            const pugi::xml_node polygon = piece.child("main_shape").child("polygon");
            std::vector<pugi::xml_node> vertices;
            for (pugi::xml_node v : polygon.children("vertex")) vertices.push_back(v);
            t_polygon p(static_cast<int32_t>(vertices.size()));
            for (size_t i = 0; i < vertices.size(); ++i) {
                p.vertices[i].x = std::strtod(vertices[i].child_value("x"), nullptr);
                p.vertices[i].y = std::strtod(vertices[i].child_value("y"), nullptr);
                const pugi::xml_node arc = vertices[i].child("arc");
                if (std::string(vertices[i].child_value("is_arc")) != "1" || !arc) continue;
                p.edges[i].is_arc = 1;
                p.edges[i].direction = std::string(arc.child_value("direction")) == "1" ? 1 : 0;
                p.edges[i].centre = {std::strtod(arc.child_value("center_x"), nullptr),
                                     std::strtod(arc.child_value("center_y"), nullptr)};
            }
            outlines.push_back(p);
        }
    return outlines;
}

// The pieces of `file` as the program reads them back stand where the file's text puts them,
// within `near`: every arc about its written centre, and each outline, as the screen draws it
// from its records and as it is cut, with the area and the centroid (Boost.Geometry) of the
// outline the text's numbers give.
void expect_pieces_where_written(const fs::path& file, const t_nested_sheet_list& read, double near) {
    const std::vector<t_polygon> written = written_piece_outlines(file);
    std::vector<const t_polygon*> taken;
    for (const t_nested_sheet& sheet : read)
        for (const t_nested_piece& piece : sheet.pieces)
            if (piece.main_shape.polygon) taken.push_back(&*piece.main_shape.polygon);
    ASSERT_EQ(taken.size(), written.size()) << file;
    size_t discs = 0;
    for (size_t k = 0; k < written.size(); ++k) {
        const t_polygon& w = written[k];
        const t_polygon& p = *taken[k];
        ASSERT_EQ(p.count(), w.count()) << file << " piece " << k;
        bool arcs = false;
        for (size_t i = 0; i < w.edges.size(); ++i) {
            if (!w.edges[i].is_arc) continue;
            arcs = true;
            EXPECT_NEAR(p.edges[i].centre.x, w.edges[i].centre.x, near) << file << " piece " << k << " arc " << i;
            EXPECT_NEAR(p.edges[i].centre.y, w.edges[i].centre.y, near) << file << " piece " << k << " arc " << i;
        }
        if (!arcs) continue;
        ++discs;
        const outline_chords::t_chords expected = outline_chords::from_numbers(w);
        const double area = boost::geometry::area(expected);
        const t_point centroid = outline_chords::centroid_of(expected);
        t_polygon cut = p;
        split_arcs_that_miss_their_end(cut);
        for (const t_polygon* outline : {&p, static_cast<const t_polygon*>(&cut)}) {
            const outline_chords::t_chords chords = outline_chords::as_drawn(*outline);
            const char* how = outline == &p ? " as drawn" : " as cut";
            EXPECT_NEAR(boost::geometry::area(chords), area, 2.0 * k_pi_value * 20.0 * near) << file << " piece " << k << how;
            EXPECT_NEAR(outline_chords::centroid_of(chords).x, centroid.x, near) << file << " piece " << k << how;
            EXPECT_NEAR(outline_chords::centroid_of(chords).y, centroid.y, near) << file << " piece " << k << how;
        }
    }
    EXPECT_GT(discs, 0u) << file;
}

// The texts of every vertex of the outlines under `path` (an XPath) and of its arc's centre, in
// order: "x y center_x center_y".
std::vector<std::string> outline_texts(const fs::path& file, const char* path) {
    std::vector<std::string> texts;
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(file.c_str())) << file;
    for (pugi::xpath_node found : document.select_nodes(path)) {
        const pugi::xml_node v = found.node();
        texts.push_back(std::string(v.child_value("x")) + " " + v.child_value("y") + " " +
                        v.child("arc").child_value("center_x") + " " + v.child("arc").child_value("center_y"));
    }
    return texts;
}

// The same as numbers: the written texts of two files hold the same outlines within `near`.
void expect_same_outlines(const fs::path& a, const fs::path& b, const char* path, double near) {
    const std::vector<std::string> in_a = outline_texts(a, path), in_b = outline_texts(b, path);
    ASSERT_EQ(in_a.size(), in_b.size()) << a << " and " << b;
    for (size_t k = 0; k < in_a.size(); ++k) {
        std::istringstream one(in_a[k]), other(in_b[k]);
        double u = 0.0, v = 0.0;
        while (one >> u && other >> v) EXPECT_NEAR(u, v, near) << path << " " << k << ": " << in_a[k] << " / " << in_b[k];
    }
}

class BatchNearFullDisc : public ::testing::TestWithParam<t_near_full_disc_run> {};

// The run and the run of its output write the parts as their input gives them and place every
// disc where its file writes it, and the layouts hold within the precision (layout_judgement.h,
// on the outlines as read); an open and save of the output writes every outline as it was.
TEST_P(BatchNearFullDisc, EveryPieceStandsWhereItWasWritten) {
    const t_near_full_disc_run& c = GetParam();
    t_scratch_dir dir;
    write_near_full_disc_project(c, dir);
    if (HasFatalFailure()) return;
    const int64_t pieces = 10;
    // Six decimals hold the written numbers; the precision, when finer, asks nothing finer of them.
    const double near = std::max(c.precision, 1e-6);
    for (const auto& [in, out] : {std::pair<std::string, std::string>{"in.xml", "out.xml"}, {"out.xml", "again.xml"}}) {
        const t_loaded_project loaded = run_placing_every_piece(dir.path(), in, out, pieces);
        if (!loaded.ok) return;
        // The parts as they were read, written again to six decimals.
        expect_same_outlines(dir / in, dir / out, "/data/parts//polygon/vertex", 1e-6);
        expect_pieces_where_written(dir / out, loaded.manager->true_shape_results, near);
        t_layout_judge judge;
        judge.tolerance = c.precision;
        const t_layout_measures m =
            judge_layout(loaded.manager->true_shape_results, loaded.manager->technical_parameters, judge);
        EXPECT_TRUE(m.valid()) << out << ": " << m.overlapping_pairs << " overlapping pairs (deepest "
                               << m.worst_overlap_depth << "), " << m.pieces_off_sheet << " off their sheet, "
                               << m.short_piece_gaps + m.short_sheet_gaps << " short gaps:\n"
                               << listed_lines(m.problems);
    }
    const t_loaded_project opened = load_project_file(dir / "out.xml");
    ASSERT_TRUE(opened.ok);
    const t_optimization_manager& m = *opened.manager;
    ASSERT_TRUE(save_project((dir / "saved.xml").string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                             &m.rectangular_results, &m.linear_results, &m.true_shape_results, true, nullptr, nullptr));
    EXPECT_EQ(outline_texts(dir / "saved.xml", "//polygon/vertex"), outline_texts(dir / "out.xml", "//polygon/vertex"));
}

// Discs 1e-4, 1e-3 and 1e-2 degrees short of a full turn, upright at the default precision and
// at the finest and a coarse one the settings take, and turned 30, 45, 90 and 135 degrees.
std::vector<t_near_full_disc_run> near_full_disc_runs() {
    std::vector<t_near_full_disc_run> runs;
    const std::pair<const char*, double> sweeps[] = {{"359_9999", 359.9999}, {"359_999", 359.999}, {"359_99", 359.99}};
    for (const auto& [name, sweep] : sweeps) {
        runs.push_back({std::string("sweep_") + name, sweep, 0.0, 1e-6});
        for (const int turn : {30, 45, 90, 135})
            runs.push_back({std::string("sweep_") + name + "_turned_" + std::to_string(turn), sweep, double(turn), 1e-6});
    }
    runs.push_back({"sweep_359_9999_precision_1_1e_8", 359.9999, 0.0, 1.1e-8});
    runs.push_back({"sweep_359_9999_precision_0_1", 359.9999, 0.0, 0.1});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Written, BatchNearFullDisc, ::testing::ValuesIn(near_full_disc_runs()),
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
