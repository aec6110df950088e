#pragma once
// A full true-shape sheet for the drawing benchmarks: `count` labelled pieces in rows of
// `columns` cells of 200 x 125, each a rectangle, an L shape with a hole or a circle in turn,
// each in a colour of its own.
#include <initializer_list>
#include <string>
#include <utility>

#include "project/nested_sheet.h"

namespace bench_sheet {

inline t_polygon outline(std::initializer_list<t_point> points)
{
    t_polygon p;
    for (const t_point& q : points)
        p.vertices.push_back({q.x, q.y, 0});
    p.edges.assign(p.vertices.size(), t_arc{});
    p.update_bounding_box();
    return p;
}

inline t_nested_sheet sheet_of_pieces(int count, int columns)
{
    const int rows = (count + columns - 1) / columns;
    t_nested_sheet sheet;
    sheet.main_shape.polygon = outline({{0, 0}, {columns * 200.0, 0}, {columns * 200.0, rows * 125.0}, {0, rows * 125.0}});
    sheet.quantity = 1;
    for (int i = 0; i < count; ++i) {
        const double x = (i % columns) * 200.0 + 10;
        const double y = (i / columns) * 125.0 + 10;
        t_nested_piece piece;
        piece.label = t_wide_string::from_utf8("Part " + std::to_string(i));
        piece.color = 0x30A0E0 + i;
        if (i % 3 == 0) {
            piece.main_shape.polygon = outline({{x, y}, {x + 180, y}, {x + 180, y + 105}, {x, y + 105}});
        } else if (i % 3 == 1) {
            piece.main_shape.polygon =
                outline({{x, y}, {x + 180, y}, {x + 180, y + 40}, {x + 60, y + 40}, {x + 60, y + 105}, {x, y + 105}});
            t_hole hole;
            hole.shape.polygon = outline({{x + 10, y + 50}, {x + 40, y + 50}, {x + 40, y + 90}, {x + 10, y + 90}});
            piece.holes.push_back(hole);
        } else {
            t_circle c;
            c.radius = 50;
            c.centre_x = x + 90;
            c.centre_y = y + 52;
            c.update_bounding_box();
            piece.main_shape.circle = c;
        }
        sheet.pieces.push_back(std::move(piece));
    }
    return sheet;
}

}  // namespace bench_sheet
