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
    // Seconds from the moment a stop was wanted to the run's end (the engine sees the request
    // only at its next progress report); -1 when no stop was asked for or the run ended first.
    double stop_latency = -1.0;
};

// A generated instance: pieces with their end angles, one bar length, a kerf and a width.
struct t_generated_instance {
    std::string name;
    int64_t capacity = 0;
    int32_t kerf = 0;
    int32_t width = 0;
    int32_t optimum = 0;  // 0 when unknown
    struct t_row {
        int32_t length;
        int32_t quantity;
        double angle_1;
        double angle_2;
    };
    std::vector<t_row> rows;
};

// Runs the engine on the generated instance; with stop_after >= 0 the progress hooks ask the
// engine to stop once that many seconds have passed.
inline t_linear_instance_result run_generated_instance(const t_generated_instance& instance, int32_t level,
                                                       double stop_after = -1.0) {
    t_linear_optimizer e;
    e.level = level;
    e.cutter_thickness = instance.kerf;
    e.profile_height = instance.width;
    for (size_t r = 0; r < instance.rows.size(); ++r)
        for (int32_t c = 0; c < instance.rows[r].quantity; ++c) {
            t_linear_input_piece p;
            p.length = instance.rows[r].length;
            p.angle_1 = instance.rows[r].angle_1;
            p.angle_2 = instance.rows[r].angle_2;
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
    using t_clock = std::chrono::steady_clock;
    struct t_stopper {
        t_linear_optimizer* e;
        t_clock::time_point begin;
        double after;
        bool done = false;
    } stopper{&e, t_clock::now(), stop_after, {}};
    if (stop_after >= 0.0) {
        e.hook_1 = e.hook_3 = {[](void* data) {
                                   auto& s = *static_cast<t_stopper*>(data);
                                   if (s.done || std::chrono::duration<double>(t_clock::now() - s.begin).count() < s.after)
                                       return;
                                   s.done = true;
                                   s.e->idle.store(1);
                                   s.e->stop_requested.store(1);
                               },
                               &stopper};
    }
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
                            const t_pattern_piece& flags = pattern->pieces[static_cast<size_t>(j)];
                            const t_linear_input_piece& piece = engine.pieces[static_cast<size_t>(index)];
                            double a = 90.0;
                            double b = 90.0;
                            placed_angles(piece.angle_1, piece.angle_2, flags.flip, flags.turn, flags.swap, a, b);
                            bar.pieces.push_back({piece.part_row, start, end - start, a, b});
                        }
                        c.bars->push_back(std::move(bar));
                    }
                },
                &capture};
    const auto begin = t_clock::now();
    stopper.begin = begin;
    optimize_linear(e);
    const auto end = t_clock::now();
    result.seconds = std::chrono::duration<double>(end - begin).count();
    if (stop_after >= 0.0 && result.seconds > stop_after) result.stop_latency = result.seconds - stop_after;
    t_linear_check_problem problem;
    for (const auto& row : instance.rows) problem.demand.push_back(row.quantity);
    problem.kerf = instance.kerf;
    problem.height = instance.width;
    problem.all_cut = !stopper.done;
    result.faults = check_linear_bars(problem, bars);
    return result;
}

inline t_linear_instance_result run_linear_instance(const t_linear_instance& instance, int32_t level,
                                                    double stop_after = -1.0) {
    t_generated_instance g;
    g.name = instance.name;
    g.capacity = instance.capacity;
    g.optimum = instance.optimum;
    for (const auto& row : instance.rows)
        g.rows.push_back({static_cast<int32_t>(row.first), row.second, 90.0, 90.0});
    return run_generated_instance(g, level, stop_after);
}
