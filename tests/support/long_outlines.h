#pragma once
// Simple outlines of many straight edges, of the kinds that make a sweep over edge boxes slow
// (long edges whose boxes overlap many others) or deep (many edges across one sweep line):
// a comb, a spiral band, a staircase and a circle, each of about n edges; and the same
// outline with one vertex moved so that two of its edges cross. Shared by the crossing tests
// and the crossing benchmark.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry.h"

namespace long_outlines {

enum class t_kind { comb, spiral, staircase, circle };

inline const char* name_of(t_kind kind) {
    switch (kind) {
    case t_kind::comb: return "comb";
    case t_kind::spiral: return "spiral";
    case t_kind::staircase: return "staircase";
    case t_kind::circle: return "circle";
    }
    return "";
}

inline t_polygon polygon_of(const std::vector<t_point>& points) {
    t_polygon polygon(static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        polygon.vertices[i].x = points[i].x;
        polygon.vertices[i].y = points[i].y;
    }
    polygon.update_bounding_box();
    return polygon;
}

// A spine along x = 0 .. 10 and n / 4 teeth 1 high and 1000 long, 1 apart, to the right.
inline std::vector<t_point> comb(int64_t n) {
    const int64_t teeth = std::max<int64_t>(1, n / 4);
    std::vector<t_point> points;
    points.reserve(static_cast<size_t>(4 * teeth + 2));
    points.push_back({0, 0});
    for (int64_t k = 0; k < teeth; ++k) {
        const double y = 2.0 * static_cast<double>(k);
        points.push_back({1010, y});
        points.push_back({1010, y + 1});
        points.push_back({10, y + 1});
        points.push_back({10, y + 2});
    }
    points.back().x = 0;  // the top of the spine
    return points;
}

// A band 0.4 wide along an Archimedean spiral of 20 turns, 1 apart: out along one side and
// back along the other, n / 2 vertices each way.
inline std::vector<t_point> spiral(int64_t n) {
    const int64_t half = std::max<int64_t>(3, n / 2);
    const double turns = 20.0;
    const double two_pi = 6.283185307179586;
    std::vector<t_point> points;
    points.reserve(static_cast<size_t>(2 * half));
    auto at = [&](int64_t i, double offset) {
        const double angle = two_pi * turns * static_cast<double>(i) / static_cast<double>(half - 1);
        const double radius = 2.0 + angle / two_pi + offset;
        return t_point{radius * std::cos(angle), radius * std::sin(angle)};
    };
    for (int64_t i = 0; i < half; ++i) points.push_back(at(i, 0.2));
    for (int64_t i = half; i-- > 0;) points.push_back(at(i, -0.2));
    return points;
}

// Steps 1 wide and 1 high from (0, 0) up to (n / 2, n / 2), closed along the bottom and the
// right side: two long edges whose boxes hold all the others.
inline std::vector<t_point> staircase(int64_t n) {
    const int64_t steps = std::max<int64_t>(1, n / 2 - 1);
    std::vector<t_point> points;
    points.reserve(static_cast<size_t>(2 * steps + 2));
    points.push_back({0, 0});
    for (int64_t k = 0; k < steps; ++k) {
        const double s = static_cast<double>(k);
        points.push_back({s, s + 1});
        points.push_back({s + 1, s + 1});
    }
    points.push_back({static_cast<double>(steps), 0});
    return points;
}

// A regular n-gon of radius 1000.
inline std::vector<t_point> circle(int64_t n) {
    std::vector<t_point> points;
    points.reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        const double angle = 6.283185307179586 * static_cast<double>(i) / static_cast<double>(n);
        points.push_back({1000.0 * std::cos(angle), 1000.0 * std::sin(angle)});
    }
    return points;
}

inline std::vector<t_point> points_of(t_kind kind, int64_t n) {
    switch (kind) {
    case t_kind::comb: return comb(n);
    case t_kind::spiral: return spiral(n);
    case t_kind::staircase: return staircase(n);
    case t_kind::circle: return circle(n);
    }
    return {};
}

// The outline with the vertex in the middle of its list moved so that its edges cross others:
// a comb's tooth tip pulled down through the teeth below, a spiral's vertex pulled out through
// the next turn, a stair corner pulled below the bottom, a circle's vertex pushed through the
// opposite side.
inline std::vector<t_point> crossing_points_of(t_kind kind, int64_t n) {
    std::vector<t_point> points = points_of(kind, n);
    t_point& moved = points[points.size() / 2];
    switch (kind) {
    case t_kind::comb: moved.y -= 5.5; break;
    case t_kind::spiral: moved.x *= 1.8, moved.y *= 1.8; break;
    case t_kind::staircase: moved.y = -1; break;
    case t_kind::circle: moved.x = -1.5 * moved.x, moved.y = -1.5 * moved.y; break;
    }
    return points;
}

}  // namespace long_outlines
