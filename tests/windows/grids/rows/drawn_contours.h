#pragma once
// The contours a shape editor hands back for the given shapes, their containment known, as
// take_drawn_parts expects them.
#include <vector>

#include "core/contour_set.h"

inline t_contour_set contours_of(const std::vector<t_shape>& shapes)
{
    t_contour_set set;
    for (const t_shape& shape : shapes)
        set.append(shape);
    set.update_bounding_box();
    build_containment_matrix(set);
    return set;
}
