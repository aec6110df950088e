/*
 * Carries a result sheet into the layout editor and back, converting between real sizes and the
 * editor's integers, and tests whether a layout can be cut by straight saw cuts. Loading fills the
 * editor and installs a hook; when the hook runs, the read-back rebuilds the sheet's cuts and
 * wastes and updates at most one placed part. The editability test is separate: it replays the
 * cuts on a plate and checks that they leave each piece in its own plate.
 */
#include "optimizer/rect_layout_editor_bridge.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/number_text.h"

// A half rounds up, also below zero: with scale 10, 12.34 gives floor(123.9) = 123 and -0.25 gives
// floor(-2.0) = -2. The cast has no range check, so value x scale must fit in int32.
int32_t to_editor_units(double value, double scale) {
    return static_cast<int32_t>(std::floor(value * scale + 0.5));
}

namespace {

int32_t units(const t_mixed_number& value, double scale) { return to_editor_units(value.to_double(), scale); }

// An editor value in real units, as the sheet's texts show it.
t_mixed_number real_value(int32_t value, const t_rect_editor_session& session) {
    t_mixed_number v = t_mixed_number::from_double(value / session.scale);
    if (session.decimal_mode) {
        // The decimals sit in `whole` at this point, so rounding it rounds the value: 12346 at
        // scale 1000 with 2 digits gives 12.346, then 12.35. From 10 digits on the quotient is
        // kept as divided.
        if (session.digits < 10) v.whole = round_to_decimals(v.whole, session.digits);
    } else {
        v.decimal_to_fraction(session.scale);
    }
    return v;
}

// No rounding and no fraction here: the read-back first subtracts these plain corners to get the
// waste's sizes and only then turns all of them into fractions.
t_mixed_number plain_value(int32_t value, double scale) { return t_mixed_number::from_double(value / scale); }

// Outside decimal mode a waste value becomes a fraction over the scale.
void waste_fraction(t_mixed_number& v, double scale) {
    // A value that already has a fraction part is left alone. Otherwise 12.5 at scale 100 becomes
    // whole 12 and 50/100 before normalize(); trunc gives the fraction the sign of the value.
    if (v.numerator != 0) return;
    const double whole = std::trunc(v.whole);
    v.numerator = static_cast<int64_t>(std::floor((v.whole - whole) * scale + 0.5));
    v.denominator = static_cast<int64_t>(scale);
    v.whole = whole;
    v.normalize();
}

// A rectangle of the layout in editor units: a plate the cuts divide.
struct t_plate {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The region the layout covers, which its first cut divides.
t_plate layout_region(const t_rect_layout& layout) {
    t_plate region;
    layout_cut_region(layout, region.x1, region.y1, region.x2, region.y2);
    return region;
}

// Replays the cuts in an order a saw can follow, starting from `region`, each dividing the
// plate it spans from edge to edge; true with the plates left, false when a cut divides none.
bool plates_after_cuts(const t_rect_layout& layout, const t_plate& region, std::vector<t_plate>& plates) {
    // The ordering works on a copy, because the layout is const and must keep its own order of
    // cuts.
    std::vector<t_rect_cut> cuts = layout.cuts;
    if (!order_cuts_for_cutting(cuts, region.x1, region.y1, region.x2, region.y2)) return false;
    // Whatever an earlier try left in `plates` is dropped here, so a caller can reuse the vector.
    // After a false return its content is only partly divided and has no use.
    plates.assign(1, region);
    for (const t_rect_cut& c : cuts) {
        bool divided = false;
        for (size_t i = 0; i < plates.size() && !divided; ++i) {
            // Copied by value: plates[i] is overwritten below and push_back may move the storage,
            // so a reference would not survive.
            const t_plate p = plates[i];
            if (cut_runs_along_x(c)) {
                // The cut must begin and end exactly on the plate's two side edges and lie
                // strictly between the other two. A cut on the edge itself, or one that stops
                // short, does not divide this plate.
                if (c.x1 != p.x1 || c.x2 != p.x2 || c.y1 <= p.y1 || c.y1 >= p.y2) continue;
                plates[i] = {p.x1, p.y1, p.x2, c.y1};
                // The kerf belongs to neither part: a plate from (0,0) to (1000,600) cut at y =
                // 200 with thickness 4 leaves (0,0)-(1000,200) and (0,204)-(1000,600).
                plates.push_back({p.x1, c.y1 + c.thickness, p.x2, p.y2});
            } else {
                if (c.y1 != p.y1 || c.y2 != p.y2 || c.x1 <= p.x1 || c.x1 >= p.x2) continue;
                plates[i] = {p.x1, p.y1, c.x1, p.y2};
                plates.push_back({c.x1 + c.thickness, p.y1, p.x2, p.y2});
            }
            divided = true;
        }
        // One cut without a plate to divide ends the replay, since the cuts after it would start
        // from plates that do not exist.
        if (!divided) return false;
    }
    return true;
}

// Every piece lies in a plate of its own.
bool one_piece_a_plate(const t_rect_layout& layout, const std::vector<t_plate>& plates) {
    size_t placed = 0;
    for (const t_plate& plate : plates) {
        int inside = 0;
        for (const t_rect_piece& p : layout.pieces)
            inside += p.x1 >= plate.x1 && p.y1 >= plate.y1 && p.x2 <= plate.x2 && p.y2 <= plate.y2 ? 1 : 0;
        // Two pieces left in one plate mean that no cut separates them.
        if (inside > 1) return false;
        placed += static_cast<size_t>(inside);
    }
    // A piece that crosses a cut lies in no plate and makes the sum too small. Plates without a
    // piece are allowed; they are offcuts.
    return placed == layout.pieces.size();
}

}  // namespace

bool layout_editor_can_edit(const t_rect_layout_editor& editor) {
    if (!editor.layout) return false;
    const t_rect_layout& layout = *editor.layout;
    // With no second piece there is nothing the cuts must separate, so the cuts are not looked at.
    if (layout.pieces.size() <= 1) return true;
    // The cuts start from what the layout covers, or from the whole sheet.
    std::vector<t_plate> plates;
    // The covered region is tried first and the whole sheet second, and one success is enough. The
    // cuts must span their plate exactly, so the right starting rectangle decides whether the
    // first cut fits.
    for (const t_plate& region : {layout_region(layout), t_plate{0, 0, layout.sheet_length, layout.sheet_width}})
        if (plates_after_cuts(layout, region, plates) && one_piece_a_plate(layout, plates)) return true;
    return false;
}

bool load_rect_layout_editor(t_rect_layout_editor& editor, t_rectangular_sheet_result& sheet,
                             const t_rectangular_parameters& parameters, const t_rect_editor_session& session,
                             bool run_active) {
    // This test comes before any change, so a refused load leaves the editor's content and its
    // read-back hook as they were.
    if (run_active) return false;
    const double scale = session.scale;
    editor.set_mode(t_rect_layout_editor::k_mode_free);
    // The board's trims go with it, so that no piece is moved or inserted into a trim. Results
    // run y downwards from the board's top edge: the editor's edge y = 0 is the top trim.
    const t_board_stock& board = sheet.board;
    editor.set_sheet(units(board.length, scale), units(board.width, scale), units(board.trim_top, scale),
                     units(board.trim_left, scale), units(board.trim_bottom, scale), units(board.trim_right, scale));
    editor.set_max_cut_length(units(parameters.maximal_cut_length, scale));
    editor.set_min_break_width(units(parameters.minimal_break_width, scale));
    editor.set_kerf(units(parameters.cutter_thickness, scale));
    editor.set_size_tolerance(units(parameters.size_tolerance, scale));
    editor.set_min_useful_size(units(parameters.minimal_useful_size, scale));
    // Raised to at least 0 before the narrowing cast, which would otherwise turn -1 into 255.
    editor.set_first_direction(static_cast<uint8_t>(std::max<int>(parameters.first_direction_multi_stages, 0)));
    editor.set_stages(parameters.number_of_stages);
    editor.set_same_size_only(parameters.only_pieces_of_the_same_size_in_a_strip);
    editor.set_single_piece_strips(parameters.single_piece_strips);

    editor.set_piece_count(sheet.num_pieces());
    for (int32_t i = 0; i < sheet.num_pieces(); ++i) {
        const t_placed_part& p = sheet.pieces[static_cast<size_t>(i)];
        // Corners are rounded, not sizes, so two pieces that share a coordinate on the sheet share
        // it in the editor too.
        editor.set_piece(i, units(p.top.x, scale), units(p.top.y, scale), units(p.bottom.x, scale),
                         units(p.bottom.y, scale), p.rotated, p.row_index);
    }
    editor.set_free_rect_count(sheet.num_wastes());
    for (int32_t i = 0; i < sheet.num_wastes(); ++i) {
        const t_waste_record& w = sheet.wastes[static_cast<size_t>(i)];
        editor.set_free_rect(i, units(w.top.x, scale), units(w.top.y, scale), units(w.bottom.x, scale),
                             units(w.bottom.y, scale));
    }
    editor.set_cut_count(sheet.num_cuts());
    for (int32_t i = 0; i < sheet.num_cuts(); ++i) {
        const t_cut_record& c = sheet.cuts[static_cast<size_t>(i)];
        editor.set_cut(i, units(c.top.x, scale), units(c.top.y, scale), units(c.bottom.x, scale),
                       units(c.bottom.y, scale), units(c.thickness, scale));
    }
    // The hook holds plain addresses of the editor and the sheet, so neither may be moved or
    // destroyed while it is installed. The session is captured by copy, which keeps the read-back
    // on the scale used for the load even if the caller's session changes.
    t_rect_layout_editor* target_editor = &editor;
    t_rectangular_sheet_result* target_sheet = &sheet;
    editor.read_back_hook = [target_editor, target_sheet, session]() {
        read_rect_layout_editor(*target_editor, *target_sheet, session);
    };
    return true;
}

void read_rect_layout_editor(const t_rect_layout_editor& editor, t_rectangular_sheet_result& sheet,
                             const t_rect_editor_session& session) {
    // Without a layout the sheet keeps its cuts, wastes and totals.
    if (!editor.layout) return;
    const t_rect_layout& layout = *editor.layout;

    std::vector<t_rect_cut> cuts;
    order_layout_cuts_for_cutting(layout, cuts);

    sheet.cuts.assign(cuts.size(), t_cut_record{});
    sheet.cut_length = t_mixed_number{};
    for (size_t i = 0; i < cuts.size(); ++i) {
        t_cut_record& record = sheet.cuts[i];
        record.top.x = real_value(cuts[i].x1, session);
        record.top.y = real_value(cuts[i].y1, session);
        record.bottom.x = real_value(cuts[i].x2, session);
        record.bottom.y = real_value(cuts[i].y2, session);
        record.thickness = real_value(cuts[i].thickness, session);
        record.level = 0;
        // For a cut parallel to an edge one of the two differences is zero, so their sum is its
        // length: (0,200) to (1000,200) adds 0 + 1000.
        sheet.cut_length = sheet.cut_length.add(record.bottom.y.subtract(record.top.y))
                               .add(record.bottom.x.subtract(record.top.x));
    }

    const int target = session.target_piece ? session.target_piece() : -1;
    // The last index comes from the sheet's list, not the layout's, so it names the editor's last
    // piece when both hold the same number. With 5 parts it is 4, and nothing is copied if the
    // layout has 4 pieces or fewer.
    const int32_t last = sheet.num_pieces() - 1;
    if (target >= 0 && target < sheet.num_pieces() && last >= 0 && last < layout.piece_count()) {
        const t_rect_piece& p = layout.pieces[static_cast<size_t>(last)];
        t_placed_part& part = sheet.pieces[static_cast<size_t>(target)];
        part.top.x = real_value(p.x1, session);
        part.top.y = real_value(p.y1, session);
        part.bottom.x = real_value(p.x2, session);
        part.bottom.y = real_value(p.y2, session);
        // Taken from the integer corners, so the size is converted once and does not collect the
        // rounding of two converted corners.
        part.width = real_value(p.y2 - p.y1, session);
        part.length = real_value(p.x2 - p.x1, session);
    }

    sheet.garbage_waste = t_mixed_number{};
    sheet.waste_surface = t_mixed_number{};
    sheet.wastes.clear();
    for (const t_free_rect& r : layout.free_rects) {
        // A rectangle without room is no waste: it would add a negative area.
        if (r.width <= 0 || r.height <= 0) continue;
        t_waste_record w;
        w.top.x = plain_value(r.x1, session.scale);
        w.top.y = plain_value(r.y1, session.scale);
        w.bottom.x = plain_value(r.x2, session.scale);
        w.bottom.y = plain_value(r.y2, session.scale);
        // As the run writes wastes: the length along x, the width along y.
        w.length = w.bottom.x.subtract(w.top.x);
        w.width = w.bottom.y.subtract(w.top.y);
        if (!session.decimal_mode)
            for (t_mixed_number* v : {&w.top.x, &w.top.y, &w.bottom.x, &w.bottom.y, &w.length, &w.width})
                waste_fraction(*v, session.scale);
        const t_mixed_number area = w.width.multiply(w.length);
        sheet.waste_surface = sheet.waste_surface.add(area);
        // The test is strict: with a minimal useful size of 100, a 300 x 50 waste adds 15000 to
        // both totals, while 300 x 100 counts in waste_surface only.
        if (w.width.is_less(session.minimal_useful_size) || w.length.is_less(session.minimal_useful_size))
            sheet.garbage_waste = sheet.garbage_waste.add(area);
        sheet.wastes.push_back(std::move(w));
    }
}
