#pragma once
// The closed paths of an exported cut file as the machine reads them, for the tests that judge
// exported sheets with Boost.Geometry: each polyline with its bulges, each circle.
#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <cmath>
#include <string>
#include <vector>

namespace batch_test {

// A common area (or one outside the sheet) above this, in mm², is a fault.
constexpr double k_area_tolerance = 0.01;

// One closed path of the file: a closed polyline (vertices with the bulge of the edge that
// starts there) or a circle (no vertices).
struct t_cut_path {
    std::string layer;
    int colour = 0;
    bool closed = false;
    std::vector<double> x, y, bulge;
    bool circle = false;
    double cx = 0.0, cy = 0.0, radius = 0.0;
};

// Collects the closed polylines and circles of a drawing, nothing else.
class t_cut_path_reader : public DL_CreationAdapter {
public:
    std::vector<t_cut_path> paths;

    void addPolyline(const DL_PolylineData& data) override {
        t_cut_path path = attributed();
        path.closed = (data.flags & 1) != 0;
        paths.push_back(path);
        in_polyline_ = true;
    }
    void addVertex(const DL_VertexData& data) override {
        if (!in_polyline_ || paths.empty()) return;
        paths.back().x.push_back(data.x);
        paths.back().y.push_back(data.y);
        paths.back().bulge.push_back(data.bulge);
    }
    void endEntity() override { in_polyline_ = false; }
    void addCircle(const DL_CircleData& data) override {
        in_polyline_ = false;
        t_cut_path path = attributed();
        path.circle = true;
        path.closed = true;
        path.cx = data.cx;
        path.cy = data.cy;
        path.radius = data.radius;
        paths.push_back(path);
    }

private:
    t_cut_path attributed() {
        t_cut_path path;
        path.layer = getAttributes().getLayer();
        path.colour = getAttributes().getColor();
        return path;
    }
    bool in_polyline_ = false;
};

// The edge from p with bulge b to q as a reader of the file takes it: the arc whose included
// angle is 4 atan(b) (radians), counter-clockwise for b > 0 (the DXF definition), its centre on
// the chord's bisector; `from` is the angle of p seen from the centre.
struct t_bulge_arc {
    double cx, cy, r, from, included;
};

inline t_bulge_arc bulge_arc(double px, double py, double qx, double qy, double b) {
    const double chord = std::hypot(qx - px, qy - py);
    const double offset = chord * (1.0 - b * b) / (4.0 * b);  // centre's distance left of p -> q
    const double cx = (px + qx) / 2.0 - (qy - py) / chord * offset;
    const double cy = (py + qy) / 2.0 + (qx - px) / chord * offset;
    return {cx, cy, std::hypot(px - cx, py - cy), std::atan2(py - cy, px - cx), 4.0 * std::atan(b)};
}

// Problems one per line, for a failure message.
inline std::string listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace batch_test
