#include "optimizer/run_phases.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "optimizer/linear_feeding.h"
#include "optimizer/rectangular_feeding.h"
#include "optimizer/result_summaries.h"
#include "optimizer/true_shape_feeding.h"

namespace {

constexpr int k_engine_type_linear = 1;
constexpr int k_engine_type_rectangular = 2;

// Whether the walk compares the engine's placed count with the group's demand after a group.
enum class t_group_end {
    checked,    // the group was handled (or had nothing to run): compare
    unchecked,  // no engine run to judge: a handled material, a failed scaling, no engine
};

// The walk common to the three phases. `handle_row` gets the row that opens a group, the
// phase's result and the group's part-quantity sum to fill.
template <class t_handle_row>
t_run_result walk_part_rows(t_optimization_manager& m, const t_progress_callback& progress,
                            int32_t t_optimization_manager::*placed_count,
                            t_handle_row&& handle_row) {
    t_run_result result;
    m.progress_callback = progress;
    for (const t_part_row& row : m.parts.items) {
        if (progress) progress();
        if (m.is_stopped()) break;
        m.*placed_count = 0;
        int32_t part_sum = 0;
        if (handle_row(row, result, part_sum) == t_group_end::unchecked) continue;
        if (part_sum != 0 && part_sum != m.*placed_count && result.code == k_run_ok)
            result.code = k_run_not_all_placed;
    }
    return result;
}

// Copies the rows in use that `takes` accepts into `group`, in list order; returns the number
// of pieces they ask for. A row below 0 asks for none: the engines are fed row by row up to
// this total, so a negative count would take pieces from the rows after it. The sum is taken
// in 64 bits and saturates at the int32 range: quantities come from files and a few large
// ones must not wrap around into a small or negative count.
template <class t_list, class t_takes>
int32_t copy_group_rows(const t_list& rows, t_takes&& takes, t_list& group) {
    int64_t quantity = 0;
    for (const auto& row : rows.items) {
        if (row.use_it == 0 || !takes(row)) continue;
        group.items.push_back(row);
        quantity += std::max(row.quantity, 0);
    }
    return static_cast<int32_t>(std::min<int64_t>(quantity, std::numeric_limits<int32_t>::max()));
}

// Materials as a set: the walks look a material up once per part row, and a project may hold
// hundreds of thousands of rows.
using t_material_set = std::set<std::u16string>;

bool contains(const t_material_set& materials, const t_wide_string& material) {
    return materials.count(material.str()) != 0;
}

// The materials that need the true-shape engine: those of a shaped part or sheet in use. One
// pass over the rows, so the walks need not ask the lists again for every row.
t_material_set shaped_materials(const t_optimization_manager& m) {
    t_material_set materials;
    for (const t_part_row& row : m.parts.items)
        if (row.is_shaped_piece()) materials.insert(row.material.str());
    for (const t_stock_row& row : m.stock.items)
        if (row.is_shaped_sheet()) materials.insert(row.material.str());
    return materials;
}

const t_stock_row* stock_row_at(const t_optimization_manager& m, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m.stock.items.size()) return nullptr;
    return &m.stock.items[static_cast<size_t>(index)];
}

// ---- the seams to the rectangular and linear engines ----
//
// Each feeds its engine with the group (parameters first, then the records) and runs it once,
// the engine's results hook appending to the manager's result list; it returns whether an
// engine run took place. A rectangular group counts as run also when its strategy setting
// selects no strategy: its pieces are then missing (code 9, the setting named).

bool feed_rectangular_engine(t_optimization_manager& m, const t_parts_list& parts,
                             int32_t part_copies, const t_stock_list& stock, int32_t stock_copies) {
    set_rectangular_engine_parameters(m, m.rectangular_scale);
    load_rectangular_engine(m, parts, part_copies, stock, stock_copies);
    return true;
}

bool feed_linear_engine(t_optimization_manager& m, const t_parts_list& parts,
                        int32_t part_copies, const t_stock_list& stock, int32_t stock_copies) {
    return feed_linear_group(m, parts, part_copies, stock, stock_copies);
}

// Runs a rectangular group and stamps the sheets it added with the group's material and their
// stock row's label and grain.
bool run_rectangular_group(t_optimization_manager& m, const t_wide_string& material,
                           const t_parts_list& parts, int32_t part_copies,
                           const t_stock_list& stock, int32_t stock_copies) {
    const size_t noted = m.rectangular_results.size();
    if (!feed_rectangular_engine(m, parts, part_copies, stock, stock_copies)) return false;
    for (size_t i = noted; i < m.rectangular_results.size(); ++i) {
        t_board_stock& board = m.rectangular_results[i].board;
        if (const t_stock_row* row = stock_row_at(m, board.stock_index)) {
            board.label = row->label;
            board.grain = row->grain;
        }
        board.material = material;
    }
    return true;
}

// Runs a linear group and stamps the bars it added with the group's material and each piece
// with its part row's label.
bool run_linear_group(t_optimization_manager& m, const t_wide_string& material,
                      const t_parts_list& parts, int32_t part_copies, const t_stock_list& stock,
                      int32_t stock_copies) {
    const size_t noted = m.linear_results.size();
    if (!feed_linear_engine(m, parts, part_copies, stock, stock_copies)) return false;
    for (size_t i = noted; i < m.linear_results.size(); ++i) {
        t_bar_result& bar = m.linear_results[i];
        bar.material = material;
        for (t_bar_piece& piece : bar.pieces) {
            const int32_t r = piece.row_index;
            if (r >= 0 && static_cast<size_t>(r) < m.parts.items.size())
                piece.label = m.parts.items[static_cast<size_t>(r)].label;
        }
    }
    return true;
}

// A part or stock row of the linear engine: a bar piece, or a row without an outline that
// has a length or width of exactly 0.
template <class t_row>
bool is_linear_row(const t_row& row, double width) {
    if (row.width.to_double() != width) return false;
    return row.kind == 1 || (!row.has_main_shape() &&
                             (row.length.to_double() == 0.0 || row.width.to_double() == 0.0));
}

}  // namespace

t_run_result optimize_rectangular_parts(t_optimization_manager& m,
                                        const t_progress_callback& progress) {
    m.rectangular_scale = 1.0;
    m.rectangular_digits = 0;
    t_material_set handled;
    const t_material_set shaped = shaped_materials(m);
    const t_run_result result = walk_part_rows(
        m, progress, &t_optimization_manager::rectangular_placed_count,
        [&](const t_part_row& first, t_run_result& r, int32_t& part_sum) {
            const t_wide_string material = first.material;
            if (contains(handled, material)) return t_group_end::unchecked;
            handled.insert(material.str());
            // The material belongs to the true-shape phase as a whole.
            if (contains(shaped, material)) return t_group_end::checked;
            t_parts_list parts;
            part_sum = copy_group_rows(
                m.parts,
                [&](const t_part_row& row) {
                    return row.material == material && row.is_rectangular_piece();
                },
                parts);
            if (parts.items.empty()) return t_group_end::checked;
            t_stock_list stock;
            const int32_t stock_sum = copy_group_rows(
                m.stock,
                [&](const t_stock_row& row) {
                    return row.material == material && row.is_rectangular_sheet();
                },
                stock);
            if (stock.items.empty()) {
                r.code = k_run_not_all_placed;
                return t_group_end::checked;
            }
            t_mixed_number offending;
            if (!parts.find_integer_scale(stock, m.technical_parameters,
                                          k_engine_type_rectangular, m.rectangular_scale,
                                          m.rectangular_digits, offending)) {
                r.code = k_run_scale_failed;
                r.values[0] = offending;
                return t_group_end::unchecked;
            }
            if (!run_rectangular_group(m, material, parts, part_sum, stock, stock_sum))
                return t_group_end::unchecked;
            // The pieces stayed out because of the setting, not the stock: say which. A failed
            // scaling of an earlier group stays the run's message.
            const int32_t strategy = m.technical_parameters.rectangular.which_optimization_engine;
            if (part_sum > 0 && !rectangular_strategy_known(strategy) && r.code != k_run_scale_failed) {
                r.code = k_run_not_all_placed;
                r.indices[0] = k_unplaced_no_strategy;
                r.indices[1] = strategy;
            }
            return t_group_end::checked;
        });
    summarize_rectangular_phase(m);
    if (progress) progress();
    return result;
}

t_run_result optimize_linear_parts(t_optimization_manager& m, const t_progress_callback& progress) {
    m.linear_scale = 1.0;
    m.linear_digits = 0;
    // (material, width) pairs; widths compare exactly.
    std::vector<std::pair<t_wide_string, double>> handled;
    const t_run_result result = walk_part_rows(
        m, progress, &t_optimization_manager::linear_placed_count,
        [&](const t_part_row& first, t_run_result& r, int32_t& part_sum) {
            const t_wide_string material = first.material;
            const double width = first.width.to_double();
            const auto key = std::make_pair(material, width);
            if (std::find(handled.begin(), handled.end(), key) != handled.end())
                return t_group_end::unchecked;
            handled.push_back(key);
            t_parts_list parts;
            part_sum = copy_group_rows(
                m.parts,
                [&](const t_part_row& row) {
                    return row.material == material && is_linear_row(row, width);
                },
                parts);
            if (parts.items.empty()) return t_group_end::checked;
            t_stock_list stock;
            const int32_t stock_sum = copy_group_rows(
                m.stock,
                [&](const t_stock_row& row) {
                    return row.material == material && is_linear_row(row, width);
                },
                stock);
            if (stock.items.empty()) {
                r.code = k_run_not_all_placed;
                return t_group_end::checked;
            }
            t_mixed_number offending;
            if (!parts.find_integer_scale(stock, m.technical_parameters, k_engine_type_linear,
                                          m.linear_scale, m.linear_digits, offending)) {
                r.code = k_run_scale_failed;
                r.values[0] = offending;
                return t_group_end::unchecked;
            }
            return run_linear_group(m, material, parts, part_sum, stock, stock_sum)
                       ? t_group_end::checked
                       : t_group_end::unchecked;
        });
    summarize_linear_results(m);
    if (progress) progress();
    return result;
}

t_run_result optimize_true_shape_parts(t_optimization_manager& m,
                                       const t_progress_callback& progress) {
    t_material_set handled;
    const t_material_set shaped = shaped_materials(m);
    const t_run_result result = walk_part_rows(
        m, progress, &t_optimization_manager::true_shape_placed_count,
        [&](const t_part_row& first, t_run_result& r, int32_t& part_sum) {
            const t_wide_string material = first.material;
            if (contains(handled, material)) return t_group_end::unchecked;
            // Only materials with a true shape somewhere come here; the others are not even
            // marked handled, so their later rows are looked up again with the same outcome.
            if (!contains(shaped, material)) return t_group_end::checked;
            handled.insert(material.str());
            t_parts_list parts;
            part_sum = copy_group_rows(
                m.parts,
                [&](const t_part_row& row) {
                    return row.material == material && row.is_nestable();
                },
                parts);
            if (parts.items.empty()) return t_group_end::checked;
            // Copying a group with large outlines takes a while: a stop seen meanwhile ends
            // the group without a run, as a stop during the engine's preparation does.
            if (m.is_stopped()) return t_group_end::checked;
            t_stock_list stock;
            const int32_t stock_sum = copy_group_rows(
                m.stock,
                [&](const t_stock_row& row) {
                    return row.material == material &&
                           (row.is_rectangular_sheet() || (row.has_main_shape() && !row.is_bar()));
                },
                stock);
            if (stock.items.empty()) {
                r.code = k_run_not_all_placed;
                return t_group_end::checked;
            }
            const size_t noted = m.true_shape_results.size();
            set_true_shape_engine_parameters(m);
            run_true_shape_engine(m, parts, part_sum, stock, stock_sum);
            for (size_t i = noted; i < m.true_shape_results.size(); ++i) {
                t_nested_sheet& sheet = m.true_shape_results[i];
                if (const t_stock_row* row = stock_row_at(m, sheet.index)) sheet.label = row->label;
                sheet.material = material;
            }
            return t_group_end::checked;
        });
    summarize_true_shape_results(m);
    if (progress) progress();
    return result;
}
