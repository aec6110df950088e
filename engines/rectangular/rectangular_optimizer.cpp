#include "engines/rectangular/rectangular_optimizer.h"

void t_rectangular_optimizer::reset_layout_cursor() {
    layout_cursor = -1;
    layout_cursor_node = nullptr;
}

void clear_rectangular_input(t_rectangular_optimizer& engine) {
    engine.pieces = {};
    engine.piece_count = 0;
    engine.sheets = {};
    engine.sheet_count = 0;
}

void set_rect_piece_count(t_rectangular_optimizer& engine, int32_t n) {
    if (!engine.is_idle()) return;
    engine.pieces = {};
    engine.piece_count = 0;
    if (n <= 0) return;
    engine.pieces.assign(static_cast<size_t>(n), t_rect_input_piece{});
    engine.piece_count = n;
}

void set_rect_sheet_count(t_rectangular_optimizer& engine, int32_t n) {
    if (!engine.is_idle()) return;
    engine.sheets = {};
    engine.sheet_count = 0;
    if (n <= 0) return;
    engine.sheets.assign(static_cast<size_t>(n), t_rect_input_sheet{});
    engine.sheet_count = n;
}

void set_rect_sheet(t_rectangular_optimizer& engine, int32_t index, int32_t length,
                    int32_t width, int32_t /*ignored_1*/, int32_t /*ignored_2*/,
                    int32_t bottom_trim, int32_t right_trim, int32_t row_index,
                    int32_t priority, uint8_t grain, double price) {
    if (!engine.is_idle() || index < 0 || index >= engine.sheet_count ||
        static_cast<size_t>(index) >= engine.sheets.size())
        return;
    t_rect_input_sheet& sheet = engine.sheets[static_cast<size_t>(index)];
    sheet.length = length;
    sheet.width = width;
    sheet.row_index = row_index;
    sheet.reserved_1 = 0;
    sheet.reserved_2 = 0;
    sheet.bottom_trim = bottom_trim;
    sheet.right_trim = right_trim;
    sheet.priority = priority;
    sheet.copy_number = index;
    sheet.grain = grain;
    sheet.price = price;
}

void optimize_rectangular(t_rectangular_optimizer& engine, const t_engine_callback& progress,
                          const t_engine_callback& results) {
    if (!engine.is_idle()) return;
    engine.progress_hook = progress;
    // A run without work returns at once and leaves the engine idle, so that a later group
    // can still load it.
    if (engine.piece_count <= 0 || engine.sheet_count <= 0) return;
    engine.state.store(0);
    engine.layouts.clear();
    engine.layout_count = 0;
    engine.placed_count = 0;
    engine.reset_layout_cursor();
    // No layout strategy is built in yet: the run ends without a layout.
    engine.state.store(1);
    results();
}

const t_rect_layout* get_rect_layout(t_rectangular_optimizer& engine, int32_t j) {
    if (!engine.is_idle() || j < 0 || j >= engine.layout_count ||
        static_cast<size_t>(j) >= engine.layouts.size())
        return nullptr;
    // The layouts are random access; the cursor is kept because callers read and reset it.
    engine.layout_cursor = j;
    engine.layout_cursor_node = &engine.layouts[static_cast<size_t>(j)];
    return engine.layout_cursor_node;
}
