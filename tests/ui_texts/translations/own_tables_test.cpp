// Every name the language lists offer, and "Hindi", selects a table of its own: only "English"
// runs the English loader, no two names share a loader, and showing a language leaves a
// catalogue that differs from the English one and from that of every other language.
#include "tests/ui_texts/slot_table.h"
#include "ui_texts/english_texts.h"
#include "ui_texts/language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string_view> every_selectable_name()
{
    std::vector<std::string_view> names;
    for (const auto& field : g_language_names)
        names.emplace_back(field);
    names.emplace_back("Hindi");
    return names;
}

// The texts the catalogue shows, each up to its NUL: what a previous language left behind the
// NULs must not make two equal catalogues look different.
std::vector<std::string> shown_texts()
{
    std::vector<std::string> texts;
    for (const t_slot_row& row : k_slot_rows)
        texts.emplace_back(slot_text(row));
    return texts;
}

}  // namespace

TEST(language_own_tables, only_english_runs_the_english_loader)
{
    const std::vector<std::string_view> names = every_selectable_name();
    ASSERT_EQ(names.size(), k_language_count + 1);
    for (std::string_view name : names) {
        const t_language_entry* entry = find_language_entry(std::string(name).c_str());
        ASSERT_NE(entry, nullptr) << name;
        if (name == "English")
            EXPECT_EQ(entry->loader, &load_ui_texts_english);
        else
            EXPECT_NE(entry->loader, &load_ui_texts_english) << name << " falls back to the English texts";
    }
}

TEST(language_own_tables, no_two_names_share_a_table)
{
    std::map<t_ui_texts_loader, std::string_view> owner;
    for (std::string_view name : every_selectable_name()) {
        const t_ui_texts_loader loader = find_language_entry(std::string(name).c_str())->loader;
        const auto [it, added] = owner.emplace(loader, name);
        EXPECT_TRUE(added) << name << " runs the table of " << it->second;
    }
}

TEST(language_own_tables, each_language_shows_a_catalogue_of_its_own)
{
    std::map<std::vector<std::string>, std::string_view> shown_by;
    for (std::string_view name : every_selectable_name()) {
        apply_language(std::string(name).c_str());
        const auto [it, added] = shown_by.emplace(shown_texts(), name);
        EXPECT_TRUE(added) << name << " shows the same texts as " << it->second;
    }
    apply_language("English");
}
