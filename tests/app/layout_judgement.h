#pragma once
// The written layout of a batch run judged on its outlines as written, and measured: the pairs
// of pieces that overlap and how deep, the pieces over a sheet's hole or off their sheet, the
// least gaps beside the gaps the cutter asks, and the cut paths that run through another
// piece's material. Everything is judged by the independent validator (Boost.Geometry on the
// true arcs, tests/support/nesting_validator.h) and the exact even-odd point test
// (tests/support/shape_containment.h), never by the engine's raster. Outlines that cross
// themselves are judged on their even-odd regions.
// Nothing here depends on GoogleTest: the tools that measure a program's runs use it too.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "core/arc_geometry.h"
#include "core/geometry.h"
#include "core/tolerances.h"
#include "core/xml_values.h"
#include "project/nested_sheet.h"
#include "project/technical_parameters.h"
#include "tests/support/nesting_validator.h"
#include "tests/support/shape_containment.h"

namespace batch_test {

// ---- the project's true-shape precision ----

// The project text with its true-shape precision (technical_parameters/true_shape/precision;
// the rectangular and linear sections hold precisions of their own) set to `precision`, the
// rest as it was. Empty when the text is no project.
inline std::string with_true_shape_precision(const std::string& project_text, double precision) {
    pugi::xml_document document;
    if (!document.load_string(project_text.c_str())) return {};
    pugi::xml_node data = document.child("data");
    if (!data) return {};
    pugi::xml_node parameters = data.child("technical_parameters");
    if (!parameters) parameters = data.append_child("technical_parameters");
    pugi::xml_node true_shape = parameters.child("true_shape");
    if (!true_shape) true_shape = parameters.append_child("true_shape");
    pugi::xml_node element = true_shape.child("precision");
    if (!element) element = true_shape.append_child("precision");
    element.text().set(exact_double_text(precision).c_str());
    std::ostringstream text;
    document.save(text, "\t", pugi::format_raw);
    return text.str();
}

// ---- outlines as the program reads them ----

// The sample project keeps one arc as it was typed, with an end point that does not lie on
// its circle (its part with the arc corner). The program reads such an arc with the radius of
// its start point and the angle of its end point: it runs along that circle to the point at the
// end's angle, and the outline goes on straight from there to the end vertex. The validator,
// which refuses an arc that does not close, gets exactly that path.
inline void split_arcs_that_miss_their_end(t_layout_shape& shape) {
    if (shape.kind != t_layout_shape::t_kind::polygon || shape.edges.empty()) return;
    std::vector<t_layout_point> vertices;
    std::vector<t_layout_edge> edges;
    const size_t n = shape.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const t_layout_point& a = shape.vertices[i];
        const t_layout_point& b = shape.vertices[(i + 1) % n];
        const t_layout_edge& edge = shape.edges[i];
        vertices.push_back(a);
        edges.push_back(edge);
        if (!edge.is_arc) continue;
        const double ra = std::hypot(a.x - edge.centre.x, a.y - edge.centre.y);
        const double rb = std::hypot(b.x - edge.centre.x, b.y - edge.centre.y);
        if (std::fabs(ra - rb) <= 1e-6 || rb <= 0.0) continue;
        vertices.push_back({edge.centre.x + (b.x - edge.centre.x) * ra / rb,
                            edge.centre.y + (b.y - edge.centre.y) * ra / rb});
        edges.push_back(t_layout_edge{});
    }
    shape.vertices = std::move(vertices);
    shape.edges = std::move(edges);
}

// A placed piece as the validator takes it; its holes let parts in as the parameters say.
inline t_layout_piece layout_piece_of(const t_nested_piece& piece, bool parts_in_holes) {
    std::vector<t_hole> holes = piece.holes;
    for (t_hole& hole : holes) hole.parts_inside_allowed = parts_in_holes ? 1 : 0;
    t_layout_piece layout = layout_piece_from(piece.main_shape, holes);
    split_arcs_that_miss_their_end(layout.outline);
    for (t_layout_hole& hole : layout.holes) split_arcs_that_miss_their_end(hole.shape);
    return layout;
}

inline t_layout_sheet layout_sheet_of(const t_nested_sheet& sheet) {
    t_layout_sheet layout = layout_sheet_from(sheet.main_shape, sheet.holes);
    split_arcs_that_miss_their_end(layout.outline);
    for (t_layout_shape& hole : layout.holes) split_arcs_that_miss_their_end(hole);
    return layout;
}

// ---- cut paths through other pieces' material ----

// A box of a shape in sheet coordinates (its arcs' extremes included).
struct t_shape_box {
    double min_x = 0.0, min_y = 0.0, max_x = 0.0, max_y = 0.0;
    bool holds(const t_point& q) const { return q.x >= min_x && q.x <= max_x && q.y >= min_y && q.y <= max_y; }
    bool meets(const t_shape_box& o) const {
        return o.min_x <= max_x && min_x <= o.max_x && o.min_y <= max_y && min_y <= o.max_y;
    }
};

inline t_shape_box box_of(const t_shape& shape) {
    t_shape s = shape;
    s.update_bounding_box();
    if (s.polygon) return {s.polygon->min_x, s.polygon->min_y, s.polygon->max_x, s.polygon->max_y};
    if (s.circle) return {s.circle->min_x, s.circle->min_y, s.circle->max_x, s.circle->max_y};
    return {};
}

// How the cut paths are followed: sampled every `sample_step` (arcs in chords within 1e-6 of
// the arc); a sample counts when it lies deeper than `rim_margin` inside another piece's
// material; a pair counts when more than `length_tolerance` of path runs inside.
struct t_path_judge {
    double sample_step = 1e-3;
    double rim_margin = 1e-4;
    double length_tolerance = 1e-3;
};

// Points along the closed path of an outline as the program cuts it (its edges as recorded:
// straight, or arcs about their centre in their direction from the start vertex's radius to the
// end vertex's angle, and on straight to an end vertex off the circle), each standing for
// `step` of the path.
inline std::vector<t_point> path_samples(const t_shape& shape, double step) {
    std::vector<t_point> path;
    if (shape.circle) {
        const t_circle& c = *shape.circle;
        const int n = std::max(8, static_cast<int>(std::ceil(2.0 * k_pi * c.radius / step)));
        for (int k = 0; k < n; ++k)
            path.push_back({c.centre_x + c.radius * std::cos(2.0 * k_pi * k / n),
                            c.centre_y + c.radius * std::sin(2.0 * k_pi * k / n)});
        return path;
    }
    if (!shape.polygon) return path;
    const t_polygon& p = *shape.polygon;
    const size_t n = p.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const t_vertex& a = p.vertices[i];
        const t_vertex& b = p.vertices[(i + 1) % n];
        std::vector<t_point> corners{{a.x, a.y}};
        if (i < p.edges.size() && p.edges[i].is_arc) {
            const t_arc& e = p.edges[i];
            const double r = std::hypot(a.x - e.centre.x, a.y - e.centre.y);
            const double from = std::atan2(a.y - e.centre.y, a.x - e.centre.x);
            double sweep = std::atan2(b.y - e.centre.y, b.x - e.centre.x) - from;
            if (e.direction == 1) {
                while (sweep >= 0.0) sweep -= 2.0 * k_pi;
            } else {
                while (sweep <= 0.0) sweep += 2.0 * k_pi;
            }
            const int m = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) * std::sqrt(r / 8e-6))));
            for (int k = 1; k < m; ++k)
                corners.push_back({e.centre.x + r * std::cos(from + sweep * k / m),
                                   e.centre.y + r * std::sin(from + sweep * k / m)});
            // An end vertex off the circle: the arc runs on to the end vertex's angle and the
            // outline goes on straight from there to the vertex.
            if (std::fabs(std::hypot(b.x - e.centre.x, b.y - e.centre.y) - r) > k_arc_rounding_tolerance)
                corners.push_back({e.centre.x + r * std::cos(from + sweep), e.centre.y + r * std::sin(from + sweep)});
        }
        corners.push_back({b.x, b.y});
        for (size_t k = 0; k + 1 < corners.size(); ++k) {
            const t_point& u = corners[k];
            const t_point& v = corners[k + 1];
            const int m = std::max(1, static_cast<int>(std::ceil(std::hypot(v.x - u.x, v.y - u.y) / step)));
            for (int j = 0; j < m; ++j)
                path.push_back({u.x + (v.x - u.x) * (j + 0.5) / m, u.y + (v.y - u.y) * (j + 0.5) / m});
        }
    }
    return path;
}

// The even-odd test is ambiguous on a ray through a vertex, and a cut path often runs at the
// height of a neighbour's vertices (both lie on the 1e-6 grid of the written coordinates, a
// piece's bottom edge on its neighbour's): a point is taken inside a shape only when the points
// 3.7e-7 above and below it, off that grid, both are, and outside when both are. A point farther
// than that from the rim lies on the same side as both.
inline bool inside_above_and_below(const t_shape& shape, const t_point& q) {
    return inside_shape(shape, q.x, q.y + 3.7e-7) && inside_shape(shape, q.x, q.y - 3.7e-7);
}
inline bool inside_above_or_below(const t_shape& shape, const t_point& q) {
    return inside_shape(shape, q.x, q.y + 3.7e-7) || inside_shape(shape, q.x, q.y - 3.7e-7);
}

// How deep the point lies in the piece's material: its distance from the nearest rim when it
// lies inside the outline (the even-odd rule, true arcs) and outside every hole, else 0. Where
// the tests above and below the point disagree it counts as outside the material.
inline double depth_in_material(const t_nested_piece& piece, const t_point& q) {
    if (!inside_above_and_below(piece.main_shape, q)) return 0.0;
    double depth = distance_to_boundary(piece.main_shape, q.x, q.y);
    for (const t_hole& hole : piece.holes) {
        if (inside_above_or_below(hole.shape, q)) return 0.0;
        depth = std::min(depth, distance_to_boundary(hole.shape, q.x, q.y));
    }
    return depth;
}

// Every cut path of every piece (outline and holes) against the material of every other piece
// of its sheet: the length of path inside it, by samples. One text per pair of pieces whose
// paths run more than the length tolerance into each other; the longest length in
// `worst_length`, the deepest sample in `worst_depth` when given.
inline std::vector<std::string> paths_inside_others(const t_nested_sheet_list& sheets, const t_path_judge& judge,
                                                    double& worst_length, double* worst_depth = nullptr) {
    std::vector<std::string> problems;
    for (size_t s = 0; s < sheets.size(); ++s) {
        const std::vector<t_nested_piece>& pieces = sheets[s].pieces;
        std::vector<t_shape_box> boxes;
        std::vector<std::vector<t_point>> paths;
        for (const t_nested_piece& piece : pieces) {
            boxes.push_back(box_of(piece.main_shape));
            std::vector<t_point> path = path_samples(piece.main_shape, judge.sample_step);
            for (const t_hole& hole : piece.holes) {
                const std::vector<t_point> more = path_samples(hole.shape, judge.sample_step);
                path.insert(path.end(), more.begin(), more.end());
            }
            paths.push_back(std::move(path));
        }
        for (size_t i = 0; i < pieces.size(); ++i) {
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                if (!boxes[i].meets(boxes[j])) continue;
                double length = 0.0;
                double deepest = 0.0;
                for (const auto& [from, into] : {std::pair{i, j}, std::pair{j, i}})
                    for (const t_point& q : paths[from]) {
                        if (!boxes[into].holds(q)) continue;
                        const double depth = depth_in_material(pieces[into], q);
                        deepest = std::max(deepest, depth);
                        if (depth > judge.rim_margin) length += judge.sample_step;
                    }
                worst_length = std::max(worst_length, length);
                if (worst_depth != nullptr) *worst_depth = std::max(*worst_depth, deepest);
                if (length <= judge.length_tolerance) continue;
                std::ostringstream text;
                text << "sheet " << s << ": pieces " << i << " and " << j << " cut " << length
                     << " mm of path inside each other, " << deepest << " deep";
                problems.push_back(text.str());
            }
        }
    }
    return problems;
}

// A sample step fine enough for the pieces of the sheets: a 400th of the smallest piece's
// narrower side, between 1e-3 and 0.02.
inline double path_step_for(const t_nested_sheet_list& sheets) {
    double step = 0.02;
    for (const t_nested_sheet& sheet : sheets)
        for (const t_nested_piece& piece : sheet.pieces) {
            const t_shape_box b = box_of(piece.main_shape);
            step = std::min(step, std::min(b.max_x - b.min_x, b.max_y - b.min_y) / 400.0);
        }
    return std::max(step, 1e-3);
}

// ---- a layout judged within a tolerance ----

// What a written layout came to. Depths, gaps and lengths in mm, areas in mm².
struct t_layout_measures {
    int pieces = 0;
    int overlapping_pairs = 0;     // deeper than the tolerance into each other (or, for
                                   // outlines that cross themselves, sharing more area than a
                                   // band of the tolerance's width round the smaller one)
    double worst_overlap_depth = 0.0;
    double worst_overlap_area = 0.0;
    int pieces_in_sheet_hole = 0;  // deeper than the tolerance into a hole of their sheet
    int pieces_off_sheet = 0;      // deeper than the tolerance beyond their sheet's outline
    double worst_excess_depth = 0.0;  // the deepest of those two
    double piece_gap_asked = 0.0;
    double least_piece_gap = std::numeric_limits<double>::infinity();  // measured within the reach
    int short_piece_gaps = 0;      // pairs nearer than asked by more than the gap tolerance
    double sheet_gap_asked = 0.0;
    double least_sheet_gap = std::numeric_limits<double>::infinity();
    int short_sheet_gaps = 0;      // pieces nearer their sheet's rim or hole than asked
    int pairs_cutting_in = 0;        // pairs whose cut paths run into each other
    double longest_path_inside = 0.0;
    double deepest_path_inside = 0.0;  // the deepest sample of a cut path in another's material
    std::vector<std::string> problems;  // one line per fault

    bool valid() const { return problems.empty(); }
};

struct t_layout_judge {
    // Depths and gaps may miss by this much (the user's precision); the validator's own
    // allowance for its chords is added.
    double tolerance = 1e-6;
    // The validator's chords lie within this of the arcs (see nesting_validator.h).
    double arc_deviation = 1e-5;
    // Gaps up to this much wider than asked are measured (least_*_gap); wider ones read as
    // infinity. 0 measures only the gaps that fall short.
    double gap_reach = 0.0;
    // The cut paths through other pieces' material, sampled every `path_sample_step` (0: as
    // path_step_for the sheets); a sample within the tolerance of a rim does not count.
    bool judge_paths = true;
    double path_sample_step = 0.0;
};

namespace layout_judgement_detail {

inline std::string describe_violation(size_t sheet, const t_violation& v) {
    std::ostringstream text;
    text << "sheet " << sheet << ": " << violation_kind_name(v.kind) << ", piece " << v.piece;
    if (v.other >= 0) text << ", other " << v.other;
    if (v.area > 0.0) text << ", area " << v.area;
    if (v.depth > 0.0) text << ", depth " << v.depth;
    if (v.kind == t_violation_kind::gap_between_pieces || v.kind == t_violation_kind::gap_to_sheet ||
        v.kind == t_violation_kind::gap_to_piece_hole)
        text << ", gap " << v.distance << " where " << v.required << " is asked";
    if (!v.detail.empty()) text << ", " << v.detail;
    return text.str();
}

// Whether the sheet is a plain axis-parallel rectangle without holes: then its box is exact.
inline bool plain_rectangle(const t_nested_sheet& sheet, t_shape_box& box) {
    if (!sheet.holes.empty()) return false;
    box = box_of(sheet.main_shape);
    if (sheet.main_shape.circle && !sheet.main_shape.polygon) return false;
    if (!sheet.main_shape.polygon) return false;
    const double area = std::fabs(layout_shape_signed_area(layout_shape_from(sheet.main_shape)));
    const double box_area = (box.max_x - box.min_x) * (box.max_y - box.min_y);
    return box_area > 0.0 && std::fabs(area - box_area) <= 1e-9 * box_area;
}

}  // namespace layout_judgement_detail

// Judges every sheet. Overlaps are judged by depth (a sliver along a shared edge within the
// tolerance is no fault, however long), the sheet's outline and holes by depth, gaps against
// the cutter's rule, and every cut path against the other pieces' material. Pieces the
// validator takes for no simple region (an outline that crosses itself; a hole that touches
// its outline, as drawings have them) are judged by their box against a plain rectangular
// sheet (on any other sheet they are reported unjudged), and, where neither piece of a pair
// has holes, on the even-odd regions of their outlines (common area, gap).
inline t_layout_measures judge_layout(const t_nested_sheet_list& sheets, const t_technical_parameters& parameters,
                                      const t_layout_judge& judge) {
    using namespace layout_judgement_detail;
    t_layout_measures m;
    const t_true_shape_parameters& ts = parameters.true_shape;
    const t_validation_options asked = cutter_gap_options(ts.cutter_type, ts.cutter_diameter);
    m.piece_gap_asked = asked.gap_between_pieces;
    m.sheet_gap_asked = asked.gap_to_sheet;
    const double allowance = 2.0 * judge.arc_deviation + 1e-6;
    const double depth_tolerance = judge.tolerance + allowance;
    const double gap_tolerance = judge.tolerance + allowance;

    // Every excess and every gap within the reach is reported; the tolerances are applied here.
    t_validation_options options = asked;
    options.arc_deviation = judge.arc_deviation;
    options.overlap_area_tolerance = std::numeric_limits<double>::infinity();
    options.containment_tolerance = 0.0;
    options.gap_tolerance = 0.0;
    const auto widened = [&](double gap) { return gap > 0.0 || judge.gap_reach > 0.0 ? gap + judge.gap_reach : 0.0; };
    options.gap_between_pieces = widened(asked.gap_between_pieces);
    options.gap_to_sheet = widened(asked.gap_to_sheet);
    options.gap_to_piece_hole = widened(asked.gap_to_piece_hole);

    for (size_t s = 0; s < sheets.size(); ++s) {
        const t_nested_sheet& sheet = sheets[s];
        m.pieces += sheet.num_pieces();
        std::vector<t_layout_piece> pieces;
        for (const t_nested_piece& piece : sheet.pieces) pieces.push_back(layout_piece_of(piece, ts.allow_part_in_part != 0));
        const t_validation_report report = validate_nesting(layout_sheet_of(sheet), pieces, options);

        std::set<int> no_region;  // pieces the validator takes for no simple region
        std::set<int> in_hole, off_sheet;
        for (const t_violation& v : report.violations) {
            const bool fault_line = [&] {
                switch (v.kind) {
                case t_violation_kind::invalid_shape:
                    if (v.piece < 0) return true;
                    no_region.insert(v.piece);
                    return false;
                case t_violation_kind::overlap:
                case t_violation_kind::in_piece_hole:
                    m.worst_overlap_depth = std::max(m.worst_overlap_depth, v.depth);
                    m.worst_overlap_area = std::max(m.worst_overlap_area, v.area);
                    if (v.depth <= depth_tolerance) return false;
                    ++m.overlapping_pairs;
                    return true;
                case t_violation_kind::outside_sheet:
                case t_violation_kind::in_sheet_hole:
                    m.worst_excess_depth = std::max(m.worst_excess_depth, v.depth);
                    if (v.depth <= depth_tolerance) return false;
                    (v.kind == t_violation_kind::in_sheet_hole ? in_hole : off_sheet).insert(v.piece);
                    return true;
                case t_violation_kind::gap_between_pieces:
                case t_violation_kind::gap_to_piece_hole:
                    m.least_piece_gap = std::min(m.least_piece_gap, v.distance);
                    if (v.distance >= v.required - judge.gap_reach - gap_tolerance) return false;
                    ++m.short_piece_gaps;
                    return true;
                case t_violation_kind::gap_to_sheet:
                    m.least_sheet_gap = std::min(m.least_sheet_gap, v.distance);
                    if (v.distance >= v.required - judge.gap_reach - gap_tolerance) return false;
                    ++m.short_sheet_gaps;
                    return true;
                }
                return true;
            }();
            if (fault_line) m.problems.push_back(describe_violation(s, v));
        }
        m.pieces_in_sheet_hole += static_cast<int>(in_hole.size());
        m.pieces_off_sheet += static_cast<int>(off_sheet.size());
        if (no_region.empty()) continue;

        // Outlines the validator takes for no region: every pair with one of them, on the even-odd
        // regions of the outlines, where neither piece has holes (a piece may lie in another's
        // hole, which the outlines alone do not show); other pairs are left to the cut paths, and
        // their gaps, when the cutter asks one, are reported unjudged.
        std::vector<t_layout_shape> outlines;
        std::vector<t_shape_box> boxes;
        for (size_t i = 0; i < sheet.pieces.size(); ++i) {
            outlines.push_back(pieces[i].outline);
            boxes.push_back(box_of(sheet.pieces[i].main_shape));
        }
        t_validation_options pairs = options;
        pairs.overlap_area_tolerance = 0.0;
        const t_validation_report even_odd = validate_even_odd_pairs(outlines, pairs);
        for (const t_violation& v : even_odd.violations) {
            if (v.kind == t_violation_kind::invalid_shape) {
                m.problems.push_back(describe_violation(s, v));
                continue;
            }
            if (no_region.count(v.piece) == 0 && no_region.count(v.other) == 0) continue;
            if (!sheet.pieces[static_cast<size_t>(v.piece)].holes.empty() ||
                !sheet.pieces[static_cast<size_t>(v.other)].holes.empty()) {
                if (v.kind != t_violation_kind::overlap && asked.gap_between_pieces > 0.0)
                    m.problems.push_back("sheet " + std::to_string(s) + ": pieces " + std::to_string(v.piece) + " and " +
                                         std::to_string(v.other) + ": gap not judged (a piece with holes the validator "
                                         "takes for no region)");
                continue;
            }
            if (v.kind == t_violation_kind::overlap) {
                // A band of the tolerance's width round the smaller piece's box.
                const auto band = [&](const t_shape_box& b) {
                    return 2.0 * depth_tolerance * ((b.max_x - b.min_x) + (b.max_y - b.min_y));
                };
                m.worst_overlap_area = std::max(m.worst_overlap_area, v.area);
                if (v.area <= std::min(band(boxes[static_cast<size_t>(v.piece)]), band(boxes[static_cast<size_t>(v.other)])))
                    continue;
                ++m.overlapping_pairs;
            } else {
                m.least_piece_gap = std::min(m.least_piece_gap, v.distance);
                if (v.distance >= v.required - judge.gap_reach - gap_tolerance) continue;
                ++m.short_piece_gaps;
            }
            m.problems.push_back(describe_violation(s, v) + " (even-odd regions)");
        }
        t_shape_box room;
        if (!plain_rectangle(sheet, room)) {
            for (const int i : no_region)
                m.problems.push_back("sheet " + std::to_string(s) + ": piece " + std::to_string(i) +
                                     " is no simple region and cannot be judged against its sheet");
            continue;
        }
        for (const int i : no_region) {
            const t_shape_box& b = boxes[static_cast<size_t>(i)];
            const double margin =
                std::min({b.min_x - room.min_x, room.max_x - b.max_x, b.min_y - room.min_y, room.max_y - b.max_y});
            if (margin < -depth_tolerance) {
                ++m.pieces_off_sheet;
                m.worst_excess_depth = std::max(m.worst_excess_depth, -margin);
                m.problems.push_back("sheet " + std::to_string(s) + ": piece " + std::to_string(i) + " stands " +
                                     std::to_string(-margin) + " beyond its sheet");
                continue;
            }
            if (margin < asked.gap_to_sheet + judge.gap_reach) m.least_sheet_gap = std::min(m.least_sheet_gap, margin);
            if (asked.gap_to_sheet > 0.0 && margin < asked.gap_to_sheet - gap_tolerance) {
                ++m.short_sheet_gaps;
                m.problems.push_back("sheet " + std::to_string(s) + ": piece " + std::to_string(i) + " stands " +
                                     std::to_string(margin) + " from its sheet's rim, " +
                                     std::to_string(asked.gap_to_sheet) + " asked");
            }
        }
    }

    if (judge.judge_paths) {
        t_path_judge paths;
        paths.sample_step = judge.path_sample_step > 0.0 ? judge.path_sample_step : path_step_for(sheets);
        paths.rim_margin = std::max(1e-4, depth_tolerance);
        paths.length_tolerance = std::max(1e-3, 2.0 * paths.sample_step);
        const std::vector<std::string> inside = paths_inside_others(sheets, paths, m.longest_path_inside, &m.deepest_path_inside);
        m.pairs_cutting_in = static_cast<int>(inside.size());
        m.problems.insert(m.problems.end(), inside.begin(), inside.end());
    }
    return m;
}

}  // namespace batch_test
