#pragma once
// Small fixtures of the drawing tests: shapes, pieces and sheets in world units, and a text
// measurer with fixed metrics so label placement does not depend on installed fonts.
#include <string>
#include <string_view>

#include "core/geometry.h"
#include "drawing/text_measurer.h"
#include "project/nested_sheet.h"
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
