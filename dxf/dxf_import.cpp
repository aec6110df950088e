#include "dxf/dxf_import.h"

#include <cmath>
#include <new>
#include <sstream>
#include <unordered_map>

#include <dl_dxf.h>

#include "core/contour_set.h"
#include "core/file_io.h"
#include "core/outline_crossings.h"
#include "core/platform/utf.h"
#include "dxf/contour_containment.h"
#include "dxf/contour_linking.h"
#include "dxf/dxf_text.h"

void bulge_to_arc(t_dxf_vertex& vertex, const t_point& next) {
    t_arc edge;
    edge.start = {vertex.x, vertex.y};
    edge.end = next;
    if (std::hypot(next.x - vertex.x, next.y - vertex.y) <= 1e-9) return;
    edge.bulge = vertex.bulge;
    edge.update_from_bulge();
    vertex.take_arc(edge);
}

namespace {

// The arc's circle lies within the coordinates the import holds.
bool arc_is_usable(const t_dxf_vertex& v) {
    const double reach = std::fabs(v.centre_x) + std::fabs(v.centre_y) + v.radius;
    return std::isfinite(v.sweep_angle) && v.radius > 0.0 && reach <= k_dxf_max_coordinate;
}

// Layer names handed out are valid UTF-8: invalid bytes become U+FFFD.
std::string valid_utf8(const std::string& bytes) { return utf16_to_utf8(utf8_to_utf16(bytes)); }

t_circle circle_from(const t_dxf_circle& source) {
    t_circle circle;
    circle.radius = source.radius;
    circle.area = source.area;
    circle.centre_x = source.centre_x;
    circle.centre_y = source.centre_y;
    circle.update_bounding_box();
    return circle;
}

// Where the parts of each layer go: the table's entries, then layers met later.
struct t_layer_index {
    std::unordered_map<std::string, size_t> first_entry;  // by the name's bytes in the file

    void add(const std::string& name, std::vector<t_imported_layer>& layers) {
        first_entry.emplace(name, layers.size());  // a name listed twice keeps its first entry
        layers.push_back({valid_utf8(name), {}});
    }
    size_t entry_for(const std::string& name, std::vector<t_imported_layer>& layers) {
        const auto found = first_entry.find(name);
        if (found != first_entry.end()) return found->second;
        add(name, layers);
        return layers.size() - 1;
    }
};

// The part's outline and hole outlines whose edges cross or touch. Such a part is kept: the
// user is told where to look, and its figures count each lobe.
void note_crossing_contours(const t_imported_part& part, const std::string& layer,
                            std::vector<t_crossing_contour>& crossing) {
    t_point where;
    if (!part.is_circle && part.polygon && outline_edges_meet(*part.polygon, where)) crossing.push_back({layer, where});
    for (const t_hole& hole : part.holes)
        if (hole.shape.polygon && outline_edges_meet(*hole.shape.polygon, where)) crossing.push_back({layer, where});
}

// Reads, links and sorts; the importer's layers hold the parts afterwards unless the result
// is not 0.
void run_import(t_dxf_importer& importer, std::string_view bytes) {
    std::string text;
    if (!normalize_dxf_text(bytes, text)) {
        importer.result = k_dxf_import_unreadable;
        return;
    }
    t_dxf_parser parser(importer.hooks);
    {
        std::istringstream stream(text);
        DL_Dxf reader;
        if (!reader.in(stream, &parser)) {
            importer.result = k_dxf_import_unreadable;
            return;
        }
    }
    parser.finish();
    importer.skipped_entities = parser.skipped_entities;
    importer.drawing_units = parser.drawing_units;
    if (parser.overflow) {
        importer.result = k_dxf_import_too_large;
        return;
    }

    t_layer_index index;
    std::vector<t_imported_layer> layers;
    for (const std::string& name : parser.layer_names) index.add(name, layers);

    // Bulges become arc edges. The last vertex of an open polyline starts no edge, so its bulge
    // means nothing. A polyline whose arcs reach beyond the coordinates the import holds (a
    // bulge near infinity makes a circle of astronomic radius) is skipped.
    std::erase_if(parser.polylines, [&](t_dxf_polyline& polyline) {
        const size_t n = polyline.vertices.size();
        const size_t edges = (polyline.flags & 1) || n == 0 ? n : n - 1;
        for (size_t k = 0; k < edges; ++k) {
            t_dxf_vertex& v = polyline.vertices[k];
            if (!(std::fabs(v.bulge) > importer.bulge_tolerance)) continue;
            const t_dxf_vertex& next = polyline.vertices[(k + 1) % n];
            bulge_to_arc(v, {next.x, next.y});
            if (v.is_arc && !arc_is_usable(v)) {
                ++importer.skipped_entities;
                return true;
            }
        }
        return false;
    });

    std::vector<t_dxf_polyline> contours;
    t_link_options options;
    options.linking_distance = importer.linking_distance;
    options.open_contour_policy = importer.open_contour_policy;
    options.all_layers = importer.all_layers != 0;
    const t_link_result linked = link_contours(parser.lines, parser.arcs, parser.polylines, contours, options);
    if (!linked.complete) {
        importer.result = k_dxf_import_too_large;
        return;
    }
    importer.result = linked.result;
    importer.open_contours = linked.open_contours;
    importer.short_contours = linked.short_contours;
    if (linked.result != 0) {
        importer.open_gap = linked.open_gap;
        importer.layers = std::move(layers);  // the table's layers, without parts
        return;
    }

    std::vector<t_sorted_part> sorted;
    std::vector<t_meeting_shapes> meetings;
    if (!sort_into_parts(contours, parser.circles, options.all_layers, sorted, importer.repeated_contours,
                         meetings)) {
        importer.result = k_dxf_import_too_large;
        return;
    }
    for (const t_meeting_shapes& meeting : meetings)
        importer.contours_meeting.push_back({valid_utf8(meeting.layer), meeting.where});
    for (const t_sorted_part& found : sorted) {
        t_imported_part part;
        const std::string* layer;
        if (found.is_circle) {
            const t_dxf_circle& k = parser.circles[found.index];
            part.is_circle = 1;
            part.circle = circle_from(k);
            layer = &k.layer;
        } else {
            const t_dxf_polyline& c = contours[found.index];
            part.is_circle = 0;
            part.polygon = polygon_from_contour(c);
            layer = &c.layer;
        }
        std::vector<t_linked_contour> hole_contours;
        std::vector<t_circle> hole_circles;
        for (size_t h : found.hole_contours) hole_contours.push_back(linked_contour_from(contours[h]));
        for (size_t h : found.hole_circles) hole_circles.push_back(circle_from(parser.circles[h]));
        copy_contours_to_holes(part, hole_contours, hole_circles);
        t_imported_layer& entry = layers[index.entry_for(*layer, layers)];
        note_crossing_contours(part, entry.name, importer.crossing_contours);
        entry.parts.push_back(std::move(part));
    }
    importer.layers = std::move(layers);
}

void import_bytes(t_dxf_importer& importer, std::string_view bytes, bool readable) {
    importer.layers.clear();
    if (readable) {
        try {
            run_import(importer, bytes);
        } catch (...) {
            // dxflib reports allocation failures and the like by throwing.
            importer.result = k_dxf_import_unreadable;
        }
    } else {
        importer.result = k_dxf_import_unreadable;
    }
    if (importer.result == k_dxf_import_unreadable || importer.result == k_dxf_import_too_large)
        importer.layers.clear();
    if (importer.on_done) importer.on_done(importer);
    importer.layers.clear();
    importer.ready = 1;
}

bool begin(t_dxf_importer& importer) {
    if (!importer.ready) return false;
    importer.ready = 0;
    importer.layers.clear();
    importer.result = 0;
    importer.open_gap = 0.0;
    importer.open_contours = 0;
    importer.short_contours = 0;
    importer.repeated_contours = 0;
    importer.crossing_contours.clear();
    importer.contours_meeting.clear();
    importer.skipped_entities = 0;
    importer.drawing_units = -1;
    return true;
}

}  // namespace

void import_dxf_shapes_from_memory(t_dxf_importer& importer, std::string_view bytes) {
    if (!begin(importer)) return;
    import_bytes(importer, bytes, true);
}

void import_dxf_shapes(t_dxf_importer& importer, std::string_view utf8_path) {
    if (!begin(importer)) return;
    // Only a regular file of a bounded size is read: a device such as /dev/zero would never end.
    std::string bytes;
    const bool readable = read_whole_file(utf8_path, bytes);
    import_bytes(importer, bytes, readable);
}
