#pragma once
// How records put their values into XML and take them back (settings, project header,
// part and stock rows, results).
//
// Every field is one child element named after the field, its value the element's only
// text; there are no attributes. Integers and booleans are written with "%d" (booleans as
// 0 or 1), doubles with "%lf" (six decimals, '.' as decimal point whatever the user's
// locale; exact_double_text adds decimals where six would change the value), texts as UTF-8.
//
// Reading is forgiving: a key is the first child with exactly that name, in any order. The key
// readers take an integer or a boolean by the one rule of whole numbers (whole_field_value): a
// whole-valued decimal ("1.0", "1e3") reads as that number; a flag that is neither 0 nor 1 and an
// integer that is no whole number ("1.5", "0x10", "abc") are taken at the field's default and
// said to the caller's list (t_key_taken), which names them to the user.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/wide_string.h"

// ---- values as text ----

// "%d".
std::string int_text(int32_t value);
// "%lf" under the "C" numeric locale. The whole text is kept however long it is, so any
// finite value reads back as itself to six decimals.
std::string double_text(double value);
// double_text when those six decimals read back as `value` itself; otherwise the shortest
// decimal text without an exponent that does (0.0000012 rather than "0.000001"), so a value
// that a reader holds to a bound comes back as the value that passed it. Values of six decimals
// or fewer, the usual case, keep the form files have always had.
std::string exact_double_text(double value);

// The whole number a text spells: blanks around it, one optional sign and a decimal number
// whose value is exactly whole, with or without a fraction of zeros or an exponent ("12",
// " -3 ", "+7", "007", "6.0", "6.", "1e3", "1.5e1", "-0.0"); `decimal_point` is the character
// before the fraction ('.' in every XML file; a text file in the user's locale has its own, so
// "12,0" in German). A value beyond the 64-bit range saturates at its end, but a number written
// with a fraction or an exponent that lies beyond every double (1e309 and above, which the C
// library reads as infinite) is none. Empty for any other text: "", "abc", "nan", "inf",
// "0x10", "12.5", "1e-3", "5 pcs", "--5", "1e", ".". Other programs write whole numbers as
// decimals; the exact reading keeps "12.000001" from passing as 12.
std::optional<int64_t> whole_number_value(const char* text, char decimal_point = '.');

// How a count, a code or a flag of a file takes its text, the one rule of them all: a whole
// number (whole_number_value: "6", "6.0", "1e3", "+5") from `low` to `high` as written; one
// beyond them at the nearest of the two, or at `fallback` where the field says `beyond_at_fallback`
// (a flag or a code: a value past its last one names none); any other text ("1.5", "abc",
// "0x10", "1e400", "") at `fallback`. Earlier releases read such texts by their first digits.
struct t_whole_field {
    int32_t low;
    int32_t high;
    int32_t fallback;
    bool beyond_at_fallback = false;
};
struct t_whole_taken {
    int32_t value = 0;
    bool as_written = false;   // the text spells `value`
    bool at_fallback = false;  // else: taken at `fallback` (or, when false, at a bound)
};
t_whole_taken whole_field_value(const char* text, const t_whole_field& field);
// A field that holds any 32-bit integer: a whole number beyond them is taken at the nearer end,
// as earlier releases took it.
inline constexpr t_whole_field whole_int32_field(int32_t fallback)
{
    return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), fallback};
}
// A flag: 0 or 1; any other value names neither and is taken at `fallback`.
inline constexpr t_whole_field whole_flag_field(int32_t fallback)
{
    return {0, 1, fallback, true};
}

// The integer a text spells: its whole_number_value when it has one, held to the range of
// int32_t ("6.0" 6, "1e3" 1000, "1e10" 2147483647); otherwise read as the C library's atoi
// reads it, leading white space, an optional sign, then decimal digits up to the first other
// character, no digits giving 0 ("12.5" 12, "1e999" 1, "abc" 0), clamped to int32_t.
int32_t parse_int_text(const char* text, char decimal_point = '.');
// 1 when parse_int_text gives a value above 0, else 0 ("2" reads 1, "-1" reads 0).
bool parse_bool_text(const char* text);
// The double a text spells, read as the C library's atof reads it under the "C" numeric
// locale (leading white space, the longest prefix that is a number). A text that spells
// no number, or only an infinity or NaN, reads as 0.0.
double parse_double_text(const char* text);

// ---- writing elements ----

// Appends <name>text</name> under parent and returns the new element.
pugi::xml_node append_text_element(pugi::xml_node parent, const char* name, std::string_view text);
void append_int_element(pugi::xml_node parent, const char* name, int32_t value);
void append_bool_element(pugi::xml_node parent, const char* name, bool value);
void append_double_element(pugi::xml_node parent, const char* name, double value);
void append_wide_element(pugi::xml_node parent, const char* name, const t_wide_string& value);

// ---- reading keys ----

// The value text of an element: its first text or CDATA child that has a value; "" when
// there is none or the element is empty. Never null.
const char* element_text(pugi::xml_node element);

// A value an integer or flag key reader took otherwise than its text spells.
struct t_key_taken {
    std::string key;   // the element's place below the document's root element, names joined
                       // by '/': "interface_settings/show_info_2d/show_cut_index", "first_start"
    std::string text;  // its text as the file has it
    int32_t value = 0; // the value taken, as the writer writes it (a flag 0 or 1)
    bool at_default = false;  // taken at the field's default (else at the nearer end of the 32-bit range)
};
using t_keys_taken = std::vector<t_key_taken>;

// The place of an element below its document's root element, as t_key_taken::key names it.
std::string element_place(pugi::xml_node element);

// Each reader looks up the first child of `element` named `key` (`element` may be empty).
// The plain form stores the value when the key is present and leaves the field unchanged
// otherwise; it returns whether the key was present. The `_or` form stores `missing` when
// the key is absent.
// The integer and flag readers take the text by whole_field_value: an integer any whole number
// of the 32-bit range ("6", "6.0", "1e3"), one beyond it at the nearer end; a flag 0 or 1; an
// empty text as 0, as it always has. Any other text ("1.5", "abc", "0x10", a flag of "2" or
// "300") is taken at the field's default, the value it holds before the read (the plain form)
// or `missing` (the `_or` form), and goes to `taken` when given. Earlier releases read such a
// text by its first digits ("1.5" 1, "abc" 0, a flag "300" 1, "0x10" 0) without a word.
bool read_int_key(pugi::xml_node element, const char* key, int32_t& field, t_keys_taken* taken = nullptr);
bool read_bool_key(pugi::xml_node element, const char* key, bool& field, t_keys_taken* taken = nullptr);
bool read_double_key(pugi::xml_node element, const char* key, double& field);
bool read_wide_key(pugi::xml_node element, const char* key, t_wide_string& field);
bool read_utf8_key(pugi::xml_node element, const char* key, std::string& field);

void read_int_key_or(pugi::xml_node element, const char* key, int32_t& field, int32_t missing,
                     t_keys_taken* taken = nullptr);
void read_bool_key_or(pugi::xml_node element, const char* key, bool& field, bool missing,
                      t_keys_taken* taken = nullptr);
void read_double_key_or(pugi::xml_node element, const char* key, double& field, double missing);
// A missing text key reads as `missing` converted from UTF-8.
void read_wide_key_or(pugi::xml_node element, const char* key, t_wide_string& field, const char* missing);
