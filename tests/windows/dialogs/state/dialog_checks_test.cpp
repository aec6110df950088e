// The checks of the image size, DXF options and piece properties dialogs: what each typed text
// gives, accepted or with the exact message that keeps the dialog open.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "ui_texts/language.h"
#include "windows/dialogs/state/dialog_checks.h"

namespace {

// Each case gives a typed text to a check function and compares the message that comes back, and a
// text counts as accepted exactly when the expected message is empty. The fixtures set the
// language to English before their first case, because the messages are compared word for word.
// Separate tests cover the functions that turn accepted text into values and stored values back
// into text. The piece properties cases have a table type of their own, since three texts are
// checked together and the refused one is reported by its index.
struct t_check_case {
    const char* name;
    const char* typed;
    const char* message;  // "" when accepted
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case by its name;
// without it the case would be dumped as raw bytes.
void PrintTo(const t_check_case& c, std::ostream* out) { *out << c.name; }

// The result becomes part of the test's name, so each name in a table must be unique there and
// made of letters, digits and underscores.
std::string case_name(const testing::TestParamInfo<t_check_case>& info) { return info.param.name; }

class ImageHeight : public testing::TestWithParam<t_check_case> {
protected:
    static void SetUpTestSuite() { set_language("English"); }
};

TEST_P(ImageHeight, MessageOrHeight)
{
    const t_check_case& c = GetParam();
    const t_typed_check check = check_image_height(c.typed);
    EXPECT_EQ(check.message, c.message);
    // Acceptance is derived from the expected message, so a check that refuses without a message,
    // or accepts with one, fails here.
    EXPECT_EQ(check.accepted, std::string(c.message).empty());
}

// The accepted range is 1 to 4096, tried at both ends and one step outside. Blanks alone and an
// empty text are refused with different messages, and the blanks are not quoted back. A number of
// 23 digits is refused as too big, not as invalid.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageHeight,
    testing::Values(t_check_case{"zero", "0", "The value must be greater than zero: 0"},
                    t_check_case{"negative", "-5", "The value must be greater than zero: -5"},
                    t_check_case{"blanks_only", "   ", "The value must be greater than zero: "},
                    t_check_case{"empty", "", "Invalid number: "},
                    t_check_case{"above_the_limit", "4097", "The number is too big!: 4097"},
                    t_check_case{"beyond_a_long", "99999999999999999999999", "The number is too big!: 99999999999999999999999"},
                    t_check_case{"trailing_letter", "12a", "Invalid number: 12a"},
                    t_check_case{"decimal", "12.5", "Invalid number: 12.5"},
                    t_check_case{"blanks_around", " 640 ", ""},
                    t_check_case{"smallest", "1", ""},
                    t_check_case{"largest", "4096", ""}),
    case_name);

// A plain TEST does not use the fixture class of the same name, so no language is set here; none
// is needed, as only numbers are compared.
TEST(ImageHeight, ReadsTheCheckedText)
{
    EXPECT_EQ(image_height_of(" 640 "), 640);
    EXPECT_EQ(image_height_of("+720"), 720);
}

class DxfFontHeight : public testing::TestWithParam<t_check_case> {
protected:
    static void SetUpTestSuite() { set_language("English"); }
};

TEST_P(DxfFontHeight, MessageOrHeight)
{
    const t_check_case& c = GetParam();
    const t_typed_check check = check_dxf_font_height(c.typed);
    EXPECT_EQ(check.message, c.message);
    EXPECT_EQ(check.accepted, std::string(c.message).empty());
}

// Unlike the image height, a fraction is accepted here and the message for zero or less does not
// quote the value. "inf" is refused although the C library's number parsing would take it, and
// "abc  " is quoted without its trailing blanks.
INSTANTIATE_TEST_SUITE_P(Cases, DxfFontHeight,
                         testing::Values(t_check_case{"zero", "0", "The value must be greater than zero"},
                                         t_check_case{"negative", "-5", "The value must be greater than zero"},
                                         t_check_case{"letters", "abc", "Invalid number: abc"},
                                         t_check_case{"letters_blanks_dropped", "abc  ", "Invalid number: abc"},
                                         t_check_case{"empty", "", "Invalid number: "},
                                         t_check_case{"infinite", "inf", "Invalid number: inf"},
                                         t_check_case{"decimal", "12.5", ""},
                                         t_check_case{"whole", "20", ""}),
                         case_name);

// The fraction is cut off, not rounded: 12.7 shows "12", so reading the shown text back gives
// 12.0. A height beyond the range of an int, such as 1e300, shows the largest int.
TEST(DxfOptionsRules, StoredHeightShowsItsWholePart)
{
    EXPECT_EQ(dxf_font_height_text(12.7), "12");
    EXPECT_EQ(dxf_font_height_text(50.0), "50");
    EXPECT_EQ(dxf_font_height_text(1e300), "2147483647");
    EXPECT_DOUBLE_EQ(dxf_font_height_of(dxf_font_height_text(12.7)), 12.0);
}

// Blanks are only looked at to decide whether the name is empty. A name with any other character
// is stored with its leading and trailing blanks.
TEST(DxfOptionsRules, BlankLayerNamesBecomeZero)
{
    const auto stored = [](const char16_t* typed) { return dxf_layer_name_of(t_wide_string::from_wide(typed)); };
    EXPECT_EQ(stored(u""), t_wide_string::from_wide(u"0"));
    EXPECT_EQ(stored(u"   "), t_wide_string::from_wide(u"0"));
    EXPECT_EQ(stored(u"parts  "), t_wide_string::from_wide(u"parts  "));
    EXPECT_EQ(stored(u" a"), t_wide_string::from_wide(u" a"));
}

// An unknown item gives -1, because 0 is itself the code of a listed unit.
TEST(DxfOptionsRules, UnitItemsFollowTheirCodes)
{
    EXPECT_EQ(dxf_unit_code("Unitless"), 0);
    EXPECT_EQ(dxf_unit_code("Millimeters"), 4);
    EXPECT_EQ(dxf_unit_code("Meters"), 6);
    EXPECT_EQ(dxf_unit_code("Parsecs"), -1);
}

struct t_properties_case {
    const char* name;
    const char* x;
    const char* y;
    const char* angle;
    const char* message;
    // -1 when all three values are accepted.
    int field;  // the refused value the dialog puts the user on: 0 X, 1 Y, 2 the angle
};

void PrintTo(const t_properties_case& c, std::ostream* out) { *out << c.name; }

class PiecePropertyChecks : public testing::TestWithParam<t_properties_case> {
protected:
    static void SetUpTestSuite() { set_language("English"); }
};

TEST_P(PiecePropertyChecks, FirstBadValueIsNamed)
{
    const t_properties_case& c = GetParam();
    const t_typed_check check = check_piece_properties(c.x, c.y, c.angle);
    EXPECT_EQ(check.message, c.message);
    EXPECT_EQ(check.accepted, std::string(c.message).empty());
    EXPECT_EQ(check.field, c.field) << "the value the dialog puts the user on";
}

// The values are checked in the order X, Y, angle and the first bad one ends the check: with "a"
// and "b" typed, only "a" is reported, with field 0. A value of blanks alone is refused as an
// invalid number.
INSTANTIATE_TEST_SUITE_P(Cases, PiecePropertyChecks,
                         testing::Values(t_properties_case{"all_numbers", "10", "-2.5", "90", "", -1},
                                         t_properties_case{"trailing_blanks", "10  ", "0", "45 ", "", -1},
                                         t_properties_case{"empty_x", "", "0", "0", "Invalid number: ", 0},
                                         t_properties_case{"blank_y", "1", "  ", "0", "Invalid number: ", 1},
                                         t_properties_case{"angle_with_unit", "1", "2", "90deg", "Invalid number: 90deg", 2},
                                         t_properties_case{"x_checked_before_y", "a", "b", "0", "Invalid number: a", 0},
                                         t_properties_case{"not_a_number", "nan", "0", "0", "Invalid number: nan", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PiecePropertyChecks, NumbersFollowTheUsersDecimalSeparator)
{
    // Only the numeric category is taken from the German locale, as the decimal comma is all the
    // test needs.
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    // newlocale returns null where the system has no such locale installed; the test is then
    // skipped, not failed.
    if (german == static_cast<locale_t>(nullptr))
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    // uselocale changes the calling thread only and returns the locale it had. The checks below
    // are EXPECTs, so a failure still reaches the lines that put it back.
    const locale_t previous = uselocale(german);
    EXPECT_TRUE(check_piece_properties("1,5", "0", "0").accepted);
    EXPECT_DOUBLE_EQ(piece_property_value("1,5"), 1.5);
    // The previous locale must be back in use before the German one is freed, since a locale still
    // in use by a thread must not be freed.
    uselocale(previous);
    freelocale(german);
}

}  // namespace
