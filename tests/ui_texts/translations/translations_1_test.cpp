// The records of English and of the languages from Afrikaans to Estonian, checked by the
// conformance test, and the facts of these languages that the shared record has no field for.
#include "tests/ui_texts/translations/conformance.h"

#include "tests/ui_texts/slot_table.h"
#include "tests/ui_texts/translations/character_sets.h"
#include "ui_texts/english_texts.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string_view> every_slot()
{
    std::vector<std::string_view> names;
    for (const t_slot_row& row : k_slot_rows)
        names.push_back(row.name);
    return names;
}

t_language_conformance english_record()
{
    return {
        .name = "English",
        .loader = load_ui_texts_english,
        .lacking = {},
        .english = every_slot(),
        .quoted = {{"txt_optimizing_please_wait", "Optimizing ... please wait."},
                   {"txt_max_distance_between_segments", "Maximum distance between 2 connected segments"},
                   {"txt_printing", "Printing"},
                   {"txt_resolution", "Resolution"},
                   {"txt_pieces_caps", "PIECES"},
                   {"txt_stop", "Stop"}},
        .sizes = {},
        .allowed = [](char32_t c) { return is_ascii_text(c); },
    };
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(translations_1, t_language_conformance_test, testing::Values(english_record()),
                         [](const testing::TestParamInfo<t_language_conformance>& info) {
                             std::string name;
                             for (char c : info.param.name)
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name.push_back(c);
                             return name;
                         });
