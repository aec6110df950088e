#pragma once
// Small outline builders shared by the geometry tests.
#include <initializer_list>
#include <ostream>

#include "core/geometry.h"

inline std::ostream& operator<<(std::ostream& out, const t_point& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

// A polygon with straight edges through the given points.
inline t_polygon make_polygon(std::initializer_list<t_point> points) {
    t_polygon polygon(static_cast<int32_t>(points.size()));
    size_t i = 0;
    for (const t_point& p : points) {
        polygon.vertices[i].x = p.x;
        polygon.vertices[i].y = p.y;
        ++i;
    }
    polygon.update_edges();
    return polygon;
}

// Makes edge i an arc about (cx, cy) in the given direction (1 = clockwise) and derives its
// radius, angles and sweep from the vertices, as the engine's input does.
inline void make_arc(t_polygon& polygon, size_t i, double cx, double cy, uint8_t direction) {
    t_arc& e = polygon.edges[i];
    e.is_arc = 1;
    e.direction = direction;
    e.centre = {cx, cy};
    e.bulge = 0.0;
    polygon.update_edges();
}

// The upper half of the unit disc: a counter-clockwise arc from (1, 0) over (0, 1) to (-1, 0)
// and the straight diameter back.
inline t_polygon upper_half_disc() {
    t_polygon p = make_polygon({{1, 0}, {-1, 0}});
    make_arc(p, 0, 0, 0, 0);
    return p;
}

inline t_polygon unit_square() { return make_polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}); }

inline t_shape polygon_shape(const t_polygon& p) {
    t_shape s;
    s.polygon = p;
    return s;
}

inline t_shape circle_shape(double cx, double cy, double r) {
    t_shape s;
    s.circle.emplace();
    s.circle->centre_x = cx;
    s.circle->centre_y = cy;
    s.circle->radius = r;
    s.circle->update_bounding_box();
    return s;
}

inline t_shape rectangle_shape(double x, double y, double length, double width) {
    t_polygon p;
    p.set_rectangle(length, width, x, y);
    p.update_edges();
    p.update_bounding_box();
    return polygon_shape(p);
}
