#pragma once
// Small fixtures of the drawing tests: shapes, pieces and sheets in world units, and a text
// measurer with fixed metrics so label placement does not depend on installed fonts.
#include <string>
#include <string_view>

#include "core/geometry.h"
#include "drawing/text_measurer.h"
#include "project/nested_sheet.h"
#include "project/rectangular_result.h"
#include "tests/support/test_shapes.h"

namespace drawing_test {

inline t_polygon rectangle(double x0, double y0, double x1, double y1)
{
    return test_shapes::polygon_of({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

inline t_shape rectangle_shape(double x0, double y0, double x1, double y1)
{
    t_shape shape;
    shape.polygon = rectangle(x0, y0, x1, y1);
    return shape;
}

inline t_shape circle_shape(double cx, double cy, double r)
{
    t_circle c;
    c.radius = r;
    c.centre_x = cx;
    c.centre_y = cy;
    c.update_bounding_box();
    t_shape shape;
    shape.circle = c;
    return shape;
}

inline t_hole hole_of(t_shape shape)
{
    t_hole hole;
    hole.shape = std::move(shape);
    return hole;
}

inline t_nested_piece piece(t_shape outline, const char* label = "", int32_t colour = 0xFFFFFF, int32_t depth = 0)
{
    t_nested_piece p;
    p.main_shape = std::move(outline);
    p.label = t_wide_string::from_utf8(label);
    p.color = colour;
    p.inside_other_part = depth;
    return p;
}

inline t_mixed_point corner(double x, double y)
{
    return {t_mixed_number::from_double(x), t_mixed_number::from_double(y)};
}

// A board 100 x 60 with one part 10..50 x 20..50 (40 long, 30 wide, turnable), a waste
// 55..100 x 0..60 and a vertical cut at x 52 between them.
inline t_rectangular_sheet_result one_part_sheet()
{
    t_rectangular_sheet_result sheet;
    sheet.quantity = 1;
    sheet.board.length = t_mixed_number::from_double(100);
    sheet.board.width = t_mixed_number::from_double(60);
    t_placed_part part;
    part.length = t_mixed_number::from_double(40);
    part.width = t_mixed_number::from_double(30);
    part.top = corner(10, 20);
    part.bottom = corner(50, 50);
    part.allow_rotation = 1;
    sheet.pieces.push_back(part);
    t_waste_record waste;
    waste.top = corner(55, 0);
    waste.bottom = corner(100, 60);
    sheet.wastes.push_back(waste);
    t_cut_record cut;
    cut.top = corner(52, 0);
    cut.bottom = corner(52, 60);
    sheet.cuts.push_back(cut);
    return sheet;
}

// Every character `char_width` pixels wide, every text `height` pixels high, at any scale.
class t_fixed_measurer : public t_text_measurer {
public:
    t_fixed_measurer(int32_t char_width, int32_t height) : char_width_(char_width), height_(height) {}
    int32_t text_width(std::u16string_view text, const t_font_spec&, double) override
    {
        return static_cast<int32_t>(text.size()) * char_width_;
    }
    int32_t text_height(std::u16string_view, const t_font_spec&, double) override { return height_; }

private:
    int32_t char_width_;
    int32_t height_;
};

}  // namespace drawing_test
