#include "engines/linear/linear_optimizer.h"

void set_bar_count(t_linear_optimizer& engine, int32_t n) {
    if (!engine.is_idle()) return;
    engine.bars = {};
    engine.bar_count = 0;
    if (n <= 0) return;
    engine.bars.assign(static_cast<size_t>(n), t_linear_input_bar{});
    engine.bar_count = n;
}

void optimize_linear(t_linear_optimizer& engine) {
    if (!engine.is_idle()) return;
    engine.state.store(0);
    engine.inner_stop.store(0);
    engine.patterns.clear();
    engine.pattern_count = 0;
    engine.placed_count = 0;
    engine.pattern_cursor = -1;
    engine.pattern_cursor_node = nullptr;
    // No cutting heuristic is built in yet: the run ends without a pattern.
    engine.results_hook();
    engine.state.store(1);
}

const t_linear_pattern* get_linear_pattern(t_linear_optimizer& engine, int32_t p) {
    if (!engine.is_idle() || p < 0 || p >= engine.pattern_count ||
        static_cast<size_t>(p) >= engine.patterns.size())
        return nullptr;
    engine.pattern_cursor = p;
    engine.pattern_cursor_node = &engine.patterns[static_cast<size_t>(p)];
    return engine.pattern_cursor_node;
}

void get_piece_position(t_linear_optimizer& engine, int32_t p, int32_t i, double& start,
                        double& second) {
    start = 0.0;
    second = 0.0;
    const t_linear_pattern* pattern = get_linear_pattern(engine, p);
    if (!pattern || i < 0 || i >= pattern->piece_count()) return;
    // Laying a pattern out again belongs to the cutting heuristics; without them no pattern
    // exists, so nothing reaches this point.
}

void clear_linear_optimizer(t_linear_optimizer& engine) {
    engine.pieces = {};
    engine.piece_count = 0;
    engine.bars = {};
    engine.bar_count = 0;
    engine.patterns = {};
    engine.pattern_count = 0;
    engine.pattern_cursor = -1;
    engine.pattern_cursor_node = nullptr;
}
