#include "optimizer/material_summary.h"

#include <cmath>

#include "core/arc_geometry.h"
#include "core/polygon_operations.h"

namespace {

// Area of a sheet outline. The stored field is taken when it holds the area (sheets converted
// from a run fill it); an outline read from a project file leaves it at 0, so the area then comes
// from the geometry, arcs included. Either way the totals of one sheet do not depend on whether
// it came from a run or from a file. The polygon is the outline when a hand-made record holds
// both shapes.
double outline_area(const t_shape& outline) {
    if (outline.polygon) {
        if (outline.polygon->area > 0.0) return outline.polygon->area;
        return std::fabs(polygon_area(*outline.polygon));
    }
    if (outline.circle) {
        if (outline.circle->area > 0.0) return outline.circle->area;
        return k_pi * outline.circle->radius * outline.circle->radius;
    }
    return 0.0;
}

// The area pieces can cover: the outline less its holes. A run's covered share is the placed
// area over this net area, so the holes must come off before the share turns back into an
// area; the outline alone would count the holes as covered in proportion.
double net_area(const t_nested_sheet& sheet) {
    double area = outline_area(sheet.main_shape);
    for (const t_hole& hole : sheet.holes) area -= outline_area(hole.shape);
    return area > 0.0 ? area : 0.0;
}

}  // namespace

void clear_material_summaries(t_material_summary_list& list) { list.clear(); }

void clear_waste_summaries(t_waste_summary_list& list) { list.clear(); }

void add_nested_sheet_to_material_summary(t_material_summary_list& list,
                                          const t_nested_sheet& sheet) {
    const double q = static_cast<double>(sheet.quantity);
    const double area = outline_area(sheet.main_shape);
    const double used = q * sheet.area_covered * net_area(sheet);
    const double stock_total = q * area;
    for (t_material_summary& entry : list) {
        if (entry.material != sheet.material) continue;
        entry.used = t_mixed_number::from_double(entry.used.to_double() + used);
        entry.stock_total = t_mixed_number::from_double(entry.stock_total.to_double() + stock_total);
        entry.value += q * sheet.solution_cost;
        entry.pieces += sheet.num_pieces() * sheet.quantity;
        return;
    }
    t_material_summary entry;
    entry.material = sheet.material;
    entry.used = t_mixed_number::from_double(used);
    entry.stock_total = t_mixed_number::from_double(stock_total);
    entry.value = q * sheet.solution_cost;
    entry.pieces = sheet.num_pieces() * sheet.quantity;
    list.push_back(std::move(entry));
}
