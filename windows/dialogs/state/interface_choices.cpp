/*
 * Translates between stored interface settings and what the dialogs show and return. The choices
 * are copied out of the settings, edited separately and copied back on confirmation.
 */
#include "windows/dialogs/state/interface_choices.h"

#include "ui_texts/language.h"

namespace {

// A position in the language list, so it has to follow any reordering there.
constexpr int32_t k_english_index = 10;

}  // namespace

int32_t language_choice_index(std::string_view stored_name)
{
    const std::string name(stored_name);
    const int32_t index = language_index(name.c_str());
    return index >= 0 ? index : k_english_index;
}

std::string stored_language_name(std::string_view chosen)
{
    if (chosen.size() <= k_language_max_bytes)
        return std::string(chosen);
    std::size_t cut = k_language_max_bytes;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If the first byte dropped is one, the
    // cut moves back to that character's lead byte and the whole character goes.
    while (cut > 0 && (static_cast<unsigned char>(chosen[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(chosen.substr(0, cut));
}

std::string font_button_label(std::string_view face, int32_t size)
{
    return std::string(face) + ", " + std::to_string(size);
}

t_interface_choices interface_choices(const t_interface_settings& settings)
{
    // The values are matched by position, so their order must follow the structure's fields.
    return {settings.language, settings.font, settings.font_print, settings.font_grid};
}

void apply_interface_choices(const t_interface_choices& choices, t_interface_settings& settings)
{
    settings.language = stored_language_name(choices.language);
    settings.font = choices.drawing_font;
    settings.font_print = choices.printing_font;
    settings.font_grid = choices.grid_font;
}
