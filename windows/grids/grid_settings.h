#pragma once
// Where the grids read the application's records, with the program's defaults standing in
// while a record does not exist (a grid built before start-up, or in a test).
#include "settings/column_settings.h"
#include "settings/font_record.h"

const t_column_settings& grid_columns();
// Columns of a grid: the entries of its width list less the row-label entry.
int parts_grid_column_count();
int stock_grid_column_count();
const t_font_spec& grid_font();
// The manager's fraction setting (round_to_fractional_index), 0 without a manager.
int grid_fraction_index();
