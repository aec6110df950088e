// libFuzzer harness for the polygon file and the shape XML readers. Any input must end in a
// clean answer: no crash, no sanitizer report, no unbounded allocation. A polygon that reads
// must survive the operations the shape editor and the engine apply to it and must read back
// from its own XML.
//
// Corpus: tests/data/geometry/*.xml; dictionary: tests/data/geometry/polygon_file.dict.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <pugixml.hpp>

#include "core/geometry.h"
#include "core/polygon_operations.h"
#include "core/shape_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    t_polygon polygon;
    if (load_polygon_buffer(polygon, data, size)) {
        polygon.update_bounding_box();
        polygon.area = polygon_area(polygon);
        t_polygon reversed = polygon;
        reversed.make_counterclockwise(1e-9);
        reversed.mirror_y();
        reversed.rotate({1, 2}, 33);
        std::vector<t_point> points;
        std::vector<t_arc> edges;
        int bound = 0;
        count_split_vertices(polygon, bound, 1e-9);
        if (split_arcs_at_extremes(polygon, points, edges, 1e-9) > bound) std::abort();
        reversed.remove_degenerate_edges(1e-9, 1e-9);

        pugi::xml_document out;
        write_polygon_xml(polygon, out.append_child("polygon"));
        t_polygon again;
        if (!read_polygon_xml(again, out.child("polygon"))) std::abort();
        if (again.count() != polygon.count()) std::abort();
    }

    pugi::xml_document document;
    if (document.load_buffer(data, size)) {
        for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
            t_part_shape part_shape;
            read_part_shape_xml(part_shape, node);
            part_shape.update_bounding_boxes();
            pugi::xml_document out;
            write_part_shape_xml(part_shape, out.append_child("shape"));
        }
    }
    return 0;
}
