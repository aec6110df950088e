#pragma once
// Per-material totals of a run's results and the entries of the waste lists, as the
// statistics show them. The manager keeps one list of each per engine and rebuilds it after
// every phase (result_summaries.h).
//
// Every contribution is a result's value times the result's quantity (the number of
// identical sheets or bars it stands for).
#include <cstdint>
#include <vector>

#include "core/mixed_number.h"
#include "core/wide_string.h"
#include "project/nested_sheet.h"

struct t_material_summary {
    t_wide_string material;         // the key
    t_mixed_number used;            // covered area (sheets) or used length (bars)
    t_mixed_number reusable_waste;  // waste that is not scrap
    t_mixed_number scrap;           // waste below the minimal useful size
    t_mixed_number stock_total;     // area of the sheets used, or length of the bars used
    t_mixed_number cut_length;      // length of all cuts (rectangular only)
    t_mixed_number width;           // the bars' width: second key of the linear list, else 0
    double value = 0.0;             // sum of solution_cost × quantity
    int32_t pieces = 0;             // pieces placed or cut
};

// One offcut size of one material with the number of such offcuts.
struct t_waste_summary {
    t_mixed_number length;
    t_mixed_number width;  // for bars: the bar's width
    int32_t count = 0;
    t_wide_string material;
    uint8_t grain = 0;   // of the sheet it comes from (rectangular only)
    double value = 0.0;  // of one offcut: its area (or length) × the price of its sheet (bar)
};

using t_material_summary_list = std::vector<t_material_summary>;
using t_waste_summary_list = std::vector<t_waste_summary>;

// Empty the list.
void clear_material_summaries(t_material_summary_list& list);
void clear_waste_summaries(t_waste_summary_list& list);

// Adds a nested sheet N of quantity q to the entry of its material (appending one for a new
// material): with A the area of N's stock outline (the polygon's, or the circle's when the
// outline is a circle), H the area of its holes and c = N.area_covered (the share of A − H
// the pieces cover), used += q × c × (A − H), which is the area the pieces cover, and
// stock_total += q × A (both kept as plain decimals), value += q × solution_cost, pieces +=
// num_pieces × q. The waste, cut length and width totals stay 0 for nested sheets.
void add_nested_sheet_to_material_summary(t_material_summary_list& list,
                                          const t_nested_sheet& sheet);
