#pragma once
// Strategy "Follow the contour of the pieces": every piece is pushed to the lowest, then
// leftmost place on the contour of the pieces already placed; the free area is described by
// waste rectangles and the layout has no cuts. Per area three layouts compete: the contour
// search, the same on the transposed area, and the best edge-to-edge layout re-placed along the
// contour. Free rectangles are laid out again with the unplaced pieces until a pass places
// nothing.
//
// Single-threaded, on the engine's thread.
#include <cstdint>
#include <vector>

#include "core/engine_callback.h"
#include "engines/rectangular/search_states.h"
#include "engines/rectangular/rect_layout.h"
#include "engines/rectangular/sheet_optimizer.h"

// One stretch of a contour: from start over length, occupied up to level (the kerf included).
struct t_contour_step {
    int32_t start = 0;
    int32_t length = 0;
    int32_t level = 0;
};
using t_contour = std::vector<t_contour_step>;

// Strategy 1: lays out the sheet optimiser's sheet into its `work` and calls the candidate hook.
void layout_follow_contour(t_sheet_optimizer& optimizer, int32_t round, t_divisor_table& divisors,
                           const t_engine_callback& progress, const t_engine_callback& candidate);

// Lays the list out in `area` (relative coordinates) into `out`, allocated for the list; the
// placed entries are marked 0 in out.repeat_of.
void fill_contour_area(t_contour_search& search, t_sheet_layout& out, const std::vector<t_rect_input_piece>& list,
                       const t_free_rect& area, t_rect_input_sheet& sheet, int32_t order_mode, int32_t capacity,
                       t_divisor_table& divisors, const t_engine_callback& progress, const std::atomic<uint8_t>* stopped);

// The lowest, then leftmost corner for a piece on the bottom or left contour of an area
// length x width; the turned flag's orientation first, the other when the piece may turn.
bool find_contour_position(const t_rect_input_piece& piece, uint8_t turned_first, const t_contour& bottom,
                           const t_contour& left, int32_t length, int32_t width, int32_t kerf, int& orientation,
                           int32_t& x, int32_t& y);
// Raises the contours over a placed piece (kerf behind it) and normalises them.
void update_contours(t_contour& bottom, t_contour& left, const t_rect_piece& piece, int32_t length, int32_t width,
                     int32_t kerf);
void normalize_contour(t_contour& contour, int32_t extent, int32_t limit);
// Decodes the candidate's genome into `pieces` along the contour of an area of its size.
void place_along_contour(t_contour_candidate& c, const std::vector<t_rect_input_piece>& list, int32_t kerf,
                         std::vector<t_rect_piece>& pieces);
// Builds the candidate from the placed pieces of an edge-to-edge layout (in contour order), each
// pushed along the contour but never further right, then places the pieces still unplaced.
// `list_position` maps a piece's index to its position in `list`.
void compact_edge_layout(t_contour_candidate& c, const t_edge_candidate& edge, const std::vector<t_rect_piece>& placed,
                         const std::vector<t_rect_input_piece>& list, const std::vector<int32_t>& list_position,
                         int32_t kerf, std::vector<t_rect_piece>& pieces);
// Replaces the candidate's free rectangles by the waste rectangles of its pieces.
void collect_waste_rects(t_contour_candidate& c, int32_t kerf);
// Whether the piece at position a of `placed`, moved to (x, y), keeps the kerf from every
// later piece.
bool clear_of_later_pieces(const std::vector<t_rect_piece>& placed, int32_t count, int32_t a, int32_t x, int32_t y,
                           int32_t kerf);
