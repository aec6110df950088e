#pragma once
// Reading and writing the values of record XML: every value is the text of a child element,
// looked up by exact, case-sensitive name (the first child of that name counts; the order
// of children does not matter). Shared by the readers and writers of rows, parameters and
// results.
//
// Numbers follow the calling thread's numeric locale: every public XML function of the
// project holds a t_scoped_c_numeric_locale around its work.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/mixed_number.h"
#include "core/wide_string.h"
#include "core/xml_values.h"

struct t_clamped_value;

// The text of `element`: its first text or character-data child, "" when it has none (also
// for a null node). Never null.
const char* xml_text(const pugi::xml_node& element);

// The text of the first child named `key`; null when there is no such child, so callers
// tell a missing key ("use the fixed value") from an empty one.
const char* xml_key_text(const pugi::xml_node& parent, const char* key);

// The integer a text spells (parse_int_text, core/xml_values.h): a whole number in any form
// ("6", "6.0", "1e3") as that number, else the base-10 value of the leading digits after
// optional blanks and one sign, stopping at the first other character: "12.5" -> 12, "" or
// "x1" -> 0. Values beyond the 32-bit range saturate at its ends. What a count or a code of a
// row must be to be taken as written is whole_number_value (core/xml_values.h): this reads
// "1e999" as 1 and "abc" as 0.
int32_t integer_prefix(const char* text);

// A decimal number read with the C library's parser ("" -> 0, leading blanks skipped,
// whatever follows the number ignored).
double decimal_number(const char* text);

// A size or thickness in the mixed-number text form; an empty or blank text leaves 0 and
// whatever the parser could read of an invalid text stands (its result is not used).
t_mixed_number mixed_number_value(const char* text);

// Number texts of the writers. Never cut: a cut number would read back as another value.
std::string format_int(int value);          // "%d"
std::string format_long(long value);        // "%ld"
std::string format_double(double value);    // "%lf": six decimals
// One-byte fields that hold 255 for "not stated" are written as signed bytes ("-1"); the
// readers take the whole number back so "-1" returns as 255.
std::string format_signed_byte(uint8_t value);
// The byte a whole number from -128 to 255 names (whole_number_value, so "1.0" is 1), as the
// writers write one-byte fields signed ("-1" is 255); empty for any other text ("300", "-129",
// "a", "1.5"), which earlier releases wrapped to a byte ("300" 44) or read by its first digits.
std::optional<uint8_t> byte_text_value(const char* text);
// A flag: 0 or 1, in any form of a whole number ("1.0", "+1", "1e0"); empty for any other text
// ("2", "256", "-1", "true").
std::optional<uint8_t> flag_text_value(const char* text);
// A flag that may also be "not stated": 0, 1 or 255 ("-1" as the writers write it); empty for
// any other text ("2", "256", "300").
std::optional<uint8_t> flag_or_none_text_value(const char* text);

// Where a reader says what it took otherwise than its file gave it: each such value goes to
// `list`, when given, under `group` ("parts", "stock", "rectangular", "true_shape", "" for the
// parameters outside a group ...), with row 0 for a list reader to number.
class t_taken_values {
public:
    t_taken_values(const char* group, std::vector<t_clamped_value>* list) : group_(group), list_(list) {}

    // `taken_text`: the value taken as the writer writes it, for one that is no whole number.
    void at_default(const char* key, const char* text, int32_t value, std::string taken_text = {});
    void at_bound(const char* key, const char* text, int32_t value);
    // The value whole_field_value took from `text`, said unless it is the one written.
    int32_t said(const char* key, const char* text, const t_whole_taken& taken);

private:
    const char* group_;
    std::vector<t_clamped_value>* list_;
};

// ---- readers of one key: the first child named `key` ----

// Its whole number by the rule of every count, code and flag (whole_field_value,
// core/xml_values.h), said to `taken` when taken otherwise than written; `missing` when there is
// no such child. An empty text is read as "0", as these fields have always read one.
int32_t read_whole(const pugi::xml_node& parent, const char* key, int32_t missing, const t_whole_field& field,
                   t_taken_values& taken);

// Its integer value (integer_prefix); `missing` when there is no such child.
int32_t read_int(const pugi::xml_node& parent, const char* key, int32_t missing);
// Its decimal value (decimal_number); `missing` when there is no such child.
double read_double(const pugi::xml_node& parent, const char* key, double missing = 0.0);
// Its mixed-number value; 0 when there is no such child.
t_mixed_number read_mixed(const pugi::xml_node& parent, const char* key);
// A one-byte value of a result (a grain, a flag): the byte `value_of` reads from its text
// (byte_text_value, flag_text_value, flag_or_none_text_value); `missing` when there is no such
// child or its text is empty, and for a text `value_of` reads none from, which then goes to
// `taken` when given (group "results", its missing value as the writer writes it, row 0 for
// the caller to number the sheet).
uint8_t read_result_byte(const pugi::xml_node& parent, const char* key, uint8_t missing,
                         std::optional<uint8_t> (*value_of)(const char*), std::vector<t_clamped_value>* taken);
// An integer of a result (a sheet's quantity, priority or index, a piece's colour, index or row
// index, a board's priority or id): its whole number by the one rule (read_whole with
// whole_int32_field(`fallback`)), `missing` when there is no such child; a text that is no whole
// number ("2.5", "abc", "0x10") is `fallback`, and one beyond the 32-bit range its nearer end,
// each said to `taken` when given (group "results", row 0 for the caller to number the sheet).
// Earlier releases read such a text by its first digits ("2.5" 2, "abc" 0) without a word.
int32_t read_result_int(const pugi::xml_node& parent, const char* key, int32_t missing, int32_t fallback,
                        std::vector<t_clamped_value>* taken);
// Its UTF-8 text into `field`; a missing child leaves `field` as it was.
void read_text(t_wide_string& field, const pugi::xml_node& parent, const char* key);
