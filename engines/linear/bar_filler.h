#pragma once
// The single-bar filler: which of the pieces still to be cut go on one bar, in which order and
// how each is turned. A heuristic sets the bar, the parameters and the two hooks, hands over
// the candidate pieces (set_piece_count, then a copy) and calls fill_bar; the result hook then
// records the bar(s) in the heuristic's solution.
//
// Three methods: first fit without backtracking (fill_bar_greedy), an exact subset sum over
// bar positions for square ends (fill_bar_subset_sum) and a randomised search over piece
// orders when any piece has an angled end (fill_bar_angled_random). With repeat_pattern the
// filled pattern is recorded once per bar that the remaining identical pieces can fill again.
#include <cstdint>
#include <vector>

#include "core/platform/crt_random.h"
#include "engines/linear/linear_solution.h"

// A hook of the filler: the data is the engine, the context the heuristic's t_fill_context.
using t_filler_hook = void (*)(void* data, void* context);

// An order of candidate pieces and what placing it on the bar gave (the angled-end placement).
struct t_piece_sequence {
    std::vector<int32_t> order;  // candidate indices; -1 ends the order early
    int32_t placed_length = 0;   // sum of the placed pieces' lengths
    uint8_t start_flag = 0;      // orientation of the first piece where one rotation is allowed
    double effective_length = 0.0;  // sum of the placed lengths less the savings of shared cuts
    double used_length = 0.0;       // from the bar's start to the end of the last placed piece
};

struct t_bar_filler {
    // Tables of the exact method, kept between calls while the bar length stays.
    std::vector<uint8_t> dp_reachable;
    std::vector<int32_t> dp_last_piece;
    std::vector<int32_t> dp_reached;
    int32_t dp_reached_count = 0;
    int32_t dp_table_length = -1;

    int32_t pattern_count = 0;  // out: bars recorded for the pattern
    int32_t pattern_size = 0;   // out: pieces in the pattern
    int32_t dp_limit = 200000;  // the exact method serves bars up to this length
    std::vector<t_pattern_piece> pattern;                // out: filler piece indices in order
    std::vector<std::vector<t_pattern_piece>> patterns;  // out: one per recorded bar
    uint8_t improved = 0;
    uint8_t idle = 1;  // 0 during fill_bar; a generation hook sets 1 to end the random search
    double remainder = 0.0;
    double value_total = 0.0;
    uint8_t repeat_pattern = 1;
    double waste = 0.0;
    std::vector<t_linear_input_piece> pieces;  // in: the candidates; `state` is working data
    int32_t piece_count = 0;
    double bar_price = 0.0;
    uint8_t ox_rotation_allowed = 1;
    uint8_t oy_rotation_allowed = 1;
    uint8_t oz_rotation_allowed = 1;
    double tolerance = 1e-6;
    uint32_t random_seed = 0;
    int32_t max_pieces_per_bar = 0;
    int32_t bar_length = 0;
    int32_t profile_height = 0;
    int32_t kerf = 0;
    int32_t waste_less_equal_to = 0;
    int32_t waste_greater_equal_to = 0;
    int32_t last_kerf = 0;  // out
    t_filler_hook generation_hook = nullptr;
    void* generation_hook_data = nullptr;
    void* generation_hook_context = nullptr;
    t_filler_hook result_hook = nullptr;
    void* result_hook_data = nullptr;
    void* result_hook_context = nullptr;
    // The engine's generator (one per engine, shared with its filler); never null once the
    // engine owns the filler.
    t_crt_random* random = nullptr;

    // Whether the remainder r passes the waste limits.
    bool remainder_acceptable(double r) const {
        return (waste_less_equal_to == 0 && waste_greater_equal_to == 0) ||
               r <= waste_less_equal_to || r >= waste_greater_equal_to;
    }
};

// Candidates of one fill: the filler pieces that may fit and, parallel, their filler indices.
struct t_candidates {
    std::vector<t_linear_input_piece> pieces;  // `state` is the chosen flag
    std::vector<int32_t> filler_index;
    int32_t count() const { return static_cast<int32_t>(pieces.size()); }
};

// Only while idle: n <= 0 empties the piece array; otherwise n fresh records.
void set_piece_count(t_bar_filler& f, int32_t n);
// Fills one bar from the handed-over pieces and calls the result hook once.
void fill_bar(t_bar_filler& f);
// The candidate filter: of a run of identical neighbours only as many as fit together (by
// their lengths less the savings of slanted ends) become candidates.
void effective_piece_lengths(const t_bar_filler& f, t_candidates& c);
void fill_bar_greedy(t_bar_filler& f, t_candidates& c);
void fill_bar_subset_sum(t_bar_filler& f, t_candidates& c);
void fill_bar_angled_random(t_bar_filler& f, t_candidates& c);

// ---- placing an order of pieces with angled ends ----

// Places the first n order entries on the bar with the variant the three rotation flags
// select; count and entries[0..count-1] are the placed pieces with their flags (entries must
// have room for n). Keeps the longest prefix of placements whose remainder is acceptable.
void place_sequence(const t_bar_filler& f, int32_t n,
                    const std::vector<t_linear_input_piece>& candidates, t_piece_sequence& seq,
                    int32_t& count, std::vector<t_pattern_piece>& entries);
// max(0, L - used_length - k), and as the second result the waste L - effective_length.
double remainder_after_last_cut(int32_t bar_length, int32_t kerf, const t_piece_sequence& seq,
                                double& waste);
// Where each piece of a recorded pattern starts and ends, replaying its flags with plain
// pricing at every joint. count: in the pattern's piece count, out the pieces laid.
void lay_out_pattern(const t_bar_filler& f, const std::vector<t_linear_input_piece>& pieces,
                     t_piece_sequence& seq, int32_t& count, std::vector<t_pattern_piece>& entries,
                     std::vector<double>& starts, std::vector<double>& ends);

// Start and end angle of a piece after its flags (flip, then turn, then swap).
void oriented_angles(double a1, double a2, const t_pattern_piece& flags, double& start,
                     double& end);
