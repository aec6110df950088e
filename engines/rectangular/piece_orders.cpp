/*
 * Sorts sheets, pieces and areas through one in-place quicksort, and orders groups of equal pieces
 * by bubbling or by random swaps. The quicksort knows only positions: its callers pass lambdas
 * that read, compare and exchange them, so the same code can move whole records, an index array or
 * two parallel arrays. Functions that take `order` leave `entries` untouched; the sorts by fits
 * permute positions the caller has already filled in, while the group orders write theirs from
 * scratch. Where a function takes `first` and `last`, both are inclusive. The random state belongs
 * to the caller, and each draw advances it.
 */
#include "engines/rectangular/piece_orders.h"

#include <algorithm>
#include <vector>

void seed_lfsr113(t_lfsr113& generator, uint32_t value) {
    generator.z1 = generator.z2 = generator.z3 = generator.z4 = value;
}

// Each word steps on its own: `b` is taken from the old word, then the mask drops its lowest 1, 3,
// 4 or 7 bits before the shift. The factor is 2^-32, so the largest result is (2^32 - 1) / 2^32,
// still below 1.
double lfsr113_next(t_lfsr113& g) {
    uint32_t b = ((g.z1 << 6) ^ g.z1) >> 13;
    g.z1 = ((g.z1 & 4294967294U) << 18) ^ b;
    b = ((g.z2 << 2) ^ g.z2) >> 27;
    g.z2 = ((g.z2 & 4294967288U) << 2) ^ b;
    b = ((g.z3 << 13) ^ g.z3) >> 21;
    g.z3 = ((g.z3 & 4294967280U) << 7) ^ b;
    b = ((g.z4 << 3) ^ g.z4) >> 12;
    g.z4 = ((g.z4 & 4294967168U) << 13) ^ b;
    return static_cast<double>(g.z1 ^ g.z2 ^ g.z3 ^ g.z4) * 2.3283064365386963e-10;
}

uint32_t strategy_seed(int32_t seed) {
    // The cast comes first so that the arithmetic wraps modulo 2^32 instead of overflowing a
    // signed int: seed 4 gives 4987654321 - 4294967296 = 692687025.
    return static_cast<uint32_t>(seed) * 1000000U + 987654321U;
}

namespace {

double area_of(const t_rect_input_piece& p) {
    return static_cast<double>(p.length) * static_cast<double>(p.width);
}

int compare_values(double a, double b, double tolerance) {
    if (a < b - tolerance) return -1;
    if (a > b + tolerance) return 1;
    return 0;
}

int compare_ints(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The one quicksort. `element(i)` gives the keys at position i, `compare(a, b)` < 0 when a
// comes strictly before b, `swap(i, j)` exchanges two positions. With `step_after_swap` false
// the scans restart from the swapped positions (sort_sheets). Where the scans meet, both step
// on without a swap (a swap of an element with itself changes nothing).
template <class t_element, class t_compare, class t_swap>
void quicksort(int32_t first, int32_t last, t_element&& element, t_compare&& compare,
               t_swap&& swap, bool step_after_swap) {
    while (true) {
        // The pivot is a copy, because the swaps below may move the element it was read from.
        const auto pivot = element((first + last) / 2);
        int32_t i = first;
        int32_t j = last;
        // Both scans stop at keys equal to the pivot, so in the first pass the pivot itself keeps
        // them inside the range.
        while (i <= j) {
            while (compare(element(i), pivot) < 0) ++i;
            while (compare(element(j), pivot) > 0) --j;
            if (i < j) {
                swap(i, j);
                // Without the step, two positions that both tie with the pivot would be exchanged
                // for ever, so that mode needs a comparison in which different elements never tie.
                if (step_after_swap) {
                    ++i;
                    --j;
                }
            } else if (i == j) {
                ++i;
                --j;
            }
        }
        // The left part is sorted by recursion, the right part by the next round of the loop.
        if (first < j) quicksort(first, j, element, compare, swap, step_after_swap);
        if (i >= last) return;
        first = i;
    }
}

template <class t_compare>
void sort_order(const t_rect_input_piece* entries, int32_t* order, int32_t first, int32_t last,
                t_compare&& compare) {
    if (first >= last) return;
    quicksort(
        first, last, [&](int32_t i) { return entries[order[i]]; }, compare,
        [&](int32_t i, int32_t j) { std::swap(order[i], order[j]); }, true);
}

int fits_then_area(const t_rect_input_piece& a, const t_rect_input_piece& b) {
    if (const int c = compare_ints(a.fits, b.fits)) return c;
    // Negated for larger areas first. Equal areas stay tied, so their sequence is whatever the
    // quicksort leaves.
    return -compare_values(area_of(a), area_of(b), 0.001);
}

// Runs of consecutive identical entries (equal length and width), each a block of positions.
struct t_run {
    int32_t start = 0;
    int32_t count = 0;
    double area = 0.0;
};

// Only neighbours are joined: sizes A, A, B, A give three runs. Fields other than length and width
// are not compared, so a run may mix them.
std::vector<t_run> find_runs(const t_rect_input_piece* entries, int32_t n) {
    std::vector<t_run> runs;
    for (int32_t k = 0; k < n;) {
        t_run run{k, 0, 0.0};
        int32_t m = k;
        while (m < n && entries[m].length == entries[k].length &&
               entries[m].width == entries[k].width) {
            run.area += area_of(entries[m]);
            ++m;
        }
        run.count = m - k;
        runs.push_back(run);
        k = m;
    }
    return runs;
}

// Writes the order as the runs' blocks in their current sequence; each block keeps its
// inner order (the identity within a run).
void write_runs(const std::vector<t_run>& runs, int32_t* order) {
    int32_t p = 0;
    for (const t_run& run : runs)
        for (int32_t k = 0; k < run.count; ++k) order[p++] = run.start + k;
}

// `later_first` must be strict. Runs that tie then keep their input sequence; a comparison that is
// true both ways would swap them for ever.
template <class t_later_first>
void bubble_runs(const t_rect_input_piece* entries, int32_t* order, int32_t n,
                 t_later_first&& later_first) {
    for (int32_t k = 0; k < n; ++k) order[k] = k;
    if (n < 2) return;
    std::vector<t_run> runs = find_runs(entries, n);
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t r = 0; r + 1 < runs.size(); ++r) {
            if (!later_first(runs[r + 1], runs[r])) continue;
            std::swap(runs[r], runs[r + 1]);
            swapped = true;
        }
    }
    write_runs(runs, order);
}

}  // namespace

void sort_sheets(t_rect_input_sheet* sheets, int32_t first, int32_t last) {
    if (first >= last) return;
    quicksort(
        first, last, [&](int32_t i) { return sheets[i]; },
        [](const t_rect_input_sheet& a, const t_rect_input_sheet& b) {
            if (const int c = compare_ints(a.priority, b.priority)) return c;
            const double area_a = static_cast<double>(a.length) * a.width;
            const double area_b = static_cast<double>(b.length) * b.width;
            if (const int c = compare_values(area_a, area_b, 1e-4)) return c;
            // The index settles full ties. It has to differ between sheets, since this sort runs
            // without stepping after a swap.
            return compare_ints(a.index, b.index);
        },
        [&](int32_t i, int32_t j) { std::swap(sheets[i], sheets[j]); }, false);
}

void sort_working_pieces(t_rect_input_piece* pieces, int32_t first, int32_t last) {
    if (first >= last) return;
    quicksort(
        first, last, [&](int32_t i) { return pieces[i]; }, fits_then_area,
        [&](int32_t i, int32_t j) { std::swap(pieces[i], pieces[j]); }, true);
}

void sort_areas_ascending(double* areas, int32_t* companions, int32_t first, int32_t last) {
    if (first >= last) return;
    quicksort(
        first, last, [&](int32_t i) { return areas[i]; },
        [](double a, double b) { return compare_values(a, b, 0.01); },
        [&](int32_t i, int32_t j) {
            std::swap(areas[i], areas[j]);
            std::swap(companions[i], companions[j]);
        },
        true);
}

void order_by_fits_and_area(const t_rect_input_piece* entries, int32_t* order,
                            const uint8_t* /*turned*/, int32_t first, int32_t last) {
    sort_order(entries, order, first, last, fits_then_area);
}

void order_by_fits_and_long_side(const t_rect_input_piece* entries, int32_t* order,
                                 const uint8_t* /*turned*/, int32_t first, int32_t last) {
    sort_order(entries, order, first, last,
               [](const t_rect_input_piece& a, const t_rect_input_piece& b) {
                   if (const int c = compare_ints(a.fits, b.fits)) return c;
                   return -compare_ints(std::max(a.length, a.width), std::max(b.length, b.width));
               });
}

void order_by_fits_and_short_side(const t_rect_input_piece* entries, int32_t* order,
                                  const uint8_t* /*turned*/, int32_t first, int32_t last) {
    sort_order(entries, order, first, last,
               [](const t_rect_input_piece& a, const t_rect_input_piece& b) {
                   if (const int c = compare_ints(a.fits, b.fits)) return c;
                   return -compare_ints(std::min(a.length, a.width), std::min(b.length, b.width));
               });
}

void order_by_group_area(const t_rect_input_piece* entries, int32_t* order,
                         const uint8_t* /*turned*/, int32_t n) {
    bubble_runs(entries, order, n,
                [](const t_run& later, const t_run& earlier) { return later.area > earlier.area; });
}

// Three pieces of 10 x 10 come before one of 20 x 20 here, whereas by group area the single piece
// leads with 400 against 300.
void order_by_group_size(const t_rect_input_piece* entries, int32_t* order,
                         const uint8_t* /*turned*/, int32_t n) {
    bubble_runs(entries, order, n, [](const t_run& later, const t_run& earlier) {
        return later.count > earlier.count ||
               (later.count == earlier.count && later.area > earlier.area);
    });
}

void random_group_order(const t_rect_input_piece* entries, int32_t* order, int32_t n,
                        t_lfsr113& generator) {
    for (int32_t k = 0; k < n; ++k) order[k] = k;
    if (n < 2) return;
    std::vector<t_run> runs = find_runs(entries, n);
    const int64_t b = static_cast<int64_t>(runs.size());
    // With fewer than two runs nothing is drawn, so the generator's state stays as it was.
    if (b < 2) return;
    for (int64_t s = 0; s < b * (b - 1) / 2; ++s) {
        // The draw is below 1, so `d` lies in 0 .. b - 2 and `d + 1` is still a run. Four runs
        // take 6 draws, each giving 0, 1 or 2.
        const auto d = static_cast<size_t>(lfsr113_next(generator) * static_cast<double>(b - 1));
        std::swap(runs[d], runs[d + 1]);
    }
    write_runs(runs, order);
}
