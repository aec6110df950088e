#include "ui_texts/english_texts.h"
#include "ui_texts/ui_texts.h"

#include "tests/ui_texts/slot_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// ---- the catalogue's shape, checked by the compiler ----

constexpr bool has_capacity(std::size_t capacity)
{
    constexpr std::size_t capacities[] = {24, 32, 40, 56, 64, 112, 160, 208, 304, 352, 1008};
    return std::ranges::find(capacities, capacity) != std::end(capacities);
}

static_assert(k_slot_rows.size() == 178);
static_assert(std::ranges::all_of(k_slot_rows, [](const t_slot_row& row) { return row.size == row.capacity; }),
              "a slot is declared with a size other than its capacity");
static_assert(std::ranges::all_of(k_slot_rows, [](const t_slot_row& row) { return has_capacity(row.size); }));
static_assert(std::ranges::count(k_slot_rows, k_ui_text_capacity, &t_slot_row::size) == 139);
static_assert(std::ranges::all_of(k_slot_rows,
                                  [](const t_slot_row& row) { return row.english.size() + 1 <= row.capacity; }));
static_assert(std::ranges::is_sorted(k_slot_rows, std::ranges::less{}, &t_slot_row::name));
static_assert(std::ranges::adjacent_find(k_slot_rows, std::ranges::equal_to{}, &t_slot_row::name)
              == k_slot_rows.end());

// The English texts are plain ASCII with no blanks or line breaks at either end: callers append
// ": " and a value themselves.
constexpr bool is_clean_english(std::string_view text)
{
    if (text.empty() || text.front() == ' ' || text.back() == ' ')
        return false;
    return std::ranges::all_of(text, [](char c) { return c >= 0x20 && c < 0x7F; });
}
static_assert(std::ranges::all_of(k_slot_rows, [](const t_slot_row& row) { return is_clean_english(row.english); }));

// The longest English text is the one that needs the one slot of 1008 bytes.
static_assert(std::ranges::max(k_slot_rows, {}, [](const t_slot_row& row) { return row.english.size(); }).slot
              == txt_not_all_pieces_optimized);
static_assert(sizeof(txt_not_all_pieces_optimized) == 1008);

// A text that does not fit its slot with its NUL must not compile; a pointer (unknown length)
// must not compile either.
template <typename slot_type, typename text_type>
constexpr bool writes = requires(slot_type slot, text_type text) { write_ui_text(slot, text); };
template <std::size_t capacity, std::size_t size>
constexpr bool writes_text = writes<char (&)[capacity], const char (&)[size]>;
template <std::size_t capacity, std::size_t size>
constexpr bool writes_u8_text = writes<char (&)[capacity], const char8_t (&)[size]>;

static_assert(writes_text<24, 24>, "a text of capacity - 1 bytes and its NUL fill the slot exactly");
static_assert(!writes_text<24, 25>, "one byte too long");
static_assert(writes_text<352, 1>, "the empty text");
static_assert(!writes_text<352, 1008>);
static_assert(writes_u8_text<32, 32>);
static_assert(!writes_u8_text<32, 33>);
static_assert(!writes<char (&)[32], const char*>);
static_assert(!writes<const char (&)[32], const char (&)[5]>, "slots are written in place");

// ---- the loaders at run time ----

// Each test starts from the empty catalogue, whatever an earlier test loaded.
class ui_texts_catalogue : public testing::Test {
protected:
    void SetUp() override
    {
        for (const t_slot_row& row : k_slot_rows)
            std::memset(row.slot, 0, row.size);
    }
};

// A language of our own with texts for a few slots only: a non-ASCII text, a u8 literal, a text
// shorter and one longer than the English one, and a text that fills its slot exactly.
constexpr char k_partial_info[] = "Informaci\xC3\xB3n";
constexpr char8_t k_partial_stop[] = u8"\u0421\u0442\u043E\u043F";  // Cyrillic "Stop"
constexpr char k_partial_yes[] = "Ja";
constexpr char k_partial_horizontal[] = "Waagerecht, von Kante zu Kante, 39 Byte";
constexpr char k_partial_not_all_optimized[] = "Nicht alle Teile wurden optimiert.";
static_assert(sizeof k_partial_horizontal == sizeof txt_horizontal);

void load_ui_texts_partial_test_language()
{
    write_ui_text(txt_info, k_partial_info);
    write_ui_text(txt_stop, k_partial_stop);
    write_ui_text(txt_yes, k_partial_yes);
    write_ui_text(txt_horizontal, k_partial_horizontal);
    write_ui_text(txt_not_all_pieces_optimized, k_partial_not_all_optimized);
}

struct t_partial_text {
    const char* slot;
    std::string_view text;
};

const t_partial_text k_partial_texts[] = {
    {txt_info, k_partial_info},
    {txt_stop, "\xD0\xA1\xD1\x82\xD0\xBE\xD0\xBF"},
    {txt_yes, k_partial_yes},
    {txt_horizontal, k_partial_horizontal},
    {txt_not_all_pieces_optimized, k_partial_not_all_optimized},
};

const t_partial_text* partial_text_of(const char* slot)
{
    for (const t_partial_text& text : k_partial_texts) {
        if (text.slot == slot)
            return &text;
    }
    return nullptr;
}

TEST_F(ui_texts_catalogue, english_loader_writes_every_slot_over_longer_texts)
{
    fill_every_slot(k_foreign_fill);
    load_ui_texts_english();
    for (const t_slot_row& row : k_slot_rows) {
        EXPECT_EQ(slot_text(row), row.english) << row.name;
        // Only the text and its NUL are written; what follows, up to the fill's own NUL in the
        // last byte, is left as it was.
        const std::string_view after(row.slot, row.size - 1);
        EXPECT_EQ(after.substr(row.english.size() + 1).find_first_not_of(k_foreign_fill), std::string_view::npos)
            << row.name;
    }
}

TEST_F(ui_texts_catalogue, english_loader_twice_leaves_what_once_leaves)
{
    fill_every_slot(k_foreign_fill);
    load_ui_texts_english();
    const std::vector<std::string> once = catalogue_bytes();
    load_ui_texts_english();
    EXPECT_EQ(catalogue_bytes(), once);
}

TEST_F(ui_texts_catalogue, readers_see_the_english_texts)
{
    load_ui_texts_english();
    EXPECT_EQ(ui_text_utf8(txt_pieces_caps), "PIECES");
    EXPECT_EQ(ui_text_utf8(txt_stock_caps), "STOCK");
    EXPECT_EQ(ui_text_utf8(txt_row), "row");
    EXPECT_EQ(ui_text(txt_invalid_number), u"Invalid number");
    EXPECT_EQ(ui_text(txt_layer_name), u"Layer's name");
}

TEST_F(ui_texts_catalogue, a_language_keeps_english_in_the_slots_it_lacks)
{
    load_ui_texts_english();
    load_ui_texts_partial_test_language();
    for (const t_slot_row& row : k_slot_rows) {
        const t_partial_text* partial = partial_text_of(row.slot);
        EXPECT_EQ(slot_text(row), partial ? partial->text : row.english) << row.name;
    }
    EXPECT_EQ(ui_text(txt_info), u"Informaci\u00F3n");
    EXPECT_EQ(ui_text(txt_stop), u"\u0421\u0442\u043E\u043F");
}

TEST_F(ui_texts_catalogue, switching_languages_through_english_leaves_nothing_of_the_previous_one)
{
    fill_every_slot(k_foreign_fill);  // a language with a text, longer than the English one, in every slot
    load_ui_texts_english();
    load_ui_texts_partial_test_language();
    for (const t_slot_row& row : k_slot_rows) {
        EXPECT_EQ(slot_text(row).find(k_foreign_fill), std::string_view::npos) << row.name << ": " << slot_text(row);
    }
}

TEST_F(ui_texts_catalogue, without_english_first_the_slots_a_language_lacks_stay_empty)
{
    load_ui_texts_partial_test_language();
    for (const t_slot_row& row : k_slot_rows) {
        if (!partial_text_of(row.slot)) {
            EXPECT_EQ(slot_text(row), "") << row.name;
        }
    }
}

// ---- writing and reading one slot ----

struct t_write_case {
    const char* name;
    char fill;          // what the slot held before, up to its last byte
    void (*write)();    // the write under test, into txt_stop (24 bytes)
    std::string_view shown;
};

const t_write_case k_write_cases[] = {
    {"shorter_over_longer", 'x', [] { write_ui_text(txt_stop, "Ab"); }, "Ab"},
    {"empty_text", 'x', [] { write_ui_text(txt_stop, ""); }, ""},
    {"text_filling_the_slot", 'x', [] { write_ui_text(txt_stop, "abcdefghijklmnopqrstuvw"); },
     "abcdefghijklmnopqrstuvw"},
    {"into_an_empty_slot", '\0', [] { write_ui_text(txt_stop, "Stop"); }, "Stop"},
    {"u8_literal", 'x', [] { write_ui_text(txt_stop, u8"\u00C9t\u00E9"); }, "\xC3\x89t\xC3\xA9"},
};

TEST_F(ui_texts_catalogue, a_write_shows_exactly_its_text_and_keeps_the_bytes_after_its_nul)
{
    for (const t_write_case& c : k_write_cases) {
        std::memset(txt_stop, c.fill, sizeof txt_stop - 1);
        txt_stop[sizeof txt_stop - 1] = '\0';
        c.write();
        EXPECT_EQ(ui_text_utf8(txt_stop), c.shown) << c.name;
        EXPECT_EQ(txt_stop[c.shown.size()], '\0') << c.name;
        for (std::size_t i = c.shown.size() + 1; i < sizeof txt_stop - 1; ++i)
            ASSERT_EQ(txt_stop[i], c.fill) << c.name << " byte " << i;
    }
}

TEST(ui_texts_reader, stops_at_the_end_of_a_slot_without_nul)
{
    char slot[8];
    std::memset(slot, 'y', sizeof slot);
    EXPECT_EQ(ui_text_utf8(slot), "yyyyyyyy");
    EXPECT_EQ(ui_text(slot), u"yyyyyyyy");
}

}  // namespace
