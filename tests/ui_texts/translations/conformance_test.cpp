// The conformance check of every language table, run over each language's record (the records
// are instantiated in the translations_*_test.cpp files), and the proof that it catches the
// faults it is there for: a table that pads with NULs, writes outside its set, leaves a
// translated slot English, and the rest.
//
// What a table wrote is derived, not trusted: the catalogue is filled with a sentinel byte in
// every position, the loader runs, and a slot whose bytes all still hold the sentinel was not
// written. Every written text ends in a NUL the sentinel never is, so no write goes unseen. Two
// different sentinels show a loader that behaves differently depending on what the slots held.
#include "tests/ui_texts/translations/conformance.h"

#include "tests/ui_texts/slot_table.h"
#include "tests/ui_texts/translations/character_sets.h"
#include "ui_texts/english_texts.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Neither is NUL and neither is a byte an ASCII text holds.
constexpr std::array<char, 2> k_sentinels = {'\x01', '\xA5'};

std::string hex_byte(char byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(byte)));
    return text;
}

std::string code_point_name(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

bool contains(const std::vector<std::string_view>& names, std::string_view name)
{
    return std::ranges::find(names, name) != names.end();
}

const t_slot_row* find_slot(std::string_view name)
{
    const auto row = std::ranges::find(k_slot_rows, name, &t_slot_row::name);
    return row == k_slot_rows.end() ? nullptr : &*row;
}

// Every byte of every slot set to `fill`, the last byte too.
void fill_catalogue(char fill)
{
    for (const t_slot_row& row : k_slot_rows)
        std::memset(row.slot, fill, row.size);
}

// The text in a slot's bytes: up to the first NUL, or all of them when there is none.
std::string_view text_in(const std::string& bytes)
{
    return std::string_view(bytes).substr(0, std::min(bytes.find('\0'), bytes.size()));
}

// What one loader did to a catalogue filled with each sentinel.
struct t_sentinel_loads {
    std::array<std::vector<std::string>, k_sentinels.size()> bytes;

    bool written_over(std::size_t fill, std::size_t slot) const
    {
        return bytes[fill][slot] != std::string(k_slot_rows[slot].size, k_sentinels[fill]);
    }
    bool written(std::size_t slot) const
    {
        for (std::size_t fill = 0; fill < k_sentinels.size(); ++fill)
            if (written_over(fill, slot))
                return true;
        return false;
    }
};

t_sentinel_loads load_over_sentinels(t_ui_texts_loader loader)
{
    t_sentinel_loads loads;
    for (std::size_t fill = 0; fill < k_sentinels.size(); ++fill) {
        fill_catalogue(k_sentinels[fill]);
        loader();
        loads.bytes[fill] = catalogue_bytes();
    }
    return loads;
}

// ---- the parts of the check; each reports through non-fatal failures that name the slot ----

// The record itself: every name a slot of the catalogue, none twice, no slot both lacking and
// written, so that a typo in a record cannot make a check pass by naming nothing.
void check_record_names(const t_language_conformance& record)
{
    const auto check_names = [&](const std::vector<std::string_view>& names, const char* list) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!find_slot(names[i]))
                ADD_FAILURE() << names[i] << ": the record's " << list << " list names no slot of the catalogue";
            if (std::find(names.begin(), names.begin() + i, names[i]) != names.begin() + i)
                ADD_FAILURE() << names[i] << ": named twice in the record's " << list << " list";
        }
    };
    check_names(record.lacking, "lacking");
    check_names(record.english, "English");
    for (std::string_view name : record.english)
        if (contains(record.lacking, name))
            ADD_FAILURE() << name << ": the record lists it both as lacking and as an English row";
    for (const t_quoted_text& quoted : record.quoted)
        if (!find_slot(quoted.slot))
            ADD_FAILURE() << quoted.slot << ": a quoted text names no slot of the catalogue";
    for (const t_stated_size& size : record.sizes)
        if (!find_slot(size.slot))
            ADD_FAILURE() << size.slot << ": a stated size names no slot of the catalogue";
}

// The written set is exactly the complement of the lacking set, whatever the slots held.
void check_coverage(const t_language_conformance& record, const t_sentinel_loads& loads)
{
    for (std::size_t i = 0; i < k_slot_rows.size(); ++i) {
        const std::string_view name = k_slot_rows[i].name;
        if (loads.written_over(0, i) != loads.written_over(1, i))
            ADD_FAILURE() << name << ": written over one sentinel fill but not over the other: "
                          << "the loader depends on what the slot held";
        const bool written = loads.written(i);
        const bool lacking = contains(record.lacking, name);
        if (written && lacking)
            ADD_FAILURE() << name << ": written, but the record lists it as lacking (a write outside the table's set)";
        if (!written && !lacking)
            ADD_FAILURE() << name << ": not written, but the record does not list it as lacking";
    }
}

// The first character of `text` that a text may not hold, with what is wrong with it.
struct t_bad_character {
    char32_t c = 0;
    const char* why = nullptr;
};

t_bad_character first_bad_character(std::u32string_view text, bool (*allowed)(char32_t))
{
    for (char32_t c : text) {
        if (c == U'\n' || c == U'\r' || c == 0x85 || c == 0x2028 || c == 0x2029)
            return {c, "a line break"};
        if (c == U'\t')
            return {c, "a tab"};
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            return {c, "a control character"};
        if (c == U'%')
            return {c, "a '%', the start of a format placeholder"};
        if (c == 0xFEFF)
            return {c, "a byte-order mark"};
        if (!allowed(c))
            return {c, "a character outside the language's character set"};
    }
    return {};
}

// One written text: its form, its characters, and how it compares with what the record states.
void check_text(const t_language_conformance& record, const t_slot_row& row, std::string_view text)
{
    const std::string_view name = row.name;
    if (text.empty())
        ADD_FAILURE() << name << ": the text is empty";
    if (text.size() + 1 > row.capacity)
        ADD_FAILURE() << name << ": the text and its NUL take " << text.size() + 1 << " bytes of a slot of "
                      << row.capacity;
    std::size_t bad_offset = 0;
    const auto decoded = decode_utf8_strictly(text, &bad_offset);
    if (!decoded) {
        ADD_FAILURE() << name << ": not valid UTF-8 at byte " << bad_offset << " (" << hex_byte(text[bad_offset])
                      << ")";
    } else if (const t_bad_character bad = first_bad_character(*decoded, record.allowed); bad.why) {
        ADD_FAILURE() << name << ": holds " << bad.why << ", " << code_point_name(bad.c) << ", in \"" << text
                      << "\"";
    }

    const bool listed_english = contains(record.english, name);
    if (text == row.english && !listed_english)
        ADD_FAILURE() << name << ": still has the English text \"" << text
                      << "\", but the record does not list it among the rows that keep the English text";
    if (text != row.english && listed_english)
        ADD_FAILURE() << name << ": the record lists it among the rows that keep the English text \"" << row.english
                      << "\", but it reads \"" << text << "\"";
}

// Every written slot over each sentinel: its text, and the bytes behind its NUL untouched.
void check_written_slots(const t_language_conformance& record, const t_sentinel_loads& loads)
{
    for (std::size_t i = 0; i < k_slot_rows.size(); ++i) {
        const t_slot_row& row = k_slot_rows[i];
        if (!loads.written(i))
            continue;
        for (std::size_t fill = 0; fill < k_sentinels.size(); ++fill) {
            const std::string& bytes = loads.bytes[fill][i];
            const std::size_t nul = bytes.find('\0');
            if (nul == std::string::npos) {
                ADD_FAILURE() << row.name << ": no NUL within the slot's " << row.size << " bytes";
                break;
            }
            for (std::size_t k = nul + 1; k < bytes.size(); ++k) {
                if (bytes[k] != k_sentinels[fill]) {
                    ADD_FAILURE() << row.name << ": byte " << k << ", behind the text's NUL at byte " << nul
                                  << ", was changed to " << hex_byte(bytes[k]) << " (the slot is padded)";
                    break;
                }
            }
            if (fill > 0 && text_in(bytes) != text_in(loads.bytes[0][i]))
                ADD_FAILURE() << row.name << ": the text depends on what the slot held: \"" << text_in(loads.bytes[0][i])
                              << "\" and \"" << text_in(bytes) << "\"";
        }
        check_text(record, row, text_in(loads.bytes[0][i]));
    }
}

// The texts and sizes the record states, byte for byte.
void check_stated_texts(const t_language_conformance& record, const t_sentinel_loads& loads)
{
    const auto written_text = [&](std::string_view name) -> std::optional<std::string_view> {
        const t_slot_row* row = find_slot(name);
        if (!row)
            return std::nullopt;
        const auto index = static_cast<std::size_t>(row - k_slot_rows.data());
        if (!loads.written(index)) {
            ADD_FAILURE() << name << ": the record states its text, but the table does not write it";
            return std::nullopt;
        }
        return text_in(loads.bytes[0][index]);
    };
    for (const t_quoted_text& quoted : record.quoted) {
        if (const auto text = written_text(quoted.slot); text && *text != quoted.text)
            ADD_FAILURE() << quoted.slot << ": reads \"" << *text << "\" (" << text->size()
                          << " bytes), not byte for byte \"" << quoted.text << "\" (" << quoted.text.size()
                          << " bytes)";
    }
    for (const t_stated_size& size : record.sizes) {
        if (const auto text = written_text(size.slot); text && text->size() != size.bytes)
            ADD_FAILURE() << size.slot << ": the text takes " << text->size() << " bytes, not " << size.bytes
                          << ": \"" << *text << "\"";
    }
}

// A second load changes nothing, and after the English texts every lacking slot shows English.
void check_loading_again(const t_language_conformance& record)
{
    fill_catalogue(k_sentinels[1]);
    record.loader();
    const std::vector<std::string> once = catalogue_bytes();
    record.loader();
    const std::vector<std::string> twice = catalogue_bytes();
    for (std::size_t i = 0; i < k_slot_rows.size(); ++i)
        if (once[i] != twice[i])
            ADD_FAILURE() << k_slot_rows[i].name << ": differs on a second load: \"" << text_in(once[i]) << "\" then \""
                          << text_in(twice[i]) << "\"";

    load_ui_texts_english();
    record.loader();
    for (const t_slot_row& row : k_slot_rows) {
        const std::string_view shown = slot_text(row);
        if (shown.empty())
            ADD_FAILURE() << row.name << ": empty after the English texts and this table";
        if (contains(record.lacking, row.name) && shown != row.english)
            ADD_FAILURE() << row.name << ": lacking, so it should keep the English text \"" << row.english
                          << "\" loaded before, but reads \"" << shown << "\"";
    }
}

// The record's name, given to set_language, runs the record's loader and nothing else.
void check_selection(const t_language_conformance& record)
{
    const std::string name(record.name);
    fill_catalogue(k_sentinels[0]);
    set_language(name.c_str());
    const std::vector<std::string> selected = catalogue_bytes();
    fill_catalogue(k_sentinels[0]);
    record.loader();
    const std::vector<std::string> direct = catalogue_bytes();
    for (std::size_t i = 0; i < k_slot_rows.size(); ++i)
        if (selected[i] != direct[i])
            ADD_FAILURE() << k_slot_rows[i].name << ": set_language(\"" << name << "\") gives \""
                          << text_in(selected[i]) << "\", the table's own loader \"" << text_in(direct[i]) << "\"";
}

void check_conformance(const t_language_conformance& record)
{
    check_record_names(record);
    const t_sentinel_loads loads = load_over_sentinels(record.loader);
    check_coverage(record, loads);
    check_written_slots(record, loads);
    check_stated_texts(record, loads);
    check_loading_again(record);
    check_selection(record);
}

}  // namespace

// ---- the check over every language's record ----

TEST_P(t_language_conformance_test, record_names_only_slots_of_the_catalogue)
{
    check_record_names(GetParam());
}

TEST_P(t_language_conformance_test, writes_exactly_the_slots_it_does_not_lack)
{
    check_coverage(GetParam(), load_over_sentinels(GetParam().loader));
}

TEST_P(t_language_conformance_test, writes_well_formed_texts_in_its_script_and_nothing_behind_their_nuls)
{
    check_written_slots(GetParam(), load_over_sentinels(GetParam().loader));
}

TEST_P(t_language_conformance_test, holds_the_stated_texts_byte_for_byte)
{
    check_stated_texts(GetParam(), load_over_sentinels(GetParam().loader));
}

TEST_P(t_language_conformance_test, loads_the_same_twice_and_leaves_lacking_slots_as_they_were)
{
    check_loading_again(GetParam());
}

TEST_P(t_language_conformance_test, is_selected_by_its_name)
{
    check_selection(GetParam());
}

// ---- planted faults: the check fails and names the slot ----

namespace {

// Each fake table is the English table with one fault planted in it.
void pads_txt_info_with_nuls()
{
    load_ui_texts_english();
    std::memset(txt_info + 5, 0, sizeof txt_info - 5);
}

void writes_a_line_break()
{
    load_ui_texts_english();
    write_ui_text(txt_comment, "Com\nment");
}

void writes_a_tab()
{
    load_ui_texts_english();
    write_ui_text(txt_label, "La\tbel");
}

void writes_a_placeholder()
{
    load_ui_texts_english();
    write_ui_text(txt_value, "Value %d");
}

void writes_an_empty_text()
{
    load_ui_texts_english();
    write_ui_text(txt_no, "");
}

void writes_invalid_utf8()
{
    load_ui_texts_english();
    write_ui_text(txt_edit, "Edit\xC3");
}

void writes_a_letter_outside_the_set()
{
    load_ui_texts_english();
    write_ui_text(txt_yes, u8"Já");
}

void writes_only_two_slots()
{
    write_ui_text(txt_info, "Info");
    write_ui_text(txt_stop, "Stop");
}

// Alternates between two texts, as a loader that keeps state between runs would.
void writes_a_different_text_each_time()
{
    static bool toggle = false;
    load_ui_texts_english();
    toggle = !toggle;
    if (toggle)
        write_ui_text(txt_clear, "Clean");
}

// Writes a slot only when it did not hold the first sentinel: a loader that reads the catalogue.
void writes_depending_on_the_slot()
{
    const bool held_the_first_sentinel = txt_row[0] == '\x01';
    load_ui_texts_english();
    if (held_the_first_sentinel)
        std::memset(txt_row, '\x01', sizeof txt_row);
}

void writes_english_but_translates_info()
{
    load_ui_texts_english();
    write_ui_text(txt_info, "Inligting");
}

bool ascii_only(char32_t c) { return is_ascii_text(c); }

std::vector<std::string_view> every_slot_but(std::vector<std::string_view> excluded)
{
    std::vector<std::string_view> names;
    for (const t_slot_row& row : k_slot_rows)
        if (!contains(excluded, row.name))
            names.push_back(row.name);
    return names;
}

struct t_planted_fault {
    const char* name;
    t_language_conformance record;
    std::string_view slot;    // the slot a failure must name
    std::string_view phrase;  // and what it must say of it
};

void PrintTo(const t_planted_fault& fault, std::ostream* out) { *out << fault.name; }

std::vector<t_planted_fault> planted_faults()
{
    const auto english_like = [](t_ui_texts_loader loader) {
        return t_language_conformance{"English", loader, {}, every_slot_but({}), {}, {}, ascii_only};
    };
    // Fakes that set_language does not reach are checked under a name that runs the English
    // loader, and fail the selection part as well; the fault asked about must still be named.
    return {
        {"pads_with_nuls", english_like(pads_txt_info_with_nuls), "txt_info", "padded"},
        {"writes_a_slot_outside_its_set",
         {"English", load_ui_texts_english, {"txt_resolution"}, every_slot_but({"txt_resolution"}), {}, {}, ascii_only},
         "txt_resolution",
         "outside the table's set"},
        {"leaves_a_listed_slot_at_its_english_text",
         {"English", load_ui_texts_english, {}, every_slot_but({"txt_stop"}), {}, {}, ascii_only},
         "txt_stop",
         "still has the English text"},
        {"lists_a_translated_slot_as_english", english_like(writes_english_but_translates_info), "txt_info",
         "reads \"Inligting\""},
        {"lacks_a_slot_it_does_not_list",
         {"English", writes_only_two_slots, every_slot_but({"txt_info", "txt_stop", "txt_cuts"}),
          {"txt_info", "txt_stop"}, {}, {}, ascii_only},
         "txt_cuts",
         "not written"},
        {"writes_a_line_break", english_like(writes_a_line_break), "txt_comment", "line break"},
        {"writes_a_tab", english_like(writes_a_tab), "txt_label", "a tab"},
        {"writes_a_format_placeholder", english_like(writes_a_placeholder), "txt_value", "placeholder"},
        {"writes_an_empty_text", english_like(writes_an_empty_text), "txt_no", "empty"},
        {"writes_invalid_utf8", english_like(writes_invalid_utf8), "txt_edit", "not valid UTF-8"},
        {"writes_a_letter_outside_its_script", english_like(writes_a_letter_outside_the_set), "txt_yes",
         "U+00E1"},
        {"differs_from_a_quoted_text",
         {"English", load_ui_texts_english, {}, every_slot_but({}), {{"txt_info", "Inf"}}, {}, ascii_only},
         "txt_info",
         "byte for byte"},
        {"differs_from_a_stated_size",
         {"English", load_ui_texts_english, {}, every_slot_but({}), {}, {{"txt_stop", 5}}, ascii_only},
         "txt_stop",
         "not 5"},
        {"loads_differently_a_second_time", english_like(writes_a_different_text_each_time), "txt_clear",
         "second load"},
        {"depends_on_what_the_slot_held", english_like(writes_depending_on_the_slot), "txt_row", "depends on"},
        {"is_not_what_its_name_selects",
         {"english", writes_english_but_translates_info, {}, every_slot_but({"txt_info"}), {}, {}, ascii_only},
         "txt_info",
         "set_language(\"english\")"},
        {"names_a_slot_the_catalogue_lacks",
         {"English", load_ui_texts_english, {"txt_resolutoin"}, every_slot_but({}), {}, {}, ascii_only},
         "txt_resolutoin",
         "names no slot"},
    };
}

class t_planted_fault_test : public testing::TestWithParam<t_planted_fault> {};

TEST_P(t_planted_fault_test, fails_naming_the_slot)
{
    const t_planted_fault& fault = GetParam();
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter spy(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        check_conformance(fault.record);
    }
    bool named = false;
    std::string reported;
    for (int i = 0; i < failures.size(); ++i) {
        const std::string message = failures.GetTestPartResult(i).message();
        reported += message + "\n";
        EXPECT_TRUE(failures.GetTestPartResult(i).nonfatally_failed()) << message;
        // GoogleTest puts "Failed" on a line of its own before the message.
        const std::string at_line_start = "\n" + std::string(fault.slot) + ":";
        if (("\n" + message).find(at_line_start) != std::string::npos && message.find(fault.phrase) != std::string::npos)
            named = true;
    }
    EXPECT_TRUE(named) << "no failure names " << fault.slot << " with \"" << fault.phrase << "\"; reported:\n"
                       << reported;
}

INSTANTIATE_TEST_SUITE_P(faults, t_planted_fault_test, testing::ValuesIn(planted_faults()),
                         [](const testing::TestParamInfo<t_planted_fault>& info) {
                             return std::string(info.param.name);
                         });

// The sound table the fakes are made from passes the whole check: every failure above comes
// from its fault.
TEST(t_planted_fault_control, the_english_table_passes_the_whole_check)
{
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter spy(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        check_conformance({"English", load_ui_texts_english, {}, every_slot_but({}), {}, {}, ascii_only});
    }
    for (int i = 0; i < failures.size(); ++i)
        ADD_FAILURE() << failures.GetTestPartResult(i).message();
}

}  // namespace
