#include "optimizer/run_driver.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/file_io.h"
#include "core/platform/steady_clock.h"
#include "engines/true_shape/true_shape_optimizer.h"
#include "optimizer/run_phases.h"
#include "project/written_size.h"

namespace {

// A tested value with the index it reports and the tolerance of its decimal test.
struct t_checked_value {
    const t_mixed_number* value;
    int32_t index;
    double tolerance;
};

bool has_decimals(const t_mixed_number& value, double tolerance) {
    // The whole part alone decides; a non-finite one has no decimals to speak of.
    const double w = value.whole;
    return std::fabs(w - std::trunc(w)) > tolerance;
}

bool is_fraction(const t_mixed_number& value) { return value.numerator != 0; }

// The parameters the check tests, in index order.
void parameter_values(const t_technical_parameters& p, std::vector<t_checked_value>& out) {
    const double rt = p.rectangular.precision;
    const double lt = p.linear.precision;
    out.push_back({&p.rectangular.cutter_thickness, k_index_rectangular_cutter_thickness, rt});
    out.push_back({&p.rectangular.maximal_cut_length, k_index_rectangular_maximal_cut_length, rt});
    out.push_back({&p.rectangular.minimal_break_width, k_index_rectangular_minimal_break_width, rt});
    out.push_back({&p.rectangular.minimal_useful_size, k_index_rectangular_minimal_useful_size, rt});
    out.push_back({&p.rectangular.size_tolerance, k_index_rectangular_size_tolerance, rt});
    out.push_back({&p.rectangular.edge_band_tollerance, k_index_rectangular_edge_band_tollerance, rt});
    out.push_back({&p.linear.cutter_thickness, k_index_linear_cutter_thickness, lt});
    out.push_back({&p.linear.minimal_useful_size, k_index_linear_minimal_useful_size, lt});
    out.push_back({&p.linear.waste_less_equal_to, k_index_linear_waste_less_equal_to, lt});
    out.push_back({&p.linear.waste_greater_equal_to, k_index_linear_waste_greater_equal_to, lt});
}

// Every value of the check in its order; the two checks differ only in the order of the last
// two grinding allowances and trims (`right_first`).
std::vector<t_checked_value> checked_values(const t_optimization_manager& m, bool right_first) {
    std::vector<t_checked_value> values;
    const double tolerance = m.technical_parameters.rectangular.precision;
    const int32_t n = m.parts.count();
    values.reserve(static_cast<size_t>(n + m.stock.count()) * 6 + 10);
    for (int32_t i = 0; i < n; ++i) {
        const t_part_row& row = m.parts.items[static_cast<size_t>(i)];
        const t_grinding& g = row.grinding;
        values.push_back({&row.length, i, tolerance});
        values.push_back({&row.width, i, tolerance});
        values.push_back({&g.top_thick, i, tolerance});
        values.push_back({&g.left_thick, i, tolerance});
        values.push_back({right_first ? &g.right_thick : &g.bottom_thick, i, tolerance});
        values.push_back({right_first ? &g.bottom_thick : &g.right_thick, i, tolerance});
    }
    for (int32_t j = 0; j < m.stock.count(); ++j) {
        const t_stock_row& row = m.stock.items[static_cast<size_t>(j)];
        values.push_back({&row.length, n + j, tolerance});
        values.push_back({&row.width, n + j, tolerance});
        values.push_back({&row.trim_top, n + j, tolerance});
        values.push_back({&row.trim_left, n + j, tolerance});
        values.push_back({right_first ? &row.trim_right : &row.trim_bottom, n + j, tolerance});
        values.push_back({right_first ? &row.trim_bottom : &row.trim_right, n + j, tolerance});
    }
    parameter_values(m.technical_parameters, values);
    return values;
}

// Idle again; a stop asked of this run has been served and must not reach the next one.
void end_run(t_optimization_manager& m) {
    m.stopped.store(1);
    m.clear_stop_request();
}

}  // namespace

void find_first_decimal_value(t_optimization_manager& manager, double& value) {
    manager.first_decimal_index = k_index_none;
    for (const t_checked_value& checked : checked_values(manager, true)) {
        if (has_decimals(*checked.value, checked.tolerance)) {
            manager.first_decimal_index = checked.index;
            value = checked.value->whole;
            return;
        }
    }
}

void find_first_fraction_value(t_optimization_manager& manager, t_mixed_number& value) {
    manager.first_fraction_index = k_index_none;
    for (const t_checked_value& checked : checked_values(manager, false)) {
        if (is_fraction(*checked.value)) {
            manager.first_fraction_index = checked.index;
            value = *checked.value;
            return;
        }
    }
}

void clear_results(t_optimization_manager& m) {
    m.rectangular_results.clear();
    m.linear_results.clear();
    m.true_shape_results.clear();
    m.used_stock_rectangular.clear();
    m.used_parts_rectangular.clear();
    clear_waste_summaries(m.rectangular_usable_wastes);
    clear_waste_summaries(m.rectangular_scrap_wastes);
    clear_material_summaries(m.rectangular_material_summaries);
    m.used_stock_linear.clear();
    m.used_parts_linear.clear();
    clear_waste_summaries(m.linear_usable_wastes);
    clear_waste_summaries(m.linear_scrap_wastes);
    clear_material_summaries(m.linear_material_summaries);
    m.used_stock_true_shape.clear();
    m.used_parts_true_shape.clear();
    clear_material_summaries(m.true_shape_material_summaries);
}

t_run_result run_optimization(t_optimization_manager& m, const t_progress_callback& progress) {
    m.stopped.store(0);
    // A stop asked before this point (between Start and the thread's entry) still counts.
    if (m.stop_requested.load()) m.stopped.store(1);
    // A new run makes an accepted result final.
    m.parts_backup.reset();
    m.stock_backup.reset();
    m.named_quantities_backup.reset();
    m.named_amounts_backup.reset();
    m.named_counts_backup.reset();
    clear_results(m);
    m.rectangular_seconds = 0.0;
    m.linear_seconds = 0.0;
    m.true_shape_seconds = 0.0;

    double decimal_value = 0.0;
    t_mixed_number fraction_value;
    find_first_decimal_value(m, decimal_value);
    find_first_fraction_value(m, fraction_value);
    if (m.first_decimal_index != k_index_none && m.first_fraction_index != k_index_none) {
        t_run_result mixed;
        mixed.code = k_run_mixed_units;
        mixed.indices[0] = m.first_decimal_index;
        mixed.indices[1] = m.first_fraction_index;
        mixed.values[0] = fraction_value;
        mixed.reals[0] = decimal_value;
        m.last_run_result = mixed;
        end_run(m);
        return mixed;
    }

    if (const t_run_result size = check_run_size(m); size.code != k_run_ok) {
        m.last_run_result = size;
        end_run(m);
        return size;
    }

    double start = steady_seconds();
    const t_run_result rectangular = optimize_rectangular_parts(m, progress);
    m.rectangular_seconds = steady_seconds() - start;
    t_run_result linear;
    t_run_result true_shape;
    if (!m.is_stopped()) {
        start = steady_seconds();
        linear = optimize_linear_parts(m, progress);
        m.linear_seconds = steady_seconds() - start;
        if (!m.is_stopped()) {
            start = steady_seconds();
            true_shape = optimize_true_shape_parts(m, progress);
            m.true_shape_seconds = steady_seconds() - start;
        }
    }
    end_run(m);

    const t_run_result& result = rectangular.code != k_run_ok  ? rectangular
                                 : true_shape.code != k_run_ok ? true_shape
                                                               : linear;
    m.last_run_result = result;
    return result;
}

// The most orientations one part row in use of the true-shape phase asks for, and the row
// (0-based; -1 for none): every rotation of its step or table, twice when it may be mirrored; a
// disc without holes turns once.
std::pair<int64_t, int32_t> most_part_orientations(const t_optimization_manager& m) {
    std::set<std::u16string> shaped;
    for (const t_part_row& row : m.parts.items)
        if (row.is_shaped_piece()) shaped.insert(row.material.str());
    for (const t_stock_row& row : m.stock.items)
        if (row.is_shaped_sheet()) shaped.insert(row.material.str());
    const double precision = m.technical_parameters.true_shape.precision;
    std::pair<int64_t, int32_t> most{0, -1};
    for (size_t i = 0; i < m.parts.items.size(); ++i) {
        const t_part_row& row = m.parts.items[i];
        if (row.use_it == 0 || row.quantity <= 0 || !row.is_nestable() || !shaped.contains(row.material.str()))
            continue;
        const bool plain_disc = row.has_main_shape() && row.shape->main_shape->circle &&
                                !row.shape->main_shape->polygon && row.shape->hole_count() == 0;
        const int64_t rotations = plain_disc                  ? 1
                                  : row.rotation_count() > 0 ? row.rotation_count()
                                                             : rotations_of_step(row.rotation_step, precision);
        const int64_t orientations = rotations * (row.allow_mirror != 0 ? 2 : 1);
        if (orientations > most.first) most = {orientations, static_cast<int32_t>(i)};
    }
    return most;
}

t_run_result check_run_size(const t_optimization_manager& m) {
    int64_t pieces = 0;
    for (const t_part_row& row : m.parts.items)
        if (row.use_it != 0 && row.quantity > 0) pieces += row.quantity;
    int64_t stock = 0;
    for (const t_stock_row& row : m.stock.items)
        if (row.use_it != 0 && row.quantity > 0) stock += row.quantity;
    t_run_result result;
    if (pieces > k_max_run_items || stock > k_max_run_items) {
        const bool by_pieces = pieces > k_max_run_items;
        result.code = k_run_too_large;
        result.indices[0] = by_pieces ? k_too_large_pieces : k_too_large_stock;
        result.reals[0] = static_cast<double>(by_pieces ? pieces : stock);
        result.reals[1] = static_cast<double>(k_max_run_items);
        return result;
    }
    // Each orientation of a part is a grown outline and its rasters, built before the first
    // placement and tried at every one: a step of a hundredth of a degree would prepare for hours.
    if (const auto [orientations, row] = most_part_orientations(m); orientations > k_max_part_orientations) {
        result.code = k_run_too_large;
        result.indices[0] = k_too_large_orientations;
        result.indices[1] = row;
        result.reals[0] = static_cast<double>(orientations);
        result.reals[1] = static_cast<double>(k_max_part_orientations);
        return result;
    }
    // Only a run that no project file could keep, whatever it places, is refused: its parts and
    // stock alone exceed the bound. Any other may leave a result that fits (identical sheets
    // are written once, pieces may stay unplaced), so it runs, and a result too large is told
    // at its save, where the whole result is known.
    const std::uintmax_t written = least_run_result_size(m.parts, m.stock);
    if (written > k_largest_read_file) {
        result.code = k_run_too_large;
        result.indices[0] = k_too_large_result;
        result.reals[0] = static_cast<double>(written);
        result.reals[1] = static_cast<double>(k_largest_read_file);
    }
    return result;
}

t_run_result run_optimization(const t_progress_callback& progress) {
    return run_optimization(*g_optimization_manager, progress);
}
