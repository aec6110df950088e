#pragma once
// Cutting patterns: how many pieces of each piece kind one bar of a bar kind yields, and how
// many bars are cut to each pattern (its repeats). Kinds are runs of equal consecutive pieces
// and bars of the working arrays; a method adds the kerf once to every kind length, so n
// pieces fit a bar when their kind lengths sum to at most the bar kind's length.
//
// The searches here: the complete enumeration of patterns with the least-cost cover of the
// demand, and the longest-cut search; the linear-programming master solve with its column
// generation is in lp_solver.h. Pattern lists and their counters are plain arrays, and the
// searches allocate nothing while they recurse.
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "engines/linear/linear_solution.h"

// Polled by the long loops of the pattern methods, which call no progress hook while they run:
// the engine's idle byte and the stop byte of whoever drives the run (the manager's `stopped`).
// A stop seen on the driver's byte is passed on to the engine's idle byte, so the rest of the
// run stops too. A default poll never stops.
struct t_stop_poll {
    std::atomic<uint8_t>* idle = nullptr;
    const std::atomic<uint8_t>* driver = nullptr;

    bool asked() const
    {
        if (idle && idle->load(std::memory_order_relaxed) != 0) return true;
        if (driver && driver->load(std::memory_order_relaxed) != 0) {
            if (idle) idle->store(1);
            return true;
        }
        return false;
    }
};

struct t_piece_kind {
    int32_t length = 0;  // piece length plus kerf
    int32_t count = 0;   // still to be cut
    int32_t first = 0;   // position of the first free piece of the kind in the input array
    double angle_1 = 90.0;
    double angle_2 = 90.0;
};

struct t_bar_kind {
    int32_t length = 0;  // bar length plus kerf
    int32_t count = 0;   // still available
    double price = 0.0;  // working price of one bar
    int32_t first = 0;
};

struct t_cutting_pattern {
    int32_t bar_kind = -1;
    std::vector<int32_t> counts;  // per piece kind
    double repeats = 0.0;
    double remaining = 0.0;  // bar kind length less used
    double used = 0.0;
    double pricing_value = 0.0;
    std::optional<t_linear_pattern> source_bar;  // a bar of an earlier solution

    int32_t kind_count() const { return static_cast<int32_t>(counts.size()); }
};

using t_pattern_list = std::vector<t_cutting_pattern>;

// Kinds of consecutive equal records, and for each record `index` the position of its kind
// (-1 where no record has that index).
std::vector<t_piece_kind> group_piece_kinds(const std::vector<t_linear_input_piece>& pieces,
                                            std::vector<int32_t>* index_map = nullptr);
std::vector<t_bar_kind> group_bar_kinds(const std::vector<t_linear_input_bar>& bars,
                                        std::vector<int32_t>* index_map = nullptr);

// Every pattern of every bar kind (maximal in the last piece kind only) with the least-cost
// cover as repeats. False when more than 1000 patterns exist or the cover search would be too
// large (product of repeat ranges above level × 100000). A stop asked ends both searches at
// once; the repeats then hold the best cover found so far (none may be set).
bool generate_patterns_by_enumeration(const std::vector<t_piece_kind>& pieces,
                                      const std::vector<t_bar_kind>& bars, t_pattern_list& list,
                                      int32_t level, const t_stop_poll& stop = {});
// Repeats that cut the most length (kerf included) within demand and stock, the cheaper of
// equal lengths; at most level × 10000 leaves (fewer when a stop is asked). Returns the number
// of leaves evaluated.
double search_max_cut_length(const std::vector<t_piece_kind>& pieces,
                             const std::vector<t_bar_kind>& bars, t_pattern_list& list,
                             int32_t level, const t_stop_poll& stop = {});
