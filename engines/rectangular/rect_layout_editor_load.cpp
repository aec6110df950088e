// The layout editor's loading: the plain functions on a layout, construction, the setters that
// load a layout and the read-back hook every operation ends with.
#include "engines/rectangular/rect_layout_editor.h"

#include "engines/rectangular/rect_layout_editor_common.h"

using rect_editor::normalise_corners;

// ---- plain functions on the layout ----

int32_t piece_side_on_cut(const t_rect_cut& cut, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (cut_runs_along_x(cut)) {
        // The shared stretch must have a length: beside a cut from x = 0 to 1000, a piece from
        // 1000 to 1500 meets it only at a corner and gets -1.
        if (!int_ranges_overlap(cut.x1, cut.x2, x1, x2)) return -1;
        // For a cut at y = 500 with thickness 4, a piece starting at 504 lies above it and one
        // ending at 500 below. A gap of even one unit means it does not lie along the cut.
        if (cut.y1 + cut.thickness == y1) return 0;
        if (y2 == cut.y1) return 2;
        return -1;
    }
    if (!int_ranges_overlap(cut.y1, cut.y2, y1, y2)) return -1;
    if (cut.x1 + cut.thickness == x1) return 3;
    if (x2 == cut.x1) return 1;
    return -1;
}

// Only pieces count, not free rectangles or other cuts; a layout without pieces gives true for
// every cut.
bool cut_touches_no_piece(const t_rect_layout& layout, const t_rect_cut& cut) {
    for (const t_rect_piece& p : layout.pieces)
        if (piece_side_on_cut(cut, p.x1, p.y1, p.x2, p.y2) >= 0) return false;
    return true;
}

void remove_piece_at(t_rect_layout& layout, int32_t index) {
    if (index < 0 || index >= layout.piece_count()) return;
    layout.pieces.erase(layout.pieces.begin() + index);
    // The pieces behind the gap move down one place, and their stored index must follow to stay
    // equal to their position, as set_piece set it.
    for (size_t j = static_cast<size_t>(index); j < layout.pieces.size(); ++j) --layout.pieces[j].index;
}

// Rectangles behind the removed one move down one place, so indices held by a caller beyond this
// point are no longer valid.
void remove_free_rect_at(t_rect_layout& layout, int32_t index) {
    if (index < 0 || index >= layout.free_rect_count()) return;
    layout.free_rects.erase(layout.free_rects.begin() + index);
}

// ---- construction and setters ----

t_rect_layout_editor::t_rect_layout_editor() { parameters.stages = 2; }

// An unknown value leaves the mode as it was.
void t_rect_layout_editor::set_mode(int32_t value) {
    if (value == k_mode_free || value == k_mode_none || value == k_mode_staged) mode = value;
}

// Stores the size in the editor only. The layout copies it in the free rectangle, cut and piece
// setters, so this must be called before them, or layout_cuts_are_guillotine tests against the
// earlier size.
void t_rect_layout_editor::set_sheet(int32_t length, int32_t width, int32_t trim_bottom, int32_t trim_left,
                                     int32_t trim_top, int32_t trim_right) {
    sheet.length = length;
    sheet.width = width;
    sheet.trim_bottom = trim_bottom;
    sheet.trim_left = trim_left;
    sheet.trim_top = trim_top;
    sheet.trim_right = trim_right;
}

// A negative kerf becomes 0; add_cut then accepts only cuts of thickness 0.
void t_rect_layout_editor::set_kerf(int32_t value) { parameters.kerf = std::max(value, 0); }
void t_rect_layout_editor::set_min_break_width(int32_t value) { parameters.min_break_width = std::max(value, 0); }
void t_rect_layout_editor::set_size_tolerance(int32_t value) { parameters.size_tolerance = std::max(value, 0); }
void t_rect_layout_editor::set_max_cut_length(int32_t value) { parameters.max_cut_length = value > 0 ? value : 0; }
void t_rect_layout_editor::set_min_useful_size(int32_t value) { parameters.min_useful_size = value; }
// Values above 2 become 2.
void t_rect_layout_editor::set_first_direction(uint8_t value) {
    parameters.first_direction = std::min<uint8_t>(value, 2);
}
// Anything below 1 falls back to 2, the value the constructor sets.
void t_rect_layout_editor::set_stages(int32_t value) { parameters.stages = value >= 1 ? value : 2; }
void t_rect_layout_editor::set_same_size_only(uint8_t value) { parameters.same_size_only = value; }
void t_rect_layout_editor::set_single_piece_strips(uint8_t value) { parameters.single_piece_strips = value; }

namespace {

// An existing layout is kept, so the three count setters can be called in any order without losing
// what another one loaded.
std::unique_ptr<t_rect_layout>& ensure_layout(std::unique_ptr<t_rect_layout>& layout) {
    if (!layout) {
        layout = std::make_unique<t_rect_layout>();
        layout->sheet_index = 0;
    }
    return layout;
}

}  // namespace

// Drops all earlier pieces and resets the area to 0, because set_piece adds to it piece by piece.
// A negative count gives an empty list.
void t_rect_layout_editor::set_piece_count(int32_t n) {
    ensure_layout(layout);
    layout->pieces.assign(static_cast<size_t>(std::max(n, 0)), t_rect_piece{});
    layout->used_area = 0.0;
    layout->utilisation = 0.0;
}

void t_rect_layout_editor::set_free_rect_count(int32_t n) {
    ensure_layout(layout);
    layout->free_rects.assign(static_cast<size_t>(std::max(n, 0)), t_free_rect{});
    // Cleared along with the list, since set_free_rect only ever raises the largest area.
    layout->largest_free_area = layout->second_free_area = layout->third_free_area = 0.0;
    layout->sheet_length = sheet.length;
    layout->sheet_width = sheet.width;
}

void t_rect_layout_editor::set_cut_count(int32_t n) {
    ensure_layout(layout);
    layout->cuts.assign(static_cast<size_t>(std::max(n, 0)), t_rect_cut{});
    layout->sheet_length = sheet.length;
    layout->sheet_width = sheet.width;
}

void t_rect_layout_editor::set_piece(int32_t i, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t rotated,
                                     int32_t row) {
    if (!layout) return;
    if (i >= 0 && i < layout->piece_count()) {
        normalise_corners(x1, y1, x2, y2);
        t_rect_piece& p = layout->pieces[static_cast<size_t>(i)];
        // Setting the same slot twice must not count both pieces: when 100 x 50 is replaced by 200
        // x 50, the area goes from 5000 to 0 and then to 10000. The cast makes the product a
        // double, so large sizes do not overflow int32_t.
        if (p.width > 0 || p.height > 0) layout->used_area -= static_cast<double>(p.width) * p.height;
        layout->used_area += static_cast<double>(x2 - x1) * (y2 - y1);
        p.x1 = x1;
        p.y1 = y1;
        p.x2 = x2;
        p.y2 = y2;
        p.width = x2 - x1;
        p.height = y2 - y1;
        p.index = i;
        p.row = row;
        p.rotated = rotated;
    }
    // Done even for an index out of range, so that the layout still takes over the current sheet
    // size.
    layout->sheet_length = sheet.length;
    layout->sheet_width = sheet.width;
}

void t_rect_layout_editor::set_free_rect(int32_t i, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!layout || i < 0 || i >= layout->free_rect_count()) return;
    normalise_corners(x1, y1, x2, y2);
    t_free_rect& r = layout->free_rects[static_cast<size_t>(i)];
    // Width and height of 0 mark a slot not filled since set_free_rect_count; only such a first
    // fill can raise the largest area.
    if (r.width == 0 && r.height == 0)
        layout->largest_free_area = std::max(layout->largest_free_area, static_cast<double>(x2 - x1) * (y2 - y1));
    r = with_corners(r, x1, y1, x2, y2);
}

void t_rect_layout_editor::set_cut(int32_t i, int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t thickness) {
    if (!layout || i < 0 || i >= layout->cut_count()) return;
    // A reversal on either axis exchanges both pairs. This suits a cut because its two coordinates
    // across its direction are equal: (900, 300)-(100, 300) becomes (100, 300)-(900, 300).
    if (xa > xb || ya > yb) {
        std::swap(xa, xb);
        std::swap(ya, yb);
    }
    t_rect_cut& c = layout->cuts[static_cast<size_t>(i)];
    c.x1 = xa;
    c.y1 = ya;
    c.x2 = xb;
    c.y2 = yb;
    c.thickness = thickness;
}

// The hook is optional, and calling an empty std::function throws, hence the second test. The
// first lets change_cut_direction silence its inner steps.
void t_rect_layout_editor::call_hook() {
    if (notify && read_back_hook) read_back_hook();
}

// The cleanup comes first so that the hook reads the layout in its final state.
void t_rect_layout_editor::finish() {
    remove_superfluous_cuts();
    call_hook();
}
