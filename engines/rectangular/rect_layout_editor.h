#pragma once
// The layout editor: hand edits of one rectangular sheet layout in integer units (move, insert
// and delete pieces, delete and turn cuts), each of which leaves a guillotine layout or
// changes nothing.
//
// The editor knows nothing of result records: a caller loads a layout through the setters
// (optimizer/rect_layout_editor_bridge.h does that for a result sheet) and installs a read-back
// hook, which every editing operation calls once at its end (while `notify` is set) so that the
// change reaches the sheet the layout came from. Units and axes are those of rect_layout.h;
// trims are those of the four sheet edges y = 0, x = 0, y = width, x = length.
//
// Side codes of a piece or free rectangle beside a cut: 0 above an along-x cut, 2 below it,
// 3 right of an along-y cut, 1 left of it.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engines/rectangular/rect_layout.h"

// What insert_piece reports. Remainder and cut indices are -1 for a cut that was not made
// (and for a remainder without room, which is not kept).
struct t_insert_outcome {
    int32_t free_index = -1;  // the free rectangle that took the piece, before its removal
    int32_t first_remainder = -1;
    int32_t second_remainder = -1;
    int32_t first_cut = -1;
    int32_t second_cut = -1;
    bool placed_within_cut_length = false;
};

// What add_cut reports: the new cut, the free rectangle it split and the two halves.
struct t_added_cut {
    bool ok = false;
    int32_t cut = -1;
    int32_t split = -1;
    int32_t low = -1;
    int32_t high = -1;
};

struct t_swapped_crossing {
    bool swapped = false;
    int32_t through = -1;  // the two collinear cuts joined into one
    int32_t low = -1;      // the crossed cut up to the through cut's line
    int32_t high = -1;     // the crossed cut from that line plus the kerf
};

// True when the closed ranges overlap in more than one touching point.
inline bool int_ranges_overlap(int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
    return std::min(a2, b2) > std::max(a1, b1);
}

class t_rect_layout_editor {
public:
    // Placement rules of insertion: any free rectangle, none, or only free rectangles inside a
    // first-stage strip (staged cutting).
    enum : int32_t { k_mode_free = 0, k_mode_none = 1, k_mode_staged = 2 };

    t_rect_layout_editor();

    std::unique_ptr<t_rect_layout> layout;  // null until the first array setter
    bool notify = true;                     // false: operations do not call the read-back hook
    std::function<void()> read_back_hook;
    std::string version = "2021.03.01.0";
    t_guillotine_parameters parameters;
    t_rect_input_sheet sheet;
    int32_t mode = k_mode_free;

    // ---- setters (values as described; out-of-range indices are ignored) ----
    void set_mode(int32_t value);
    void set_sheet(int32_t length, int32_t width, int32_t trim_bottom, int32_t trim_left, int32_t trim_top,
                   int32_t trim_right);
    void set_kerf(int32_t value);
    void set_min_break_width(int32_t value);
    void set_size_tolerance(int32_t value);
    void set_max_cut_length(int32_t value);
    void set_min_useful_size(int32_t value);
    void set_first_direction(uint8_t value);
    void set_stages(int32_t value);
    void set_same_size_only(uint8_t value);
    void set_single_piece_strips(uint8_t value);
    // The array setters create the layout when there is none.
    void set_piece_count(int32_t n);
    void set_free_rect_count(int32_t n);
    void set_cut_count(int32_t n);
    // Corners reversed on both axes are exchanged; reversed on one axis only they are kept.
    void set_piece(int32_t i, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t rotated, int32_t row);
    void set_free_rect(int32_t i, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Stored normalised (x1 <= x2, y1 <= y2), level 0.
    void set_cut(int32_t i, int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t thickness);

    int32_t piece_count() const { return layout ? layout->piece_count() : 0; }
    int32_t cut_count() const { return layout ? layout->cut_count() : 0; }
    int32_t free_rect_count() const { return layout ? layout->free_rect_count() : 0; }

    // ---- rules shared by the operations ----
    bool cut_ends_on_cut(const t_rect_cut& a, const t_rect_cut& b) const;
    // Removable: no piece lies along it and every cut of the other direction that ends on it
    // is flagged for removal in the current operation.
    bool cut_is_removable(const t_rect_cut& cut) const;
    // Joins the free rectangles on the two sides of a removed cut (or lets the only one take the
    // kerf strip).
    void merge_free_rects_across_cut(const t_rect_cut& cut);
    // Removes every cut along which no piece lies, each after the cuts that end on it, and
    // merges the free rectangles across it.
    void remove_superfluous_cuts();
    // Whether a cut follows a piece of extent a inside a free extent b: 0 no, 2 yes (a cut of
    // the kerf). c, d: trims at the near and far side (0 none); e: 0 the piece stands at the
    // near side, 1 at the far side; flag: 1 min_break_length, 0 min_break_width.
    int32_t cut_after_piece(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t flag) const;
    bool free_rect_in_first_stage_strip(const t_free_rect& rect) const;
    // Whether the piece (x1, y1)-(x2, y2) can be inserted at (x1, y1); direction 0 lets the
    // free rectangle's shape choose the first cut. A zero max_cut_length becomes the longer
    // sheet side here, and stays so until the next load.
    bool can_insert_piece(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t direction);

    // ---- editing operations (each ends with remove_superfluous_cuts and the hook) ----
    t_insert_outcome insert_piece(int32_t x, int32_t y, int32_t x_end, int32_t y_end, uint8_t rotated,
                                  uint8_t first_cut, int32_t row);
    void delete_piece(int32_t i);
    // On failure the layout is restored and the hook is not called.
    bool move_piece(int32_t i, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t rotated, uint8_t direction);
    bool can_delete_cut(int32_t i);
    void delete_cut(int32_t i);
    // Turns cut i at the junction nearest the click (px, py); true when it was turned. A turn
    // that would leave cuts no saw could follow one after the other changes nothing.
    bool can_change_cut_direction(int32_t i, int32_t px, int32_t py);
    bool change_cut_direction(int32_t i, int32_t px, int32_t py);
    t_added_cut add_cut(int32_t x, int32_t y, int32_t direction, int32_t thickness);
    bool can_add_cut(int32_t x, int32_t y, int32_t direction, int32_t thickness) const;
    t_swapped_crossing swap_crossing(int32_t a, int32_t b, int32_t c);

private:
    t_swapped_crossing swap_crossing_only(int32_t a, int32_t b, int32_t c);
    std::vector<uint8_t> cut_flags;  // one byte per cut while an operation removes cuts

    void call_hook();
    void finish();  // remove_superfluous_cuts, then the hook when notify is set
    int32_t fitting_free_rect(int32_t x, int32_t y, int32_t length, int32_t width, bool staged) const;
    t_insert_outcome place_piece(int32_t index, t_free_rect r, int32_t x, int32_t y, int32_t x_end, int32_t y_end,
                                 uint8_t rotated, int32_t d, int32_t row, bool staged);
    // Removal order of candidate cuts: a cut waits for the candidates that end on it.
    std::vector<int32_t> removal_order(const std::vector<int32_t>& candidates) const;
    void remove_flagged_cuts();
    struct t_junction {
        int32_t g = -1;        // the cut ending on the turned cut
        int32_t partner = -1;  // the cut continuing it on the other face; -1 to be made
        int32_t add_x = 0, add_y = 0, add_direction = 0, add_thickness = 0;
    };
    bool find_junction(int32_t i, int32_t px, int32_t py, t_junction& junction) const;
};

void remove_piece_at(t_rect_layout& layout, int32_t index);
void remove_free_rect_at(t_rect_layout& layout, int32_t index);
// Side code of the rectangle beside the cut, or -1 when it does not lie along it.
int32_t piece_side_on_cut(const t_rect_cut& cut, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
bool cut_touches_no_piece(const t_rect_layout& layout, const t_rect_cut& cut);

// Puts the cuts in an order in which each one divides a plate left by the ones before it,
// starting from the region (x1, y1)-(x2, y2) that the first cut divides: the order a saw can
// follow. Cuts already in such an order keep it; cuts that divide no plate keep their relative
// order at the end. True when every cut found its plate.
bool order_cuts_for_cutting(std::vector<t_rect_cut>& cuts, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The region the layout covers, which its first cut divides: its pieces, its free rectangles
// with room and its cuts with their kerf; all 0 for an empty layout.
void layout_cut_region(const t_rect_layout& layout, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
// The layout's cuts put in that order into `cuts`, starting from the region the layout covers:
// its pieces, its free rectangles with room and its cuts. True when every cut found its plate.
bool order_layout_cuts_for_cutting(const t_rect_layout& layout, std::vector<t_rect_cut>& cuts);
// Whether the cuts can be made one after the other, each dividing one plate, starting from the
// whole sheet or from the part of it the layout covers.
bool layout_cuts_are_guillotine(const t_rect_layout& layout);
