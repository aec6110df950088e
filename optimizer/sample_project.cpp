/*
 * Fills the manager's parts and stock lists with fixed rows. polygon_shape and circle_shape build
 * the outlines, and set_part and set_stock turn them into rows. Both go through part_shape, which
 * measures the main outline before it attaches the holes and hands the box back for the row's
 * length and width. Each list is first refilled with default rows, because the rows are then
 * written by index.
 */
#include "optimizer/sample_project.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

// Parts and stock share this one string: a material with parts but no stock of its own would end a
// run with code 9.
const char* const k_material = "metal";

// An arc record of one edge, with only the fields the sample states.
struct t_sample_arc {
    // The edge from the vertex of this index to the next one; it must be below the number of
    // points, as polygon_shape does not check it.
    int32_t edge;
    uint8_t direction;  // 0 counter-clockwise, 1 clockwise
    t_point centre;
    double radius;
    double start_angle;
    double end_angle;
    double sweep_angle;
};

t_shape polygon_shape(std::initializer_list<t_point> points, std::initializer_list<t_sample_arc> arcs = {})
{
    t_polygon polygon;
    // Must come first: the vertices and edges are written by index below.
    polygon.construct_sized(static_cast<int32_t>(points.size()));
    size_t i = 0;
    for (const t_point& p : points) {
        polygon.vertices[i].x = p.x;
        polygon.vertices[i].y = p.y;
        ++i;
    }
    for (const t_sample_arc& a : arcs) {
        t_arc& edge = polygon.edges[static_cast<size_t>(a.edge)];
        edge.is_arc = 1;
        edge.direction = a.direction;
        edge.centre = a.centre;
        edge.radius = a.radius;
        edge.start_angle = a.start_angle;
        edge.end_angle = a.end_angle;
        edge.sweep_angle = a.sweep_angle;
    }
    t_shape shape;
    shape.polygon = std::move(polygon);
    return shape;
}

// The area is stored as given, not worked out from the radius, so the two must change together:
// radius 8 goes with pi * 64 = 201.06.
t_shape circle_shape(double centre_x, double centre_y, double radius, double area)
{
    t_circle circle;
    circle.centre_x = centre_x;
    circle.centre_y = centre_y;
    circle.radius = radius;
    circle.area = area;
    t_shape shape;
    shape.circle = circle;
    return shape;
}

// A part shape of `main` whose boxes are computed before `holes` are appended.
t_part_shape part_shape(t_shape main, std::vector<t_shape> holes, double& box_width, double& box_height)
{
    t_part_shape shape;
    shape.main_shape = std::move(main);
    t_shape& outline = *shape.main_shape;
    if (outline.polygon) outline.polygon->update_bounding_box();
    if (outline.circle) outline.circle->update_bounding_box();
    outline.update_bounding_box();
    shape.update_bounding_boxes();
    // Without a polygon the circle is read unchecked, so `main` must hold one of the two.
    box_width = outline.polygon ? outline.polygon->width : outline.circle->width;
    box_height = outline.polygon ? outline.polygon->height : outline.circle->height;
    for (t_shape& hole : holes) shape.holes->push_back(std::move(hole));
    return shape;
}

void set_part(t_part_row& row, int32_t quantity, uint32_t color, t_shape main, std::vector<t_shape> holes = {})
{
    double width = 0.0;
    double height = 0.0;
    row.shape = part_shape(std::move(main), std::move(holes), width, height);
    row.quantity = quantity;
    row.rotation_step = 90.0;
    row.label = t_wide_string();
    row.material = t_wide_string::from_utf8(k_material);
    row.color = color;
    // The box gives length from its width and width from its height: the first part, 120 by 80,
    // gets length 120 and width 80.
    row.length = t_mixed_number::from_double(width);
    row.width = t_mixed_number::from_double(height);
}

void set_stock(t_stock_row& row, int32_t quantity, t_shape main, std::vector<t_shape> holes = {})
{
    double width = 0.0;
    double height = 0.0;
    row.shape = part_shape(std::move(main), std::move(holes), width, height);
    row.quantity = quantity;
    row.label = t_wide_string();
    row.material = t_wide_string::from_utf8(k_material);
    row.length = t_mixed_number::from_double(width);
    row.width = t_mixed_number::from_double(height);
}

}  // namespace

void build_sample_project(t_optimization_manager& manager)
{
    t_parts_list& parts = manager.parts;
    parts.clear();
    parts.items.assign(6, t_part_row{});
    std::vector<t_part_row>& p = parts.items;

    set_part(p[0], 10, 255, polygon_shape({{0, 0}, {120, 0}, {120, 80}, {0, 80}}),
             {polygon_shape({{20, 20}, {100, 20}, {100, 60}, {20, 60}})});
    // Edge 0 runs from (0, 20) to (80, 20) around (40, 20): clockwise from 180 to 0 degrees it
    // passes 90, so the arch peaks at y = 20 + 40 = 60.
    set_part(p[1], 25, 128,
             polygon_shape({{0, 20}, {80, 20}, {60, 20}, {60, 0}, {20, 0}, {20, 20}},
                           {{0, 1, {40, 20}, 40, 180, 0, 180}}));
    set_part(p[2], 10, 33023,
             polygon_shape({{100, 80}, {80, 100}, {40, 100}, {40, 120}, {0, 120}, {0, 0}, {60, 0}, {100, 0}},
                           {{0, 0, {80, 60}, 30, 50, 90, 40}}));
    set_part(p[3], 11, 4210688,
             polygon_shape({{100, 0}, {100, 20}, {130, 26}, {140, 40}, {180, 40}, {180, 12}}));
    set_part(p[4], 50, 65280, circle_shape(10, 10, 8, 201.06192982974676));
    set_part(p[5], 49, 16711680, polygon_shape({{14, 10}, {14, 20}, {0, 20}, {0, 0}, {30, 0}, {30, 10}}));
    parts.unchanged = 0;

    t_stock_list& stock = manager.stock;
    delete_stock_rows(stock.items);
    stock.items.assign(3, t_stock_row{});
    std::vector<t_stock_row>& s = stock.items;

    // The hole's edge 0 turns counter-clockwise from 180 to 0 degrees, through 270, so it bulges
    // away from the rectangle down to y = 40 - 30 = 10.
    set_stock(s[0], 2, polygon_shape({{0, 320}, {0, 0}, {500, 0}, {480, 180}}),
              {polygon_shape({{100, 40}, {160, 40}, {160, 80}, {100, 80}}, {{0, 0, {130, 40}, 30, 180, 0, 180}})});
    set_stock(s[1], 7, polygon_shape({{0, 0}, {0, 400}, {440, 360}, {440, 0}}),
              {circle_shape(70, 60, 20, 1256.6370614359173)});
    set_stock(s[2], 6, circle_shape(0, 0, 200, 125663.70614359173));
    stock.unchanged = 0;
}

void build_sample_project()
{
    build_sample_project(*g_optimization_manager);
}
