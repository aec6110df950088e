/*
 * Defines the global interface state pointer, supplies default settings while it is null, and
 * builds the start-up layout before setting its defaults.
 */
#include "settings/app_state.h"

t_app_state* g_app_state = nullptr;

const t_interface_settings& current_interface_settings()
{
    static const t_interface_settings defaults;
    return g_app_state ? g_app_state->interface_settings : defaults;
}

void create_start_up_layout(t_app_state& state)
{
    state.layout = std::make_unique<t_interface_layout>();
    set_default_columns(state.column_settings);
    set_default_layout(*state.layout);
}
