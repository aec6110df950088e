#pragma once
// The interface settings file "interface.xml": everything of t_app_state but the version
// text, kept from one start to the next. Root "data" holding, in this order:
//   "interface_settings"  the interface settings, with a last child "adhesive_labels" that
//                         holds "demand_labels" and "inventory_labels";
//   "interface_layout"    the window layout, only while the state has one;
//   "columns"             the five import column orders;
//   "first_start"         0 or 1.
// The same reader takes the older combined file "tolq.xml", whose root holds the import
// orders directly and the technical parameters beside the settings.
//
// Numbers are written and read under the "C" numeric locale of the calling thread only; the
// process locale is never switched. GUI thread only (start-up and exit).
#include <string_view>

#include "core/xml_values.h"
#include "settings/app_state.h"

// Writes the file from `state`. The old file is replaced only by a complete new one, so a
// failed write (false) leaves it as it was.
bool save_interface_settings(const t_app_state& state, std::string_view path);
// Reads the file into `state`, section by section: a missing section leaves its record as
// it was. False, with nothing changed, when the file cannot be read or parsed or its root is
// not "data". Every integer or flag taken otherwise than written ("300" for a flag, "1.5" for a
// line thickness) goes to `taken` when given (cleared first), named by its place below "data"
// ("interface_settings/mirror", "columns/parts/i2", "first_start"), for the start-up to tell.
bool load_interface_settings(t_app_state& state, std::string_view path, t_keys_taken* taken = nullptr);

// The same on g_app_state; false when it does not exist.
bool save_interface_settings(std::string_view path);
bool load_interface_settings(std::string_view path);
