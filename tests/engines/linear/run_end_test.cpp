// How a run of the bar engine ends: a stop from the driver's stop byte reaches the pattern
// methods, which call no progress hook while they work, and the run's working memory is gone
// once the run has returned.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engines/linear/lp_solver.h"
#include "tests/engines/linear/linear_test_support.h"

namespace {

// Forty kinds of square-ended pieces on one bar length: the portfolio ends with the pattern
// step (F1) and the placement steps after it, each announced through hook 3.
std::vector<t_piece_row> forty_kinds() {
    std::vector<t_piece_row> rows;
    for (int32_t k = 0; k < 40; ++k) rows.push_back({120 + 37 * k, 2 + k % 5});
    return rows;
}

struct t_hook_count {
    int32_t calls = 0;
    std::atomic<uint8_t>* driver_stop = nullptr;  // set at the first call when given
};

int32_t run_counting_hook_3(t_linear_optimizer& e, t_hook_count& count, std::vector<t_checked_bar>& bars) {
    e.hook_3 = {[](void* data) {
                    auto& c = *static_cast<t_hook_count*>(data);
                    ++c.calls;
                    if (c.driver_stop) c.driver_stop->store(1);
                },
                &count};
    const t_seen_run run = run_and_capture(e);
    bars = checked_bars(e, run);
    return run.pieces_cut;
}

}  // namespace

// The driver's stop byte, set while the run works (here at its first progress report, which
// does not pass it on): the pattern step sees it at its first poll and ends the run, so no
// later step is announced. Every piece is still cut, by the quick first fit.
TEST(LinearRunEnd, TheDriversStopByteEndsThePatternStep) {
    const std::vector<t_piece_row> rows = forty_kinds();
    int32_t demanded = 0;
    for (const t_piece_row& r : rows) demanded += r.quantity;

    t_linear_optimizer full;
    load_rows(full, rows, {{6000, 200}});
    full.level = 100;
    t_hook_count full_count;
    std::vector<t_checked_bar> full_bars;
    EXPECT_EQ(run_counting_hook_3(full, full_count, full_bars), demanded);

    t_linear_optimizer stopped;
    load_rows(stopped, rows, {{6000, 200}});
    stopped.level = 100;
    std::atomic<uint8_t> driver_stop{0};
    stopped.driver_stop = &driver_stop;
    t_hook_count stopped_count;
    stopped_count.driver_stop = &driver_stop;
    std::vector<t_checked_bar> stopped_bars;
    EXPECT_EQ(run_counting_hook_3(stopped, stopped_count, stopped_bars), demanded);

    EXPECT_LT(stopped_count.calls, full_count.calls) << "the steps after the pattern step were skipped";
    EXPECT_TRUE(stopped.is_idle());
    EXPECT_TRUE(check_linear_bars(problem_of(stopped, rows), stopped_bars).empty());
    EXPECT_TRUE(check_linear_bars(problem_of(full, rows), full_bars).empty());
}

// No driver byte (a null pointer) and a byte that stays 0 give the same run.
TEST(LinearRunEnd, AnUnsetDriverByteChangesNothing) {
    const std::vector<t_piece_row> rows = forty_kinds();
    t_linear_optimizer a;
    load_rows(a, rows, {{6000, 200}});
    a.level = 100;
    t_linear_optimizer b;
    load_rows(b, rows, {{6000, 200}});
    b.level = 100;
    std::atomic<uint8_t> never{0};
    b.driver_stop = &never;
    const t_seen_run ra = run_and_capture(a);
    const t_seen_run rb = run_and_capture(b);
    ASSERT_EQ(ra.pattern_count, rb.pattern_count);
    for (size_t p = 0; p < ra.patterns.size(); ++p) {
        ASSERT_EQ(ra.patterns[p].pieces.size(), rb.patterns[p].pieces.size()) << "pattern " << p;
        for (size_t j = 0; j < ra.patterns[p].pieces.size(); ++j)
            EXPECT_EQ(ra.patterns[p].pieces[j].entry.piece_index, rb.patterns[p].pieces[j].entry.piece_index);
    }
}

// Finely scaled bars with waste limits: the exact filler's tables and the pricing tables are
// large while the run works and released once it has returned; the inputs stay.
TEST(LinearRunEnd, TheRunsTablesAreReleasedWhenItReturns) {
    t_linear_optimizer e;
    std::vector<t_piece_row> rows;
    for (int32_t k = 0; k < 12; ++k) rows.push_back({11000 + 1733 * k, 3});
    load_rows(e, rows, {{120000, 40}, {90000, 40}});
    e.waste_less_equal_to = 50;
    e.waste_greater_equal_to = 20000;
    e.level = 10;
    size_t largest_seen = 0;
    struct t_watch {
        t_linear_optimizer* e;
        size_t* largest;
    } watch{&e, &largest_seen};
    e.hook_1 = e.hook_3 = {[](void* data) {
                               auto& w = *static_cast<t_watch*>(data);
                               const t_bar_filler& f = *w.e->bar_filler;
                               const size_t held = f.dp_reachable.capacity() + f.dp_last_piece.capacity() +
                                                   f.dp_reached.capacity() + pricing_buffer_bytes();
                               if (held > *w.largest) *w.largest = held;
                           },
                           &watch};
    const t_seen_run run = run_and_capture(e);
    EXPECT_GT(run.pieces_cut, 0);
    EXPECT_GT(largest_seen, 100000u) << "the run used its tables";
    const t_bar_filler& f = *e.bar_filler;
    EXPECT_EQ(f.dp_reachable.capacity(), 0u);
    EXPECT_EQ(f.dp_last_piece.capacity(), 0u);
    EXPECT_EQ(f.dp_reached.capacity(), 0u);
    EXPECT_EQ(f.pieces.capacity(), 0u);
    EXPECT_EQ(pricing_buffer_bytes(), 0u);
    EXPECT_EQ(e.piece_count, 36) << "the inputs stay";
}
