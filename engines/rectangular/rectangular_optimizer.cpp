/*
 * Runs the search for the best way to place rectangular pieces on a stock of sheets. The input is
 * sorted, then whole sheet sequences are built again and again with changing seeds and compare
 * modes, and the best solution is kept. Within a sequence each pass tries the unused sheets of one
 * priority group after another; the chosen strategy reports candidates through a hook, and a
 * winning candidate replaces the provisional layouts of that pass. The idle flag guards the input
 * and results during a run and also serves as the stop signal. Layouts can be read from within the
 * results callback, after which they are released with the input.
 */
#include "engines/rectangular/rectangular_optimizer.h"

#include <algorithm>
#include <cmath>

#include "engines/rectangular/edge_to_edge.h"
#include "engines/rectangular/follow_contour.h"
#include "engines/rectangular/multi_stage.h"
#include "engines/rectangular/piece_orders.h"

t_rectangular_optimizer::t_rectangular_optimizer() {
    // -1 stands for a break size not given; resolve_break_sizes takes it from the other one at the
    // start of a run.
    parameters.min_break_width = -1;
    parameters.min_break_length = -1;
    parameters.level = 1;
    parameters.stages = 2;
    strategies[k_strategy_edge_to_edge] = layout_edge_to_edge;
    strategies[k_strategy_multi_stage] = layout_multi_stage;
    strategies[k_strategy_follow_contour] = layout_follow_contour;
}

// Reports 0 during a run, while best_solution may be overwritten at any moment.
int32_t t_rectangular_optimizer::layout_count() const {
    return is_idle() ? best_solution.layout_count() : 0;
}

int32_t t_rectangular_optimizer::placed_total() const {
    return is_idle() ? placed_total_value : 0;
}

// The pointer leads into best_solution, so it holds only until that solution is changed or
// released at the end of the run.
const t_rect_layout* t_rectangular_optimizer::layout(int32_t i) {
    if (i < 0 || i >= layout_count()) return nullptr;
    // The layouts are random access; the cursor is kept because the manager resets it.
    cursor_index = i;
    cursor_node = &best_solution.layouts[static_cast<size_t>(i)];
    return cursor_node;
}

// sheet_index is the position in the sheets as entered, not in the sorted copy, so it can be used
// here directly.
const t_rect_input_sheet* t_rectangular_optimizer::layout_sheet(const t_rect_layout& l) const {
    if (l.sheet_index < 0 || l.sheet_index >= sheet_count()) return nullptr;
    return &sheets[static_cast<size_t>(l.sheet_index)];
}

void t_rectangular_optimizer::reset_layout_cursor() {
    cursor_index = -1;
    cursor_node = nullptr;
}

void clear_rectangular_input(t_rectangular_optimizer& engine) {
    engine.pieces = {};
    engine.sheets = {};
}

// Drops the earlier pieces even when the count is unchanged. Zero or a negative count leaves the
// list empty. It has to be called before set_rect_piece, which ignores indices outside the list.
void set_rect_piece_count(t_rectangular_optimizer& engine, int32_t n) {
    if (!engine.is_idle()) return;
    engine.pieces = {};
    if (n > 0) engine.pieces.assign(static_cast<size_t>(n), t_rect_input_piece{});
}

void set_rect_piece(t_rectangular_optimizer& engine, int32_t i, int32_t length, int32_t width,
                    uint8_t can_rotate, uint8_t grain, int32_t id) {
    if (!engine.is_idle() || i < 0 || i >= engine.piece_count()) return;
    t_rect_input_piece& p = engine.pieces[static_cast<size_t>(i)];
    p.length = length;
    p.width = width;
    p.can_rotate = can_rotate;
    p.grain = grain;
    p.id = id;
    // The input position travels with the piece through sorting and later serves as its slot in
    // piece_sheet.
    p.index = i;
    p.pre_rotated = 0;
}

void set_rect_sheet_count(t_rectangular_optimizer& engine, int32_t n) {
    if (!engine.is_idle()) return;
    engine.sheets = {};
    if (n > 0) engine.sheets.assign(static_cast<size_t>(n), t_rect_input_sheet{});
}

void set_rect_sheet(t_rectangular_optimizer& engine, int32_t i, int32_t length, int32_t width,
                    int32_t trim_top, int32_t trim_right, int32_t stock_row, int32_t priority,
                    uint8_t grain, double price) {
    if (!engine.is_idle() || i < 0 || i >= engine.sheet_count()) return;
    t_rect_input_sheet& s = engine.sheets[static_cast<size_t>(i)];
    s.length = length;
    s.width = width;
    s.trim_top = trim_top;
    s.trim_right = trim_right;
    // Only the top and right trims are taken from the caller; the other two are set to zero.
    s.trim_bottom = 0;
    s.trim_left = 0;
    s.stock_row = stock_row;
    s.priority = priority;
    s.grain = grain;
    s.price = price;
    s.index = i;
}

namespace {

// -1 takes the other value; two -1 give 0; other negatives give 0.
void resolve_break_sizes(int32_t& width, int32_t& length) {
    if (width == -1 && length == -1) {
        width = length = 0;
    } else if (width == -1) {
        width = length;
    } else if (length == -1) {
        length = width;
    }
    // Clamped only after the exchange: -1 and 30 give 30 for both, while -1 and -5 first become -5
    // twice and then 0.
    width = std::max(width, 0);
    length = std::max(length, 0);
}

// A rough test on the outer sizes in both orientations. It ignores trims, grain and the permission
// to rotate, and serves only to count the sheets a piece might fit.
bool fits_sheet(const t_rect_input_piece& p, const t_rect_input_sheet& s) {
    if (p.length <= 0 || p.width <= 0) return false;
    return (p.length <= s.length && p.width <= s.width) ||
           (p.length <= s.width && p.width <= s.length);
}

// With several modes switched on, edge to edge goes before follow contour, and that before multi
// stage. With none the result is null and no sheet gets laid out.
t_sheet_strategy selected_strategy(const t_rectangular_optimizer& engine) {
    if (engine.edge_to_edge) return engine.strategies[k_strategy_edge_to_edge];
    if (engine.follow_contour) return engine.strategies[k_strategy_follow_contour];
    if (engine.multi_stage) return engine.strategies[k_strategy_multi_stage];
    return nullptr;
}

// The input goes too, so pieces and sheets have to be set again before the next run.
void release_run(t_rectangular_optimizer& engine) {
    engine.best_solution.clear();
    engine.current_solution.clear();
    engine.sorted_sheets = {};
    engine.working_pieces = {};
    engine.sequence_pieces = {};
    engine.sequence_sheets = {};
    engine.list_to_sequence_piece = {};
    engine.list_to_piece = {};
    engine.piece_in_pass = {};
    engine.sheet_in_pass = {};
    engine.group_end = {};
    engine.pieces = {};
    engine.sheets = {};
}

}  // namespace

// Carries out a complete run on the calling thread's input and returns after the results callback.
// With no sheets or no pieces it returns early, without calling results.
void optimize_rectangular(t_rectangular_optimizer& engine, const t_engine_callback& progress,
                          const t_engine_callback& results) {
    engine.run_progress = progress;
    engine.idle.store(0);
    if (engine.sheet_count() == 0 || engine.piece_count() == 0) {
        engine.idle.store(1);
        return;
    }
    engine.sequence_runs = 0;
    engine.list_to_piece.assign(engine.pieces.size(), -1);

    // The sizes as given are kept and put back after the run, so a -1 is resolved afresh next
    // time.
    const int32_t break_width = engine.parameters.min_break_width;
    const int32_t break_length = engine.parameters.min_break_length;
    if (break_width == -1 || break_length == -1)
        resolve_break_sizes(engine.parameters.min_break_width, engine.parameters.min_break_length);

    engine.sorted_sheets = engine.sheets;
    sort_sheets(engine.sorted_sheets.data(), 0, engine.sheet_count() - 1);
    for (t_rect_input_piece& p : engine.pieces) {
        p.fits = 0;
        // Counted before the pieces are copied, so that working_pieces carries the count as well.
        for (const t_rect_input_sheet& s : engine.sheets) p.fits += fits_sheet(p, s) ? 1 : 0;
    }
    engine.working_pieces = engine.pieces;
    sort_working_pieces(engine.working_pieces.data(), 0, engine.piece_count() - 1);

    t_divisor_table divisors;
    // Must follow the sorting, because the groups are ranges of positions in sorted_sheets.
    build_priority_groups(engine);
    run_rectangular_rounds(engine, divisors);
    engine.group_end = {};

    // Set before the callback, since the result accessors report nothing while the engine is busy.
    engine.idle.store(1);
    engine.placed_total_value = 0;
    for (t_rect_layout& layout : engine.best_solution.layouts) {
        if (engine.multi_stage) build_cut_sequence(layout);
        engine.placed_total_value += layout.piece_count();
    }
    engine.current_solution.clear();
    engine.parameters.min_break_width = break_width;
    engine.parameters.min_break_length = break_length;
    results();
    release_run(engine);
}

// Stores the last position of each stretch of equal priority: priorities 1, 1, 2, 5, 5 give 1, 2,
// 4. Equal priorities must therefore lie next to each other.
void build_priority_groups(t_rectangular_optimizer& engine) {
    engine.group_end.clear();
    const auto n = static_cast<int32_t>(engine.sorted_sheets.size());
    for (int32_t m = 0; m < n; ++m)
        if (m == n - 1 || engine.sorted_sheets[static_cast<size_t>(m)].priority !=
                              engine.sorted_sheets[static_cast<size_t>(m) + 1].priority)
            engine.group_end.push_back(m);
}

namespace {

int32_t rounds_from(int32_t t) {
    if (t > 20) return 10;
    if (t >= 11) return 5;
    if (t >= 6) return 3;
    if (t >= 4) return 2;
    return 1;
}

}  // namespace

// Balances effort against problem size. The larger s is, the fewer repetitions are planned and the
// lower the cap on the level.
t_round_plan plan_rounds(int64_t s, int32_t level, int32_t piece_count) {
    t_round_plan plan;
    if (s < 200) {
        plan.inner = 10;
        plan.patience = 10;
    } else if (s <= 500) {
        plan.inner = 5;
        plan.patience = 5;
    } else if (s <= 1000) {
        plan.inner = 3;
        plan.patience = 6;
    } else if (s < 2000) {
        plan.inner = 2;
        plan.patience = 5;
    } else {
        plan.inner = 1;
        plan.patience = 5;
    }
    // Overrides the choice by size: with a single piece, repeating the inner rounds is cut to one.
    if (piece_count == 1) {
        plan.inner = 1;
        plan.patience = 3;
    }
    int32_t cap = 400;
    int32_t factor = 0;  // 0: r = 1
    if (s > 10000) cap = 10;
    else if (s > 5000) cap = 20;
    else if (s > 1000) cap = 100;
    else if (s > 600) cap = 200;
    else if (s > 500) { cap = 200; factor = 2; }
    else if (s > 400) { cap = 300; factor = 2; }
    else if (s >= 200) { cap = 300; factor = 3; }
    else if (s >= 101) { cap = 300; factor = 4; }
    else if (s == 100) { cap = 400; factor = 4; }
    else if (s >= 50) { cap = 400; factor = 5; }
    else { cap = 400; factor = 7; }
    // For s = 300 and level 250, the cap is 300 and the factor 3. The level stays 250, the
    // whole-number division gives 2, and 3 * (2 + 1) = 9 leads to 3 rounds.
    plan.level = std::min(level, cap);
    plan.rounds = factor == 0 ? 1 : rounds_from(factor * (plan.level / 100 + 1));
    return plan;
}

namespace {

// Only a strict improvement is copied, so among equal solutions the first one found stays.
void keep_if_better(t_rectangular_optimizer& engine) {
    if (engine.current_solution.is_better_than(
            engine.best_solution, engine.edge_to_edge != 0, engine.follow_contour != 0,
            engine.parameters.waste_type, engine.parameters.first_direction))
        engine.best_solution.assign(engine.current_solution);
}

}  // namespace

// Estimates how many pieces go on the last sorted sheet, taking pieces from the back of the list
// and giving each the width of the last one. Both lists must hold at least one entry.
int64_t pieces_per_sheet_estimate(const t_rectangular_optimizer& engine) {
    const t_rect_input_sheet& last_sheet = engine.sorted_sheets.back();
    double area = static_cast<double>(last_sheet.length) * last_sheet.width;
    const double w = engine.working_pieces.back().width;
    int64_t e = 0;
    for (auto p = engine.working_pieces.rbegin(); p != engine.working_pieces.rend(); ++p) {
        area -= static_cast<double>(p->length) * w;
        // Checked before counting, so a piece that uses the area up exactly is left out: a 600 by
        // 200 sheet with 300 by 200 pieces gives 1, not 2.
        if (area <= 0.0) break;
        ++e;
    }
    return e;
}

// Multiplies the estimate by the number of size changes in the sorted sheets plus one. An estimate
// of 8 with sheet sizes A, A, B gives 16. A size that returns after another one counts again.
int64_t rectangular_size_measure(const t_rectangular_optimizer& engine) {
    int64_t d = 1;
    for (size_t m = 1; m < engine.sorted_sheets.size(); ++m)
        if (engine.sorted_sheets[m].length != engine.sorted_sheets[m - 1].length ||
            engine.sorted_sheets[m].width != engine.sorted_sheets[m - 1].width)
            ++d;
    return pieces_per_sheet_estimate(engine) * d;
}

void run_rectangular_rounds(t_rectangular_optimizer& engine, t_divisor_table& divisors) {
    const int64_t s = rectangular_size_measure(engine);

    // The slot counts must be in place before the resets below, which size the tables from them.
    for (t_rect_solution* solution : {&engine.current_solution, &engine.best_solution}) {
        solution->sheet_slots = engine.sheet_count();
        solution->piece_slots = engine.piece_count();
    }
    engine.list_to_sequence_piece.assign(engine.working_pieces.size(), -1);

    const t_round_plan plan =
        plan_rounds(s, std::max(engine.parameters.level, 1), engine.piece_count());
    engine.patience = plan.patience;
    const int32_t seed = engine.parameters.seed;
    engine.best_solution.reset();

    // Builds one complete solution and offers it to the best one, even when the run was stopped
    // midway. Returns true when the engine has gone idle, which ends the loops.
    auto run_one = [&](uint8_t mode, int32_t level, int32_t round) {
        engine.current_solution.reset();
        engine.compare_mode = mode;
        optimize_sheet_sequence(engine, engine.current_solution, level, round, divisors);
        keep_if_better(engine);
        return engine.is_idle();
    };
    bool stopped = false;
    for (int32_t j = 0; j < engine.outer_rounds && !stopped; ++j) {
        // Each outer round goes through the same seeds again; what changes between them is the
        // round number j passed to the strategy.
        engine.parameters.seed = seed;
        for (int32_t k = 0; k < plan.inner && !stopped; ++k) {
            // Both compare modes get the same seed. A stop during the first skips the second.
            stopped = run_one(0, 1, j) || run_one(1, 1, j);
            engine.parameters.seed = engine.parameters.seed + 1;
        }
    }
    engine.parameters.seed = seed;
    // A second phase at the full planned level, in compare mode 0 only. It is skipped for levels
    // below 6 and after a stop.
    if (!stopped && plan.level >= 6) {
        for (int32_t k = 0; k < plan.rounds; ++k) {
            if (run_one(0, plan.level, 0)) break;
            engine.parameters.seed = engine.parameters.seed + 1;
        }
    }
    // The seed was advanced in the shared parameters; putting it back lets the next run begin from
    // the same value.
    engine.parameters.seed = seed;
}

// Prepares the sheet optimizer for one sheet. The hooks are set in any case, but the sheet and
// parameters are left alone while the optimizer is busy.
void configure_sheet_optimizer(t_rectangular_optimizer& engine, const t_rect_input_sheet& sheet,
                               int32_t level) {
    t_sheet_optimizer& so = engine.sheet_optimizer;
    so.candidate_hook = {on_sheet_candidate, &engine};
    so.progress_hook = {relay_sheet_progress, &engine};
    if (!so.is_idle()) return;
    so.sheet = sheet;
    so.sheet.width = std::max(sheet.width, 0);
    so.parameters = engine.parameters;
    // Written after the parameters are copied, as the level of this phase replaces the one in the
    // engine's parameters.
    so.parameters.level = std::max(1, level);
    resolve_break_sizes(so.parameters.min_break_width, so.parameters.min_break_length);
    so.mutation_rate = engine.mutation_rate;
    so.sheet.trim_bottom = std::max(sheet.trim_bottom, 0);
    so.sheet.trim_left = std::max(sheet.trim_left, 0);
    so.sheet.trim_top = std::max(sheet.trim_top, 0);
    so.sheet.trim_right = std::max(sheet.trim_right, 0);
    so.patience = engine.patience;
}

// Lists the pieces that may go on this sheet, turned as the grain demands. The result says whether
// any piece is still to be placed, even if none fits, so the caller can tell a sheet that is too
// small from finished work.
bool fill_sheet_piece_list(t_rectangular_optimizer& engine, const t_rect_input_sheet& sheet,
                           const t_rect_solution& solution) {
    t_sheet_optimizer& so = engine.sheet_optimizer;
    const t_guillotine_parameters& fit_parameters = so.parameters;
    const t_rect_input_sheet& fit_sheet = so.sheet;
    t_free_rect whole;
    whole.x2 = whole.width = fit_sheet.length;
    whole.y2 = whole.height = fit_sheet.width;
    bool some_unplaced = false;
    so.pieces.clear();
    const auto n = static_cast<int32_t>(engine.sequence_pieces.size());
    for (int32_t i = 0; i < n; ++i) {
        const t_rect_input_piece& p = engine.sequence_pieces[static_cast<size_t>(i)];
        // A piece placed earlier in this same pass is listed again, because that placement is
        // provisional and a better candidate withdraws it.
        if (solution.piece_sheet[static_cast<size_t>(p.index)] != -1 &&
            !engine.piece_in_pass[static_cast<size_t>(i)])
            continue;
        some_unplaced = true;
        // Orientation 0 is the piece as entered, 1 is turned. The test is made against the whole
        // sheet with its trims and parameters.
        auto fits = [&](int orientation) {
            return piece_fits_in_free_rect(p.length, p.width, whole, orientation, fit_sheet,
                                           fit_parameters);
        };
        t_rect_input_piece entry = p;
        entry.pre_rotated = 0;
        const uint8_t g = sheet.grain;
        const uint8_t pg = p.grain;
        if (g == 255 || (pg == 255 && g != 0)) {
            // No sheet grain, or a piece that carries allow_rotation instead of grain: the
            // piece's own permission decides.
            if (!fits(0) && !(p.can_rotate != 0 && fits(1))) continue;
        } else if (pg == 0 || g == 0) {
            // A sheet with grain 0 leads here for every piece, including those with grain 255.
            // Both orientations are then open, whatever the piece's own permission says.
            if (!fits(0) && !fits(1)) continue;
            entry.can_rotate = 1;
        } else if (pg == g) {
            if (!fits(0)) continue;
            entry.can_rotate = 0;
        } else {
            // The grains differ, so the piece fits only turned. An 800 by 300 piece is listed as
            // 300 by 800, locked against further rotation, with pre_rotated recording the swap.
            if (!fits(1)) continue;
            std::swap(entry.length, entry.width);
            entry.can_rotate = 0;
            entry.pre_rotated = 1;
        }
        const auto position = static_cast<int32_t>(so.pieces.size());
        // From here on the strategy knows the piece by its place in this list. The two maps below
        // lead back to its place in the sequence and to its input position.
        entry.index = position;
        so.pieces.push_back(entry);
        engine.list_to_sequence_piece[static_cast<size_t>(position)] = i;
        engine.list_to_piece[static_cast<size_t>(position)] = p.index;
    }
    // The map is sized for all pieces, so entries left over from a longer list are blanked.
    for (size_t k = so.pieces.size(); k < engine.list_to_piece.size(); ++k)
        engine.list_to_piece[k] = -1;
    return some_unplaced;
}

// Fills one solution pass by pass until the sheets are used up, a pass adds nothing or the run is
// stopped. The layouts are not written here but by on_sheet_candidate while the strategy runs.
void optimize_sheet_sequence(t_rectangular_optimizer& engine, t_rect_solution& solution,
                             int32_t level, int32_t round, t_divisor_table& divisors) {
    ++engine.sequence_runs;
    engine.best_candidate = {};
    engine.current_candidate = {};
    engine.sequence_sheets = engine.sorted_sheets;
    engine.sequence_pieces = engine.working_pieces;
    engine.pass_layout_count = 0;
    engine.piece_in_pass.assign(engine.sequence_pieces.size(), 0);
    engine.sheet_in_pass.assign(engine.sequence_sheets.size(), 0);
    std::fill(engine.list_to_piece.begin(), engine.list_to_piece.end(), -1);
    engine.sheet_optimizer.pieces.reserve(engine.sequence_pieces.size());
    const t_sheet_strategy strategy = selected_strategy(engine);
    const auto sheet_total = static_cast<int32_t>(engine.sequence_sheets.size());

    while (solution.layout_count() < sheet_total) {
        engine.current_sheet = -1;
        // A best candidate with no pieces loses to the first one that has some. It is reset once
        // per pass and not per sheet, so different sheets of a group compete with each other.
        engine.best_candidate.piece_count = 0;
        engine.best_candidate.free_rect_count = 0;
        engine.best_candidate.cut_count = 0;
        engine.repeat_count = 0;
        if (engine.is_idle()) break;
        int32_t last = -1;
        int32_t start = 0;
        // A later priority group is tried only if no sheet of the earlier ones could be given a
        // piece list.
        for (const int32_t end : engine.group_end) {
            bool laid_out = false;
            for (int32_t m = start; m <= end; ++m) {
                engine.current_sheet = m;
                const t_rect_input_sheet& sheet = engine.sequence_sheets[static_cast<size_t>(m)];
                // Skips sheets used in earlier passes and also those taken provisionally in this
                // one.
                if (solution.sheet_layout[static_cast<size_t>(sheet.index)] != -1) continue;
                if (last >= 0) {
                    const t_rect_input_sheet& before =
                        engine.sequence_sheets[static_cast<size_t>(last)];
                    // Sheets of the same size follow one another in a row; only the first unused
                    // one is tried, and on_sheet_candidate takes in the identical ones after it.
                    if (before.length == sheet.length && before.width == sheet.width) continue;
                }
                last = m;
                configure_sheet_optimizer(engine, sheet, level);
                const bool some_unplaced = fill_sheet_piece_list(engine, sheet, solution);
                if (!engine.sheet_optimizer.pieces.empty()) {
                    if (strategy)
                        strategy(engine.sheet_optimizer, round, divisors,
                                 engine.sheet_optimizer.progress_hook,
                                 engine.sheet_optimizer.candidate_hook);
                    laid_out = true;
                    if (engine.is_idle()) break;
                } else if (!some_unplaced) {
                    // An empty list with nothing left to place means the work is done, while an
                    // empty list with pieces left moves on to the next sheet.
                    break;
                }
            }
            start = end + 1;
            if (laid_out || engine.is_idle()) break;
        }
        // No new layout means another pass would meet the same situation, so this is also the way
        // out when no strategy is selected.
        if (solution.layout_count() == engine.pass_layout_count || engine.is_idle()) break;
        // Raising the count and clearing the flags makes this pass's layouts final: later
        // candidates withdraw only what lies beyond the count or is flagged.
        engine.pass_layout_count = solution.layout_count();
        std::fill(engine.piece_in_pass.begin(), engine.piece_in_pass.end(), 0);
        std::fill(engine.sheet_in_pass.begin(), engine.sheet_in_pass.end(), 0);
    }
    if (engine.sheet_optimizer.is_idle()) engine.sheet_optimizer.pieces.clear();
    // Done after a stop as well, because the solution is still compared by its totals.
    solution.summarize(engine.parameters.min_useful_size);
}

// The progress callback may set the engine idle; the stop is then passed on to the sheet
// optimizer, which has a state of its own.
void relay_sheet_progress(void* user_data) {
    auto& engine = *static_cast<t_rectangular_optimizer*>(user_data);
    engine.run_progress();
    if (engine.is_idle()) engine.sheet_optimizer.request_stop();
}

namespace {

// -1 means the first argument wins, 1 the second. Differences of up to 0.01 count as a tie, so
// 100.005 against 100 leaves the choice to the next criterion.
int larger_first(double a, double b) {
    if (a > b + 0.01) return -1;
    if (a < b - 0.01) return 1;
    return 0;
}

int smaller_first(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Waste at the margin: the layout that reaches less far along the sheet's long side wins.
int extent_rule(const t_candidate_summary& a, const t_candidate_summary& b, bool edge_to_edge,
                bool follow_contour, int first_direction) {
    if (edge_to_edge || follow_contour) {
        if (a.sheet_length > a.sheet_width) return smaller_first(a.extent_x, b.extent_x);
        if (a.sheet_length < a.sheet_width) return smaller_first(a.extent_y, b.extent_y);
        return smaller_first(std::min(a.extent_x, a.extent_y), std::min(b.extent_x, b.extent_y));
    }
    return first_direction == 0 ? smaller_first(a.extent_y, b.extent_y)
                                : smaller_first(a.extent_x, b.extent_x);
}

// Returns -1 when a is better, 1 when b is, and 0 for a tie through all criteria. The callers pass
// the new candidate as a and the best so far as b.
int compare_candidates(const t_candidate_summary& a, const t_candidate_summary& b,
                       bool edge_to_edge, bool follow_contour, int waste_type,
                       int first_direction, bool by_utilisation) {
    // Tested first, so an empty candidate loses even to an empty best one.
    if (a.piece_count == 0) return 1;
    if (b.piece_count == 0) return -1;
    const int measure = by_utilisation ? larger_first(a.utilisation, b.utilisation)
                                       : larger_first(a.used_area, b.used_area);
    if (measure != 0) return measure;
    if (waste_type == 1)
        if (const int c = extent_rule(a, b, edge_to_edge, follow_contour, first_direction))
            return c;
    // Equal used area on sheets of different size keeps b. Returning 1 instead of 0 also stops
    // on_sheet_candidate from going on to compare by utilisation.
    if (!by_utilisation && (a.sheet_length != b.sheet_length || a.sheet_width != b.sheet_width))
        return 1;
    if (const int c = larger_first(a.largest_free_area, b.largest_free_area)) return c;
    if (const int c = larger_first(a.second_free_area, b.second_free_area)) return c;
    return smaller_first(a.free_rect_count, b.free_rect_count);
}

// Decides which sheets may share one repeated layout. The stock row and the index are left out of
// the comparison, as they tell sheets apart without changing the layout.
bool same_sheet_kind(const t_rect_input_sheet& a, const t_rect_input_sheet& b) {
    return a.length == b.length && a.width == b.width && a.trim_bottom == b.trim_bottom &&
           a.trim_left == b.trim_left && a.trim_top == b.trim_top &&
           a.trim_right == b.trim_right && a.priority == b.priority && a.grain == b.grain &&
           std::fabs(a.price - b.price) <= 1e-6;
}

}  // namespace

int compare_candidates_by_used_area(const t_candidate_summary& a, const t_candidate_summary& b,
                                    bool edge_to_edge, bool follow_contour, int waste_type,
                                    int first_direction) {
    return compare_candidates(a, b, edge_to_edge, follow_contour, waste_type, first_direction,
                              false);
}

int compare_candidates_by_utilisation(const t_candidate_summary& a, const t_candidate_summary& b,
                                      bool edge_to_edge, bool follow_contour, int waste_type,
                                      int first_direction) {
    return compare_candidates(a, b, edge_to_edge, follow_contour, waste_type, first_direction,
                              true);
}

// Called when the strategy has a finished working layout. It sums the layout up, compares it with
// the best of this pass and, on a win, rebuilds the pass's share of current_solution from it.
void on_sheet_candidate(void* user_data) {
    auto& engine = *static_cast<t_rectangular_optimizer*>(user_data);
    const t_sheet_optimizer& so = engine.sheet_optimizer;
    const t_sheet_layout& work = so.work;
    t_candidate_summary& c = engine.current_candidate;
    c.sheet_length = so.sheet.length;
    c.sheet_width = so.sheet.width;
    c.reserved_count = static_cast<uint32_t>(so.pieces.size());
    c.piece_count = work.piece_count;
    c.cut_count = work.cut_count;
    c.free_rect_count = work.free_rect_count;
    c.used_area = work.used_area;
    const double area = static_cast<double>(work.sheet_length) * work.sheet_width;
    c.utilisation = area > 0.0 ? work.used_area * 100.0 / area : 0.0;
    c.largest_free_area = work.largest_free_area;
    c.second_free_area = work.second_free_area;
    c.third_free_area = work.third_free_area;
    c.extent_x = work.extent_x;
    c.extent_y = work.extent_y;

    const bool e2e = engine.edge_to_edge != 0;
    const bool contour = engine.follow_contour != 0;
    const int waste = engine.parameters.waste_type;
    const int direction = engine.parameters.first_direction;
    int verdict = 0;
    // Mode 1 ranks by utilisation alone. The other mode ranks by used area and turns to
    // utilisation only on a complete tie.
    if (engine.compare_mode == 1) {
        verdict = compare_candidates_by_utilisation(c, engine.best_candidate, e2e, contour, waste,
                                                    direction);
    } else {
        verdict = compare_candidates_by_used_area(c, engine.best_candidate, e2e, contour, waste,
                                                  direction);
        if (verdict == 0)
            verdict = compare_candidates_by_utilisation(c, engine.best_candidate, e2e, contour,
                                                        waste, direction);
    }
    // A tie is not enough, so the earlier of two equal candidates stays.
    if (verdict != -1) return;
    engine.best_candidate = c;
    if (c.piece_count == 0) return;

    t_rect_solution& solution = engine.current_solution;
    // Withdraw the provisional layouts of this pass.
    solution.layouts.resize(static_cast<size_t>(engine.pass_layout_count));
    for (size_t m = 0; m < engine.sheet_in_pass.size(); ++m) {
        if (!engine.sheet_in_pass[m]) continue;
        engine.sheet_in_pass[m] = 0;
        solution.sheet_layout[static_cast<size_t>(engine.sequence_sheets[m].index)] = -1;
    }
    for (size_t i = 0; i < engine.piece_in_pass.size(); ++i) {
        if (!engine.piece_in_pass[i]) continue;
        solution.piece_sheet[static_cast<size_t>(engine.sequence_pieces[i].index)] = -1;
        engine.piece_in_pass[i] = 0;
    }

    const auto sheet_total = static_cast<int32_t>(engine.sequence_sheets.size());
    const t_rect_input_sheet& current = engine.sequence_sheets[static_cast<size_t>(engine.current_sheet)];
    int32_t repeats = 0;
    // The layout may be meant for several sheets. With a repeat_count of 3 and only two identical
    // unused sheets in a row, repeats ends at 2.
    for (int32_t m = engine.current_sheet; m < sheet_total && repeats < so.repeat_count; ++m) {
        const t_rect_input_sheet& other = engine.sequence_sheets[static_cast<size_t>(m)];
        if (!same_sheet_kind(current, other)) break;
        // A sheet already used by an earlier pass ends the row of identical sheets too.
        if (solution.sheet_layout[static_cast<size_t>(other.index)] != -1) break;
        ++repeats;
    }
    engine.repeat_count = repeats;
    for (int32_t j = 0; j < repeats; ++j) {
        const int32_t m = engine.current_sheet + j;
        t_rect_layout& layout = solution.layouts.emplace_back();
        layout_from_working_layout(engine, layout, j);
        const int32_t index = engine.sequence_sheets[static_cast<size_t>(m)].index;
        layout.sheet_index = index;
        // The layout has just been appended, so its position is the count less one.
        solution.sheet_layout[static_cast<size_t>(index)] = solution.layout_count() - 1;
        engine.sheet_in_pass[static_cast<size_t>(m)] = 1;
    }
    const auto list_size = static_cast<int32_t>(
        std::min(so.pieces.size(), work.repeat_of.size()));
    for (int32_t k = 0; k < list_size; ++k) {
        const int32_t r = work.repeat_of[static_cast<size_t>(k)];
        // A piece meant for a repetition without a sheet stays unplaced and is offered again in
        // the next pass.
        if (r < 0 || r >= repeats) continue;
        const int32_t piece = engine.list_to_piece[static_cast<size_t>(k)];
        // piece_sheet holds the input position of the sheet, whereas the flag below is kept by
        // position in the sequence.
        solution.piece_sheet[static_cast<size_t>(piece)] =
            engine.sequence_sheets[static_cast<size_t>(engine.current_sheet + r)].index;
        engine.piece_in_pass[static_cast<size_t>(engine.list_to_sequence_piece[static_cast<size_t>(k)])] = 1;
    }
}

// Copies the working layout into a result layout for one of its repetitions. All repetitions share
// the same geometry; what differs is which piece lies at each place.
void layout_from_working_layout(const t_rectangular_optimizer& engine, t_rect_layout& layout,
                                int32_t repetition) {
    const t_sheet_optimizer& so = engine.sheet_optimizer;
    const t_sheet_layout& work = so.work;
    layout.sheet_length = so.sheet.length;
    layout.sheet_width = so.sheet.width;
    layout.used_area = work.used_area;
    const double area = static_cast<double>(work.sheet_length) * work.sheet_width;
    layout.utilisation = area > 0.0 ? work.used_area * 100.0 / area : 0.0;
    layout.largest_free_area = work.largest_free_area;
    layout.second_free_area = work.second_free_area;
    layout.third_free_area = work.third_free_area;
    layout.extent_x = work.extent_x;
    layout.extent_y = work.extent_y;
    layout.cuts_ordered = work.cuts_ordered;
    layout.cuts.resize(static_cast<size_t>(work.cut_count));
    for (int32_t k = 0; k < work.cut_count; ++k) {
        t_rect_cut c = work.cuts[static_cast<size_t>(k)];
        c.stage_value_a = 0;
        layout.cuts[static_cast<size_t>(k)] = c;
    }
    layout.pieces.resize(static_cast<size_t>(work.piece_count));
    for (int32_t k = 0; k < work.piece_count; ++k) {
        const t_rect_piece& corners = work.pieces[static_cast<size_t>(k)];
        // The piece records lie in blocks of piece_count, one block per repetition. With 5 pieces,
        // place 1 of repetition 2 is record 1 + 2 * 5 = 11, while the corners come from the first
        // block.
        const t_rect_piece& record =
            work.pieces[static_cast<size_t>(k) +
                        static_cast<size_t>(repetition) * static_cast<size_t>(work.piece_count)];
        t_rect_piece& p = layout.pieces[static_cast<size_t>(k)];
        p.x1 = corners.x1;
        p.y1 = corners.y1;
        p.x2 = corners.x2;
        p.y2 = corners.y2;
        p.width = p.x2 - p.x1;
        p.height = p.y2 - p.y1;
        p.rotated = record.rotated;
        p.row = record.row;
        // Turns the position in the sheet's piece list back into the input position of the piece.
        p.index = engine.list_to_piece[static_cast<size_t>(record.index)];
    }
    layout.free_rects.resize(static_cast<size_t>(work.free_rect_count));
    for (int32_t k = 0; k < work.free_rect_count; ++k) {
        const t_free_rect& r = work.free_rects[static_cast<size_t>(k)];
        t_free_rect& f = layout.free_rects[static_cast<size_t>(k)];
        // Starting from a fresh value leaves the fields not copied here at their defaults,
        // whatever the resized vector held.
        f = t_free_rect{};
        f.x1 = r.x1;
        f.y1 = r.y1;
        f.x2 = r.x2;
        f.y2 = r.y2;
        f.width = r.width;
        f.height = r.height;
    }
    // Includes the kerf for now; summarize replaces it with the sum of the free rectangles.
    layout.waste_area = static_cast<double>(layout.sheet_length) * layout.sheet_width - work.used_area;
}

// Fills cut_order with the cuts measured from the cut before them instead of from the sheet's
// edge. Cuts at x = 300, 700 and 1000 on one level become 300, 400 and 300. The cuts must already
// stand in cutting order, as only later ones are adjusted.
void build_cut_sequence(t_rect_layout& layout) {
    layout.cut_order = layout.cuts;
    const auto n = static_cast<int32_t>(layout.cuts.size());
    std::vector<int32_t> level(static_cast<size_t>(n));
    std::vector<int64_t> position(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
        const t_rect_cut& c = layout.cuts[static_cast<size_t>(k)];
        level[static_cast<size_t>(k)] = c.level;
        position[static_cast<size_t>(k)] = cut_runs_along_x(c) ? c.y1 : c.x1;
    }
    for (int32_t k = 0; k < n; ++k) {
        for (int32_t m = k + 1; m < n; ++m) {
            // A cut of a lower level ends the reach of cut k; neither it nor the cuts after it are
            // measured from k.
            if (level[static_cast<size_t>(m)] < level[static_cast<size_t>(k)]) break;
            // Levels an even number apart are taken to run in the same direction, so only their
            // positions can be subtracted.
            const bool same_parity =
                (level[static_cast<size_t>(k)] - level[static_cast<size_t>(m)]) % 2 == 0;
            if (!same_parity || position[static_cast<size_t>(k)] >= position[static_cast<size_t>(m)])
                continue;
            // position is reduced in step with the coordinates in cut_order, so the next k
            // compares distances already shortened. In the example, 1000 drops to 700 at the first
            // cut and to 300 at the second.
            position[static_cast<size_t>(m)] -= position[static_cast<size_t>(k)];
            const t_rect_cut& base = layout.cut_order[static_cast<size_t>(k)];
            t_rect_cut& c = layout.cut_order[static_cast<size_t>(m)];
            // The direction is read from the untouched cuts, since the coordinates in cut_order
            // are being changed.
            if (cut_runs_along_x(layout.cuts[static_cast<size_t>(m)])) {
                c.y1 -= base.y1;
                c.y2 -= base.y2;
            } else {
                c.x1 -= base.x1;
                c.x2 -= base.x2;
            }
        }
    }
}
