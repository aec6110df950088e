#pragma once
// The interface settings dialog and the language chooser without the toolkit: which list item
// a stored language selects, how a chosen name is stored, the font buttons' labels and what
// confirming the dialog writes into the interface settings.
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/font_record.h"
#include "settings/interface_settings.h"

// The item of the language lists (g_language_names) that a stored name selects: its own
// ("Chinese" selects "Chinese (Simplified)"), or "English" for a name the lists do not offer
// ("Hindi", a misspelt or empty name).
int32_t language_choice_index(std::string_view stored_name);

// The chosen name as the settings field keeps it: at most k_language_max_bytes bytes, cut at
// a character boundary.
std::string stored_language_name(std::string_view chosen);

// A font button's label: the face, ", " and the point size ("Arial, 12").
std::string font_button_label(std::string_view face, int32_t size);

// What the dialog's OK stores: the language and the three fonts (drawing, printing, grid).
struct t_interface_choices {
    std::string language;
    t_font_spec drawing_font;
    t_font_spec printing_font;
    t_font_spec grid_font;
};

// The dialog's working copies as loaded from `settings`.
t_interface_choices interface_choices(const t_interface_settings& settings);
// Confirming: the language name (bounded) and the three fonts replace those of `settings`;
// nothing else changes.
void apply_interface_choices(const t_interface_choices& choices, t_interface_settings& settings);
