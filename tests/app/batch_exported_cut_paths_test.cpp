// The cut files of a batch run: the output project opened again, every sheet exported as DXF,
// and every file read back by dxflib and judged by Boost.Geometry from its own numbers (the
// bulges of the closed polylines, the circles): no two pieces' paths overlap and every piece's
// path lies inside its sheet, off the sheet's holes. The file a user sends to the machine must be
// the layout the program checked, also where an arc record misses its end vertex.
#include <gtest/gtest.h>

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/arc_geometry.h"
#include "dxf/sheet_export.h"
#include "tests/app/batch_test_support.h"

using namespace batch_test;
namespace bg = boost::geometry;

namespace {

using t_bpoint = bg::model::d2::point_xy<double>;
using t_bpolygon = bg::model::polygon<t_bpoint>;
using t_bmulti = bg::model::multi_polygon<t_bpolygon>;
using t_bbox = bg::model::box<t_bpoint>;

// Arcs become polylines on one side of the true arc, at least this far from it (and at most
// k_arc_step_deviation more): a region is judged by a polyline inside it (a piece) or around
// it (its sheet), so paths that merely touch, a corner on an arc, never seem to overlap and
// Boost.Geometry never meets a contact it cannot tell from a crossing. What this can hide is
// a sliver thinner than the margin; the faults found covered 53.5 mm².
constexpr double k_arc_margin = 1e-4;
constexpr double k_arc_step_deviation = 1e-4;
// A common area (or one outside the sheet) above this is a fault.
constexpr double k_area_tolerance = 0.01;

// One closed path of the file: a closed polyline (vertices with the bulge of the edge that
// starts there) or a circle (no vertices).
struct t_cut_path {
    std::string layer;
    int colour = 0;
    bool closed = false;
    std::vector<double> x, y, bulge;
    bool circle = false;
    double cx = 0.0, cy = 0.0, radius = 0.0;
};

// Collects the closed polylines and circles of a drawing, nothing else.
class t_cut_path_reader : public DL_CreationAdapter {
public:
    std::vector<t_cut_path> paths;

    void addPolyline(const DL_PolylineData& data) override {
        t_cut_path path = attributed();
        path.closed = (data.flags & 1) != 0;
        paths.push_back(path);
        in_polyline_ = true;
    }
    void addVertex(const DL_VertexData& data) override {
        if (!in_polyline_ || paths.empty()) return;
        paths.back().x.push_back(data.x);
        paths.back().y.push_back(data.y);
        paths.back().bulge.push_back(data.bulge);
    }
    void endEntity() override { in_polyline_ = false; }
    void addCircle(const DL_CircleData& data) override {
        in_polyline_ = false;
        t_cut_path path = attributed();
        path.circle = true;
        path.closed = true;
        path.cx = data.cx;
        path.cy = data.cy;
        path.radius = data.radius;
        paths.push_back(path);
    }

private:
    t_cut_path attributed() {
        t_cut_path path;
        path.layer = getAttributes().getLayer();
        path.colour = getAttributes().getColor();
        return path;
    }
    bool in_polyline_ = false;
};

// Which side of the true region its polyline keeps to.
enum class t_side { inside, around };

// Points of an arc of radius r about c from angle `from` by `sweep` (radians, signed), the start
// left out, the end included. `outward` puts the points between the ends outside the circle
// (the polyline then keeps out of the disc by the margin), else inside it by the margin.
void append_arc(std::vector<t_bpoint>& ring, double cx, double cy, double r, double from, double sweep,
                bool outward) {
    const double step = 2.0 * std::acos(std::max(-1.0, 1.0 - k_arc_step_deviation / r));
    const int n = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / step)));
    const double half = std::fabs(sweep) / n / 2.0;
    const double rho = outward ? (r + k_arc_margin) / std::cos(half) : std::max(0.0, r - k_arc_margin);
    for (int k = 1; k <= n; ++k) {
        const double a = from + sweep * k / n;
        const double radius = k == n ? r : rho;
        ring.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
}

// The edge from p with bulge b to q: the arc whose included angle is 4 atan(b), counter-clockwise
// for b > 0 (the DXF definition), its centre on the chord's bisector.
struct t_bulge_arc {
    double cx, cy, r, from, included;
};

t_bulge_arc bulge_arc(double px, double py, double qx, double qy, double b) {
    const double chord = std::hypot(qx - px, qy - py);
    const double offset = chord * (1.0 - b * b) / (4.0 * b);  // centre's distance left of p -> q
    const double cx = (px + qx) / 2.0 - (qy - py) / chord * offset;
    const double cy = (py + qy) / 2.0 + (qx - px) / chord * offset;
    return {cx, cy, std::hypot(px - cx, py - cy), std::atan2(py - cy, px - cx), 4.0 * std::atan(b)};
}

// The ring of a path, a polyline inside the region it bounds or around it. The region lies left
// of a counter-clockwise path: an arc turning the same way holds it inside its disc.
std::vector<t_bpoint> ring_of(const t_cut_path& path, t_side side) {
    std::vector<t_bpoint> ring;
    if (path.circle) {
        ring.push_back({path.cx + path.radius, path.cy});
        append_arc(ring, path.cx, path.cy, path.radius, 0.0, 2.0 * k_pi, side == t_side::around);
        return ring;
    }
    const size_t n = path.x.size();
    double twice_area = 0.0;  // of the true path: vertices and arc segments
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        twice_area += path.x[i] * path.y[j] - path.x[j] * path.y[i];
        if (std::fabs(path.bulge[i]) < 1e-12 || (path.x[i] == path.x[j] && path.y[i] == path.y[j])) continue;
        const t_bulge_arc a = bulge_arc(path.x[i], path.y[i], path.x[j], path.y[j], path.bulge[i]);
        twice_area += a.r * a.r * (a.included - std::sin(a.included));
    }
    const bool counter_clockwise = twice_area > 0.0;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        ring.push_back({path.x[i], path.y[i]});
        const double b = path.bulge[i];
        if (std::fabs(b) < 1e-12 || (path.x[i] == path.x[j] && path.y[i] == path.y[j])) continue;
        const t_bulge_arc a = bulge_arc(path.x[i], path.y[i], path.x[j], path.y[j], b);
        const bool region_in_disc = (a.included > 0.0) == counter_clockwise;
        append_arc(ring, a.cx, a.cy, a.r, a.from, a.included, region_in_disc == (side == t_side::around));
        ring.pop_back();  // q itself starts the next edge
    }
    return ring;
}

t_bpolygon region_of(const t_cut_path& path, t_side side) {
    t_bpolygon region;
    const std::vector<t_bpoint> ring = ring_of(path, side);
    region.outer().assign(ring.begin(), ring.end());
    bg::correct(region);
    return region;
}

double area_of(const t_bmulti& m) { return bg::area(m); }

// What one exported sheet holds and what is wrong with it.
struct t_sheet_judgement {
    size_t pieces = 0;
    size_t sheets = 0;
    std::vector<std::string> problems;
};

// Sheet paths are on layer SHEET (outline colour 0, holes colour 1), pieces on PARTS (outlines
// colour 0, holes colour 5). A piece hole belongs to the smallest piece outline around it.
t_sheet_judgement judge_file(const fs::path& file) {
    t_sheet_judgement result;
    t_cut_path_reader reader;
    DL_Dxf dxf;
    if (!dxf.in(file.string(), &reader)) {
        result.problems.push_back(file.filename().string() + ": cannot be read");
        return result;
    }
    std::vector<t_bpolygon> sheet_outlines, sheet_holes, pieces, piece_holes;
    for (const t_cut_path& path : reader.paths) {
        if (!path.closed) {
            result.problems.push_back(file.filename().string() + ": an open path");
            continue;
        }
        // Pieces are judged by polylines inside their material, the sheet by one around its room:
        // piece outlines and sheet holes inside, piece holes and the sheet outline around.
        if (path.layer == "SHEET") {
            if (path.colour == 1) sheet_holes.push_back(region_of(path, t_side::inside));
            else sheet_outlines.push_back(region_of(path, t_side::around));
        } else if (path.layer == "PARTS") {
            if (path.colour == 5) piece_holes.push_back(region_of(path, t_side::around));
            else pieces.push_back(region_of(path, t_side::inside));
        }
    }
    result.sheets = sheet_outlines.size();
    result.pieces = pieces.size();
    if (sheet_outlines.size() != 1) {
        result.problems.push_back(file.filename().string() + ": " + std::to_string(sheet_outlines.size()) +
                                  " sheet outlines");
        return result;
    }
    t_bpolygon sheet = sheet_outlines[0];
    for (const t_bpolygon& hole : sheet_holes) sheet.inners().push_back(hole.outer());
    bg::correct(sheet);

    // Each piece hole cut out of the smallest piece around it.
    std::vector<t_bpolygon> material = pieces;
    for (const t_bpolygon& hole : piece_holes) {
        int owner = -1;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (!bg::within(hole.outer().front(), pieces[i])) continue;
            if (owner < 0 || bg::area(pieces[i]) < bg::area(pieces[static_cast<size_t>(owner)]))
                owner = static_cast<int>(i);
        }
        if (owner < 0) {
            result.problems.push_back(file.filename().string() + ": a piece hole outside every piece");
            continue;
        }
        material[static_cast<size_t>(owner)].inners().push_back(hole.outer());
    }
    for (t_bpolygon& p : material) bg::correct(p);

    std::vector<t_bbox> boxes;
    for (const t_bpolygon& p : material) boxes.push_back(bg::return_envelope<t_bbox>(p));
    const std::string name = file.filename().string();
    for (size_t i = 0; i < material.size(); ++i) {
        t_bmulti outside;
        bg::difference(material[i], sheet, outside);
        if (area_of(outside) > k_area_tolerance) {
            std::ostringstream text;
            text << name << ": piece " << i << " lies " << area_of(outside) << " mm² outside its sheet";
            result.problems.push_back(text.str());
        }
        for (size_t j = i + 1; j < material.size(); ++j) {
            if (bg::disjoint(boxes[i], boxes[j])) continue;
            t_bmulti common;
            bg::intersection(material[i], material[j], common);
            if (area_of(common) > k_area_tolerance) {
                std::ostringstream text;
                text << name << ": pieces " << i << " and " << j << " overlap by " << area_of(common) << " mm²";
                result.problems.push_back(text.str());
            }
        }
    }
    return result;
}

// Runs the batch on in.xml, opens its output as a user does, exports every sheet and judges
// every file. Returns the problems found; `pieces` is how many pieces the run had to place.
std::vector<std::string> run_export_and_judge(const t_scratch_dir& dir, int64_t pieces) {
    std::vector<std::string> problems;
    const t_process_result run = run_velmora({"in.xml", "out.xml"}, dir.path(), 300.0);
    EXPECT_TRUE(run.exited && run.exit_code == 0) << run.describe();
    const std::string placed = std::to_string(pieces) + " of " + std::to_string(pieces) + " pieces placed";
    EXPECT_NE(run.out.find(placed), std::string::npos) << run.out;
    const t_loaded_project loaded = load_project_file(dir / "out.xml");
    EXPECT_TRUE(loaded.ok);
    if (!loaded.ok) return problems;
    const t_nested_sheet_list& sheets = loaded.manager->true_shape_results;
    EXPECT_EQ(pieces_on_sheets(sheets), pieces);

    t_dxf_export_options options;
    options.parts_layer_name = t_wide_string::from_utf8("PARTS");
    options.sheet_layer_name = t_wide_string::from_utf8("SHEET");
    options.text_layer_name = t_wide_string::from_utf8("TEXT");
    fs::create_directories(dir / "dxf");
    const t_dxf_export_result exported = export_results_dxf((dir / "dxf" / "sheet").string(), sheets, {}, options);
    EXPECT_TRUE(exported.ok);
    EXPECT_EQ(exported.written, static_cast<int>(sheets.size()));
    for (size_t i = 0; i < sheets.size(); ++i) {
        const t_sheet_judgement judged = judge_file(dir / "dxf" / ("sheet_" + std::to_string(i + 1) + ".dxf"));
        EXPECT_EQ(judged.pieces, sheets[i].pieces.size()) << "sheet " << i + 1;
        problems.insert(problems.end(), judged.problems.begin(), judged.problems.end());
    }
    return problems;
}

std::string listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The shipped sample: its part with the arc corner keeps an arc record whose end vertex lies
// 11.7 off the record's circle. Its cut files overlapped a disc and that part by 53.5 mm², and
// pairs of that part by 66.5 mm².
TEST(BatchExportedCutPaths, TheSamplesCutFilesAreItsLayout) {
    t_scratch_dir dir;
    write_file(dir / "in.xml", read_file(examples_dir() / "sample_project.xml"));
    const std::vector<std::string> problems = run_export_and_judge(dir, 155);
    EXPECT_TRUE(problems.empty()) << listed(problems);
}

// ---- generated projects: arcs whose end vertex misses the record's circle ----

struct t_missed_arc_case {
    std::string name;
    double miss;  // how much farther the end vertex lies from the centre than the start vertex
};

void PrintTo(const t_missed_arc_case& c, std::ostream* out) { *out << c.name; }

t_polygon outline_of(const std::vector<t_point>& points) {
    t_polygon p(static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        p.vertices[i].x = points[i].x;
        p.vertices[i].y = points[i].y;
    }
    return p;
}

void set_arc(t_polygon& p, size_t edge, double cx, double cy, bool clockwise) {
    p.edges[edge].is_arc = 1;
    p.edges[edge].direction = clockwise ? 1 : 0;
    p.edges[edge].centre = {cx, cy};
}

t_point on_circle(double cx, double cy, double r, double degrees) {
    const double a = degrees * k_pi / 180.0;
    return {cx + r * std::cos(a), cy + r * std::sin(a)};
}

// A block whose corner is a counter-clockwise arc about (50, 50) from -30 degrees (radius 40)
// to an end vertex at 60 degrees, 40 + miss from the centre; the end off the circle's axes.
t_polygon convex_arc_part(double miss) {
    const t_point s = on_circle(50, 50, 40, -30);
    const t_point e = on_circle(50, 50, 40 + miss, 60);
    t_polygon p = outline_of({s, e, {0, e.y}, {0, 0}, {s.x, 0}});
    set_arc(p, 0, 50, 50, false);
    return p;
}

// A block with a bite: a clockwise arc about (90, 60) from 270 degrees (radius 30) to an end
// vertex at 200 degrees, 30 + miss from the centre.
t_polygon concave_arc_part(double miss) {
    const t_point e = on_circle(90, 60, 30 + miss, 200);
    t_polygon p = outline_of({{0, 0}, {90, 0}, {90, 30}, e, {e.x, 60}, {0, 60}});
    set_arc(p, 2, 90, 60, true);
    return p;
}

void translate(t_polygon& p, double dx, double dy) {
    for (t_vertex& v : p.vertices) v.x += dx, v.y += dy;
    for (t_arc& e : p.edges) e.centre.x += dx, e.centre.y += dy;
}

// Sets a row's outline (refreshed as the reader refreshes it) and its sizes from its box.
template <class t_row>
void set_outline(t_row& row, t_polygon outline, std::vector<t_shape> holes = {}) {
    outline.update_edges();
    outline.update_bounding_box();
    for (t_shape& hole : holes) {
        hole.polygon->update_edges();
        hole.polygon->update_bounding_box();
    }
    row.shape.emplace();
    row.shape->main_shape->clear();
    row.shape->main_shape->polygon = outline;
    *row.shape->holes = std::move(holes);
    row.length = t_mixed_number::from_double(outline.width);
    row.width = t_mixed_number::from_double(outline.height);
}

// in.xml of a case: the sample's parameters; parts with both arcs (six each), the sample's discs
// and L-shapes to fill what they leave; sheets of 300 x 220 with a hole shaped as the convex part.
int64_t write_case_project(const t_missed_arc_case& c, const t_scratch_dir& dir) {
    t_loaded_project sample = load_project_file(examples_dir() / "sample_project.xml");
    EXPECT_TRUE(sample.ok);
    if (!sample.ok) return 0;
    t_optimization_manager& m = *sample.manager;
    t_part_row convex = m.parts.items.at(2), concave = m.parts.items.at(2);
    t_part_row disc = m.parts.items.at(4), l_shape = m.parts.items.at(5);
    set_outline(convex, convex_arc_part(c.miss));
    set_outline(concave, concave_arc_part(c.miss));
    convex.quantity = concave.quantity = 6;
    disc.quantity = 30;
    l_shape.quantity = 20;
    m.parts.items = {convex, concave, disc, l_shape};
    for (size_t i = 0; i < m.parts.items.size(); ++i) m.parts.items[i].row_index = static_cast<int32_t>(i);

    t_stock_row sheet = m.stock.items.at(0);
    t_polygon hole = convex_arc_part(c.miss);
    translate(hole, 150, 80);
    t_shape hole_shape;
    hole_shape.polygon = hole;
    set_outline(sheet, outline_of({{0, 0}, {300, 0}, {300, 220}, {0, 220}}), {hole_shape});
    sheet.quantity = 8;
    m.stock.items = {sheet};
    m.stock.items[0].row_index = 0;
    EXPECT_TRUE(save_project((dir / "in.xml").string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                             nullptr, nullptr, nullptr, false, nullptr, nullptr));
    return quantity_demanded(m.parts);
}

class BatchExportedCutPathsTable : public ::testing::TestWithParam<t_missed_arc_case> {};

TEST_P(BatchExportedCutPathsTable, CutFilesAreTheLayout) {
    const t_missed_arc_case& c = GetParam();
    t_scratch_dir dir;
    const int64_t pieces = write_case_project(c, dir);
    ASSERT_GT(pieces, 0);
    const std::vector<std::string> problems = run_export_and_judge(dir, pieces);
    EXPECT_TRUE(problems.empty()) << listed(problems);
}

INSTANTIATE_TEST_SUITE_P(
    MissedEndVertex, BatchExportedCutPathsTable,
    ::testing::Values(t_missed_arc_case{"outward_by_0_001", 0.001}, t_missed_arc_case{"inward_by_0_001", -0.001},
                      t_missed_arc_case{"outward_by_0_1", 0.1}, t_missed_arc_case{"inward_by_0_1", -0.1},
                      t_missed_arc_case{"outward_by_11_7", 11.7}, t_missed_arc_case{"inward_by_11_7", -11.7}),
    [](const auto& info) { return info.param.name; });

}  // namespace
