#include "settings/wx/font_conversion.h"

#include <cmath>
#include <limits>

#include <wx/settings.h>

namespace {

// The point size a description asks for at a scale, truncated toward zero and kept in the
// range the toolkit accepts.
int scaled_point_size(int size, double scale)
{
    const double scaled = std::trunc(size * scale);
    if (!std::isfinite(scaled) || scaled < 1.0)
        return 1;
    return scaled > 4096.0 ? 4096 : static_cast<int>(scaled);
}

void apply(wxFont& font, const t_font_spec& spec, int point_size)
{
    font.SetStyle(wxFONTSTYLE_NORMAL);
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    font.SetPointSize(point_size);
    font.SetUnderlined(false);
    // An unknown face makes the font invalid; a later SetWeight would quietly revive it with
    // default data, so an invalid font is left as it is for the caller to see.
    if (!font.SetFaceName(wxString::FromUTF8(spec.name)) || !font.IsOk())
        return;
    if (spec.bold)
        font.SetWeight(wxFONTWEIGHT_BOLD);
    if (spec.italic)
        font.SetStyle(wxFONTSTYLE_ITALIC);
}

void take_face_and_size(t_font_spec& spec, const wxFont& font)
{
    spec.name = font.GetFaceName().utf8_string();
    spec.size = font.GetPointSize();
}

// Size 12, default family, normal style and weight, "Times New Roman".
t_font_spec last_resort_font()
{
    return t_font_spec{k_default_font_face, 12, false, false};
}

}  // namespace

void font_spec_to_wxfont(wxFont& font, const t_font_spec& spec)
{
    apply(font, spec, spec.size > 0 ? spec.size : 1);
}

void font_spec_to_wxfont_scaled(wxFont& font, const t_font_spec& spec, double scale)
{
    apply(font, spec, scaled_point_size(spec.size, scale));
}

void wxfont_to_font_spec(const wxFont& font, t_font_spec& spec)
{
    spec.size = font.GetPointSize();
    spec.name = font.GetFaceName().utf8_string();
    spec.bold = font.GetWeight() == wxFONTWEIGHT_BOLD;
    spec.italic = font.GetStyle() == wxFONTSTYLE_ITALIC;
}

void validate_font_spec(t_font_spec& spec)
{
    const wxFont gui_font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const t_font_spec fallback = last_resort_font();
    wxFont trial(gui_font);
    if (!spec.name.empty()) {
        font_spec_to_wxfont(trial, spec);
        if (trial.IsOk())
            return;
        take_face_and_size(spec, gui_font);
        spec.bold = false;
        spec.italic = false;
        trial = gui_font;
        font_spec_to_wxfont(trial, spec);
        if (trial.IsOk())
            return;
    } else {
        take_face_and_size(spec, gui_font);
        font_spec_to_wxfont(trial, spec);
        if (trial.IsOk())
            return;
    }
    spec.name = fallback.name;
    spec.size = fallback.size;
}
