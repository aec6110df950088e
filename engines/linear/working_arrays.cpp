/*
 * Prepares the sorted arrays of pieces and bars that the linear heuristics work on. Bars are
 * copied from the optimizer, priced, stripped of those that cannot be used and then held in up to
 * four orders, while the pieces are pruned and sorted in place. The pruning reads the ends of
 * sorted arrays, so each sort has to come before the step that relies on it. Prices are compared
 * within a tolerance, lengths and groups exactly.
 */
#include "engines/linear/working_arrays.h"

#include <cmath>

#include "engines/linear/linear_optimizer.h"

namespace {

// linear_quicksort takes inclusive bounds, so the size test keeps an empty array from being passed
// with a last index of -1.
template <class t_item, class t_before>
void sort_all(std::vector<t_item>& a, t_before&& before) {
    if (a.size() > 1) linear_quicksort(a.data(), 0, static_cast<int32_t>(a.size()) - 1, before);
}

// -1, 0, 1 for a below, equal to (within the tolerance), above b.
int compare_prices(double a, double b, double tolerance) {
    if (std::fabs(a - b) <= tolerance) return 0;
    return a < b ? -1 : 1;
}

// Price per unit of length; a bar of length 0 (never left in a working array with pieces)
// counts by its price alone so the comparison stays defined.
double unit_price(const t_linear_input_bar& b) {
    return b.length > 0 ? b.price / static_cast<double>(b.length) : b.price;
}

}  // namespace

void sort_pieces_by_length(t_piece_array& a) {
    sort_all(a, [](const t_linear_input_piece& x, const t_linear_input_piece& y) {
        return x.length < y.length;
    });
}

// The index decides between pieces of equal group and length, which makes the order independent of
// how they arrived.
void sort_pieces_by_group_length_desc(t_piece_array& a) {
    sort_all(a, [](const t_linear_input_piece& x, const t_linear_input_piece& y) {
        if (x.group != y.group) return x.group < y.group;
        if (x.length != y.length) return x.length > y.length;
        return x.index < y.index;
    });
}

void sort_pieces_by_group_value(t_piece_array& a) {
    sort_all(a, [](const t_linear_input_piece& x, const t_linear_input_piece& y) {
        if (x.group != y.group) return x.group < y.group;
        return x.value > y.value;
    });
}

// Ignores the group, unlike the other bar sorts, because the pruning needs the longest and
// shortest bar of the whole array at its ends.
void sort_bars_by_length_desc(t_bar_array& a, double tol) {
    sort_all(a, [tol](const t_linear_input_bar& x, const t_linear_input_bar& y) {
        if (x.length != y.length) return x.length > y.length;
        return compare_prices(x.price, y.price, tol) < 0;
    });
}

void sort_bars_by_group_length(t_bar_array& a, double tol) {
    sort_all(a, [tol](const t_linear_input_bar& x, const t_linear_input_bar& y) {
        if (x.group != y.group) return x.group < y.group;
        if (x.length != y.length) return x.length < y.length;
        return compare_prices(x.price, y.price, tol) < 0;
    });
}

void sort_bars_by_group_length_desc(t_bar_array& a, double tol) {
    sort_all(a, [tol](const t_linear_input_bar& x, const t_linear_input_bar& y) {
        if (x.group != y.group) return x.group < y.group;
        if (x.length != y.length) return x.length > y.length;
        return compare_prices(x.price, y.price, tol) < 0;
    });
}

// Bars whose prices agree within the tolerance are ordered shortest first.
void sort_bars_by_group_price(t_bar_array& a, double tol) {
    sort_all(a, [tol](const t_linear_input_bar& x, const t_linear_input_bar& y) {
        if (x.group != y.group) return x.group < y.group;
        const int c = compare_prices(x.price, y.price, tol);
        if (c != 0) return c < 0;
        return x.length < y.length;
    });
}

void sort_bars_by_group_unit_price(t_bar_array& a, double tol) {
    sort_all(a, [tol](const t_linear_input_bar& x, const t_linear_input_bar& y) {
        if (x.group != y.group) return x.group < y.group;
        const int c = compare_prices(unit_price(x), unit_price(y), tol);
        if (c != 0) return c < 0;
        return x.length < y.length;
    });
}

void prepare_bar_arrays(t_linear_optimizer& e, t_bar_array& J, t_bar_array& H, t_bar_array& I,
                        t_bar_array& G, t_piece_array& F) {
    const double tol = e.tolerance;
    // For types 0 and 2 a bar costs its length, so price comparisons compare lengths.
    J.assign(e.bars.begin(), e.bars.begin() + std::max(0, e.bar_count));
    if (e.optimization_type != 1)
        for (t_linear_input_bar& b : J) b.price = static_cast<double>(b.length);
    // Longest first puts bars too short for even the shortest piece at the back, where they can be
    // popped.
    if (J.size() > 1) sort_bars_by_length_desc(J, tol);

    while (!J.empty() && !F.empty() && J.back().length < F.front().length) J.pop_back();
    // Pieces longer than the longest bar go next. With bars 6000 and 3000 a piece of 6500 is
    // dropped. This cannot make another bar too short, since the shortest piece stays unless F
    // becomes empty.
    if (!J.empty())
        while (!F.empty() && F.back().length > J.front().length) F.pop_back();

    // Of a run of identical bars no more are kept than there are pieces.
    if (!J.empty()) {
        t_bar_array kept;
        t_bar_array surplus;
        kept.reserve(J.size());
        int64_t run = 0;
        for (size_t i = 0; i < J.size(); ++i) {
            const bool continues = i > 0 && J[i].length == J[i - 1].length &&
                                   J[i].group == J[i - 1].group &&
                                   std::fabs(J[i].price - J[i - 1].price) <= 1e-6;
            // A used bar holds at least one piece, so 10 identical bars for 4 pieces can be cut to
            // 4 without losing a solution.
            run = continues ? run + 1 : 1;
            (run <= static_cast<int64_t>(F.size()) ? kept : surplus).push_back(J[i]);
        }
        J = std::move(kept);
    }

    // The ascending order was needed for the pruning only; from here the longest pieces of each
    // group come first.
    if (F.size() > 1) sort_pieces_by_group_length_desc(F);
    H = J;
    if (H.size() > 1) sort_bars_by_group_length_desc(H, tol);
    if (J.size() > 1) sort_bars_by_group_length(J, tol);

    I.clear();
    G.clear();
    // Stays 1 for the other types, where price orders are not built.
    e.all_bar_prices_equal = 1;
    if (e.optimization_type == 1) {
        I = J;
        G = J;
        if (I.size() > 1) {
            sort_bars_by_group_price(I, tol);
            sort_bars_by_group_unit_price(G, tol);
        }
        for (size_t i = 1; i < I.size(); ++i)
            if (I[i].price != I[i - 1].price) e.all_bar_prices_equal = 0;
    }
    e.all_piece_values_equal = 1;
    if (e.optimization_type == 2 && F.size() >= 2) {
        // For type 2 this replaces the length order, so F leaves with the most valuable pieces of
        // each group first.
        sort_pieces_by_group_value(F);
        for (size_t i = 1; i < F.size(); ++i)
            if (F[i].value != F[i - 1].value) e.all_piece_values_equal = 0;
    }
}
