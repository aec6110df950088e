/*
 * Gathers polylines, circles and texts in memory and turns them into the full text of a DXF file.
 * Callers open a polyline before adding its vertices, and set units and extents themselves, since
 * nothing here works them out from the shapes. Writing first checks that the numbers are finite,
 * then appends the fixed template pieces in order, with the units, the initial view and the
 * entities set between them.
 */
#include "dxf/dxf_drawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/arc_geometry.h"
#include "core/file_io.h"
#include "core/platform/utf.h"
#include "dxf/dxf_template.h"

// Units and extents keep their values; only the entity lists are emptied.
void t_dxf_drawing::clear() {
    circles.clear();
    polylines.clear();
    texts.clear();
}

void t_dxf_drawing::add_rectangle(std::string_view layer, double x1, double y1, double x2, double y2) {
    // Four corners are enough: write_entities marks the polyline closed, so repeating the first
    // would add an edge of no length.
    add_polyline(layer, 0);
    add_vertex(x1, y1, false, false, 0, 0);
    add_vertex(x1, y2, false, false, 0, 0);
    add_vertex(x2, y2, false, false, 0, 0);
    add_vertex(x2, y1, false, false, 0, 0);
}

void t_dxf_drawing::add_rectangle(std::u16string_view layer, double x1, double y1, double x2, double y2) {
    add_rectangle(utf16_to_utf8(layer), x1, y1, x2, y2);
}

void t_dxf_drawing::add_circle(std::string_view layer, double cx, double cy, double radius, int32_t colour) {
    t_dxf_circle circle;
    circle.layer = layer;
    circle.centre_x = cx;
    circle.centre_y = cy;
    circle.radius = radius;
    circle.colour = colour;
    circles.push_back(std::move(circle));
}

void t_dxf_drawing::add_circle(std::u16string_view layer, double cx, double cy, double radius, int32_t colour) {
    add_circle(utf16_to_utf8(layer), cx, cy, radius, colour);
}

void t_dxf_drawing::add_polyline(std::string_view layer, int32_t colour) {
    t_dxf_polyline polyline;
    polyline.layer = layer;
    polyline.colour = colour;
    polylines.push_back(std::move(polyline));
}

void t_dxf_drawing::add_polyline(std::u16string_view layer, int32_t colour) {
    add_polyline(utf16_to_utf8(layer), colour);
}

void t_dxf_drawing::add_vertex(double x, double y, bool is_arc, bool clockwise, double start_angle,
                               double end_angle) {
    // A vertex belongs to the polyline added last; with none there it is dropped without notice.
    if (polylines.empty()) return;
    t_dxf_vertex v;
    v.x = x;
    v.y = y;
    v.is_arc = is_arc ? 1 : 0;
    v.direction = clockwise ? 1 : 0;
    if (is_arc) {
        v.start_angle = start_angle;
        v.end_angle = end_angle;
        // The sweep is the angle travelled from start to end, wrapped through 0 where needed:
        // clockwise from 10 to 350 is 360 - 350 + 10 = 20, counter-clockwise from 350 to 10 is 10
        // + 360 - 350 = 20. Equal angles fail both strict tests and give a full 360.
        if (clockwise) {
            v.sweep_angle = start_angle > end_angle ? start_angle - end_angle : 360.0 - end_angle + start_angle;
        } else {
            v.sweep_angle = end_angle > start_angle ? end_angle - start_angle : end_angle + 360.0 - start_angle;
        }
    }
    polylines.back().append_vertex(v);
}

void t_dxf_drawing::add_text(std::string_view layer, std::string_view text, double x, double y, double height,
                             double rotation) {
    texts.push_back({std::string(layer), std::string(text), x, y, height, rotation});
}

void t_dxf_drawing::add_text(std::u16string_view layer, std::u16string_view text, double x, double y,
                             double height, double rotation) {
    add_text(utf16_to_utf8(layer), utf16_to_utf8(text), x, y, height, rotation);
}

namespace {

// The DXF bulge of a vertex's edge: tan(sweep / 4), negative clockwise. A sweep of 360 (equal
// angles) has no bulge (tan 90°): the edge is written straight.
double bulge_of(const t_dxf_vertex& v) {
    // A sweep, when there is one, decides over the stored bulge: 180 gives tan(45°) = 1, 90 gives
    // about 0.414, with the sign taken from direction.
    if (std::fabs(v.sweep_angle) > 1e-6) {
        if (std::fabs(v.sweep_angle) >= 360.0 - 1e-9) return 0.0;
        const double b = std::tan(v.sweep_angle * 0.25 * k_pi / 180.0);
        return v.direction == 1 ? -b : b;
    }
    return v.bulge;
}

// The five numbers of the initial view. A drawing without height takes its width, and one
// without either 1, so the aspect ratio stays finite.
struct t_view {
    double target_x, target_y, height, aspect;
};

t_view view_of(const t_dxf_drawing& d) {
    const double width = d.max_x - d.min_x;
    double h = d.max_y - d.min_y;
    // Written as "not greater than", the tests also catch NaN and extents that run backwards. A
    // drawing 200 wide and 0 high gets h = 200, so a view height of 240 and an aspect of 1.
    if (!(h > 0.0)) h = width;
    if (!(h > 0.0)) h = 1.0;
    const double w = width > 0.0 ? width : h;
    return {(d.min_x + d.max_x) / 2.1, (d.min_y + d.max_y) / 2.1, h * 1.2, w / h};
}

// to_chars spells out inf and nan, which are no DXF numbers, so one such value refuses the whole
// drawing.
bool all_finite(const t_dxf_drawing& d) {
    auto ok = [](double v) { return std::isfinite(v); };
    for (const t_dxf_polyline& p : d.polylines) {
        for (const t_dxf_vertex& v : p.vertices) {
            if (!ok(v.x) || !ok(v.y) || !ok(bulge_of(v))) return false;
        }
    }
    for (const t_dxf_circle& c : d.circles) {
        if (!ok(c.centre_x) || !ok(c.centre_y) || !ok(c.radius)) return false;
    }
    for (const t_dxf_text& t : d.texts) {
        if (!ok(t.x) || !ok(t.y) || !ok(t.height) || !ok(t.rotation)) return false;
    }
    // Finite extents can still overflow when added or subtracted, so the derived view is tested
    // too.
    const t_view view = view_of(d);
    return ok(view.target_x) && ok(view.target_y) && ok(view.height) && ok(view.aspect);
}

// Texts cannot end their group: control characters become blanks.
std::string clean_text(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Without the cast, a signed char would make UTF-8 bytes from 0x80 up negative, so below
        // 0x20, and blank every non-ASCII character.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = ' ';
    }
    return out;
}

// Layer names also lose the characters names may not hold; a blank name is layer "0".
std::string clean_layer(std::string_view layer) {
    std::string out = clean_text(layer);
    for (char& c : out) {
        switch (c) {
        case '<': case '>': case '/': case '\\': case '"': case ':': case ';': case '?': case '*':
        case '|': case '=': case '`':
            c = '_';
            break;
        default: break;
        }
    }
    if (out.find_first_not_of(' ') == std::string::npos) out = "0";
    return out;
}

// Appends to a string; the file writer drains it in blocks.
class t_sink {
public:
    explicit t_sink(std::string& out) : out_(out) {}

    void text(std::string_view s) { out_.append(s); }
    // Geometry: fifteen significant digits, the most a double holds for certain (an arc's
    // bulge written with six decimals moves a corner of radius 1000 by 7.5e-4), and at least
    // six decimals, so round numbers look as they always did ("1.000000", not the
    // 0.9999999999999999 that tan(45°) gives).
    void number(double v) {
        int decimals = 6;
        // Zero has no logarithm and keeps six decimals. Otherwise 1234.5 has exponent 3 and gets
        // 11 decimals, 0.002 gets 17, and 1e12 would get 2 but is held at 6.
        if (v != 0.0 && std::isfinite(v)) {
            const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(v))));
            decimals = std::clamp(14 - exponent, 6, 330);
        }
        // Room for the longest cases: 309 digits, a point, six decimals and a sign for the largest
        // double, or 330 decimals for the smallest.
        char buffer[400];
        const auto [end, error] =
            std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
        if (error != std::errc()) {
            out_ += '\n';
            return;
        }
        std::string_view digits(buffer, static_cast<size_t>(end - buffer));
        // Trailing zeros past the sixth decimal say nothing.
        const size_t point = digits.find('.');
        // point + 7 is the length with six decimals: 2.5 comes out with 14 decimals and is cut
        // back to 2.500000.
        while (point != std::string_view::npos && digits.size() > point + 7 && digits.back() == '0')
            digits.remove_suffix(1);
        // Negative zero, as negating the bulge of a straight edge gives, loses its sign.
        if (digits == "-0.000000") digits.remove_prefix(1);
        out_.append(digits);
        out_ += '\n';
    }
    // The view: six decimals are plenty for where a viewer first looks.
    void view_number(double v) {
        char buffer[400];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 6);
        out_.append(buffer, error == std::errc() ? end : buffer);
        out_ += '\n';
    }
    void integer(long long v) {
        char buffer[32];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
        (void)error;
        out_.append(buffer, end);
        out_ += '\n';
    }
    void handle(uint32_t v) {
        char buffer[16];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v, 16);
        (void)error;
        out_.append(buffer, end);
        out_ += '\n';
    }

private:
    std::string& out_;
};

void write_entities(const t_dxf_drawing& d, t_sink& s) {
    // One handle per entity, running on through all three lists. The seed relies on this, so an
    // entity kind added here must also join the sum in dxf_text.
    uint32_t handle = k_dxf_first_entity_handle;
    for (const t_dxf_polyline& p : d.polylines) {
        s.text("0\nLWPOLYLINE\n5\n");
        s.handle(handle++);
        s.text("8\n");
        s.text(clean_layer(p.layer));
        s.text("\n62\n");
        s.integer(p.colour);
        s.text("370\n-1\n6\nBYLAYER\n100\nAcDbEntity\n100\nAcDbPolyline\n90\n");
        s.integer(p.count());
        // Flag 1 closes the polyline whatever its own flags say; the last vertex's bulge bends the
        // edge back to the first.
        s.text("70\n1\n");
        for (const t_dxf_vertex& v : p.vertices) {
            s.text("10\n");
            s.number(v.x);
            s.text("20\n");
            s.number(v.y);
            s.text("30\n");
            s.number(0.0);
            s.text("42\n");
            s.number(bulge_of(v));
        }
    }
    for (const t_dxf_circle& c : d.circles) {
        s.text("0\nCIRCLE\n5\n");
        s.handle(handle++);
        s.text("100\nAcDbEntity\n100\nAcDbCircle\n8\n");
        s.text(clean_layer(c.layer));
        s.text("\n62\n");
        s.integer(c.colour);
        s.text("370\n-1\n6\nBYLAYER\n10\n");
        s.number(c.centre_x);
        s.text("20\n");
        s.number(c.centre_y);
        s.text("30\n0.0\n40\n");
        s.number(c.radius);
    }
    for (const t_dxf_text& t : d.texts) {
        s.text("0\nTEXT\n5\n");
        s.handle(handle++);
        s.text("100\nAcDbEntity\n8\n");
        s.text(clean_layer(t.layer));
        s.text("\n100\nAcDbText\n10\n");
        s.number(t.x);
        s.text("20\n");
        s.number(t.y);
        s.text("30\n0.0\n40\n");
        s.number(t.height);
        s.text("1\n");
        s.text(clean_text(t.text));
        s.text("\n50\n");
        s.number(t.rotation);
        s.text("100\nAcDbText\n");
    }
}

}  // namespace

std::string dxf_handle_seed(size_t entity_count) {
    // The first handle still free: n entities use first to first + n - 1. The sum is taken in 64
    // bits so that it does not wrap at 32.
    const uint64_t next = k_dxf_first_entity_handle + static_cast<uint64_t>(entity_count);
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::max<uint64_t>(next, 0x100000), 16);
    (void)error;
    return std::string(buffer, end);
}

bool dxf_text(const t_dxf_drawing& d, std::string& out) {
    out.clear();
    // Checked before the first append, so a refused drawing leaves out empty.
    if (!all_finite(d)) return false;
    const t_dxf_template_parts& parts = dxf_ac1021_template();
    t_sink s(out);
    const size_t entities = d.polylines.size() + d.circles.size() + d.texts.size();
    const std::string seed = dxf_handle_seed(entities);
    if (seed == "100000") {
        s.text(parts.header_before_units);
    } else {
        std::string header(parts.header_before_units);
        // Must match the template's header byte for byte, spaces included; otherwise the
        // replacement is passed over.
        const std::string_view stated = "$HANDSEED\n  5\n100000\n";
        const size_t at = header.find(stated);
        if (at != std::string::npos) header.replace(at, stated.size(), "$HANDSEED\n  5\n" + seed + "\n");
        s.text(header);
    }
    // The closing 9 is the group code of the next header variable, so header_after_units must
    // begin with that variable's name.
    s.text("$INSUNITS\n\t\t70\n\t\t");
    s.integer(d.units >= 0 && d.units <= 20 ? d.units : 0);
    s.text("\t\t9\n");
    s.text(parts.header_after_units);
    // These groups complete a viewport entry that the template opens before them and continues
    // after, so the appends must stay in this order.
    const t_view view = view_of(d);
    s.text("17\n");
    s.view_number(view.target_x);
    s.text("27\n");
    s.view_number(view.target_y);
    s.text("37\n0.0\n40\n");
    s.view_number(view.height);
    s.text("41\n");
    s.view_number(view.aspect);
    s.text(parts.tables_and_blocks);
    s.text("0\nSECTION\n2\nENTITIES\n");
    write_entities(d, s);
    s.text("0\nENDSEC\n");
    s.text(parts.objects);
    return true;
}

bool write_dxf(const t_dxf_drawing& drawing, std::string_view utf8_path) {
    std::string text;
    // The whole text is built before the path is touched, so a drawing refused here leaves an
    // existing file as it was.
    if (!dxf_text(drawing, text)) return false;
    return replace_with_text(utf8_path, text);
}
