// Drawings loaded into the shape editor and confirmed with OK, as the window does it (Load,
// the containment of the contours, the drawn parts written into parts rows, the rows read
// back as the parts list), then run by the batch, the result exported as DXF and every cut path
// of the files judged by Boost.Geometry against the other pieces. A contour inside a part's
// window is free space to the engine, which nests pieces there: no part may keep a cut path
// in it, or the machine cuts through the piece nested in the window.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/multi_linestring.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/arc_geometry.h"
#include "core/contour_set.h"
#include "dxf/sheet_export.h"
#include "settings/column_settings.h"
#include "tests/app/batch_test_support.h"
#include "tests/app/cut_path_reader.h"
#include "tests/dxf/dxf_test_support.h"
#include "tests/windows/grids/rows/memory_table.h"
#include "windows/grids/rows/grid_edit.h"
#include "windows/grids/rows/grid_rows.h"
#include "windows/manual_drawings/state/manual_draw_commands.h"

using namespace batch_test;
namespace bg = boost::geometry;

namespace {

using t_bpoint = bg::model::d2::point_xy<double>;
using t_bpolygon = bg::model::polygon<t_bpoint>;
using t_bmulti = bg::model::multi_polygon<t_bpolygon>;
using t_bline = bg::model::linestring<t_bpoint>;
using t_bmulti_line = bg::model::multi_linestring<t_bline>;
using t_bbox = bg::model::box<t_bpoint>;

// Arcs become polylines within this of the true arc; material is judged shrunk by
// k_material_margin, so a path that only runs along a neighbour's edge (cutter 0) never counts.
constexpr double k_arc_deviation = 1e-4;
constexpr double k_material_margin = 1e-3;
// A cut path longer than this inside another piece is a fault (a common area: k_area_tolerance).
constexpr double k_length_tolerance = 1e-3;

// ---- the exported file ----

// Points of the arc of radius r about (cx, cy) from angle `from` by `sweep` (radians, signed),
// the start left out.
void append_arc(t_bline& line, double cx, double cy, double r, double from, double sweep) {
    const double step = 2.0 * std::acos(std::max(-1.0, 1.0 - k_arc_deviation / r));
    const int n = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / step)));
    for (int k = 1; k <= n; ++k) {
        const double a = from + sweep * k / n;
        line.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
}

// The closed line a path cuts: a bulge b from p to q is the arc of included angle 4 atan(b),
// counter-clockwise for b > 0, its centre on the chord's bisector (the DXF definition).
t_bline cut_line(const t_cut_path& path) {
    t_bline line;
    if (path.circle) {
        line.push_back({path.cx + path.radius, path.cy});
        append_arc(line, path.cx, path.cy, path.radius, 0.0, 2.0 * k_pi);
        return line;
    }
    const size_t n = path.x.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const double px = path.x[i], py = path.y[i], qx = path.x[j], qy = path.y[j], b = path.bulge[i];
        line.push_back({px, py});
        const double chord = std::hypot(qx - px, qy - py);
        if (std::fabs(b) < 1e-12 || chord == 0.0) continue;
        const double offset = chord * (1.0 - b * b) / (4.0 * b);
        const double cx = (px + qx) / 2.0 - (qy - py) / chord * offset;
        const double cy = (py + qy) / 2.0 + (qx - px) / chord * offset;
        append_arc(line, cx, cy, std::hypot(px - cx, py - cy), std::atan2(py - cy, px - cx), 4.0 * std::atan(b));
        line.pop_back();  // q starts the next edge
    }
    line.push_back(line.front());
    return line;
}

t_bpolygon region_of(const t_bline& line) {
    t_bpolygon region;
    region.outer().assign(line.begin(), line.end());
    bg::correct(region);
    return region;
}

t_bmulti shrunk(const t_bmulti& material) {
    t_bmulti out;
    bg::buffer(material, out, bg::strategy::buffer::distance_symmetric<double>(-k_material_margin),
               bg::strategy::buffer::side_straight(), bg::strategy::buffer::join_miter(),
               bg::strategy::buffer::end_flat(), bg::strategy::buffer::point_square());
    return out;
}

// One piece of the file: its outline (colour 0 on PARTS) and its holes (colour 5), each
// path given to the result's piece whose outline or hole it writes (the same first vertex, or
// the same circle): which piece a hole belongs to is the program's word, not the judge's.
struct t_piece {
    bool written = false;
    t_bline outline;
    std::vector<t_bline> holes;
    t_bmulti material;  // the outline less every hole (a hole inside a hole cuts the slug)
};

struct t_judgement {
    size_t pieces = 0;
    size_t holes = 0;
    double material = 0.0;  // mm² of every piece's outline less its holes
    std::vector<std::string> problems;
};

// Where a shape of the result starts, moved as the export moves the sheet.
struct t_mark {
    bool circle = false;
    double x = 0.0, y = 0.0, r = 0.0;
};

t_mark mark_of(const t_shape& shape, double dx, double dy) {
    if (shape.circle) return {true, shape.circle->centre_x + dx, shape.circle->centre_y + dy, shape.circle->radius};
    return {false, shape.polygon->vertices.at(0).x + dx, shape.polygon->vertices.at(0).y + dy, 0.0};
}

bool marks(const t_mark& mark, const t_cut_path& path) {
    constexpr double k = 1e-6;
    if (mark.circle != path.circle) return false;
    if (path.circle) return std::fabs(mark.x - path.cx) < k && std::fabs(mark.y - path.cy) < k && std::fabs(mark.r - path.radius) < k;
    return !path.x.empty() && std::fabs(mark.x - path.x[0]) < k && std::fabs(mark.y - path.y[0]) < k;
}

// The file holds every piece of the sheet with its holes; every hole lies inside its own
// piece's outline; no piece's cut path, outline or hole, runs inside another piece's
// material; no two pieces share area; every piece lies inside the sheet.
t_judgement judge_file(const fs::path& file, const t_nested_sheet& sheet) {
    t_judgement result;
    const std::string name = file.filename().string();
    t_cut_path_reader reader;
    DL_Dxf dxf;
    if (!dxf.in(file.string(), &reader)) {
        result.problems.push_back(name + ": cannot be read");
        return result;
    }
    // The export moves the sheet's box to the origin.
    t_shape sheet_shape = sheet.main_shape;
    sheet_shape.update_bounding_box();
    const double dx = sheet_shape.polygon ? -sheet_shape.polygon->min_x : -sheet_shape.circle->min_x;
    const double dy = sheet_shape.polygon ? -sheet_shape.polygon->min_y : -sheet_shape.circle->min_y;

    std::vector<t_piece> pieces(sheet.pieces.size());
    std::vector<t_bpolygon> sheets;
    for (const t_cut_path& path : reader.paths) {
        if (!path.closed) {
            result.problems.push_back(name + ": an open path");
            continue;
        }
        const t_bline line = cut_line(path);
        if (path.layer == "SHEET") {
            if (path.colour == 0) sheets.push_back(region_of(line));
            continue;
        }
        if (path.layer != "PARTS") continue;
        bool found = false;
        for (size_t k = 0; k < sheet.pieces.size() && !found; ++k) {
            const t_nested_piece& piece = sheet.pieces[k];
            if (path.colour != 5) {
                if (!pieces[k].written && marks(mark_of(piece.main_shape, dx, dy), path)) {
                    pieces[k].written = found = true;
                    pieces[k].outline = line;
                }
                continue;
            }
            for (const t_hole& hole : piece.holes) {
                if (found || !marks(mark_of(hole.shape, dx, dy), path)) continue;
                pieces[k].holes.push_back(line);
                found = true;
            }
        }
        if (!found) result.problems.push_back(name + ": a path of no piece of the result");
    }
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (!pieces[k].written || pieces[k].holes.size() != sheet.pieces[k].holes.size())
            result.problems.push_back(name + ": piece " + std::to_string(k) + " is not written as placed");
    }
    if (!result.problems.empty()) return result;
    result.pieces = pieces.size();
    if (sheets.size() != 1) {
        result.problems.push_back(name + ": " + std::to_string(sheets.size()) + " sheet outlines");
        return result;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        t_piece& p = pieces[i];
        const t_bpolygon outline = region_of(p.outline);
        p.material = {outline};
        for (const t_bline& hole : p.holes) {
            ++result.holes;
            const t_bpolygon h = region_of(hole);
            if (!bg::within(h, outline)) {
                std::ostringstream text;
                text << name << ": a hole of piece " << i << " does not lie inside its outline";
                result.problems.push_back(text.str());
            }
            t_bmulti rest;
            bg::difference(p.material, h, rest);
            p.material = rest;
        }
    }
    for (const t_piece& p : pieces) result.material += bg::area(p.material);
    std::vector<t_bmulti> inner(pieces.size());
    std::vector<t_bbox> boxes(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        inner[i] = shrunk(pieces[i].material);
        boxes[i] = bg::return_envelope<t_bbox>(pieces[i].material);
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        t_bmulti outside;
        bg::difference(pieces[i].material, sheets[0], outside);
        if (bg::area(outside) > k_area_tolerance) {
            std::ostringstream text;
            text << name << ": piece " << i << " lies " << bg::area(outside) << " mm² outside its sheet";
            result.problems.push_back(text.str());
        }
        for (size_t j = 0; j < pieces.size(); ++j) {
            // A piece's cut paths lie in its outline's box.
            if (j == i || bg::disjoint(boxes[i], boxes[j])) continue;
            if (j > i) {
                t_bmulti common;
                bg::intersection(pieces[i].material, pieces[j].material, common);
                if (bg::area(common) > k_area_tolerance) {
                    std::ostringstream text;
                    text << name << ": pieces " << i << " and " << j << " overlap by " << bg::area(common) << " mm²";
                    result.problems.push_back(text.str());
                }
            }
            std::vector<const t_bline*> cuts{&pieces[i].outline};
            for (const t_bline& hole : pieces[i].holes) cuts.push_back(&hole);
            for (size_t k = 0; k < cuts.size(); ++k) {
                t_bmulti_line through;
                bg::intersection(*cuts[k], inner[j], through);
                const double length = bg::length(through);
                if (length > k_length_tolerance) {
                    std::ostringstream text;
                    text << name << ": " << (k == 0 ? "the outline" : "a hole") << " of piece " << i << " cuts "
                         << length << " mm through piece " << j;
                    result.problems.push_back(text.str());
                }
            }
        }
    }
    return result;
}

// ---- the drawing through the shape editor ----

t_column_settings program_columns() {
    t_column_settings columns;
    set_default_columns(columns);
    return columns;
}

// What OK makes of the drawing: the parts rows of a grid in memory, read back as the run reads
// them, each row with `quantity` and the sample's material.
struct t_confirmed {
    t_parts_list parts;
    std::vector<int> holes;  // of each row's shape
    std::vector<int> imported_holes;  // of each part the DXF import makes of the drawing
    std::string load_messages;
    std::string repeated_contours;  // Load's word on contours drawn twice
};

t_confirmed load_and_confirm(const fs::path& drawing, int quantity) {
    t_confirmed out;
    t_contour_set contours;
    t_dxf_importer importer;
    const t_dxf_parameters dxf;  // the program's defaults
    const t_load_result loaded = load_contours(contours, importer, drawing.string(), dxf.linking_distance,
                                               dxf.allow_mix_layers);
    out.load_messages = loaded.error + loaded.open_contours + loaded.flat_contours + loaded.skipped;
    out.repeated_contours = loaded.repeated_contours;
    t_dxf_importer import;
    import.linking_distance = dxf.linking_distance;
    import.all_layers = dxf.allow_mix_layers;
    import.on_done = [&out](t_dxf_importer& done) {
        for (const t_imported_layer& layer : done.layers)
            for (const t_imported_part& part : layer.parts) out.imported_holes.push_back(static_cast<int>(part.holes.size()));
    };
    import_dxf_shapes(import, drawing.string());
    build_containment_matrix(contours);
    std::vector<t_part_shape> shapes = take_drawn_parts(contours);
    for (const t_part_shape& shape : shapes) out.holes.push_back(shape.holes ? static_cast<int>(shape.holes->size()) : 0);

    const t_part_columns columns = program_columns().parts_columns;
    t_memory_table table(0, 32);  // rows appended as for a new part, Use it set
    write_drawn_parts(table, {columns.length, columns.width, columns.quantity, columns.use_it}, 0, std::move(shapes),
                      false);
    for (int row = 0; row < table.row_count(); ++row) {
        table.set_cell(row, columns.quantity, std::to_string(quantity));
        table.set_cell(row, columns.material, "metal");
    }
    parts_rows_to_list(table, columns, out.parts);
    return out;
}

// in.xml: the sample's parameters with the given cutter, the confirmed parts, and sheets of
// `length` x `width` enough for all of them.
int64_t write_project(const t_confirmed& confirmed, double cutter, double length, double width,
                      const t_scratch_dir& dir) {
    t_loaded_project sample = load_project_file(examples_dir() / "sample_project.xml");
    EXPECT_TRUE(sample.ok);
    if (!sample.ok) return 0;
    t_optimization_manager& m = *sample.manager;
    m.technical_parameters.true_shape.cutter_diameter = cutter;
    m.parts = confirmed.parts;
    for (t_part_row& row : m.parts.items) row.rotation_step = 90.0;
    t_stock_row sheet = m.stock.items.at(0);
    sheet.shape.reset();
    sheet.length = t_mixed_number::from_double(length);
    sheet.width = t_mixed_number::from_double(width);
    sheet.quantity = 20;
    m.stock.items = {sheet};
    m.stock.items[0].row_index = 0;
    EXPECT_TRUE(save_project((dir / "in.xml").string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                             nullptr, nullptr, nullptr, false, nullptr, nullptr));
    return quantity_demanded(m.parts);
}

// Runs the batch from `in` to `out`, exports every sheet of `out` and judges each file;
// `material` (when given) gets the area the pieces cover, each file counted as often as its
// sheet is cut.
std::vector<std::string> run_export_and_judge(const t_scratch_dir& dir, const std::string& in, const std::string& out,
                                              int64_t pieces, double* material = nullptr) {
    std::vector<std::string> problems;
    const t_loaded_project loaded = run_placing_every_piece(dir.path(), in, out, pieces);
    if (!loaded.ok) return problems;
    const t_nested_sheet_list& sheets = loaded.manager->true_shape_results;

    t_dxf_export_options options;
    options.parts_layer_name = t_wide_string::from_utf8("PARTS");
    options.sheet_layer_name = t_wide_string::from_utf8("SHEET");
    options.text_layer_name = t_wide_string::from_utf8("TEXT");
    const fs::path folder = dir / (out + "_dxf");
    fs::create_directories(folder);
    const t_dxf_export_result exported = export_results_dxf((folder / "sheet").string(), sheets, {}, options);
    EXPECT_TRUE(exported.ok);
    for (size_t i = 0; i < sheets.size(); ++i) {
        const t_judgement judged = judge_file(folder / ("sheet_" + std::to_string(i + 1) + ".dxf"), sheets[i]);
        EXPECT_EQ(judged.pieces, sheets[i].pieces.size()) << "sheet " << i + 1;
        if (material) *material += judged.material * sheets[i].quantity;
        problems.insert(problems.end(), judged.problems.begin(), judged.problems.end());
    }
    return problems;
}

// ---- the cases ----

// A plate 60 x 60 whose square hole 20 x 20 is drawn twice: as four LINEs and as a polyline
// with a vertex in the middle of its bottom side.
std::string square_hole_drawn_again() {
    using namespace dxf_test;
    return drawing(square_lines(0, 0, 60) + square_lines(20, 20, 20) +
                   lwpolyline({{20, 20}, {30, 20}, {40, 20}, {40, 40}, {20, 40}}, 1));
}

// A frame 300 x 140 with two windows: in the first an island (a disc), in the second a square
// island with a round hole that holds a small disc. Each island is a part of its own.
std::string two_windows_with_islands() {
    using namespace dxf_test;
    return drawing(lwpolyline({{0, 0}, {300, 0}, {300, 140}, {0, 140}}, 1) +
                   lwpolyline({{10, 10}, {140, 10}, {140, 130}, {10, 130}}, 1) +
                   lwpolyline({{160, 10}, {290, 10}, {290, 130}, {160, 130}}, 1) + circle(75, 70, 12) +
                   lwpolyline({{175, 25}, {275, 25}, {275, 115}, {175, 115}}, 1) + circle(225, 70, 38) +
                   circle(225, 70, 8));
}

// A C-shaped plate 100 x 60 whose notch (x from 40, y 20 to 40) a strip 10 x 40 crosses, its
// corners in the plate's arms; and four squares 8 x 8 beside it. The strip is a part of its
// own: were it the plate's hole, its cut path would run through the squares nested in the
// notch.
std::string c_plate_with_a_strip_across_its_notch() {
    using namespace dxf_test;
    std::string squares;
    for (int k = 0; k < 4; ++k) squares += square_lines(120.0 + 10.0 * k, 0, 8);
    return drawing(lwpolyline({{0, 0}, {100, 0}, {100, 20}, {40, 20}, {40, 40}, {100, 40}, {100, 60}, {0, 60}}, 1) +
                   lwpolyline({{50, 10}, {60, 10}, {60, 50}, {50, 50}}, 1) + squares);
}

// The drawings written here, by name; empty for a fixture's name.
std::string drawing_named(const std::string& name) {
    if (name.empty()) return two_windows_with_islands();
    if (name == "square_hole_drawn_again") return square_hole_drawn_again();
    if (name == "c_plate_with_a_strip_across_its_notch") return c_plate_with_a_strip_across_its_notch();
    return "";
}

struct t_island_case {
    std::string name;
    std::string fixture;  // in tests/data/dxf; else a drawing written here (drawing_named)
    std::vector<int> holes;  // of the rows OK writes, and of the parts the import makes
    double cutter;
    double sheet_length, sheet_width;
    bool drawn_twice = false;  // Load names contours left out as copies
    double part_area = 0.0;    // mm² of one of each part, when checked
};

void PrintTo(const t_island_case& c, std::ostream* out) { *out << c.name; }

class BatchDrawnIslands : public ::testing::TestWithParam<t_island_case> {};

// Loaded, confirmed, run, exported, judged; then the run's own result run again and judged.
TEST_P(BatchDrawnIslands, NoCutPathRunsThroughAPieceNestedInAWindow) {
    const t_island_case& c = GetParam();
    t_scratch_dir dir;
    fs::path drawing;
    if (const std::string written = drawing_named(c.fixture); !written.empty()) {
        drawing = dir / "islands.dxf";
        write_file(drawing, written);
    } else {
        drawing = data_dir().parent_path() / "dxf" / c.fixture;
    }
    const t_confirmed confirmed = load_and_confirm(drawing, 3);
    EXPECT_EQ(confirmed.load_messages, "");
    EXPECT_EQ(confirmed.repeated_contours.empty(), !c.drawn_twice) << confirmed.repeated_contours;
    EXPECT_EQ(confirmed.holes, c.holes);
    EXPECT_EQ(confirmed.imported_holes, c.holes);
    const int64_t pieces = write_project(confirmed, c.cutter, c.sheet_length, c.sheet_width, dir);
    ASSERT_GT(pieces, 0);
    double material = 0.0;
    const std::vector<std::string> first = run_export_and_judge(dir, "in.xml", "out.xml", pieces, &material);
    EXPECT_TRUE(first.empty()) << listed(first);
    // Three of each part: a hole drawn twice is taken off once.
    if (c.part_area > 0.0) EXPECT_NEAR(material, 3.0 * c.part_area, 0.1) << "mm² of material";
    const std::vector<std::string> again = run_export_and_judge(dir, "out.xml", "again.xml", pieces);
    EXPECT_TRUE(again.empty()) << listed(again);
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, BatchDrawnIslands,
    ::testing::Values(
        // The frame (its window a hole), the small circle from its window, the disc. Sheets
        // that hold one frame: the other pieces go into its window.
        t_island_case{"frame_with_island_cutter_0", "frame_with_island.dxf", {1, 0, 0}, 0.0, 110, 110},
        t_island_case{"frame_with_island_cutter_2", "frame_with_island.dxf", {1, 0, 0}, 2.0, 110, 110},
        // The frame (two windows), the square island (its hole), the disc, the small disc.
        t_island_case{"two_windows_cutter_0", "", {2, 1, 0, 0}, 0.0, 310, 150},
        t_island_case{"two_windows_cutter_2", "", {2, 1, 0, 0}, 2.0, 310, 150},
        // The frame (its window of two half arcs a hole), the island, the disc.
        t_island_case{"window_of_arcs_island_cutter_0", "window_of_arcs_island.dxf", {1, 0, 0}, 0.0, 110, 110},
        t_island_case{"window_of_arcs_island_cutter_2", "window_of_arcs_island.dxf", {1, 0, 0}, 2.0, 110, 110},
        // The bracket with the hole in its rounded end.
        t_island_case{"hole_in_rounded_end_cutter_0", "hole_in_rounded_end.dxf", {1}, 0.0, 110, 110},
        t_island_case{"hole_in_rounded_end_cutter_2", "hole_in_rounded_end.dxf", {1}, 2.0, 110, 110},
        // The plate, and the disc from the bay of its inward arc.
        t_island_case{"bay_disc_cutter_0", "bay_disc.dxf", {0, 0}, 0.0, 110, 110},
        t_island_case{"bay_disc_cutter_2", "bay_disc.dxf", {0, 0}, 2.0, 110, 110},
        // The plate with its hole, drawn twice, once.
        t_island_case{"circle_drawn_twice_cutter_0", "circle_drawn_twice.dxf", {1}, 0.0, 110, 110, true,
                      3600.0 - 400.0 * k_pi},
        t_island_case{"circle_drawn_twice_cutter_2", "circle_drawn_twice.dxf", {1}, 2.0, 110, 110, true,
                      3600.0 - 400.0 * k_pi},
        // The plate with its hole, drawn as a circle and as two arcs, once; a square hole drawn
        // again with an extra vertex, once.
        t_island_case{"circle_and_arcs_twice_cutter_0", "circle_and_arcs_twice.dxf", {1}, 0.0, 110, 110, true,
                      3600.0 - 400.0 * k_pi},
        t_island_case{"circle_and_arcs_twice_cutter_2", "circle_and_arcs_twice.dxf", {1}, 2.0, 110, 110, true,
                      3600.0 - 400.0 * k_pi},
        t_island_case{"square_hole_drawn_again_cutter_0", "square_hole_drawn_again", {1}, 0.0, 110, 110, true, 3200.0},
        t_island_case{"square_hole_drawn_again_cutter_2", "square_hole_drawn_again", {1}, 2.0, 110, 110, true, 3200.0},
        // The plate with the square hole standing level with its slot's lowest point.
        t_island_case{"ray_at_arc_bottom_cutter_0", "ray_at_arc_bottom.dxf", {1}, 0.0, 110, 110},
        t_island_case{"ray_at_arc_bottom_cutter_2", "ray_at_arc_bottom.dxf", {1}, 2.0, 110, 110},
        // The plate (its round window a hole), the hexagon inscribed in the window, the disc;
        // the hexagon's vertices a rounding beyond the circle, or within it.
        t_island_case{"inscribed_island_cutter_0", "inscribed_island.dxf", {1, 0, 0}, 0.0, 110, 110},
        t_island_case{"inscribed_island_cutter_2", "inscribed_island.dxf", {1, 0, 0}, 2.0, 110, 110},
        t_island_case{"inscribed_island_inward_cutter_0", "inscribed_island_inward.dxf", {1, 0, 0}, 0.0, 110, 110},
        t_island_case{"inscribed_island_inward_cutter_2", "inscribed_island_inward.dxf", {1, 0, 0}, 2.0, 110, 110},
        // The plate with the V-notch and the slot across it: two parts, the slot no hole.
        t_island_case{"slot_across_notch_cutter_0", "slot_across_notch.dxf", {0, 0}, 0.0, 110, 110},
        // The C plate, the strip across its notch, four squares; sheets that hold one plate and
        // leave the notch free for the small pieces.
        t_island_case{"c_plate_with_a_strip_across_its_notch_cutter_0", "c_plate_with_a_strip_across_its_notch",
                      {0, 0, 0, 0, 0, 0}, 0.0, 101, 61}),
    [](const auto& info) { return info.param.name; });

// A project stored with a part that holds a hole inside another of its holes (an island kept as
// a hole, as OK once confirmed frame_with_island.dxf: the frame with its window and the small
// circle, 2 of them, and 3 discs). The small hole only cuts the window's slug: a piece nested in
// the window would be cut through. The parts stay as stored, every piece is placed, and no cut
// path runs through another piece, in the run and in the run of its own result.
class BatchStoredHoleInHole : public ::testing::TestWithParam<double> {};

TEST_P(BatchStoredHoleInHole, NoPieceIsNestedWhereAHoleOfThePartIsCut) {
    t_scratch_dir dir;
    t_loaded_project stored = load_project_file(data_dir() / "frame_island_as_hole.xml");
    ASSERT_TRUE(stored.ok);
    t_optimization_manager& m = *stored.manager;
    ASSERT_EQ(m.parts.items.size(), 2u);
    ASSERT_EQ(m.parts.items[0].shape->hole_count(), 2u);
    ASSERT_EQ(static_cast<int>(m.technical_parameters.true_shape.allow_part_in_part), 1);
    m.technical_parameters.true_shape.cutter_diameter = GetParam();
    ASSERT_TRUE(save_project((dir / "in.xml").string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                             nullptr, nullptr, nullptr, false, nullptr, nullptr));
    const std::vector<std::string> first = run_export_and_judge(dir, "in.xml", "out.xml", 5);
    EXPECT_TRUE(first.empty()) << listed(first);
    const t_loaded_project out = load_project_file(dir / "out.xml");
    ASSERT_TRUE(out.ok);
    for (const t_nested_sheet& sheet : out.manager->true_shape_results)
        for (const t_nested_piece& piece : sheet.pieces)
            if (piece.main_shape.polygon) EXPECT_EQ(piece.holes.size(), 2u) << "the frame as stored";
    const std::vector<std::string> again = run_export_and_judge(dir, "out.xml", "again.xml", 5);
    EXPECT_TRUE(again.empty()) << listed(again);
}

INSTANTIATE_TEST_SUITE_P(Cutters, BatchStoredHoleInHole, ::testing::Values(0.0, 2.0),
                         [](const auto& info) { return "cutter_" + std::to_string(static_cast<int>(info.param)); });

// A bow tie (0,0) (100,100) (100,0) (0,100) drawn as four LINEs: its lobes cancel in its signed
// area, yet each is material. Load keeps it (named where its edges cross), OK makes it a row,
// and the run places every piece and counts 5000 mm² of each.
TEST(BatchDrawnParts, ABowTieDrawnInADxfIsPlacedAndCountedByItsLobes) {
    using namespace dxf_test;
    t_scratch_dir dir;
    write_file(dir / "tie.dxf",
               drawing(line(0, 0, 100, 100) + line(100, 100, 100, 0) + line(100, 0, 0, 100) + line(0, 100, 0, 0)));
    const t_confirmed confirmed = load_and_confirm(dir / "tie.dxf", 4);
    EXPECT_EQ(confirmed.load_messages, "");
    ASSERT_EQ(confirmed.parts.items.size(), 1u);
    ASSERT_TRUE(confirmed.parts.items[0].has_main_shape());
    EXPECT_EQ(confirmed.parts.items[0].shape->main_shape->polygon->count(), 4);
    const int64_t pieces = write_project(confirmed, 0.0, 250, 250, dir);
    ASSERT_EQ(pieces, 4);
    const t_process_result run = run_velmora({"in.xml", "out.xml"}, dir.path(), 300.0);
    EXPECT_TRUE(run.exited && run.exit_code == 0) << run.describe();
    EXPECT_NE(run.out.find("4 of 4 pieces placed"), std::string::npos) << run.out;
    const t_loaded_project loaded = load_project_file(dir / "out.xml");
    ASSERT_TRUE(loaded.ok);
    double placed = 0.0;
    for (const t_nested_sheet& sheet : loaded.manager->true_shape_results)
        placed += sheet.area_covered * nested_sheet_net_area(sheet) * sheet.quantity;
    EXPECT_NEAR(placed, 4 * 5000.0, 1e-6 * 20000.0);
}

}  // namespace
