#include "optimizer/material_summary.h"

void clear_material_summaries(t_material_summary_list& list) { list.clear(); }

void clear_waste_summaries(t_waste_summary_list& list) { list.clear(); }

void add_nested_sheet_to_material_summary(t_material_summary_list& list,
                                          const t_nested_sheet& sheet) {
    const double q = static_cast<double>(sheet.quantity);
    // The sheet's area from its stored field or its geometry (nested_outline_area): a sheet
    // gives the same totals whether it came from a run or from a file. The covered share is
    // a share of the outline less its holes, so the holes come off before it turns back into
    // an area.
    const double area = nested_outline_area(sheet.main_shape);
    const double used = q * sheet.area_covered * nested_sheet_net_area(sheet);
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
