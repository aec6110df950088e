/*
 * Picks the record each grid setting is read from: the application's state once it has a layout,
 * otherwise a default state built on first use and kept.
 */
#include "windows/grids/grid_settings.h"

#include "optimizer/optimization_manager.h"
#include "settings/app_state.h"

namespace {

const t_app_state& defaults()
{
    static const t_app_state state = [] {
        t_app_state s;
        create_start_up_layout(s);
        return s;
    }();
    return state;
}

const t_app_state& state()
{
    return g_app_state && g_app_state->layout ? *g_app_state : defaults();
}

}  // namespace

const t_column_settings& grid_columns()
{
    // A negative length column marks the column settings as unfilled; the whole set then comes
    // from the defaults, so positions from two sources never mix.
    return state().column_settings.parts_columns.length >= 0 ? state().column_settings : defaults().column_settings;
}

int parts_grid_column_count()
{
    return state().layout->PartsColsWidth.count - 1;
}

int stock_grid_column_count()
{
    return state().layout->StockColsWidth.count - 1;
}

const t_font_spec& grid_font()
{
    return state().interface_settings.font_grid;
}

int grid_fraction_index()
{
    return g_optimization_manager ? g_optimization_manager->technical_parameters.round_to_fractional_index : 0;
}
