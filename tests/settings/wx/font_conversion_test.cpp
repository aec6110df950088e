// Font conversion against the real toolkit (gui label): installed and missing faces, scaled
// sizes and weights read back.
#include <gtest/gtest.h>

#include <wx/font.h>
#include <wx/settings.h>

#include "settings/wx/font_conversion.h"

namespace {

// Supplies the expected name and size for the fallback tests; its two flags are fixed at false, so
// callers compare only those two fields.
t_font_spec default_gui_face_and_size()
{
    const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    return t_font_spec{gui.GetFaceName().utf8_string(), gui.GetPointSize(), false, false};
}

}  // namespace

TEST(font_conversion, an_installed_face_is_kept)
{
    t_font_spec spec{"DejaVu Sans", 14, false, true};
    validate_font_spec(spec);
    EXPECT_EQ(spec, (t_font_spec{"DejaVu Sans", 14, false, true}));
}

TEST(font_conversion, a_missing_face_takes_the_default_gui_font_and_loses_bold_and_italic)
{
    // Both flags start true, so the checks below can see them being cleared.
    t_font_spec spec{"NoSuchFace", 9, true, true};
    validate_font_spec(spec);
    const t_font_spec gui = default_gui_face_and_size();
    EXPECT_EQ(spec.name, gui.name);
    EXPECT_EQ(spec.size, gui.size);
    EXPECT_FALSE(spec.bold);
    EXPECT_FALSE(spec.italic);
}

TEST(font_conversion, an_empty_face_takes_the_default_gui_font_and_keeps_bold)
{
    // Bold is the fourth value: it survives here, unlike with a missing face, while size 30 still
    // gives way to the default.
    t_font_spec spec{"", 30, false, true};
    validate_font_spec(spec);
    const t_font_spec gui = default_gui_face_and_size();
    EXPECT_EQ(spec.name, gui.name);
    EXPECT_EQ(spec.size, gui.size);
    EXPECT_TRUE(spec.bold);
}

TEST(font_conversion, scaled_sizes_truncate_toward_zero)
{
    const t_font_spec spec{"DejaVu Sans", 12, false, false};
    wxFont font(wxFontInfo(10));
    font_spec_to_wxfont_scaled(font, spec, 0.5);
    EXPECT_EQ(font.GetPointSize(), 6);
    // 12 * 1.99 is 23.88, which rounding would turn into 24.
    font_spec_to_wxfont_scaled(font, spec, 1.99);
    EXPECT_EQ(font.GetPointSize(), 23);
    wxFont unscaled(wxFontInfo(10));
    font_spec_to_wxfont(unscaled, spec);
    font_spec_to_wxfont_scaled(font, spec, 1.0);
    EXPECT_EQ(font, unscaled);
}

TEST(font_conversion, applying_and_reading_back_gives_the_same_description)
{
    for (const t_font_spec& spec : {t_font_spec{"DejaVu Sans", 11, true, true}, t_font_spec{"DejaVu Sans", 8, false, false}}) {
        // Starting underlined at size 20 shows that applying a spec also clears an underline
        // already on the font.
        wxFont font(wxFontInfo(20).Underlined());
        font_spec_to_wxfont(font, spec);
        EXPECT_FALSE(font.GetUnderlined());
        // Name and size differ from both specs, so a field left unwritten fails the comparison.
        t_font_spec read{"old", 1, false, false};
        wxfont_to_font_spec(font, read);
        EXPECT_EQ(read, spec);
    }
}

TEST(font_conversion, semibold_and_slant_read_as_plain)
{
    wxFont font(wxFontInfo(10).FaceName("DejaVu Sans"));
    // Semibold is heavier than normal, and slant is a style apart from italic, so neither flag may
    // be derived as "anything but normal".
    font.SetWeight(wxFONTWEIGHT_SEMIBOLD);
    font.SetStyle(wxFONTSTYLE_SLANT);
    t_font_spec spec;
    wxfont_to_font_spec(font, spec);
    EXPECT_FALSE(spec.bold);
    EXPECT_FALSE(spec.italic);
}
