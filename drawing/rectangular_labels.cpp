/*
 * Writes the texts of a rectangular result sheet into a drawing: board sizes and caption around
 * the board, then texts inside the placed parts and wastes. add_rectangular_sheet_texts drives the
 * work: it measures every string, turns the pixels into world units and passes rooms, sized texts
 * and metrics to the placers. A placer only compares these numbers with the room and writes
 * through a t_label_writer, so it needs no measurer and keeps nothing between calls. The bool it
 * returns drives the fallback from fuller to sparser texts for a part, while the result for a
 * waste is ignored. Rooms, text widths and metrics must all be in world units of the same zoom, or
 * the comparisons lose their meaning.
 */
#include "drawing/rectangular_labels.h"

#include <cmath>

#include "drawing/label_writer.h"
#include "project/rectangular_result.h"
#include "settings/interface_settings.h"

namespace {

// The positions of the arrangement tables: hc centres a horizontal text of width w in the
// room, vc gives the anchor that centres a vertical one; the primed forms shift by half a
// character.
struct t_room_positions {
    // Held by reference, so a t_room_positions must not outlive its room; the placers keep it as a
    // local for one call.
    const t_label_room& room;
    double cw;

    // A room with x0 = 10 and length 100 puts a text of width 60 at 10 + 40 / 2 = 30, leaving 20
    // on both sides.
    double hc(double w) const { return room.x0 + (room.length - w) / 2.0; }
    // The shift keeps the x0 edge free for the vertical width text. In a room exactly w + cw long
    // the text starts at x0 + cw and ends at the far edge, so callers that need it to stay inside
    // must test for length >= w + cw.
    double hc1(double w) const { return hc(w) + cw / 2.0; }
    // The anchor is the end of the text with the larger y: with y0 = 0, width 100 and a text of 40
    // it is 70, and the text covers 30 to 70.
    double vc(double w) const { return room.y0 + (room.width + w) / 2.0; }
    double vc1(double w) const { return vc(w) + cw / 2.0; }
};

// The 0 is the layer index. Every placer and the sheet function get their writer here, which keeps
// all texts in one layer with the same font and line height.
t_label_writer writer_for(t_drawing& drawing, const t_label_metrics& metrics)
{
    return t_label_writer{drawing, 0, metrics.font, metrics.line_height};
}

// "<length>x<width>", its width counted with one character for the x.
t_sized_text size_pair(const t_sized_text& l, const t_sized_text& w, double cw)
{
    // The width is added up instead of measured, so no measurer is needed: widths 60 and 30 with
    // cw = 8 give 98.
    return {l.text + u"x" + w.text, l.width + w.width + cw};
}

// "<first> <second>", one character for the blank.
t_sized_text joined(const t_sized_text& first, const t_sized_text& second, double cw)
{
    return {first.text + u" " + second.text, first.width + second.width + cw};
}

// The size table of parts and wastes; a waste right-aligns its length text when only the
// second alternative of the first row fits.
bool place_size_texts(t_drawing& drawing, const t_label_room& room, const t_sized_text& l, const t_sized_text& w,
                      const t_label_metrics& metrics, bool is_waste)
{
    // The tests below run from the roomiest arrangement to the tightest, and their order decides
    // the look: a later one is reached only when all earlier ones have failed. With cw = 8, lh =
    // 12 and texts of 60 and 30, a room of 100 by 20 is too low for a vertical 30 and for two
    // lines of 12, but the pair of width 98 fits on one line.
    const double L = room.length, W = room.width, X0 = room.x0, Y0 = room.y0;
    const double cw = metrics.char_width, lh = metrics.line_height;
    const double wl = l.width, ww = w.width;
    const t_room_positions at{room, cw};
    const t_label_writer out = writer_for(drawing, metrics);

    // The two texts meet in the corner at (x0, y0). Either the length leaves a character free
    // beside the horizontal text, or the width leaves a whole line free beside the vertical one.
    const bool first_fits = L >= wl + cw && W >= ww;
    if (first_fits || (L >= wl && W >= ww + lh)) {
        // A waste that passes only by the second alternative has less than one character to spare
        // along x, or too little width for neither reason to matter less; its text is pushed to
        // the far edge, away from the vertical text at x0. With x0 = 0, L = 64 and wl = 60 it
        // starts at 4, where centring would give 2.
        out.horizontal(l.text, is_waste && !first_fits ? X0 + L - wl : at.hc(wl), Y0);
        out.vertical(w.text, ww, X0, at.vc(ww));
        return true;
    }
    // Both texts horizontal on two lines, for a room too narrow for the vertical width text but at
    // least two lines high.
    if (L >= wl && L >= ww && W >= 2 * lh) {
        out.horizontal(l.text, at.hc(wl), Y0);
        out.horizontal(w.text, at.hc(ww), Y0 + lh);
        return true;
    }
    // The same stacking turned by a quarter: two vertical texts, each taking one line height along
    // x.
    if (W >= wl && W >= ww && L >= 2 * lh) {
        out.vertical(l.text, wl, X0, at.vc(wl));
        out.vertical(w.text, ww, X0 + lh, at.vc(ww));
        return true;
    }
    // Last resort: both sizes in one string, which needs a single line but the full combined
    // width, first along x and then along y.
    const t_sized_text s2 = size_pair(l, w, cw);
    if (W >= lh && L >= s2.width) {
        out.horizontal(s2.text, at.hc(s2.width), Y0);
        return true;
    }
    if (L >= lh && W >= s2.width) {
        out.vertical(s2.text, s2.width, X0, at.vc(s2.width));
        return true;
    }
    return false;
}

t_sized_text measured(t_text_measurer& measurer, std::u16string text, const t_font_spec& font, double scale,
                      double zoom)
{
    // The measurer answers in pixels, and dividing by the zoom gives world units: 60 pixels at
    // zoom 0.5 are 120 units. The width must be taken before the return statement moves the text
    // away.
    const double width = measurer.text_width(text, font, scale) / zoom;
    return {std::move(text), width};
}

}  // namespace

double rectangular_utilisation(double area_covered, double length, double width)
{
    // Dividing the area by 100000 scales the ratio to thousandths of a percent. A board of 1000 by
    // 1000 gives the divisor 10, so a covered area of 666666.6 becomes 66666.66, is cut to 66666
    // and returned as 66.666.
    const double scaled = area_covered / (length * width / 100000.0);
    // An empty board divides by zero and gives infinity or NaN. The bound of 2e9 lies just under
    // the largest 32-bit int, because casting a double outside the range of int is undefined.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 2e9)
        return 0.0;
    return static_cast<int>(scaled) / 1000.0;
}

// Places both sizes and one further text e, which the caller fills with either the label or the
// customer. The branches form a priority list: first l horizontal and w vertical with e on a line
// of its own, then the sizes joined into one string, then everything stacked or turned vertical.
// Each branch writes all three texts, so a true result means that none was dropped.
bool place_part_size_and_text(t_drawing& drawing, const t_label_room& room, const t_sized_text& l,
                              const t_sized_text& w, const t_sized_text& e, const t_label_metrics& metrics)
{
    const double L = room.length, W = room.width, X0 = room.x0, Y0 = room.y0, Y1 = room.y1;
    const double cw = metrics.char_width, lh = metrics.line_height;
    const double wl = l.width, ww = w.width, we = e.width;
    const t_room_positions at{room, cw};
    const t_label_writer out = writer_for(drawing, metrics);
    // The joined strings are built before the tests because several branches compare their widths.
    // With cw = 8 and texts of 60, 30 and 40, s2 is 98 and s3 is 146 wide.
    const t_sized_text s2 = size_pair(l, w, cw);
    const t_sized_text s3 = joined(s2, e, cw);  // wl + ww + we + 2cw

    if (L >= wl + cw && W >= ww + cw && L >= we + cw && W >= 2 * lh) {
        // The condition leaves one character beside both horizontal texts, so the half-character
        // shift clears the strip at x0 for the vertical width text without crossing the far edge.
        out.horizontal(l.text, at.hc1(wl), Y0);
        out.vertical(w.text, ww, X0, at.vc(ww));
        out.horizontal(e.text, at.hc1(we), Y0 + lh);
    } else if (L >= wl + cw && W >= ww && L >= we && W >= 2 * lh) {
        out.horizontal(l.text, at.hc1(wl), Y0);
        out.vertical(w.text, ww, X0, at.vc(ww));
        out.horizontal(e.text, at.hc(we), Y1 - lh);
    } else if (L >= wl && W >= ww + cw && L >= we + cw && W >= 2 * lh) {
        out.horizontal(l.text, at.hc1(wl), Y0);
        out.vertical(w.text, ww, X0, at.vc(ww));
        out.horizontal(e.text, at.hc1(we), Y1 - W / 2.0 + lh / 2.0);
    } else if (L >= wl && W >= ww + 2 * cw && L >= we) {
        out.horizontal(l.text, at.hc(wl), Y0);
        out.vertical(w.text, ww, X0, at.vc(ww));
        out.horizontal(e.text, at.hc(we), Y1 - lh);
    } else if (W >= 2 * lh && L >= s2.width && L >= we) {
        // Example with cw = 8, lh = 12 and texts of 60, 30 and 40: a room of 100 by 26 is too low
        // for the vertical 30, but holds two lines of 12 and the pair of 98, so it ends here.
        out.horizontal(s2.text, at.hc(s2.width), Y0);
        out.horizontal(e.text, at.hc(we), Y0 + lh);
    } else if (W >= lh && L >= s3.width) {
        out.horizontal(s3.text, at.hc(s3.width), Y0);
    } else if (W >= 3 * lh && L >= wl && L >= ww && L >= we) {
        // Seen from y0 the order is l, e, w, because the last two are placed from the far edge y1.
        // With lh = 12 and a room width of 50 they start at 0, 26 and 38; at exactly 36 the three
        // lines touch without overlapping.
        out.horizontal(l.text, at.hc(wl), Y0);
        out.horizontal(w.text, at.hc(ww), Y1 - lh);
        out.horizontal(e.text, at.hc(we), Y1 - 2 * lh);
    } else if (L >= wl + cw && W >= ww + cw && W >= we + cw) {
        out.horizontal(l.text, at.hc(wl), Y0);
        out.vertical(w.text, ww, X0, at.vc(ww));
        out.vertical(e.text, we, X0 + lh, at.vc1(we));
    } else if (L >= 2 * lh && W >= s2.width && W >= we) {
        // From here on the texts run vertically and line heights are counted along x: the first
        // column starts at x0, the next one at x0 + lh.
        out.vertical(s2.text, s2.width, X0, at.vc(s2.width));
        out.vertical(e.text, we, X0 + lh, at.vc1(we));
    } else if (L >= 3 * lh && W >= wl && W >= ww && W >= we) {
        out.vertical(l.text, wl, X0, at.vc(wl));
        out.vertical(w.text, ww, X0 + lh, at.vc(ww));
        out.vertical(e.text, we, X0 + 2 * lh, at.vc(we));
    } else if (L >= lh && W >= s3.width) {
        // Everything in one vertical string, the arrangement that needs the least length: a single
        // line height.
        out.vertical(s3.text, s3.width, X0, at.vc(s3.width));
    } else {
        return false;
    }
    return true;
}

bool place_part_size_texts(t_drawing& drawing, const t_label_room& room, const t_sized_text& l,
                           const t_sized_text& w, const t_label_metrics& metrics)
{
    // Passing false keeps the length text centred in every arrangement.
    return place_size_texts(drawing, room, l, w, metrics, false);
}

bool place_waste_size_texts(t_drawing& drawing, const t_label_room& room, const t_sized_text& l,
                            const t_sized_text& w, const t_label_metrics& metrics)
{
    // Passing true allows the right-aligned length text that parts never get.
    return place_size_texts(drawing, room, l, w, metrics, true);
}

// Places four texts or none. If no branch fits, nothing has been written, so the caller can go on
// to a smaller set without removing anything.
bool place_part_size_label_customer(t_drawing& drawing, const t_label_room& room, const t_sized_text& l,
                                    const t_sized_text& w, const t_sized_text& b, const t_sized_text& c,
                                    const t_label_metrics& metrics)
{
    const double L = room.length, W = room.width, X0 = room.x0, Y0 = room.y0;
    const double cw = metrics.char_width, lh = metrics.line_height;
    const double wl = l.width, ww = w.width, wb = b.width, wc = c.width;
    const t_room_positions at{room, cw};
    const t_label_writer out = writer_for(drawing, metrics);
    const t_sized_text s2 = size_pair(l, w, cw);
    // Label and customer joined on one line save a line height when three lines do not fit. With
    // cw = 8, lh = 12, sizes of 60 and 30, label 40 and customer 50, both pairs are 98 wide; a
    // room of 100 by 30 is too low for three lines but takes these two.
    const t_sized_text lc = joined(b, c, cw);

    if (L >= wl + cw && W >= ww && L >= wb + cw && L >= wc + cw && W >= 3 * lh) {
        // Three lines from y0 downwards, all shifted by half a character because the vertical
        // width text takes the strip at x0.
        out.horizontal(l.text, at.hc1(wl), Y0);
        out.vertical(w.text, ww, X0, at.vc(ww));
        out.horizontal(b.text, at.hc1(wb), Y0 + lh);
        out.horizontal(c.text, at.hc1(wc), Y0 + 2 * lh);
    } else if (W >= 3 * lh && L >= s2.width && L >= wc && L >= wb) {
        out.horizontal(s2.text, at.hc(s2.width), Y0);
        out.horizontal(b.text, at.hc(wb), Y0 + lh);
        out.horizontal(c.text, at.hc(wc), Y0 + 2 * lh);
    } else if (W >= 2 * lh && L >= s2.width && L >= lc.width) {
        out.horizontal(s2.text, at.hc(s2.width), Y0);
        out.horizontal(lc.text, at.hc(lc.width), Y0 + lh);
    } else if (L >= 3 * lh && W >= s2.width && W >= wc && W >= wb) {
        // The quarter-turned form of the stacked lines, with a column of one line height for each
        // string.
        out.vertical(s2.text, s2.width, X0, at.vc(s2.width));
        out.vertical(b.text, wb, X0 + lh, at.vc1(wb));
        out.vertical(c.text, wc, X0 + 2 * lh, at.vc1(wc));
    } else if (L >= 2 * lh && W >= s2.width && W >= lc.width) {
        out.vertical(s2.text, s2.width, X0, at.vc(s2.width));
        out.vertical(lc.text, lc.width, X0 + lh, at.vc1(lc.width));
    } else {
        return false;
    }
    return true;
}

bool place_part_label_and_customer(t_drawing& drawing, const t_label_room& room, const t_sized_text& b,
                                   const t_sized_text& c, const t_label_metrics& metrics)
{
    const double L = room.length, W = room.width, X0 = room.x0, Y0 = room.y0;
    const double cw = metrics.char_width, lh = metrics.line_height;
    const double wb = b.width, wc = c.width;
    const t_room_positions at{room, cw};
    const t_label_writer out = writer_for(drawing, metrics);
    const t_sized_text lc = joined(b, c, cw);

    if (L >= wb && L >= wc && W >= 2 * lh) {
        // The pair is centred on the middle of the room: with width 40 and lh = 12 the lines start
        // at 8 and 20 and end at 32, leaving 8 on both sides.
        out.horizontal(b.text, at.hc(wb), Y0 + W / 2.0 - lh);
        out.horizontal(c.text, at.hc(wc), Y0 + W / 2.0);
    } else if (L >= lc.width && W >= lh) {
        // One line centred on the middle, hence half a line height back from it.
        out.horizontal(lc.text, at.hc(lc.width), Y0 + W / 2.0 - lh / 2.0);
    } else if (W >= wb && W >= wc && L >= 2 * lh) {
        // The same centring along x for two vertical columns: one ends at the middle and the other
        // starts there.
        out.vertical(b.text, wb, X0 + L / 2.0 - lh, at.vc(wb));
        out.vertical(c.text, wc, X0 + L / 2.0, at.vc(wc));
    } else if (W >= lc.width && L >= lh) {
        out.vertical(lc.text, lc.width, X0 + L / 2.0 - lh / 2.0, at.vc(lc.width));
    } else {
        return false;
    }
    return true;
}

bool place_part_single_text(t_drawing& drawing, const t_label_room& room, const t_sized_text& text,
                            const t_label_metrics& metrics)
{
    const t_room_positions at{room, metrics.char_width};
    const t_label_writer out = writer_for(drawing, metrics);
    const double lh = metrics.line_height;
    // Horizontal is preferred; the text turns vertical only when it is longer than the room's
    // extent along x.
    if (room.length >= text.width) {
        out.horizontal(text.text, at.hc(text.width), room.y0 + room.width / 2.0 - lh / 2.0);
        return true;
    }
    if (room.width >= text.width) {
        out.vertical(text.text, text.width, room.x0 + room.length / 2.0 - lh / 2.0, at.vc(text.width));
        return true;
    }
    return false;
}

void add_rectangular_sheet_texts(t_text_measurer& measurer, const t_rectangular_sheet_result& sheet,
                                 t_drawing& drawing, double zoom, const t_interface_settings& settings,
                                 const t_font_spec& font, double font_scale)
{
    // Binds font, scale and zoom once, so that every text is measured under the same conditions as
    // the metrics below.
    const auto measure = [&](std::u16string text) { return measured(measurer, std::move(text), font, font_scale, zoom); };
    // The metrics refer to the font instead of copying it, so the font must live as long as they
    // do.
    const t_label_metrics metrics{measurer.text_width(u"W", font, font_scale) / zoom,
                                  measurer.text_height(u"W", font, font_scale) / zoom, font};
    const double lh = metrics.line_height;
    const t_label_writer out = writer_for(drawing, metrics);

    const double board_length = sheet.board.length.to_double();
    const double board_width = sheet.board.width.to_double();
    const t_sized_text length_text = measure(mixed_number_to_wide_text(sheet.board.length));
    const t_sized_text width_text = measure(mixed_number_to_wide_text(sheet.board.width));
    const t_sized_text caption = measure(sheet_caption(
        sheet.quantity, rectangular_utilisation(sheet.area_covered.to_double(), board_length, board_width),
        sheet.board.label.view(), sheet.num_pieces()));
    // The board's corner is the origin, so -lh puts this text one line outside the edge y = 0. A
    // board 2000 long with a text of 120 gives x = 940.
    out.horizontal(length_text.text, board_length / 2.0 - length_text.width / 2.0, -lh);
    out.vertical(width_text.text, width_text.width, -lh, board_width / 2.0 + width_text.width / 2.0);
    // The caption runs along the longer side, where it has more space. The tolerance makes a board
    // that is square but for rounding count as lying, so its caption stays horizontal.
    if (board_length >= board_width - k_size_tolerance)
        out.horizontal(caption.text, board_length / 2.0 - caption.width / 2.0, board_width);
    else
        out.vertical(caption.text, caption.width, board_length, board_width / 2.0 + caption.width / 2.0);

    const t_diagram_labels_2d& options = settings.show_info_2d;
    if (options.show_part_size_2d || options.show_part_label_2d || options.show_customer_name_2d) {
        // The chain in this loop drops texts step by step. If sizes and label do not fit together,
        // sizes and customer are still tried, so a short customer name can appear where a long
        // label could not.
        for (const t_placed_part& part : sheet.pieces) {
            const bool sizes = options.show_part_size_2d;
            // An empty label counts as switched off; otherwise an arrangement would reserve a line
            // for a blank text.
            const bool label = options.show_part_label_2d && !part.label.is_empty();
            const bool customer = options.show_customer_name_2d && !part.customer.is_empty();
            // The order follows the fields of t_label_room: the extents, then x0 and y0 from the
            // top corner, then y1 from the bottom corner.
            const t_label_room room{part.length.to_double(), part.width.to_double(), part.top.x.to_double(),
                                    part.top.y.to_double(), part.bottom.y.to_double()};
            const t_sized_text l = measure(mixed_number_to_wide_text(part.length));
            const t_sized_text w = measure(mixed_number_to_wide_text(part.width));
            // The empty default costs no measuring. It is never placed, since each call that uses
            // b or c is guarded by the same flag.
            const t_sized_text b = label ? measure(part.label.str()) : t_sized_text{};
            const t_sized_text c = customer ? measure(part.customer.str()) : t_sized_text{};
            // The first arrangement that fits ends the part: sizes win over label and customer.
            (void)((label && customer && sizes && place_part_size_label_customer(drawing, room, l, w, b, c, metrics)) ||
                (label && sizes && place_part_size_and_text(drawing, room, l, w, b, metrics)) ||
                (customer && sizes && place_part_size_and_text(drawing, room, l, w, c, metrics)) ||
                (sizes && place_part_size_texts(drawing, room, l, w, metrics)) ||
                (label && customer && place_part_label_and_customer(drawing, room, b, c, metrics)) ||
                (label && place_part_single_text(drawing, room, b, metrics)) ||
                (customer && place_part_single_text(drawing, room, c, metrics)));
        }
    }

    // The option set means "no waste sizes".
    if (!options.show_waste_size_2d)
        for (const t_waste_record& waste : sheet.wastes)
            place_waste_size_texts(drawing,
                                   {waste.length.to_double(), waste.width.to_double(), waste.top.x.to_double(),
                                    waste.top.y.to_double(), waste.bottom.y.to_double()},
                                   measure(mixed_number_to_wide_text(waste.length)),
                                   measure(mixed_number_to_wide_text(waste.width)), metrics);
}
