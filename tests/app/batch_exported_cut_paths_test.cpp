// The cut files of a batch run: the output project opened again, every sheet exported as DXF,
// and every file read back by dxflib and judged by Boost.Geometry from its own numbers (the
// bulges of the closed polylines, the circles): no two pieces' paths overlap and every piece's
// path lies inside its sheet, off the sheet's holes, and every edge of a path keeps the cutter's
// gap to the other pieces' paths, the sheet's edge and its holes. The file a user sends to the
// machine must be the layout the program checked, also where an arc record misses its end vertex
// and where an outline runs out and back over itself (a spike, a tail an arc record leaves beyond
// its circle): the machine cuts that stretch too. The written result is judged the same way.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/arc_geometry.h"
#include "dxf/sheet_export.h"
#include "tests/app/batch_test_support.h"
#include "tests/app/cut_path_reader.h"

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
// A path may come this much closer than the cutter's gap, or run this deep into a neighbour or
// beyond its sheet's rim: the polylines of the arcs lie up to 2e-4 inside them, and the result
// keeps six decimals.
constexpr double k_gap_tolerance = 1e-3;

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

using t_bline = bg::model::linestring<t_bpoint>;

// The gaps the cutter asks (cutter type 0 grows every piece by its diameter d: 2d between two
// pieces' paths, d from a path to the sheet's edge and holes); 0 asks none, but a path still may
// not run into a neighbour or beyond the sheet's rim.
struct t_gap_rule {
    double between_pieces = 0.0;
    double to_sheet = 0.0;
};

// The worst a sheet came to: for the tables of what a fault did.
struct t_sheet_measures {
    double worst_overlap = 0.0;  // mm², two pieces' common area
    double worst_outside = 0.0;  // mm², a piece's area beyond the sheet or over a hole
    double deepest_path = 0.0;   // how far a path vertex runs into a neighbour or beyond the rim
    double smallest_piece_gap = INFINITY;
    double smallest_sheet_gap = INFINITY;
};

// What one sheet holds and what is wrong with it.
struct t_sheet_judgement {
    size_t pieces = 0;
    size_t sheets = 0;
    std::vector<std::string> problems;
    t_sheet_measures measures;
};

t_bline line_of(const t_bpolygon::ring_type& ring) {
    t_bline line(ring.begin(), ring.end());
    if (!line.empty() && !bg::equals(line.front(), line.back())) line.push_back(line.front());
    return line;
}

// Every ring of a region as a line: where its cut runs.
std::vector<t_bline> cut_lines(const t_bpolygon& region) {
    std::vector<t_bline> lines{line_of(region.outer())};
    for (const auto& inner : region.inners()) lines.push_back(line_of(inner));
    return lines;
}

double distance_between(const std::vector<t_bline>& a, const std::vector<t_bline>& b) {
    double best = INFINITY;
    for (const t_bline& p : a)
        for (const t_bline& q : b) best = std::min(best, static_cast<double>(bg::distance(p, q)));
    return best;
}

double distance_to_lines(const t_bpoint& p, const std::vector<t_bline>& lines) {
    double best = INFINITY;
    for (const t_bline& line : lines) best = std::min(best, static_cast<double>(bg::distance(p, line)));
    return best;
}

// How deep the deepest vertex of `path` lies inside `region` (0 when none does). A zero-width
// spike covers no area: only its tip shows where it runs.
double deepest_vertex_inside(const std::vector<t_bline>& path, const t_bpolygon& region, const t_bbox& region_box,
                             const std::vector<t_bline>& region_lines) {
    double deepest = 0.0;
    for (const t_bline& line : path)
        for (const t_bpoint& p : line)
            if (bg::within(p, region_box) && bg::within(p, region))
                deepest = std::max(deepest, distance_to_lines(p, region_lines));
    return deepest;
}

// The same outside `region`.
double deepest_vertex_outside(const std::vector<t_bline>& path, const t_bpolygon& region,
                              const std::vector<t_bline>& region_lines) {
    double deepest = 0.0;
    for (const t_bline& line : path)
        for (const t_bpoint& p : line)
            if (!bg::covered_by(p, region)) deepest = std::max(deepest, distance_to_lines(p, region_lines));
    return deepest;
}

// Sheet paths are on layer SHEET (outline colour 0, holes colour 1), pieces on PARTS (outlines
// colour 0, holes colour 5). A piece hole belongs to the smallest piece outline around it.
// Without `gaps` only areas are judged: the vertex and distance checks take long on the sample's
// hundred pieces of fine arcs under the sanitizers.
t_sheet_judgement judge_paths(const std::string& name, const std::vector<t_cut_path>& paths,
                              const std::optional<t_gap_rule>& gaps) {
    t_sheet_judgement result;
    std::vector<t_bpolygon> sheet_outlines, sheet_holes, pieces, piece_holes;
    for (const t_cut_path& path : paths) {
        if (!path.closed) {
            result.problems.push_back(name + ": an open path");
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
        result.problems.push_back(name + ": " + std::to_string(sheet_outlines.size()) + " sheet outlines");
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
            result.problems.push_back(name + ": a piece hole outside every piece");
            continue;
        }
        material[static_cast<size_t>(owner)].inners().push_back(hole.outer());
    }
    for (t_bpolygon& p : material) bg::correct(p);

    // The cut runs along every ring, spikes and tails included; areas are taken without them:
    // a stretch run out and back covers none, and Boost's overlay may read one lying along a
    // neighbour's edge as the neighbour's whole area.
    std::vector<t_bbox> boxes;
    std::vector<std::vector<t_bline>> lines;
    for (t_bpolygon& p : material) {
        boxes.push_back(bg::return_envelope<t_bbox>(p));
        lines.push_back(cut_lines(p));
        bg::remove_spikes(p);
    }
    const std::vector<t_bline> sheet_lines = cut_lines(sheet);
    bg::remove_spikes(sheet);
    t_sheet_measures& m = result.measures;
    const auto report = [&](const auto&... parts) {
        std::ostringstream text;
        text << name << ": ";
        (text << ... << parts);
        result.problems.push_back(text.str());
    };
    // Boxes farther apart than the gap need no closer look.
    const double reach = gaps ? gaps->between_pieces + 1.0 : 0.0;
    for (size_t i = 0; i < material.size(); ++i) {
        t_bmulti outside;
        bg::difference(material[i], sheet, outside);
        m.worst_outside = std::max(m.worst_outside, area_of(outside));
        if (area_of(outside) > k_area_tolerance) report("piece ", i, " lies ", area_of(outside), " mm² outside its sheet");
        if (!gaps) {
            for (size_t j = i + 1; j < material.size(); ++j) {
                if (bg::disjoint(boxes[i], boxes[j])) continue;
                t_bmulti common;
                bg::intersection(material[i], material[j], common);
                m.worst_overlap = std::max(m.worst_overlap, area_of(common));
                if (area_of(common) > k_area_tolerance)
                    report("pieces ", i, " and ", j, " overlap by ", area_of(common), " mm²");
            }
            continue;
        }
        const double beyond = deepest_vertex_outside(lines[i], sheet, sheet_lines);
        m.deepest_path = std::max(m.deepest_path, beyond);
        if (beyond > k_gap_tolerance) report("piece ", i, "'s path runs ", beyond, " beyond its sheet's rim");
        const double to_sheet = distance_between(lines[i], sheet_lines);
        m.smallest_sheet_gap = std::min(m.smallest_sheet_gap, to_sheet);
        if (to_sheet < gaps->to_sheet - k_gap_tolerance)
            report("piece ", i, " stands ", to_sheet, " from its sheet's rim, ", gaps->to_sheet, " asked");
        for (size_t j = i + 1; j < material.size(); ++j) {
            t_bbox near = boxes[i];
            near.min_corner().x(near.min_corner().x() - reach);
            near.min_corner().y(near.min_corner().y() - reach);
            near.max_corner().x(near.max_corner().x() + reach);
            near.max_corner().y(near.max_corner().y() + reach);
            if (bg::disjoint(near, boxes[j])) continue;
            t_bmulti common;
            bg::intersection(material[i], material[j], common);
            m.worst_overlap = std::max(m.worst_overlap, area_of(common));
            if (area_of(common) > k_area_tolerance)
                report("pieces ", i, " and ", j, " overlap by ", area_of(common), " mm²");
            const double into = std::max(deepest_vertex_inside(lines[i], material[j], boxes[j], lines[j]),
                                         deepest_vertex_inside(lines[j], material[i], boxes[i], lines[i]));
            m.deepest_path = std::max(m.deepest_path, into);
            if (into > k_gap_tolerance) report("pieces ", i, " and ", j, ": a path runs ", into, " into the other");
            const double gap = distance_between(lines[i], lines[j]);
            m.smallest_piece_gap = std::min(m.smallest_piece_gap, gap);
            if (gap < gaps->between_pieces - k_gap_tolerance)
                report("pieces ", i, " and ", j, " stand ", gap, " apart, ", gaps->between_pieces, " asked");
        }
    }
    return result;
}

t_sheet_judgement judge_file(const fs::path& file, const std::optional<t_gap_rule>& gaps) {
    t_cut_path_reader reader;
    DL_Dxf dxf;
    if (!dxf.in(file.string(), &reader)) {
        t_sheet_judgement result;
        result.problems.push_back(file.filename().string() + ": cannot be read");
        return result;
    }
    return judge_paths(file.filename().string(), reader.paths, gaps);
}

// ---- the written result as cut paths ----

// The path of an outline as the program reads it (an arc that misses its end vertex ends on
// its circle and runs straight on to the vertex), each arc by its bulge.
t_cut_path cut_path_of(const t_shape& shape, const std::string& layer, int colour) {
    t_cut_path path;
    path.layer = layer;
    path.colour = colour;
    path.closed = true;
    if (shape.circle && !shape.polygon) {
        path.circle = true;
        path.cx = shape.circle->centre_x;
        path.cy = shape.circle->centre_y;
        path.radius = shape.circle->radius;
        return path;
    }
    if (!shape.polygon) return path;
    t_layout_shape outline = layout_shape_from(*shape.polygon);
    split_arcs_that_miss_their_end(outline);
    const size_t n = outline.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const t_layout_point& a = outline.vertices[i];
        const t_layout_point& b = outline.vertices[(i + 1) % n];
        path.x.push_back(a.x);
        path.y.push_back(a.y);
        double bulge = 0.0;
        if (i < outline.edges.size() && outline.edges[i].is_arc) {
            const t_layout_edge& e = outline.edges[i];
            double included = std::atan2(b.y - e.centre.y, b.x - e.centre.x) - std::atan2(a.y - e.centre.y, a.x - e.centre.x);
            if (e.clockwise) {
                while (included >= 0.0) included -= 2.0 * k_pi;
            } else {
                while (included <= 0.0) included += 2.0 * k_pi;
            }
            bulge = std::tan(included / 4.0);
        }
        path.bulge.push_back(bulge);
    }
    return path;
}

// A written sheet judged as its cut file is.
t_sheet_judgement judge_written_sheet(const std::string& name, const t_nested_sheet& sheet,
                                      const std::optional<t_gap_rule>& gaps) {
    std::vector<t_cut_path> paths{cut_path_of(sheet.main_shape, "SHEET", 0)};
    for (const t_hole& hole : sheet.holes) paths.push_back(cut_path_of(hole.shape, "SHEET", 1));
    for (const t_nested_piece& piece : sheet.pieces) {
        paths.push_back(cut_path_of(piece.main_shape, "PARTS", 0));
        for (const t_hole& hole : piece.holes) paths.push_back(cut_path_of(hole.shape, "PARTS", 5));
    }
    return judge_paths(name, paths, gaps);
}

t_gap_rule gaps_of(const t_technical_parameters& parameters) {
    const t_validation_options options =
        cutter_gap_options(parameters.true_shape.cutter_type, parameters.true_shape.cutter_diameter);
    return {options.gap_between_pieces, options.gap_to_sheet};
}

// Runs the batch on in.xml, opens its output as a user does, judges its sheets, exports every
// sheet and judges every file. Returns the problems found; `pieces` is how many pieces the run
// had to place. With `judge_gaps` every path is held to the cutter's gaps too. The measures (when
// given) get the worst of the written sheets and of the files.
std::vector<std::string> run_export_and_judge(const t_scratch_dir& dir, int64_t pieces, bool judge_gaps = false,
                                              t_sheet_measures* written_measures = nullptr,
                                              t_sheet_measures* exported_measures = nullptr) {
    std::vector<std::string> problems;
    const auto worst = [](t_sheet_measures* into, const t_sheet_measures& m) {
        if (into == nullptr) return;
        into->worst_overlap = std::max(into->worst_overlap, m.worst_overlap);
        into->worst_outside = std::max(into->worst_outside, m.worst_outside);
        into->deepest_path = std::max(into->deepest_path, m.deepest_path);
        into->smallest_piece_gap = std::min(into->smallest_piece_gap, m.smallest_piece_gap);
        into->smallest_sheet_gap = std::min(into->smallest_sheet_gap, m.smallest_sheet_gap);
    };
    const t_loaded_project loaded = run_placing_every_piece(dir.path(), "in.xml", "out.xml", pieces);
    if (!loaded.ok) return problems;
    const t_nested_sheet_list& sheets = loaded.manager->true_shape_results;
    std::optional<t_gap_rule> gaps;
    if (judge_gaps) gaps = gaps_of(loaded.manager->technical_parameters);
    for (size_t i = 0; i < sheets.size(); ++i) {
        const t_sheet_judgement judged =
            judge_written_sheet("out.xml sheet " + std::to_string(i + 1), sheets[i], gaps);
        worst(written_measures, judged.measures);
        problems.insert(problems.end(), judged.problems.begin(), judged.problems.end());
    }

    t_dxf_export_options options;
    options.parts_layer_name = t_wide_string::from_utf8("PARTS");
    options.sheet_layer_name = t_wide_string::from_utf8("SHEET");
    options.text_layer_name = t_wide_string::from_utf8("TEXT");
    fs::create_directories(dir / "dxf");
    const t_dxf_export_result exported = export_results_dxf((dir / "dxf" / "sheet").string(), sheets, {}, options);
    EXPECT_TRUE(exported.ok);
    EXPECT_EQ(exported.written, static_cast<int>(sheets.size()));
    for (size_t i = 0; i < sheets.size(); ++i) {
        const t_sheet_judgement judged = judge_file(dir / "dxf" / ("sheet_" + std::to_string(i + 1) + ".dxf"), gaps);
        EXPECT_EQ(judged.pieces, sheets[i].pieces.size()) << "sheet " << i + 1;
        worst(exported_measures, judged.measures);
        problems.insert(problems.end(), judged.problems.begin(), judged.problems.end());
    }
    return problems;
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

// ---- outlines that run out and back over themselves ----

// The project the fault was seen in: quarter discs whose arc record ends 11.7 short of the end
// vertex, so the outline runs on straight up to it and the closing edge comes back over that
// stretch. The written result overlapped squares by 231 mm² and the quarters stood 0 apart.
TEST(BatchExportedCutPaths, QuarterDiscsWithATailKeepTheirGaps) {
    t_scratch_dir dir;
    write_file(dir / "in.xml", read_file(data_dir() / "quarter_disc_tail.xml"));
    const std::vector<std::string> problems = run_export_and_judge(dir, 36, true);
    EXPECT_TRUE(problems.empty()) << listed(problems);
}

enum class t_fold_kind { spike_left, spike_right, spike_bottom, spike_top, arc_counter_clockwise, arc_clockwise };

struct t_fold_case {
    std::string name;
    t_fold_kind kind;
    double miss = 0.0;  // an arc's end vertex this much farther from its centre than its start
    int rotation_step = 0;
    double cutter = 0.0;
};

void PrintTo(const t_fold_case& c, std::ostream* out) { *out << c.name; }

// A square of 40 with a spike 11.7 long out of the middle of one side and back; or a quarter
// disc of radius 40 whose arc record, about its corner, ends at a vertex `miss` off its circle
// (the outline counter-clockwise, or drawn clockwise with a clockwise arc).
t_polygon fold_outline(const t_fold_case& c) {
    constexpr double s = 40.0, h = s / 2.0, spike = 11.7;
    switch (c.kind) {
    case t_fold_kind::spike_left:
        return outline_of({{0, 0}, {s, 0}, {s, s}, {0, s}, {0, h}, {-spike, h}, {0, h}});
    case t_fold_kind::spike_right:
        return outline_of({{0, 0}, {s, 0}, {s, h}, {s + spike, h}, {s, h}, {s, s}, {0, s}});
    case t_fold_kind::spike_bottom:
        return outline_of({{0, 0}, {h, 0}, {h, -spike}, {h, 0}, {s, 0}, {s, s}, {0, s}});
    case t_fold_kind::spike_top:
        return outline_of({{0, 0}, {s, 0}, {s, s}, {h, s}, {h, s + spike}, {h, s}, {0, s}});
    case t_fold_kind::arc_counter_clockwise: {
        t_polygon p = outline_of({{0, 0}, {s, 0}, {0, s + c.miss}});
        set_arc(p, 1, 0, 0, false);
        return p;
    }
    case t_fold_kind::arc_clockwise: {
        t_polygon p = outline_of({{0, 0}, {0, s}, {s + c.miss, 0}});
        set_arc(p, 1, 0, 0, true);
        return p;
    }
    }
    return {};
}

// in.xml of a case: six of the outline among 30 squares of 30 on sheets of 300 x 250 with a
// square hole, cutter type 0 of the case's diameter, the case's rotation step for every part.
int64_t write_fold_project(const t_fold_case& c, const t_scratch_dir& dir) {
    t_loaded_project fixture = load_project_file(data_dir() / "quarter_disc_tail.xml");
    EXPECT_TRUE(fixture.ok);
    if (!fixture.ok) return 0;
    t_optimization_manager& m = *fixture.manager;
    t_part_row& folded = m.parts.items.at(0);
    set_outline(folded, fold_outline(c));
    for (t_part_row& row : m.parts.items) row.rotation_step = c.rotation_step;
    t_stock_row& sheet = m.stock.items.at(0);
    t_shape hole;
    hole.polygon = outline_of({{130, 100}, {170, 100}, {170, 140}, {130, 140}});
    set_outline(sheet, outline_of({{0, 0}, {300, 0}, {300, 250}, {0, 250}}), {hole});
    m.technical_parameters.true_shape.cutter_diameter = c.cutter;
    m.technical_parameters.true_shape.cutter_type = 0;
    EXPECT_TRUE(save_project((dir / "in.xml").string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                             nullptr, nullptr, nullptr, false, nullptr, nullptr));
    return quantity_demanded(m.parts);
}

class BatchExportedCutPathsFolds : public ::testing::TestWithParam<t_fold_case> {};

TEST_P(BatchExportedCutPathsFolds, EveryEdgeKeepsTheCuttersGap) {
    const t_fold_case& c = GetParam();
    t_scratch_dir dir;
    const int64_t pieces = write_fold_project(c, dir);
    ASSERT_GT(pieces, 0);
    t_sheet_measures written, exported;
    const std::vector<std::string> problems = run_export_and_judge(dir, pieces, true, &written, &exported);
    RecordProperty("written_overlap", std::to_string(written.worst_overlap));
    RecordProperty("written_outside", std::to_string(written.worst_outside));
    RecordProperty("written_path_depth", std::to_string(written.deepest_path));
    RecordProperty("written_piece_gap", std::to_string(written.smallest_piece_gap));
    RecordProperty("written_sheet_gap", std::to_string(written.smallest_sheet_gap));
    RecordProperty("dxf_overlap", std::to_string(exported.worst_overlap));
    RecordProperty("dxf_outside", std::to_string(exported.worst_outside));
    RecordProperty("dxf_path_depth", std::to_string(exported.deepest_path));
    RecordProperty("dxf_piece_gap", std::to_string(exported.smallest_piece_gap));
    RecordProperty("dxf_sheet_gap", std::to_string(exported.smallest_sheet_gap));
    EXPECT_TRUE(problems.empty()) << listed(problems);
}

// Each spike with cutter 2 and with cutter 0; each arc that misses its end vertex once, the
// cutters alternating so that every miss, and either way in either direction, meets both; the
// rotation steps taken in turn. Every value of every axis is met, not every combination: the
// table stays near two minutes under the sanitizers.
std::vector<t_fold_case> fold_cases() {
    std::vector<t_fold_case> cases;
    const int steps[] = {0, 90, 180};
    size_t turn = 0;
    const auto add = [&](const std::string& name, t_fold_kind kind, double miss, double cutter) {
        const int step = steps[turn++ % 3];
        cases.push_back({name + "_step_" + std::to_string(step) + (cutter > 0.0 ? "_cutter_2" : "_cutter_0"), kind,
                         miss, step, cutter});
    };
    const std::vector<std::pair<std::string, t_fold_kind>> spikes = {{"spike_left", t_fold_kind::spike_left},
                                                                     {"spike_right", t_fold_kind::spike_right},
                                                                     {"spike_bottom", t_fold_kind::spike_bottom},
                                                                     {"spike_top", t_fold_kind::spike_top}};
    for (const auto& [name, kind] : spikes)
        for (const double cutter : {2.0, 0.0}) add(name, kind, 0.0, cutter);
    const std::vector<std::pair<std::string, double>> misses = {
        {"0_01", 0.01}, {"0_1", 0.1}, {"1", 1.0}, {"5", 5.0}, {"11_7", 11.7}, {"15", 15.0}};
    double first = 2.0, second = 0.0;
    for (const auto& [text, miss] : misses) {
        add("counter_clockwise_arc_out_by_" + text, t_fold_kind::arc_counter_clockwise, miss, first);
        add("counter_clockwise_arc_in_by_" + text, t_fold_kind::arc_counter_clockwise, -miss, second);
        add("clockwise_arc_out_by_" + text, t_fold_kind::arc_clockwise, miss, second);
        add("clockwise_arc_in_by_" + text, t_fold_kind::arc_clockwise, -miss, first);
        std::swap(first, second);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(OutAndBack, BatchExportedCutPathsFolds, ::testing::ValuesIn(fold_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
