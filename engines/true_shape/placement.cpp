#include "engines/true_shape/placement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engines/true_shape/part_orientations.h"
#include "engines/true_shape/population_search.h"

namespace {

// The first blocked interval of a row whose end lies beyond column c, or `end` when there is
// none. Rows are sorted and disjoint, so their ends ascend and a binary search finds the same
// interval as a walk from the head.
const t_raster_interval* first_ending_after(const t_raster_interval* begin,
                                            const t_raster_interval* end, int32_t c) {
    return std::partition_point(begin, end,
                                [c](const t_raster_interval& interval) { return interval.end <= c; });
}

// True when the piece's widest row, with its origin in sheet row `row`, lands on a row whose
// widest gap is too narrow for it (see compute_widest_gaps).
inline bool row_cannot_fit(const int32_t* widest_gaps, int32_t sheet_rows,
                           const t_raster_shape& piece, int32_t row) {
    if (!widest_gaps || piece.widest_row < 0) return false;
    const int64_t r = static_cast<int64_t>(row) + piece.widest_row;
    return r >= 0 && r < sheet_rows && widest_gaps[r] < piece.widest_length;
}

bool mask_fits_pass(std::span<const uint8_t> mask, int32_t k, int pass) {
    const uint8_t byte = static_cast<size_t>(k) < mask.size() ? mask[static_cast<size_t>(k)] : 0;
    return pass == 0 ? byte == 1 : byte == 0;
}

const t_raster_shape* raster_at(const t_raster_array& table, int32_t index) {
    if (index < 0 || index >= table.count || static_cast<size_t>(index) >= table.rasters.size())
        return nullptr;
    return &table.rasters[static_cast<size_t>(index)];
}

// Area of the box of the solution together with the piece box [x0, x1] x [y0, y1]; the box
// itself in `out` when asked for.
double combined_box_area(const t_solution_box& box, double x0, double y0, double x1, double y1,
                         t_solution_box* out = nullptr) {
    const t_solution_box combined{std::min(box.min_x, x0), std::min(box.min_y, y0),
                                  std::max(box.max_x, x1), std::max(box.max_y, y1)};
    if (out) *out = combined;
    return (combined.max_x - combined.min_x) * (combined.max_y - combined.min_y);
}

// The piece's box at (x, row) in length units: its raster's columns up to max_end_column and
// its rows.
struct t_piece_box {
    double x0, y0, x1, y1;
};

t_piece_box piece_box_at(const t_raster_shape& raster, int32_t x, int32_t row, double resolution,
                         double column_scale) {
    const double left = x / column_scale;
    const double bottom = row * resolution;
    return {left, bottom, left + raster.max_end_column / column_scale,
            bottom + raster.row_count() * resolution};
}

}  // namespace

t_evaluation_context make_evaluation_context(const t_true_shape_solver& solver,
                                             const t_true_shape_sheet& sheet,
                                             std::span<const int32_t> candidates,
                                             const t_engine_callback& progress_function,
                                             const t_engine_callback& progress_hook) {
    t_evaluation_context context;
    context.parts = &solver.parts;
    context.part_groups = &solver.part_groups;
    context.sheet = &sheet;
    context.parameters = &solver.parameters;
    context.candidates = candidates;
    context.test_rasters = &solver.test_rasters;
    context.occupancy_rasters = &solver.occupancy_rasters;
    context.sheet_rasters = &solver.sheet_rasters;
    context.column_scale = solver.column_scale;
    context.progress_function = progress_function;
    context.progress_hook = progress_hook;
    context.stop_requested = &solver.stop_requested;
    context.idle = &solver.idle;
    return context;
}

// ---- hints ----

// An entry packs the row in its high and the column in its low 32 bits, so that an entry of
// -1 (what reset_index_cache writes) reads as {-1, -1}.
t_position_hint read_hint(const t_index_cache& cache, int32_t raster) {
    if (raster < 0 || static_cast<size_t>(raster) >= cache.entries.size()) return {};
    const uint64_t entry = static_cast<uint64_t>(cache.entries[static_cast<size_t>(raster)]);
    return {static_cast<int32_t>(static_cast<uint32_t>(entry & 0xFFFFFFFFu)),
            static_cast<int32_t>(static_cast<uint32_t>(entry >> 32))};
}

void write_hint(t_index_cache& cache, int32_t raster, t_position_hint hint) {
    if (raster < 0 || static_cast<size_t>(raster) >= cache.entries.size()) return;
    const uint64_t entry = (static_cast<uint64_t>(static_cast<uint32_t>(hint.row)) << 32) |
                           static_cast<uint64_t>(static_cast<uint32_t>(hint.x));
    cache.entries[static_cast<size_t>(raster)] = static_cast<int64_t>(entry);
}

void reset_hints(t_index_cache& cache, int32_t n) {
    const size_t count = n > 0 ? static_cast<size_t>(n) : 0;
    if (cache.entries.size() != count) reset_index_cache(cache, n);
    for (size_t i = 0; i < count; ++i) write_hint(cache, static_cast<int32_t>(i), {0, -1});
}

// ---- collision test and lowest fit ----

namespace {

// The full test of piece row j at (x, row): false when free; otherwise blocked, with either the
// row exhausted or the resume column written.
inline bool row_blocked(const t_raster_shape& sheet, const t_raster_shape& piece, int32_t x,
                        int32_t row, int32_t j, int32_t& resume_column, bool& row_exhausted) {
    const std::vector<t_raster_interval>& covered = piece.rows[static_cast<size_t>(j)].intervals;
    if (covered.empty()) return false;
    const int32_t r = row + j;
    if (r < 0 || r >= sheet.row_count()) {
        // Outside the sheet raster: nothing there is available.
        row_exhausted = true;
        return true;
    }
    const std::vector<t_raster_interval>& blocked = sheet.rows[static_cast<size_t>(r)].intervals;
    const t_raster_interval* begin = blocked.data();
    const t_raster_interval* end = begin + blocked.size();
    // On a collision the row is followed further right to where it fits as a whole: every
    // position skipped on the way collides in this row, and one long jump saves the caller a
    // test per gap that is too narrow.
    int32_t at = x;
    bool collided = false;
    const t_raster_interval* b = first_ending_after(begin, end, at + covered.front().start);
    for (size_t i = 0; i < covered.size();) {
        const t_raster_interval& interval = covered[i];
        const int32_t s = at + interval.start;
        while (b != end && b->end <= s) ++b;
        if (b == end) {
            row_exhausted = true;
            return true;
        }
        if (b->start < at + interval.end) {
            at = b->end - interval.start;
            collided = true;
            // Again from the row's first interval, at the new position. A later interval's
            // blocker may lie beyond intervals the first one now meets: search again then.
            if (i > 0) b = first_ending_after(begin, end, at + covered.front().start);
            i = 0;
            continue;
        }
        ++i;
    }
    if (!collided) return false;
    resume_column = at;
    return true;
}

}  // namespace

bool test_position(const t_raster_shape& sheet, const t_raster_shape& piece, int32_t x,
                   int32_t row, int32_t& resume_column, bool& row_exhausted) {
    int32_t first_row = 0;
    return test_position(sheet, piece, x, row, resume_column, row_exhausted, first_row);
}

bool test_position(const t_raster_shape& sheet, const t_raster_shape& piece, int32_t x,
                   int32_t row, int32_t& resume_column, bool& row_exhausted, int32_t& first_row) {
    resume_column = 0;
    row_exhausted = false;
    const int32_t sheet_rows = sheet.row_count();
    const int32_t piece_rows = piece.row_count();
    if (piece_rows <= 0) return false;

    // Which check finds a collision changes only how far the search jumps, never whether a
    // position is free, so the cheapest likely ones go first. The row that blocked last (the
    // caller's in/out first_row) comes first: a position next to the last one is usually
    // blocked by the same obstacle, and one row costs one search where the vertices cost one
    // each.
    const int32_t start = first_row >= 0 && first_row < piece_rows ? first_row : 0;
    if (row_blocked(sheet, piece, x, row, start, resume_column, row_exhausted)) {
        first_row = start;
        return true;
    }

    // Quick rejection by the vertices: cheap when the piece has few vertices and many rows.
    if (piece.vertex_cell_count() < piece_rows) {
        for (const t_vertex_cell& cell : piece.vertex_cells) {
            if (cell.row == -1) continue;
            const int32_t r = row + cell.row;
            if (r < 0 || r >= sheet_rows) continue;
            const std::vector<t_raster_interval>& blocked = sheet.rows[static_cast<size_t>(r)].intervals;
            const int32_t c = x + cell.column;
            const t_raster_interval* end = blocked.data() + blocked.size();
            const t_raster_interval* first = first_ending_after(blocked.data(), end, c);
            if (first == end) {
                row_exhausted = true;
                return true;
            }
            if (first->start < c) {
                resume_column = first->end - cell.column;
                return true;
            }
        }
    }

    // The full test of the other rows, cyclically after the first one.
    for (int32_t k = 1; k < piece_rows; ++k) {
        const int32_t j = start + k < piece_rows ? start + k : start + k - piece_rows;
        if (row_blocked(sheet, piece, x, row, j, resume_column, row_exhausted)) {
            first_row = j;
            return true;
        }
    }
    return false;
}

void compute_widest_gaps(const t_raster_shape& raster, int32_t first_row, int32_t end_row,
                         std::vector<int32_t>& gaps) {
    const int32_t rows = raster.row_count();
    if (static_cast<int32_t>(gaps.size()) != rows) gaps.assign(static_cast<size_t>(rows), -1);
    for (int32_t r = std::max(first_row, 0); r < std::min(end_row, rows); ++r) {
        const std::vector<t_raster_interval>& blocked = raster.rows[static_cast<size_t>(r)].intervals;
        int64_t widest = -1;
        if (!blocked.empty()) {
            widest = blocked.front().start;
            for (size_t k = 1; k < blocked.size(); ++k)
                widest = std::max<int64_t>(widest, static_cast<int64_t>(blocked[k].start) - blocked[k - 1].end);
        }
        gaps[static_cast<size_t>(r)] = static_cast<int32_t>(std::clamp<int64_t>(widest, -1, INT32_MAX));
    }
}

bool find_lowest_fit(const t_raster_shape& sheet, const t_raster_shape& piece, int32_t& out_x,
                     int32_t& out_row, int32_t& last_row, t_position_hint& hint,
                     const int32_t* widest_gaps) {
    const int32_t first_row = hint.row == -1 ? 0 : hint.row;
    if (first_row > last_row) return false;
    const int32_t max_column = sheet.width - piece.width;
    const int32_t sheet_rows = sheet.row_count();
    int32_t blocking_row = 0;
    for (int32_t r = first_row; r <= last_row; ++r) {
        if (row_cannot_fit(widest_gaps, sheet_rows, piece, r)) continue;
        int32_t x = (r == hint.row || hint.row == -1) ? hint.x : 0;
        while (x <= max_column) {
            int32_t resume = 0;
            bool exhausted = false;
            if (!test_position(sheet, piece, x, r, resume, exhausted, blocking_row)) {
                out_x = x;
                out_row = r;
                hint = {x, r};
                last_row = r;
                return true;
            }
            if (exhausted) break;
            x = resume;  // always beyond x: the blocking interval ends right of the probe
        }
    }
    return false;
}

// ---- the two placers ----

bool place_piece_lowest(const t_raster_shape& work_raster, const t_piece_request& piece,
                        int pass, double sheet_height, const t_evaluation_context& context,
                        t_index_cache& hints, const t_solution_box& box, t_piece_choice& out,
                        const int32_t* widest_gaps) {
    const t_nesting_parameters& parameters = *context.parameters;
    const double resolution = parameters.resolution;
    const double precision = parameters.precision;
    const t_raster_array& table = context.collision_rasters();
    const int32_t sheet_rows = work_raster.row_count();
    const bool circle = piece.kind != 0;

    bool taken = false;
    double best_y = sheet_height;
    double best_area = 0.0;
    for (int32_t k = 0; k < piece.orientation_count; ++k) {
        if (!mask_fits_pass(piece.mask, k, pass)) continue;
        context.report_progress();
        if (context.should_stop()) return taken;
        const int32_t raster_index = piece.first_raster + k;
        const t_raster_shape* raster = raster_at(table, raster_index);
        if (!raster) continue;
        int32_t limit = sheet_rows - raster->row_count();
        if (limit < 0) continue;
        if (!circle && taken) limit = std::min(limit, out.row);

        t_position_hint hint = read_hint(hints, raster_index);
        int32_t x = 0;
        int32_t row = 0;
        int32_t last_row = limit;
        if (!find_lowest_fit(work_raster, *raster, x, row, last_row, hint, widest_gaps)) {
            // Every row up to the limit is full for this raster.
            if (!circle && hint.row < limit) {
                hint.row = limit;
                write_hint(hints, raster_index, hint);
            }
            continue;
        }
        write_hint(hints, raster_index, hint);
        const double y = row * resolution;
        const t_piece_box p = piece_box_at(*raster, x, row, resolution, context.column_scale);
        bool take = false;
        double area = best_area;
        if (circle) {
            take = y < best_y - precision;
        } else if (std::fabs(y - best_y) <= precision) {
            area = combined_box_area(box, p.x0, p.y0, p.x1, p.y1);
            take = area < best_area;
        } else if (y < best_y) {
            area = combined_box_area(box, p.x0, p.y0, p.x1, p.y1);
            take = true;
        }
        if (take) {
            out = {x, row, k};
            best_y = y;
            best_area = area;
            taken = true;
        }
    }
    return taken;
}

bool place_piece_smallest_box(const t_raster_shape& work_raster, const t_piece_request& piece,
                              int pass, const t_evaluation_context& context,
                              t_index_cache& hints, const t_solution_box& box,
                              t_piece_choice& out, const int32_t* widest_gaps) {
    const t_nesting_parameters& parameters = *context.parameters;
    const double resolution = parameters.resolution;
    const double precision = parameters.precision;
    const double scale = context.column_scale;
    const t_raster_array& table = context.collision_rasters();
    const int32_t sheet_rows = work_raster.row_count();

    // The piece's largest extent over its orientations (a circle has one shape).
    double extent_x = 0.0;
    double extent_y = 0.0;
    const int32_t measured = piece.kind != 0 ? std::min(piece.orientation_count, 1)
                                             : piece.orientation_count;
    for (int32_t k = 0; k < measured; ++k) {
        const t_raster_shape* raster = raster_at(table, piece.first_raster + k);
        if (!raster) continue;
        extent_x = std::max(extent_x, raster->max_end_column / scale);
        extent_y = std::max(extent_y, raster->row_count() * resolution);
    }
    extent_x += 1.0;
    extent_y += 1.0;

    t_solution_box limit;
    limit.min_x = box.min_x > extent_x ? 0.0 : box.min_x;
    limit.min_y = box.min_y > extent_y ? 0.0 : box.min_y;
    limit.max_x = box.max_x + extent_x < 0.0 ? extent_x : box.max_x + extent_x;
    limit.max_y = box.max_y + extent_y < 0.0 ? extent_y : box.max_y + extent_y;
    double best_area = (limit.max_x - limit.min_x) * (limit.max_y - limit.min_y);
    const double solution_width = box.max_x - box.min_x;
    const double solution_height = box.max_y - box.min_y;

    // Pruning that never changes the choice. The combined box is at least as wide as the
    // solution's box, so a row whose combined height times that width already reaches the best
    // area cannot win (computed with the operations combined_box_area() uses; rounding is
    // monotonic, so the bound holds for the computed areas too). And right of the solution's
    // left edge the combined box only widens as the piece moves right, so a row's scan can end
    // at the column from which the area surely reaches the best: that column is found once per
    // row, two columns beyond the exact one, far more than rounding could move it.
    const bool box_known = box.max_x >= box.min_x;
    const double box_width = box_known ? box.max_x - box.min_x : 0.0;
    constexpr double k_column_limit = 2.0e9;
    auto stop_column = [&](double height, double piece_width) -> int64_t {
        if (!box_known || !(height > 0.0)) return INT64_MAX;
        const double left = std::max(box.min_x, box.min_x + best_area / height - piece_width);
        const double column = std::ceil(left * scale) + 2.0;
        return column < k_column_limit ? static_cast<int64_t>(column) : INT64_MAX;
    };

    bool taken = false;
    for (int32_t k = 0; k < piece.orientation_count; ++k) {
        if (!mask_fits_pass(piece.mask, k, pass)) continue;
        context.report_progress();
        if (context.should_stop()) return taken;
        const int32_t raster_index = piece.first_raster + k;
        const t_raster_shape* raster = raster_at(table, raster_index);
        if (!raster) continue;
        const int32_t piece_rows = raster->row_count();
        const int32_t highest = sheet_rows - piece_rows;
        if (highest < 0) continue;
        const int32_t max_column = work_raster.width - raster->width;
        // The hint: rows below it, and its row left of its column, are blocked for this raster
        // (the working raster only fills up during an evaluation), so the scan starts there;
        // a skipped row could not have been taken. `known` follows the scan while every row
        // so far was searched to its end: it becomes the raster's new hint.
        const t_position_hint hint = read_hint(hints, raster_index);
        t_position_hint known{hint.row == -1 ? 0 : hint.x, std::max(hint.row, 0)};
        bool extending = true;
        for (int32_t row = known.row; row <= highest; ++row) {
            if ((row + piece_rows) * resolution > limit.max_y) break;
            int64_t stop = INT64_MAX;
            if (box_known) {
                const t_piece_box p = piece_box_at(*raster, 0, row, resolution, scale);
                const double height = std::max(box.max_y, p.y1) - std::min(box.min_y, p.y0);
                if (box_width * height >= best_area) {
                    extending = false;
                    continue;
                }
                stop = stop_column(height, p.x1);
            }
            if (row_cannot_fit(widest_gaps, sheet_rows, *raster, row)) {
                if (extending) known = {0, row + 1};  // no column of this row fits
                continue;
            }
            int32_t x = row == known.row ? known.x : 0;
            int32_t blocking_row = 0;
            bool searched = false;  // the row's scan reached a fit or the row's end
            while (x <= max_column) {
                if (x >= stop) break;
                int32_t resume = 0;
                bool exhausted = false;
                if (test_position(work_raster, *raster, x, row, resume, exhausted, blocking_row)) {
                    if (exhausted) {
                        x = max_column + 1;
                        break;
                    }
                    x = resume;
                    continue;
                }
                searched = true;
                if (extending) known = {x, row};
                extending = false;
                const t_piece_box p = piece_box_at(*raster, x, row, resolution, scale);
                t_solution_box combined;
                const double area = combined_box_area(box, p.x0, p.y0, p.x1, p.y1, &combined);
                if (area < best_area) {
                    out = {x, row, k};
                    best_area = area;
                    limit = combined;
                    taken = true;
                }
                break;
            }
            if (!searched && x > max_column) {
                if (extending) known = {0, row + 1};  // no fit anywhere in this row
            } else {
                extending = false;
            }
            // A position inside the solution's own box cannot be beaten by this orientation.
            const bool inside = taken &&
                                limit.max_x - limit.min_x <= solution_width &&
                                limit.max_y - limit.min_y <= solution_height &&
                                std::fabs(limit.min_x - box.min_x) <= 2.0 * precision &&
                                std::fabs(limit.max_x - box.max_x) <= 2.0 * precision &&
                                std::fabs(limit.min_y - box.min_y) <= 2.0 * precision &&
                                std::fabs(limit.max_y - box.max_y) <= 2.0 * precision;
            if (inside) break;
        }
        if (known.row > hint.row || (known.row == hint.row && known.x > hint.x))
            write_hint(hints, raster_index, known);
    }
    return taken;
}

// ---- merging and the whole sequence ----

void merge_piece(t_raster_shape& work_raster, const t_raster_shape& piece, int32_t x,
                 int32_t row, int32_t clearance, t_raster_row& scratch) {
    const int32_t sheet_rows = work_raster.row_count();
    const int32_t piece_rows = piece.row_count();
    for (int32_t i = 0; i < piece_rows; ++i) {
        const int32_t target = row + i;
        if (target < 0) continue;
        if (target >= sheet_rows) break;
        const t_raster_row& source = piece.rows[static_cast<size_t>(i)];
        t_raster_row& into = work_raster.rows[static_cast<size_t>(target)];
        if (clearance <= 0) {
            into.merge_shifted(source, x);
            continue;
        }
        scratch.intervals.clear();
        for (const t_raster_interval& interval : source.intervals)
            scratch.intervals.push_back({interval.start - clearance, interval.end + clearance});
        scratch.coalesce();
        into.merge_shifted(scratch, x);
    }
}

int32_t cutter_shift_rows(const t_nesting_parameters& parameters) {
    // The same whole number of rows the grown outlines of cutter type 1 were grown by.
    const double rows = std::round(grown_offset_distance(parameters) / parameters.resolution);
    if (!(rows > 0.0)) return 0;
    return static_cast<int32_t>(std::min(rows, static_cast<double>(k_raster_row_limit)));
}

double placement_sheet_height(const t_true_shape_sheet& sheet) {
    if (sheet.kind == 1) return sheet.circle ? 2.0 * sheet.circle->radius : 0.0;
    if (sheet.final_outline) return sheet.final_outline->height;
    return 0.0;
}

void place_sequence_on_sheet(t_true_shape_solution& solution, const t_evaluation_context& context,
                             t_index_cache& hints, t_evaluation_workspace& workspace) {
    const t_nesting_parameters& parameters = *context.parameters;
    const t_true_shape_sheet& sheet = *context.sheet;
    const std::vector<t_true_shape_part>& parts = *context.parts;
    const std::vector<int32_t>& groups = *context.part_groups;
    const double resolution = parameters.resolution;
    const double scale = context.column_scale;
    const double sheet_height = placement_sheet_height(sheet);

    solution.placed_count = 0;
    solution.placed_area = 0.0;
    solution.min_x = k_empty_box_min;
    solution.min_y = k_empty_box_min;
    solution.max_x = k_empty_box_max;
    solution.max_y = k_empty_box_max;
    solution.width = 0.0;
    solution.height = 0.0;

    const t_raster_shape* sheet_raster = raster_at(*context.sheet_rasters, sheet.raster_index);
    t_raster_shape& work = workspace.work_raster;
    if (!sheet_raster) {
        solution.evaluated = 1;  // nothing can go on a sheet without a raster
        return;
    }
    work.assign(*sheet_raster);
    compute_widest_gaps(work, 0, work.row_count(), workspace.widest_gaps);
    reset_hints(hints, context.occupancy_rasters->count);

    const size_t n = std::min({solution.order.size(), static_cast<size_t>(std::max(solution.piece_count, 0)),
                               solution.placements.size()});
    workspace.placed.assign(n, 0);

    // Cutter type 1: the grown raster's origin lies V rows below and V * resolution left of the
    // plain raster's, which is where the tests put the piece.
    int32_t shift_rows = 0;
    int32_t shift_columns = 0;
    if (parameters.cutter_type == 1) {
        shift_rows = cutter_shift_rows(parameters);
        shift_columns = static_cast<int32_t>(std::clamp(std::trunc(shift_rows * resolution * scale),
                                                        0.0, static_cast<double>(k_raster_column_limit)));
    }

    auto part_of_position = [&](size_t j) -> const t_true_shape_part* {
        const int32_t candidate = solution.order[j];
        if (candidate < 0 || static_cast<size_t>(candidate) >= context.candidates.size()) return nullptr;
        const int32_t p = context.candidates[static_cast<size_t>(candidate)];
        if (p < 0 || static_cast<size_t>(p) >= parts.size()) return nullptr;
        return &parts[static_cast<size_t>(p)];
    };
    auto group_of = [&](const t_true_shape_part& part) {
        const int32_t p = part.part_index;
        return p >= 0 && static_cast<size_t>(p) < groups.size() ? groups[static_cast<size_t>(p)] : -1 - p;
    };

    bool stopped = false;
    for (int pass = 0; pass < 2 && !stopped; ++pass) {
        if (static_cast<size_t>(solution.placed_count) >= n) break;
        for (size_t j = 0; j < n; ++j) {
            if (workspace.placed[j]) continue;
            const t_true_shape_part* part = part_of_position(j);
            if (!part) continue;
            // An identical single-orientation piece cannot fit where the previous one did not.
            if (j > 0 && !workspace.placed[j - 1] && part->orientation_count <= 1) {
                const t_true_shape_part* previous = part_of_position(j - 1);
                if (previous && group_of(*previous) == group_of(*part)) continue;
            }
            context.report_progress();
            if (context.should_stop()) {
                stopped = true;
                break;
            }
            if (part->orientation_count <= 0 || part->orientations.empty()) continue;
            const int32_t candidate = solution.order[j];
            t_piece_request request;
            request.kind = part->kind;
            request.orientation_count =
                std::min(part->orientation_count, static_cast<int32_t>(part->orientations.size()));
            request.first_raster = part->orientations[0].raster;
            if (static_cast<size_t>(candidate) < solution.orientation_masks.size())
                request.mask = solution.orientation_masks[static_cast<size_t>(candidate)];

            const t_solution_box box{solution.min_x, solution.min_y, solution.max_x, solution.max_y};
            t_piece_choice choice;
            bool found = false;
            const int32_t* gaps = workspace.widest_gaps.data();
            if (solution.placement_strategy == 0)
                found = place_piece_lowest(work, request, pass, sheet_height, context, hints, box,
                                           choice, gaps);
            else if (solution.placement_strategy == 1)
                found = place_piece_smallest_box(work, request, pass, context, hints, box, choice,
                                                 gaps);
            if (!found || !(sheet_height > choice.row * resolution)) continue;

            const t_orientation_entry& entry = part->orientations[static_cast<size_t>(choice.orientation)];
            t_true_shape_placement& placement = solution.placements[static_cast<size_t>(solution.placed_count)];
            placement.kind = part->kind;
            placement.mirrored = entry.mirrored;
            placement.rotation = entry.rotation;
            placement.part_index = part->part_index;
            placement.part_tag = part->part_tag;
            placement.x = choice.x / scale;
            placement.y = choice.row * resolution;

            double piece_width = 0.0;
            double piece_height = 0.0;
            if (part->kind == 0) {
                if (entry.rotation >= 0 && static_cast<size_t>(entry.rotation) < part->offset_outlines.size()) {
                    piece_width = part->offset_outlines[static_cast<size_t>(entry.rotation)].width;
                    piece_height = part->offset_outlines[static_cast<size_t>(entry.rotation)].height;
                }
            } else if (part->offset_circle) {
                piece_width = part->offset_circle->width;
                piece_height = part->offset_circle->height;
            }
            solution.min_x = std::min(solution.min_x, placement.x);
            solution.min_y = std::min(solution.min_y, placement.y);
            solution.max_x = std::max(solution.max_x, placement.x + piece_width);
            solution.max_y = std::max(solution.max_y, placement.y + piece_height);
            solution.width = solution.max_x - solution.min_x;
            solution.height = solution.max_y - solution.min_y;
            ++solution.placed_count;
            solution.placed_area += part->net_area;

            const t_raster_shape* grown = raster_at(*context.occupancy_rasters,
                                                    request.first_raster + choice.orientation);
            if (grown) {
                const int32_t merge_row = choice.row - shift_rows;
                merge_piece(work, *grown, choice.x - shift_columns, merge_row, k_column_clearance,
                            workspace.scratch_row);
                compute_widest_gaps(work, merge_row, merge_row + grown->row_count(),
                                    workspace.widest_gaps);
            }
            workspace.placed[j] = 1;
        }
    }
    solution.evaluated = 1;
}
