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

// A cut path may run this close along a neighbour's rim (at cutter 0 they touch), and this much
// of it may lie deeper inside a neighbour, before it counts.
constexpr double k_pi = 3.141592653589793;
constexpr double k_rim_margin = 1e-4;
constexpr double k_length_tolerance = 1e-3;
// Cut paths are sampled at this spacing; arcs are followed in chords within 1e-6 of the arc.
constexpr double k_sample_step = 1e-3;

// Points along the closed path of an outline (its edges as recorded: straight, or arcs about
// their centre in their direction), each standing for k_sample_step of the path.
std::vector<t_point> samples_of(const t_shape& shape) {
    std::vector<t_point> path;
    if (shape.circle) {
        const t_circle& c = *shape.circle;
        const int n = std::max(8, static_cast<int>(std::ceil(2.0 * k_pi * c.radius / k_sample_step)));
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
        }
        corners.push_back({b.x, b.y});
        for (size_t k = 0; k + 1 < corners.size(); ++k) {
            const t_point& u = corners[k];
            const t_point& v = corners[k + 1];
            const int m = std::max(1, static_cast<int>(std::ceil(std::hypot(v.x - u.x, v.y - u.y) / k_sample_step)));
            for (int j = 0; j < m; ++j) path.push_back({u.x + (v.x - u.x) * (j + 0.5) / m, u.y + (v.y - u.y) * (j + 0.5) / m});
        }
    }
    return path;
}

// Inside the piece's material by more than the rim margin: inside its outline (the even-odd
// rule, true arcs) and outside its holes.
bool deep_in_material(const t_nested_piece& piece, const t_point& q) {
    if (!inside_shape(piece.main_shape, q.x, q.y) || distance_to_boundary(piece.main_shape, q.x, q.y) <= k_rim_margin)
        return false;
    for (const t_hole& hole : piece.holes)
        if (inside_shape(hole.shape, q.x, q.y) || distance_to_boundary(hole.shape, q.x, q.y) <= k_rim_margin)
            return false;
    return true;
}

struct t_box {
    double min_x, min_y, max_x, max_y;
    bool holds(const t_point& q) const { return q.x >= min_x && q.x <= max_x && q.y >= min_y && q.y <= max_y; }
    bool meets(const t_box& o) const { return o.min_x <= max_x && min_x <= o.max_x && o.min_y <= max_y && min_y <= o.max_y; }
};

t_box box_of(const t_shape& shape) {
    t_shape s = shape;
    s.update_bounding_box();
    if (s.polygon) return {s.polygon->min_x, s.polygon->min_y, s.polygon->max_x, s.polygon->max_y};
    return {s.circle->min_x, s.circle->min_y, s.circle->max_x, s.circle->max_y};
}

// Every cut path of every piece (outline and holes) against the material of every other piece
// of its sheet: the length of path inside it, by samples. One text per pair of pieces whose
// paths run more than k_length_tolerance into each other; the deepest reach in `worst`.
std::vector<std::string> paths_inside_others(const t_nested_sheet_list& sheets, double& worst_length) {
    std::vector<std::string> problems;
    for (size_t s = 0; s < sheets.size(); ++s) {
        const std::vector<t_nested_piece>& pieces = sheets[s].pieces;
        std::vector<t_box> boxes;
        std::vector<std::vector<t_point>> paths;
        for (const t_nested_piece& piece : pieces) {
            boxes.push_back(box_of(piece.main_shape));
            std::vector<t_point> path = samples_of(piece.main_shape);
            for (const t_hole& hole : piece.holes) {
                const std::vector<t_point> more = samples_of(hole.shape);
                path.insert(path.end(), more.begin(), more.end());
            }
            paths.push_back(std::move(path));
        }
        for (size_t i = 0; i < pieces.size(); ++i) {
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                if (!boxes[i].meets(boxes[j])) continue;
                double length = 0.0;
                for (const auto& [from, into] : {std::pair{i, j}, std::pair{j, i}})
                    for (const t_point& q : paths[from])
                        if (boxes[into].holds(q) && deep_in_material(pieces[into], q)) length += k_sample_step;
                worst_length = std::max(worst_length, length);
                if (length <= k_length_tolerance) continue;
                std::ostringstream text;
                text << "sheet " << s << ": pieces " << i << " and " << j << " cut " << length
                     << " mm of path inside each other";
                problems.push_back(text.str());
            }
        }
    }
    return problems;
}

// Runs the batch from in.xml in `dir`; the pieces placed and the problems of the written sheets.
std::vector<std::string> run_and_judge(const t_scratch_dir& dir, int64_t pieces) {
    const t_loaded_project loaded = run_placing_every_piece(dir.path(), "in.xml", "out.xml", pieces);
    if (!loaded.ok) return {"out.xml cannot be read"};
    const t_optimization_manager& m = *loaded.manager;
    EXPECT_EQ(static_cast<int>(m.technical_parameters.true_shape.cutter_type), 0);
    EXPECT_EQ(m.technical_parameters.true_shape.cutter_diameter, 0.0);
    double worst = 0.0;
    std::vector<std::string> problems = paths_inside_others(m.true_shape_results, worst);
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
