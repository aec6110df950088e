// The insert-piece dialog's checks and the parts row its contents make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/message_sink.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/state/insert_piece_entry.h"

namespace {

// The dialog's texts are tested without a window: an entry is either checked, which tells what is
// wrong and which field gets the focus, or read into a parts row. The fixture keeps a message sink
// for the length of each test, so the warnings of a check collect in a vector and can be counted.
t_mixed_number num(double v) { return t_mixed_number::from_double(v); }

class InsertPieceEntry : public testing::Test {
protected:
    void SetUp() override { set_language("English"); }
    std::vector<t_message> messages;
    // Declared after the vector its callback writes to, so it is destroyed first and the callback
    // never outlives the vector.
    t_scoped_message_sink sink{[this](const t_message& m) { messages.push_back(m); }};
};

struct t_entry_case {
    std::string name;
    std::string length, width;
    bool length_ok, width_ok;
    // 0 is the length, 1 the width, -1 neither.
    int focus;
    std::string length_text;
    size_t warnings;
};

// The base fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class InsertPieceChecks : public InsertPieceEntry, public testing::WithParamInterface<t_entry_case> {};

TEST_P(InsertPieceChecks, AcceptsPositiveSizesOnly) {
    const t_entry_case& c = GetParam();
    t_insert_piece_entry entry;
    entry.length = c.length;
    entry.width = c.width;
    const t_insert_piece_check check = check_insert_piece_entry(entry, 3);
    EXPECT_EQ(check.length_ok, c.length_ok);
    EXPECT_EQ(check.width_ok, c.width_ok);
    EXPECT_EQ(check.focus, c.focus);
    // The text is compared only for an accepted length; the empty text in the refused cases is a
    // filler.
    if (c.length_ok) {
        EXPECT_EQ(check.length_text, c.length_text);
    }
    ASSERT_EQ(messages.size(), c.warnings);
    for (const t_message& m : messages) {
        EXPECT_EQ(m.caption, "Message");
        // rfind from position 0 can match only at the very start, so this tests the prefix and
        // leaves the quoted value open.
        EXPECT_EQ(m.text.rfind(std::string(txt_invalid_number) + ": ", 0), 0u) << m.text;
    }
}

// Each refused field gives one warning, so two empty fields give 2, with the focus on the length
// as the first of them. An accepted length is normalised: 25/2 is 12 * 2 + 1 halves and becomes
// "12 1/2".
INSTANTIATE_TEST_SUITE_P(
    Dialog, InsertPieceChecks,
    testing::Values(t_entry_case{"empty_length", "", "200", false, true, 0, "", 1},
                    t_entry_case{"both_empty", "  ", "", false, false, 0, "", 2},
                    t_entry_case{"fraction_normalised", "12 1/2  ", "200", true, true, -1, "12 1/2", 0},
                    t_entry_case{"improper_fraction", "25/2", "200", true, true, -1, "12 1/2", 0},
                    t_entry_case{"zero", "0", "200", false, true, 0, "", 1},
                    t_entry_case{"negative", "-5", "200", false, true, 0, "", 1},
                    t_entry_case{"bad_width", "300", "abc", true, false, 1, "300", 1}),
    [](const testing::TestParamInfo<t_entry_case>& info) { return info.param.name; });

TEST_F(InsertPieceEntry, ReadsTheRowAndStepsRotationByAQuarter) {
    t_insert_piece_entry entry;
    entry.length = "300 ";
    entry.width = "12 1/2";
    entry.label = "  ";
    entry.colour = 0x00FF80;
    entry.allow_rotation = true;
    t_part_row row;
    ASSERT_TRUE(read_insert_piece_entry(entry, row));
    EXPECT_TRUE(row.length.is_equal(num(300)));
    EXPECT_TRUE(row.width.is_equal(num(12.5)));
    EXPECT_TRUE(row.label.is_empty());
    EXPECT_EQ(row.color, 0x00FF80u);
    EXPECT_EQ(row.allow_rotation, 1);
    EXPECT_DOUBLE_EQ(row.rotation_step, 90.0);

    // A fresh row, so that nothing read before can pass for a result of this call.
    t_part_row fixed;
    entry.allow_rotation = false;
    entry.label = "door";
    ASSERT_TRUE(read_insert_piece_entry(entry, fixed));
    EXPECT_EQ(fixed.allow_rotation, 0);
    EXPECT_DOUBLE_EQ(fixed.rotation_step, 0.0);
    EXPECT_EQ(fixed.label.to_utf8(), "door");

    // The length is still valid and only the width is blank, yet the row's length stays 0 and its
    // quantity 9: a refused entry must not leave a half-filled row.
    t_part_row untouched;
    untouched.quantity = 9;
    entry.width = " ";
    EXPECT_FALSE(read_insert_piece_entry(entry, untouched));
    EXPECT_EQ(untouched.quantity, 9);
    EXPECT_TRUE(untouched.length.is_equal(num(0)));
}

}  // namespace
