#pragma once
// What one row of a scan-line raster must hold, from Boost.Geometry and not from the raster
// code: the region of a shape (its outline less its holes, arcs flattened by points on the true
// arc) clipped to a row's closed strip, cut into its connected pieces, and the x extent of each
// piece. A part raster must cover every piece's extent and nothing beyond them; a sheet raster
// must block the extent of every piece of the strip's box that lies outside the region.
//
// Arcs are read from their records as the validator reads them (centre, direction, the start
// vertex's distance as radius); the polyline lies within k_strip_arc_deviation of the true arc,
// so an extent may read that much short or long (or `deviation`, where a caller asks for
// another: a shape drawn in row units, whose rows need no finer chords at any row height).
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/geometry.h"

namespace strip_extents {

namespace bg = boost::geometry;
using t_bpoint = bg::model::d2::point_xy<double>;
using t_bpolygon = bg::model::polygon<t_bpoint>;
using t_bmulti = bg::model::multi_polygon<t_bpolygon>;
using t_bbox = bg::model::box<t_bpoint>;

inline constexpr double k_strip_arc_deviation = 1e-8;

struct t_extent {
    double min_x = 0.0;
    double max_x = 0.0;
};

// The closed ring of an outline, each arc by points on its circle.
inline t_bpolygon::ring_type ring_of(const t_polygon& polygon, double deviation = k_strip_arc_deviation) {
    t_bpolygon::ring_type ring;
    const size_t n = polygon.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const t_vertex& a = polygon.vertices[i];
        const t_vertex& b = polygon.vertices[(i + 1) % n];
        ring.push_back({a.x, a.y});
        if (i >= polygon.edges.size() || !polygon.edges[i].is_arc) continue;
        const t_arc& e = polygon.edges[i];
        const double r = std::hypot(a.x - e.centre.x, a.y - e.centre.y);
        const double from = std::atan2(a.y - e.centre.y, a.x - e.centre.x);
        const double to = std::atan2(b.y - e.centre.y, b.x - e.centre.x);
        const double two_pi = 2.0 * 3.141592653589793;
        double sweep = e.direction == 1 ? from - to : to - from;
        while (sweep <= 0.0) sweep += two_pi;
        while (sweep > two_pi) sweep -= two_pi;
        if (e.direction == 1) sweep = -sweep;
        const double step = 2.0 * std::acos(std::max(-1.0, 1.0 - deviation / r));
        const int count = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / step)));
        for (int k = 1; k < count; ++k) {
            const double angle = from + sweep * k / count;
            ring.push_back({e.centre.x + r * std::cos(angle), e.centre.y + r * std::sin(angle)});
        }
    }
    if (!ring.empty()) ring.push_back(ring.front());
    return ring;
}

// The outline less the holes (each hole a polygon or a circle).
inline t_bmulti region_of(const t_polygon& outline, const std::vector<t_hole>& holes,
                          double deviation = k_strip_arc_deviation) {
    t_bpolygon outer;
    outer.outer() = ring_of(outline, deviation);
    bg::correct(outer);
    t_bmulti region{outer};
    for (const t_hole& hole : holes) {
        t_bpolygon cut;
        if (hole.shape.polygon) {
            cut.outer() = ring_of(*hole.shape.polygon, deviation);
        } else if (hole.shape.circle) {
            const t_circle& c = *hole.shape.circle;
            t_polygon disc;
            disc.vertices = {{c.centre_x + c.radius, c.centre_y, 0}, {c.centre_x - c.radius, c.centre_y, 0}};
            t_arc half;
            half.is_arc = 1;
            half.centre = {c.centre_x, c.centre_y};
            disc.edges = {half, half};
            cut.outer() = ring_of(disc, deviation);
        }
        bg::correct(cut);
        t_bmulti rest;
        bg::difference(region, cut, rest);
        region = rest;
    }
    return region;
}

// The x extents of the pieces of `region` within the closed strip y0 <= y <= y1, left to right.
inline std::vector<t_extent> extents_in_strip(const t_bmulti& region, double y0, double y1) {
    t_bbox envelope;
    bg::envelope(region, envelope);
    const t_bbox strip({envelope.min_corner().x() - 1.0, y0}, {envelope.max_corner().x() + 1.0, y1});
    t_bmulti pieces;
    bg::intersection(region, strip, pieces);
    std::vector<t_extent> out;
    for (const t_bpolygon& piece : pieces) {
        t_bbox box;
        bg::envelope(piece, box);
        out.push_back({box.min_corner().x(), box.max_corner().x()});
    }
    std::sort(out.begin(), out.end(), [](const t_extent& a, const t_extent& b) { return a.min_x < b.min_x; });
    return out;
}

// The pieces of the strip of the box [min_x, max_x] that lie outside `region`.
inline std::vector<t_extent> outside_extents_in_strip(const t_bmulti& region, double min_x, double max_x, double y0,
                                                      double y1) {
    t_bpolygon strip;
    bg::convert(t_bbox({min_x, y0}, {max_x, y1}), strip);
    t_bmulti outside;
    bg::difference(strip, region, outside);
    std::vector<t_extent> out;
    for (const t_bpolygon& piece : outside) {
        if (bg::area(piece) <= 0.0) continue;
        t_bbox box;
        bg::envelope(piece, box);
        out.push_back({box.min_corner().x(), box.max_corner().x()});
    }
    std::sort(out.begin(), out.end(), [](const t_extent& a, const t_extent& b) { return a.min_x < b.min_x; });
    return out;
}

}  // namespace strip_extents
