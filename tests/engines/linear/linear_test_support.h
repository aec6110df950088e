#pragma once
// Running the bar engine in tests: the input from (length, quantity) rows, the patterns as
// the results hook sees them (with every piece's start and end), and their conversion to the
// independent checker's records.
#include <cmath>
#include <utility>
#include <vector>

#include "engines/linear/linear_optimizer.h"
#include "engines/linear/working_arrays.h"
#include "tests/support/linear_checker.h"

struct t_piece_row {
    int32_t length = 0;
    int32_t quantity = 1;
    double angle_1 = 90.0;
    double angle_2 = 90.0;
};

struct t_bar_row {
    int32_t length = 0;
    int32_t quantity = 1;
    int32_t group = 0;
    double price = 1.0;
};

struct t_seen_piece {
    t_pattern_piece entry;
    double start = 0.0;
    double end = 0.0;
};

struct t_seen_pattern {
    int32_t bar_index = 0;
    int32_t sequence = -1;
    double waste = 0.0;
    std::vector<t_seen_piece> pieces;
};

struct t_seen_run {
    int32_t hook_calls = 0;
    int32_t pattern_count = 0;
    int32_t pieces_cut = 0;
    std::vector<t_seen_pattern> patterns;
};

// Working arrays as a run hands them to its heuristics: index = position; a bar's working
// price is its length (optimisation types 0 and 2).
inline t_piece_array pieces_of(const std::vector<int32_t>& lengths) {
    t_piece_array P;
    for (size_t i = 0; i < lengths.size(); ++i) {
        t_linear_input_piece p;
        p.length = lengths[i];
        p.index = static_cast<int32_t>(i);
        P.push_back(p);
    }
    return P;
}

inline t_bar_array bars_of(const std::vector<int32_t>& lengths) {
    t_bar_array B;
    for (size_t i = 0; i < lengths.size(); ++i) {
        t_linear_input_bar b;
        b.length = lengths[i];
        b.price = lengths[i];
        b.index = static_cast<int32_t>(i);
        B.push_back(b);
    }
    return B;
}

// A reset solution for the given numbers of engine pieces and bars.
inline t_linear_solution fresh_solution(size_t pieces, size_t bars) {
    t_linear_solution s;
    s.piece_count = static_cast<int32_t>(pieces);
    s.bar_count = static_cast<int32_t>(bars);
    reset_linear_solution(s);
    return s;
}

// Fills the engine's records: pieces row after row (part_row = row number), bars likewise
// (stock_row = row number).
inline void load_rows(t_linear_optimizer& e, const std::vector<t_piece_row>& pieces,
                      const std::vector<t_bar_row>& bars) {
    e.pieces.clear();
    for (size_t r = 0; r < pieces.size(); ++r)
        for (int32_t c = 0; c < pieces[r].quantity; ++c) {
            t_linear_input_piece p;
            p.length = pieces[r].length;
            p.part_row = static_cast<int32_t>(r);
            p.index = static_cast<int32_t>(e.pieces.size());
            p.angle_1 = pieces[r].angle_1;
            p.angle_2 = pieces[r].angle_2;
            e.pieces.push_back(p);
        }
    e.piece_count = static_cast<int32_t>(e.pieces.size());
    int32_t n = 0;
    for (const t_bar_row& b : bars) n += b.quantity;
    set_bar_count(e, n);
    int32_t k = 0;
    for (size_t r = 0; r < bars.size(); ++r)
        for (int32_t c = 0; c < bars[r].quantity; ++c, ++k) {
            t_linear_input_bar& b = e.bars[static_cast<size_t>(k)];
            b.length = bars[r].length;
            b.group = bars[r].group;
            b.price = bars[r].price;
            b.stock_row = static_cast<int32_t>(r);
            b.index = k;
        }
}

// Runs the engine and records what its results hook can read.
inline t_seen_run run_and_capture(t_linear_optimizer& e) {
    t_seen_run seen;
    struct t_capture {
        t_linear_optimizer* engine;
        t_seen_run* seen;
    } capture{&e, &seen};
    e.hook_2 = {[](void* data) {
                    auto& c = *static_cast<t_capture*>(data);
                    t_linear_optimizer& engine = *c.engine;
                    ++c.seen->hook_calls;
                    c.seen->pattern_count = engine.best.pattern_count();
                    c.seen->pieces_cut = engine.pieces_cut;
                    for (int32_t p = 0; p < engine.best.pattern_count(); ++p) {
                        const t_linear_pattern* pattern = get_linear_pattern(engine, p);
                        t_seen_pattern sp{pattern->bar_index, pattern->sequence, pattern->waste, {}};
                        for (int32_t j = 0; j < pattern->piece_count(); ++j) {
                            t_seen_piece piece;
                            piece.entry = pattern->pieces[static_cast<size_t>(j)];
                            get_piece_position(engine, p, j, piece.start, piece.end);
                            sp.pieces.push_back(piece);
                        }
                        c.seen->patterns.push_back(sp);
                    }
                },
                &capture};
    optimize_linear(e);
    e.hook_2 = {};
    return seen;
}

// The checker's view of a captured run: kinds are the piece rows (through part_row), angles
// as the pieces lie after their flags.
inline std::vector<t_checked_bar> checked_bars(const t_linear_optimizer& e, const t_seen_run& run) {
    std::vector<t_checked_bar> bars;
    for (const t_seen_pattern& p : run.patterns) {
        t_checked_bar bar;
        bar.usable_length = e.bars[static_cast<size_t>(p.bar_index)].length;
        for (const t_seen_piece& s : p.pieces) {
            const t_linear_input_piece& input = e.pieces[static_cast<size_t>(s.entry.piece_index)];
            double a = 90.0;
            double b = 90.0;
            placed_angles(input.angle_1, input.angle_2, s.entry.flip, s.entry.turn, s.entry.swap, a, b);
            bar.pieces.push_back({input.part_row, s.start, s.end - s.start, a, b});
        }
        bars.push_back(bar);
    }
    return bars;
}

inline t_linear_check_problem problem_of(const t_linear_optimizer& e,
                                         const std::vector<t_piece_row>& rows, bool all_cut = true) {
    t_linear_check_problem problem;
    for (const t_piece_row& r : rows) problem.demand.push_back(r.quantity);
    problem.kerf = e.cutter_thickness;
    problem.height = e.profile_height;
    problem.all_cut = all_cut;
    return problem;
}
