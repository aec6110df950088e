/*
 * Takes the parts, sheets and settings of a nesting run, carries out the run and hands back the
 * placed pieces. A count call creates blank records, a set call then gives one record its kind and
 * the sizes of its arrays, and after that vertices, arcs, holes and angles are filled in by index.
 * Part and sheet input with a bad index, or made while a run is active, is dropped without a
 * report. Two solver flags, stop_requested and idle, control this: optimize clears both while it
 * works and sets both when it ends, after which the results can be read piece by piece.
 */
#include "engines/true_shape/true_shape_optimizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/platform/steady_clock.h"
#include "engines/true_shape/result_sheets.h"
#include "engines/true_shape/run_preparation.h"
#include "engines/true_shape/start_corner.h"

namespace {

// A new hole slot as the input operations define it: kind 0 a polygon of vertex_count zeroed
// vertices with straight edges, any other kind a circle.
void define_hole_shape(t_hole& hole, uint8_t kind, int32_t vertex_count, double centre_x,
                       double centre_y, double radius) {
    // Polygon and circle are separate optionals, so the slot is emptied first. Otherwise a hole
    // redefined from polygon to circle would keep its old polygon, and hole_polygon would go on
    // handing it out.
    hole.shape.clear();
    if (kind == 0) {
        hole.shape.polygon.emplace(vertex_count);
    } else {
        t_circle circle;
        circle.radius = radius;
        circle.centre_x = centre_x;
        circle.centre_y = centre_y;
        hole.shape.circle = circle;
    }
}

t_circle make_circle(double centre_x, double centre_y, double radius) {
    t_circle circle;
    circle.radius = radius;
    circle.centre_x = centre_x;
    circle.centre_y = centre_y;
    return circle;
}

// Writing vertex i also makes edge i straight again, so the arc of an edge has to be set after the
// vertex of the same index. Setting vertex 1 again after arc 1 turns that edge back into a line.
// Callers check i against the vertices alone, which relies on the polygon having an edge slot for
// each vertex.
void set_vertex(t_polygon& polygon, int32_t i, double x, double y, int32_t tag) {
    polygon.vertices[static_cast<size_t>(i)] = t_vertex{x, y, tag};
    t_arc& edge = polygon.edges[static_cast<size_t>(i)];
    edge.is_arc = 0;
    edge.bulge = 0.0;
}

// The arc is described by its centre and direction, with the bulge held at 0. No radius is taken
// and the vertices stay as they are, so the centre has to fit the end points the caller entered.
void set_arc(t_polygon& polygon, int32_t i, double centre_x, double centre_y, uint8_t direction,
             int32_t tag) {
    t_arc& edge = polygon.edges[static_cast<size_t>(i)];
    edge.is_arc = 1;
    edge.bulge = 0.0;
    edge.centre = t_point{centre_x, centre_y};
    edge.direction = direction;
    edge.tag = tag;
}

bool index_in(int32_t i, size_t count) { return i >= 0 && static_cast<size_t>(i) < count; }

// The polygon of hole k, when the hole exists and is a polygon.
t_polygon* hole_polygon(std::vector<t_hole>& holes, int32_t k) {
    if (!index_in(k, holes.size())) return nullptr;
    std::optional<t_polygon>& polygon = holes[static_cast<size_t>(k)].shape.polygon;
    return polygon ? &*polygon : nullptr;
}

}  // namespace

t_true_shape_optimizer::~t_true_shape_optimizer() {
    clear_true_shape_solver(solver);
}

// Both flags are needed. During a run request_stop sets the first one at once, but idle stays 0
// until optimize has wound down, so input remains locked and results unreadable in between.
bool t_true_shape_optimizer::is_idle() const {
    return solver.stop_requested.load(std::memory_order_relaxed) != 0 &&
           solver.idle.load(std::memory_order_relaxed) != 0;
}

// This asks for a stop and returns without waiting. The run goes on until it next looks at the
// flag, and optimize itself reports the end through idle.
void t_true_shape_optimizer::request_stop() {
    solver.stop_requested.store(1, std::memory_order_relaxed);
}

// ---- parameters ----

void t_true_shape_optimizer::set_optimization_level(int32_t n) {
    if (!is_idle()) return;
    solver.parameters.optimization_level = n < 1 ? 1 : n;
}

// Values of 1e-8 and below, negative ones and NaN fail the comparison and become 1e-6, while 1e-7
// is kept. set_part uses the precision in force at the time of its call to judge the rotation
// step, so a later change does not alter the angles of parts already defined.
void t_true_shape_optimizer::set_precision(double p) {
    solver.parameters.precision = p > 1e-8 ? p : 1e-6;
}

void t_true_shape_optimizer::set_cutter_diameter(double d) {
    if (!is_idle()) return;
    solver.parameters.cutter_diameter = d;
}

void t_true_shape_optimizer::set_rotation_center(uint8_t v) {
    if (!is_idle()) return;
    solver.parameters.rotation_center = v <= 1 ? v : 1;
}

void t_true_shape_optimizer::set_resolution(double r) {
    if (!is_idle()) return;
    solver.parameters.resolution = r > 0.0 ? r : 1.0;
}

void t_true_shape_optimizer::set_starting_corner(uint8_t v) {
    if (!is_idle()) return;
    solver.parameters.starting_corner = v <= 3 ? v : 0;
}

void t_true_shape_optimizer::set_starting_direction(uint8_t v) {
    if (!is_idle()) return;
    solver.parameters.starting_direction = v <= 1 ? v : 0;
}

// An unknown value leaves the earlier cutter type in place, unlike the corner and direction
// setters, which fall back to 0, and the rotation centre, which falls back to 1.
void t_true_shape_optimizer::set_cutter_type(uint8_t v) {
    if (!is_idle()) return;
    if (v <= 1) solver.parameters.cutter_type = v;
}

// Takes effect at the next optimize call, which seeds the generator from it. The value is
// converted to unsigned there, so -1 is a valid seed and becomes 4294967295.
void t_true_shape_optimizer::set_random_seed(int32_t s) {
    solver.parameters.random_seed = s;
}

void t_true_shape_optimizer::set_num_threads(int32_t n) {
    // The evaluation splits a batch into num_threads chunks: fewer than one is meaningless.
    solver.parameters.num_threads = n < 1 ? 1 : n;
}

// ---- parts ----

t_true_shape_part* t_true_shape_optimizer::input_part(int32_t p) {
    // This is the shared gate of the part setters: a null result means a run is active or p is out
    // of range, and the setter then returns without a change. The pointer leads into solver.parts,
    // so it must not be kept across set_part_count.
    if (!is_idle() || !index_in(p, solver.parts.size())) return nullptr;
    return &solver.parts[static_cast<size_t>(p)];
}

t_true_shape_sheet* t_true_shape_optimizer::input_sheet(int32_t s) {
    if (!is_idle() || !index_in(s, solver.sheets.size())) return nullptr;
    return &solver.sheets[static_cast<size_t>(s)];
}

// Earlier part records are dropped even when n is the same as before, so this call comes ahead of
// all other part input. Zero or a negative n leaves an empty list, with which optimize skips the
// search.
void t_true_shape_optimizer::set_part_count(int32_t n) {
    if (!is_idle()) return;
    solver.parts = {};
    solver.part_groups = {};
    solver.part_count = 0;
    if (n <= 0) return;
    solver.parts.resize(static_cast<size_t>(n));
    for (int32_t p = 0; p < n; ++p) {
        t_true_shape_part& part = solver.parts[static_cast<size_t>(p)];
        part.kind = 0;
        part.part_index = p;
    }
    solver.part_groups.assign(static_cast<size_t>(n), 0);
    solver.part_count = n;
}

// The shapes and fields common to set_part and set_part_rotation_table; the record has been
// cleared and its angles set by the caller.
void t_true_shape_optimizer::define_part(int32_t p, uint8_t kind, int32_t vertex_count,
                                         double centre_x, double centre_y, double radius,
                                         int32_t n_holes, double reference_x,
                                         double reference_y, uint8_t mirror_allowed,
                                         int32_t part_tag) {
    // The work_ shapes and holes are merely given their sizes here; the vertex, arc and hole
    // setters write to the input shapes alone. A kind other than 0 or 1 gets neither a shape nor
    // hole slots.
    t_true_shape_part& part = solver.parts[static_cast<size_t>(p)];
    const int32_t hole_count = n_holes > 0 ? n_holes : 0;
    if (kind == 0 || kind == 1) {
        if (kind == 0) {
            part.outline.emplace(vertex_count);
            part.work_outline.emplace(vertex_count);
        } else {
            part.circle = make_circle(centre_x, centre_y, radius);
            part.work_circle.emplace();
        }
        // A circle without holes never gets hole arrays.
        if (hole_count > 0) {
            part.holes.assign(static_cast<size_t>(hole_count), t_hole{});
            part.work_holes.assign(static_cast<size_t>(hole_count), t_hole{});
        }
    }
    // Any non-zero flag allows the mirror image; the orientation tables count 1 + the flag.
    part.mirror_allowed = mirror_allowed != 0 ? 1 : 0;
    part.part_tag = part_tag;
    part.part_index = p;
    part.kind = kind;
    // Follows the slots that were really made, not the request: a part of kind 5 asked to have 3
    // holes reports 0.
    part.n_holes = part.holes.empty() ? 0 : hole_count;
    part.reference_x = reference_x;
    part.reference_y = reference_y;
}

// The number of whole steps in a full turn, and at least 1: a step of 90 gives 4, 100 gives 3
// because 3.6 is cut off, and 400 gives 1. A step that is negative, not finite or within the
// precision of zero also gives 1.
int32_t rotations_of_step(double step, double precision) {
    if (precision >= std::fabs(step) || step < 0.0 || !std::isfinite(step)) return 1;
    // A step beyond a full turn still leaves the part its unturned orientation.
    const double ratio = std::max(1.0, 360.0 / step);
    // The limit is tested in double before the cast, since a tiny step can give a ratio beyond the
    // range of int32_t, and converting such a value is undefined.
    return ratio >= static_cast<double>(k_max_rotation_count) ? k_max_rotation_count
                                                             : static_cast<int32_t>(ratio);
}

// Has to come before the vertex, arc, hole and single-angle calls for the part, because it clears
// the record and builds new shapes. A refused call, such as one with a negative vertex count,
// leaves the old record untouched.
void t_true_shape_optimizer::set_part(int32_t p, uint8_t kind, int32_t vertex_count,
                                      double centre_x, double centre_y, double radius,
                                      int32_t n_holes, double rotation_step, double reference_x,
                                      double reference_y, uint8_t mirror_allowed,
                                      int32_t /*reserved*/, int32_t part_tag) {
    t_true_shape_part* part = input_part(p);
    if (!part || vertex_count < 0) return;
    clear_true_shape_part(*part);
    if (kind == 0 || kind == 1) {
        const double precision = solver.parameters.precision;
        // A circle without holes looks the same at every angle, so it gets the single angle 0
        // whatever the step. Steps from which no series of angles can be built end here too.
        if ((kind == 1 && n_holes <= 0) || precision >= std::fabs(rotation_step) ||
            rotation_step < 0.0 || !std::isfinite(rotation_step)) {
            part->rotation_count = 1;
            part->angles.assign(1, 0.0);
        } else {
            const int32_t n = rotations_of_step(rotation_step, precision);
            part->rotation_count = n;
            // n + 1 angles: the last one (n x step) is stored but not among the n that count.
            part->angles.resize(static_cast<size_t>(n) + 1);
            // A step of 90 gives n = 4 and the five angles 0, 90, 180, 270 and 360. Multiplying by
            // i instead of adding up the step keeps rounding errors from building up along the
            // table.
            for (int32_t i = 0; i <= n; ++i)
                part->angles[static_cast<size_t>(i)] = static_cast<double>(i) * rotation_step;
        }
    }
    define_part(p, kind, vertex_count, centre_x, centre_y, radius, n_holes, reference_x,
                reference_y, mirror_allowed, part_tag);
    // Kept as the caller gave it, even when the step was not used above and the part has the
    // single angle 0.
    part->rotation_step = rotation_step;
}

// The alternative to set_part for angles that follow no fixed step. The table starts as zeros and
// set_part_rotation fills it one entry at a time, so an entry left out stays a further rotation by
// 0. It holds exactly rotation_count angles, without the extra one that set_part stores.
void t_true_shape_optimizer::set_part_rotation_table(int32_t p, uint8_t kind,
                                                     int32_t vertex_count, double centre_x,
                                                     double centre_y, double radius,
                                                     int32_t n_holes, int32_t angle_count,
                                                     double reference_x, double reference_y,
                                                     uint8_t mirror_allowed,
                                                     int32_t /*reserved*/, int32_t part_tag) {
    t_true_shape_part* part = input_part(p);
    if (!part || vertex_count < 0) return;
    clear_true_shape_part(*part);
    if (kind == 0 || kind == 1) {
        int32_t count = angle_count < 1 ? 1 : angle_count;
        if (kind == 1 && n_holes <= 0) count = 1;
        part->rotation_count = count;
        part->angles.assign(static_cast<size_t>(count), 0.0);
    }
    define_part(p, kind, vertex_count, centre_x, centre_y, radius, n_holes, reference_x,
                reference_y, mirror_allowed, part_tag);
    part->rotation_step = 0.0;
}

void t_true_shape_optimizer::set_part_rotation(int32_t p, int32_t k, double angle) {
    t_true_shape_part* part = input_part(p);
    // The test against rotation_count is stricter than the one against the array for parts made by
    // set_part: with a step of 90 the array holds five angles, yet k = 4 is refused because four
    // count.
    if (!part || part->angles.empty() || k < 0 || k >= part->rotation_count ||
        !index_in(k, part->angles.size()))
        return;
    part->angles[static_cast<size_t>(k)] = angle;
}

void t_true_shape_optimizer::set_part_vertex(int32_t p, int32_t i, double x, double y,
                                             int32_t tag) {
    t_true_shape_part* part = input_part(p);
    if (!part || !part->outline || !index_in(i, part->outline->vertices.size())) return;
    set_vertex(*part->outline, i, x, y, tag);
}

void t_true_shape_optimizer::set_part_arc(int32_t p, int32_t i, double centre_x,
                                          double centre_y, uint8_t direction, int32_t tag) {
    t_true_shape_part* part = input_part(p);
    if (!part || !part->outline || !index_in(i, part->outline->edges.size())) return;
    set_arc(*part->outline, i, centre_x, centre_y, direction, tag);
}

void t_true_shape_optimizer::set_part_hole(int32_t p, int32_t k, uint8_t kind,
                                           int32_t vertex_count, double centre_x,
                                           double centre_y, double radius,
                                           uint8_t parts_inside_allowed, int32_t index) {
    t_true_shape_part* part = input_part(p);
    // Hole slots exist when set_part or set_part_rotation_table was given a hole count, so k is
    // checked against those. The slot has no polygon until this call defines one, and hole
    // vertices and arcs sent earlier are ignored.
    if (!part || !index_in(k, part->holes.size()) || vertex_count < 0) return;
    t_hole& hole = part->holes[static_cast<size_t>(k)];
    define_hole_shape(hole, kind, vertex_count, centre_x, centre_y, radius);
    hole.parts_inside_allowed = parts_inside_allowed;
    hole.rasterise_flag = parts_inside_allowed;
    hole.index = index;
}

void t_true_shape_optimizer::set_part_hole_vertex(int32_t p, int32_t k, int32_t i, double x,
                                                  double y, int32_t tag) {
    t_true_shape_part* part = input_part(p);
    if (!part) return;
    // Gives null for a circular or still undefined hole as well as for a bad k, so vertices sent
    // to such a hole have no effect.
    t_polygon* polygon = hole_polygon(part->holes, k);
    if (!polygon || !index_in(i, polygon->vertices.size())) return;
    set_vertex(*polygon, i, x, y, tag);
}

void t_true_shape_optimizer::set_part_hole_arc(int32_t p, int32_t k, int32_t i,
                                               double centre_x, double centre_y,
                                               uint8_t direction, int32_t tag) {
    t_true_shape_part* part = input_part(p);
    if (!part) return;
    t_polygon* polygon = hole_polygon(part->holes, k);
    if (!polygon || !index_in(i, polygon->edges.size())) return;
    set_arc(*polygon, i, centre_x, centre_y, direction, tag);
}

// ---- sheets ----

void t_true_shape_optimizer::set_sheet_count(int32_t n) {
    if (!is_idle()) return;
    solver.sheets = {};
    solver.sheet_groups = {};
    solver.sheet_count = 0;
    if (n <= 0) return;
    solver.sheets.resize(static_cast<size_t>(n));
    for (int32_t s = 0; s < n; ++s) {
        t_true_shape_sheet& sheet = solver.sheets[static_cast<size_t>(s)];
        sheet.kind = 0;
        sheet.sheet_index = s;
    }
    solver.sheet_groups.assign(static_cast<size_t>(n), 0);
    solver.sheet_count = n;
}

// Must precede the vertex, arc and hole calls of the sheet, since it clears the record. In
// contrast to parts, the hole slots are made whatever the kind, and n_holes repeats the requested
// count, with negative requests taken as 0.
void t_true_shape_optimizer::set_sheet(int32_t s, uint8_t kind, int32_t vertex_count,
                                       double centre_x, double centre_y, double radius,
                                       int32_t n_holes, int32_t sheet_tag) {
    t_true_shape_sheet* sheet = input_sheet(s);
    if (!sheet || vertex_count < 0) return;
    clear_true_shape_sheet(*sheet);
    if (kind == 0) {
        sheet->outline.emplace(vertex_count);
        sheet->work_outline.emplace(vertex_count);
    } else if (kind == 1) {
        sheet->circle = make_circle(centre_x, centre_y, radius);
        sheet->work_circle.emplace();
    }
    const int32_t hole_count = n_holes > 0 ? n_holes : 0;
    if (hole_count > 0) {
        sheet->holes.assign(static_cast<size_t>(hole_count), t_hole{});
        sheet->work_holes.assign(static_cast<size_t>(hole_count), t_hole{});
        sheet->final_holes.assign(static_cast<size_t>(hole_count), t_hole{});
    }
    sheet->kind = kind;
    sheet->sheet_tag = sheet_tag;
    sheet->n_holes = hole_count;
    sheet->sheet_index = s;
    sheet->sheet_group = 0;
    sheet->margin = 0.0;
}

void t_true_shape_optimizer::set_sheet_vertex(int32_t s, int32_t i, double x, double y,
                                              int32_t tag) {
    t_true_shape_sheet* sheet = input_sheet(s);
    if (!sheet || !sheet->outline || !index_in(i, sheet->outline->vertices.size())) return;
    set_vertex(*sheet->outline, i, x, y, tag);
}

void t_true_shape_optimizer::set_sheet_arc(int32_t s, int32_t i, double centre_x,
                                           double centre_y, uint8_t direction, int32_t tag) {
    t_true_shape_sheet* sheet = input_sheet(s);
    if (!sheet || !sheet->outline || !index_in(i, sheet->outline->edges.size())) return;
    set_arc(*sheet->outline, i, centre_x, centre_y, direction, tag);
}

void t_true_shape_optimizer::set_sheet_hole(int32_t s, int32_t k, uint8_t kind,
                                            int32_t vertex_count, double centre_x,
                                            double centre_y, double radius, double value,
                                            int32_t index) {
    t_true_shape_sheet* sheet = input_sheet(s);
    if (!sheet || !index_in(k, sheet->holes.size()) || vertex_count < 0) return;
    // Defining the hole again replaces its shape, so its vertices and arcs have to be entered anew
    // afterwards.
    t_hole& hole = sheet->holes[static_cast<size_t>(k)];
    define_hole_shape(hole, kind, vertex_count, centre_x, centre_y, radius);
    // Nothing is ever placed inside a hole of the sheet itself.
    hole.parts_inside_allowed = 0;
    hole.value = value;
    hole.index = index;
}

void t_true_shape_optimizer::set_sheet_hole_vertex(int32_t s, int32_t k, int32_t i, double x,
                                                   double y, int32_t tag) {
    t_true_shape_sheet* sheet = input_sheet(s);
    if (!sheet) return;
    t_polygon* polygon = hole_polygon(sheet->holes, k);
    if (!polygon || !index_in(i, polygon->vertices.size())) return;
    set_vertex(*polygon, i, x, y, tag);
}

void t_true_shape_optimizer::set_sheet_hole_arc(int32_t s, int32_t k, int32_t i,
                                                double centre_x, double centre_y,
                                                uint8_t direction, int32_t tag) {
    t_true_shape_sheet* sheet = input_sheet(s);
    if (!sheet) return;
    t_polygon* polygon = hole_polygon(sheet->holes, k);
    if (!polygon || !index_in(i, polygon->edges.size())) return;
    set_arc(*polygon, i, centre_x, centre_y, direction, tag);
}

// ---- the run ----

void t_true_shape_optimizer::optimize() {
    if (!is_idle()) return;
    // The cursor node points into the result list, which this run is about to rebuild. Forgetting
    // it here keeps get_result_piece from reading through a pointer to a sheet that is gone.
    result_cursor = -1;
    result_cursor_node = nullptr;
    solver.preparation_seconds = 0.0;
    // From here until the flags are set again is_idle is false, so part and sheet input is
    // refused, also when it comes from the hooks or the progress function called during the work.
    solver.stop_requested.store(0, std::memory_order_relaxed);
    solver.idle.store(0, std::memory_order_relaxed);
    // Seeding on each run makes the generator start from the same state for the same seed, instead
    // of carrying on from the draws of the run before.
    solver.random.seed(static_cast<uint32_t>(solver.parameters.random_seed));

    const double preparation_start = steady_seconds();
    prepare_true_shape_run(solver, progress_function);
    solver.preparation_seconds = steady_seconds() - preparation_start;

    prepared_hook();
    progress_function();

    if (solver.sheet_count != 0 && solver.part_count != 0) {
        // A stop requested during preparation, in prepared_hook or in the progress call skips the
        // search. The closing steps below still run, so results_hook is called in that case too.
        if (solver.stop_requested.load(std::memory_order_relaxed) == 0 &&
            solver.idle.load(std::memory_order_relaxed) == 0) {
            const double search_start = steady_seconds();
            reset_result_sheets(solver);
            build_result_sheets(solver, progress_function, progress_hook);
            // The start corner comes after the sheets are complete, because it moves the
            // placements in place and the filling works in the normalised frame.
            apply_start_corner(solver);
            solver.search_seconds = steady_seconds() - search_start;
        }
        // The flags are set before results_hook so that the hook can read the results:
        // get_result_piece returns false as long as is_idle is false.
        solver.stop_requested.store(1, std::memory_order_relaxed);
        solver.idle.store(1, std::memory_order_relaxed);
        free_best_order(solver);
        results_hook();
        // The hook may have moved the cursor while reading, so reading starts afresh once optimize
        // returns.
        result_cursor = -1;
        result_cursor_node = nullptr;
        free_run_data(solver);
    } else {
        // Nothing to nest: the run still consumes whatever half of the input it was given.
        free_best_order(solver);
        free_run_data(solver);
    }
    // With no parts or no sheets this is where the object becomes idle again, without a call of
    // results_hook. After a search it repeats the two stores made before that hook.
    solver.stop_requested.store(1, std::memory_order_relaxed);
    solver.idle.store(1, std::memory_order_relaxed);
}

// Returns false while a run is active, for a bad sheet or piece number, and when the placement
// refers to a part or sheet record that does not exist. These checks come before the first write
// to out, so a refused call leaves it as it was.
bool t_true_shape_optimizer::get_result_piece(int32_t sheet, int32_t piece, t_result_piece& out) {
    if (!is_idle() || sheet < 0 || sheet >= solver.result_sheet_count()) return false;
    // The result list is random access here; the cursor is kept because callers read it.
    if (sheet != result_cursor || result_cursor_node == nullptr) {
        result_cursor = sheet;
        result_cursor_node = &solver.result_sheets[static_cast<size_t>(sheet)];
    }
    const t_true_shape_result_sheet& result = *result_cursor_node;
    if (piece < 0 || piece >= result.piece_count ||
        !index_in(piece, result.placements.size()))
        return false;
    const t_true_shape_placement& placement = result.placements[static_cast<size_t>(piece)];
    if (!index_in(placement.part_index, solver.parts.size()) ||
        !index_in(result.sheet_index, solver.sheets.size()))
        return false;
    const t_true_shape_part& part = solver.parts[static_cast<size_t>(placement.part_index)];
    const t_true_shape_sheet& sheet_record =
        solver.sheets[static_cast<size_t>(result.sheet_index)];

    out.mirrored = placement.mirrored;
    out.part_index = placement.part_index;
    // The placement stores an index into the kept angles, not an angle: with kept angles 0, 90 and
    // 180, rotation 2 reports 180. An index outside the table reports 0.
    out.angle = index_in(placement.rotation, part.kept_angles.size())
                    ? part.kept_angles[static_cast<size_t>(placement.rotation)]
                    : 0.0;
    out.sheet_index = result.sheet_index;
    out.sheet_tag = sheet_record.sheet_tag;
    out.part_tag = part.part_tag;
    out.n_holes = part.n_holes;
    out.offset_x = placement.offset_x;
    out.offset_y = placement.offset_y;
    out.kind = part.kind;
    // The fields that do not apply to the kind are set to 0, so a record reused from an earlier
    // call carries no old circle or vertex count. A missing outline or circle also reads as 0.
    if (part.kind == 0) {
        out.vertex_count = placement.outline ? placement.outline->count() : 0;
        out.centre_x = out.centre_y = out.radius = 0.0;
    } else {
        out.vertex_count = 0;
        out.centre_x = placement.circle ? placement.circle->centre_x : 0.0;
        out.centre_y = placement.circle ? placement.circle->centre_y : 0.0;
        out.radius = placement.circle ? placement.circle->radius : 0.0;
    }
    return true;
}
