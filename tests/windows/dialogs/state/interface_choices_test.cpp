// The interface settings dialog's choices: the language item a stored name selects, the name
// stored, the font buttons' labels and what OK writes.
#include <gtest/gtest.h>

#include <string>

#include "ui_texts/language.h"
#include "windows/dialogs/state/interface_choices.h"

namespace {

// The dialog's choices are tested as plain data, without a window. A stored language name is
// turned into an index into g_language_names, a chosen name is cut to the length that can be
// stored, and a font is turned into its button's label. The last test follows the whole path:
// choices are taken from the settings, changed, and written back.
struct t_language_case {
    const char* stored;
    const char* shown;
};

class language_choice : public testing::TestWithParam<t_language_case> {};

TEST_P(language_choice, selects_the_listed_name_or_english)
{
    const int32_t index = language_choice_index(GetParam().stored);
    // Both bounds are asserted before the index is used, as a wrong one would read outside the
    // array of names.
    ASSERT_GE(index, 0);
    ASSERT_LT(index, static_cast<int32_t>(k_language_count));
    EXPECT_STREQ(g_language_names[index], GetParam().shown);
}

// Bare "Chinese" selects the simplified entry. Otherwise a near match is not enough: "Romanian"
// does not find "Romana", and "german" in lower case falls back to English, as an empty or
// unlisted name does.
INSTANTIATE_TEST_SUITE_P(all, language_choice,
                         testing::Values(t_language_case{"English", "English"},
                                         t_language_case{"Chinese", "Chinese (Simplified)"},
                                         t_language_case{"Chinese (Traditional)", "Chinese (Traditional)"},
                                         t_language_case{"Hindi", "English"},
                                         t_language_case{"Romana", "Romana"},
                                         t_language_case{"Romanian", "English"},
                                         t_language_case{"german", "English"},
                                         t_language_case{"", "English"},
                                         t_language_case{"Vietnamese", "Vietnamese"}));

TEST(language_name, a_chosen_name_is_stored_whole_and_an_overlong_one_at_a_character_boundary)
{
    EXPECT_EQ(stored_language_name("Chinese (Simplified)"), "Chinese (Simplified)");
    // The text has 198 + 2 * 2 = 202 bytes. Bytes 199 and 200 are one character that does not fit
    // whole, so the cut falls before it, at 198; half a character would leave invalid UTF-8.
    std::string long_name(198, 'a');
    long_name += "\xC3\xA9\xC3\xA9";  // two 2-byte characters across the limit
    const std::string stored = stored_language_name(long_name);
    EXPECT_EQ(stored.size(), 198u) << "the character that would be split is left out";
    EXPECT_LE(stored.size(), k_language_max_bytes);
}

TEST(font_button, label_is_face_comma_size)
{
    EXPECT_EQ(font_button_label("Arial", 12), "Arial, 12");
    EXPECT_EQ(font_button_label("DejaVu Sans Mono", 20), "DejaVu Sans Mono, 20");
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, the
    // "be" of "ber" would become part of \x9C.
    EXPECT_EQ(font_button_label("\xC3\x9C" "ber", 9), "\xC3\x9C" "ber, 9");
}

TEST(interface_choices, ok_replaces_language_and_the_three_fonts_only)
{
    t_interface_settings settings;
    // These two values are no part of the choices; they are set here to show that writing the
    // choices back leaves them alone.
    settings.mirror = false;
    settings.image_margin_2d = 33;
    t_interface_choices choices = interface_choices(settings);
    EXPECT_EQ(choices.language, "English");
    EXPECT_EQ(choices.drawing_font, settings.font);
    EXPECT_EQ(choices.printing_font, settings.font_print);
    EXPECT_EQ(choices.grid_font, settings.font_grid);

    choices.language = "German";
    // The three fonts differ in face, size and flags, so one written to another's place would
    // show.
    choices.drawing_font = {"DejaVu Serif", 20, true, true};
    choices.printing_font = {"DejaVu Sans", 9, false, true};
    choices.grid_font = {"DejaVu Sans Mono", 15, true, false};
    apply_interface_choices(choices, settings);
    EXPECT_EQ(settings.language, "German");
    EXPECT_EQ(settings.font, (t_font_spec{"DejaVu Serif", 20, true, true}));
    EXPECT_EQ(settings.font_print, (t_font_spec{"DejaVu Sans", 9, false, true}));
    EXPECT_EQ(settings.font_grid, (t_font_spec{"DejaVu Sans Mono", 15, true, false}));
    EXPECT_FALSE(settings.mirror);
    EXPECT_EQ(settings.image_margin_2d, 33) << "the window measures the margin, not the choices";
}

}  // namespace
