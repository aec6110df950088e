#include "optimizer/true_shape_feeding.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/outline_containment.h"
#include "core/outline_crossings.h"
#include "core/polygon_operations.h"
#include "optimizer/thread_caps.h"
#include "project/technical_parameters.h"

namespace {

constexpr double k_pi = 3.141592653589793;

t_optimization_manager& manager_of(void* user_data) {
    return *static_cast<t_optimization_manager*>(user_data);
}

bool in_range(int32_t i, size_t count) { return i >= 0 && static_cast<size_t>(i) < count; }

// The main shape a row is fed with: the polygon when there is one (it is what writers and
// comparisons look at first), else the circle; null when the row has no usable outline.
const t_shape* usable_main_shape(const std::optional<t_part_shape>& shape) {
    if (!shape || !shape->main_shape || shape->main_shape->empty()) return nullptr;
    return &*shape->main_shape;
}

// A hole slot of the row, with its position in the row's hole list. Holes without a shape
// are left out: there is nothing to describe.
struct t_fed_hole {
    const t_shape* shape = nullptr;
    int32_t position = 0;
};

void collect_holes(const t_part_shape& shape, std::vector<t_fed_hole>& holes) {
    holes.clear();
    if (!shape.holes) return;
    for (size_t k = 0; k < shape.holes->size(); ++k) {
        const t_shape& hole = (*shape.holes)[k];
        if (!hole.empty()) holes.push_back({&hole, static_cast<int32_t>(k)});
    }
}

// closed[h] = 1 for each fed hole that holds another hole of the same part (a part stored with
// an island as a hole, as drawings were once confirmed, or typed so). Between the two lies the
// outer hole's slug, none of the part's material, and the inner hole is cut there: a piece
// nested in the outer hole would be cut through, so it stays closed to nesting. The part and
// what is written of it stay as stored.
void find_holes_holding_holes(const std::vector<t_fed_hole>& holes, std::vector<uint8_t>& closed) {
    closed.assign(holes.size(), 0);
    if (holes.size() < 2) return;
    std::vector<t_outline_edges> edges(holes.size());
    std::vector<t_probe_box> probes(holes.size());
    for (size_t h = 0; h < holes.size(); ++h) {
        outline_edges_of(*holes[h].shape, edges[h]);
        probes[h] = probe_box_of(*holes[h].shape);
    }
    const double t = k_containment_tolerance;
    for (size_t outer = 0; outer < holes.size(); ++outer) {
        const t_outline_edges& box = edges[outer];
        const t_probe_box container = container_box_of(box, t);
        for (size_t inner = 0; inner < holes.size() && !closed[outer]; ++inner) {
            if (inner == outer || !box_holds(container, probes[inner]))
                continue;
            if (shape_inside(*holes[inner].shape, *holes[outer].shape, box, t)) closed[outer] = 1;
        }
    }
}

// Hands a polygon to the engine as every outline and hole is handed over: all vertices first
// (`vertex(k, v)`), then the edges that are arcs (`arc(k, edge)`).
template <class t_vertex_setter, class t_arc_setter>
void feed_polygon(const t_polygon& polygon, t_vertex_setter vertex, t_arc_setter arc) {
    for (int32_t k = 0; k < polygon.count(); ++k)
        vertex(k, polygon.vertices[static_cast<size_t>(k)]);
    for (int32_t k = 0; k < polygon.count(); ++k) {
        const t_arc& edge = polygon.edges[static_cast<size_t>(k)];
        if (edge.is_arc) arc(k, edge);
    }
}

void feed_part_vertices(t_true_shape_optimizer& engine, int32_t p, const t_polygon& polygon) {
    feed_polygon(
        polygon, [&](int32_t k, const t_vertex& v) { engine.set_part_vertex(p, k, v.x, v.y, k); },
        [&](int32_t k, const t_arc& edge) {
            engine.set_part_arc(p, k, edge.centre.x, edge.centre.y, edge.direction, k);
        });
}

// Defines part record p with the row's rotation rule: an explicit table when the row has one,
// else its rotation step.
void define_part(t_true_shape_optimizer& engine, int32_t p, const t_part_row& row, uint8_t kind,
                 int32_t vertex_count, double centre_x, double centre_y, double radius,
                 int32_t hole_count) {
    if (row.rotation_count() > 0) {
        engine.set_part_rotation_table(p, kind, vertex_count, centre_x, centre_y, radius,
                                       hole_count, row.rotation_count(), 0.0, 0.0,
                                       row.allow_mirror, 0, row.row_index);
    } else {
        engine.set_part(p, kind, vertex_count, centre_x, centre_y, radius, hole_count,
                        row.rotation_step, 0.0, 0.0, row.allow_mirror, 0, row.row_index);
    }
}

// `closed_holes`: find_holes_holding_holes of the row's fed holes.
void feed_part(t_true_shape_optimizer& engine, int32_t p, const t_part_row& row,
               uint8_t parts_inside_allowed, const std::vector<uint8_t>& closed_holes,
               std::vector<t_fed_hole>& holes) {
    const t_shape* main = usable_main_shape(row.shape);
    // A plain rectangle goes in as its sizes unless its shape brings a hole list; a row
    // without an outline of its own can only go in as its sizes.
    const bool with_shape = main && (!row.is_rectangular_shape() || row.shape->holes.has_value());
    if (with_shape) {
        collect_holes(*row.shape, holes);
        const int32_t hole_count = static_cast<int32_t>(holes.size());
        if (main->polygon) {
            const t_polygon& polygon = *main->polygon;
            define_part(engine, p, row, 0, polygon.count(), 0.0, 0.0, 0.0, hole_count);
            feed_part_vertices(engine, p, polygon);
        } else {
            const t_circle& circle = *main->circle;
            define_part(engine, p, row, 1, 0, circle.centre_x, circle.centre_y, circle.radius,
                        hole_count);
        }
        for (int32_t h = 0; h < hole_count; ++h) {
            const t_fed_hole& hole = holes[static_cast<size_t>(h)];
            const bool closed = static_cast<size_t>(h) < closed_holes.size() && closed_holes[static_cast<size_t>(h)];
            const uint8_t open_to_parts = closed ? uint8_t{0} : parts_inside_allowed;
            if (hole.shape->polygon) {
                const t_polygon& polygon = *hole.shape->polygon;
                engine.set_part_hole(p, h, 0, polygon.count(), 0.0, 0.0, 0.0,
                                     open_to_parts, hole.position);
                feed_polygon(
                    polygon,
                    [&](int32_t k, const t_vertex& v) {
                        engine.set_part_hole_vertex(p, h, k, v.x, v.y, k);
                    },
                    [&](int32_t k, const t_arc& edge) {
                        engine.set_part_hole_arc(p, h, k, edge.centre.x, edge.centre.y,
                                                 edge.direction, k);
                    });
            } else {
                const t_circle& circle = *hole.shape->circle;
                engine.set_part_hole(p, h, 1, 0, circle.centre_x, circle.centre_y,
                                     circle.radius, open_to_parts, hole.position);
            }
        }
    } else {
        const double length = row.length.to_double();
        const double width = row.width.to_double();
        define_part(engine, p, row, 0, 4, 0.0, 0.0, 0.0, 0);
        engine.set_part_vertex(p, 0, 0.0, 0.0, 0);
        engine.set_part_vertex(p, 1, length, 0.0, 1);
        engine.set_part_vertex(p, 2, length, width, 2);
        engine.set_part_vertex(p, 3, 0.0, width, 3);
    }
    for (int32_t k = 0; k < row.rotation_count(); ++k)
        engine.set_part_rotation(p, k, row.rotation_table[static_cast<size_t>(k)]);
}

void feed_sheet(t_true_shape_optimizer& engine, int32_t s, const t_stock_row& row,
                int32_t position, std::vector<t_fed_hole>& holes) {
    const t_shape* main = usable_main_shape(row.shape);
    if (row.is_rectangular_sheet() || !main) {
        const double length = row.length.to_double();
        const double width = row.width.to_double();
        engine.set_sheet(s, 0, 4, 0.0, 0.0, 0.0, 0, row.row_index);
        engine.set_sheet_vertex(s, 0, 0.0, 0.0, 0);
        engine.set_sheet_vertex(s, 1, length, 0.0, 1);
        engine.set_sheet_vertex(s, 2, length, width, 2);
        engine.set_sheet_vertex(s, 3, 0.0, width, 3);
        return;
    }
    collect_holes(*row.shape, holes);
    const int32_t hole_count = static_cast<int32_t>(holes.size());
    if (main->polygon) {
        const t_polygon& polygon = *main->polygon;
        engine.set_sheet(s, 0, polygon.count(), 0.0, 0.0, 0.0, hole_count, row.row_index);
        // A shaped sheet's outline carries the sheet number as its tags.
        feed_polygon(
            polygon,
            [&](int32_t k, const t_vertex& v) { engine.set_sheet_vertex(s, k, v.x, v.y, s); },
            [&](int32_t k, const t_arc& edge) {
                engine.set_sheet_arc(s, k, edge.centre.x, edge.centre.y, edge.direction, s);
            });
    } else {
        const t_circle& circle = *main->circle;
        engine.set_sheet(s, 1, 0, circle.centre_x, circle.centre_y, circle.radius, hole_count,
                         row.row_index);
    }
    for (int32_t l = 0; l < hole_count; ++l) {
        const t_shape& hole = *holes[static_cast<size_t>(l)].shape;
        if (hole.polygon) {
            const t_polygon& polygon = *hole.polygon;
            engine.set_sheet_hole(s, l, 0, polygon.count(), 0.0, 0.0, 0.0, 0.0, position);
            feed_polygon(
                polygon,
                [&](int32_t k, const t_vertex& v) {
                    engine.set_sheet_hole_vertex(s, l, k, v.x, v.y, k);
                },
                [&](int32_t k, const t_arc& edge) {
                    engine.set_sheet_hole_arc(s, l, k, edge.centre.x, edge.centre.y,
                                              edge.direction, k);
                });
        } else {
            const t_circle& circle = *hole.circle;
            engine.set_sheet_hole(s, l, 1, 0, circle.centre_x, circle.centre_y, circle.radius,
                                  0.0, position);
        }
    }
}

// A result outline rebuilt from an engine polygon: vertices, arc flags and directions; every
// arc's centre, end points, radius (from its start vertex), angles and bulge; box and the area
// it covers (outline_covered_area).
// The bulge is the one reading the outline back from a project file fills in from the sweep,
// so a converted sheet saves exactly as it does after a save and a reload.
t_polygon result_polygon(const t_polygon& source) {
    const int32_t n = source.count();
    t_polygon polygon(n);
    for (int32_t k = 0; k < n; ++k) {
        const size_t i = static_cast<size_t>(k);
        polygon.vertices[i] = source.vertices[i];
        const t_arc& from = source.edges[i];
        t_arc& edge = polygon.edges[i];
        edge.is_arc = from.is_arc;
        edge.direction = from.direction;
        if (!from.is_arc) continue;
        const t_vertex& start = source.vertices[i];
        const t_vertex& end = source.vertices[static_cast<size_t>((k + 1) % n)];
        edge.centre = from.centre;
        edge.start = start.point();
        edge.end = end.point();
        edge.radius = std::hypot(start.x - from.centre.x, start.y - from.centre.y);
        edge.update_angles();
        edge.update_from_bulge();
    }
    polygon.update_bounding_box();
    // The same outline as the engine's, vertex for vertex: whether its edges meet is the
    // engine's outline's answer, which the part's preparation found once for all its copies.
    polygon.crossings_note = source.crossings_note;
    polygon.area = outline_covered_area(polygon);
    return polygon;
}

t_circle result_circle(double centre_x, double centre_y, double radius) {
    t_circle circle;
    circle.radius = radius;
    circle.centre_x = centre_x;
    circle.centre_y = centre_y;
    circle.update_bounding_box();
    circle.area = k_pi * radius * radius;
    return circle;
}

t_shape result_shape(const t_shape& source) {
    t_shape shape;
    if (source.polygon)
        shape.polygon = result_polygon(*source.polygon);
    else if (source.circle)
        shape.circle = result_circle(source.circle->centre_x, source.circle->centre_y,
                                     source.circle->radius);
    return shape;
}

// Finest raster row height, as a fraction of the largest sheet side: 100,000 rows already
// resolve a 3 m sheet to 0.03 mm, and finer rows only cost memory and time (a denormal height
// would ask for more rows than any raster holds).
constexpr double k_finest_resolution_ratio = 1e-5;

// The raster row height the engine gets for these sheets. A non-positive value takes the
// engine's default; otherwise the height is kept between the finest height above and the
// largest sheet side itself (a coarser row says nothing more about the sheet).
double bounded_resolution(double resolution, const t_stock_list& stock) {
    if (!(resolution > 0.0)) return resolution;  // also NaN: the engine's setter takes its default
    double largest_side = 0.0;
    for (const t_stock_row& row : stock.items)
        largest_side = std::max({largest_side, std::abs(row.length.to_double()), std::abs(row.width.to_double())});
    if (!(largest_side > 0.0) || !std::isfinite(largest_side)) return resolution;
    return std::clamp(resolution, largest_side * k_finest_resolution_ratio, largest_side);
}

}  // namespace

void set_true_shape_engine_parameters(t_optimization_manager& manager) {
    const t_true_shape_parameters& p = manager.technical_parameters.true_shape;
    t_true_shape_optimizer& engine = *manager.true_shape_engine;
    // The byte settings go through as their unsigned bytes, so a negative stored value is out
    // of range and meets the setter's clamp.
    // A negative or non-finite cutter would shrink the parts and let them overlap or leave
    // the sheet; nothing can cut with it, so it is taken as no cutter.
    engine.set_cutter_diameter(std::isfinite(p.cutter_diameter) && p.cutter_diameter > 0.0 ? p.cutter_diameter : 0.0);
    // Through run_cutter_type, as the hand edits' gaps take it: the engine's setter would keep
    // the last run's type for a value out of range.
    engine.set_cutter_type(run_cutter_type(p.cutter_type));
    engine.set_optimization_level(p.optimization_level);
    engine.set_starting_corner(static_cast<uint8_t>(p.starting_corner));
    engine.set_starting_direction(static_cast<uint8_t>(p.starting_direction));
    engine.set_precision(p.precision);
    engine.set_random_seed(p.random_seed);
    engine.set_resolution(p.resolution);
    engine.set_rotation_center(static_cast<uint8_t>(p.rotation_center));
    // A count stated for a bigger machine runs with the processors here; the parameters keep it.
    engine.set_num_threads(run_thread_count(p.num_threads, processor_count()));
}

int32_t fed_piece_copies(int32_t part_copies) { return std::min(part_copies, k_max_fed_piece_copies); }

int32_t fed_stock_copies(const t_stock_list& stock, int32_t stock_copies, int32_t piece_copies) {
    int64_t usable = 0;
    for (const t_stock_row& row : stock.items) usable += std::clamp(row.quantity, 0, piece_copies);
    return static_cast<int32_t>(std::min<int64_t>(stock_copies, usable));
}

void run_true_shape_engine(t_optimization_manager& manager, const t_parts_list& parts,
                           int32_t part_copies, const t_stock_list& stock, int32_t stock_copies) {
    if (part_copies <= 0 || stock_copies <= 0) return;
    part_copies = fed_piece_copies(part_copies);
    stock_copies = fed_stock_copies(stock, stock_copies, part_copies);
    if (stock_copies <= 0) return;
    t_true_shape_optimizer& engine = *manager.true_shape_engine;
    engine.set_resolution(bounded_resolution(manager.technical_parameters.true_shape.resolution, stock));
    const uint8_t parts_inside_allowed = manager.technical_parameters.true_shape.allow_part_in_part;
    std::vector<t_fed_hole> holes;

    // Describing a large outline takes a while and the engine sees a stop only once its
    // preparation reports: a stop seen here ends the group without a run, the records fed so
    // far dropped as a run would drop them.
    const auto stopped = [&] {
        if (!manager.is_stopped()) return false;
        engine.set_part_count(0);
        engine.set_sheet_count(0);
        return true;
    };
    if (stopped()) return;
    engine.set_part_count(part_copies);
    int32_t p = 0;
    std::vector<uint8_t> closed_holes;
    for (const t_part_row& row : parts.items) {
        closed_holes.clear();
        if (parts_inside_allowed && row.quantity > 0 && p < part_copies && row.shape) {
            collect_holes(*row.shape, holes);
            find_holes_holding_holes(holes, closed_holes);
        }
        for (int32_t copy = 0; copy < row.quantity && p < part_copies; ++copy, ++p) {
            feed_part(engine, p, row, parts_inside_allowed, closed_holes, holes);
            if (stopped()) return;
        }
    }

    engine.set_sheet_count(stock_copies);
    int32_t s = 0;
    for (size_t j = 0; j < stock.items.size(); ++j) {
        const t_stock_row& row = stock.items[j];
        const int32_t copies = std::min(row.quantity, part_copies);
        for (int32_t copy = 0; copy < copies && s < stock_copies; ++copy, ++s) {
            feed_sheet(engine, s, row, static_cast<int32_t>(j), holes);
            if (stopped()) return;
        }
    }

    engine.optimize();
}

void relay_progress(void* user_data) {
    t_optimization_manager& manager = manager_of(user_data);
    if (manager.is_stopped()) manager.true_shape_engine->request_stop();
    if (manager.progress_callback) manager.progress_callback();
}

void relay_true_shape_progress(void* user_data) { relay_progress(user_data); }

void on_true_shape_single_sheet(void* /*manager*/) {}

void on_true_shape_results(void* user_data) {
    t_optimization_manager& manager = manager_of(user_data);
    const t_true_shape_optimizer& engine = *manager.true_shape_engine;
    manager.true_shape_sheet_count = engine.solver.result_sheet_count();
    manager.true_shape_placed_count = engine.solver.placed_piece_count;
    const t_technical_parameters& parameters = manager.technical_parameters;
    for (int32_t i = 0; i < manager.true_shape_sheet_count; ++i) {
        t_nested_sheet sheet;
        convert_nested_sheet(manager, sheet, i);
        sheet.quantity = 1;
        const double price = in_range(sheet.index, manager.stock.items.size())
                                 ? manager.stock.items[static_cast<size_t>(sheet.index)].price
                                 : 0.0;
        sheet.solution_cost = nested_parts_cost(sheet, price, parameters.price_per_what);
        const size_t before = manager.true_shape_results.size();
        const int32_t index = merge_nested_sheet(manager.true_shape_results, std::move(sheet));
        if (manager.true_shape_results.size() > before)
            manager.true_shape_results[static_cast<size_t>(index)].count_parts_in_holes(
                parameters.true_shape.precision);
    }
}

void convert_nested_sheet(t_optimization_manager& manager, t_nested_sheet& sheet, int32_t i) {
    t_true_shape_optimizer& engine = *manager.true_shape_engine;
    const t_true_shape_solver& solver = engine.solver;
    if (!in_range(i, solver.result_sheets.size())) return;
    const t_true_shape_result_sheet& result = solver.result_sheets[static_cast<size_t>(i)];
    if (!in_range(result.sheet_index, solver.sheets.size())) return;
    const int32_t s = result.sheet_index;
    const t_true_shape_sheet& record = solver.sheets[static_cast<size_t>(s)];

    // A degenerate sheet without area covers nothing (rather than a share of infinity).
    sheet.area_covered = record.net_area > 0.0 ? result.placed_area / record.net_area : 0.0;
    sheet.quantity = 1;
    sheet.engine_sheet_number = s;
    sheet.main_shape.clear();
    if (record.kind == 1 && record.circle)
        sheet.main_shape.circle =
            result_circle(record.circle->centre_x, record.circle->centre_y, record.circle->radius);
    else if (record.outline)
        sheet.main_shape.polygon = result_polygon(*record.outline);
    sheet.holes.clear();
    sheet.holes.reserve(record.holes.size());
    for (const t_hole& hole : record.holes) {
        t_hole& copy = sheet.holes.emplace_back();
        copy.shape = result_shape(hole.shape);
        copy.index = hole.index;
    }
    sheet.stock_number = record.sheet_tag;
    sheet.index = record.sheet_tag;
    sheet.trim = record.margin;
    sheet.sheet_reference_value = record.net_area;
    sheet.priority = record.sheet_group;
    sheet.solution_cost = 0.0;

    const int32_t piece_count = result.piece_count;
    sheet.pieces.clear();
    sheet.pieces.reserve(piece_count > 0 ? static_cast<size_t>(piece_count) : 0);
    for (int32_t j = 0; j < piece_count; ++j) {
        t_result_piece placed;
        if (!engine.get_result_piece(i, j, placed)) continue;
        const t_true_shape_placement& placement = result.placements[static_cast<size_t>(j)];
        t_nested_piece& piece = sheet.pieces.emplace_back();
        if (placed.kind == 1)
            piece.main_shape.circle = result_circle(placed.centre_x, placed.centre_y, placed.radius);
        else if (placement.outline)
            piece.main_shape.polygon = result_polygon(*placement.outline);
        piece.rotated_angle = placed.angle;
        piece.mirrored = placed.mirrored;
        piece.offset_x = placed.offset_x;
        piece.offset_y = placed.offset_y;
        piece.engine_part_number = placed.part_tag;
        piece.index = placed.part_tag;
        if (in_range(placed.part_tag, manager.parts.items.size())) {
            const t_part_row& row = manager.parts.items[static_cast<size_t>(placed.part_tag)];
            piece.label = row.label;
            piece.customer = row.customer;
            piece.color = static_cast<int32_t>(row.color);
            piece.rotation_step = row.rotation_step;
        }
        const t_true_shape_part& part = solver.parts[static_cast<size_t>(placed.part_index)];
        const size_t hole_count = std::min(
            {static_cast<size_t>(placed.n_holes > 0 ? placed.n_holes : 0),
             placement.holes.size(), part.holes.size()});
        piece.holes.reserve(hole_count);
        for (size_t k = 0; k < hole_count; ++k) {
            t_hole& hole = piece.holes.emplace_back();
            hole.shape = result_shape(placement.holes[k].shape);
            hole.index = part.holes[k].index;
        }
    }
}

double nested_parts_cost(const t_nested_sheet& sheet, double price, int32_t price_per_what) {
    const double covered = sheet.area_covered * nested_sheet_net_area(sheet);
    if (price_per_what == 1) return covered * price;
    const double area = nested_outline_area(sheet.main_shape);
    return area > 0.0 ? covered * price / area : 0.0;
}

void refigure_nested_sheet(t_nested_sheet& sheet, const t_stock_list& stock, int32_t price_per_what) {
    sheet.area_covered = nested_covered_share(sheet);
    if (in_range(sheet.index, stock.items.size()))
        sheet.solution_cost =
            nested_parts_cost(sheet, stock.items[static_cast<size_t>(sheet.index)].price, price_per_what);
}
