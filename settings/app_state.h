#pragma once
// The one record of interface state that outlives a run of the program: column maps,
// interface settings, window layout, the two adhesive-label settings, the version text and
// the first-start flag. All but the version text are the contents of the interface
// settings file.
//
// The application object owns the record from its creation to exit and publishes it
// through g_app_state; only the GUI thread reads or changes it, so it needs no lock.
#include <memory>
#include <string>

#include "settings/column_settings.h"
#include "settings/interface_settings.h"

// The program's version before start-up appends its release suffix.
inline constexpr const char* k_program_version = "2023.2.1.0";

struct t_app_state {
    t_column_settings column_settings;
    t_interface_settings interface_settings;
    // Null until start-up creates the layout with its defaults; the settings file is
    // written without a layout section while it is null.
    std::unique_ptr<t_interface_layout> layout;
    t_label_print_settings demand_labels;     // adhesive labels of parts
    t_label_print_settings inventory_labels;  // adhesive labels of stock
    std::string version = k_program_version;  // UTF-8; not stored in the settings file
    bool first_start = true;
};

// The application's interface state, or null before it is created and after exit.
// Not owning: the application object owns the record.
extern t_app_state* g_app_state;

// The interface settings in force: those of g_app_state, or the defaults while it does not
// exist (windows built by tests, or before start-up).
const t_interface_settings& current_interface_settings();

// Start-up's first step of the windowed program: a new layout with its start-up values
// (no width list in use, stock priority and price shown), then set_default_columns and
// set_default_layout. The interface settings file is read after this.
void create_start_up_layout(t_app_state& state);
