#pragma once
// Between the settings' font descriptions (t_font_spec: UTF-8 face, point size, bold,
// italic) and toolkit fonts. GUI thread only.
#include <wx/font.h>

#include "settings/font_record.h"

// Applies the description to `font`: normal style and weight, the point size, not
// underlined, the face (decoded from UTF-8), then bold and italic when set. Family and
// encoding stay as they were. A face the system lacks leaves the font not OK.
void font_spec_to_wxfont(wxFont& font, const t_font_spec& spec);
// The same with the point size times `scale`, truncated toward zero (12 at 0.5 gives 6, at
// 1.99 gives 23).
void font_spec_to_wxfont_scaled(wxFont& font, const t_font_spec& spec, double scale);
// Reads a font back: size, face (UTF-8), bold only for the bold weight class (semi-bold and
// heavier read as not bold), italic only for the italic style.
void wxfont_to_font_spec(const wxFont& font, t_font_spec& spec);
// Repairs a description the system cannot show: an unusable face takes the face and size of
// the default GUI font with bold and italic cleared; an empty face takes them and keeps bold
// and italic; "Times New Roman" 12 is the last resort.
void validate_font_spec(t_font_spec& spec);
