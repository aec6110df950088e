// The records of Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian and Vietnamese,
// checked by the conformance test. Each predicate lists exactly the letters and marks its
// language's table may use, so that a letter of a neighbouring language, a decomposed accent or
// a stray typographic quote shows as a fault.
#include "tests/ui_texts/translations/conformance.h"

#include "tests/ui_texts/translations/character_sets.h"
#include "ui_texts/translations/slovak_texts.h"
#include "ui_texts/translations/slovenian_texts.h"
#include "ui_texts/translations/spanish_texts.h"
#include "ui_texts/translations/swedish_texts.h"
#include "ui_texts/translations/thai_texts.h"
#include "ui_texts/translations/turkish_texts.h"
#include "ui_texts/translations/ukrainian_texts.h"
#include "ui_texts/translations/vietnamese_texts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace translations_4_test {

// The slots most tables of this group have no row for.
const std::vector<std::string_view> k_eleven_lacking = {
    "txt_resolution",      "txt_utilization",         "txt_more_than_one_shape_detected",
    "txt_optimizing_please_wait", "txt_set_origin_and_axes", "txt_centering",
    "txt_starting_corner", "txt_consider_all_layers", "txt_max_distance_between_segments",
    "txt_starting_direction", "txt_cuts_may_overlap",
};

// Called with one decoded code point at a time, like the other predicates here, so it can judge
// which characters occur but not where. Wording and place are left to the quoted rows.
bool slovak_character(char32_t c)
{
    // The only digit accepted is the 2 of "2 panely". Of the capitals with marks only Á, Č and Š
    // are listed, and ď is missing too, so a new text that needs another letter must add it here
    // first.
    return is_ascii_letter(c) || is_among(c, U" .,:-!?2") || is_among(c, U"áäéíóôúýĺčľňšťžÁČŠ");
}

// The list is shorter than the Slovak one: no vowels with marks, no hyphen, and Š as the single
// marked capital.
bool slovenian_character(char32_t c)
{
    // The 2 is needed by the text on the distance between two connected segments; the panel text
    // spells the number out as "Dva". A ć from a neighbouring language is refused.
    return is_ascii_letter(c) || is_among(c, U" .,:!?2") || is_among(c, U"čšžŠ");
}

// Accepts the opening marks ¡ and ¿ beside the closing ones, as in "¡El polígono no está
// cerrado!".
bool spanish_character(char32_t c)
{
    // The capitals Ñ and É and the letter ü are not in the list, so a text that starts to use one
    // fails until it is added.
    return is_ascii_letter(c) || is_among(c, U" .,:!?2") || is_among(c, U"áéíóúÁñ¡¿");
}

// Takes å, ä and ö in both cases; the Norwegian æ and ø are refused.
bool swedish_character(char32_t c)
{
    // The hyphen is there for compounds such as "DXF-länkavstånd".
    return is_ascii_letter(c) || is_among(c, U" .,:-!?2") || is_among(c, U"åäöÅÄÖ");
}

// Turkish has a dotless ı and a dotted İ, which are code points of their own and must be listed
// beside the ASCII i and I.
bool turkish_character(char32_t c)
{
    return is_ascii_letter(c) || is_among(c, U" .,:;-!?2") || is_among(c, U"çÇğıİöÖşŞü");
}

// Thai letters, vowels and marks, without the tone marks MAI TRI and MAI CHATTAWA, NIKHAHIT (SARA
// AM is one code point) or the Thai digits; Latin letters only for DXF and the English "Stop".
bool thai_character(char32_t c)
{
    // The three ranges are the consonants, the vowels written before a consonant, and the other
    // vowels with their signs. U+0E2F, the abbreviation mark, sits between the consonants and the
    // vowels and is left out on purpose of the bounds: 0E2E ends one range and 0E30 starts the
    // next.
    const bool thai_letter = (c >= 0x0E01 && c <= 0x0E2E) || (c >= 0x0E40 && c <= 0x0E44) || (c >= 0x0E30 && c <= 0x0E39);
    // The Latin letters are taken singly, so the seven of DXF and Stop pass in any order and any
    // slot; the quoted polygon text fixes where DXF stands. The digit 2 is the one in the panel
    // text.
    return thai_letter || is_among(c, U"\u0E47\u0E48\u0E49\u0E4C\u0E46") || is_among(c, U" !?:2DXFStop");
}

// Ukrainian Cyrillic has no ы, э, ъ or ё; Latin letters stand only in the English rows, DXF and
// the abbreviations of minimum and maximum.
bool ukrainian_character(char32_t c)
{
    // Starts from the whole of is_cyrillic and takes away the four Russian letters in both cases,
    // so a word copied from the Russian table is caught when it contains one of them. The
    // apostrophe is the ASCII one, as in "зв'язку"; a typographic apostrophe is refused.
    return (is_cyrillic(c) && !is_among(c, U"ыэъёЫЭЪЁ")) || is_ascii_letter(c) || is_among(c, U" !?.,:;-()'2");
}

// Precomposed Vietnamese letters only: a combining mark (U+0300 to U+036F) is not among them.
bool vietnamese_character(char32_t c)
{
    // The capitals with marks are those of the texts in upper case, such as Ả and Ắ in "MẢNH CẮT"
    // and Ồ in "TỒN KHO", along with Đ and Á-free sentence openings like "Đường". The digits 2 and
    // 0 serve "2 tấm" and "lớn hơn 0".
    return is_ascii_letter(c) || is_among(c, U" !?.,:;20") ||
           is_among(c, U"àáâãèéêìíòóôùúăđĐơư"
                       U"ạẢảấầẩẫậẮắặẽếềểệỉịọốỒồổỗộớờởỡợụủứừửữựỹ");
}

// Builds the records with named fields, which C++ requires in the order of their declaration. The
// english lists hold slot names alone, and those rows are not repeated under quoted. Slovak writes
// its lacking list out because it lacks txt_printing besides the eleven shared names; Slovenian
// lacks only three and Spanish five.
std::vector<t_language_conformance> records()
{
    // Sizes count UTF-8 bytes without the NUL, not letters. "Inventár" has 8 letters, one of them
    // of two bytes, which gives 9; ЗАМОВЛЕННЯ has 10 letters of two bytes, which gives 20. In
    // "Tấm" the ấ alone takes three bytes, so the size is 5. A Thai code point takes three bytes
    // as well, which is why the Thai sizes are so large. Editing a text means counting its bytes
    // anew.
    return {
        {
            .name = "Slovak",
            .loader = load_ui_texts_slovak,
            .lacking = {"txt_resolution", "txt_printing", "txt_utilization", "txt_more_than_one_shape_detected",
                        "txt_optimizing_please_wait", "txt_set_origin_and_axes", "txt_centering",
                        "txt_starting_corner", "txt_consider_all_layers", "txt_max_distance_between_segments",
                        "txt_starting_direction", "txt_cuts_may_overlap"},
            .english = {"txt_polygon", "txt_circle", "txt_center", "txt_stop", "txt_import", "txt_export"},
            .quoted = {{"txt_pieces", "Ks"},
                       {"txt_pieces_caps", "DIELY"},
                       {"txt_stock_caps", "Inventár"},
                       {"txt_sheet", "List"},
                       {"txt_waste", "Odpad"},
                       {"txt_cuts", "Rezy"},
                       {"txt_optimization", "Optimalizácia"},
                       {"txt_polygon_not_closed",
                        "Polygón nie je uzavretý! Skúste zväčšiť parameter DXF linking distance."},
                       {"txt_two_panels", "2 panely"}},
            .sizes = {{"txt_stock_caps", 9}},
            .allowed = slovak_character,
        },
        {
            .name = "Slovenian",
            .loader = load_ui_texts_slovenian,
            .lacking = {"txt_more_than_one_shape_detected", "txt_set_origin_and_axes", "txt_centering"},
            .english = {"txt_material", "txt_stop"},
            .quoted = {{"txt_pieces", "Kosov"},
                       {"txt_pieces_caps", "DELI"},
                       {"txt_stock_caps", "Zaloga"},
                       {"txt_sheet", "Plošče"},
                       {"txt_waste", "Odpad"},
                       {"txt_cuts", "Kosi"},
                       {"txt_optimization", "Optimizacija"},
                       {"txt_polygon_not_closed",
                        "Poligon ni zaprt! Poskusite povečati parameter povezovalne razdalje DXF."},
                       {"txt_max_distance_between_segments", "Maksimalna razdalja med 2 povezanima segmentoma"},
                       {"txt_two_panels", "Dva delovna panela"}},
            .sizes = {{"txt_sheet", 8}},
            .allowed = slovenian_character,
        },
        {
            .name = "Spanish",
            .loader = load_ui_texts_spanish,
            .lacking = {"txt_utilization", "txt_more_than_one_shape_detected", "txt_optimizing_please_wait",
                        "txt_set_origin_and_axes", "txt_centering"},
            .english = {"txt_color", "txt_error", "txt_stop", "txt_rectangular", "txt_horizontal"},
            .quoted = {{"txt_pieces", "Piezas"},
                       {"txt_pieces_caps", "PARTES"},
                       {"txt_stock_caps", "Inventario"},
                       {"txt_sheet", "Hoja"},
                       {"txt_waste", "Chatarra"},
                       {"txt_cuts", "Cortes"},
                       {"txt_optimization", "Optimización"},
                       {"txt_polygon_not_closed",
                        "¡El polígono no está cerrado! Intente aumentar el parámetro Distancia de enlace DXF."},
                       {"txt_two_panels", "2 paneles"},
                       {"txt_max_distance_between_segments", "Distancia máxima entre 2 segmentos conectados"}},
            .sizes = {{"txt_optimization", 13}, {"txt_info", 12}},
            .allowed = spanish_character,
        },
        {
            .name = "Swedish",
            .loader = load_ui_texts_swedish,
            .lacking = k_eleven_lacking,
            .english = {"txt_precision", "txt_cuts", "txt_title", "txt_polygon", "txt_circle", "txt_pieces",
                        "txt_info", "txt_current_version", "txt_center", "txt_stop", "txt_shape", "txt_text"},
            .quoted = {{"txt_pieces_caps", "DELAR"},
                       {"txt_stock_caps", "VARUMAGASIN"},
                       {"txt_sheet", "Arket"},
                       {"txt_optimization", "Optimering"},
                       {"txt_polygon_not_closed", "Polygonen är inte stängd! Försök att öka parametern DXF-länkavstånd."},
                       {"txt_two_panels", "2 paneler"}},
            .sizes = {{"txt_polygon_not_closed", 75}},
            .allowed = swedish_character,
        },
        {
            .name = "Thai",
            .loader = load_ui_texts_thai,
            .lacking = k_eleven_lacking,
            .english = {"txt_stop"},
            .quoted = {{"txt_pieces", "ชิ้น"},
                       {"txt_pieces_caps", "ชิ้น"},
                       {"txt_stock_caps", "คลังสินค้า"},
                       {"txt_sheet", "แผ่น"},
                       {"txt_waste", "เศษ"},
                       {"txt_cuts", "ตัด"},
                       {"txt_material", "วัสดุ"},
                       {"txt_optimization", "การเพิ่มประสิทธิภาพ"},
                       {"txt_polygon_not_closed", "รูปหลายเหลี่ยมไม่ปิด! ลองเพิ่มพารามิเตอร์ ระยะทางเชื่อมโยง DXF"},
                       {"txt_two_panels", "2 แผง"}},
            .sizes = {{"txt_horizontal", 27},
                      {"txt_as_it_is", 39},
                      {"txt_cannot_connect_to_internet", 215},
                      {"txt_info", 18},
                      {"txt_error", 30},
                      {"txt_vertical", 21},
                      {"txt_number_too_big_or_too_many_decimals", 187},
                      {"txt_not_all_pieces_optimized", 525},
                      {"txt_polygons_circles", 57}},
            .allowed = thai_character,
        },
        {
            .name = "Turkish",
            .loader = load_ui_texts_turkish,
            .lacking = k_eleven_lacking,
            .english = {"txt_current_version", "txt_cuts", "txt_stop"},
            .quoted = {{"txt_pieces", "Parçalar"},
                       {"txt_pieces_caps", "PARÇA"},
                       {"txt_stock_caps", "Envanter"},
                       {"txt_sheet", "Levha"},
                       {"txt_waste", "Atık"},
                       {"txt_material", "Malzeme"},
                       {"txt_optimization", "Optimizasyon"},
                       {"txt_polygon_not_closed",
                        "Çokgen kapalı değil! DXF bağlantı mesafesi parametresini artırmayı deneyin."},
                       {"txt_two_panels", "2 paneller"}},
            .sizes = {{"txt_pieces_caps", 6}, {"txt_rotated", 16}},
            .allowed = turkish_character,
        },
        {
            .name = "Ukrainian",
            .loader = load_ui_texts_ukrainian,
            .lacking = k_eleven_lacking,
            .english = {"txt_current_version", "txt_shape", "txt_stop", "txt_title"},
            .quoted = {{"txt_pieces", "деталі"},
                       {"txt_pieces_caps", "ЗАМОВЛЕННЯ"},
                       {"txt_stock_caps", "СКЛАД"},
                       {"txt_sheet", "Лист"},
                       {"txt_waste", "Залишок"},
                       {"txt_cuts", "Список різів"},
                       {"txt_material", "Матеріали"},
                       {"txt_optimization", "Оптимізація"},
                       {"txt_polygon_not_closed",
                        "Полігон не закритий! Спробуйте збільшити параметр DXF відстань зв'язку."},
                       {"txt_two_panels", "2 панелі"}},
            .sizes = {{"txt_info", 20},
                      {"txt_vertical", 22},
                      {"txt_horizontal", 26},
                      {"txt_pieces_caps", 20},
                      {"txt_stock_caps", 10}},
            .allowed = ukrainian_character,
        },
        {
            .name = "Vietnamese",
            .loader = load_ui_texts_vietnamese,
            .lacking = k_eleven_lacking,
            .english = {"txt_stop"},
            .quoted = {{"txt_pieces", "Mảnh cắt"},
                       {"txt_pieces_caps", "MẢNH CẮT"},
                       {"txt_stock_caps", "TỒN KHO"},
                       {"txt_sheet", "Tấm"},
                       {"txt_waste", "Phế liệu"},
                       {"txt_cuts", "Đường cắt"},
                       {"txt_material", "Vật liệu"},
                       {"txt_optimization", "Tối ưu hóa"},
                       {"txt_import", "Nhập dữ liệu từ Excel, .CSV"},
                       {"txt_polygon_not_closed",
                        "Đường bao mảnh cắt không được khép kín! Hãy thử tăng tham số khoảng cách liên kết DXF."},
                       {"txt_two_panels", "2 tấm"},
                       {"txt_value_greater_than_zero", "Giá trị phải lớn hơn 0"}},
            .sizes = {{"txt_pieces", 12},
                      {"txt_pieces_caps", 12},
                      {"txt_stock_caps", 9},
                      {"txt_sheet", 5},
                      {"txt_waste", 12},
                      {"txt_cuts", 15},
                      {"txt_material", 12},
                      {"txt_optimization", 14},
                      {"txt_info", 10},
                      {"txt_polygon_not_closed", 113},
                      {"txt_value_greater_than_zero", 30}},
            .allowed = vietnamese_character,
        },
    };
}

// Makes the language name fit for a GoogleTest name, which may hold only letters, digits and
// underscores. The result must be unique within the instantiation, so the names of the records
// have to differ in their letters or digits.
std::string test_name(std::string_view language)
{
    std::string name;
    // The byte is cast first because std::isalnum must not be given a negative value, as a plain
    // char above 0x7F may be.
    for (char c : language)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(c);
    return name;
}

}  // namespace translations_4_test

// Adds this group to the conformance suite, which is defined outside this namespace and shared
// with other groups. The prefix must differ from theirs so that the full test names stay distinct.
INSTANTIATE_TEST_SUITE_P(translations_4, t_language_conformance_test, testing::ValuesIn(translations_4_test::records()),
                         [](const testing::TestParamInfo<t_language_conformance>& info) {
                             // With this name a failing test ends in the language, such as Slovak,
                             // and not in the index of its record, so the order of the records can
                             // change without renaming tests.
                             return translations_4_test::test_name(info.param.name);
                         });
