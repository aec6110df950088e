#pragma once
// The engine's input records and its answers: one input record per piece copy and per bar
// copy, a cutting plan for one bar (t_linear_pattern, its pieces t_pattern_piece) and a
// complete answer (t_linear_solution) with the totals by which two answers are compared.
//
// Lengths are whole numbers in the manager's scaled units; positions and totals computed with
// angled ends are doubles. The two length totals of a solution are 64-bit: a few hundred bars
// at a scale of 1000 already pass the int32 range, and a wrapped total would make the
// comparison prefer the wrong solution.
#include <cstdint>
#include <vector>

// One piece copy. `state` is the bar filler's working value inside one fill; everything else
// leaves it at 0.
struct t_linear_input_piece {
    int32_t state = 0;
    int32_t length = 0;
    int32_t group = 0;     // first key of the piece orders; the manager gives 0 to every piece
    int32_t part_row = 0;  // the part row the piece comes from
    int32_t index = 0;     // position of the record in the engine's pieces
    double angle_1 = 90.0;  // degrees; 90 is a square end
    double angle_2 = 90.0;
    double value = 0.0;  // worth of the piece for optimisation type 2
};

// One bar copy.
struct t_linear_input_bar {
    int32_t length = 0;  // usable length (trims already taken off)
    int32_t group = 0;   // the stock row's priority: lower groups are used first
    int32_t stock_row = 0;
    int32_t index = 0;  // position of the record in the engine's bars
    double price = 1.0;
};

// A piece on a bar and how it is turned: `flip` replaces both end angles a by 180 - a, `turn`
// turns it end for end, `swap` exchanges the two angles.
struct t_pattern_piece {
    uint8_t flip = 0;
    uint8_t turn = 0;
    uint8_t swap = 0;
    int32_t piece_index = -1;  // engine index of the piece
};

// One bar and the pieces cut from it, in their order along the bar.
struct t_linear_pattern {
    std::vector<t_pattern_piece> pieces;
    int32_t bar_index = 0;
    int32_t bar_length = 0;
    int32_t cut_length = 0;    // sum of the pieces' lengths
    double remainder = 0.0;    // left at the end of the bar after the last cut
    double price = 0.0;
    double value = 0.0;
    double last_kerf = 0.0;    // width of the last cut: the kerf, or less where the bar ended
    double waste = 0.0;        // as the heuristic that made the pattern counts it
    int32_t sequence = -1;     // running number given by the heuristic; -1 when new

    int32_t piece_count() const { return static_cast<int32_t>(pieces.size()); }
};

struct t_linear_solution {
    int64_t cut_length = 0;
    int64_t used_length = 0;
    int32_t remainder_count = 0;  // patterns whose remainder is not 0
    std::vector<int32_t> bar_of_piece;    // engine piece index -> engine bar index, -1 uncut
    std::vector<int32_t> pattern_of_bar;  // engine bar index -> pattern position, -1 unused
    int32_t working_bar_count = 0;
    int32_t working_piece_count = 0;
    int32_t bar_count = 0;
    int32_t piece_count = 0;
    double remainder_total = 0.0;
    double price_total = 0.0;
    double value_total = 0.0;
    double waste_total = 0.0;
    std::vector<t_linear_pattern> patterns;  // in the order the bars were filled

    int32_t pattern_count() const { return static_cast<int32_t>(patterns.size()); }
};

// Drops the patterns, keeps the four counts, sizes both maps to them (all -1) and zeroes the
// totals.
void reset_linear_solution(t_linear_solution& s);
// An empty solution with the four counts of `counts_of`, reset as above: the scratch a heuristic
// fills for the same bars and pieces.
t_linear_solution fresh_linear_solution(const t_linear_solution& counts_of);
// Drops everything; every number, the four counts included, becomes 0.
void clear_linear_solution(t_linear_solution& s);
// Deep copy; nothing happens when both are the same object.
void copy_linear_solution(t_linear_solution& target, const t_linear_solution& source);
// Moves the source's patterns behind the target's, renumbering their sequences after the
// target's last one, merges the maps where the target has -1 and adds the totals.
void append_linear_solution(t_linear_solution& target, t_linear_solution& source);
// Adds the source's two lengths, remainder count and four double totals to the target's.
void add_linear_solution_totals(t_linear_solution& target, const t_linear_solution& source);
// Whether a is better than b: more cut length; then (type 1) less price or (type 2) more
// value; less used length; more remainder total; fewer remainders; the longer largest
// remainder. A tie keeps b.
bool is_better_linear_solution(const t_linear_solution& a, const t_linear_solution& b,
                               int32_t type, double tolerance);
