#pragma once
// The seven tables of the statistics window as plain rows of texts, built from the
// optimisation manager's rectangular and true-shape results, and their CSV form. Bar results
// appear in no table. Numbers are written under the calling thread's numeric locale, which for
// the window and its export is the user's.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "optimizer/optimization_manager.h"
#include "settings/interface_settings.h"

enum class t_statistics_table : std::size_t {
    utilized_parts = 0,
    utilized_sheets,
    cuts,
    reused_waste,
    disposed_scrap,
    materials,
    other_statistics,
};

inline constexpr std::size_t k_statistics_table_count = 7;

// One table: column labels, row labels (1, 2, 3 ... or the fixed labels of Other statistics)
// and the cell texts, UTF-8. Cells that show a picture or a colour (Shape, Color) hold no text;
// `row_colors` keeps the colour of each row of Utilized parts (red in the low byte) and
// `row_has_shape` whether a row of Utilized parts or Utilized sheets has a drawable shape.
struct t_statistics_grid {
    std::vector<std::string> column_labels;
    std::vector<std::string> row_labels;
    std::vector<std::vector<std::string>> cells;
    std::vector<uint32_t> row_colors;
    std::vector<bool> row_has_shape;
};

using t_statistics_tables = std::array<t_statistics_grid, k_statistics_table_count>;

// The cuts of one rectangular sheet: "(top x#top y#bottom x#bottom y)" per cut, in order, no
// separator; empty for a sheet without cuts.
std::string format_sheet_cuts_text(const t_rectangular_sheet_result& sheet);

// The shapes the Shape cells of Utilized parts or Utilized sheets draw, one per row in row
// order; null for a row without a drawable shape and for every row of the other tables (an
// empty vector). The pointers are into the manager's lists and live as long as its results.
std::vector<const t_part_shape*> statistics_row_shapes(const t_optimization_manager& manager, t_statistics_table table);

// The page titles in the user's language, in page order ("Cuts (Rectangular)" ...).
std::array<std::string, k_statistics_table_count> statistics_page_titles();

// All seven tables from the manager's current results, labels in the user's language.
t_statistics_tables build_statistics_tables(const t_optimization_manager& manager);

// Which columns a table shows: a column whose flag is false (width 0 in the window) is left
// out of the CSV. An empty vector means every column is visible.
using t_statistics_visible_columns = std::array<std::vector<bool>, k_statistics_table_count>;

// The CSV bytes of the chosen tables: UTF-8 signature, one block per chosen table, ";" after
// every field, CR LF line ends.
std::string statistics_csv_text(const t_statistics_tables& tables, const t_statistics_print_options& options,
                                const t_statistics_visible_columns& visible);

// Writes statistics_csv_text to `path` through a sibling file that replaces `path` only when
// complete. False when the file cannot be written; the old file then stays as it was.
bool export_statistics_csv(const t_statistics_tables& tables, const t_statistics_print_options& options,
                           const t_statistics_visible_columns& visible, std::string_view path);
