#pragma once
// Outlines with arcs as Boost.Geometry polygons of chords, for tests that judge where an outline
// stands by its area and centroid: the outline as the program draws it from its arc records, and
// as an arc's written numbers give it, worked out here from the vertices and centres alone; and
// the disc drawn as one arc that such tests draw.
// Every arc gets 65536 chords to a full turn, as many for every outline: the chords' shortfall in
// area then is the same for outlines of one size, and cancels where two are compared.
#include <algorithm>
#include <cmath>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include "core/geometry.h"

namespace outline_chords {

namespace bg = boost::geometry;
using t_point_xy = bg::model::d2::point_xy<double>;
using t_chords = bg::model::polygon<t_point_xy>;

inline constexpr double k_pi = 3.141592653589793;

// The chords of an arc about c at radius r from `from` by `sweep` degrees (negative clockwise),
// its start left out.
inline void append_arc(t_chords& out, const t_point& c, double r, double from, double sweep) {
    const int n = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / 360.0 * 65536.0)));
    for (int k = 1; k <= n; ++k) {
        const double a = (from + sweep * k / n) * k_pi / 180.0;
        out.outer().push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
}

// The outline as the screen draws it: each arc about its recorded centre at its recorded radius
// from its start angle by its sweep, and on straight to the next vertex.
inline t_chords as_drawn(const t_polygon& p) {
    t_chords out;
    for (size_t i = 0; i < p.vertices.size(); ++i) {
        out.outer().push_back({p.vertices[i].x, p.vertices[i].y});
        const t_arc& e = p.edges[i];
        if (e.is_arc) append_arc(out, e.centre, e.radius, e.start_angle, e.direction == 1 ? -e.sweep_angle : e.sweep_angle);
    }
    bg::correct(out);
    return out;
}

// The outline the vertices and the arcs' directions and centres give: each arc from its start
// vertex about its centre, at the start vertex's distance, to the direction of its end vertex
// (the long way round when the two coincide), and on straight to the end vertex.
inline t_chords from_numbers(const t_polygon& p) {
    t_chords out;
    const size_t n = p.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const t_point a = p.vertices[i].point(), b = p.vertices[(i + 1) % n].point();
        out.outer().push_back({a.x, a.y});
        const t_arc& e = p.edges[i];
        if (!e.is_arc) continue;
        const double from = std::atan2(a.y - e.centre.y, a.x - e.centre.x) * 180.0 / k_pi;
        double sweep = std::atan2(b.y - e.centre.y, b.x - e.centre.x) * 180.0 / k_pi - from;
        if (e.direction == 1) {
            while (sweep >= 0.0) sweep -= 360.0;
        } else {
            while (sweep <= 0.0) sweep += 360.0;
        }
        append_arc(out, e.centre, std::hypot(a.x - e.centre.x, a.y - e.centre.y), from, sweep);
    }
    bg::correct(out);
    return out;
}

// A disc of radius r about c drawn as one arc from the angle `from` by `sweep` degrees (negative
// clockwise) and the straight edge back to its start, its numbers in full.
inline t_polygon disc_of_one_arc(const t_point& c, double r, double from, double sweep) {
    t_polygon disc(2);
    for (size_t k = 0; k < 2; ++k) {
        const double a = (from + (k == 0 ? 0.0 : sweep)) * k_pi / 180.0;
        disc.vertices[k].x = c.x + r * std::cos(a);
        disc.vertices[k].y = c.y + r * std::sin(a);
    }
    disc.edges[0].is_arc = 1;
    disc.edges[0].direction = sweep < 0.0 ? 1 : 0;
    disc.edges[0].centre = c;
    disc.update_edges();
    disc.update_bounding_box();
    return disc;
}

inline t_point centroid_of(const t_chords& outline) {
    t_point_xy c;
    bg::centroid(outline, c);
    return {c.x(), c.y()};
}

}  // namespace outline_chords
