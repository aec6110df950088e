// libFuzzer harness for the DXF import over bytes in memory. Any input must end in a clean
// answer: on_done exactly once, a known result, parts only with result 0 and every part a
// closed outline of finite numbers (no NaN or infinity in any vertex, box or area), no crash,
// no sanitizer report, no unbounded allocation or time.
//
// Corpus: tests/data/dxf/*.dxf; dictionary: tests/data/dxf/dxf.dict.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/polygon_operations.h"
#include "dxf/dxf_import.h"

namespace {

bool finite_box(double a, double b, double c, double d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

bool finite_shape(const t_polygon* polygon, const t_circle* circle) {
    if (circle) {
        return std::isfinite(circle->radius) &&
               finite_box(circle->min_x, circle->min_y, circle->max_x, circle->max_y);
    }
    if (!polygon) return false;
    for (const t_vertex& v : polygon->vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    }
    return finite_box(polygon->min_x, polygon->min_y, polygon->max_x, polygon->max_y) &&
           std::isfinite(polygon_area(*polygon));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int all_layers = 0; all_layers <= 1; ++all_layers) {
        t_dxf_importer importer;
        importer.linking_distance = all_layers ? 0.5 : 0.001;
        importer.all_layers = all_layers;
        importer.open_contour_policy = all_layers ? 0 : 2;
        int calls = 0;
        importer.on_done = [&calls](t_dxf_importer& done) {
            ++calls;
            const int32_t r = done.result;
            if (r != 0 && r != 1 && r != 3 && r != 4) std::abort();
            for (const t_imported_layer& layer : done.layers) {
                if (r != 0 && !layer.parts.empty()) std::abort();
                for (const t_imported_part& part : layer.parts) {
                    if (part.is_circle ? !part.circle : !part.polygon) std::abort();
                    if (!part.is_circle && part.polygon->count() < 2) std::abort();
                    if (part.is_circle && !(part.circle->radius > 0.0)) std::abort();
                    if (!finite_shape(part.is_circle ? nullptr : &*part.polygon,
                                      part.is_circle ? &*part.circle : nullptr))
                        std::abort();
                    for (const t_hole& hole : part.holes) {
                        if (!finite_shape(hole.shape.polygon ? &*hole.shape.polygon : nullptr,
                                          hole.shape.circle ? &*hole.shape.circle : nullptr))
                            std::abort();
                    }
                }
            }
            if ((r == 1 || r == 4) && !done.layers.empty()) std::abort();
        };
        import_dxf_shapes_from_memory(importer, bytes);
        if (calls != 1 || importer.ready != 1 || !importer.layers.empty()) std::abort();
    }
    return 0;
}
