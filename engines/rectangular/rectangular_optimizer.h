#pragma once
// The rectangular guillotine engine: numbered pieces and stock sheets in integer units in,
// sheet layouts out. The optimisation manager owns one, loads the pieces and sheets of one
// material, writes the parameters, sets one strategy byte and runs it; the run lays out the
// sheets many times over (a schedule of rounds), keeps the best complete solution, hands it
// to the results hook and then discards it together with its input.
//
// Threads: a run works on the calling thread. `idle` is 1 while idle and 0 while running;
// setting it to 1 during a run asks the run to stop (the manager's progress relay does that,
// possibly from another thread), after which the best solution found so far still reaches the
// results hook. Setters and result queries act only while idle.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/engine_callback.h"
#include "engines/rectangular/rect_layout.h"
#include "engines/rectangular/sheet_optimizer.h"

// One complete solution: one layout per used sheet record, with totals.
struct t_rect_solution {
    std::vector<t_rect_layout> layouts;
    double free_area = 0.0;
    double max_largest_free_area = 0.0;
    int32_t free_rect_total = 0;
    int32_t placed_count = 0;
    int32_t cut_total = 0;
    std::vector<int32_t> piece_sheet;   // per input piece: sheet record it went on, -1 none
    std::vector<int32_t> sheet_layout;  // per input sheet: position in layouts, -1 none
    int32_t sheet_slots = 0;
    int32_t piece_slots = 0;
    double used_area = 0.0;
    double utilisation = 0.0;
    double sheet_area = 0.0;
    double waste_area = 0.0;
    int32_t last_extent_x = 0;
    int32_t last_extent_y = 0;
    int32_t last_length = 0;
    int32_t last_width = 0;

    int32_t layout_count() const { return static_cast<int32_t>(layouts.size()); }
    // No layouts, both arrays sized from the slots and filled with -1, totals 0.
    void reset();
    // As reset, and the arrays and slots go too.
    void clear();
    void assign(const t_rect_solution& other);
    // Totals from the layouts; per layout its unusable, waste and kerf areas and cut length.
    void summarize(int32_t min_useful_size);
    bool is_better_than(const t_rect_solution& other, bool edge_to_edge, bool follow_contour,
                        int waste_type, int first_direction) const;
};

// What the engine keeps of a candidate layout to judge the next one by.
struct t_candidate_summary {
    int32_t sheet_length = 0;
    int32_t sheet_width = 0;
    uint32_t reserved_count = 0;  // entries of the sheet's piece list
    int32_t piece_count = 0;
    int32_t cut_count = 0;
    int32_t free_rect_count = 0;
    int32_t extent_x = 0;
    int32_t extent_y = 0;
    double used_area = 0.0;
    double utilisation = 0.0;
    double largest_free_area = 0.0;
    double second_free_area = 0.0;
    double third_free_area = 0.0;
};

// A strategy lays out the sheet optimiser's sheet and reports each layout to judge through the
// candidate hook (user data: the engine).
using t_sheet_strategy = void (*)(t_sheet_optimizer& optimizer, int32_t round,
                                  t_divisor_table& divisors, const t_engine_callback& progress,
                                  const t_engine_callback& candidate);

// Index of each strategy in t_rectangular_optimizer::strategies.
constexpr int k_strategy_edge_to_edge = 0;
constexpr int k_strategy_follow_contour = 1;
constexpr int k_strategy_multi_stage = 2;

struct t_rectangular_optimizer {
    uint8_t compare_mode = 0;
    int32_t pass_layout_count = 0;
    int32_t current_sheet = -1;
    int32_t outer_rounds = 5;
    t_rect_solution current_solution;
    std::vector<int32_t> list_to_sequence_piece;
    std::vector<int32_t> list_to_piece;
    t_sheet_optimizer sheet_optimizer;
    t_candidate_summary best_candidate;
    t_candidate_summary current_candidate;
    std::vector<uint8_t> piece_in_pass;
    std::vector<uint8_t> sheet_in_pass;
    int32_t repeat_count = 0;
    t_engine_callback run_progress;
    t_guillotine_parameters parameters;
    t_rect_solution best_solution;
    std::vector<t_rect_input_piece> pieces;
    std::vector<t_rect_input_piece> working_pieces;
    std::vector<t_rect_input_piece> sequence_pieces;
    std::vector<t_rect_input_sheet> sheets;
    std::vector<t_rect_input_sheet> sorted_sheets;
    std::vector<t_rect_input_sheet> sequence_sheets;
    int32_t patience = 5;
    std::atomic<uint8_t> idle{1};
    std::vector<int32_t> group_end;  // last position of each priority group in sorted_sheets
    int32_t placed_total_value = 0;
    double mutation_rate = 0.2;
    uint8_t edge_to_edge = 0;
    uint8_t multi_stage = 0;
    uint8_t follow_contour = 0;
    std::string version = "4.7.7.0";
    int32_t cursor_index = -1;
    const t_rect_layout* cursor_node = nullptr;
    t_engine_callback progress_hook;
    t_engine_callback results_hook;
    // The strategy each byte selects; an empty slot lays out nothing.
    std::array<t_sheet_strategy, 3> strategies{};
    // Sheet sequences run by the last run (for tests and measurements).
    int32_t sequence_runs = 0;

    t_rectangular_optimizer();
    t_rectangular_optimizer(const t_rectangular_optimizer&) = delete;
    t_rectangular_optimizer& operator=(const t_rectangular_optimizer&) = delete;

    bool is_idle() const { return idle.load() != 0; }
    int32_t piece_count() const { return static_cast<int32_t>(pieces.size()); }
    int32_t sheet_count() const { return static_cast<int32_t>(sheets.size()); }
    int32_t group_count() const { return static_cast<int32_t>(group_end.size()); }
    // Result queries, valid inside the results hook: 0 / none unless idle.
    int32_t layout_count() const;
    int32_t placed_total() const;
    const t_rect_layout* layout(int32_t i);
    // The sheet record a layout was made on, or none.
    const t_rect_input_sheet* layout_sheet(const t_rect_layout& layout) const;
    void reset_layout_cursor();
};

// ---- input, only while idle ----
void clear_rectangular_input(t_rectangular_optimizer& engine);
// n <= 0 frees the pieces; otherwise n default records.
void set_rect_piece_count(t_rectangular_optimizer& engine, int32_t n);
void set_rect_piece(t_rectangular_optimizer& engine, int32_t i, int32_t length, int32_t width,
                    uint8_t can_rotate, uint8_t grain, int32_t id);
void set_rect_sheet_count(t_rectangular_optimizer& engine, int32_t n);
// trim_top is the trim at y = width, trim_right at x = length; the near trims are 0.
void set_rect_sheet(t_rectangular_optimizer& engine, int32_t i, int32_t length, int32_t width,
                    int32_t trim_top, int32_t trim_right, int32_t stock_row, int32_t priority,
                    uint8_t grain, double price);

// The run: lays out the pieces with the strategy whose byte is set, calls `progress` from the
// strategies, then returns to idle and calls `results` once. Without pieces or sheets it
// returns at once, idle, and calls no hook. Afterwards the input and the solution are gone;
// placed_total stays.
void optimize_rectangular(t_rectangular_optimizer& engine, const t_engine_callback& progress,
                          const t_engine_callback& results);

// ---- the schedule and the sheet sequence ----

// The effort of a run: inner repetitions and patience of the first phase, level and round count
// of the second (no second phase below level 6).
struct t_round_plan {
    int32_t inner = 0;
    int32_t patience = 0;
    int32_t level = 0;
    int32_t rounds = 0;
};
t_round_plan plan_rounds(int64_t size_measure, int32_t level, int32_t piece_count);
// After the run's preparation: pieces a sheet holds by a rough area walk (e), and e times the
// number of distinct consecutive sheet sizes (the size measure s).
int64_t pieces_per_sheet_estimate(const t_rectangular_optimizer& engine);
int64_t rectangular_size_measure(const t_rectangular_optimizer& engine);
void build_priority_groups(t_rectangular_optimizer& engine);
void run_rectangular_rounds(t_rectangular_optimizer& engine, t_divisor_table& divisors);
void optimize_sheet_sequence(t_rectangular_optimizer& engine, t_rect_solution& solution,
                             int32_t level, int32_t round, t_divisor_table& divisors);
void configure_sheet_optimizer(t_rectangular_optimizer& engine, const t_rect_input_sheet& sheet,
                               int32_t level);
bool fill_sheet_piece_list(t_rectangular_optimizer& engine, const t_rect_input_sheet& sheet,
                           const t_rect_solution& solution);
// The candidate hook (user data: the engine).
void on_sheet_candidate(void* engine);
// The sheet optimiser's progress hook (user data: the engine): reports through the run's
// progress hook and, when the engine was asked to stop, stops the strategies.
void relay_sheet_progress(void* engine);
void layout_from_working_layout(const t_rectangular_optimizer& engine, t_rect_layout& layout,
                                int32_t repetition);
// -1 when the candidate is better, 1 when worse, 0 on a tie.
int compare_candidates_by_used_area(const t_candidate_summary& a, const t_candidate_summary& b,
                                    bool edge_to_edge, bool follow_contour, int waste_type,
                                    int first_direction);
int compare_candidates_by_utilisation(const t_candidate_summary& a, const t_candidate_summary& b,
                                      bool edge_to_edge, bool follow_contour, int waste_type,
                                      int first_direction);
// The cut list of a staged layout with every position measured from the previous cut of the
// same direction within its panel.
void build_cut_sequence(t_rect_layout& layout);
