#include "core/shape_xml.h"

#include "core/file_io.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/c_locale.h"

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

// atof of the element's text (0 for no text or no number); the caller holds the "C" locale.
double number_of(pugi::xml_node node) { return std::strtod(node.text().get(), nullptr); }

// atoi of the element's text, clamped to the int range instead of overflowing.
int integer_of(pugi::xml_node node) {
    const long value = std::strtol(node.text().get(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

bool read_arc(t_arc& edge, pugi::xml_node arc) {
    if (!arc) return false;
    static constexpr const char* k_names[] = {"direction",   "center_x",  "center_y",
                                              "radius",      "start_angle", "end_angle",
                                              "sweep_angle"};
    pugi::xml_node values[7];
    for (int k = 0; k < 7; ++k) {
        values[k] = arc.child(k_names[k]);
        if (!values[k]) return false;
    }
    edge.direction = integer_of(values[0]) > 0 ? 1 : 0;
    edge.centre.x = number_of(values[1]);
    edge.centre.y = number_of(values[2]);
    edge.radius = number_of(values[3]);
    edge.start_angle = number_of(values[4]);
    edge.end_angle = number_of(values[5]);
    edge.sweep_angle = number_of(values[6]);
    return true;
}

bool read_polygon_elements(t_polygon& polygon, pugi::xml_node element) {
    int declared = declared_vertex_count(element);
    if (declared < 0) declared = 0;

    // Never trust the declared count for the allocation: a file cannot hold more vertices
    // than it has "vertex" elements.
    size_t present = 0;
    if (declared > 0) {
        for (pugi::xml_node v = element.child("vertex"); v && present < static_cast<size_t>(declared);
             v = v.next_sibling("vertex")) {
            ++present;
        }
        if (present < static_cast<size_t>(declared)) return false;
    }
    polygon.vertices.assign(present, t_vertex{});
    polygon.edges.assign(present, t_arc{});

    pugi::xml_node v = element ? element.child("vertex") : pugi::xml_node();
    for (size_t i = 0; i < present; ++i, v = v.next_sibling("vertex")) {
        const pugi::xml_node x = v.child("x");
        const pugi::xml_node y = v.child("y");
        if (!x || !y) return false;
        t_vertex& vertex = polygon.vertices[i];
        t_arc& edge = polygon.edges[i];
        vertex.x = number_of(x);
        vertex.y = number_of(y);
        const pugi::xml_node is_arc = v.child("is_arc");
        edge.is_arc = (is_arc && integer_of(is_arc) > 0) ? 1 : 0;
        if (edge.is_arc && !read_arc(edge, v.child("arc"))) return false;
        edge.bulge = number_of(v.child("bulge"));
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
    const size_t n = polygon.vertices.size();
    append_int(element, "num_vertices", static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) {
        const t_vertex& vertex = polygon.vertices[i];
        pugi::xml_node v = element.append_child("vertex");
        append_double(v, "x", vertex.x);
        append_double(v, "y", vertex.y);
        if (i >= polygon.edges.size()) continue;
        const t_arc& edge = polygon.edges[i];
        if (std::fabs(edge.bulge) > 1e-6) append_double(v, "bulge", edge.bulge);
        if (!edge.is_arc) continue;
        append_int(v, "is_arc", edge.is_arc);
        pugi::xml_node arc = v.append_child("arc");
        append_int(arc, "direction", edge.direction);
        append_double(arc, "center_x", edge.centre.x);
        append_double(arc, "center_y", edge.centre.y);
        append_double(arc, "radius", edge.radius);
        append_double(arc, "start_angle", edge.start_angle);
        append_double(arc, "end_angle", edge.end_angle);
        append_double(arc, "sweep_angle", edge.sweep_angle);
    }
    return true;
}

bool write_circle_xml(const t_circle& circle, pugi::xml_node element) {
    t_scoped_c_numeric_locale c_locale;
    append_double(element, "center_x", circle.centre_x);
    append_double(element, "center_y", circle.centre_y);
    append_double(element, "radius", circle.radius);
    return true;
}

bool write_shape_xml(const t_shape& shape, pugi::xml_node element) {
    if (shape.polygon) write_polygon_xml(*shape.polygon, element.append_child("polygon"));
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

bool t_polygon::load_polygon_file(std::string_view file_name) {
    std::string bytes;
    if (!read_whole_file(file_name, bytes)) return false;
    return load_polygon_buffer(*this, bytes.data(), bytes.size());
}

bool read_polygon_document(t_polygon& target, const pugi::xml_document& document) {
    const pugi::xml_node polygon = document.child("data").child("polygon");
    if (!polygon) return false;
    // Read aside so that a malformed file leaves this polygon as it was.
    t_polygon read = target;
    if (!read_polygon_xml(read, polygon)) return false;
    target = std::move(read);
    return true;
}

bool load_polygon_buffer(t_polygon& polygon, const void* data, size_t size) {
    pugi::xml_document document;
    if (!document.load_buffer(data, size)) return false;
    return read_polygon_document(polygon, document);
}
