#pragma once
// What every language table must satisfy, stated once, and the facts of each language as
// records: one parameterised test (conformance_test.cpp) checks every record, and each group of
// languages adds its records in a file of its own with INSTANTIATE_TEST_SUITE_P.
//
// A record states only what is known of its language independently of its table: the slots it
// lacks, the rows that keep the English text, the texts quoted byte for byte, the sizes stated
// in bytes and the characters its texts may use. The check derives the rest (the written slots,
// capacities, the bytes behind each NUL) from the catalogue itself.
#include "ui_texts/language.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string_view>
#include <vector>

struct t_quoted_text {
    std::string_view slot;  // the slot's `txt_` name
    std::string_view text;  // its text, byte for byte, without the NUL
};

struct t_stated_size {
    std::string_view slot;
    std::size_t bytes;  // the text's size without its NUL
};

struct t_language_conformance {
    std::string_view name;                    // the name `set_language` selects the table by
    t_ui_texts_loader loader;                 // the table's loader, called directly
    std::vector<std::string_view> lacking;    // slots the table has no row for, all of them
    std::vector<std::string_view> english;    // rows whose text is the English text, all of them
    std::vector<t_quoted_text> quoted;        // texts stated byte for byte
    std::vector<t_stated_size> sizes;         // text sizes stated in bytes
    // The characters the language's texts may hold (decoded code points); ASCII punctuation,
    // digits and the blank are the record's to allow too.
    bool (*allowed)(char32_t);
};

inline std::ostream& operator<<(std::ostream& out, const t_language_conformance& record)
{
    return out << record.name;
}

class t_language_conformance_test : public ::testing::TestWithParam<t_language_conformance> {};
