#pragma once
// The reader's side of a DXF import: the callback object dxflib reports every table entry and
// entity to. It keeps what part outlines can be made of (LINE, ARC, CIRCLE, POLYLINE and
// LWPOLYLINE with bulges, closed SPLINEs as polygons, blocks and INSERTs, expanded at once)
// and the names of the LAYER table.
//
// A parser lives for one import; it never opens files and reports no errors of its own.
// Entities it cannot use are counted in skipped_entities: a non-finite number or one beyond
// k_dxf_max_coordinate, an extrusion other than (0, 0, ±1) (the opposite direction mirrors
// x), an arc or circle without a positive radius, arcs, circles and bulged polylines under an
// INSERT of unequal X and Y scale, splines that are not taken, ellipses, entities of paper
// space, INSERTs nested deeper than k_dxf_max_insert_depth or reaching their own block. What is
// skipped inside a block definition counts once for every placement of the block.
//
// Only model space is read: entities marked as paper space (group 67), such as title frames,
// and the blocks they insert, are skipped.
//
// A SPLINE with flag value 1024 or more is taken as the polygon through its fit points (three
// or more) or else its control points, closed when its closed bit (1) is set and otherwise an
// open chain that the linking joins like any other.
//
// Everything it stores or copies counts towards k_dxf_max_items (records and vertices, block
// definitions and every placed block instance included); past it the parser sets `overflow`
// and ignores the rest of the file, so a hostile file cannot exhaust memory or time.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <dl_creationadapter.h>

#include "core/value_bounds.h"
#include "dxf/dxf_records.h"

inline constexpr int64_t k_dxf_max_items = 2000000;
// Largest coordinate or radius read, in drawing units: the bound every outline the program
// reads keeps (core/value_bounds.h).
inline constexpr double k_dxf_max_coordinate = k_max_coordinate;
inline constexpr int k_dxf_max_insert_depth = 32;

// Notification hooks: each optional, called with the values dxflib reports. Texts are UTF-16
// copies of the file's bytes (invalid UTF-8 becomes U+FFFD), valid during the call only.
struct t_dxf_hooks {
    std::function<void(std::u16string_view name)> on_layer;
    std::function<void(double x1, double y1, double z1, double x2, double y2, double z2,
                       std::u16string_view layer)> on_line;
    std::function<void(double cx, double cy, double cz, double radius, std::u16string_view layer)>
        on_circle;
    std::function<void(double cx, double cy, double cz, double radius, double start_angle,
                       double end_angle, double sx, double sy, double ex, double ey,
                       std::u16string_view layer)> on_arc;
    std::function<void(int32_t vertex_count, int32_t flags, std::u16string_view layer)> on_polyline;
    std::function<void(double x, double y, double z, double bulge)> on_vertex;
    std::function<void(std::u16string_view name, double bx, double by, double bz)> on_block;
    std::function<void()> on_block_end;
    std::function<void(std::u16string_view name, double x, double y, double z, double sx, double sy,
                       double sz, double rotation, std::u16string_view layer)> on_insert;
};

// The polyline receiving vertices, with how its vertices are to be taken.
struct t_dxf_pending_polyline {
    t_dxf_polyline polyline;
    bool mirrored = false;          // extrusion (0, 0, -1)
    bool usable = true;             // false: its vertices are counted and dropped
    bool is_spline = false;
    std::vector<t_dxf_vertex> fit;  // a spline's fit points, kept apart from its controls
};

class t_dxf_parser : public DL_CreationAdapter {
public:
    explicit t_dxf_parser(t_dxf_hooks hooks = {}) : hooks_(std::move(hooks)) {}

    // The drawing's own records (outside block definitions) and the copies INSERTs made.
    std::vector<t_dxf_line> lines;
    std::vector<t_dxf_arc> arcs;
    std::vector<t_dxf_circle> circles;
    std::vector<t_dxf_polyline> polylines;
    std::vector<t_dxf_block> blocks;       // finished definitions, in the order they were closed
    std::vector<std::string> layer_names;  // the LAYER table in file order, duplicates kept

    int32_t drawing_units = -1;   // $INSUNITS, -1 when the header has none
    int32_t skipped_entities = 0;
    int64_t item_count = 0;       // what counts towards k_dxf_max_items
    bool overflow = false;        // k_dxf_max_items was passed: the records are incomplete

    // Appends a pending polyline that has vertices to the drawing's polylines (the import
    // calls it after the read).
    void finish();

    void addLayer(const DL_LayerData& data) override;
    void addBlock(const DL_BlockData& data) override;
    void endBlock() override;
    void addLine(const DL_LineData& data) override;
    void addArc(const DL_ArcData& data) override;
    void addCircle(const DL_CircleData& data) override;
    void addPolyline(const DL_PolylineData& data) override;
    void addVertex(const DL_VertexData& data) override;
    void addSpline(const DL_SplineData& data) override;
    void addControlPoint(const DL_ControlPointData& data) override;
    void addFitPoint(const DL_FitPointData& data) override;
    void addInsert(const DL_InsertData& data) override;
    void addEllipse(const DL_EllipseData& data) override;
    using DL_CreationAdapter::setVariableInt;
    void setVariableInt(const std::string& key, int value, int code) override;

private:
    t_dxf_hooks hooks_;
    std::optional<t_dxf_pending_polyline> pending_;
    std::optional<t_dxf_block> current_block_;

    // The layer dxflib reports with the current entity.
    std::string current_layer();
    // Extrusion of the current entity: 1 normal, -1 mirrored (0, 0, -1), 0 not usable.
    int extrusion_sign();
    // Counts n items; false (and overflow set) past the limit.
    bool take(int64_t n);
    void end_pending();
    void close_block();
    // Counts a skipped entity: at once, or for every placement of the block being defined.
    void skip();
    // True for an entity of paper space outside a block definition (counted as skipped).
    bool in_paper_space();
    // A spline's control point (fit false) or fit point, kept apart until the spline ends.
    void add_spline_point(double x, double y, double z, bool fit);
    void expand_insert(const t_dxf_insert& insert, const std::string& layer);
};
