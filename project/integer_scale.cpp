// The integer scale of one run of the rectangular (engine type 2) or linear (type 1) engine.
#include <vector>

#include "core/measure_parsing.h"
#include "project/part_row.h"
#include "project/stock_row.h"
#include "project/technical_parameters.h"

namespace {

constexpr int k_engine_linear = 1;
constexpr int k_engine_rectangular = 2;

void add_band_thicknesses(std::vector<t_mixed_number>& values, const t_edge_band& band)
{
    values.insert(values.end(), {band.top_thick, band.left_thick, band.bottom_thick, band.right_thick});
}

void add_grinding_thicknesses(std::vector<t_mixed_number>& values, const t_grinding& grinding)
{
    values.insert(values.end(),
                  {grinding.top_thick, grinding.left_thick, grinding.bottom_thick, grinding.right_thick});
}

}  // namespace

// Gathers the measures that the chosen engine type takes from the parts, the stock and the
// parameters into one list and hands it to search_integer_scale, whose return value, scale, digits
// and offending value go back to the caller. For an engine type other than 1 or 2 the list holds
// only the rows' own measures.
bool t_parts_list::find_integer_scale(const t_stock_list& stock, const t_technical_parameters& parameters,
                                      int engine_type, double& scale, int& digits,
                                      t_mixed_number& offending) const
{
    const t_rectangular_parameters& rectangular = parameters.rectangular;
    std::vector<t_mixed_number> values;
    // The most that can be added: a part row gives 2 sizes, 4 band and 4 grinding thicknesses, a
    // stock row 6 values, the rectangular parameters 6. With 3 parts and 2 stock rows that is 30 +
    // 12 + 6 = 48.
    values.reserve(items.size() * 10 + stock.items.size() * 6 + 6);

    for (const t_part_row& row : items) {
        // A row that is switched off or has no pieces takes no part in the search, so its sizes
        // cannot influence the scale or be reported as offending.
        if (row.quantity == 0 || row.use_it == 0)
            continue;
        values.push_back(row.length);
        values.push_back(row.width);
        if (engine_type != k_engine_rectangular)
            continue;
        // Thicknesses matter only while they change the part size; with the option off they stay
        // out of the search.
        if (rectangular.subtract_band_thickness_from_part_size)
            add_band_thicknesses(values, row.edge_band);
        if (rectangular.add_grinding_thickness_to_part_size)
            add_grinding_thicknesses(values, row.grinding);
    }

    for (const t_stock_row& row : stock.items) {
        if (row.quantity == 0 || row.use_it == 0)
            continue;
        // Trims in the order top, left, right, bottom.
        values.insert(values.end(),
                      {row.length, row.width, row.trim_top, row.trim_left, row.trim_right, row.trim_bottom});
    }

    if (engine_type == k_engine_rectangular) {
        // Only the parameters of the engine that is to run are added; a cutter thickness set for
        // the other one has no influence.
        values.insert(values.end(), {rectangular.cutter_thickness, rectangular.minimal_break_width,
                                     rectangular.minimal_break_length_2d, rectangular.size_tolerance,
                                     rectangular.maximal_cut_length, rectangular.minimal_useful_size});
    } else if (engine_type == k_engine_linear) {
        const t_linear_parameters& linear = parameters.linear;
        values.insert(values.end(), {linear.cutter_thickness, linear.waste_less_equal_to,
                                     linear.waste_greater_equal_to, linear.minimal_useful_size});
    }

    return search_integer_scale(values, scale, digits, offending);
}
