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

namespace {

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

std::vector<std::string_view> eleven_lacking_and_printing()
{
    std::vector<std::string_view> names = k_eleven_lacking;
    names.push_back("txt_printing");
    return names;
}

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
bool bulgarian_script(char32_t c) { return is_cyrillic(c) || is_ascii_non_letter(c) || is_among(c, U"StopDXFP"); }
bool chinese_script(char32_t c)
{
    return is_cjk_ideograph(c) || is_cjk_punctuation(c) || is_among(c, U" .;2DXF");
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

std::vector<t_language_conformance> records()
{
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

}  // namespace

INSTANTIATE_TEST_SUITE_P(translations_1, t_language_conformance_test, testing::ValuesIn(records()),
                         [](const testing::TestParamInfo<t_language_conformance>& info) {
                             std::string name;
                             for (char c : info.param.name)
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name.push_back(c);
                             return name;
                         });
