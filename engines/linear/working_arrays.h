#pragma once
// The run's working copies of the pieces and bars and their eight orders. The heuristics take
// bars in the order of the array they are given, so these orders decide which bar is tried
// first and which stock row a result names.
//
// Every order uses the one quicksort below, never std::sort: elements with equal keys end up
// in the order that procedure gives, and that order is part of the result.
#include <cstdint>
#include <utility>
#include <vector>

#include "engines/linear/linear_solution.h"

struct t_linear_optimizer;

using t_piece_array = std::vector<t_linear_input_piece>;
using t_bar_array = std::vector<t_linear_input_bar>;

// In-place quicksort of a[lo..hi]: middle pivot (a copy), Hoare scans with exchanges, the
// left part sorted recursively and the right part in the same call. Not stable.
template <class t_item, class t_before>
void linear_quicksort(t_item* a, int32_t lo, int32_t hi, t_before&& before) {
    while (lo < hi) {
        const t_item pivot = a[(lo + hi) / 2];
        int32_t i = lo;
        int32_t j = hi;
        do {
            while (before(a[i], pivot)) ++i;
            while (before(pivot, a[j])) --j;
            if (i <= j) {
                std::swap(a[i], a[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (lo < j) linear_quicksort(a, lo, j, before);
        lo = i;
    }
}

// The eight orders (1 to 3 pieces, 4 to 8 bars). Prices within `tolerance` count as equal.
void sort_pieces_by_length(t_piece_array& a);
void sort_pieces_by_group_length_desc(t_piece_array& a);
void sort_pieces_by_group_value(t_piece_array& a);
void sort_bars_by_length_desc(t_bar_array& a, double tolerance);
void sort_bars_by_group_length(t_bar_array& a, double tolerance);
void sort_bars_by_group_length_desc(t_bar_array& a, double tolerance);
void sort_bars_by_group_price(t_bar_array& a, double tolerance);
void sort_bars_by_group_unit_price(t_bar_array& a, double tolerance);

// Builds J, H (and I, G for optimisation type 1) from the engine's bars, drops bars shorter
// than the shortest piece, pieces longer than the longest bar and identical bars beyond the
// piece count, and orders F (which arrives ordered shortest first). Sets the engine's
// all_bar_prices_equal and all_piece_values_equal.
void prepare_bar_arrays(t_linear_optimizer& engine, t_bar_array& J, t_bar_array& H,
                        t_bar_array& I, t_bar_array& G, t_piece_array& F);
