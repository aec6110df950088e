/*
 * Pins the values of freshly built settings records and the behaviour of their reset and copy
 * operations, with no file or XML involved. The reset and copy tests start from a record filled by
 * all_different_interface_settings, so that a field left alone by a reset or shared between copies
 * shows up. Fresh records serve as the expected value in many comparisons here and in the XML
 * tests, so a changed default has to be changed in the literal checks below as well.
 */
#include "settings/interface_settings.h"

#include <gtest/gtest.h>

#include "settings/app_state.h"
#include "settings_test_support.h"

namespace {

TEST(InterfaceSettingsRecord, FreshRecordHoldsTheDefaults)
{
    const t_interface_settings settings;
    EXPECT_EQ(settings.language, "English");
    // The three fonts are checked one by one because the grid font differs: its size is 14, the
    // others' 12.
    EXPECT_EQ(settings.font, (t_font_spec{"Times New Roman", 12, false, false}));
    EXPECT_EQ(settings.font_grid, (t_font_spec{"Times New Roman", 14, false, false}));
    EXPECT_EQ(settings.font_print, (t_font_spec{"Times New Roman", 12, false, false}));
    EXPECT_TRUE(settings.group_similar_layout);
    EXPECT_FALSE(settings.move_pieces);
    EXPECT_TRUE(settings.mirror);
    EXPECT_EQ(settings.image_margin_2d, 20);
    EXPECT_EQ(settings.image_size_to_file, 720);
    EXPECT_EQ(settings.cell_margin, 1);
    EXPECT_EQ(settings.design_margin, 5);
    EXPECT_FALSE(settings.print_statistics_options_2d.title);
    EXPECT_TRUE(settings.print_statistics_options_2d.price);
    EXPECT_EQ(settings.print_options.print_magnification, 100.0);
    EXPECT_EQ(settings.print_options.print_margins, (t_print_margins{5, 5, 5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(settings.dxf_export_options.measurement_unit, 4);
    EXPECT_EQ(settings.dxf_export_options.font_height, 50.0);
    // Layer names are texts, so the default is the character 0 and not an empty name.
    EXPECT_EQ(settings.dxf_export_options.text_layer_name.to_utf8(), "0");
    EXPECT_EQ(settings.dxf_export_options.parts_layer_name.to_utf8(), "0");
    EXPECT_EQ(settings.dxf_export_options.sheet_layer_name.to_utf8(), "0");
    EXPECT_FALSE(settings.dxf_export_options.export_customer_name);
    EXPECT_TRUE(settings.show_info_2d.custom_text_for_parts.is_empty());
    EXPECT_TRUE(settings.show_info_1d.as_text);
}

TEST(InterfaceSettingsRecord, ResetRestoresEveryFieldAndEmptiesTheTexts)
{
    t_interface_settings settings = settings_test::all_different_interface_settings();
    // These two checks guard the test itself: if the filled record had empty texts, the comparison
    // after the reset could not show that texts are emptied.
    ASSERT_FALSE(settings.show_info_2d.custom_text_for_parts.is_empty());
    ASSERT_FALSE(settings.my_company.name.is_empty());
    reset_interface_settings(settings);
    // Whole records are compared, so every field that takes part in the equality must be back at
    // its default, not just the texts checked above.
    EXPECT_EQ(settings, t_interface_settings{});
    // Changing one font afterwards must not change the others.
    settings.font.name = "Arial";
    EXPECT_EQ(settings.font_grid.name, "Times New Roman");
    EXPECT_EQ(settings.font_print.name, "Times New Roman");
}

TEST(InterfaceSettingsRecord, SubRecordResetsClearOnlyTheirRecord)
{
    t_interface_settings settings = settings_test::all_different_interface_settings();
    clear_company_info(settings.my_company);
    reset_dxf_export_options(settings.dxf_export_options);
    EXPECT_EQ(settings.my_company, t_company_info{});
    EXPECT_EQ(settings.dxf_export_options, t_dxf_export_options{});
    // The language lies outside both records just reset. Still holding the filled record's value,
    // it shows that neither call reached into the enclosing settings.
    EXPECT_EQ(settings.language, "Deutsch?");
}

TEST(InterfaceSettingsRecord, CopiesAreDeep)
{
    const t_interface_settings original = settings_test::all_different_interface_settings();
    t_interface_settings copy = original;
    // The three changes go through different paths, appending to a wide string, appending to a
    // std::string and assigning to a wide string, because storage shared between the copies would
    // let such a change show in the original.
    copy.my_company.name.append(t_wide_string::from_utf8(" Ltd"));
    copy.font.name += " Bold";
    copy.dxf_export_options.text_layer_name.assign_utf8("other");
    EXPECT_EQ(original.my_company.name.to_utf8(), "ACME");
    EXPECT_EQ(original.font.name, "Arial");
    EXPECT_EQ(original.dxf_export_options.text_layer_name.to_utf8(), "TEXT");
}

TEST(LabelPrintSettingsRecord, FreshRecordHoldsTheDefaults)
{
    const t_label_print_settings labels;
    EXPECT_FALSE(labels.print_1d);
    EXPECT_TRUE(labels.print_2d);
    EXPECT_EQ(labels.num_rows, 8);
    EXPECT_EQ(labels.num_cols, 3);
    EXPECT_EQ(labels.distance_between_rows, 10);
    EXPECT_EQ(labels.label_margin, 0.1);
    // Nine margins share the default 1.0. label_margin is missing from the list because its
    // default is 0.1, checked just above.
    for (double margin : {labels.paper_top_margin_percent, labels.paper_left_margin_percent,
                          labels.paper_right_margin_percent, labels.paper_bottom_margin_percent,
                          labels.label_margin_percent, labels.paper_top_margin, labels.paper_left_margin,
                          labels.paper_right_margin, labels.paper_bottom_margin})
        EXPECT_EQ(margin, 1.0);
    EXPECT_TRUE(labels.text1.is_empty());
    EXPECT_TRUE(labels.print_all_parts);
    EXPECT_EQ(labels.font, (t_font_spec{"Times New Roman", 12, false, false}));
}

TEST(AppStateRecord, FreshStateHasNoLayoutAndTheBaseVersion)
{
    const t_app_state state;
    // A fresh state has no layout record until one is created, so code that uses the pointer must
    // allow for null.
    EXPECT_EQ(state.layout, nullptr);
    EXPECT_EQ(state.version, "2023.2.1.0");
    EXPECT_TRUE(state.first_start);
    EXPECT_EQ(state.interface_settings, t_interface_settings{});
    EXPECT_EQ(state.demand_labels, t_label_print_settings{});
    EXPECT_EQ(state.inventory_labels, t_label_print_settings{});
}

}  // namespace
