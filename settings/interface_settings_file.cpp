/*
 * Saves and restores the program state through one XML document, leaving the keys inside each
 * section to that section's own writer and reader. Saving builds the whole tree in memory and
 * hands it over in one call at the end. Loading parses the file and checks the root before it
 * touches the state, then fills the sections one after another.
 */
#include "settings/interface_settings_file.h"

#include <pugixml.hpp>

#include "core/file_io.h"
#include "core/platform/c_locale.h"
#include "core/xml_values.h"
#include "settings/column_settings_xml.h"
#include "settings/interface_settings_xml.h"

bool save_interface_settings(const t_app_state& state, std::string_view path)
{
    const t_scoped_c_numeric_locale c_numbers;
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("data");
    pugi::xml_node settings = root.append_child("interface_settings");
    write_interface_settings_xml(state.interface_settings, settings);
    pugi::xml_node labels = settings.append_child("adhesive_labels");
    write_label_print_settings_xml(state.demand_labels, labels.append_child("demand_labels"));
    write_label_print_settings_xml(state.inventory_labels, labels.append_child("inventory_labels"));
    if (state.layout)
        write_interface_layout_xml(*state.layout, root.append_child("interface_layout"));
    write_column_settings_xml(state.column_settings, root.append_child("columns"));
    append_bool_element(root, "first_start", state.first_start);
    return replace_with_xml_document(document, path);
}

bool load_interface_settings(t_app_state& state, std::string_view path, t_keys_taken* taken)
{
    // Cleared ahead of the early returns, so a caller that reuses its list sees no entries of an
    // earlier load even when this one fails.
    if (taken != nullptr)
        taken->clear();
    pugi::xml_document document;
    if (!load_xml_document(document, path))
        return false;
    const pugi::xml_node root = document.child("data");
    if (!root)
        return false;

    const t_scoped_c_numeric_locale c_numbers;
    // The older combined file keeps the import orders directly under its root.
    const pugi::xml_node columns = root.child("columns");
    read_column_settings_xml(state.column_settings, columns ? columns : root, taken);
    read_bool_key(root, "first_start", state.first_start, taken);
    // The label records sit inside this element, so a file without it leaves them alone as well.
    if (const pugi::xml_node settings = root.child("interface_settings")) {
        read_interface_settings_xml(state.interface_settings, settings, taken);
        if (const pugi::xml_node labels = settings.child("adhesive_labels")) {
            if (const pugi::xml_node demand = labels.child("demand_labels"))
                read_label_print_settings_xml(state.demand_labels, demand, taken);
            if (const pugi::xml_node inventory = labels.child("inventory_labels"))
                read_label_print_settings_xml(state.inventory_labels, inventory, taken);
        }
    }
    // Both sides must exist: a layout in the file is passed over while the state holds no layout
    // object to fill.
    if (const pugi::xml_node layout = root.child("interface_layout"); layout && state.layout)
        read_interface_layout_xml(*state.layout, layout, taken);
    return true;
}

bool save_interface_settings(std::string_view path)
{
    // The null test stands first, so && keeps the dereference from running without a state.
    return g_app_state != nullptr && save_interface_settings(*g_app_state, path);
}

bool load_interface_settings(std::string_view path)
{
    return g_app_state != nullptr && load_interface_settings(*g_app_state, path);
}
