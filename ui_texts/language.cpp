/*
 * Turns a language name into the loader that fills the text catalogue, and into a place in the
 * list of languages offered to the user. Two tables work together: g_language_loaders pairs each
 * accepted name with a loader and a list place, and g_language_names holds the listed names as
 * fixed-size fields. A compile-time check keeps their places in step. Loaders write into shared
 * catalogue slots, so the order of loading matters: apply_language lays a language over a full set
 * of English texts, while set_language runs a single loader.
 */
#include "ui_texts/language.h"

#include "core/platform/utf.h"
#include "ui_texts/english_texts.h"
#include "ui_texts/translations/afrikaans_texts.h"
#include "ui_texts/translations/albanian_texts.h"
#include "ui_texts/translations/arabic_texts.h"
#include "ui_texts/translations/bulgarian_texts.h"
#include "ui_texts/translations/chinese_simplified_texts.h"
#include "ui_texts/translations/chinese_traditional_texts.h"
#include "ui_texts/translations/croatian_texts.h"
#include "ui_texts/translations/czech_texts.h"
#include "ui_texts/translations/danish_texts.h"
#include "ui_texts/translations/dutch_texts.h"
#include "ui_texts/translations/estonian_texts.h"
#include "ui_texts/translations/finnish_texts.h"
#include "ui_texts/translations/french_texts.h"
#include "ui_texts/translations/german_texts.h"
#include "ui_texts/translations/greek_texts.h"
#include "ui_texts/translations/hindi_texts.h"
#include "ui_texts/translations/hungarian_texts.h"
#include "ui_texts/translations/indonesian_texts.h"
#include "ui_texts/translations/italian_texts.h"
#include "ui_texts/translations/korean_texts.h"
#include "ui_texts/translations/latvian_texts.h"
#include "ui_texts/translations/lithuanian_texts.h"
#include "ui_texts/translations/malaysian_texts.h"
#include "ui_texts/translations/norwegian_texts.h"
#include "ui_texts/translations/polish_texts.h"
#include "ui_texts/translations/portuguese_texts.h"
#include "ui_texts/translations/romanian_texts.h"
#include "ui_texts/translations/russian_texts.h"
#include "ui_texts/translations/slovak_texts.h"
#include "ui_texts/translations/slovenian_texts.h"
#include "ui_texts/translations/spanish_texts.h"
#include "ui_texts/translations/swedish_texts.h"
#include "ui_texts/translations/thai_texts.h"
#include "ui_texts/translations/turkish_texts.h"
#include "ui_texts/translations/ukrainian_texts.h"
#include "ui_texts/translations/vietnamese_texts.h"

#include <string>

// Holds empty strings until build_language_list fills it, in the order of g_language_names.
std::array<std::u16string, k_language_count> g_language_choices;

// Every language whose texts the program does not have yet runs the English loader; giving a
// language its texts is a change of the loader on its own line. "Chinese" is the name older
// settings files hold for the simplified texts.
constexpr std::array<t_language_entry, k_language_loader_count> g_language_loaders = {{
    {"Afrikaans", load_ui_texts_afrikaans, 0},
    {"Albanian", load_ui_texts_albanian, 1},
    {"Arabic", load_ui_texts_arabic, 2},
    {"Bulgarian", load_ui_texts_bulgarian, 3},
    {"Chinese", load_ui_texts_chinese_simplified, -1},
    {"Chinese (Simplified)", load_ui_texts_chinese_simplified, 4},
    {"Chinese (Traditional)", load_ui_texts_chinese_traditional, 5},
    {"Croatian", load_ui_texts_croatian, 6},
    {"Czech", load_ui_texts_czech, 7},
    {"Danish", load_ui_texts_danish, 8},
    {"Dutch", load_ui_texts_dutch, 9},
    {"English", load_ui_texts_english, 10},
    {"Estonian", load_ui_texts_estonian, 11},
    {"Finnish", load_ui_texts_finnish, 12},
    {"French", load_ui_texts_french, 13},
    {"German", load_ui_texts_german, 14},
    {"Greek", load_ui_texts_greek, 15},
    {"Hungarian", load_ui_texts_hungarian, 16},
    {"Indonesian", load_ui_texts_indonesian, 17},
    {"Italian", load_ui_texts_italian, 18},
    {"Korean", load_ui_texts_korean, 19},
    {"Latvian", load_ui_texts_latvian, 20},
    {"Lithuanian", load_ui_texts_lithuanian, 21},
    {"Malaysian", load_ui_texts_malaysian, 22},
    {"Norwegian", load_ui_texts_norwegian, 23},
    {"Polish", load_ui_texts_polish, 24},
    {"Portuguese", load_ui_texts_portuguese, 25},
    {"Romana", load_ui_texts_romanian, 26},
    {"Russian", load_ui_texts_russian, 27},
    {"Slovak", load_ui_texts_slovak, 28},
    {"Slovenian", load_ui_texts_slovenian, 29},
    {"Spanish", load_ui_texts_spanish, 30},
    {"Swedish", load_ui_texts_swedish, 31},
    {"Thai", load_ui_texts_thai, 32},
    {"Turkish", load_ui_texts_turkish, 33},
    {"Ukrainian", load_ui_texts_ukrainian, 34},
    {"Vietnamese", load_ui_texts_vietnamese, 35},
    {"Hindi", load_ui_texts_hindi, -1},
}};

namespace {

// The same name spelled the same way in both tables, so an edited line cannot put a language in
// the wrong place of the lists.
consteval bool entries_match_the_lists()
{
    // Entries with list_index -1 are names that can be loaded but claim no place in the list, so
    // they are skipped. The check runs from loaders to list only: it does not show that every
    // listed name has a loader.
    for (const t_language_entry& entry : g_language_loaders) {
        if (entry.list_index < 0)
            continue;
        // The range test comes first so that the name lookup after it never indexes past the
        // table.
        if (entry.list_index >= static_cast<int32_t>(k_language_count)
            || entry.name != std::string_view(g_language_names[entry.list_index]))
            return false;
    }
    return true;
}
// A mismatch stops the build, so nothing has to be checked when the program runs.
static_assert(entries_match_the_lists());

// Building a string_view from a null pointer is undefined, so null becomes an empty view, which
// equals no name in g_language_loaders.
std::string_view name_view(const char* name) noexcept
{
    return name ? std::string_view(name) : std::string_view();
}

// The text of a NUL-padded name field, without its padding.
std::string_view field_view(const char (&field)[k_language_name_size]) noexcept
{
    // find returns null when the field has no NUL. A name that fills the whole field is then taken
    // at full length instead of being read past its end.
    const char* end = std::char_traits<char>::find(field, k_language_name_size, '\0');
    return {field, end ? static_cast<std::size_t>(end - field) : k_language_name_size};
}

// Place of an exact, case-sensitive match in g_language_names, or -1 when there is none.
int32_t listed_index(std::string_view name) noexcept
{
    for (std::size_t i = 0; i < k_language_count; ++i) {
        if (field_view(g_language_names[i]) == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace

// Exact, case-sensitive search; null and unknown names give nullptr. The result points into the
// constant table, so it stays valid for the whole program and must not be freed.
const t_language_entry* find_language_entry(const char* name) noexcept
{
    const std::string_view wanted = name_view(name);
    for (const t_language_entry& entry : g_language_loaders) {
        if (entry.name == wanted)
            return &entry;
    }
    return nullptr;
}

// Runs one loader and clears nothing first, so a slot that loader does not write keeps the text of
// the language before it. Null and unknown names load English.
void set_language(const char* name)
{
    const t_language_entry* entry = find_language_entry(name);
    (entry ? entry->loader : load_ui_texts_english)();
}

void apply_language(const char* name)
{
    // English fills every slot first, so after a switch from French to German, a slot the German
    // loader leaves out shows English and not the old French. Swapping the two calls would leave
    // English everywhere.
    set_language("English");
    set_language(name);
}

int32_t language_index(const char* name) noexcept
{
    const std::string_view wanted = name_view(name);
    const int32_t index = listed_index(wanted);
    // The bare name "Chinese" has a loader but no list place of its own, so it is shown at the
    // place of the simplified texts, which are the ones it loads. Other names not in the list give
    // -1, which callers must not use as an index.
    if (index < 0 && wanted == "Chinese")
        return listed_index("Chinese (Simplified)");
    return index;
}

// Keeps the order of g_language_names, so a result of language_index picks the matching choice
// here. field_view drops the padding, which would otherwise end up as NUL characters in the
// strings. Calling it again simply rewrites the same entries.
void build_language_list()
{
    for (std::size_t i = 0; i < k_language_count; ++i)
        g_language_choices[i] = utf8_to_utf16(field_view(g_language_names[i]));
}
