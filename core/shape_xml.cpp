#include "core/shape_xml.h"

#include "core/file_io.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/c_locale.h"
#include "core/value_bounds.h"
#include "core/xml_values.h"

namespace {

// Large enough for "%lf" of any double (the largest has 309 integral digits), so a number is
// never cut short in the file.
constexpr size_t k_number_buffer = 400;

void append_int(pugi::xml_node parent, const char* name, int value) {
    char buffer[k_number_buffer];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    parent.append_child(name).text().set(buffer);
}

void append_double(pugi::xml_node parent, const char* name, double value) {
    char buffer[k_number_buffer];
    std::snprintf(buffer, sizeof buffer, "%lf", value);
    parent.append_child(name).text().set(buffer);
}

// The bulge an edge is saved with. An arc's tells its turn by its sign (negative clockwise):
// read without its record, the arc is the one its bulge gives. An arc read from a file written
// before bulges carried their sign keeps its record's turn and is saved with the sign of it.
double written_bulge(const t_arc& edge) {
    if (!edge.is_arc) return edge.bulge;
    return edge.direction == 1 ? -std::fabs(edge.bulge) : std::fabs(edge.bulge);
}

// The children of a polygon element, in the writer's order, handed to a sink: open(name) and
// close(name) around an element with children, integer(name, value) and number(name, value)
// for an element holding a "%d" or "%lf" text. One walk serves the writer and the count of
// what it writes, so the two cannot part.
template <class t_sink>
void emit_polygon(const t_polygon& polygon, t_sink& sink) {
    const size_t n = polygon.vertices.size();
    sink.integer("num_vertices", static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) {
        const t_vertex& vertex = polygon.vertices[i];
        sink.open("vertex");
        sink.number("x", vertex.x);
        sink.number("y", vertex.y);
        if (i < polygon.edges.size()) {
            const t_arc& edge = polygon.edges[i];
            if (std::fabs(edge.bulge) > 1e-6) sink.number("bulge", written_bulge(edge));
            if (edge.is_arc) {
                sink.integer("is_arc", edge.is_arc);
                sink.open("arc");
                sink.integer("direction", edge.direction);
                sink.number("center_x", edge.centre.x);
                sink.number("center_y", edge.centre.y);
                sink.number("radius", edge.radius);
                sink.number("start_angle", edge.start_angle);
                sink.number("end_angle", edge.end_angle);
                sink.number("sweep_angle", edge.sweep_angle);
                sink.close("arc");
            }
        }
        sink.close("vertex");
    }
}

// Appends the elements under the polygon element.
struct t_element_sink {
    pugi::xml_node current;
    void open(const char* name) { current = current.append_child(name); }
    void close(const char*) { current = current.parent(); }
    void integer(const char* name, int value) { append_int(current, name, value); }
    void number(const char* name, double value) { append_double(current, name, value); }
};

// The powers of ten a double holds exactly.
constexpr double k_exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uintmax_t k_exact_digits = 23;  // of the largest of them

// The fewest characters "%lf" writes for the value, found without writing it (formatting the
// 300 digits of a far coordinate costs microseconds): the sign of a value below 0, the
// integral digits of its magnitude (at least one; rounding to six decimals only adds), the
// point and six decimals. Not finite: "inf" or "nan", three at least. One short at most, and
// only for "-nan", a value that rounds up to a power of ten, and a magnitude within 1e-12 in
// log10 of a power of ten beyond 1e22.
std::uintmax_t least_number_length(double value) {
    if (!std::isfinite(value)) return 3;
    const double magnitude = std::fabs(value);
    std::uintmax_t digits = 1;
    if (magnitude >= 10.0) {
        const double exponent = std::log10(magnitude);
        digits = static_cast<std::uintmax_t>(exponent) + 1;
        // log10 may round across a power of ten: up to 1e22 the exact powers decide; beyond,
        // a value that close to a power counts the fewer digits.
        if (digits <= k_exact_digits) {
            if (magnitude < k_exact_powers_of_ten[digits - 1]) --digits;
            else if (digits < k_exact_digits && magnitude >= k_exact_powers_of_ten[digits]) ++digits;
        } else if (exponent - std::floor(exponent) < 1e-12) {
            --digits;
        }
    }
    return (value < 0.0 ? 1 : 0) + digits + 7;
}

// Counts, at least, the bytes of the elements as save_xml_document lays them out: one element
// a line, indented by one tab a level; an element holding a text keeps it on its line. Exact
// but for the numbers least_number_length counts short.
struct t_least_size_sink {
    std::uintmax_t depth = 0;  // of the elements handed over next
    std::uintmax_t bytes = 0;
    void open(const char* name) { bytes += depth + std::strlen(name) + 3; ++depth; }  // "<name>\n"
    void close(const char* name) { --depth; bytes += depth + std::strlen(name) + 4; }  // "</name>\n"
    void integer(const char* name, int value) {
        char buffer[16];
        text(name, static_cast<std::uintmax_t>(std::snprintf(buffer, sizeof buffer, "%d", value)));
    }
    void number(const char* name, double value) { text(name, least_number_length(value)); }
    void text(const char* name, std::uintmax_t length) {
        bytes += depth + 2 * std::strlen(name) + length + 6;  // "<name>text</name>\n"
    }
};

// atof of the element's text (0 for no text or no number); the caller holds the "C" locale.
double number_of(pugi::xml_node node) { return std::strtod(node.text().get(), nullptr); }

// The element's integer as every reader of whole numbers takes it (parse_int_text: "3.0" and
// "3" alike, else atoi's leading digits), clamped to the int range instead of overflowing.
int integer_of(pugi::xml_node node) { return parse_int_text(node.text().get()); }

// A vertex's "is_arc" or an arc's "direction" as the reader takes it (k_vertex_flag_field).
int vertex_flag_of(pugi::xml_node node) { return whole_field_value(node.text().get(), k_vertex_flag_field).value; }

constexpr const char* k_arc_value_names[] = {"direction",   "center_x",  "center_y", "radius",
                                             "start_angle", "end_angle", "sweep_angle"};

bool read_arc(t_arc& edge, pugi::xml_node arc) {
    if (!arc) return false;
    pugi::xml_node values[7];
    for (int k = 0; k < 7; ++k) {
        values[k] = arc.child(k_arc_value_names[k]);
        if (!values[k]) return false;
    }
    edge.direction = static_cast<uint8_t>(vertex_flag_of(values[0]));
    edge.centre.x = number_of(values[1]);
    edge.centre.y = number_of(values[2]);
    edge.radius = number_of(values[3]);
    edge.start_angle = number_of(values[4]);
    edge.end_angle = number_of(values[5]);
    edge.sweep_angle = number_of(values[6]);
    return true;
}

// Whether the arc record of an arc edge holds every value the reader takes.
bool arc_record_complete(pugi::xml_node arc) {
    if (!arc) return false;
    for (const char* name : k_arc_value_names) {
        if (!arc.child(name)) return false;
    }
    return true;
}

bool read_polygon_elements(t_polygon& polygon, pugi::xml_node element) {
    size_t present = 0;
    if (element.child("num_vertices")) {
        int declared = declared_vertex_count(element);
        if (declared < 0) declared = 0;
        // Never trust the declared count for the allocation: a file cannot hold more vertices
        // than it has "vertex" elements.
        for (pugi::xml_node v = element.child("vertex"); v && present < static_cast<size_t>(declared);
             v = v.next_sibling("vertex")) {
            ++present;
        }
        if (present < static_cast<size_t>(declared)) return false;
    } else {
        // The count only repeats what the vertices say: without it they are all taken, never
        // dropped for an outline of nothing.
        for (pugi::xml_node v = element.child("vertex"); v; v = v.next_sibling("vertex")) ++present;
    }
    polygon.vertices.assign(present, t_vertex{});
    polygon.edges.assign(present, t_arc{});

    pugi::xml_node v = element ? element.child("vertex") : pugi::xml_node();
    for (size_t i = 0; i < present; ++i, v = v.next_sibling("vertex")) {
        if (missing_vertex_element(v) != nullptr) return false;
        t_vertex& vertex = polygon.vertices[i];
        t_arc& edge = polygon.edges[i];
        vertex.x = number_of(v.child("x"));
        vertex.y = number_of(v.child("y"));
        edge.bulge = number_of(v.child("bulge"));
        const pugi::xml_node is_arc = v.child("is_arc");
        edge.is_arc = is_arc ? static_cast<uint8_t>(vertex_flag_of(is_arc)) : 0;
        // An arc without its whole record is the arc its bulge gives: left straight here, the
        // edge refresh below turns it into that arc.
        if (edge.is_arc && !read_arc(edge, v.child("arc"))) edge.is_arc = 0;
    }
    polygon.update_edges();
    polygon.update_bounding_box();
    return true;
}

// A circle reads its values in order and stops at the first one missing.
bool read_circle(t_circle& circle, pugi::xml_node element) {
    const pugi::xml_node cx = element.child("center_x");
    if (!cx) return false;
    circle.centre_x = number_of(cx);
    const pugi::xml_node cy = element.child("center_y");
    if (!cy) return false;
    circle.centre_y = number_of(cy);
    const pugi::xml_node r = element.child("radius");
    if (!r) return false;
    circle.radius = number_of(r);
    circle.update_bounding_box();
    return true;
}

}  // namespace

bool write_polygon_xml(const t_polygon& polygon, pugi::xml_node element) {
    t_scoped_c_numeric_locale c_locale;
    t_element_sink sink{element};
    emit_polygon(polygon, sink);
    return true;
}

std::uintmax_t least_polygon_xml_size(const t_polygon& polygon, int depth) {
    t_least_size_sink sink{static_cast<std::uintmax_t>(depth) + 1};
    emit_polygon(polygon, sink);
    return sink.bytes;
}

bool write_circle_xml(const t_circle& circle, pugi::xml_node element) {
    t_scoped_c_numeric_locale c_locale;
    append_double(element, "center_x", circle.centre_x);
    append_double(element, "center_y", circle.centre_y);
    append_double(element, "radius", circle.radius);
    return true;
}

bool shape_without_outline(const t_shape& shape) {
    return !shape.circle && (!shape.polygon || shape.polygon->empty());
}

bool write_shape_xml(const t_shape& shape, pugi::xml_node element) {
    // A polygon without a vertex is no outline, and a file holding one is refused as it opens
    // (polygon_xml_fault): it is left out, so the shape reads back as what it draws, nothing.
    if (shape.polygon && !shape.polygon->empty()) write_polygon_xml(*shape.polygon, element.append_child("polygon"));
    if (shape.circle) write_circle_xml(*shape.circle, element.append_child("circle"));
    return true;
}

bool write_part_shape_xml(const t_part_shape& part_shape, pugi::xml_node element) {
    if (part_shape.main_shape) {
        write_shape_xml(*part_shape.main_shape, element.append_child("main_shape"));
    }
    if (part_shape.holes && !part_shape.holes->empty()) {
        pugi::xml_node holes = element.append_child("holes");
        for (const t_shape& hole : *part_shape.holes) {
            write_shape_xml(hole, holes.append_child("hole"));
        }
    }
    return true;
}

int declared_vertex_count(pugi::xml_node element) { return integer_of(element.child("num_vertices")); }

const char* missing_vertex_element(pugi::xml_node vertex) {
    if (!vertex.child("x")) return "x";
    if (!vertex.child("y")) return "y";
    const pugi::xml_node is_arc = vertex.child("is_arc");
    if (!is_arc || vertex_flag_of(is_arc) == 0 || arc_record_complete(vertex.child("arc"))) return nullptr;
    t_scoped_c_numeric_locale c_locale;
    return std::fabs(number_of(vertex.child("bulge"))) > 1e-6 ? nullptr : "arc";
}

namespace {

// The number a text holds as a whole, as the reader takes it (strtod: the caller holds the "C"
// locale), blanks before and after it aside. False for a text that holds anything else, or
// nothing: "abc", "", "100,5" or "60 mm" would be read as a number the file does not say.
bool whole_number(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    if (end == text) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    return *end == '\0';
}

bool finite_value(double v) { return std::isfinite(v); }

using t_value_bound = bool (*)(double);

// The fault of the parent's first `key` child when it is present and its text is no whole
// number within `bound`.
t_outline_fault value_fault(pugi::xml_node parent, const char* key, t_value_bound bound) {
    const pugi::xml_node element = parent.child(key);
    double value = 0.0;
    if (!element || (whole_number(element.text().get(), value) && bound(value))) return {};
    return {key, element.text().get(), false};
}

t_outline_fault missing_element(const char* key) { return {key, "", true}; }

struct t_checked_value {
    const char* key;
    t_value_bound bound;
};

// The fault of the parent's first `key` child when it is present and its text is no whole
// number (whole_number_value: "1", "1.0", "1e0"). The flag and the direction of an arc are such
// numbers: a text that is none ("1.5", "0x10", "cw") would turn an arc into a straight edge, or
// the other way round, by its first digits.
t_outline_fault whole_value_fault(pugi::xml_node parent, const char* key) {
    const pugi::xml_node element = parent.child(key);
    if (!element || whole_number_value(element.text().get())) return {};
    return {key, element.text().get(), false};
}

constexpr t_checked_value k_vertex_values[] = {
    {"x", coordinate_within_bounds}, {"y", coordinate_within_bounds}, {"bulge", finite_value}};
constexpr t_checked_value k_arc_values[] = {
    {"center_x", coordinate_within_bounds}, {"center_y", coordinate_within_bounds}};
constexpr t_checked_value k_circle_values[] = {
    {"center_x", coordinate_within_bounds}, {"center_y", coordinate_within_bounds}, {"radius", radius_within_bounds}};

t_outline_fault vertex_fault(pugi::xml_node vertex) {
    for (const char* key : {"x", "y"}) {
        if (!vertex.child(key)) return missing_element(key);
    }
    for (const t_checked_value& value : k_vertex_values) {
        if (t_outline_fault fault = value_fault(vertex, value.key, value.bound)) return fault;
    }
    if (t_outline_fault fault = whole_value_fault(vertex, "is_arc")) return fault;
    if (const pugi::xml_node arc = vertex.child("arc")) {
        if (t_outline_fault fault = whole_value_fault(arc, "direction")) return fault;
        for (const t_checked_value& value : k_arc_values) {
            if (t_outline_fault fault = value_fault(arc, value.key, value.bound)) return fault;
        }
    }
    if (const char* missing = missing_vertex_element(vertex)) return missing_element(missing);
    return {};
}

// The first vertex whose edge the reader takes from its bulge (no whole arc record, |bulge|
// above 1e-6, as read_polygon_elements and t_polygon::update_edges do) and whose arc's centre
// lies beyond the coordinate bounds: a bulge near a full turn (1e15) is a circle of a radius
// past them, and the writer would write that centre in the arc's record, which the reader
// refuses. Its "bulge", with the vertex's place (1 for the first).
t_outline_fault bulge_arc_fault(pugi::xml_node polygon) {
    const pugi::xml_node first = polygon.child("vertex");
    int32_t place = 0;
    for (pugi::xml_node v = first; v; v = v.next_sibling("vertex")) {
        ++place;
        const pugi::xml_node is_arc = v.child("is_arc");
        if (is_arc && vertex_flag_of(is_arc) == 1 && arc_record_complete(v.child("arc"))) continue;
        t_arc edge;
        edge.bulge = number_of(v.child("bulge"));
        if (edge.bulge >= -1e-6 && edge.bulge <= 1e-6) continue;
        const pugi::xml_node next = v.next_sibling("vertex") ? v.next_sibling("vertex") : first;
        edge.start = {number_of(v.child("x")), number_of(v.child("y"))};
        edge.end = {number_of(next.child("x")), number_of(next.child("y"))};
        edge.update_from_bulge();
        if (!coordinate_within_bounds(edge.centre.x) || !coordinate_within_bounds(edge.centre.y))
            return {"bulge", v.child("bulge").text().get(), false, place};
    }
    return {};
}

}  // namespace

t_outline_fault polygon_xml_fault(pugi::xml_node polygon) {
    t_scoped_c_numeric_locale c_locale;
    std::int64_t present = 0;
    for (pugi::xml_node v = polygon.child("vertex"); v; v = v.next_sibling("vertex")) ++present;
    const pugi::xml_node count = polygon.child("num_vertices");
    if (count && declared_vertex_count(polygon) != present) return {"num_vertices", count.text().get(), false};
    if (present == 0) return missing_element("vertex");
    // A count of vertices read by its first digits ("3.5" as 3) is no count the file gives.
    if (count && !whole_number_value(count.text().get())) return {"num_vertices", count.text().get(), false};
    for (pugi::xml_node v = polygon.child("vertex"); v; v = v.next_sibling("vertex")) {
        if (t_outline_fault fault = vertex_fault(v)) return fault;
    }
    return bulge_arc_fault(polygon);
}

t_outline_fault circle_xml_fault(pugi::xml_node circle) {
    t_scoped_c_numeric_locale c_locale;
    for (const t_checked_value& value : k_circle_values) {
        if (!circle.child(value.key)) return missing_element(value.key);
        if (t_outline_fault fault = value_fault(circle, value.key, value.bound)) return fault;
    }
    return {};
}

bool polygon_xml_of_no_vertex(pugi::xml_node polygon) {
    if (polygon.child("vertex")) return false;
    t_scoped_c_numeric_locale c_locale;
    double count = 0.0;
    return whole_number(polygon.child("num_vertices").text().get(), count) && count == 0.0;
}

bool shape_xml_states_nothing(pugi::xml_node shape) {
    for (pugi::xml_node child = shape.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) return false;
    }
    return true;
}

t_outline_fault shape_xml_fault(pugi::xml_node shape, bool outline_required) {
    const pugi::xml_node polygon = shape.child("polygon");
    const pugi::xml_node circle = shape.child("circle");
    // Earlier releases wrote an outline an edit had emptied as a polygon of no vertex, and read
    // it as that empty polygon; such files open as they did.
    if (polygon && !polygon_xml_of_no_vertex(polygon)) {
        if (t_outline_fault fault = polygon_xml_fault(polygon)) return fault;
    }
    if (circle) {
        if (t_outline_fault fault = circle_xml_fault(circle)) return fault;
    }
    // Earlier releases wrote a main shape of nothing as an empty element, and read it as none.
    if (outline_required && !polygon && !circle && !shape_xml_states_nothing(shape)) return missing_element("polygon");
    return {};
}

t_outline_fault part_shape_xml_fault(pugi::xml_node part_shape) {
    if (const pugi::xml_node main = part_shape.child("main_shape")) {
        if (t_outline_fault fault = shape_xml_fault(main, true)) return fault;
    }
    for (pugi::xml_node h = part_shape.child("holes").child("hole"); h; h = h.next_sibling("hole")) {
        if (t_outline_fault fault = shape_xml_fault(h, false)) return fault;
    }
    return {};
}

namespace {

void append_polygon_flags_taken(std::vector<t_vertex_flag_taken>& taken, pugi::xml_node polygon) {
    const auto said = [&taken](pugi::xml_node element, int32_t vertex) {
        const t_whole_taken value = whole_field_value(element.text().get(), k_vertex_flag_field);
        // A text that is no whole number is polygon_xml_fault's.
        if (!value.as_written && !value.at_fallback)
            taken.push_back({element.name(), element.text().get(), value.value, vertex});
    };
    int32_t place = 0;
    for (pugi::xml_node v = polygon.child("vertex"); v; v = v.next_sibling("vertex")) {
        ++place;
        const pugi::xml_node is_arc = v.child("is_arc");
        if (!is_arc) continue;
        said(is_arc, place);
        if (vertex_flag_of(is_arc) == 1 && arc_record_complete(v.child("arc")))
            said(v.child("arc").child("direction"), place);
    }
}

}  // namespace

std::vector<t_vertex_flag_taken> polygon_flags_taken(pugi::xml_node polygon) {
    std::vector<t_vertex_flag_taken> taken;
    append_polygon_flags_taken(taken, polygon);
    return taken;
}

std::vector<t_vertex_flag_taken> part_shape_flags_taken(pugi::xml_node part_shape) {
    std::vector<t_vertex_flag_taken> taken;
    append_polygon_flags_taken(taken, part_shape.child("main_shape").child("polygon"));
    for (pugi::xml_node h = part_shape.child("holes").child("hole"); h; h = h.next_sibling("hole"))
        append_polygon_flags_taken(taken, h.child("polygon"));
    return taken;
}

bool read_polygon_xml(t_polygon& polygon, pugi::xml_node element) {
    t_scoped_c_numeric_locale c_locale;
    if (read_polygon_elements(polygon, element)) return true;
    // A polygon with a missing part is not half used: it reads as no outline at all.
    polygon.clear();
    return false;
}

bool read_shape_xml(t_shape& shape, pugi::xml_node element) {
    shape.clear();
    if (!element) return true;
    t_scoped_c_numeric_locale c_locale;
    bool complete = true;
    if (const pugi::xml_node circle = element.child("circle")) {
        shape.circle.emplace();
        complete = read_circle(*shape.circle, circle) && complete;
    }
    if (const pugi::xml_node polygon = element.child("polygon")) {
        shape.polygon.emplace();
        if (!read_polygon_xml(*shape.polygon, polygon)) {
            shape.polygon.reset();
            complete = false;
        }
    }
    return complete;
}

bool read_part_shape_xml(t_part_shape& part_shape, pugi::xml_node element) {
    part_shape.clear();
    if (!element) return true;
    bool complete = true;
    if (const pugi::xml_node main = element.child("main_shape")) {
        part_shape.main_shape.emplace();
        complete = read_shape_xml(*part_shape.main_shape, main) && complete;
    }
    if (const pugi::xml_node holes = element.child("holes")) {
        part_shape.holes.emplace();
        for (pugi::xml_node h = holes.child("hole"); h; h = h.next_sibling("hole")) {
            t_shape hole;
            const bool hole_read = read_shape_xml(hole, h);
            complete = hole_read && complete;
            // A hole that failed and kept nothing would hand a shape of no kind onwards.
            if (!hole_read && hole.empty()) continue;
            part_shape.holes->push_back(std::move(hole));
        }
    }
    return complete;
}

bool t_polygon::load_polygon_file(std::string_view file_name, std::vector<t_vertex_flag_taken>* taken) {
    if (taken != nullptr) taken->clear();
    std::string bytes;
    if (!read_whole_file(file_name, bytes)) return false;
    return load_polygon_buffer(*this, bytes.data(), bytes.size(), taken);
}

bool read_polygon_document(t_polygon& target, const pugi::xml_document& document,
                           std::vector<t_vertex_flag_taken>* taken) {
    if (taken != nullptr) taken->clear();
    const pugi::xml_node polygon = document.child("data").child("polygon");
    if (!polygon || polygon_xml_fault(polygon)) return false;
    // Read aside so that a malformed file leaves this polygon as it was.
    t_polygon read = target;
    if (!read_polygon_xml(read, polygon)) return false;
    target = std::move(read);
    if (taken != nullptr) *taken = polygon_flags_taken(polygon);
    return true;
}

bool load_polygon_buffer(t_polygon& polygon, const void* data, size_t size,
                         std::vector<t_vertex_flag_taken>* taken) {
    if (taken != nullptr) taken->clear();
    pugi::xml_document document;
    if (!document.load_buffer(data, size)) return false;
    return read_polygon_document(polygon, document, taken);
}
