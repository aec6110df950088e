/*
 * Brings the parts and sheets of a run into the form the search works on: areas, sort orders,
 * groups of equal items, sheets turned to the starting corner and moved to (0, 0), and rasters.
 * prepare_true_shape_run takes the steps in a fixed order, because later ones read what earlier
 * ones left: edges before areas, areas before orders, orders before groups, final outlines before
 * the column scale. Equal neighbours in an order share rasters, so the comparison functions here
 * also decide how many rasters are made. Results are stored in the solver, and a stop noticed
 * between two steps frees them.
 */
#include "engines/true_shape/run_preparation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/arc_geometry.h"
#include "core/outline_crossings.h"
#include "core/polygon_operations.h"
#include "engines/true_shape/part_orientations.h"

namespace {

// A difference of exactly `tol` still counts as equal; a value that is not a number is not within
// any tolerance.
bool within(double a, double b, double tol) { return std::fabs(a - b) <= tol; }

// Negative counts become 0; a plain cast would turn them into huge sizes.
size_t to_size(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

// Stop: the orders and all run data go, and the engine marks the run as ended by itself.
void abandon_preparation(t_true_shape_solver& solver) {
    free_best_order(solver);
    free_run_data(solver);
    solver.idle.store(1, std::memory_order_relaxed);
}

// One progress call followed by the stop test; false (with everything freed) on a stop.
bool progress_and_continue(t_true_shape_solver& solver, const t_engine_callback& progress) {
    // The call comes before the test, so a stop raised inside the callback takes effect at once.
    // After false the run data are gone and the caller has to return without reading them.
    progress();
    if (!solver.stop_is_requested()) return true;
    abandon_preparation(solver);
    return false;
}

// The box is shifted along with the centre and not derived anew, so it must be current on entry.
void translate_circle(t_circle& circle, double dx, double dy) {
    circle.centre_x += dx;
    circle.centre_y += dy;
    circle.min_x += dx;
    circle.max_x += dx;
    circle.min_y += dy;
    circle.max_y += dy;
}

void translate_hole(t_hole& hole, double dx, double dy) {
    if (hole.shape.polygon) hole.shape.polygon->translate(dx, dy);
    if (hole.shape.circle) translate_circle(*hole.shape.circle, dx, dy);
}

// Outlines handed to the rasteriser run counter-clockwise. A clockwise input, and any
// outline after a reflecting start-corner transform, is reversed (reversing a polygon that is
// already counter-clockwise changes nothing).
void make_hole_counterclockwise(t_hole& hole, bool reflected, double tol) {
    if (!hole.shape.polygon) return;
    // The sign of `area` comes from hole_area, which ran before the start transform. It therefore
    // tells the orientation the hole was given with, and `reflected` adds what the transform did
    // to it.
    if (hole.shape.polygon->area < 0.0 || reflected) hole.shape.polygon->make_counterclockwise(tol);
}

double circle_area(const t_circle& circle) { return k_pi * circle.radius * circle.radius; }

// Area of one hole (what it takes out, outline_covered_area); refreshes the hole's box and
// area field (signed, for its orientation).
double hole_area(t_hole& hole) {
    if (hole.shape.polygon) {
        t_polygon& polygon = *hole.shape.polygon;
        polygon.update_bounding_box();
        polygon.area = polygon_area(polygon);
        return outline_covered_area(polygon);
    }
    if (hole.shape.circle) {
        t_circle& circle = *hole.shape.circle;
        circle.area = circle_area(circle);
        circle.update_bounding_box();
        return circle.area;
    }
    // A hole with neither form takes nothing out.
    return 0.0;
}

// The area rule shared by parts and sheets. A polygon's area field keeps its signed area (its
// orientation); outline_area is the area the raster covers (outline_covered_area: the lobes
// of an outline that crosses itself add up instead of cancelling), with that sign.
double record_area(uint8_t kind, std::optional<t_polygon>& outline,
                   std::optional<t_circle>& circle, std::vector<t_hole>& holes,
                   double& outline_area, double& net_area) {
    if (kind == 0 && outline) {
        outline->update_bounding_box();
        outline->area = polygon_area(*outline);
        // The size comes from the covered area and the sign from the signed one: a clockwise
        // outline covering 100 gets outline_area -100. The sheet preparation reads that sign to
        // decide about reversing.
        outline_area = std::copysign(outline_covered_area(*outline), outline->area);
    } else if (circle) {
        // Also reached by a record of kind 0 that has no outline but does carry a circle.
        circle->update_bounding_box();
        circle->area = circle_area(*circle);
        outline_area = circle->area;
    } else {
        outline_area = 0.0;
    }
    // Holes are taken from the size of the outline, whatever its orientation: -100 with one hole
    // of 15 gives a net area of 85.
    double net = std::fabs(outline_area);
    for (t_hole& hole : holes) net -= hole_area(hole);
    net_area = net;
    return net;
}

// Has to run before same_edges and the area functions, so that they meet edges matching the
// current vertices.
void refresh_edges(std::optional<t_polygon>& outline, std::vector<t_hole>& holes) {
    if (outline) outline->update_edges();
    for (t_hole& hole : holes)
        if (hole.shape.polygon) hole.shape.polygon->update_edges();
}

// What quick_sort compares: `key` is an area and `part` the part's own part_index, which settles
// ties. The position in the parts list travels separately in `order`.
struct t_sort_record {
    int32_t part = 0;
    double key = 0.0;
};

// Decreasing key; keys within the tolerance are equal and then the lower part number first.
bool ordered_before(const t_sort_record& a, const t_sort_record& b, double tol) {
    // With a tolerance of 0.01 the keys 5.000 and 5.005 are equal and the lower part number goes
    // first; 5.000 against 5.020 is decided by the key.
    if (!within(a.key, b.key, tol)) return a.key > b.key;
    return a.part < b.part;
}

// In-place quicksort with the middle element as pivot, carrying `order` along. Equal keys
// (within the tolerance) fall back on the part number, so the outcome does not depend on the
// input order of identical parts.
void quick_sort(std::vector<t_sort_record>& records, std::vector<int32_t>& order, int32_t low,
                int32_t high, double tol) {
    while (low < high) {
        // A copy, because the swaps below may move the record it was taken from.
        const t_sort_record pivot = records[static_cast<size_t>((low + high) / 2)];
        int32_t i = low;
        int32_t j = high;
        while (i <= j) {
            while (i <= high && ordered_before(records[static_cast<size_t>(i)], pivot, tol)) ++i;
            while (j >= low && ordered_before(pivot, records[static_cast<size_t>(j)], tol)) --j;
            if (i <= j) {
                std::swap(records[static_cast<size_t>(i)], records[static_cast<size_t>(j)]);
                // records[i] and order[i] describe the same part, so both lists have to be swapped
                // together.
                std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        }
        // The left part is sorted by recursion; the right part becomes the range of the next pass
        // of the loop.
        if (low < j) quick_sort(records, order, low, j, tol);
        low = i;
    }
}

void sort_by_key(std::vector<t_sort_record>& records, std::vector<int32_t>& order, double tol) {
    if (records.size() > 1)
        quick_sort(records, order, 0, static_cast<int32_t>(records.size()) - 1, tol);
}

// Reads the stored width and height, so the boxes must have been refreshed; part_area does that
// earlier in the run.
double box_area(const t_true_shape_part& part) {
    if (part.kind == 0 && part.outline) return part.outline->width * part.outline->height;
    if (part.circle) return part.circle->width * part.circle->height;
    return 0.0;
}

enum class t_shape_kind { none, polygon, circle };

// A shape that holds both forms counts as a polygon, in line with shape_box_size.
t_shape_kind kind_of(const t_shape& shape) {
    if (shape.polygon) return t_shape_kind::polygon;
    if (shape.circle) return t_shape_kind::circle;
    return t_shape_kind::none;
}

// Compares hole by hole in list order, so the same holes listed in another order are not equal.
// The caller's index and value of a hole play no part.
bool equal_holes(const std::vector<t_hole>& a, const std::vector<t_hole>& b, double tol) {
    if (a.size() != b.size()) return false;
    for (size_t j = 0; j < a.size(); ++j) {
        const t_hole& ha = a[j];
        const t_hole& hb = b[j];
        const t_shape_kind kind = kind_of(ha.shape);
        // A hole without a form makes the lists unequal, even against a copy of itself; such items
        // therefore do not share a raster.
        if (kind == t_shape_kind::none || kind != kind_of(hb.shape)) return false;
        // This permission decides in flag_open_holes whether the rasterise flag is set anew, so
        // holes that differ in it may be rasterised differently.
        if (ha.parts_inside_allowed != hb.parts_inside_allowed) return false;
        if (kind == t_shape_kind::polygon) {
            if (!ha.shape.polygon->equals(*hb.shape.polygon, tol)) return false;
        } else if (!ha.shape.circle->equals(*hb.shape.circle, tol)) {
            return false;
        }
    }
    return true;
}

// The first `rotation_count` allowed angles of both parts agree.
bool equal_angles(const t_true_shape_part& a, const t_true_shape_part& b, double tol) {
    // The count is taken from `a` alone; equal_parts has compared the two rotation counts before
    // it calls this.
    const size_t n = to_size(a.rotation_count);
    if (a.angles.size() < n || b.angles.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!within(a.angles[i], b.angles[i], tol)) return false;
    return true;
}

void rotate_point_about_origin(double& x, double& y, double degrees) {
    t_point p{x, y};
    rotate_point(p, t_point{0.0, 0.0}, degrees);
    x = p.x;
    y = p.y;
}

}  // namespace

// ---- start-corner transform ----

bool start_transform_reflects(uint8_t corner, uint8_t direction) {
    // Has to agree with apply_start_transform. A turn keeps the orientation and one mirroring
    // reverses it: direction 0 mirrors for corners 1 and 3, direction 1 turns and mirrors for
    // corners 0 and 2 and merely turns for 1 and 3.
    if (direction == 1) return corner == 0 || corner == 2;
    return corner == 1 || corner == 3;
}

// Maps the caller's frame to the start-corner frame, about the origin. In direction 0 corner 0
// changes nothing, while (3, 1) becomes (-3, 1) for corner 1, (-3, -1) for corner 2 and (3, -1)
// for corner 3. Direction 1 includes a quarter turn, so width and height change places. Where a
// turn and a mirroring are combined, the turn comes first; exchanging them gives another result.
void apply_start_transform(t_polygon& polygon, uint8_t corner, uint8_t direction) {
    const t_point origin{0.0, 0.0};
    if (direction == 0) {
        if (corner == 1) polygon.mirror_x();
        else if (corner == 2) polygon.rotate(origin, 180.0);
        else if (corner == 3) polygon.mirror_y();
    } else {
        if (corner == 0) {
            polygon.rotate(origin, 90.0);
            polygon.mirror_x();
        } else if (corner == 1) {
            polygon.rotate(origin, -90.0);
        } else if (corner == 2) {
            polygon.rotate(origin, 90.0);
            polygon.mirror_y();
        } else if (corner == 3) {
            polygon.rotate(origin, 90.0);
        }
    }
    polygon.update_bounding_box();
}

// The same cases as for polygons, applied to the centre, since the radius does not change. Both
// overloads must stay in step, or circular holes would leave their place in a polygonal outline.
void apply_start_transform(t_circle& circle, uint8_t corner, uint8_t direction) {
    double& x = circle.centre_x;
    double& y = circle.centre_y;
    if (direction == 0) {
        if (corner == 1) x = -x;
        else if (corner == 2) rotate_point_about_origin(x, y, 180.0);
        else if (corner == 3) y = -y;
    } else {
        if (corner == 0) {
            rotate_point_about_origin(x, y, 90.0);
            x = -x;
        } else if (corner == 1) {
            rotate_point_about_origin(x, y, -90.0);
        } else if (corner == 2) {
            rotate_point_about_origin(x, y, 90.0);
            y = -y;
        } else if (corner == 3) {
            rotate_point_about_origin(x, y, 90.0);
        }
    }
    circle.update_bounding_box();
}

void apply_start_transform(t_hole& hole, uint8_t corner, uint8_t direction) {
    if (hole.shape.polygon) apply_start_transform(*hole.shape.polygon, corner, direction);
    if (hole.shape.circle) apply_start_transform(*hole.shape.circle, corner, direction);
}

// ---- areas and orders ----

bool same_edges(const t_polygon& a, const t_polygon& b) {
    // The comparison is exact, without a tolerance: whether edges cross can depend on the smallest
    // shift of a vertex, so a note may pass only between identical geometry.
    if (a.vertices.size() != b.vertices.size() || a.edges.size() != b.edges.size()) return false;
    for (size_t i = 0; i < a.vertices.size(); ++i)
        if (!(a.vertices[i].x == b.vertices[i].x && a.vertices[i].y == b.vertices[i].y)) return false;
    const auto same_point = [](const t_point& p, const t_point& q) { return p.x == q.x && p.y == q.y; };
    for (size_t i = 0; i < a.edges.size(); ++i) {
        const t_arc& e = a.edges[i];
        const t_arc& f = b.edges[i];
        if (!(e.is_arc == f.is_arc && e.direction == f.direction && e.radius == f.radius &&
              e.start_angle == f.start_angle && e.end_angle == f.end_angle && e.sweep_angle == f.sweep_angle &&
              e.bulge == f.bulge && same_point(e.centre, f.centre) && same_point(e.start, f.start) &&
              same_point(e.end, f.end)))
            return false;
    }
    return true;
}

void take_crossing_notes(const t_true_shape_part& from, t_true_shape_part& to) {
    // Meant for two polygon parts with the same number of holes; in other cases `to` is left as it
    // is and has to find its own answer.
    if (from.kind != 0 || to.kind != 0 || !from.outline || !to.outline || from.holes.size() != to.holes.size()) return;
    if (!same_edges(*from.outline, *to.outline)) return;
    to.outline->crossings_note = from.outline->crossings_note;
    for (size_t h = 0; h < from.holes.size(); ++h) {
        const std::optional<t_polygon>& hole = from.holes[h].shape.polygon;
        std::optional<t_polygon>& same = to.holes[h].shape.polygon;
        // The holes are checked one at a time: one that differs keeps its own note while its
        // neighbours still receive theirs.
        if (hole && same && same_edges(*hole, *same)) same->crossings_note = hole->crossings_note;
    }
}

double part_area(t_true_shape_part& part) {
    return record_area(part.kind, part.outline, part.circle, part.holes, part.outline_area,
                       part.net_area);
}

double sheet_area(t_true_shape_sheet& sheet) {
    return record_area(sheet.kind, sheet.outline, sheet.circle, sheet.holes, sheet.outline_area,
                       sheet.net_area);
}

// Both lists hold positions in `parts`, largest first. Equal keys fall back on part_index, which
// gives copies of one part a fixed sequence.
void order_parts(const std::vector<t_true_shape_part>& parts, std::vector<int32_t>& parts_by_area,
                 std::vector<int32_t>& parts_by_box, double tolerance) {
    const size_t n = parts.size();
    std::vector<t_sort_record> records(n);
    parts_by_area.resize(n);
    parts_by_box.resize(n);
    for (size_t i = 0; i < n; ++i) {
        parts_by_area[i] = static_cast<int32_t>(i);
        records[i] = {parts[i].part_index, parts[i].outline_area};
    }
    sort_by_key(records, parts_by_area, tolerance);
    // The first sort has rearranged the records, so part number and key are both written again
    // before the second.
    for (size_t i = 0; i < n; ++i) {
        parts_by_box[i] = static_cast<int32_t>(i);
        records[i] = {parts[i].part_index, box_area(parts[i])};
    }
    sort_by_key(records, parts_by_box, tolerance);
}

// ---- identity and groups ----

bool equal_parts(const t_true_shape_part& a, const t_true_shape_part& b, double tolerance,
                 bool ignore_reference) {
    // The cheap comparisons come first; outlines and holes are compared last.
    if (a.kind != b.kind || a.n_holes != b.n_holes) return false;
    if (a.kind == 1) {
        if (!a.circle || !b.circle) return false;
        if (!within(a.circle->radius, b.circle->radius, tolerance) ||
            !within(a.circle->centre_x, b.circle->centre_x, tolerance) ||
            !within(a.circle->centre_y, b.circle->centre_y, tolerance))
            return false;
        // Identical copies share their orientation entries and rasters, so they must offer the
        // same orientations: a circle that may be mirrored has twice the entries of one that
        // may not, and a circle with holes may keep several rotations.
        if (a.mirror_allowed != b.mirror_allowed || a.rotation_count != b.rotation_count)
            return false;
        // Turning a circle without holes changes nothing about its shape, so its angles matter
        // here only when there are holes.
        if (a.n_holes > 0 && !equal_angles(a, b, tolerance)) return false;
    } else {
        if (!within(a.rotation_step, b.rotation_step, tolerance)) return false;
        if (a.mirror_allowed != b.mirror_allowed || a.rotation_count != b.rotation_count)
            return false;
        if (!equal_angles(a, b, tolerance)) return false;
        // Parts with different reference points turn about different centres. The caller can leave
        // that out; the run does so when rotation_center is not 0.
        if (!ignore_reference && (!within(a.reference_x, b.reference_x, tolerance) ||
                                  !within(a.reference_y, b.reference_y, tolerance)))
            return false;
        if (!a.outline || !b.outline || !a.outline->equals(*b.outline, tolerance)) return false;
    }
    return equal_holes(a.holes, b.holes, tolerance);
}

bool equal_sheets(const t_true_shape_sheet& a, const t_true_shape_sheet& b, double tolerance) {
    if (a.kind != b.kind) return false;
    if (a.kind == 1) {
        if (!a.circle || !b.circle || !a.circle->equals(*b.circle, tolerance)) return false;
    } else {
        if (!a.outline || !b.outline || !a.outline->equals(*b.outline, tolerance)) return false;
    }
    // Holes count as well: two plates of the same outline with different holes need separate
    // rasters.
    if (a.n_holes != b.n_holes) return false;
    return equal_holes(a.holes, b.holes, tolerance);
}

bool all_parts_identical(const std::vector<t_true_shape_part>& parts,
                         std::span<const int32_t> order, double tolerance,
                         bool ignore_reference) {
    // Compares neighbours, not each part with the first. A list of one part, or an empty one,
    // counts as identical, so callers that need a part must test for that themselves.
    for (size_t i = 1; i < order.size(); ++i) {
        if (!equal_parts(parts[static_cast<size_t>(order[i])],
                         parts[static_cast<size_t>(order[i - 1])], tolerance, ignore_reference))
            return false;
    }
    return true;
}

namespace {

// Walks `items` in `order` and numbers the runs of equal neighbours from 0: an item joins the
// group of the one before it when `same` holds for the two, else it opens the next group.
template <class t_item, class t_same>
void number_equal_runs(std::vector<int32_t>& groups, const std::vector<t_item>& items,
                       std::span<const int32_t> order, t_same same) {
    // Items that do not occur in `order` keep group 0.
    groups.assign(items.size(), 0);
    if (order.empty()) return;
    int32_t counter = 0;
    groups[static_cast<size_t>(order[0])] = 0;
    for (size_t i = 1; i < order.size(); ++i) {
        const size_t p = static_cast<size_t>(order[i]);
        const size_t q = static_cast<size_t>(order[i - 1]);
        // Only neighbours are compared, so equal items that are not adjacent get different groups:
        // A A B A is numbered 0 0 1 2. The order has to bring equal items together for them to be
        // recognised.
        groups[p] = same(items[p], items[q]) ? groups[q] : ++counter;
    }
}

}  // namespace

void group_parts(t_true_shape_solver& solver, std::span<const int32_t> order, double tolerance) {
    number_equal_runs(solver.part_groups, solver.parts, order,
                      [tolerance](const t_true_shape_part& a, const t_true_shape_part& b) {
                          // Passes false, so the reference point always counts here, even when the
                          // raster sharing in prepare_true_shape_run ignores it.
                          return equal_parts(a, b, tolerance, false);
                      });
}

void group_sheets(t_true_shape_solver& solver, std::span<const int32_t> order, double tolerance) {
    number_equal_runs(solver.sheet_groups, solver.sheets, order,
                      [tolerance](const t_true_shape_sheet& a, const t_true_shape_sheet& b) {
                          return equal_sheets(a, b, tolerance);
                      });
}

int32_t count_distinct_sheets(t_true_shape_solver& solver, std::span<const int32_t> order,
                              double tolerance) {
    // Starts at 1 for the first sheet, so an empty order also gives 1; the run has returned before
    // this when there are no sheets. The comparisons are those of the raster loop, and the result
    // is the number of rasters that loop fills.
    int32_t n = 1;
    for (size_t i = 1; i < order.size(); ++i) {
        if (!equal_sheets(solver.sheets[static_cast<size_t>(order[i])],
                          solver.sheets[static_cast<size_t>(order[i - 1])], tolerance))
            ++n;
    }
    solver.distinct_sheet_count = n;
    return n;
}

// Splits the order into runs of neighbours with the same sheet_group. For the groups 7 7 9
// sheet_run_last becomes 1 2 (the last position of each run), sheet_run_of becomes 0 0 1 and the
// count is 2. It reads the field stored with the sheet, not the numbers group_sheets assigns.
void sheet_group_runs(t_true_shape_solver& solver, std::span<const int32_t> order) {
    solver.sheet_run_last.clear();
    solver.sheet_run_of.assign(order.size(), 0);
    solver.sheet_run_count = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const int32_t group = solver.sheets[static_cast<size_t>(order[i])].sheet_group;
        if (i > 0 && group == solver.sheets[static_cast<size_t>(order[i - 1])].sheet_group) {
            // The run goes on, so its last position moves up to this one.
            solver.sheet_run_last.back() = static_cast<int32_t>(i);
        } else {
            solver.sheet_run_last.push_back(static_cast<int32_t>(i));
        }
        solver.sheet_run_of[i] = static_cast<int32_t>(solver.sheet_run_last.size()) - 1;
    }
    solver.sheet_run_count = static_cast<int32_t>(solver.sheet_run_last.size());
}

// ---- sheets ----

namespace {

// The sheet's holes as its outline was prepared: turned to the starting corner and direction
// (work), then counter-clockwise and moved by the outline's shift (-mx, -my) (final).
void prepare_sheet_holes(t_true_shape_sheet& sheet, uint8_t corner, uint8_t direction, double tol,
                         double mx, double my) {
    const bool reflected = start_transform_reflects(corner, direction);
    sheet.work_holes.resize(sheet.holes.size());
    sheet.final_holes.resize(sheet.holes.size());
    for (size_t j = 0; j < sheet.holes.size(); ++j) {
        // Done on the sheet's own hole, so that both copies made from it start with current arc
        // data.
        if (sheet.holes[j].shape.polygon) sheet.holes[j].shape.polygon->update_arc_geometry();
        sheet.work_holes[j] = sheet.holes[j];
        apply_start_transform(sheet.work_holes[j], corner, direction);
        sheet.final_holes[j] = sheet.work_holes[j];
        // As with the outline, the split comes before a possible reversal, because an arc is taken
        // from its start vertex.
        if (sheet.final_holes[j].shape.polygon) split_arcs_that_miss_their_end(*sheet.final_holes[j].shape.polygon);
        make_hole_counterclockwise(sheet.final_holes[j], reflected, tol);
        // The shift is the outline's, not one from the hole's own box, so the hole keeps its place
        // within the sheet.
        translate_hole(sheet.final_holes[j], -mx, -my);
    }
}

}  // namespace

// Leaves three stages in the sheet: `outline` in the caller's frame, work_outline in the
// start-corner frame, and final_outline moved to (0, 0) for the raster. fill_result_sheet later
// needs the box corner of work_outline to undo the last move.
void prepare_polygon_sheet(t_true_shape_sheet& sheet, const t_nesting_parameters& parameters) {
    const uint8_t corner = parameters.starting_corner;
    const uint8_t direction = parameters.starting_direction;
    const bool reflected = start_transform_reflects(corner, direction);
    const double tol = parameters.precision;
    if (!sheet.outline) {
        // A sheet that was never given an outline offers no room at all.
        sheet.final_outline.emplace();
        sheet.final_outline->update_bounding_box();
        return;
    }
    sheet.outline->update_bounding_box();
    sheet.work_outline = *sheet.outline;
    apply_start_transform(*sheet.work_outline, corner, direction);

    // The outline the raster and the offset take: every arc that misses its end vertex ended on
    // its circle and a straight edge on to that vertex, as the screen and the cut file draw it
    // (they scan and grow an arc between its two vertices). Split before any reversal: an arc
    // is taken from its start vertex. The sheet's own record stays as it was given.
    sheet.final_outline.emplace(*sheet.work_outline);
    split_arcs_that_miss_their_end(*sheet.final_outline);
    // outline_area still carries the orientation here. prepare_true_shape_run removes the sign
    // after all sheets are prepared, so this function cannot run later than that.
    if (sheet.outline_area < 0.0 || reflected) sheet.final_outline->make_counterclockwise(tol);
    sheet.final_outline->update_bounding_box();
    // Taken after splitting and refreshing the box, so they belong to the outline that is
    // rasterised. A corner at (-200, 50) leads to a move by (200, -50), and the holes get the same
    // move.
    const double mx = sheet.final_outline->min_x;
    const double my = sheet.final_outline->min_y;
    sheet.final_outline->translate(-mx, -my);

    prepare_sheet_holes(sheet, corner, direction, tol, mx, my);
}

void prepare_circle_sheet(t_true_shape_sheet& sheet, const t_nesting_parameters& parameters) {
    const uint8_t corner = parameters.starting_corner;
    const uint8_t direction = parameters.starting_direction;
    if (!sheet.circle) {
        sheet.final_circle.emplace();
        return;
    }
    sheet.circle->update_bounding_box();
    sheet.work_circle = *sheet.circle;
    apply_start_transform(*sheet.work_circle, corner, direction);

    sheet.final_circle.emplace(*sheet.work_circle);
    // The margin comes off the radius, so the final circle is the usable area. Radius 100 with a
    // margin of 5 leaves 95, and the moves below bring its centre to (95, 95).
    sheet.final_circle->radius -= sheet.margin;
    // The box must follow the smaller radius before its corner is read, or the circle would not
    // start at (0, 0).
    sheet.final_circle->update_bounding_box();
    const double mx = sheet.final_circle->min_x;
    const double my = sheet.final_circle->min_y;
    translate_circle(*sheet.final_circle, -mx, -my);

    prepare_sheet_holes(sheet, corner, direction, parameters.precision, mx, my);
}

// ---- holes that may hold pieces ----

namespace {

// Reads the stored box of the shape and does not refresh it; a shape without a form has a box of
// size 0.
void shape_box_size(const t_shape& shape, double& w, double& h) {
    if (shape.polygon) {
        w = shape.polygon->width;
        h = shape.polygon->height;
    } else if (shape.circle) {
        w = shape.circle->width;
        h = shape.circle->height;
    } else {
        w = h = 0.0;
    }
}

// Some part fits the w x h box of a hole in one of its kept rotations: a circle by its
// diameter, a polygon by its outline grown by the cutter.
bool some_part_fits(const std::vector<t_true_shape_part>& parts, double w, double h) {
    for (const t_true_shape_part& q : parts) {
        // A part without a kept rotation cannot be placed and so cannot open a hole.
        if (q.rotation_count <= 0) continue;
        if (q.kind != 0) {
            if (!q.circle) continue;
            const double diameter = 2.0 * q.circle->radius;
            if (w >= diameter && diameter <= h) return true;
            continue;
        }
        // Bounded by both the count and the list, because a part may have fewer grown outlines
        // than rotations.
        const size_t kept = std::min(to_size(q.rotation_count), q.offset_outlines.size());
        for (size_t d = 0; d < kept; ++d) {
            const t_offset_polygon& grown = q.offset_outlines[d];
            // Width and height must both fit in the same rotation: a hole of 30 x 12 takes an
            // outline grown to 28 x 10, but not the same outline turned to 10 x 28. Equal sizes
            // count as fitting.
            if (w >= grown.width && grown.height <= h) return true;
        }
    }
    return false;
}

// The test runs the other way round from some_part_fits: the part's hole must be large enough to
// surround the box of a sheet's hole, so that the part could lie around it.
bool some_sheet_hole_fits(const std::vector<t_true_shape_sheet>& sheets, double w, double h) {
    for (const t_true_shape_sheet& sheet : sheets) {
        for (const t_hole& hole : sheet.holes) {
            double ws = 0.0, hs = 0.0;
            shape_box_size(hole.shape, ws, hs);
            if (w >= ws && h >= hs) return true;
        }
    }
    return false;
}

}  // namespace

// Needs the grown outlines of all parts, and must run before the orientation rasters are built,
// which is why it sits between the two in the run. Comparing boxes is a rough test: it can open a
// hole whose real shape turns out too small.
void flag_open_holes(std::vector<t_true_shape_part>& parts,
                     const std::vector<t_true_shape_sheet>& sheets) {
    for (t_true_shape_part& part : parts) {
        for (size_t j = 0; j < part.holes.size(); ++j) {
            // A hole that may not hold parts keeps the rasterise flag it came with.
            if (!part.holes[j].parts_inside_allowed) continue;
            double w = 0.0, h = 0.0;
            shape_box_size(part.holes[j].shape, w, h);
            const bool open = some_part_fits(parts, w, h) || some_sheet_hole_fits(sheets, w, h);
            const uint8_t flag = open ? 1 : 0;
            part.holes[j].rasterise_flag = flag;
            const size_t kept = to_size(part.rotation_count);
            // The rotated and grown holes are copies with flags of their own, so the answer has to
            // be written to each rotation; the two lists may be shorter than the rotation count.
            for (size_t k = 0; k < kept; ++k) {
                if (k < part.rotated_holes.size() && j < part.rotated_holes[k].size())
                    part.rotated_holes[k][j].rasterise_flag = flag;
                if (k < part.offset_holes.size() && j < part.offset_holes[k].size())
                    part.offset_holes[k][j].rasterise_flag = flag;
            }
        }
    }
}

// ---- the preparation ----

namespace {

bool rasterise_sheet(t_true_shape_sheet& sheet, t_raster_shape& raster,
                     const t_nesting_parameters& parameters, double column_scale) {
    const bool is_circle = sheet.kind != 0;
    // A missing form is handed on as a null pointer, and the kind tells the rasteriser which of
    // the two to use.
    const t_polygon* polygon = sheet.final_outline ? &*sheet.final_outline : nullptr;
    const t_circle* circle = sheet.final_circle ? &*sheet.final_circle : nullptr;
    return rasterize_shape(raster, polygon, circle, is_circle ? 1 : 0,
                           std::span<const t_hole>(sheet.final_holes), parameters.resolution,
                           parameters.precision, k_raster_sheet_form, column_scale);
}

// The final shapes start at x = 0, so their max_x serves as the width of the sheet.
double final_max_x(const t_true_shape_sheet& sheet) {
    if (sheet.kind == 0) return sheet.final_outline ? sheet.final_outline->max_x : 0.0;
    return sheet.final_circle ? sheet.final_circle->max_x : 0.0;
}

// A part with 4 rotations that may be mirrored has (1 + 1) * 4 = 8 orientations, and one that may
// not has 4.
int32_t orientations_of(const t_true_shape_part& part) {
    return (1 + part.mirror_allowed) * part.rotation_count;
}

}  // namespace

bool prepare_true_shape_run(t_true_shape_solver& solver, const t_engine_callback& progress) {
    const t_nesting_parameters& parameters = solver.parameters;
    const double tol = parameters.precision;

    for (t_true_shape_part& part : solver.parts) refresh_edges(part.outline, part.holes);
    for (t_true_shape_sheet& sheet : solver.sheets) refresh_edges(sheet.outline, sheet.holes);

    // Each copy of a part row is a part of its own, fed vertex by vertex from the row's outline:
    // a copy the same as the part before it, edge for edge, takes that part's answer to whether
    // its edges meet (t_polygon::crossings_note), so the crossing sweep runs once per row and
    // not once per piece.
    const t_true_shape_part* previous = nullptr;
    for (t_true_shape_part& part : solver.parts) {
        // The note is passed on before part_area runs for this part; by then the previous part has
        // been through part_area itself.
        if (previous) take_crossing_notes(*previous, part);
        part_area(part);
        previous = &part;
    }
    for (t_true_shape_sheet& sheet : solver.sheets) sheet_area(sheet);

    const int32_t sheet_count = static_cast<int32_t>(solver.sheets.size());
    const int32_t part_count = static_cast<int32_t>(solver.parts.size());
    solver.sheet_order.resize(solver.sheets.size());
    // Sheets stay in the order they were given. Equal sheets therefore share a raster only when
    // they follow one another in the input.
    for (int32_t s = 0; s < sheet_count; ++s) solver.sheet_order[static_cast<size_t>(s)] = s;
    order_parts(solver.parts, solver.parts_by_area, solver.parts_by_box, tol);

    // With no parts or no sheets there is nothing to rasterise. That is not a failure: the orders
    // above are set and the function returns true.
    if (sheet_count == 0 || part_count == 0) return true;

    group_parts(solver, solver.parts_by_box, tol);
    solver.run_sheet_count = sheet_count;
    solver.run_part_count = part_count;
    sheet_group_runs(solver, solver.sheet_order);
    group_sheets(solver, solver.sheet_order, tol);

    // place_polygon_piece reads this to turn the kept angles the other way when the start
    // transform reflects.
    solver.reverse_rotation =
        start_transform_reflects(parameters.starting_corner, parameters.starting_direction) ? 1
                                                                                            : 0;
    // Direction 1 has turned the frame by a quarter, so mirrored pieces are mirrored top to bottom
    // there and left to right otherwise.
    solver.mirror_top_bottom = parameters.starting_direction == 1 ? 1 : 0;

    if (!build_part_orientations(solver, progress)) return false;
    if (!progress_and_continue(solver, progress)) return false;

    for (t_true_shape_sheet& sheet : solver.sheets) {
        // -1 stands for no raster yet; the raster loop further down sets the number.
        sheet.raster_index = -1;
        if (sheet.kind == 0) prepare_polygon_sheet(sheet, parameters);
        else prepare_circle_sheet(sheet, parameters);
        if (!progress_and_continue(solver, progress)) return false;
    }
    if (!progress_and_continue(solver, progress)) return false;

    flag_open_holes(solver.parts, solver.sheets);

    // The signs have told the orientation up to here. The outlines and holes have been reversed
    // where needed, so from now on the areas are plain sizes.
    for (t_true_shape_part& part : solver.parts) {
        part.net_area = std::fabs(part.net_area);
        part.outline_area = std::fabs(part.outline_area);
    }
    for (t_true_shape_sheet& sheet : solver.sheets) {
        sheet.net_area = std::fabs(sheet.net_area);
        sheet.outline_area = std::fabs(sheet.outline_area);
    }

    // The widest sheet spans 1e8 columns. Sheets without any width leave nothing to place on;
    // they keep a finite scale instead of a division by zero.
    double widest = 0.0;
    for (const t_true_shape_sheet& sheet : solver.sheets) widest = std::max(widest, final_max_x(sheet));
    // A widest sheet of 2000 gives 50000 columns per unit of length. All sheets use this one
    // scale, so it has to be known before the first raster is made.
    solver.column_scale = widest > 0.0 && std::isfinite(widest) ? 1e8 / widest : 1.0;

    const int32_t distinct = count_distinct_sheets(solver, solver.sheet_order, tol);
    // next_raster indexes this array without a check, so the count must come from the same
    // neighbour comparison as the loop below.
    resize_raster_array(solver.sheet_rasters, distinct);

    int32_t next_raster = 0;
    for (size_t i = 0; i < solver.sheet_order.size(); ++i) {
        t_true_shape_sheet& sheet = solver.sheets[static_cast<size_t>(solver.sheet_order[i])];
        if (i > 0) {
            const t_true_shape_sheet& previous =
                solver.sheets[static_cast<size_t>(solver.sheet_order[i - 1])];
            if (equal_sheets(sheet, previous, tol)) {
                // An equal sheet takes the number of the one before it, which has already been set
                // because the loop follows the order: sheets A A B get 0, 0 and 1.
                sheet.raster_index = previous.raster_index;
                continue;
            }
            // Progress is reported before each new raster except the first; sheets that share one
            // pass without a call.
            if (!progress_and_continue(solver, progress)) return false;
        }
        rasterise_sheet(sheet, solver.sheet_rasters.rasters[static_cast<size_t>(next_raster)],
                        parameters, solver.column_scale);
        sheet.raster_index = next_raster;
        ++next_raster;
    }
    if (!progress_and_continue(solver, progress)) return false;

    // Orientation rasters: identical neighbours along parts_by_box share theirs.
    solver.distinct_part_count = 1;
    solver.duplicate_run_count = 0;
    const std::vector<int32_t>& order = solver.parts_by_box;
    // The order cannot be empty here, because a run without parts has returned above.
    int32_t total = orientations_of(solver.parts[static_cast<size_t>(order[0])]);
    const bool ignore_reference = parameters.rotation_center != 0;
    for (size_t j = 1; j < order.size(); ++j) {
        // For the order A A A B B this counts 2 distinct parts and 2 runs of duplicates. A run is
        // counted at its second member, where the part equals its neighbour but not the one two
        // places back; the third A therefore adds nothing.
        const t_true_shape_part& part = solver.parts[static_cast<size_t>(order[j])];
        if (!equal_parts(part, solver.parts[static_cast<size_t>(order[j - 1])], tol,
                         ignore_reference)) {
            ++solver.distinct_part_count;
            total += orientations_of(part);
        } else if (j == 1 || !equal_parts(part, solver.parts[static_cast<size_t>(order[j - 2])],
                                          tol, ignore_reference)) {
            ++solver.duplicate_run_count;
        }
    }
    // The number of rasters for all orientations, with a run of identical parts counted once: 8
    // for A and 4 for B make 12, however many copies there are.
    solver.orientation_total = total;
    // The arrays are sized before the builders run. The test rasters, made of the plain shapes,
    // get room here for cutter type 1.
    if (parameters.cutter_type == 1) resize_raster_array(solver.test_rasters, total);
    resize_raster_array(solver.occupancy_rasters, total);

    build_plain_orientation_rasters(solver, progress);
    if (!progress_and_continue(solver, progress)) return false;
    build_offset_orientation_rasters(solver, progress);
    if (!progress_and_continue(solver, progress)) return false;
    // Two more progress calls with no work between them; a stop seen at either still frees the
    // finished preparation and returns false.
    if (!progress_and_continue(solver, progress)) return false;
    if (!progress_and_continue(solver, progress)) return false;
    return true;
}
