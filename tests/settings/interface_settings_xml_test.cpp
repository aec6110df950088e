/*
 * Checks how settings records become XML elements and come back: the exact names, order and texts
 * written, full round trips, and what the reader does with missing, repeated, malformed or
 * oversized values. Written elements are flattened to path=value lines and compared with literal
 * lists, while round trips pass through text and a second parse. Reading usually goes into a
 * record whose fields all differ from the expected ones, so a key that the reader overlooks stays
 * visible. Where a list of taken keys is passed, the reader reports the integers and flags it
 * could not take as written.
 */
#include "settings/interface_settings_xml.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/xml_values.h"
#include "settings_test_support.h"

using settings_test::all_different_interface_settings;
using settings_test::all_different_label_print_settings;
using settings_test::flatten;

namespace {

// Builds the same nesting as the file, with the element inside a data root, so after a reparse the
// element is found as data and then its name. Call it once per document, since a second call would
// add a second data root. The returned node is only a handle into doc, which must outlive it.
pugi::xml_node new_element(pugi::xml_document& doc, const char* name)
{
    return doc.append_child("data").append_child(name);
}

// The check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that
// returns a value. After a parse error the test therefore goes on with whatever element there is,
// possibly a null one, and the message names the faulty XML. The node stays valid only as long as
// doc does.
pugi::xml_node parse_element(pugi::xml_document& doc, const char* xml)
{
    const pugi::xml_parse_result parsed = doc.load_string(xml);
    EXPECT_TRUE(parsed) << parsed.description() << " in " << xml;
    return doc.document_element();
}

std::vector<std::string> default_font_lines(const std::string& prefix, int size)
{
    // Only the size varies between the callers: 14 for the grid font and 12 for the others, the
    // label font included.
    return {prefix + "/name=Times New Roman", prefix + "/size=" + std::to_string(size), prefix + "/bold=0",
            prefix + "/italic=0"};
}

std::vector<std::string> default_statistics_lines(const std::string& prefix)
{
    // One list serves all four statistics groups, whose defaults are the same. The title is the
    // only one of the twelve flags written as 0.
    std::vector<std::string> lines;
    for (const char* key : {"utilized_parts=1", "utilized_stock=1", "garbage_waste=1", "reused_waste=1", "materials=1",
                            "cuts=1", "misc=1", "summary=1", "title=0", "edge_bands=1", "extra_components=1",
                            "price=1"})
        lines.push_back(prefix + "/" + key);
    return lines;
}

// The interface settings of a fresh record as the writer must produce them: element names,
// their order and every value text.
std::vector<std::string> golden_default_interface_settings()
{
    // Spelled out by hand, not computed from a record, because an expectation derived from the
    // same names and order would agree with the writer even after an accidental change. A nested
    // element appears as its path, such as show_info_1d/as_text, and an empty text leaves nothing
    // after the equals sign.
    std::vector<std::string> lines = {
        "line_thickness_cuts=1",
        "line_thickness_edge_bands=1",
        "show_info_1d/show_part_size_1d=1",
        "show_info_1d/show_waste_size_1d=0",
        "show_info_1d/show_part_label_1d=1",
        "show_info_1d/show_customer_name_1d=0",
        "show_info_1d/group_identical_parts_1d=0",
        "show_info_1d/as_text=1",
        "show_info_2d/show_part_size_2d=1",
        "show_info_2d/show_waste_size_2d=0",
        "show_info_2d/show_part_label_2d=1",
        "show_info_2d/show_waste_label_2d=0",
        "show_info_2d/horizontal_labels_always=0",
        "show_info_2d/show_cut_length=0",
        "show_info_2d/show_customer_name_2d=0",
        "show_info_2d/show_color_pieces_2d=1",
        "show_info_2d/show_edge_band=1",
        "show_info_2d/show_cut_index=0",
        "show_info_2d/show_piece_index=0",
        "show_info_2d/show_edge_band_color=0",
        "show_info_2d/custom_text_for_parts=",
        "display_the_size_for_small_waste=1",
    };
    // Each call adds at the end, so the order of the calls below is the order required of the
    // writer. The comparison is between whole vectors, and two blocks that changed places would
    // fail.
    auto append = [&lines](const std::vector<std::string>& more) { lines.insert(lines.end(), more.begin(), more.end()); };
    append(default_font_lines("font", 12));
    append(default_font_lines("font_grid", 14));
    append(default_font_lines("font_print", 12));
    append({
        "group_similar_layout=1",
        "show_edge_band_setting_in_new_window=0",
        "show_trim_setting_in_new_window=0",
        "group_parts_after_loading_from_file=0",
        "show_grinding_setting_in_new_window=0",
        "same_grinding_for_all_edges=0",
        "same_edge_bands_for_all_edges=0",
        "same_trim_for_all_edges=0",
        "mirror=1",
        "move_pieces=0",
        "image_margin_2d=20",
        "image_margin_1d=20",
        "image_size_to_file=720",
        "save_image_filter_index=0",
        "save_all_images=0",
        "cell_margin=1",
        "design_margin=5",
        "group_identical_parts_in_a_single_row=0",
        "language=English",
        "my_company/name=",
        "my_company/address_line1=",
        "my_company/address_line2=",
        "my_company/city=",
        "my_company/zip=",
        "my_company/email=",
        "my_company/phone=",
    });
    append(default_statistics_lines("print_statistics_options_1d"));
    append(default_statistics_lines("print_statistics_options_2d"));
    append(default_statistics_lines("print_statistics_options_true_shape"));
    append(default_statistics_lines("print_statistics_options_extra"));
    // Margins are written as top, left, bottom, right with the percentages first, whereas the
    // record lists top, bottom, left, right with the absolute values first. Code that pairs them
    // by position would swap left and bottom. These margins are integers and have no decimals,
    // unlike the magnification and the font height.
    append({
        "print_options/sheets_per_page_horizontal=1",
        "print_options/sheets_per_page_vertical=1",
        "print_options/print_only_usable_parts=0",
        "print_options/fill_wastes=1",
        "print_options/print_magnification=100.000000",
        "print_options/print_margins/top_percent=5",
        "print_options/print_margins/left_percent=5",
        "print_options/print_margins/bottom_percent=5",
        "print_options/print_margins/right_percent=5",
        "print_options/print_margins/top=5",
        "print_options/print_margins/left=5",
        "print_options/print_margins/bottom=5",
        "print_options/print_margins/right=5",
        "dxf_export_options/export_sheet_size=1",
        "dxf_export_options/export_parts_size=1",
        "dxf_export_options/export_parts_label=0",
        "dxf_export_options/export_sheet_label=1",
        "dxf_export_options/export_sheet=1",
        "dxf_export_options/export_sheet_quantity=1",
        "dxf_export_options/measurement_unit=4",
        "dxf_export_options/font_height=50.000000",
        "dxf_export_options/text_layer_name=0",
        "dxf_export_options/sheet_layer_name=0",
        "dxf_export_options/parts_layer_name=0",
        "dxf_export_options/export_all_diagrams=0",
        "dxf_export_options/export_all_diagrams_in_one_file=0",
        "dxf_export_options/export_customer_name=0",
    });
    return lines;
}

std::vector<std::string> golden_default_label_print_settings()
{
    // The font block comes first in a label element. The margins after it are doubles, so 1 is
    // written as 1.000000 and 0.1 as 0.100000, unlike the integer margins of print_options.
    std::vector<std::string> lines = default_font_lines("font", 12);
    const std::vector<std::string> rest = {
        "paper_top_margin_percent=1.000000",
        "paper_left_margin_percent=1.000000",
        "paper_bottom_margin_percent=1.000000",
        "paper_right_margin_percent=1.000000",
        "label_margin_percent=1.000000",
        "paper_top_margin=1.000000",
        "paper_left_margin=1.000000",
        "paper_bottom_margin=1.000000",
        "paper_right_margin=1.000000",
        "label_margin=0.100000",
        "num_rows=8",
        "num_cols=3",
        "show_company=1",
        "show_customer=1",
        "show_label=1",
        "show_size=1",
        "show_edge_band=1",
        "show_material=1",
        "show_date=1",
        "show_custom_text1=1",
        "print_1d=0",
        "print_2d=1",
        "text1=",
        "print_all_parts=1",
        "distance_between_rows=10",
    };
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

// ---------------------------------------------------------------- writing

TEST(InterfaceSettingsXml, DefaultsAreWrittenInTheFixedOrderWithTheirTexts)
{
    pugi::xml_document doc;
    const pugi::xml_node element = new_element(doc, "interface_settings");
    write_interface_settings_xml(t_interface_settings{}, element);
    // The vectors are compared in order, so a renamed, missing, additional or moved element fails
    // just as a changed value does.
    EXPECT_EQ(flatten(element), golden_default_interface_settings());
}

TEST(InterfaceSettingsXml, WriterLeavesOutTheUnwrittenFlagAndTheAdhesiveLabels)
{
    t_interface_settings settings;
    // The flag is set to true so that its absence from the output cannot be explained by a writer
    // that skips false values.
    settings.show_info_2d.show_custom_text_for_parts = true;
    pugi::xml_document doc;
    const pugi::xml_node element = new_element(doc, "interface_settings");
    write_interface_settings_xml(settings, element);
    EXPECT_FALSE(element.child("show_info_2d").child("show_custom_text_for_parts"));
    EXPECT_FALSE(element.child("adhesive_labels"));
    // Direct children only, so a group such as font counts as one. The file has 35 under the same
    // element because saving the whole file adds adhesive_labels at the end.
    EXPECT_EQ(std::distance(element.children().begin(), element.children().end()), 34);
}

TEST(InterfaceSettingsXml, DefaultLabelPrintSettingsAreWrittenInTheFixedOrder)
{
    pugi::xml_document doc;
    const pugi::xml_node element = new_element(doc, "demand_labels");
    write_label_print_settings_xml(t_label_print_settings{}, element);
    EXPECT_EQ(flatten(element), golden_default_label_print_settings());
}

// The file form of one element, as pugixml writes it with its default format: values are
// the elements' only text, an empty text gives an element without content.
TEST(InterfaceSettingsXml, SavedFormOfTextsAndDoubles)
{
    t_dxf_export_options options;
    // An empty text still has to give an opening and a closing tag, as checked below, and not the
    // short self-closing form.
    options.text_layer_name.assign_utf8("");
    // Markup characters must be escaped exactly once: the ampersand becomes &amp; and the angle
    // brackets become &lt; and &gt;.
    options.sheet_layer_name.assign_utf8("A&B <c>");
    // Seven decimals, one more than the file keeps. The written text is rounded, not cut:
    // 0.1234567 becomes 0.123457.
    options.font_height = 0.1234567;
    pugi::xml_document doc;
    const pugi::xml_node element = doc.append_child("dxf_export_options");
    write_dxf_export_options_xml(options, element);
    const std::string text = settings_test::saved_text(element);
    // The searched text includes the leading tab and the line end, so indentation and one element
    // per line are part of what is checked.
    EXPECT_NE(text.find("\t<font_height>0.123457</font_height>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t<text_layer_name></text_layer_name>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t<sheet_layer_name>A&amp;B &lt;c&gt;</sheet_layer_name>\n"), std::string::npos) << text;
}

// A "%lf" text is never cut: a large value must read back as itself rather than as the
// number its first characters spell.
TEST(InterfaceSettingsXml, LargeDoublesAreWrittenWholeAndReadBackUnchanged)
{
    t_print_options options;
    // 1e20 takes 21 digits, a point and six decimals, 28 characters in all, so a short fixed
    // buffer in the writer would cut it. The value is exactly representable as a double, and the
    // comparison after reading can be exact.
    options.print_magnification = 1e20;
    pugi::xml_document doc;
    const pugi::xml_node element = doc.append_child("print_options");
    write_print_options_xml(options, element);
    EXPECT_STREQ(element.child_value("print_magnification"), "100000000000000000000.000000");
    t_print_options read_back;
    read_print_options_xml(read_back, element);
    EXPECT_EQ(read_back.print_magnification, 1e20);
}

// ---------------------------------------------------------------- round trips

TEST(InterfaceSettingsXml, DefaultsReadBackIntoADifferentRecordGiveTheDefaults)
{
    pugi::xml_document written;
    write_interface_settings_xml(t_interface_settings{}, new_element(written, "interface_settings"));
    pugi::xml_document doc;
    // Serialising and parsing again means that the reader sees what a file would contain, escapes
    // and empty texts included, and not the nodes that the writer built in memory.
    ASSERT_TRUE(settings_test::reparse(written, doc));

    // Reading into a fresh record would prove nothing, since an overlooked key would already hold
    // its default. Here it would keep a differing value and fail the comparison.
    t_interface_settings settings = all_different_interface_settings();
    read_interface_settings_xml(settings, doc.child("data").child("interface_settings"));

    // Starts from the defaults and lists the exceptions. The 35 and 36 below are the values that
    // the filled record had before reading, so a change to that helper must be followed here.
    t_interface_settings expected;
    // Written but never read back: the running program's values stand.
    expected.cell_margin = 35;
    expected.design_margin = 36;
    // Never written, and a missing key reads 0.
    expected.show_info_2d.show_custom_text_for_parts = false;
    EXPECT_EQ(settings, expected);
}

TEST(InterfaceSettingsXml, LabelPrintDefaultsReadBackIntoADifferentRecord)
{
    pugi::xml_document written;
    write_label_print_settings_xml(t_label_print_settings{}, new_element(written, "inventory_labels"));
    pugi::xml_document doc;
    ASSERT_TRUE(settings_test::reparse(written, doc));

    t_label_print_settings labels = all_different_label_print_settings();
    read_label_print_settings_xml(labels, doc.child("data").child("inventory_labels"));
    // Unlike the interface settings, label settings have no written field that the reader ignores,
    // so the result equals a fresh record without exceptions.
    EXPECT_EQ(labels, t_label_print_settings{});
}

// Joins up to eight pieces, each a whole character or sequence, so the result is valid UTF-8. The
// longest piece has four bytes, which limits a text to 32 bytes, well below the 199 at which the
// reader cuts a language name, so the round trip can demand equality.
std::string random_text(std::mt19937& rng)
{
    // Chosen for what XML could spoil: markup characters, both quotes, a tab, the CDATA end mark,
    // and characters of two, three and four bytes.
    static const std::vector<std::string> pieces = {"a", "Z", " ", "7", "&", "<", ">", "\"", "'", "ü", "漢", "😀",
                                                    "\t", "x;y", "]]>", "-"};
    std::string text;
    const int length = std::uniform_int_distribution<int>(0, 8)(rng);
    for (int i = 0; i < length; ++i)
        text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
    // Leading and trailing blanks survive, but a text of blanks alone is not kept as a
    // text node by the parser; both are fine for names, which is all we need here.
    if (!text.empty() && text.find_first_not_of(" \t") == std::string::npos)
        text = "x";
    return text;
}

// Random records (fixed seed) go through writer, text and reader unchanged, except the
// fields that are never read or never written.
TEST(InterfaceSettingsXml, RandomRecordsSurviveAFileRoundTrip)
{
    // The generator is specified by the C++ standard but the distributions are not, so the same
    // seed can give other records with another standard library. Within one build the sequence is
    // fixed.
    std::mt19937 rng(42);
    auto flag = [&rng] { return std::uniform_int_distribution<int>(0, 1)(rng) == 1; };
    // The full 32-bit range, negative numbers and both ends included: the reader must not limit a
    // font size or a margin to plausible values.
    auto integer = [&rng] { return std::uniform_int_distribution<int32_t>(INT32_MIN, INT32_MAX)(rng); };
    // Values with six decimals or fewer: exactly what a "%lf" text keeps.
    auto decimal = [&rng] {
        // Draws a whole number of millionths between minus and plus one million. A draw of 1234567
        // gives 1.234567, is written with exactly those six decimals and reads back as the same
        // double, so exact equality holds.
        return static_cast<double>(std::uniform_int_distribution<int64_t>(-1'000'000'000'000, 1'000'000'000'000)(rng)) /
               1e6;
    };
    auto wide = [&rng] { return t_wide_string::from_utf8(random_text(rng)); };
    auto font = [&] { return t_font_spec{random_text(rng), integer(), flag(), flag()}; };
    auto statistics = [&] {
        return t_statistics_print_options{flag(), flag(), flag(), flag(), flag(), flag(),
                                          flag(), flag(), flag(), flag(), flag(), flag()};
    };

    // All rounds draw from one generator, so a failing round cannot be run alone without the draws
    // before it. Adding or removing a draw changes every later record.
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("seed 42, round " + std::to_string(round));
        // Every record starts fresh, and cell_margin and design_margin are left at their defaults
        // because the reader does not take them from the file.
        t_interface_settings s;
        s.language = random_text(rng);
        // The values follow the order of the record's fields, so a field inserted there shifts
        // everything after it. The fixed false belongs to the flag that is not written: a missing
        // key reads 0, so a random true could not survive the trip.
        s.show_info_2d = t_diagram_labels_2d{flag(), flag(), flag(), flag(), flag(), false,  flag(),
                                             wide(), flag(), flag(), flag(), flag(), flag(), flag()};
        s.show_info_1d = t_diagram_labels_1d{flag(), flag(), flag(), flag(), flag(), flag()};
        s.line_thickness_cuts = integer();
        s.line_thickness_edge_bands = integer();
        s.my_company = t_company_info{wide(), wide(), wide(), wide(), wide(), wide(), wide()};
        s.font = font();
        s.font_grid = font();
        s.font_print = font();
        s.group_similar_layout = flag();
        s.show_edge_band_setting_in_new_window = flag();
        s.show_trim_setting_in_new_window = flag();
        s.group_parts_after_loading_from_file = flag();
        s.show_grinding_setting_in_new_window = flag();
        s.group_identical_parts_in_a_single_row = flag();
        s.same_grinding_for_all_edges = flag();
        s.same_edge_bands_for_all_edges = flag();
        s.same_trim_for_all_edges = flag();
        s.print_options = t_print_options{
            integer(), integer(), decimal(), flag(), flag(),
            t_print_margins{integer(), integer(), integer(), integer(), integer(), integer(), integer(), integer()}};
        s.print_statistics_options_1d = statistics();
        s.print_statistics_options_2d = statistics();
        s.print_statistics_options_true_shape = statistics();
        s.print_statistics_options_extra = statistics();
        s.image_margin_2d = integer();
        s.image_margin_1d = integer();
        s.mirror = flag();
        s.move_pieces = flag();
        s.display_the_size_for_small_waste = flag();
        s.image_size_to_file = integer();
        s.save_all_images = flag();
        s.save_image_filter_index = integer();
        s.dxf_export_options = t_dxf_export_options{flag(),    flag(),    flag(), flag(), flag(), flag(), flag(),
                                                    flag(),    flag(),    integer(), decimal(), wide(), wide(), wide()};

        pugi::xml_document written;
        write_interface_settings_xml(s, new_element(written, "interface_settings"));
        pugi::xml_document doc;
        ASSERT_TRUE(settings_test::reparse(written, doc));
        // Starting from differing values makes each key earn its result. The two margins that are
        // not read back are copied from s first, otherwise the comparison below would fail on
        // them.
        t_interface_settings read_back = all_different_interface_settings();
        read_back.cell_margin = s.cell_margin;
        read_back.design_margin = s.design_margin;
        t_keys_taken taken;
        read_interface_settings_xml(read_back, doc.child("data").child("interface_settings"), &taken);
        ASSERT_EQ(read_back, s);
        // The list names integers and flags taken otherwise than written, and the writer's own
        // output must give none. The message is evaluated only on failure, when the list has an
        // entry, so front() is not called on an empty one.
        ASSERT_TRUE(taken.empty()) << "what the writer writes reads back without a word: " << taken.front().key;

        // Labels continue with the same generator in the same round. The fields are assigned by
        // name here, so this part does not depend on their order in the record.
        t_label_print_settings labels;
        labels.print_1d = flag();
        labels.print_2d = flag();
        labels.num_rows = integer();
        labels.num_cols = integer();
        labels.distance_between_rows = integer();
        labels.paper_top_margin_percent = decimal();
        labels.paper_left_margin_percent = decimal();
        labels.paper_right_margin_percent = decimal();
        labels.paper_bottom_margin_percent = decimal();
        labels.label_margin_percent = decimal();
        labels.paper_top_margin = decimal();
        labels.paper_left_margin = decimal();
        labels.paper_right_margin = decimal();
        labels.paper_bottom_margin = decimal();
        labels.label_margin = decimal();
        labels.show_company = flag();
        labels.show_customer = flag();
        labels.show_label = flag();
        labels.show_size = flag();
        labels.show_edge_band = flag();
        labels.show_material = flag();
        labels.show_date = flag();
        labels.show_custom_text1 = flag();
        labels.text1 = wide();
        labels.print_all_parts = flag();
        labels.font = font();
        pugi::xml_document labels_written;
        write_label_print_settings_xml(labels, new_element(labels_written, "demand_labels"));
        pugi::xml_document labels_doc;
        ASSERT_TRUE(settings_test::reparse(labels_written, labels_doc));
        t_label_print_settings labels_read = all_different_label_print_settings();
        // The list from the interface settings is reused. It was just asserted to be empty, so an
        // entry found afterwards comes from the label settings.
        read_label_print_settings_xml(labels_read, labels_doc.child("data").child("demand_labels"), &taken);
        ASSERT_EQ(labels_read, labels);
        ASSERT_TRUE(taken.empty()) << taken.front().key;
    }
}

// ---------------------------------------------------------------- missing keys

// An element without children (or no element at all) keeps the sub-records and the image
// margins and sets every plain key to its missing-key value.
TEST(InterfaceSettingsXml, MissingKeysTakeTheirFixedValuesOrKeepTheField)
{
    pugi::xml_document doc;
    const pugi::xml_node empty_element = new_element(doc, "interface_settings");
    // A null pugixml node answers every child lookup with another null node, so a missing element
    // must lead to the same result as one without children, with no special case for the caller.
    for (const pugi::xml_node element : {empty_element, pugi::xml_node{}}) {
        SCOPED_TRACE(element ? "empty element" : "no element");
        const t_interface_settings before = all_different_interface_settings();
        t_interface_settings settings = before;
        read_interface_settings_xml(settings, element);

        // The values below are those a fresh record has, so plain keys fall back to defaults while
        // everything not listed keeps what it had. The image margins belong to the kept ones:
        // unlike image_size_to_file, which returns to 720, a missing margin leaves the field
        // alone.
        t_interface_settings expected = before;  // sub-records, margins and fonts unchanged
        expected.language = "English";
        expected.image_size_to_file = 720;
        expected.line_thickness_cuts = 1;
        expected.line_thickness_edge_bands = 1;
        expected.mirror = true;
        expected.group_similar_layout = true;
        expected.display_the_size_for_small_waste = true;
        expected.show_edge_band_setting_in_new_window = false;
        expected.show_trim_setting_in_new_window = false;
        expected.group_parts_after_loading_from_file = false;
        expected.show_grinding_setting_in_new_window = false;
        expected.same_grinding_for_all_edges = false;
        expected.same_edge_bands_for_all_edges = false;
        expected.same_trim_for_all_edges = false;
        expected.group_identical_parts_in_a_single_row = false;
        expected.move_pieces = false;
        expected.save_all_images = false;
        expected.save_image_filter_index = 0;
        EXPECT_EQ(settings, expected);
    }
}

// A sub-element that is present but empty is not the same as an absent one. Absent, it leaves its
// record untouched, as the previous test shows; present, it has its record read, and each missing
// key takes the reader's fixed value. Those values are not always the defaults, so the differences
// are listed one by one.
TEST(InterfaceSettingsXml, EmptySubElementsGiveTheReadersMissingKeyValues)
{
    pugi::xml_document doc;
    const pugi::xml_node element = parse_element(doc,
                                                 "<interface_settings>"
                                                 "<show_info_1d/><show_info_2d/><font/><font_grid/><font_print/>"
                                                 "<my_company/><print_statistics_options_1d/>"
                                                 "<print_statistics_options_2d/>"
                                                 "<print_statistics_options_true_shape/>"
                                                 "<print_statistics_options_extra/>"
                                                 "<print_options/><dxf_export_options/>"
                                                 "</interface_settings>");
    t_interface_settings settings = all_different_interface_settings();
    read_interface_settings_xml(settings, element);

    // All six flags are written out because the fallback values differ from a fresh record, in
    // which as_text is true.
    EXPECT_EQ(settings.show_info_1d, (t_diagram_labels_1d{true, true, false, false, false, false}))
        << "as_text reads 0 when missing";
    t_diagram_labels_2d labels_2d;
    labels_2d.show_edge_band = false;  // differs from the default 1
    EXPECT_EQ(settings.show_info_2d, labels_2d);
    // Face kept, size 10 rather than the default 12, not bold, not italic.
    EXPECT_EQ(settings.font, (t_font_spec{"Arial", 10, false, false}));
    EXPECT_EQ(settings.font_grid, (t_font_spec{"Courier", 10, false, false}));
    EXPECT_EQ(settings.font_print, (t_font_spec{"Verdana", 10, false, false}));
    // A missing company text reads as empty and replaces what was there, whereas a missing font
    // name keeps the old face.
    EXPECT_EQ(settings.my_company, t_company_info{});
    t_statistics_print_options all_set;
    all_set.title = true;  // the missing-key value is 1 although the default is 0
    EXPECT_EQ(settings.print_statistics_options_1d, all_set);
    EXPECT_EQ(settings.print_statistics_options_2d, all_set);
    EXPECT_EQ(settings.print_statistics_options_true_shape, all_set);
    EXPECT_EQ(settings.print_statistics_options_extra, all_set);
    // Plain keys take their values; the margins element is missing, so the margins stay.
    EXPECT_EQ(settings.print_options,
              (t_print_options{1, 1, 100.0, false, true, all_different_interface_settings().print_options.print_margins}));
    t_dxf_export_options dxf;
    dxf.export_customer_name = true;  // the missing-key value is 1 although the default is 0
    EXPECT_EQ(settings.dxf_export_options, dxf);
}

// A fresh record serves as the base because the keys not listed, such as num_rows 8 and num_cols
// 3, fall back to their defaults. The margins fall to 0 instead of 1 or 0.1, print_2d to false and
// the row distance to 0 instead of 10. The font is a sub-element, and without it the old font
// stays.
TEST(InterfaceSettingsXml, EmptyLabelPrintElementGivesTheReadersValuesAndKeepsTheFont)
{
    t_label_print_settings labels = all_different_label_print_settings();
    read_label_print_settings_xml(labels, pugi::xml_node{});

    t_label_print_settings expected;
    expected.paper_top_margin_percent = 0.0;
    expected.paper_left_margin_percent = 0.0;
    expected.paper_right_margin_percent = 0.0;
    expected.paper_bottom_margin_percent = 0.0;
    expected.label_margin_percent = 0.0;
    expected.paper_top_margin = 0.0;
    expected.paper_left_margin = 0.0;
    expected.paper_right_margin = 0.0;
    expected.paper_bottom_margin = 0.0;
    expected.label_margin = 0.0;
    expected.print_2d = false;
    expected.distance_between_rows = 0;
    expected.font = all_different_label_print_settings().font;
    EXPECT_EQ(labels, expected);
}

// The name also becomes the last part of the test's name, so it must be unique within the suite
// and consist of letters, digits and underscores.
struct t_margin_case {
    const char* name;
    const char* xml;
    t_print_margins expected;
};

// GoogleTest finds this overload through the argument's type and prints the name in failure
// messages. Without it the raw bytes of the struct would be shown.
void PrintTo(const t_margin_case& c, std::ostream* os) { *os << c.name; }

// Start state of every margin case: absolute 21..24, percent 31..34 (top, bottom, left, right).
const t_print_margins k_margins_before{21, 22, 23, 24, 31, 32, 33, 34};

class PrintMarginPairs : public ::testing::TestWithParam<t_margin_case> {};

// Each side has two keys, and their combination decides. With both present each fills its own
// field. With only one, percentage or plain, its value goes into the percentage and the absolute
// margin stays. With neither, the absolute margin becomes 10 and the percentage 5. The plain key
// alone therefore does not set the absolute margin, although it bears that name.
TEST_P(PrintMarginPairs, AreReadSideBySide)
{
    pugi::xml_document doc;
    const pugi::xml_node element = parse_element(doc, GetParam().xml);
    // All eight start values differ from each other and from the fallbacks, so a kept field can be
    // told from a set one. In mixed_sides the right side has both keys and becomes 8 and 9
    // percent; the left has only a plain 6, so it keeps 23 and gets 6 percent; top and bottom have
    // none and become 10 and 5 percent.
    t_print_margins margins = k_margins_before;
    read_print_margins_xml(margins, element);
    EXPECT_EQ(margins, GetParam().expected);
}

//                                        top bottom left right  top% bottom% left% right%
INSTANTIATE_TEST_SUITE_P(
    InterfaceSettingsXml, PrintMarginPairs,
    ::testing::Values(
        t_margin_case{"both_keys_of_every_side",
                      "<m><top_percent>1</top_percent><left_percent>2</left_percent><bottom_percent>3</bottom_percent>"
                      "<right_percent>4</right_percent><top>5</top><left>6</left><bottom>7</bottom><right>8</right></m>",
                      {5, 7, 6, 8, 1, 3, 2, 4}},
        t_margin_case{"only_plain_top_fills_its_percentage",
                      "<m><top>7</top></m>",
                      {21, 10, 10, 10, 7, 5, 5, 5}},
        t_margin_case{"only_percentages_keep_the_absolute_margins",
                      "<m><top_percent>1</top_percent><left_percent>2</left_percent><bottom_percent>3</bottom_percent>"
                      "<right_percent>4</right_percent></m>",
                      {21, 22, 23, 24, 1, 3, 2, 4}},
        t_margin_case{"plain_keys_alone_fill_percentages_and_keep_absolutes",
                      "<m><top>1</top><left>2</left><bottom>3</bottom><right>4</right></m>",
                      {21, 22, 23, 24, 1, 3, 2, 4}},
        t_margin_case{"nothing_gives_five_percent_and_ten", "<m/>", {10, 10, 10, 10, 5, 5, 5, 5}},
        t_margin_case{"mixed_sides",
                      "<m><right_percent>9</right_percent><right>8</right><left>6</left></m>",
                      {10, 10, 23, 8, 5, 5, 6, 9}}),
    [](const ::testing::TestParamInfo<t_margin_case>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- hostile and odd values

TEST(InterfaceSettingsXml, AKeyThatOccursTwiceIsReadFromItsFirstOccurrence)
{
    pugi::xml_document doc;
    // The repetition is tried at two levels, for a plain key and for a whole sub-element. The
    // first wins in both, so the results are 300 and 9, and the second font must not be merged
    // into the first.
    const pugi::xml_node element = parse_element(
        doc, "<s><image_size_to_file>300</image_size_to_file><image_size_to_file>400</image_size_to_file>"
             "<font><size>9</size></font><font><size>30</size></font></s>");
    t_interface_settings settings;
    read_interface_settings_xml(settings, element);
    EXPECT_EQ(settings.image_size_to_file, 300);
    EXPECT_EQ(settings.font.size, 9);
}

TEST(InterfaceSettingsXml, KeysAreMatchedExactlyAndInAnyOrder)
{
    pugi::xml_document doc;
    const pugi::xml_node element = parse_element(
        doc, "<s><language>French</language><Mirror>0</Mirror><mirror>0</mirror><IMAGE_SIZE_TO_FILE>5</IMAGE_SIZE_TO_FILE>"
             "<line_thickness_cuts>3</line_thickness_cuts></s>");
    t_interface_settings settings;
    // Set to 99 so that three outcomes can be told apart: 5 would mean that letter case was
    // ignored, 99 that a missing key keeps the field, and the expected 720 that the key counts as
    // missing.
    settings.image_size_to_file = 99;
    read_interface_settings_xml(settings, element);
    EXPECT_EQ(settings.language, "French");
    EXPECT_FALSE(settings.mirror);
    EXPECT_EQ(settings.image_size_to_file, 720) << "a key in other letter case is a different key";
    EXPECT_EQ(settings.line_thickness_cuts, 3);
}

// One row gives the XML, the four values expected from it and the list of reported keys. Two
// values are plain keys, and two sit in sub-elements, so the reading rules are tried at both
// depths. The name must suit a test name, as with the margin cases.
struct t_hostile_case {
    const char* name;
    const char* xml;  // an <interface_settings> element
    // Form and range are judged, not plausibility: -5 stays -5. A text such as 7.2e2 is the whole
    // number 720, while 12.5 is a fraction and falls back. The fallback happens to be 720 as well,
    // so the reported list is what tells those two apart.
    int32_t image_size_to_file;
    // An empty text gives false and is not reported, whereas 2, -1 and 0.5 give true, the value of
    // a missing key, and are. A text such as 0.1e1 equals 1 and passes.
    bool mirror;
    // Decimals follow looser rules and do not appear in the reported list. The text 12.5% gives
    // 12.5 because reading stops at the percent sign, a word gives 0, and 1e308 is kept, but 1e999
    // and nan become 0 so that no infinity or NaN enters the record.
    double print_magnification;
    // The fallback is 10 and a fresh font has 12, so a result of 10 shows that the key was read
    // and refused, not skipped. A number beyond the range is clamped instead: -99999999999 becomes
    // -2147483648.
    int32_t font_size;
    std::vector<std::string> named;  // the places of the integers and flags taken otherwise than written
};

void PrintTo(const t_hostile_case& c, std::ostream* os) { *os << c.name; }

class HostileValues : public ::testing::TestWithParam<t_hostile_case> {};

TEST_P(HostileValues, GiveCleanNumbers)
{
    pugi::xml_document doc;
    const pugi::xml_node element = parse_element(doc, GetParam().xml);
    t_interface_settings settings;
    t_keys_taken taken;
    // Passing the list is optional, as the other tests call the reader without it. The values
    // taken must not depend on it.
    read_interface_settings_xml(settings, element, &taken);
    EXPECT_EQ(settings.image_size_to_file, GetParam().image_size_to_file);
    EXPECT_EQ(settings.mirror, GetParam().mirror);
    EXPECT_EQ(settings.print_options.print_magnification, GetParam().print_magnification);
    EXPECT_EQ(settings.font.size, GetParam().font_size);
    // Each report is turned into one line of key path, original text and value taken, for example
    // font/size big 10. The text keeps its blanks, so a value with a leading blank shows two in a
    // row.
    std::vector<std::string> named;
    for (const t_key_taken& key : taken)
        named.push_back(key.key + " " + key.text + " " + std::to_string(key.value));
    // The order is part of the check and is that of the reader, not of the document: font/size
    // comes before image_size_to_file although the XML has them the other way round.
    EXPECT_EQ(named, GetParam().named);
}

// Builds the element by joining adjacent string literals, so the arguments must be literals
// themselves. They are inserted unescaped, which lets a case pass CDATA sections or nested
// elements where a plain text is expected.
#define HOSTILE_XML(size, mirror, magnification, font_size)                                                  \
    "<s><image_size_to_file>" size "</image_size_to_file><mirror>" mirror "</mirror>"                         \
    "<print_options><print_magnification>" magnification "</print_magnification></print_options>"            \
    "<font><size>" font_size "</size></font></s>"

// Integers and flags by the one rule of whole numbers, named in the order read: a text that is none, and a flag other than
// 0 or 1, take the key's missing value (image_size_to_file 720, mirror 1, a font's size 10) and
// are named; an integer beyond the 32-bit range is its nearer end, named. Decimals keep atof's
// reading.
INSTANTIATE_TEST_SUITE_P(
    InterfaceSettingsXml, HostileValues,
    ::testing::Values(
        t_hostile_case{"words_take_the_defaults_named",
                       HOSTILE_XML("abc", "yes", "many", "big"),
                       720,
                       true,
                       0.0,
                       10,
                       {"font/size big 10", "mirror yes 1", "image_size_to_file abc 720"}},
        t_hostile_case{"empty_texts_read_as_zero", HOSTILE_XML("", "", "", ""), 0, false, 0.0, 0, {}},
        t_hostile_case{"numbers_with_units_take_the_defaults_named",
                       HOSTILE_XML(" 640px", "2", "12.5%", "+11pt"),
                       720,
                       true,
                       12.5,
                       10,
                       {"font/size +11pt 10", "mirror 2 1", "image_size_to_file  640px 720"}},
        t_hostile_case{"a_negative_flag_takes_the_default_named",
                       HOSTILE_XML("-5", "-1", "-0.5", "-3"),
                       -5,
                       true,
                       -0.5,
                       -3,
                       {"mirror -1 1"}},
        t_hostile_case{"huge_integers_are_clamped_named",
                       HOSTILE_XML("99999999999999999999999", "99999999999999999999", "1e308", "-99999999999"),
                       INT32_MAX,
                       true,
                       1e308,
                       INT32_MIN,
                       {"font/size -99999999999 -2147483648", "mirror 99999999999999999999 1",
                        "image_size_to_file 99999999999999999999999 2147483647"}},
        t_hostile_case{"infinite_and_nan_doubles_read_as_zero",
                       HOSTILE_XML("1e3", "0x1", "1e999", "12"),
                       1000,
                       true,
                       0.0,
                       12,
                       {"mirror 0x1 1"}},
        t_hostile_case{"nan_reads_as_zero", HOSTILE_XML("0", "1", "nan", "0"), 0, true, 0.0, 0, {}},
        // Whole numbers as other programs write them are those numbers, not their first digits.
        t_hostile_case{"whole_numbers_with_decimals_or_exponents",
                       HOSTILE_XML("7.2e2", "0.1e1", "100", "1.2e1"),
                       720,
                       true,
                       100.0,
                       12,
                       {}},
        t_hostile_case{"whole_numbers_with_zero_decimals",
                       HOSTILE_XML(" 640.000 ", "0.0", "80", "+9.0"),
                       640,
                       false,
                       80.0,
                       9,
                       {}},
        t_hostile_case{"fractions_take_the_defaults_named",
                       HOSTILE_XML("12.5", "0.5", "80", "1e-1"),
                       720,
                       true,
                       80.0,
                       10,
                       {"font/size 1e-1 10", "mirror 0.5 1", "image_size_to_file 12.5 720"}},
        t_hostile_case{"cdata_text_is_read",
                       HOSTILE_XML("<![CDATA[800]]>", "<![CDATA[1]]>", "<![CDATA[2.5]]>", "7"),
                       800,
                       true,
                       2.5,
                       7,
                       {}},
        t_hostile_case{"nested_elements_hold_no_text",
                       HOSTILE_XML("<x>5</x>", "<x>1</x>", "<x>3</x>", "<x>4</x>"),
                       0,
                       false,
                       0.0,
                       0,
                       {}}),
    [](const ::testing::TestParamInfo<t_hostile_case>& info) { return std::string(info.param.name); });

#undef HOSTILE_XML

// The texts are std::string and not const char* because several cases build them by repeating a
// character up to 100000 times.
struct t_language_case {
    const char* name;
    std::string stored;
    std::string expected;
};

void PrintTo(const t_language_case& c, std::ostream* os) { *os << c.name; }

class LanguageNames : public ::testing::TestWithParam<t_language_case> {};

// The limit counts bytes, not characters, and a cut must not leave part of a UTF-8 character
// behind. An empty stored text replaces the default English, in contrast to a missing element,
// which gives English.
TEST_P(LanguageNames, AreBoundedAtACharacterBoundary)
{
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("interface_settings");
    // The text node is made directly, not parsed from XML, so the reader gets exactly the stored
    // bytes with no effect of escapes or of the parser's treatment of blanks.
    element.append_child("language").append_child(pugi::node_pcdata).set_value(GetParam().stored.c_str());
    t_interface_settings settings;
    read_interface_settings_xml(settings, element);
    EXPECT_EQ(settings.language, GetParam().expected);
    EXPECT_LE(settings.language.size(), k_language_max_bytes);
}

// The cases step across the limit: 199 bytes pass whole and 200 lose one. With 197 letters and a
// four-byte character the text has 201 bytes, and a plain cut at 199 would keep two bytes of that
// character, so the result goes back to 197.
INSTANTIATE_TEST_SUITE_P(
    InterfaceSettingsXml, LanguageNames,
    ::testing::Values(t_language_case{"ordinary", "Romana", "Romana"},
                      t_language_case{"non_ascii", "Čeština", "Čeština"},
                      t_language_case{"empty", "", ""},
                      t_language_case{"exactly_199_bytes", std::string(199, 'a'), std::string(199, 'a')},
                      t_language_case{"200_bytes_are_cut_to_199", std::string(200, 'b'), std::string(199, 'b')},
                      t_language_case{"very_long", std::string(100000, 'c'), std::string(199, 'c')},
                      // 198 ASCII bytes, then a two-byte character across the limit: it goes whole.
                      t_language_case{"character_across_the_limit", std::string(198, 'd') + "é", std::string(198, 'd')},
                      t_language_case{"four_byte_character_across_the_limit", std::string(197, 'e') + "😀",
                                      std::string(197, 'e')}),
    [](const ::testing::TestParamInfo<t_language_case>& info) { return std::string(info.param.name); });

TEST(InterfaceSettingsXml, AdhesiveLabelsInsideTheElementAreNotTouched)
{
    pugi::xml_document doc;
    const pugi::xml_node element = parse_element(
        doc, "<interface_settings><adhesive_labels><demand_labels><num_rows>99</num_rows></demand_labels>"
             "</adhesive_labels><demand_labels><num_rows>98</num_rows></demand_labels></interface_settings>");
    t_interface_settings settings;
    read_interface_settings_xml(settings, element);
    // A fresh record can be compared as a whole because the plain keys missing from this element
    // take the values it already holds, and absent sub-elements change nothing. Labels are filled
    // by loading the whole file, which takes them from adhesive_labels into the application state.
    EXPECT_EQ(settings, t_interface_settings{});
}

// Under a user locale whose decimal separator is a comma the texts still use '.', and
// '.' texts still read as decimals.
TEST(InterfaceSettingsXml, NumbersIgnoreTheUsersLocale)
{
    t_interface_settings settings;
    settings.dxf_export_options.font_height = 2.5;
    pugi::xml_document doc;
    const pugi::xml_node element = new_element(doc, "interface_settings");
    t_interface_settings read_back;
    // Zero differs from the default 50 and from the 2.5 expected, so the final check shows that
    // the value was really read.
    read_back.dxf_export_options.font_height = 0.0;
    {
        // The block ends the life of the locale object before the checks run. Writing and reading
        // must both happen inside it: a reader that followed the comma locale would stop at the
        // point in 2.500000 and return 2.
        settings_test::t_german_locale german;
        if (!german.active())
            GTEST_SKIP() << "no German locale on this machine";
        write_interface_settings_xml(settings, element);
        read_interface_settings_xml(read_back, element);
    }
    // The written texts are checked as well as the value read, because a writer and a reader that
    // both used a comma would agree with each other and still produce a file that differs between
    // users.
    EXPECT_STREQ(element.child("dxf_export_options").child_value("font_height"), "2.500000");
    EXPECT_STREQ(element.child("print_options").child_value("print_magnification"), "100.000000");
    EXPECT_EQ(read_back.dxf_export_options.font_height, 2.5);
}

}  // namespace
