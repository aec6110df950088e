// The master solve: fixed cases, and an optimality certificate on random masters (primal
// feasible, dual feasible, equal objectives) wherever neither phase reached its pivot cap.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "core/platform/crt_random.h"
#include "engines/linear/lp_solver.h"

namespace {

// Sets bar_kind to 0 and leaves repeats alone, because the cost of a pattern reaches solve_master
// through the separate price list, which has one entry per pattern, while the demands have one
// entry per kind.
t_cutting_pattern pattern_of(std::vector<int32_t> counts) {
    t_cutting_pattern p;
    p.bar_kind = 0;
    p.counts = std::move(counts);
    return p;
}

TEST(SolveMaster, TwoPatternsCoverTheDemandAtCostThree) {
    t_pattern_list list{pattern_of({1, 1}), pattern_of({2, 0})};
    t_lp_solver solver;
    std::vector<double> duals;
    ASSERT_TRUE(solve_master(solver, list, 2, {1.0, 1.0}, {4.0, 2.0}, duals));
    EXPECT_NEAR(list[0].repeats, 2.0, 1e-9);
    EXPECT_NEAR(list[1].repeats, 1.0, 1e-9);
    ASSERT_EQ(duals.size(), 2u);
    EXPECT_NEAR(duals[0], 0.5, 1e-9);
    EXPECT_NEAR(duals[1], 0.5, 1e-9);
}

// A demand of 3 at two pieces per bar needs 3 / 2 = 1.5 repeats; the master solves the relaxation
// and must not round.
TEST(SolveMaster, FractionalRepeatsStayFractional) {
    t_pattern_list list{pattern_of({2})};
    t_lp_solver solver;
    std::vector<double> duals;
    ASSERT_TRUE(solve_master(solver, list, 1, {1.0}, {3.0}, duals));
    EXPECT_NEAR(list[0].repeats, 1.5, 1e-9);
}

TEST(SolveMaster, AKindInNoPatternIsInfeasible) {
    t_pattern_list list{pattern_of({1, 0})};
    // A marker value: after a failed solve it must still be there, which shows that failure leaves
    // the caller's repeats untouched.
    list[0].repeats = 7.0;
    t_lp_solver solver;
    std::vector<double> duals;
    EXPECT_FALSE(solve_master(solver, list, 2, {1.0}, {1.0, 1.0}, duals));
    EXPECT_EQ(list[0].repeats, 7.0);
}

// One repeat of each single-kind pattern would cover the demand, so this master is feasible and
// the false result stands for the cap, not for infeasibility.
TEST(SolveMaster, MoreThan201DemandedKindsHitThePhaseOneCap) {
    const int32_t n = 202;
    t_pattern_list list;
    for (int32_t k = 0; k < n; ++k) {
        std::vector<int32_t> counts(n, 0);
        counts[static_cast<size_t>(k)] = 1;
        list.push_back(pattern_of(counts));
    }
    t_lp_solver solver;
    std::vector<double> duals;
    EXPECT_FALSE(solve_master(solver, list, n, std::vector<double>(n, 1.0), std::vector<double>(n, 1.0), duals));
}

// Every pattern of one bar of 100 over the four classic kinds (maximal or not): the
// relaxation's optimum is 452.25 bars.
TEST(SolveMaster, GilmoreGomoryMaster) {
    const std::vector<int32_t> lengths{45, 36, 31, 14};
    const std::vector<double> demands{97, 610, 395, 211};
    t_pattern_list list;
    std::vector<int32_t> counts(4, 0);
    // Tries each count of kind k that fits the remaining room, then passes what is left to the
    // next kind. Taking two pieces of 45 leaves 10, which holds nothing else, and gives {2, 0, 0,
    // 0}.
    std::function<void(size_t, int32_t)> enumerate = [&](size_t k, int32_t room) {
        if (k == lengths.size()) {
            bool any = false;
            // The all-zero combination is reached too, but it cuts nothing and is kept out of the
            // master.
            for (int32_t c : counts) any = any || c > 0;
            if (any) list.push_back(pattern_of(counts));
            return;
        }
        for (int32_t c = 0; c * lengths[k] <= room; ++c) {
            counts[k] = c;
            enumerate(k + 1, room - c * lengths[k]);
        }
        counts[k] = 0;
    };
    enumerate(0, 100);
    t_lp_solver solver;
    std::vector<double> duals;
    ASSERT_TRUE(solve_master(solver, list, 4, std::vector<double>(list.size(), 1.0), demands, duals));
    double total = 0.0;
    for (const auto& p : list) total += p.repeats;
    // One optimal mix is 48.5 × {2,0,0,0}, 105.5 × {0,2,0,2}, 100.75 × {0,2,0,0} and 197.5 ×
    // {0,1,2,0}. Duals of 0.5, 0.5, 0.25 and 0 confirm it: 48.5 + 305 + 98.75 = 452.25.
    EXPECT_NEAR(total, 452.25, 1e-6);
}

// Primal and dual feasibility and equal objectives prove the returned vertex optimal.
TEST(SolveMaster, RandomMastersCarryAnOptimalityCertificate) {
    t_crt_random random;
    random.seed(2024);
    int certified = 0;
    for (int t = 0; t < 1000; ++t) {
        const int32_t n = 1 + random.next() % 8;
        const int32_t m = 1 + random.next() % 12;
        t_pattern_list list;
        std::vector<double> prices;
        for (int32_t j = 0; j < m; ++j) {
            std::vector<int32_t> counts(static_cast<size_t>(n));
            // Three counts in four are zero at once and the rest are drawn from 0 to 3, so the
            // patterns are sparse and some start out empty.
            for (auto& c : counts) c = random.next() % 4 == 0 ? random.next() % 4 : 0;
            list.push_back(pattern_of(counts));
            prices.push_back(1.0 + random.next() % 5);
        }
        // Every kind in some pattern, so the master is feasible.
        for (int32_t k = 0; k < n; ++k) list[static_cast<size_t>(k % m)].counts[static_cast<size_t>(k)] += 1;
        std::vector<double> demands(static_cast<size_t>(n));
        for (auto& dmd : demands) dmd = random.next() % 20;
        t_lp_solver solver;
        std::vector<double> duals;
        // A failed solve has no result to certify and is skipped; the count after the loop makes
        // sure that no trial slipped through this way.
        if (!solve_master(solver, list, n, prices, demands, duals)) continue;
        ++certified;
        double primal = 0.0;
        for (int32_t j = 0; j < m; ++j) {
            const auto& p = list[static_cast<size_t>(j)];
            EXPECT_GE(p.repeats, 0.0);
            primal += p.repeats * prices[static_cast<size_t>(j)];
            double worth = 0.0;
            for (int32_t k = 0; k < n; ++k) worth += p.counts[static_cast<size_t>(k)] * duals[static_cast<size_t>(k)];
            // Dual feasibility: no pattern may be worth more than its price, otherwise using it
            // more would still lower the cost.
            EXPECT_LE(worth, prices[static_cast<size_t>(j)] + 1e-6) << "trial " << t;
        }
        double dual = 0.0;
        for (int32_t k = 0; k < n; ++k) {
            double produced = 0.0;
            for (const auto& p : list) produced += p.counts[static_cast<size_t>(k)] * p.repeats;
            // Demands are lower bounds, so producing too much is allowed; for the same reason the
            // duals may not be negative.
            EXPECT_GE(produced, demands[static_cast<size_t>(k)] - 1e-6) << "trial " << t;
            EXPECT_GE(duals[static_cast<size_t>(k)], -1e-9);
            dual += demands[static_cast<size_t>(k)] * duals[static_cast<size_t>(k)];
        }
        // The tolerance grows with the objective but never falls below 1e-6, so a master whose
        // demands are all zero can still be compared.
        EXPECT_NEAR(primal, dual, 1e-6 * std::max(1.0, std::fabs(primal))) << "trial " << t;
    }
    EXPECT_EQ(certified, 1000);
}

}  // namespace
