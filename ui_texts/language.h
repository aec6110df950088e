#pragma once
// Choosing the language of the text catalogue by its name, and the list of the languages the
// user is offered.
//
// Language names are the English names the interface settings store in their `language` field
// (UTF-8, NUL-terminated). Everything here is used on the GUI thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A language loader: writes its language's texts into the slots it has (see ui_texts.h).
using t_ui_texts_loader = void (*)();

inline constexpr std::size_t k_language_count = 36;
inline constexpr std::size_t k_language_name_size = 50;  // bytes of each field, NUL-padded

// The languages the user is offered, in the order of the chooser and of the settings dialog.
// Romanian is offered as "Romana"; Hindi has texts but is never offered. Never changes.
inline constexpr char g_language_names[k_language_count][k_language_name_size] = {
    "Afrikaans",              // 0
    "Albanian",               // 1
    "Arabic",                 // 2
    "Bulgarian",              // 3
    "Chinese (Simplified)",   // 4
    "Chinese (Traditional)",  // 5
    "Croatian",               // 6
    "Czech",                  // 7
    "Danish",                 // 8
    "Dutch",                  // 9
    "English",                // 10
    "Estonian",               // 11
    "Finnish",                // 12
    "French",                 // 13
    "German",                 // 14
    "Greek",                  // 15
    "Hungarian",              // 16
    "Indonesian",             // 17
    "Italian",                // 18
    "Korean",                 // 19
    "Latvian",                // 20
    "Lithuanian",             // 21
    "Malaysian",              // 22
    "Norwegian",              // 23
    "Polish",                 // 24
    "Portuguese",             // 25
    "Romana",                 // 26
    "Russian",                // 27
    "Slovak",                 // 28
    "Slovenian",              // 29
    "Spanish",                // 30
    "Swedish",                // 31
    "Thai",                   // 32
    "Turkish",                // 33
    "Ukrainian",              // 34
    "Vietnamese",             // 35
};

// `g_language_names` as UTF-16 strings, the items of the language chooser and of the language
// box of the interface settings. Empty until `build_language_list` runs.
extern std::array<std::u16string, k_language_count> g_language_choices;

// One name `set_language` knows, with the loader it runs and the name's place in
// `g_language_names` (-1 for the two names the lists never offer: "Chinese" and "Hindi").
struct t_language_entry {
    std::string_view name;
    t_ui_texts_loader loader;
    int32_t list_index;
};

inline constexpr std::size_t k_language_loader_count = 38;

// The names `set_language` knows, in the order it compares them.
extern const std::array<t_language_entry, k_language_loader_count> g_language_loaders;

// The first entry of `g_language_loaders` whose name equals `name` byte for byte and as a whole
// (case-sensitive, same length), or nullptr. A null `name` is taken as the empty name.
[[nodiscard]] const t_language_entry* find_language_entry(const char* name) noexcept;

// Runs exactly one loader: the one of the entry `find_language_entry` finds, else the English
// loader (an empty name, an unknown name, a listed name in other letter case or spelling).
// Reports nothing. It does not load English first: use `apply_language` to show a language.
void set_language(const char* name);

// Shows a stored or chosen language: loads the English texts, then `name`, so that every slot
// the language lacks shows English whatever language was shown before.
void apply_language(const char* name);

// The index of `name` in `g_language_names` (whole, case-sensitive match), 0 to 35; "Chinese"
// is taken as "Chinese (Simplified)"; -1 for any other name, for which callers choose "English".
// A null `name` gives -1.
[[nodiscard]] int32_t language_index(const char* name) noexcept;

// Fills `g_language_choices` from `g_language_names`. Runs once, at the windowed start-up.
void build_language_list();
