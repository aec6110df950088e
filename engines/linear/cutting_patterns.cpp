/*
 * Groups equal neighbouring pieces and bars into kinds, then solves small cutting problems by
 * recursion over counts. generate_patterns_by_enumeration lists ways to cut a bar of a kind,
 * checks that the number of repeat combinations stays within a limit, and then runs a cover search
 * that meets the demand at least cost. search_max_cut_length takes a list that already holds
 * patterns and looks for the repeats that cut the most length. The searches change running totals
 * before a recursive call and restore them after it, and they write their best answer into the
 * repeats of the list.
 */
#include "engines/linear/cutting_patterns.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t k_max_enumerated = 1000;

// Value takes part in the comparison although a kind does not store it, so pieces alike in length
// and angles but of different value end up in separate kinds.
bool same_piece(const t_linear_input_piece& a, const t_linear_input_piece& b) {
    return a.length == b.length && std::fabs(a.angle_1 - b.angle_1) <= 1e-6 &&
           std::fabs(a.angle_2 - b.angle_2) <= 1e-6 && std::fabs(a.value - b.value) <= 1e-6;
}

bool same_bar(const t_linear_input_bar& a, const t_linear_input_bar& b) {
    return a.length == b.length && a.group == b.group && std::fabs(a.price - b.price) <= 1e-6;
}

// A record is compared with the one just before it, so a run interrupted by a different record
// yields two kinds. With records whose indexes are 2, 0, 1 and whose kinds are A, A, B, the map
// becomes 0, 1, 0.
template <class t_record, class t_kind, class t_same, class t_make>
std::vector<t_kind> group(const std::vector<t_record>& records, std::vector<int32_t>* map,
                          t_same&& same, t_make&& make) {
    std::vector<t_kind> kinds;
    int32_t largest = -1;
    for (size_t i = 0; i < records.size(); ++i) {
        if (i == 0 || !same(records[i], records[i - 1])) {
            kinds.push_back(make(records[i]));
            kinds.back().first = static_cast<int32_t>(i);
        } else {
            ++kinds.back().count;
        }
        largest = std::max(largest, records[i].index);
    }
    if (map) {
        // Sized by the largest index and not by the number of records, since indexes may have
        // gaps. Empty input gives an empty map.
        map->assign(static_cast<size_t>(largest + 1), -1);
        int32_t kind = -1;
        for (size_t i = 0; i < records.size(); ++i) {
            if (i == 0 || !same(records[i], records[i - 1])) ++kind;
            if (records[i].index >= 0) (*map)[static_cast<size_t>(records[i].index)] = kind;
        }
    }
    return kinds;
}

struct t_enumeration {
    const std::vector<t_piece_kind>& pieces;
    const std::vector<t_bar_kind>& bars;
    t_pattern_list& list;
    std::vector<int32_t> last_use;
    t_cutting_pattern work;
    const t_stop_poll& stop;

    // Decides the count of piece kind d and recurses to d + 1; at d == nk the working pattern is
    // complete and is copied into the list. A list that has grown past the limit ends the
    // recursion, and the caller recognises this by its size.
    void enumerate(int32_t d) {
        if (list.size() > k_max_enumerated || stop.asked()) return;
        const int32_t nk = static_cast<int32_t>(pieces.size());
        if (d == nk) {
            list.push_back(work);
            // Later patterns overwrite earlier ones, so last_use ends as the position of the last
            // pattern that yields the kind. The cover search needs this to know its final chance
            // to meet a demand.
            for (int32_t k = 0; k < nk; ++k)
                if (work.counts[static_cast<size_t>(k)] != 0)
                    last_use[static_cast<size_t>(k)] = static_cast<int32_t>(list.size()) - 1;
            return;
        }
        const t_piece_kind& kind = pieces[static_cast<size_t>(d)];
        const int64_t room = static_cast<int64_t>(work.remaining);
        // The length test avoids a division by zero; a kind without length is bounded by its count
        // alone. With 1000 remaining, length 300 and count 5, both fit and m are 3.
        const int64_t fit = kind.length > 0 ? room / kind.length : kind.count;
        const int32_t m = static_cast<int32_t>(std::min<int64_t>(kind.count, std::max<int64_t>(fit, 0)));
        auto take = [&](int32_t c) {
            work.counts[static_cast<size_t>(d)] = c;
            work.used += static_cast<double>(c) * kind.length;
            work.remaining -= static_cast<double>(c) * kind.length;
        };
        auto give_back = [&](int32_t c) {
            work.counts[static_cast<size_t>(d)] = 0;
            work.used -= static_cast<double>(c) * kind.length;
            work.remaining += static_cast<double>(c) * kind.length;
        };
        if (d + 1 < nk) {
            for (int32_t c = 0; c <= m && list.size() <= k_max_enumerated; ++c) {
                take(c);
                enumerate(d + 1);
                give_back(c);
            }
        } else {
            // The last kind takes as many as fit, which leaves out patterns that merely cut fewer
            // of it. The cover search accepts more pieces than demanded, so it does not need them.
            take(m);
            enumerate(d + 1);
            give_back(m);
        }
    }
};

struct t_cover_search {
    const std::vector<t_piece_kind>& pieces;
    const std::vector<t_bar_kind>& bars;
    t_pattern_list& list;
    const std::vector<int32_t>& last_use;
    std::vector<int32_t> counts;
    std::vector<int64_t> produced;
    const t_stop_poll& stop;
    double best_cost = 1.7e308;

    // Chooses the repeats of pattern i and recurses to the next one. The bar kinds contribute
    // their price here; their stock is not read.
    void search(size_t i, double cost) {
        if (i > list.size() || stop.asked()) return;
        bool covered = true;
        for (size_t k = 0; k < pieces.size() && covered; ++k) covered = produced[k] >= pieces[k].count;
        if (covered) {
            // The margin keeps the first of equally cheap covers. Entries of counts from i onward
            // are zero, because a level clears its own on leaving, so the whole array can be
            // copied.
            if (cost <= best_cost - 1e-6) {
                best_cost = cost;
                for (size_t p = 0; p < list.size(); ++p) list[p].repeats = counts[p];
            }
            return;
        }
        if (i == list.size()) return;
        const t_cutting_pattern& pattern = list[i];
        int64_t high = 0;
        int64_t low = 0;
        for (size_t k = 0; k < pieces.size(); ++k) {
            const int64_t c = pattern.counts[k];
            if (c <= 0) continue;
            const int64_t missing = pieces[k].count - produced[k];
            // Rounded up: 7 missing pieces at 3 per bar need 3 bars. Repeats above high would
            // cover no further demand, and repeats below low would leave a kind short for good, as
            // no later pattern yields it.
            const int64_t need = missing > 0 ? (missing + c - 1) / c : 0;
            high = std::max(high, need);
            if (last_use[k] == static_cast<int32_t>(i)) low = std::max(low, need);
        }
        const double price = bars[static_cast<size_t>(pattern.bar_kind)].price;
        for (int64_t j = low; j <= high; ++j) {
            counts[i] = static_cast<int32_t>(j);
            for (size_t k = 0; k < pieces.size(); ++k) produced[k] += j * pattern.counts[k];
            search(i + 1, cost + static_cast<double>(j) * price);
            for (size_t k = 0; k < pieces.size(); ++k) produced[k] -= j * pattern.counts[k];
        }
        counts[i] = 0;
    }
};

struct t_cut_search {
    const std::vector<t_piece_kind>& pieces;
    const std::vector<t_bar_kind>& bars;
    t_pattern_list& list;
    std::vector<int32_t> counts;
    std::vector<int64_t> produced;
    std::vector<int64_t> bars_used;
    const t_stop_poll& stop;
    double best_cost = 0.0;
    double best_cut = 0.0;
    double leaves = 0.0;
    double budget = 0.0;

    // Passes over patterns that cannot be used once more and branches on the first that can;
    // running off the end of the list is a leaf. Once the leaf budget is spent, the pending
    // branches return at once and the best repeats so far stand.
    void search(size_t i, double cost, double cut) {
        if (leaves >= budget || stop.asked()) return;
        for (; i < list.size(); ++i) {
            const t_cutting_pattern& pattern = list[i];
            const size_t b = static_cast<size_t>(pattern.bar_kind);
            int64_t g = 2000000000;
            g = std::min<int64_t>(g, bars[b].count - bars_used[b]);
            int64_t length = 0;
            for (size_t k = 0; k < pieces.size(); ++k) {
                const int64_t c = pattern.counts[k];
                if (c <= 0) continue;
                // Rounded down so that demand is not exceeded. With 4 bars in stock and 7 pieces
                // missing at 3 per bar, g is 2.
                g = std::min<int64_t>(g, (pieces[k].count - produced[k]) / c);
                length += c * pieces[k].length;
            }
            if (g <= 0) {
                counts[i] = 0;
                continue;
            }
            for (int64_t j = 0; j <= g; ++j) {
                counts[i] = static_cast<int32_t>(j);
                for (size_t k = 0; k < pieces.size(); ++k) produced[k] += j * pattern.counts[k];
                bars_used[b] += j;
                search(i + 1, cost + static_cast<double>(j) * bars[b].price,
                       cut + static_cast<double>(j * length));
                bars_used[b] -= j;
                for (size_t k = 0; k < pieces.size(); ++k) produced[k] -= j * pattern.counts[k];
            }
            counts[i] = 0;
            return;
        }
        // Both best values start at zero, so a leaf that cuts nothing at no cost is not recorded
        // and the repeats stay as the caller left them.
        if (cut > best_cut || (std::fabs(cut - best_cut) <= 1e-6 && cost < best_cost)) {
            for (size_t p = 0; p < list.size(); ++p) list[p].repeats = counts[p];
            best_cut = cut;
            best_cost = cost;
        }
        leaves += 1.0;
    }
};

}  // namespace

std::vector<t_piece_kind> group_piece_kinds(const std::vector<t_linear_input_piece>& pieces,
                                            std::vector<int32_t>* index_map) {
    return group<t_linear_input_piece, t_piece_kind>(pieces, index_map, same_piece,
                                                     [](const t_linear_input_piece& p) {
                                                         return t_piece_kind{p.length, 1, 0, p.angle_1, p.angle_2};
                                                     });
}

std::vector<t_bar_kind> group_bar_kinds(const std::vector<t_linear_input_bar>& bars,
                                        std::vector<int32_t>* index_map) {
    return group<t_linear_input_bar, t_bar_kind>(bars, index_map, same_bar, [](const t_linear_input_bar& b) {
        return t_bar_kind{b.length, 1, b.price, 0};
    });
}

bool generate_patterns_by_enumeration(const std::vector<t_piece_kind>& pieces,
                                      const std::vector<t_bar_kind>& bars, t_pattern_list& list,
                                      int32_t level, const t_stop_poll& stop) {
    t_enumeration e{pieces, bars, list, std::vector<int32_t>(pieces.size(), 0), {}, stop};
    for (size_t b = 0; b < bars.size() && list.size() < k_max_enumerated; ++b) {
        e.work = t_cutting_pattern{};
        e.work.bar_kind = static_cast<int32_t>(b);
        e.work.counts.assign(pieces.size(), 0);
        e.work.remaining = bars[b].length;
        e.enumerate(0);
    }
    if (list.size() > k_max_enumerated) return false;
    const int64_t limit = int64_t{level} * 100000;
    int64_t product = 1;
    for (const t_cutting_pattern& p : list) {
        int64_t h = 0;
        for (size_t k = 0; k < pieces.size(); ++k) {
            const int64_t c = p.counts[k];
            // A pattern with h useful repeats offers h + 1 choices, zero included. At level 1,
            // five patterns with h = 9 multiply to 100000 and pass; a sixth gives 1000000, and the
            // function returns false with the patterns listed but no cover searched.
            if (c > 0) h = std::max<int64_t>(h, (pieces[k].count + c - 1) / c);
        }
        product *= h + 1;
        if (product > limit) return false;
    }
    t_cover_search cover{pieces, bars, list, e.last_use, std::vector<int32_t>(list.size(), 0),
                         std::vector<int64_t>(pieces.size(), 0), stop};
    cover.search(0, 0.0);
    return true;
}

double search_max_cut_length(const std::vector<t_piece_kind>& pieces,
                             const std::vector<t_bar_kind>& bars, t_pattern_list& list,
                             int32_t level, const t_stop_poll& stop) {
    // Production and bar use start at zero, so repeats already in the list do not reduce the
    // demand or the stock.
    t_cut_search s{pieces, bars, list, std::vector<int32_t>(list.size(), 0),
                   std::vector<int64_t>(pieces.size(), 0), std::vector<int64_t>(bars.size(), 0), stop};
    s.budget = static_cast<double>(level) * 10000.0;
    s.search(0, 0.0, 0.0);
    return s.leaves;
}
