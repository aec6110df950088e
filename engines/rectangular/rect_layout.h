#pragma once
// Rectangular sheet layouts in integer units, shared by the engine and its strategies: placed
// pieces, guillotine cuts, free rectangles, the cutting parameters, the one fit test of a piece
// in a free rectangle and the table of factor pairs the strategies use for blocks of pieces.
//
// Units and axes: every coordinate and size is an int32, the real size times the run's
// power-of-ten scale rounded half up. x runs along a sheet's length (0 .. length), y along its
// width. Rectangles and cuts keep x1 <= x2 and y1 <= y2. Areas are doubles; products of sizes
// are always taken in double so that they cannot overflow.
#include <cstdint>
#include <utility>
#include <vector>

// One piece copy as the engine holds it (the input, a run's working copies and a sheet's
// piece list).
struct t_rect_input_piece {
    int32_t length = 0;
    int32_t width = 0;
    // Non-zero: may be turned by 90 degrees. In the input: the part row's allow_rotation (0/1),
    // or 255 when the parts carry grain instead.
    uint8_t can_rotate = 255;
    uint8_t pre_rotated = 0;  // 1 in a piece list: the entry is the piece turned by 90 degrees
    int32_t index = 0;        // input position, or (in a piece list) the list position
    int32_t id = 0;           // the part row, carried into the placed pieces
    int32_t fits = 0;         // number of sheet records the piece fits on either way round
    uint8_t grain = 255;      // 0 none, else a direction; 255 when the parts carry allow_rotation
};

// One stock sheet copy; the trims that were taken off its size already are 0 here.
struct t_rect_input_sheet {
    int32_t length = 0;  // usable size along x
    int32_t width = 0;   // usable size along y
    int32_t stock_row = 0;
    int32_t trim_bottom = 0;  // at y = 0
    int32_t trim_left = 0;    // at x = 0
    int32_t trim_top = 0;     // at y = width
    int32_t trim_right = 0;   // at x = length
    int32_t priority = 0;     // lower values are used first
    int32_t index = 0;
    uint8_t grain = 255;  // 255 = none
    double price = 0.0;
};

struct t_rect_piece {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t width = 0;   // x2 - x1
    int32_t height = 0;  // y2 - y1
    uint8_t rotated = 0;  // 1: the piece's length runs along y
    int32_t index = 0;    // input piece record it was cut from
    int32_t row = 0;      // part row
};

// A cut along x (y1 = y2) at y = c removes c <= y < c + thickness between x1 and x2; a cut
// along y likewise across x.
struct t_rect_cut {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t thickness = 0;
    int32_t level = 0;
    int32_t stage_value_a = 0;
    int32_t stage_value_b = 0;
};

inline bool cut_runs_along_x(const t_rect_cut& cut) { return cut.y1 == cut.y2; }

struct t_free_rect {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t work_value = 0;
    uint8_t flag = 0;
    // The edge-to-edge filler's references to the cuts along the lower, left, upper and right
    // sides, and to the rectangle this one was split off from; -1 = none.
    int32_t cut_a = 0, cut_b = 0;
    int32_t value_a = 0, value_b = 0;
    int32_t link = -1;
};

// `r` moved to the corners (x1, y1)-(x2, y2), its size following; every other field kept.
inline t_free_rect with_corners(t_free_rect r, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    r.width = x2 - x1;
    r.height = y2 - y1;
    return r;
}

// One sheet layout. Arrays are vectors whose size is the count.
struct t_rect_layout {
    int32_t sheet_length = 0;
    int32_t sheet_width = 0;
    uint32_t reserved_count = 0;  // candidate summaries: entries of the sheet's piece list
    std::vector<t_rect_piece> pieces;
    std::vector<t_rect_cut> cuts;
    std::vector<t_free_rect> free_rects;
    int32_t extent_x = 0;
    int32_t extent_y = 0;
    double used_area = 0.0;
    double utilisation = 0.0;
    double largest_free_area = 0.0;
    double second_free_area = 0.0;
    double third_free_area = 0.0;
    double kerf_area = 0.0;
    double unusable_area = 0.0;  // free rectangles with a side below the minimal useful size
    double waste_area = 0.0;     // all free rectangles
    double cut_length = 0.0;
    int32_t sheet_index = -1;
    std::vector<t_rect_cut> cut_order;  // cuts in cutting order, positions relative (staged)
    uint8_t cuts_ordered = 1;  // 0: the strategy could not put the cuts in cutting order

    int32_t piece_count() const { return static_cast<int32_t>(pieces.size()); }
    int32_t cut_count() const { return static_cast<int32_t>(cuts.size()); }
    int32_t free_rect_count() const { return static_cast<int32_t>(free_rects.size()); }
    // Zeroes used area, utilisation and the three largest free areas and empties the four
    // arrays; sheet size, extents, the four totals and the sheet index stay.
    void clear();
};

// The cutting parameters in integer units.
struct t_guillotine_parameters {
    int32_t kerf = 0;
    int32_t min_break_width = 0;   // smallest leftover beside a piece across y
    int32_t min_break_length = 0;  // smallest leftover beside a piece across x
    int32_t level = 100;
    uint8_t cut_all_strips_first = 0;
    uint8_t first_direction = 0;
    int32_t size_tolerance = 0;
    int32_t max_cut_length = 0;  // 0 = no limit
    int32_t min_useful_size = 0;
    int32_t stages = 0;
    uint8_t same_size_only = 0;
    uint8_t single_piece_strips = 0;
    uint8_t waste_type = 0;  // 0 "Maximal area", 1 "At the margin of the sheet"
    int32_t seed = 0;
};

// Whether a piece of `length` x `width` fits `rect` with orientation 0 (length along x) or 1:
// it either leaves a leftover for a cut plus the minimal break (or the far trim, whichever is
// larger) or fills the rectangle up to the far trim line so closely that the last cut takes
// the rest. Trims count only where the rectangle touches their sheet edge.
bool piece_fits_in_free_rect(int32_t length, int32_t width, const t_free_rect& rect,
                             int orientation, const t_rect_input_sheet& sheet,
                             const t_guillotine_parameters& parameters);

// Factor pairs: entry i lists (j, i / j) for every divisor j of i, ascending j. Entry 0 is empty.
struct t_divisor_table {
    std::vector<std::vector<std::pair<int32_t, int32_t>>> entries{1};

    int32_t count() const { return static_cast<int32_t>(entries.size()) - 1; }
    // Extends the table up to n; a smaller n changes nothing.
    void grow(int32_t n);
    void clear() { entries.assign(1, {}); }
};
