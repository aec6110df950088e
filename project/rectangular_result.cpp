/*
 * Compares, merges, scales and stores the sheets of a rectangular run. New sheets go through
 * merge_rectangular_sheet_result, which relies on equals to fold identical layouts into one record
 * with a higher quantity. The scale searches gather the sizes of a sheet and of the rectangular
 * parameters into one flat list for search_integer_scale. Two more functions relate a placed part
 * to its part row and undo the quarter turn of sizes, bands and grinding. The XML writers and
 * readers nest as the records do, sheet over board, pieces, cuts and wastes, and each holds the
 * "C" numeric locale itself.
 */
#include "project/rectangular_result.h"

#include <cmath>
#include <utility>

#include "core/measure_parsing.h"
#include "core/platform/c_locale.h"
#include "core/tolerances.h"
#include "project/row_xml.h"
#include "project/technical_parameters.h"
#include "project/xml_values.h"

namespace {

// The bound is inclusive and works on the double values, so two numbers held in different mixed
// forms agree when their values do.
bool values_within(const t_mixed_number& a, const t_mixed_number& b, double tolerance)
{
    return std::fabs(a.to_double() - b.to_double()) <= tolerance;
}

// Each coordinate is checked by itself, not the distance: with tolerance 1, corners (0, 0) and (1,
// 1) still agree although they lie about 1.41 apart.
bool corners_within(const t_mixed_point& a, const t_mixed_point& b, double tolerance)
{
    return values_within(a.x, b.x, tolerance) && values_within(a.y, b.y, tolerance);
}

// Compares the four thicknesses only. The `rotated` flag is left out, so a grinding turned by
// turned_grinding can equal a placed part's whatever the two flags say.
bool same_grinding(const t_grinding& a, const t_grinding& b)
{
    return a.top_thick.is_equal(b.top_thick) && a.left_thick.is_equal(b.left_thick) &&
           a.bottom_thick.is_equal(b.bottom_thick) && a.right_thick.is_equal(b.right_thick);
}

// The grinding of a part turned by 90 degrees: new top = old right, new left = old top,
// new bottom = old left, new right = old bottom (the way the bands turn).
t_grinding turned_grinding(const t_grinding& g)
{
    // The copy brings along the fields that do not turn, such as the `rotated` flag. The four
    // sides are then read from `g`, not from `turned`, so no side is overwritten before it is
    // used.
    t_grinding turned = g;
    turned.top_thick = g.right_thick;
    turned.left_thick = g.top_thick;
    turned.bottom_thick = g.left_thick;
    turned.right_thick = g.bottom_thick;
    return turned;
}

// `tolerance` reaches the corners only; label, customer and row index must be the same. Sizes need
// no check of their own here because the two corners already fix the rectangle. The row index
// makes equal-looking parts of two different rows count as different.
bool placed_parts_match(const t_placed_part& q, const t_placed_part& p, double tolerance)
{
    return corners_within(q.top, p.top, tolerance) && corners_within(q.bottom, p.bottom, tolerance) &&
           q.edge_band.equals(p.edge_band) && q.label == p.label && same_grinding(q.grinding, p.grinding) &&
           q.customer == p.customer && q.row_index == p.row_index;
}

// Thickness and level are not compared, so two cuts over the same rectangle match even when they
// come at different levels of the cutting sequence.
bool cuts_match(const t_cut_record& q, const t_cut_record& p, double tolerance)
{
    return corners_within(q.top, p.top, tolerance) && corners_within(q.bottom, p.bottom, tolerance);
}

// Every record of `theirs` is matched by a distinct record of `ours`, in any order: the first
// unused one that matches is taken.
template <class T, class Match>
bool match_in_any_order(const std::vector<T>& ours, const std::vector<T>& theirs, Match match)
{
    // The marks make duplicates count. With `ours` = {A, B} and `theirs` = {A, A}, the first A
    // uses up ours[0], the second finds only B free, and the result is false. Records of `ours`
    // left over are not noticed, so the caller compares the two sizes first. An empty `theirs`
    // always matches.
    std::vector<char> used(ours.size(), 0);
    for (const T& p : theirs) {
        bool found = false;
        for (std::size_t q = 0; q < ours.size(); ++q) {
            if (!used[q] && match(ours[q], p)) {
                used[q] = 1;
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

// Gives 6 values for the board and 10 for each placed part; the callers' reserve counts repeat
// these numbers, so a value added here belongs there too. Corners, cuts and wastes are not
// gathered.
void add_sheet_sizes(const t_rectangular_sheet_result& sheet, std::vector<t_mixed_number>& values)
{
    const t_board_stock& b = sheet.board;
    values.insert(values.end(), {b.length, b.width, b.trim_top, b.trim_left, b.trim_bottom, b.trim_right});
    for (const t_placed_part& p : sheet.pieces) {
        values.insert(values.end(), {p.width, p.length, p.edge_band.top_thick, p.edge_band.left_thick,
                                     p.edge_band.bottom_thick, p.edge_band.right_thick, p.grinding.top_thick,
                                     p.grinding.left_thick, p.grinding.bottom_thick, p.grinding.right_thick});
    }
}

// Adds 6 values, the last 6 in the reserve count of find_integer_scale. They share one list with
// the sheet's sizes so that a single scale has to suit both.
void add_rectangular_parameters(const t_technical_parameters& parameters, std::vector<t_mixed_number>& values)
{
    const t_rectangular_parameters& r = parameters.rectangular;
    values.insert(values.end(), {r.cutter_thickness, r.minimal_break_width, r.minimal_break_length_2d,
                                 r.size_tolerance, r.maximal_cut_length, r.minimal_useful_size});
}

// ---- XML helpers; the public functions hold the "C" numeric locale ----

void append_mixed(pugi::xml_node parent, const char* key, const t_mixed_number& value)
{
    append_text_element(parent, key, mixed_number_to_text(value));
}

// The XML tree holds UTF-8, so wide texts are converted here on their way out.
void append_wide(pugi::xml_node parent, const char* key, const t_wide_string& text)
{
    append_text_element(parent, key, text.to_utf8());
}

// Cuts, wastes and placed parts share these four keys. read_corners looks up the same names, so a
// key renamed here must be renamed there as well.
void write_corners(pugi::xml_node element, const t_mixed_point& top, const t_mixed_point& bottom)
{
    append_mixed(element, "top_x", top.x);
    append_mixed(element, "top_y", top.y);
    append_mixed(element, "bottom_x", bottom.x);
    append_mixed(element, "bottom_y", bottom.y);
}

void read_corners(const pugi::xml_node& element, t_mixed_point& top, t_mixed_point& bottom)
{
    top.x = read_mixed(element, "top_x");
    top.y = read_mixed(element, "top_y");
    bottom.x = read_mixed(element, "bottom_x");
    bottom.y = read_mixed(element, "bottom_y");
}

// The records of a list element's `item` children, in document order; a missing list element
// gives none.
template <class T, class Read>
void read_list(std::vector<T>& records, const pugi::xml_node& parent, const char* list, const char* item,
               Read read)
{
    // Emptying the vector first makes the later resize build each record anew. Without it, a field
    // that a reader sets only when its child exists, such as a piece's edge band, could keep a
    // value from an earlier read.
    records.clear();
    const pugi::xml_node element = parent.child(list);
    if (!element)
        return;
    // The children are counted first so that the vector grows once. Both loops step by the name
    // `item`, so other elements in the list are skipped and the second loop never runs past the n
    // records.
    std::size_t n = 0;
    for (pugi::xml_node child = element.child(item); child; child = child.next_sibling(item))
        ++n;
    records.resize(n);
    std::size_t i = 0;
    for (pugi::xml_node child = element.child(item); child; child = child.next_sibling(item))
        read(records[i++], child);
}

}  // namespace

void destroy_cut_record(t_cut_record& cut)
{
    cut.top = {};
    cut.bottom = {};
    cut.thickness = {};
}

// ---- t_rectangular_sheet_result ----

bool t_rectangular_sheet_result::equals(const t_rectangular_sheet_result& other, double tolerance) const
{
    // The cheap comparisons of the board and the counts come first; the pairwise matching of parts
    // and cuts, which can cost the product of the two counts, runs only for sheets that agree so
    // far.
    const t_board_stock& a = board;
    const t_board_stock& b = other.board;
    if (!values_within(a.length, b.length, tolerance) || !values_within(a.width, b.width, tolerance) ||
        a.material != b.material || a.label != b.label || std::fabs(a.sheet_price - b.sheet_price) > tolerance)
        return false;
    // Trims go through is_equal, not `tolerance`: a caller that passes a wide tolerance still gets
    // a strict answer on trims.
    if (!a.trim_top.is_equal(b.trim_top) || !a.trim_left.is_equal(b.trim_left) ||
        !a.trim_bottom.is_equal(b.trim_bottom) || !a.trim_right.is_equal(b.trim_right))
        return false;
    // The equal counts turn the one-sided matching below into a full one. Without them, a sheet
    // with 5 parts would equal one holding just 4 of them.
    if (a.priority != b.priority || a.grain != b.grain || pieces.size() != other.pieces.size() ||
        cuts.size() != other.cuts.size())
        return false;
    return match_in_any_order(pieces, other.pieces,
                              [tolerance](const t_placed_part& q, const t_placed_part& p) {
                                  return placed_parts_match(q, p, tolerance);
                              }) &&
           match_in_any_order(cuts, other.cuts, [tolerance](const t_cut_record& q, const t_cut_record& p) {
               return cuts_match(q, p, tolerance);
           });
}

bool t_rectangular_sheet_result::find_integer_scale(const t_technical_parameters& parameters, double& scale,
                                                    int& digits, t_mixed_number& offending) const
{
    // The reserve is the exact number of values: a sheet with 3 placed parts gives 6 + 30 + 6 =
    // 42. The search itself, and what `scale`, `digits` and `offending` receive, is left to
    // search_integer_scale.
    std::vector<t_mixed_number> values;
    values.reserve(6 + pieces.size() * 10 + 6);
    add_sheet_sizes(*this, values);
    add_rectangular_parameters(parameters, values);
    return search_integer_scale(values, scale, digits, offending);
}

bool t_rectangular_sheet_result::find_integer_scale_with_part(const t_part_row& row,
                                                              const t_technical_parameters& parameters,
                                                              double& scale, int& digits,
                                                              t_mixed_number& offending) const
{
    // The extra 10 is the most a part row can add: 2 sizes, 4 band thicknesses and 4 grinding
    // allowances. For 3 placed parts that makes room for 52 values, of which 44 are used when both
    // parameters are off.
    std::vector<t_mixed_number> values;
    values.reserve(6 + pieces.size() * 10 + 6 + 10);
    add_sheet_sizes(*this, values);
    add_rectangular_parameters(parameters, values);
    values.push_back(row.length);
    values.push_back(row.width);
    // The row's band thicknesses take part only when the parameters subtract them from the part
    // size. Those of the parts already placed are in the list regardless, through add_sheet_sizes.
    if (parameters.rectangular.subtract_band_thickness_from_part_size) {
        const t_edge_band& e = row.edge_band;
        values.insert(values.end(), {e.top_thick, e.left_thick, e.bottom_thick, e.right_thick});
    }
    if (parameters.rectangular.add_grinding_thickness_to_part_size) {
        const t_grinding& g = row.grinding;
        values.insert(values.end(), {g.top_thick, g.left_thick, g.bottom_thick, g.right_thick});
    }
    return search_integer_scale(values, scale, digits, offending);
}

int32_t merge_rectangular_sheet_result(t_rectangular_sheet_list& list, t_rectangular_sheet_result&& sheet)
{
    // Searches from the front, so a sheet joins the earliest record that equals it, and indices
    // handed out before stay valid because nothing is removed or reordered.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].equals(sheet, k_size_tolerance)) {
            // The count rises by one whatever quantity the incoming sheet carries, so each call
            // should bring a single sheet. The stored record keeps its own wastes, totals and
            // cost, which equals does not compare.
            ++list[i].quantity;
            return static_cast<int32_t>(i);
        }
    }
    // `sheet` is moved from only here. When an equal record was found above, the caller's object
    // is left as it was.
    list.push_back(std::move(sheet));
    return static_cast<int32_t>(list.size() - 1);
}

// ---- placed parts and part rows ----

bool placed_part_matches_row(const t_placed_part& part, const t_part_row& row)
{
    // Without a turn the sides correspond directly. Any other value of `rotated` than 0 counts as
    // turned: a row of 600 by 400 then has to appear as length 400 and width 600, and the row's
    // bands and grinding are turned before they are compared with the placed ones.
    if (part.rotated == 0) {
        if (!part.length.is_equal(row.length) || !part.width.is_equal(row.width) ||
            !part.edge_band.equals(row.edge_band) || !same_grinding(part.grinding, row.grinding))
            return false;
    } else {
        if (!part.width.is_equal(row.length) || !part.length.is_equal(row.width) ||
            !part.edge_band.equals(t_edge_band::rotated_copy(row.edge_band)) ||
            !same_grinding(part.grinding, turned_grinding(row.grinding)))
            return false;
    }
    // The placed part holds its colour signed and the row unsigned; the cast compares them as the
    // same 32 bits.
    return part.grain == row.grain && part.label == row.label && part.customer == row.customer &&
           static_cast<uint32_t>(part.color) == row.color;
}

void placed_part_to_part_row(const t_placed_part& part, t_part_row& row, bool add_band, bool remove_grinding)
{
    // Undoes the swap of the placement: a turned part of length 400 and width 600 gives back a row
    // of length 600 and width 400.
    if (part.rotated != 0) {
        row.length = part.width;
        row.width = part.length;
    } else {
        row.length = part.length;
        row.width = part.width;
    }
    row.quantity = 1;
    row.grain = part.grain;
    row.label = part.label;
    row.allow_rotation = part.allow_rotation;
    row.customer = part.customer;
    row.color = static_cast<uint32_t>(part.color);
    row.id = -1;
    row.use_it = 1;
    row.kind = 2;
    row.angle_1 = 90.0;
    row.angle_2 = 90.0;
    // Bands and grinding are copied whole first, so an unturned part is finished here and a turned
    // one keeps the fields that the block below does not set.
    row.edge_band = part.edge_band;
    row.grinding = part.grinding;

    if (part.rotated != 0) {
        // Turn back one side: new top = old left, new left = old bottom, new bottom = old
        // right, new right = old top. The flags end up 1, as the summaries expect.
        const t_edge_band& e = part.edge_band;
        // Sides are read from `part` and written to `row`. Shifting them within one record would
        // overwrite a side before it was read.
        t_edge_band& band = row.edge_band;
        band.top_name = e.left_name;
        band.left_name = e.bottom_name;
        band.bottom_name = e.right_name;
        band.right_name = e.top_name;
        band.top_thick = e.left_thick;
        band.left_thick = e.bottom_thick;
        band.bottom_thick = e.right_thick;
        band.right_thick = e.top_thick;
        band.rotated = 1;

        // The same shift as for the bands, and the inverse of turned_grinding: that puts the old
        // top on the left, and here the left goes back to the top.
        const t_grinding& g = part.grinding;
        t_grinding& grinding = row.grinding;
        grinding.top_thick = g.left_thick;
        grinding.left_thick = g.bottom_thick;
        grinding.bottom_thick = g.right_thick;
        grinding.right_thick = g.top_thick;
        grinding.rotated = 1;
    }

    // This has to follow the turn back, because left and right now mean the row's own sides, which
    // lie along its length. A length of 600 with left and right bands of 2 becomes 604, and a
    // width of 400 with only a top band of 1 becomes 401.
    if (add_band) {
        const t_edge_band& band = row.edge_band;
        row.length.add_assign(band.left_thick.add(band.right_thick));
        row.width.add_assign(band.top_thick.add(band.bottom_thick));
    }
    // Works on the sizes as the step above left them, so both adjustments apply when both flags
    // are set: 604 with left and right grinding of 0.5 ends at 603.
    if (remove_grinding) {
        const t_grinding& grinding = row.grinding;
        row.length.subtract_assign(grinding.left_thick.add(grinding.right_thick));
        row.width.subtract_assign(grinding.top_thick.add(grinding.bottom_thick));
    }
}

// ---- XML ----

bool write_trims_xml(const t_mixed_number& top, const t_mixed_number& left, const t_mixed_number& bottom,
                     const t_mixed_number& right, pugi::xml_node element)
{
    // Numbers must have a point as decimal sign whatever the user's locale is; a comma would make
    // the file depend on the machine that wrote it. Each public function sets this itself so that
    // it can also be called alone, and nested calls merely set it again.
    const t_scoped_c_numeric_locale c_locale;
    append_mixed(element, "top_thick", top);
    append_mixed(element, "left_thick", left);
    append_mixed(element, "bottom_thick", bottom);
    append_mixed(element, "right_thick", right);
    return true;
}

bool write_board_stock_xml(const t_board_stock& board, pugi::xml_node element)
{
    const t_scoped_c_numeric_locale c_locale;
    append_mixed(element, "length", board.length);
    append_mixed(element, "width", board.width);
    // The trims get a child of their own, with the side names that read_grinding_xml looks for
    // when the board is read back.
    write_trims_xml(board.trim_top, board.trim_left, board.trim_bottom, board.trim_right,
                    element.append_child("trim"));
    append_text_element(element, "grain", format_signed_byte(board.grain));
    if (!board.material.is_empty())
        append_wide(element, "material", board.material);
    if (!board.label.is_empty())
        append_wide(element, "label", board.label);
    append_text_element(element, "priority", format_int(board.priority));
    append_text_element(element, "id", format_long(board.id));
    append_text_element(element, "sheet_price", format_double(board.sheet_price));
    return true;
}

bool read_board_stock_xml(t_board_stock& board, const pugi::xml_node& element, std::vector<t_clamped_value>* taken)
{
    const t_scoped_c_numeric_locale c_locale;
    board.length = read_mixed(element, "length");
    board.width = read_mixed(element, "width");
    // The corners are not stored but derived, so they must be set after the two sizes: a board of
    // 2800 by 2070 gets (0, 0) and (2800, 2070).
    board.top = {};
    board.bottom = {board.length, board.width};
    // Both layouts are accepted. The "trim" child wins when it exists, even an empty one, and the
    // flat keys are then not looked at.
    if (const pugi::xml_node trim = element.child("trim")) {
        read_grinding_xml(board.trim_top, board.trim_left, board.trim_bottom, board.trim_right, trim);
    } else {
        board.trim_top = read_mixed(element, "trim_top");
        board.trim_left = read_mixed(element, "trim_left");
        board.trim_bottom = read_mixed(element, "trim_bottom");
        board.trim_right = read_mixed(element, "trim_right");
    }
    read_text(board.label, element, "label");
    read_text(board.material, element, "material");
    board.sheet_price = decimal_number(xml_key_text(element, "sheet_price"));
    // 255 stands for a grain that is not stated, which keeps it apart from a written 0.
    board.grain = read_result_byte(element, "grain", 255, byte_text_value, taken);
    board.priority = read_result_int(element, "priority", 0, 0, taken);
    board.id = read_result_int(element, "id", -1, -1, taken);
    return true;
}

bool write_cut_xml(const t_cut_record& cut, pugi::xml_node element)
{
    const t_scoped_c_numeric_locale c_locale;
    // The corners lie directly in the element beside the other keys, not in a child of their own.
    write_corners(element, cut.top, cut.bottom);
    append_mixed(element, "thickness", cut.thickness);
    append_text_element(element, "level", format_int(cut.level));
    return true;
}

bool read_cut_xml(t_cut_record& cut, const pugi::xml_node& element)
{
    const t_scoped_c_numeric_locale c_locale;
    read_corners(element, cut.top, cut.bottom);
    cut.thickness = read_mixed(element, "thickness");
    cut.level = read_int(element, "level", 0);
    return true;
}

bool write_waste_xml(const t_waste_record& waste, pugi::xml_node element)
{
    const t_scoped_c_numeric_locale c_locale;
    append_mixed(element, "length", waste.length);
    append_mixed(element, "width", waste.width);
    write_corners(element, waste.top, waste.bottom);
    // Unlike the board's texts, this one is written even when it is empty.
    append_wide(element, "label", waste.label);
    return true;
}

bool read_waste_xml(t_waste_record& waste, const pugi::xml_node& element)
{
    const t_scoped_c_numeric_locale c_locale;
    waste.length = read_mixed(element, "length");
    waste.width = read_mixed(element, "width");
    read_corners(element, waste.top, waste.bottom);
    read_text(waste.label, element, "label");
    return true;
}

bool write_placed_part_xml(const t_placed_part& part, pugi::xml_node element)
{
    const t_scoped_c_numeric_locale c_locale;
    append_mixed(element, "length", part.length);
    append_mixed(element, "width", part.width);
    write_corners(element, part.top, part.bottom);
    // These bytes are written signed, so an `allow_rotation` of 255 goes out as -1, which
    // flag_or_none_text_value takes back as not stated.
    append_text_element(element, "allow_rotation", format_signed_byte(part.allow_rotation));
    append_text_element(element, "rotated", format_signed_byte(part.rotated));
    append_wide(element, "label", part.label);
    append_wide(element, "customer", part.customer);
    append_text_element(element, "color", format_int(part.color));
    append_text_element(element, "row_index", format_int(part.row_index));
    // Grain decides whether a placed part still matches its part row when results are
    // accepted; without it a reloaded result would no longer match rows whose grain is set.
    append_text_element(element, "grain", format_signed_byte(part.grain));
    return true;
}

bool read_placed_part_xml(t_placed_part& part, const pugi::xml_node& element, std::vector<t_clamped_value>* taken)
{
    const t_scoped_c_numeric_locale c_locale;
    part.length = read_mixed(element, "length");
    part.width = read_mixed(element, "width");
    read_corners(element, part.top, part.bottom);
    read_text(part.label, element, "label");
    read_text(part.customer, element, "customer");
    part.grain = read_result_byte(element, "grain", 0, byte_text_value, taken);
    // The three flags differ in what they accept: only `allow_rotation` has a third state, not
    // stated, and that is also its value when the key is missing. The two turn flags fall back to
    // 0, not turned.
    part.allow_rotation = read_result_byte(element, "allow_rotation", 255, flag_or_none_text_value, taken);
    part.rotated = read_result_byte(element, "rotated", 0, flag_text_value, taken);
    part.manually_rotated = read_result_byte(element, "manually_rotated", 0, flag_text_value, taken);
    // Both children are optional. When one is missing, the field keeps what the record already
    // held, which for a new record is its default.
    if (const pugi::xml_node band = element.child("edge_band"))
        read_edge_band_xml(part.edge_band, band);
    if (const pugi::xml_node grinding = element.child("grinding"))
        read_grinding_xml(part.grinding, grinding);
    // The same value is passed for a missing and for an unreadable text: white for the colour, no
    // row for the index.
    part.color = read_result_int(element, "color", 0xFFFFFF, 0xFFFFFF, taken);
    part.row_index = read_result_int(element, "row_index", -1, -1, taken);
    return true;
}

bool write_rectangular_sheet_xml(const t_rectangular_sheet_result& sheet, pugi::xml_node element)
{
    const t_scoped_c_numeric_locale c_locale;
    write_board_stock_xml(sheet.board, element.append_child("board"));

    // The count is taken from the vector at the moment of writing, so it agrees with the "piece"
    // elements that follow; the same goes for cuts and wastes below.
    append_text_element(element, "num_pieces", format_int(sheet.num_pieces()));
    pugi::xml_node pieces = element.append_child("pieces");
    for (const t_placed_part& part : sheet.pieces)
        write_placed_part_xml(part, pieces.append_child("piece"));

    append_text_element(element, "num_cuts", format_int(sheet.num_cuts()));
    pugi::xml_node cuts = element.append_child("cuts");
    for (const t_cut_record& cut : sheet.cuts)
        write_cut_xml(cut, cuts.append_child("cut"));

    append_text_element(element, "num_wastes", format_int(sheet.num_wastes()));
    pugi::xml_node wastes = element.append_child("wastes");
    for (const t_waste_record& waste : sheet.wastes)
        write_waste_xml(waste, wastes.append_child("waste"));

    append_mixed(element, "area_covered", sheet.area_covered);
    append_text_element(element, "quantity", format_int(sheet.quantity));
    append_mixed(element, "garbage_waste", sheet.garbage_waste);
    append_mixed(element, "waste_surface", sheet.waste_surface);
    append_mixed(element, "cut_length", sheet.cut_length);
    append_mixed(element, "cut_waste", sheet.cut_waste);
    append_text_element(element, "solution_cost", format_double(sheet.solution_cost));
    return true;
}

bool read_rectangular_sheet_xml(t_rectangular_sheet_result& sheet, const pugi::xml_node& element,
                                std::vector<t_clamped_value>* taken)
{
    const t_scoped_c_numeric_locale c_locale;
    // Three places are tried in order. In the last case the keys of the board stand beside
    // "pieces" and "cuts" in the sheet's own element, so `element` serves as both sheet and board.
    pugi::xml_node board = element.child("board");
    if (!board)
        board = element.child("sheet");
    if (!board)
        board = element;
    read_board_stock_xml(sheet.board, board, taken);

    // The lambda only passes `taken` on, since read_list calls its reader with a record and a
    // node. Cuts and wastes report nothing there, so their readers are handed over directly.
    read_list(sheet.pieces, element, "pieces", "piece", [taken](t_placed_part& part, const pugi::xml_node& piece) {
        return read_placed_part_xml(part, piece, taken);
    });
    read_list(sheet.cuts, element, "cuts", "cut", read_cut_xml);
    read_list(sheet.wastes, element, "wastes", "waste", read_waste_xml);

    sheet.area_covered = read_mixed(element, "area_covered");
    // A quantity that is no whole number stands for one sheet at least: 0 would drop the sheet's
    // copies from every count.
    sheet.quantity = read_result_int(element, "quantity", 0, 1, taken);
    // The totals are taken from the file as written and not worked out again from the pieces, cuts
    // and wastes just read.
    sheet.garbage_waste = read_mixed(element, "garbage_waste");
    sheet.waste_surface = read_mixed(element, "waste_surface");
    sheet.cut_length = read_mixed(element, "cut_length");
    sheet.cut_waste = read_mixed(element, "cut_waste");
    sheet.solution_cost = decimal_number(xml_key_text(element, "solution_cost"));
    return true;
}
