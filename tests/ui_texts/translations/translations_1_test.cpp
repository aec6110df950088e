// The records of English and of the languages from Afrikaans to Estonian, checked by the
// conformance test, and the facts of these languages that the shared record has no field for:
// which names select which table, how the texts end, where Latin letters may stand in other
// scripts, character counts, the widest and the fullest texts, and what a sequence of loads
// leaves.
#include "tests/ui_texts/translations/conformance.h"

#include "tests/ui_texts/slot_table.h"
#include "tests/ui_texts/translations/character_sets.h"
#include "ui_texts/english_texts.h"
#include "ui_texts/language.h"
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
#include "ui_texts/ui_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace translations_1_test {

// Lists the slot names in the order of k_slot_rows. english_record() passes the result as its
// `english` list, so a row added to k_slot_rows is expected of the English table without an edit
// here.
std::vector<std::string_view> every_slot()
{
    std::vector<std::string_view> names;
    for (const t_slot_row& row : k_slot_rows)
        names.push_back(row.name);
    return names;
}

// The slots most of these tables lack.
const std::vector<std::string_view> k_eleven_lacking = {
    "txt_resolution", "txt_utilization", "txt_more_than_one_shape_detected", "txt_optimizing_please_wait",
    "txt_set_origin_and_axes", "txt_centering", "txt_starting_corner", "txt_consider_all_layers",
    "txt_max_distance_between_segments", "txt_starting_direction", "txt_cuts_may_overlap",
};

// Danish and Estonian lack txt_printing besides the shared eleven. The list is copied before the
// name is appended, because the other records read k_eleven_lacking as it stands.
std::vector<std::string_view> eleven_lacking_and_printing()
{
    std::vector<std::string_view> names = k_eleven_lacking;
    names.push_back("txt_printing");
    return names;
}

// These predicates accept ASCII text plus the letters listed for one language. Capitals and small
// letters are listed separately: Afrikaans accepts ê but not Ê, so a translation that brings in a
// new accented letter needs that exact letter added here.
bool latin_afrikaans(char32_t c) { return is_ascii_text(c) || is_among(c, U"êëï"); }
bool latin_albanian(char32_t c) { return is_ascii_text(c) || is_among(c, U"ëËç"); }
bool latin_croatian(char32_t c) { return is_ascii_text(c) || is_among(c, U"čćšžŠŽ"); }
bool latin_czech(char32_t c) { return is_ascii_text(c) || is_among(c, U"áéíúýčěňřšťůžÍÚČŘŠ"); }
bool latin_danish(char32_t c) { return is_ascii_text(c) || is_among(c, U"æøåÅé") || c == k_zero_width_space; }
bool latin_dutch(char32_t c) { return is_ascii_text(c) || is_among(c, U"éëï"); }
bool latin_estonian(char32_t c) { return is_ascii_text(c) || is_among(c, U"äÄõöü"); }
// Latin letters inside the other scripts: only those of "Stop", the format name "DXF" and, in
// Bulgarian, the Latin P of one word; where they may stand is checked slot by slot below.
bool arabic_script(char32_t c) { return is_arabic(c) || is_ascii_non_letter(c) || is_among(c, U"StopDXF"); }
// The Latin P is the first letter of txt_cuts, whose other six letters are Cyrillic. The recorded
// size shows it: 1 byte for P and 6 times 2 for the rest make 13, where an all-Cyrillic spelling
// would take 14.
bool bulgarian_script(char32_t c) { return is_cyrillic(c) || is_ascii_non_letter(c) || is_among(c, U"StopDXFP"); }
// Stricter than the Arabic and Bulgarian predicates, which accept ASCII non-letters in general:
// here each ASCII character has to be named one by one.
bool chinese_script(char32_t c)
{
    // The blank and the semicolon are needed by txt_not_all_pieces_optimized, which separates its
    // causes with "; " although its stops and its colon are the full-width ones. A digit other
    // than 2, or a Latin letter outside DXF, is rejected.
    return is_cjk_ideograph(c) || is_cjk_punctuation(c) || is_among(c, U" .;2DXF");
}

// English is held to the same record as the translations, with nothing lacking and every slot
// showing its English text. The few quoted texts pin the wording itself, which a comparison with
// the English column alone would not do if both changed together.
t_language_conformance english_record()
{
    // Designated initialisers have to follow the order in which the struct declares its members,
    // so a new field goes at its declared place in this record and in each of the records below.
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

// Builds one record per language, English first. The records are independent of the lists further
// down: a new language also needs its own entry in k_tables, in the ending rules and in the extent
// facts, since none of them is derived from here.
std::vector<t_language_conformance> records()
{
    // The sizes count UTF-8 bytes without the NUL. "Inligting" is 9 letters and 9 bytes, the
    // Arabic txt_info has 7 letters of 2 bytes and gives 14, and the Chinese txt_stop has 2
    // ideographs of 3 bytes and gives 6. Rewording a text therefore means updating its quotation,
    // its size and, where it is listed, its character count below.
    return {
        english_record(),
        {
            .name = "Afrikaans",
            .loader = load_ui_texts_afrikaans,
            .lacking = k_eleven_lacking,
            .english = {"txt_interface", "txt_label", "txt_labels", "txt_mirror", "txt_mirroring", "txt_optimization",
                        "txt_precision", "txt_print", "txt_radius", "txt_sheet", "txt_stop", "txt_waste"},
            .quoted = {{"txt_first_cut_direction", "Eerste sny rigting - verskeie stadiums"},
                       {"txt_pieces_caps", "PARTS"},
                       {"txt_tolerance_for_edge_bands", "Verdraagsaamheid vir Kantenaanlijmmachines"},
                       {"txt_not_all_pieces_optimized", "Nie al die stukke is geoptimaliseer. Moontlike oorsake: Daar is nie genoeg stukke in die voorraad; Stuk word nie gebruik in die optimalisering; Materiaal van Demand and Inventory nie ooreenstem; Ander parameters het verkeerd is ingestel."},
                       {"txt_two_panels", "2 panele"},
                       {"txt_info", "Inligting"}},
            .sizes = {{"txt_not_all_pieces_optimized", 237}, {"txt_info", 9}},
            .allowed = latin_afrikaans,
        },
        {
            .name = "Albanian",
            .loader = load_ui_texts_albanian,
            .lacking = k_eleven_lacking,
            .english = {"txt_interface", "txt_sizes", "txt_stop", "txt_updates"},
            .quoted = {{"txt_clockwise", "clockwise"},
                       {"txt_optimization", "optimization"},
                       {"txt_not_all_pieces_optimized", "Jo të gjitha pjesët janë optimizuar. Shkaqet e mundshme: Nuk ka pjesë të mjaftueshme në Stok; Pjesët nuk janë të aktivizuara; Materiali i pjesëve dhe Stoku është i ndryshëm; Parametrat e tjerë janë vendosur gabimisht."},
                       {"txt_two_panels", "2 panele"},
                       {"txt_info", "Informacion"}},
            .sizes = {{"txt_not_all_pieces_optimized", 232}, {"txt_cannot_connect_to_internet", 100}, {"txt_info", 11}},
            .allowed = latin_albanian,
        },
        {
            .name = "Arabic",
            .loader = load_ui_texts_arabic,
            .lacking = k_eleven_lacking,
            .english = {"txt_stop"},
            .quoted = {{"txt_not_all_pieces_optimized", "لم يتم احتساب جميع القطع.الأسباب المحتملة : لا يوجد قطع كافية في المخزون, القطع غير ممكّنة, طبيعة مواد القطع والمخزون مختلفة, تم تعيين العوامل الأخرى بشكل غير صحيح."},
                       {"txt_two_panels", "واجهة واحدة"},
                       {"txt_length_of_the_cut", "طول القص."},
                       {"txt_stripes_of_one_piece", "خطوط قطعة واحدة."},
                       {"txt_polygon_not_closed", "الشكل غير مغلق حاول زيادة عامل مسافة ربط الـ DXF."},
                       {"txt_parameter_is_fractional", "عامل الحساب عدد عشري."},
                       {"txt_parameter_is_real", "عامل الحساب عدد صحيح."},
                       {"txt_cannot_mix_fractional_and_real", "لا يمكنك مزج القيم العشرية مع القيم الصحيحة!"},
                       {"txt_info", "معلومات"}},
            .sizes = {{"txt_not_all_pieces_optimized", 295},
                      {"txt_number_too_big_or_too_many_decimals", 130},
                      {"txt_cannot_connect_to_internet", 122},
                      {"txt_info", 14}},
            .allowed = arabic_script,
        },
        {
            .name = "Bulgarian",
            .loader = load_ui_texts_bulgarian,
            .lacking = k_eleven_lacking,
            .english = {"txt_stop"},
            .quoted = {{"txt_image_size", "Размер на изображението."},
                       {"txt_move_piece", "Преместете парче."},
                       {"txt_rotation_step", "въртене стъпка."},
                       {"txt_first_cut_direction", "Посока на първоначално рязане - множество стадии"},
                       {"txt_not_all_pieces_optimized", "Не всички детайли са разкроени. Възможни причини: Няма достатъчно материали)"},
                       {"txt_updates", "Обновить"},
                       {"txt_horizontal", "Хоризонтален"},
                       {"txt_two_panels", "2 панела"},
                       {"txt_printing", "печатане"},
                       {"txt_info", "информация"},
                       {"txt_cuts", "Pазрези"}},
            .sizes = {{"txt_polygon_not_closed", 151},
                      {"txt_not_all_pieces_optimized", 140},
                      {"txt_info", 20},
                      {"txt_horizontal", 24},
                      {"txt_cuts", 13},
                      {"txt_rotated", 16},
                      {"txt_automatic", 22},
                      {"txt_allow_part_in_part", 43}},
            .allowed = bulgarian_script,
        },
        {
            .name = "Chinese (Simplified)",
            .loader = load_ui_texts_chinese_simplified,
            .lacking = {},
            .english = {},
            .quoted = {{"txt_round_fractional_values_to", "分数值必须四舍五入为："},
                       {"txt_not_all_pieces_optimized", "并非所有部件都已优化。 可能的原因：库存件数不足; 件未启用; 物料和库存的材料不同; 其他参数设置不正确。"},
                       {"txt_stop", "停止"},
                       {"txt_pieces", "件"}},
            .sizes = {{"txt_not_all_pieces_optimized", 148},
                      {"txt_stop", 6},
                      {"txt_pieces", 3},
                      {"txt_more_than_one_shape_detected", 62}},
            .allowed = chinese_script,
        },
        {
            .name = "Chinese (Traditional)",
            .loader = load_ui_texts_chinese_traditional,
            .lacking = {},
            .english = {},
            .quoted = {{"txt_round_fractional_values_to", "分數值必須四捨五入為："},
                       {"txt_not_all_pieces_optimized", "並非所有部件都已優化。 可能的原因：庫存件數不足; 件未啟用; 物料和庫存的材料不同; 其他參數設置不正確。"},
                       {"txt_stop", "停止"},
                       {"txt_horizontal", "橫"}},
            .sizes = {{"txt_not_all_pieces_optimized", 148},
                      {"txt_stop", 6},
                      {"txt_horizontal", 3},
                      {"txt_more_than_one_shape_detected", 62}},
            .allowed = chinese_script,
        },
        {
            .name = "Croatian",
            .loader = load_ui_texts_croatian,
            .lacking = k_eleven_lacking,
            .english = {"txt_info", "txt_stop"},
            .quoted = {{"txt_tables", "Stolovi "},
                       {"txt_image_size", "Veličina slike."},
                       {"txt_number_of_utilized_parts", "Broj iskorištenih komada."},
                       {"txt_move_piece", "Premjestiti komad."},
                       {"txt_same_height_in_last_stage", "Komadi istoj visini u posljednjoj fazi."},
                       {"txt_stripes_of_one_piece", "Stripes iz jednog komada."},
                       {"txt_first_cut_direction", "Prvo rezanje smjer - Multiple faze"},
                       {"txt_is_arc", "Je arc"},
                       {"txt_not_all_pieces_optimized", "Nisu svi dijelovi su optimizirane. Mogući uzroci: Nema dovoljno komada u skladištu; Piece nisu iskorišteni u optimizaciji; Materijali od potražnje i inventara ne podudaraju; Ostali parametri su pogrešno postavljen."},
                       {"txt_two_panels", "2 ploče"},
                       {"txt_yes", "Da"},
                       {"txt_horizontal", "Horizontalan"}},
            .sizes = {{"txt_not_all_pieces_optimized", 219},
                      {"txt_cannot_connect_to_internet", 86},
                      {"txt_horizontal", 12},
                      {"txt_tables", 8}},
            .allowed = latin_croatian,
        },
        {
            .name = "Czech",
            .loader = load_ui_texts_czech,
            .lacking = k_eleven_lacking,
            .english = {"txt_export", "txt_info", "txt_polygon", "txt_stop", "txt_text"},
            .quoted = {{"txt_image_size", "Velikost obrázku."},
                       {"txt_number_of_utilized_parts", "Počet použitých kusů."},
                       {"txt_move_piece", "Přesunout kousek."},
                       {"txt_same_height_in_last_stage", "Kusy ve stejné výšce v posledním stadiu."},
                       {"txt_stripes_of_one_piece", "Stripes jednoho kusu."},
                       {"txt_first_cut_direction", "Směr prvního řezu - Více Průběh"},
                       {"txt_not_all_pieces_optimized", "Ne všechny kusy byly optimalizovány. Možné příčiny: není dostatek kusů na skladě, dílce nejsou využity v optimalizaci"},
                       {"txt_polygon_not_closed", "Mnohoúhelník není uzavřen! Zkuste zvýšit parametr DXF linking distance."},
                       {"txt_two_panels", "2 okna"},
                       {"txt_pieces", "Ks"}},
            .sizes = {{"txt_not_all_pieces_optimized", 129},
                      {"txt_number_too_big_or_too_many_decimals", 91},
                      {"txt_horizontal", 14}},
            .allowed = latin_czech,
        },
        {
            .name = "Danish",
            .loader = load_ui_texts_danish,
            .lacking = eleven_lacking_and_printing(),
            .english = {"txt_info", "txt_polygon", "txt_radius", "txt_rotation", "txt_stop", "txt_type"},
            .quoted = {{"txt_print", "Udskriv diagrammer som tabeller."},
                       {"txt_stock_caps", "Lager"},
                       {"txt_at_sheet_margin", "På kanten af \u200B\u200Barket"},
                       {"txt_not_all_pieces_optimized", "Ikke alle stykker er optimeret. Mulige årsager: Der er ikke nok stykker på lageret; Stykker er ikke aktiveret; Stoffets og lagerets materiale er forskellige; Andre parametre er forkert indstillet."},
                       {"txt_pieces_caps", "STYKKER"},
                       {"txt_running_time", "løbe tid"},
                       {"txt_waste", "skrot"},
                       {"txt_interface", "grænseflade"},
                       {"txt_two_panels", "2 paneler"}},
            .sizes = {{"txt_not_all_pieces_optimized", 198},
                      {"txt_cannot_connect_to_internet", 85},
                      {"txt_print", 32},
                      {"txt_at_sheet_margin", 25}},
            .allowed = latin_danish,
        },
        {
            .name = "Dutch",
            .loader = load_ui_texts_dutch,
            .lacking = {"txt_more_than_one_shape_detected", "txt_set_origin_and_axes"},
            .english = {"txt_project", "txt_info", "txt_stop", "txt_labels", "txt_open"},
            .quoted = {{"txt_value_greater_than_zero", "De waarde moet groter zijn dan nul."},
                       {"txt_follow_piece_contour", "Volg de contour van de Onderdelen."},
                       {"txt_first_cut_direction", "Eerste snederichting bij meerdere fasen"},
                       {"txt_starting_angle", "Starthoek graden"},
                       {"txt_not_all_pieces_optimized", "Niet alle stukken zijn geoptimaliseerd. Mogelijke oorzaken: Er is onvoldoende Voorraad."}},
            .sizes = {{"txt_not_all_pieces_optimized", 87},
                      {"txt_polygon_not_closed", 87},
                      {"txt_horizontal", 18},
                      {"txt_consider_all_layers", 43},
                      {"txt_max_distance_between_segments", 46}},
            .allowed = latin_dutch,
        },
        {
            .name = "Estonian",
            .loader = load_ui_texts_estonian,
            .lacking = eleven_lacking_and_printing(),
            .english = {"txt_center", "txt_circle", "txt_import", "txt_info", "txt_interface", "txt_labels",
                        "txt_polygon", "txt_stop"},
            .quoted = {{"txt_tables", "Tabelid "},
                       {"txt_number_of_utilized_parts", "Number kasutatavat tükki."},
                       {"txt_rotation_angle", "Pöördenurk."},
                       {"txt_move_piece", "Liiguta tükk."},
                       {"txt_stripes_of_one_piece", "Triibud ühes tükis."},
                       {"txt_same_height_in_last_stage", "Tükki samal kõrgusel viimases staadiumis."},
                       {"txt_first_cut_direction", "Esimene lõikamine suunas - Mitu etappi"},
                       {"txt_pieces_caps", "PARTS"},
                       {"txt_save_the_current_image", "Salvesta Current Image"},
                       {"txt_interface_settings", "Interface seaded"},
                       {"txt_rotation_step", "Rotation samm"},
                       {"txt_statistics_per_material", "Statistics iga materjali"},
                       {"txt_maximal_cut_length", "Maximal lõigatud pikkus"},
                       {"txt_optimization_type", "Optimeerimine Type"},
                       {"txt_tolerance_for_height", "Tolerance kõrguse"},
                       {"txt_tolerance_for_edge_bands", "Sallivus serv banding"},
                       {"txt_not_all_pieces_optimized", "Mitte kõik tükid on optimeeritud. Võimalikud põhjused: ei ole piisavalt tükki laos; Tükk ei ole kasutatud optimeerimine; Materjalid nõudluse ja laoseisu ei ole vastavuses; Muud näitajad on valesti seatud."},
                       {"txt_two_panels", "2 paneeli"},
                       {"txt_polygon_not_closed", "Polügoon pole suletud! Proovige suurendada parameetrit DXF-i ühendamiskaugus."}},
            .sizes = {{"txt_not_all_pieces_optimized", 212},
                      {"txt_polygon_not_closed", 79},
                      {"txt_horizontal", 13},
                      {"txt_tables", 8}},
            .allowed = latin_estonian,
        },
    };
}

}  // namespace translations_1_test

// Runs the conformance tests once for each record. It stands outside translations_1_test, hence
// the qualified call to records().
INSTANTIATE_TEST_SUITE_P(translations_1, t_language_conformance_test, testing::ValuesIn(translations_1_test::records()),
                         [](const testing::TestParamInfo<t_language_conformance>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name and requires the names to be unique. Blanks and
                             // parentheses are dropped, so "Chinese (Simplified)" becomes
                             // "ChineseSimplified" and stays distinct from "ChineseTraditional".
                             std::string name;
                             // The cast to unsigned char matters because std::isalnum is undefined
                             // for negative values, which a plain char above 0x7F can have.
                             for (char c : info.param.name)
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name.push_back(c);
                             return name;
                         });

// ---- facts of these languages beyond the shared record ----

namespace translations_1_test {

// Not zero on purpose: a loader that writes an empty text stores a lone NUL, and that must still
// differ from a slot nobody wrote to.
constexpr char k_sentinel = '\x01';

// Overwrites the full size of each slot, terminator included, so a filled slot holds no NUL until
// a loader writes one. The catalogue is shared by the tests, which is why each test below first
// fills it or loads a table instead of relying on what the previous test left.
void fill_catalogue(char fill)
{
    for (const t_slot_row& row : k_slot_rows)
        std::memset(row.slot, fill, row.size);
}

// What `loader` writes into a catalogue filled with the sentinel: each slot's text, or nothing
// where it wrote nothing.
std::vector<std::optional<std::string>> written_texts(t_ui_texts_loader loader)
{
    // The fill has to come right before the load. Without it, a slot for which the table has no
    // row would still show the text of an earlier table and would count as written.
    fill_catalogue(k_sentinel);
    loader();
    // One entry per row in the order of k_slot_rows. The tests rely on this when they use the same
    // index for both.
    std::vector<std::optional<std::string>> texts;
    for (const t_slot_row& row : k_slot_rows) {
        // A slot counts as untouched only if all its bytes are still the sentinel. This check
        // comes before the text is read, since an untouched slot has no NUL to end it. An empty
        // text that was written yields an empty string, not an empty optional.
        if (std::string(row.slot, row.size) == std::string(row.size, k_sentinel))
            texts.emplace_back();
        else
            texts.emplace_back(std::string(slot_text(row)));
    }
    return texts;
}

// Turns a slot name into its position in k_slot_rows, which is also its position in the result of
// written_texts(). The name has to exist in the table: for an unknown one the expectation fails
// and the result equals k_slot_rows.size(), which is not a valid index. ASSERT_NE cannot be used
// here, because it returns from the function without a value.
std::size_t slot_index(std::string_view name)
{
    // The projection compares the name member of each row, so no row has to be built for the
    // search.
    const auto row = std::ranges::find(k_slot_rows, name, &t_slot_row::name);
    EXPECT_NE(row, k_slot_rows.end()) << name;
    return static_cast<std::size_t>(row - k_slot_rows.begin());
}

// A linear search, so the order of a list and repeated names have no effect, and an empty list
// contains nothing.
bool listed(const std::vector<std::string_view>& names, std::string_view name)
{
    return std::ranges::find(names, name) != names.end();
}

// Pairs a table with the name shown in messages, in test names and as the key of the capacity
// test, which also leaves out English by comparing this name.
struct t_table {
    const char* name;
    t_ui_texts_loader loader;
};

// English and the eleven tables of this group.
const std::vector<t_table> k_tables = {
    {"English", load_ui_texts_english},
    {"Afrikaans", load_ui_texts_afrikaans},
    {"Albanian", load_ui_texts_albanian},
    {"Arabic", load_ui_texts_arabic},
    {"Bulgarian", load_ui_texts_bulgarian},
    {"Chinese (Simplified)", load_ui_texts_chinese_simplified},
    {"Chinese (Traditional)", load_ui_texts_chinese_traditional},
    {"Croatian", load_ui_texts_croatian},
    {"Czech", load_ui_texts_czech},
    {"Danish", load_ui_texts_danish},
    {"Dutch", load_ui_texts_dutch},
    {"Estonian", load_ui_texts_estonian},
};

// Replaces each character that GoogleTest would refuse with an underscore instead of dropping it:
// "Chinese (Simplified)" becomes "Chinese__Simplified_". The result keeps the length of the input.
std::string test_name(std::string_view text)
{
    std::string name;
    for (char c : text)
        name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return name;
}

// ---- which name selects which table ----

struct t_selection_case {
    // Becomes the suffix of the test name, so it may hold only letters, digits and underscores and
    // must be unique. The name under test cannot serve for this, as it may be empty or contain
    // blanks.
    const char* case_name;
    const char* name;  // what set_language is given
    // The loader whose effect on the catalogue set_language must reproduce. For a name that
    // matches no language this is the English one.
    t_ui_texts_loader expected;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type; otherwise the parameter is printed as raw bytes. The quotes make an empty name and leading
// or trailing blanks visible.
void PrintTo(const t_selection_case& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class translations_1_selection : public testing::TestWithParam<t_selection_case> {};

// Compares what set_language leaves in the catalogue with what the expected loader leaves when
// called directly. Judging by the result covers the whole way from the name to the texts, not just
// the lookup of an entry.
TEST_P(translations_1_selection, runs_the_expected_table)
{
    // Starting from the sentinel also shows whether set_language runs anything besides the
    // expected table. Were it to load English first, "Estonian" would leave "Printing" in
    // txt_printing, a slot the Estonian table does not write, and the comparison would fail there.
    fill_catalogue(k_sentinel);
    set_language(GetParam().name);
    const std::vector<std::string> selected = catalogue_bytes();
    // The second fill gives both runs the same start. Without it, slots written by set_language
    // but not by the expected loader would keep their bytes and compare equal.
    fill_catalogue(k_sentinel);
    GetParam().expected();
    const std::vector<std::string> expected = catalogue_bytes();
    for (std::size_t i = 0; i < k_slot_rows.size(); ++i)
        EXPECT_EQ(selected[i], expected[i]) << k_slot_rows[i].name;
}

// The cases fix an exact match: a different case, a leading or trailing blank or a missing blank
// before the parenthesis leads to the English table, as does the empty name. Bare "Chinese" is the
// one short form listed, and it selects the simplified table.
INSTANTIATE_TEST_SUITE_P(
    names, translations_1_selection,
    testing::Values(t_selection_case{"bare_chinese", "Chinese", load_ui_texts_chinese_simplified},
                    t_selection_case{"chinese_simplified", "Chinese (Simplified)", load_ui_texts_chinese_simplified},
                    t_selection_case{"chinese_traditional", "Chinese (Traditional)", load_ui_texts_chinese_traditional},
                    t_selection_case{"lower_case_chinese", "chinese", load_ui_texts_english},
                    t_selection_case{"chinese_with_a_trailing_blank", "Chinese ", load_ui_texts_english},
                    t_selection_case{"empty", "", load_ui_texts_english},
                    t_selection_case{"no_blank_before_the_parenthesis", "Chinese(Simplified)", load_ui_texts_english},
                    t_selection_case{"traditional_in_lower_case", "chinese (traditional)", load_ui_texts_english},
                    t_selection_case{"lower_case_afrikaans", "afrikaans", load_ui_texts_english},
                    t_selection_case{"upper_case_arabic", "ARABIC", load_ui_texts_english},
                    t_selection_case{"leading_blank", " Czech", load_ui_texts_english},
                    t_selection_case{"dutch", "Dutch", load_ui_texts_dutch},
                    t_selection_case{"estonian", "Estonian", load_ui_texts_estonian}),
    [](const testing::TestParamInfo<t_selection_case>& info) { return std::string(info.param.case_name); });

// ---- how the texts end ----

// How a text ends: '.', '!' or '?', ' ' for a blank, ',' for other punctuation, 'x' for a Latin
// mark where the script has its own, 0 for a letter or a digit.
char latin_ending(std::u32string_view text)
{
    // The text must not be empty, as back() has no value for an empty view; the ending test skips
    // empty translations before it comes here.
    const char32_t last = text.back();
    // These marks are returned as themselves, so a text that ends in "!" does not match one that
    // ends in "." even though both end a sentence.
    if (last == U'.' || last == U'!' || last == U'?' || last == U' ')
        return static_cast<char>(last);
    // The bound keeps the argument within the range std::ispunct accepts. The remaining ASCII
    // marks are all reported as a comma: the ")" at the end of the Bulgarian
    // txt_not_all_pieces_optimized gives ',', and so would a colon.
    if (last < 0x80 && std::ispunct(static_cast<int>(last)))
        return ',';
    // Also the result for any character from 0x80 up, so marks of other scripts must be handled by
    // the caller before it delegates to this function.
    return 0;
}

// Maps the Arabic question mark to the Latin one, so that it can be compared with the ending of
// the English text. The stop and the exclamation mark are shared with Latin script and go through
// latin_ending.
char arabic_ending(std::u32string_view text)
{
    if (text.back() == U'؟')
        return '?';
    // Must precede the call of latin_ending, which would accept the Latin question mark. The 'x'
    // is a value latin_ending does not return, so such a text cannot match any English ending.
    if (text.back() == U'?')
        return 'x';
    return latin_ending(text);
}

// Translates the full-width marks to the codes of latin_ending and gives the ASCII forms of the
// same marks 'x', which matches no English ending. A Chinese text therefore has to close its
// sentences with the marks of its own script.
char chinese_ending(std::u32string_view text)
{
    switch (text.back()) {
    case U'。': return '.';
    case U'！': return '!';
    case U'？': return '?';
    case U'.':
    case U'!':
    case U'?': return 'x';
    // Other Chinese marks, such as the full-width colon, count as a comma just as an ASCII colon
    // does in latin_ending. An ideograph falls through to latin_ending and gives 0, like a letter.
    default: return is_cjk_punctuation(text.back()) ? ',' : latin_ending(text);
    }
}

struct t_ending_rule {
    // Serves as the test name suffix too, which is why the Chinese tables are spelled with an
    // underscore here and not with the parentheses of the language list.
    const char* name;
    t_ui_texts_loader loader;
    // Reads the ending of the translation only; the English text is always read with latin_ending.
    // Both have to use the same codes for the comparison to mean anything.
    char (*ending)(std::u32string_view);
    std::vector<std::string_view> exceptions;  // rows that end otherwise, each quoted in the record
};

void PrintTo(const t_ending_rule& rule, std::ostream* out) { *out << rule.name; }

class translations_1_endings : public testing::TestWithParam<t_ending_rule> {};

// Loads the table once, then compares the ending code of each written text with that of the
// English text in the same row. For "Optimizing ... please wait." the code is '.', so the Chinese
// text has to end in the full-width stop, while "Stop" and its two ideographs both give 0.
TEST_P(translations_1_endings, every_text_ends_as_its_english_text_ends)
{
    const t_ending_rule& rule = GetParam();
    const auto texts = written_texts(rule.loader);
    for (std::size_t i = 0; i < k_slot_rows.size(); ++i) {
        const t_slot_row& row = k_slot_rows[i];
        // Skips rows the table does not write, empty texts, which have no last character, and the
        // exceptions. An exception is left out altogether; its exact wording is held by the quoted
        // texts of the record.
        if (!texts[i] || texts[i]->empty() || listed(rule.exceptions, row.name))
            continue;
        // The ending is one character, which in UTF-8 can take several bytes, so both texts are
        // decoded before the last character is taken.
        const auto text = decode_utf8_strictly(*texts[i]);
        const auto english = decode_utf8_strictly(row.english);
        // A fatal assertion, because the next statement dereferences both results and there is
        // nothing to dereference if either text is malformed UTF-8.
        ASSERT_TRUE(text && english) << row.name;
        EXPECT_EQ(rule.ending(*text), latin_ending(*english))
            << row.name << ": \"" << *texts[i] << "\" ends otherwise than \"" << row.english << "\"";
    }
}

// Shared by Croatian and Czech. In both languages the first five quoted texts end in a full stop,
// while txt_first_cut_direction ends in a letter; what the rows have in common is only that their
// ending is not compared with the English one.
const std::vector<std::string_view> k_stops_added = {
    "txt_image_size", "txt_number_of_utilized_parts", "txt_move_piece", "txt_same_height_in_last_stage",
    "txt_stripes_of_one_piece", "txt_first_cut_direction"};

// Takes the first list by value and returns the extended copy, so k_stops_added stays unchanged
// for the next rule that uses it.
std::vector<std::string_view> with(std::vector<std::string_view> names, std::vector<std::string_view> more)
{
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

// English has no rule, since it would be compared with itself. The additions to k_stops_added
// follow from the quoted texts: the Croatian txt_tables ends in a blank and gives ' ', and the
// Czech txt_not_all_pieces_optimized stops after a word and gives 0.
INSTANTIATE_TEST_SUITE_P(
    languages, translations_1_endings,
    testing::Values(
        t_ending_rule{"Afrikaans", load_ui_texts_afrikaans, latin_ending, {"txt_first_cut_direction"}},
        t_ending_rule{"Albanian", load_ui_texts_albanian, latin_ending, {}},
        t_ending_rule{"Arabic", load_ui_texts_arabic, arabic_ending, {"txt_length_of_the_cut", "txt_stripes_of_one_piece"}},
        t_ending_rule{"Bulgarian", load_ui_texts_bulgarian, latin_ending,
                      {"txt_image_size", "txt_move_piece", "txt_rotation_step", "txt_first_cut_direction",
                       "txt_not_all_pieces_optimized"}},
        t_ending_rule{"Chinese_Simplified", load_ui_texts_chinese_simplified, chinese_ending,
                      {"txt_round_fractional_values_to"}},
        t_ending_rule{"Chinese_Traditional", load_ui_texts_chinese_traditional, chinese_ending,
                      {"txt_round_fractional_values_to"}},
        t_ending_rule{"Croatian", load_ui_texts_croatian, latin_ending, with(k_stops_added, {"txt_tables"})},
        t_ending_rule{"Czech", load_ui_texts_czech, latin_ending, with(k_stops_added, {"txt_not_all_pieces_optimized"})},
        t_ending_rule{"Danish", load_ui_texts_danish, latin_ending, {"txt_print"}},
        t_ending_rule{"Dutch", load_ui_texts_dutch, latin_ending,
                      {"txt_value_greater_than_zero", "txt_follow_piece_contour", "txt_first_cut_direction"}},
        t_ending_rule{"Estonian", load_ui_texts_estonian, latin_ending,
                      {"txt_tables", "txt_number_of_utilized_parts", "txt_rotation_angle", "txt_move_piece",
                       "txt_stripes_of_one_piece", "txt_same_height_in_last_stage", "txt_first_cut_direction"}}),
    [](const testing::TestParamInfo<t_ending_rule>& info) { return std::string(info.param.name); });

// ---- Latin letters inside other scripts ----

struct t_latin_places {
    // Used as the test name suffix, so only letters, digits and underscores are allowed.
    const char* name;
    t_ui_texts_loader loader;
    std::vector<std::string_view> slots;  // the only rows that hold a Latin letter, each holds one
};

void PrintTo(const t_latin_places& places, std::ostream* out) { *out << places.name; }

class translations_1_latin_letters : public testing::TestWithParam<t_latin_places> {};

// The script predicates accept the letters of "Stop" and "DXF" anywhere in a table; this test ties
// them to particular rows. It works both ways: a Latin letter in a row that is not listed fails,
// and so does a listed row whose text has lost its Latin letters.
TEST_P(translations_1_latin_letters, stand_only_where_the_language_keeps_them)
{
    const auto texts = written_texts(GetParam().loader);
    for (std::size_t i = 0; i < k_slot_rows.size(); ++i) {
        if (!texts[i])
            continue;
        // Looking at single bytes is enough, because in UTF-8 each byte of a multi-byte character
        // is 0x80 or higher and cannot be taken for an ASCII letter. That is how the Latin P of
        // the Bulgarian txt_cuts, the single byte 0x50, is told apart from its Cyrillic lookalike.
        // The cast keeps high bytes from turning negative.
        const bool latin = std::ranges::any_of(*texts[i], [](char c) { return is_ascii_letter(static_cast<unsigned char>(c)); });
        EXPECT_EQ(latin, listed(GetParam().slots, k_slot_rows[i].name))
            << k_slot_rows[i].name << ": \"" << *texts[i] << "\"";
    }
}

// Both Chinese tables translate "Stop", so only the row that names the DXF format is listed for
// them. Arabic and Bulgarian keep the English word and therefore list txt_stop as well.
INSTANTIATE_TEST_SUITE_P(
    scripts, translations_1_latin_letters,
    testing::Values(
        t_latin_places{"Arabic", load_ui_texts_arabic, {"txt_stop", "txt_polygon_not_closed"}},
        t_latin_places{"Bulgarian", load_ui_texts_bulgarian, {"txt_stop", "txt_polygon_not_closed", "txt_cuts"}},
        t_latin_places{"Chinese_Simplified", load_ui_texts_chinese_simplified, {"txt_polygon_not_closed"}},
        t_latin_places{"Chinese_Traditional", load_ui_texts_chinese_traditional, {"txt_polygon_not_closed"}}),
    [](const testing::TestParamInfo<t_latin_places>& info) { return std::string(info.param.name); });

// ---- what a reader of the slot shows ----

struct t_character_count {
    const char* name;
    t_ui_texts_loader loader;
    // Must name a row of k_slot_rows, as the test resolves it with slot_index().
    std::string_view slot;
    std::size_t characters;  // of the text converted for the windows
};

void PrintTo(const t_character_count& c, std::ostream* out) { *out << c.name; }

class translations_1_characters : public testing::TestWithParam<t_character_count> {};

// Checks the length after conversion to UTF-16, where a text cut in the middle of a character or
// converted byte by byte would give another count.
TEST_P(translations_1_characters, convert_to_whole_characters)
{
    // English goes first, then the language over it. The slot thus holds a terminated text even if
    // the language's table has no row for it, a case in which the sentinel would leave nothing to
    // read.
    load_ui_texts_english();
    GetParam().loader();
    const t_slot_row& row = k_slot_rows[slot_index(GetParam().slot)];
    // The size counts UTF-16 units without a terminator: the Chinese txt_stop goes from 6 bytes to
    // 2 units. The characters quoted here take one unit each, so units and characters agree.
    EXPECT_EQ(utf8_to_utf16(slot_text(row)).size(), GetParam().characters) << row.name << ": " << slot_text(row);
}

// The counts can be checked against the byte sizes in the records. The simplified causes take 148
// bytes: 47 characters of 3 bytes and 7 ASCII ones, together 54. The Danish margin text has 25
// bytes, of which å costs one extra and the two zero width spaces two extra each, which leaves 20.
INSTANTIATE_TEST_SUITE_P(
    texts, translations_1_characters,
    testing::Values(
        t_character_count{"Albanian_causes", load_ui_texts_albanian, "txt_not_all_pieces_optimized", 217},
        t_character_count{"Arabic_causes", load_ui_texts_arabic, "txt_not_all_pieces_optimized", 164},
        t_character_count{"Simplified_causes", load_ui_texts_chinese_simplified, "txt_not_all_pieces_optimized", 54},
        t_character_count{"Simplified_stop", load_ui_texts_chinese_simplified, "txt_stop", 2},
        t_character_count{"Simplified_pieces", load_ui_texts_chinese_simplified, "txt_pieces", 1},
        t_character_count{"Traditional_causes", load_ui_texts_chinese_traditional, "txt_not_all_pieces_optimized", 54},
        t_character_count{"Traditional_stop", load_ui_texts_chinese_traditional, "txt_stop", 2},
        t_character_count{"Traditional_horizontal", load_ui_texts_chinese_traditional, "txt_horizontal", 1},
        t_character_count{"Croatian_causes", load_ui_texts_croatian, "txt_not_all_pieces_optimized", 214},
        t_character_count{"Czech_causes", load_ui_texts_czech, "txt_not_all_pieces_optimized", 117},
        t_character_count{"Danish_causes", load_ui_texts_danish, "txt_not_all_pieces_optimized", 196},
        t_character_count{"Danish_margin_with_its_zero_width_spaces", load_ui_texts_danish, "txt_at_sheet_margin", 20},
        t_character_count{"Estonian_causes", load_ui_texts_estonian, "txt_not_all_pieces_optimized", 204}),
    [](const testing::TestParamInfo<t_character_count>& info) { return std::string(info.param.name); });

// ---- the widest and the fullest texts of each table ----

struct t_extent_facts {
    // Test name suffix, hence the underscores in the Chinese names.
    const char* name;
    t_ui_texts_loader loader;
    std::vector<std::string_view> widest;      // longer in bytes than every other text
    std::vector<std::string_view> runners_up;  // not bound by `others_at_most`
    // Upper limit in bytes for the texts that are neither among the widest nor among the
    // runners-up; without a value there is no such check. For Arabic it is 121, while the two
    // runners-up have 130 and 122 bytes.
    std::optional<std::size_t> others_at_most;
    std::vector<std::string_view> fullest;  // in order, each filling its slot no less than the next and
                                            // the last no less than any other
    std::optional<std::string_view> shortest;
};

void PrintTo(const t_extent_facts& facts, std::ostream* out) { *out << facts.name; }

class translations_1_extents : public testing::TestWithParam<t_extent_facts> {};

// Holds the stated facts against each text the table writes, so a translation that becomes longer
// fails even if its row is not mentioned. The first loop compares the other rows with the stated
// ones, the last loop checks the order within `fullest`.
TEST_P(translations_1_extents, hold_for_every_text_of_the_table)
{
    const t_extent_facts& facts = GetParam();
    const auto texts = written_texts(facts.loader);
    // Dereferences the text, so it may be used only for rows the table writes. The loop below
    // makes sure of that for its own index; the slots named in the facts have to meet the
    // condition themselves.
    const auto bytes = [&](std::size_t i) { return texts[i]->size(); };
    // Fill of a slot as the fraction (bytes with NUL) / capacity, compared without division.
    const auto fills_more = [&](std::size_t a, std::size_t b) {
        // For positive capacities a/A > b/B is the same as a*B > b*A, while integer division would
        // round these fractions down to 0. For Bulgarian, txt_info has 21 bytes with its NUL in 32
        // and txt_horizontal 25 in 40: 21*40 = 840 is more than 25*32 = 800, so txt_info comes
        // first.
        return (bytes(a) + 1) * k_slot_rows[b].capacity > (bytes(b) + 1) * k_slot_rows[a].capacity;
    };
    // Becomes the length of the shortest among the widest texts, the one the others have to stay
    // below. SIZE_MAX is the neutral start for a minimum, so `widest` needs at least one name for
    // the comparison to have an effect.
    std::size_t narrowest_widest = SIZE_MAX;
    for (std::string_view name : facts.widest)
        narrowest_widest = std::min(narrowest_widest, bytes(slot_index(name)));
    for (std::size_t i = 0; i < k_slot_rows.size(); ++i) {
        const std::string_view name = k_slot_rows[i].name;
        // Rows without a text must be left out before bytes() is called. The widest rows are left
        // out because the strict comparison that follows would fail for the one that supplies the
        // minimum.
        if (!texts[i] || listed(facts.widest, name))
            continue;
        // Strictly less, so a tie is an error and all texts of the greatest length have to be
        // listed. That is why Dutch names two rows, both of 87 bytes.
        EXPECT_LT(bytes(i), narrowest_widest) << name << " is as wide as the widest text: \"" << *texts[i] << "\"";
        // The limit itself is allowed, as it is usually the length of an actual text: the Czech
        // txt_number_too_big_or_too_many_decimals has exactly 91 bytes.
        if (facts.others_at_most && !listed(facts.runners_up, name)) {
            EXPECT_LE(bytes(i), *facts.others_at_most) << name << ": \"" << *texts[i] << "\"";
        }
        // Strictly greater, so the text named as shortest must be the only one of its length. The
        // row itself is excluded, since it cannot be longer than itself.
        if (facts.shortest && name != *facts.shortest) {
            EXPECT_GT(bytes(i), bytes(slot_index(*facts.shortest))) << name << ": \"" << *texts[i] << "\"";
        }
        // Comparing with the last of `fullest` is enough, because the loop below shows that the
        // entries before it are filled no less. An equal fill passes. The list must not be empty,
        // as back() is called on it.
        if (!listed(facts.fullest, name)) {
            EXPECT_FALSE(fills_more(i, slot_index(facts.fullest.back())))
                << name << " fills its slot more than " << facts.fullest.back() << ": \"" << *texts[i] << "\"";
        }
    }
    // Written as k + 1 < size() because size() - 1 would wrap around for an empty list. A list
    // with a single name needs no comparison; Bulgarian is the table with two.
    for (std::size_t k = 0; k + 1 < facts.fullest.size(); ++k)
        EXPECT_FALSE(fills_more(slot_index(facts.fullest[k + 1]), slot_index(facts.fullest[k])))
            << facts.fullest[k + 1] << " fills its slot more than " << facts.fullest[k];
}

// After the loader come the widest rows, the runners-up, the limit for the others, the fullest
// rows and the shortest one. Empty braces in the place of the limit or of the shortest row switch
// that check off.
INSTANTIATE_TEST_SUITE_P(
    tables, translations_1_extents,
    testing::Values(
        t_extent_facts{"Afrikaans", load_ui_texts_afrikaans, {"txt_not_all_pieces_optimized"}, {}, {}, {"txt_info"}, {}},
        t_extent_facts{"Albanian", load_ui_texts_albanian, {"txt_not_all_pieces_optimized"}, {}, 100, {"txt_info"}, {}},
        t_extent_facts{"Arabic", load_ui_texts_arabic, {"txt_not_all_pieces_optimized"},
                       {"txt_number_too_big_or_too_many_decimals", "txt_cannot_connect_to_internet"}, 121,
                       {"txt_info"}, {}},
        t_extent_facts{"Bulgarian", load_ui_texts_bulgarian, {"txt_polygon_not_closed"}, {}, {},
                       {"txt_info", "txt_horizontal"}, {}},
        t_extent_facts{"Chinese_Simplified", load_ui_texts_chinese_simplified, {"txt_not_all_pieces_optimized"}, {}, {},
                       {"txt_stop"}, "txt_pieces"},
        t_extent_facts{"Chinese_Traditional", load_ui_texts_chinese_traditional, {"txt_not_all_pieces_optimized"}, {},
                       {}, {"txt_stop"}, "txt_horizontal"},
        t_extent_facts{"Croatian", load_ui_texts_croatian, {"txt_not_all_pieces_optimized"}, {}, 86, {"txt_horizontal"}, {}},
        t_extent_facts{"Czech", load_ui_texts_czech, {"txt_not_all_pieces_optimized"}, {}, 91, {"txt_horizontal"}, {}},
        t_extent_facts{"Danish", load_ui_texts_danish, {"txt_not_all_pieces_optimized"}, {}, 85,
                       {"txt_cannot_connect_to_internet"}, {}},
        t_extent_facts{"Dutch", load_ui_texts_dutch, {"txt_not_all_pieces_optimized", "txt_polygon_not_closed"}, {}, {},
                       {"txt_horizontal"}, {}},
        t_extent_facts{"Estonian", load_ui_texts_estonian, {"txt_not_all_pieces_optimized"}, {}, 79, {"txt_horizontal"}, {}}),
    [](const testing::TestParamInfo<t_extent_facts>& info) { return std::string(info.param.name); });

// The longest text of the eleven tables for each slot capacity, and where it stands.
TEST(translations_1_capacities, the_longest_text_of_each_capacity_is_the_one_stated)
{
    // One line of the expectation: among all slots of this capacity, the longest text has this
    // many bytes and stands in this slot of these tables.
    struct t_longest {
        std::size_t capacity;
        // Without the NUL, so the text occupies one byte more of its slot: 295 bytes stand for 296
        // of the 1008.
        std::size_t bytes;
        std::string_view slot;
        // Several names mean a tie. Both Chinese tables reach 6 bytes in txt_stop and 62 in
        // txt_more_than_one_shape_detected.
        std::vector<std::string_view> tables;
    };
    // The byte counts repeat sizes stated in the language records, so a longer translation of one
    // of these slots has to be entered in both places.
    const std::vector<t_longest> longest = {
        {24, 6, "txt_stop", {"Chinese (Simplified)", "Chinese (Traditional)"}},
        {32, 20, "txt_info", {"Bulgarian"}},
        {40, 24, "txt_horizontal", {"Bulgarian"}},
        {56, 16, "txt_rotated", {"Bulgarian"}},
        {64, 22, "txt_automatic", {"Bulgarian"}},
        {112, 43, "txt_allow_part_in_part", {"Bulgarian"}},
        {160, 43, "txt_consider_all_layers", {"Dutch"}},
        {208, 46, "txt_max_distance_between_segments", {"Dutch"}},
        {304, 62, "txt_more_than_one_shape_detected", {"Chinese (Simplified)", "Chinese (Traditional)"}},
        {352, 151, "txt_polygon_not_closed", {"Bulgarian"}},
        {1008, 295, "txt_not_all_pieces_optimized", {"Arabic"}},
    };
    // Each table is loaded once and its texts are kept, because the next load overwrites the
    // catalogue. The keys are views of the names in k_tables.
    std::map<std::string_view, std::vector<std::optional<std::string>>> texts;
    // English is left out, as the stated lengths concern the translations. The name is wrapped in
    // a string_view so that the comparison looks at the characters and not at the addresses of two
    // literals.
    for (const t_table& table : k_tables)
        if (std::string_view(table.name) != "English")
            texts[table.name] = written_texts(table.loader);
    for (const t_longest& expected : longest) {
        // Starts at 0, so a capacity that no slot has leaves it there and fails the expectation.
        std::size_t found = 0;
        std::string where;
        for (const auto& [table, table_texts] : texts)
            for (std::size_t i = 0; i < k_slot_rows.size(); ++i)
                if (k_slot_rows[i].capacity == expected.capacity && table_texts[i] && table_texts[i]->size() > found) {
                    // Only a strictly longer text gets here, so in a tie `where` keeps the first
                    // one found, in the alphabetical order of the map. It is used for the message
                    // only, which is why ties are checked separately below.
                    found = table_texts[i]->size();
                    where = std::string(table) + " " + std::string(k_slot_rows[i].name);
                }
        EXPECT_EQ(found, expected.bytes) << "capacity " << expected.capacity << ", longest in " << where;
        // The maximum alone does not say where it stands. This loop confirms that each table named
        // really has a text of that length in the stated slot.
        for (std::string_view table : expected.tables) {
            // The table name has to be spelled as in k_tables, since operator[] creates an empty
            // entry for an unknown key, and that entry has no rows to index.
            const auto& text = texts[table][slot_index(expected.slot)];
            // Fatal, because the size of the text is read next and a table without this row has no
            // text to measure.
            ASSERT_TRUE(text) << table << " " << expected.slot;
            EXPECT_EQ(text->size(), expected.bytes) << table << " " << expected.slot;
        }
    }
}

// ---- one table loaded after another ----

struct t_table_pair {
    // Both are whole t_table values, as the test needs the loaders and the test name needs the
    // names.
    t_table earlier;
    t_table later;
};

// Names the pair in the order of loading, which decides the expected result.
void PrintTo(const t_table_pair& pair, std::ostream* out) { *out << pair.earlier.name << " then " << pair.later.name; }

class translations_1_sequence : public testing::TestWithParam<t_table_pair> {};

// Each slot holds the later table's text where it has a row, else the earlier table's, else what
// it held; the bytes behind the last written NUL are those the earlier writes left.
TEST_P(translations_1_sequence, the_later_table_wins_where_it_has_a_row)
{
    // Each table is first recorded on its own. Both calls must come before the fill below, because
    // written_texts() refills the catalogue and would destroy the sequence under test.
    const auto earlier = written_texts(GetParam().earlier.loader);
    const auto later = written_texts(GetParam().later.loader);
    // A fresh background, so that bytes neither table writes have a known value in the comparison.
    fill_catalogue(k_sentinel);
    GetParam().earlier.loader();
    GetParam().later.loader();
    for (std::size_t i = 0; i < k_slot_rows.size(); ++i) {
        // Rebuilds the whole slot as it should look, starting from the sentinel and laying the
        // written texts over it in loading order.
        std::string expected(k_slot_rows[i].size, k_sentinel);
        // The text is laid down with its NUL, hence size() + 1, and replaces as many bytes as it
        // brings, so the length stays that of the slot. With Chinese before English in txt_stop,
        // "Stop" and its NUL cover bytes 0 to 4, byte 5 is still the last byte of the second
        // ideograph, byte 6 the old NUL, and the sentinel follows from byte 7.
        for (const auto* text : {&earlier[i], &later[i]})
            if (*text)
                expected.replace(0, (*text)->size() + 1, (*text)->c_str(), (*text)->size() + 1);
        // Compares the slot to its end and not just up to the NUL. A loader that cleared or padded
        // the rest of a slot would show the right text and still fail here.
        EXPECT_EQ(std::string(k_slot_rows[i].slot, k_slot_rows[i].size), expected)
            << k_slot_rows[i].name << " reads \"" << slot_text(k_slot_rows[i]) << "\"";
    }
}

// Forms ordered pairs, as the result depends on which table comes last: 12 tables give 144 pairs.
// A table paired with itself is included and shows that loading it again changes nothing.
std::vector<t_table_pair> every_pair()
{
    std::vector<t_table_pair> pairs;
    for (const t_table& earlier : k_tables)
        for (const t_table& later : k_tables)
            pairs.push_back({earlier, later});
    return pairs;
}

INSTANTIATE_TEST_SUITE_P(tables, translations_1_sequence, testing::ValuesIn(every_pair()),
                         [](const testing::TestParamInfo<t_table_pair>& info) {
                             // Gives names such as "English_then_Chinese__Simplified_". They are
                             // unique because the table names still differ after test_name() has
                             // replaced their blanks and parentheses.
                             return test_name(info.param.earlier.name) + "_then_" + test_name(info.param.later.name);
                         });

}  // namespace translations_1_test
