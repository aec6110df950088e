#pragma once
// Outlines of the kind real drawings make: polylines of short segments approximating a rounded
// rectangle (its straight sides sometimes bowed a little inward) or an ellipse, with small
// teeth and notches cut into them (a tooth between two notches, a lone tooth or notch, two
// teeth side by side), each narrower and shorter than the cutter distance they are made for,
// walls along the outline's normal; then turned and moved to an arbitrary place, so that their
// edges are nearly, but not exactly, level. Fixed seeds give the same outline on every machine
// that rounds as IEEE doubles do. Every outline is simple and counter-clockwise (Boost.Geometry
// judges it valid; a draw it rejects is drawn again from the same generator).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <boost/geometry.hpp>

#include "core/geometry.h"

namespace drawn_outlines {

inline constexpr double k_pi = 3.141592653589793;

struct t_drawn_outline {
    std::vector<t_point> points;
    double distance = 0.0;  // the cutter distance the teeth and notches were sized for
    int attempts = 0;       // draws until one was simple
};

namespace detail {

struct t_feature {
    double at = 0.0;     // arc length along the base outline where it starts
    double width = 0.0;  // along the base outline
    double height = 0.0; // outward for a tooth, negative for a notch
};

using t_boost_point = boost::geometry::model::d2::point_xy<double>;
using t_boost_polygon = boost::geometry::model::polygon<t_boost_point>;

inline bool simple(const std::vector<t_point>& points) {
    if (points.size() < 3) return false;
    t_boost_polygon polygon;
    for (const t_point& p : points) boost::geometry::append(polygon.outer(), t_boost_point(p.x, p.y));
    boost::geometry::append(polygon.outer(), t_boost_point(points[0].x, points[0].y));
    boost::geometry::correct(polygon);
    std::string reason;
    return boost::geometry::is_valid(polygon, reason) && boost::geometry::area(polygon) > 0.0;
}

inline std::vector<t_point> draw(std::mt19937& rng, double d) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double width = 8.0 + 8.0 * unit(rng), height = 14.0 + 10.0 * unit(rng);
    double corner_radius = 1.0 + 3.0 * unit(rng);  // the least radius of the base's curves
    const double step = 0.05 + 0.45 * unit(rng);    // segment length
    const double bow = unit(rng) < 0.7 ? 0.002 + 0.05 * unit(rng) : 0.0;

    // The base, counter-clockwise.
    std::vector<t_point> base;
    const auto side = [&](t_point a, t_point b) {
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const int k = std::max(2, static_cast<int>(std::ceil(length / step)));
        const t_point inward{-(b.y - a.y) / length, (b.x - a.x) / length};
        for (int i = 0; i < k; ++i) {
            const double t = static_cast<double>(i) / k;
            const double sag = bow * length * 4.0 * t * (1.0 - t);
            base.push_back({a.x + (b.x - a.x) * t + inward.x * sag, a.y + (b.y - a.y) * t + inward.y * sag});
        }
    };
    const auto corner = [&](t_point c, double from) {
        const int k = std::max(2, static_cast<int>(std::ceil(corner_radius * k_pi / 2.0 / step)));
        for (int i = 0; i < k; ++i) {
            const double a = from + k_pi / 2.0 * i / k;
            base.push_back({c.x + corner_radius * std::cos(a), c.y + corner_radius * std::sin(a)});
        }
    };
    if (unit(rng) < 0.75) {
        const double r = corner_radius;
        side({r, 0}, {width - r, 0});
        corner({width - r, r}, -k_pi / 2.0);
        side({width, r}, {width, height - r});
        corner({width - r, height - r}, 0.0);
        side({width - r, height}, {r, height});
        corner({r, height - r}, k_pi / 2.0);
        side({0, height - r}, {0, r});
        corner({r, r}, k_pi);
    } else {
        const double a = width / 2.0, b = height / 2.0;
        corner_radius = a * a / b;
        const int k = std::max(16, static_cast<int>(std::ceil(k_pi * (a + b) / step)));
        for (int i = 0; i < k; ++i) {
            const double t = 2.0 * k_pi * i / k;
            base.push_back({a + a * std::cos(t), b + b * std::sin(t)});
        }
    }
    const size_t n = base.size();
    std::vector<double> along(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i)
        along[i + 1] = along[i] + std::hypot(base[(i + 1) % n].x - base[i].x, base[(i + 1) % n].y - base[i].y);
    const double perimeter = along[n];

    // Clusters of teeth and notches, none overlapping another.
    std::vector<t_feature> features;
    std::vector<std::pair<double, double>> spans;
    const int clusters = 1 + static_cast<int>(unit(rng) * 4);
    for (int c = 0; c < clusters; ++c) {
        const double at = perimeter * unit(rng);
        const int kind = static_cast<int>(unit(rng) * 4);
        const auto narrow = [&] { return std::min(0.15 + 0.85 * d * unit(rng), 0.95 * d); };
        const auto short_ = [&] { return std::min(0.1 + 0.9 * d * unit(rng), std::min(0.95 * d, 0.8 * corner_radius)); };
        std::vector<t_feature> cluster;
        if (kind == 0) {  // a tooth between two notches
            const double a = narrow(), b = narrow(), e = narrow();
            cluster = {{at, a, -short_()}, {at + a, b, short_()}, {at + a + b, e, -short_()}};
        } else if (kind == 1) {
            cluster = {{at, narrow(), short_()}};
        } else if (kind == 2) {
            cluster = {{at, narrow(), -short_()}};
        } else {
            const double a = narrow(), b = narrow(), gap = narrow();
            cluster = {{at, a, short_()}, {at + a + gap, b, short_()}};
        }
        const double low = cluster.front().at - 0.05, high = cluster.back().at + cluster.back().width + 0.05;
        if (high > perimeter - 0.05) continue;
        bool clash = false;
        for (const auto& [a, b] : spans)
            if (low < b && a < high) clash = true;
        if (clash) continue;
        spans.push_back({low, high});
        features.insert(features.end(), cluster.begin(), cluster.end());
    }
    std::sort(features.begin(), features.end(), [](const t_feature& a, const t_feature& b) { return a.at < b.at; });

    // The point at arc length s, moved out by `out` along the normal of its base segment.
    const auto at = [&](double s, double out) {
        size_t i = static_cast<size_t>(std::upper_bound(along.begin(), along.end(), s) - along.begin()) - 1;
        if (i >= n) i = n - 1;
        const t_point a = base[i], b = base[(i + 1) % n];
        const double length = along[i + 1] - along[i];
        const double t = (s - along[i]) / length;
        return t_point{a.x + (b.x - a.x) * t + (b.y - a.y) / length * out,
                       a.y + (b.y - a.y) * t - (b.x - a.x) / length * out};
    };
    const auto offset_at = [&](double s) {
        for (const t_feature& f : features)
            if (s > f.at && s < f.at + f.width) return f.height;
        return 0.0;
    };
    std::vector<double> walls;
    for (const t_feature& f : features) {
        walls.push_back(f.at);
        walls.push_back(f.at + f.width);
    }
    std::sort(walls.begin(), walls.end());
    walls.erase(std::unique(walls.begin(), walls.end(), [](double a, double b) { return std::fabs(a - b) < 1e-9; }),
                walls.end());
    std::vector<t_point> points;
    size_t w = 0;
    for (size_t i = 0; i < n; ++i) {
        // A base vertex close to a wall is left out: it would step back along the outline.
        bool near_wall = false;
        for (const double c : walls)
            if (std::fabs(c - along[i]) < 0.3 * (along[i + 1] - along[i])) near_wall = true;
        if (!near_wall) points.push_back(at(along[i], offset_at(along[i])));
        for (; w < walls.size() && walls[w] < along[i + 1]; ++w) {
            const double c = walls[w];
            const double before = offset_at(c - 1e-9), after = offset_at(c + 1e-9);
            points.push_back(at(c, before));
            if (std::fabs(after - before) > 1e-12) points.push_back(at(c, after));
        }
    }

    // Turned and moved anywhere.
    const double turn = 2.0 * k_pi * unit(rng);
    const t_point shift{50.0 * unit(rng), 50.0 * unit(rng)};
    std::vector<t_point> out;
    for (const t_point& p : points) {
        const t_point q{shift.x + p.x * std::cos(turn) - p.y * std::sin(turn),
                        shift.y + p.x * std::sin(turn) + p.y * std::cos(turn)};
        if (out.empty() || std::hypot(q.x - out.back().x, q.y - out.back().y) > 1e-6) out.push_back(q);
    }
    while (out.size() > 1 && std::hypot(out[0].x - out.back().x, out[0].y - out.back().y) <= 1e-6) out.pop_back();
    return out;
}

}  // namespace detail

// The outline of a seed: the distance drawn first (0.5 to 5), then outlines until one is simple.
inline t_drawn_outline drawn_outline(uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    t_drawn_outline result;
    result.distance = 0.5 + 4.5 * unit(rng);
    do {
        ++result.attempts;
        result.points = detail::draw(rng, result.distance);
    } while (!detail::simple(result.points));
    return result;
}

}  // namespace drawn_outlines
