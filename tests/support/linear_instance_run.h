#pragma once
// Runs the bar engine on one benchmark instance (one bar length, enough bars, kerf 0, square
// ends) and checks its bars with the independent checker. Header-only: its users link the
// engine, the test support library does not.
#include <chrono>
#include <string>
#include <vector>

#include "engines/linear/linear_optimizer.h"
#include "tests/support/linear_checker.h"
#include "tests/support/linear_instance.h"

struct t_linear_instance_result {
    int32_t bars = 0;
    int32_t pieces_cut = 0;
    double seconds = 0.0;
    std::string winning_step;
    std::vector<std::string> faults;  // from the checker
};

inline t_linear_instance_result run_linear_instance(const t_linear_instance& instance, int32_t level,
                                                    int32_t kerf = 0) {
    t_linear_optimizer e;
    e.level = level;
    e.cutter_thickness = kerf;
    for (size_t r = 0; r < instance.rows.size(); ++r)
        for (int32_t c = 0; c < instance.rows[r].second; ++c) {
            t_linear_input_piece p;
            p.length = static_cast<int32_t>(instance.rows[r].first);
            p.part_row = static_cast<int32_t>(r);
            p.index = static_cast<int32_t>(e.pieces.size());
            e.pieces.push_back(p);
        }
    e.piece_count = static_cast<int32_t>(e.pieces.size());
    set_bar_count(e, e.piece_count);
    for (int32_t b = 0; b < e.bar_count; ++b) {
        e.bars[static_cast<size_t>(b)].length = static_cast<int32_t>(instance.capacity);
        e.bars[static_cast<size_t>(b)].index = b;
    }
    t_linear_instance_result result;
    std::vector<t_checked_bar> bars;
    struct t_capture {
        t_linear_optimizer* e;
        t_linear_instance_result* result;
        std::vector<t_checked_bar>* bars;
    } capture{&e, &result, &bars};
    e.hook_2 = {[](void* data) {
                    auto& c = *static_cast<t_capture*>(data);
                    t_linear_optimizer& engine = *c.e;
                    c.result->bars = engine.best.pattern_count();
                    c.result->pieces_cut = engine.pieces_cut;
                    c.result->winning_step = engine.winning_step;
                    for (int32_t p = 0; p < engine.best.pattern_count(); ++p) {
                        const t_linear_pattern* pattern = get_linear_pattern(engine, p);
                        t_checked_bar bar;
                        bar.usable_length = engine.bars[static_cast<size_t>(pattern->bar_index)].length;
                        for (int32_t j = 0; j < pattern->piece_count(); ++j) {
                            double start = 0.0;
                            double end = 0.0;
                            get_piece_position(engine, p, j, start, end);
                            const int32_t index = pattern->pieces[static_cast<size_t>(j)].piece_index;
                            bar.pieces.push_back(
                                {engine.pieces[static_cast<size_t>(index)].part_row, start, end - start});
                        }
                        c.bars->push_back(std::move(bar));
                    }
                },
                &capture};
    const auto begin = std::chrono::steady_clock::now();
    optimize_linear(e);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    t_linear_check_problem problem;
    for (const auto& row : instance.rows) problem.demand.push_back(row.second);
    problem.kerf = kerf;
    result.faults = check_linear_bars(problem, bars);
    return result;
}
