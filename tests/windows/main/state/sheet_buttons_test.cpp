// The sheet buttons' numbering across both result lists, their labels and tooltips.
#include <gtest/gtest.h>

#include "ui_texts/language.h"
#include "windows/main/state/sheet_buttons.h"

namespace {

struct t_choice_case {
    int sheet;
    t_sheet_kind kind;
    std::size_t index;
};

// Three true-shape sheets, then two rectangular ones.
TEST(sheet_buttons, numbers_true_shape_sheets_first)
{
    const t_choice_case cases[] = {
        {0, t_sheet_kind::true_shape, 0}, {2, t_sheet_kind::true_shape, 2}, {3, t_sheet_kind::rectangular, 0},
        {4, t_sheet_kind::rectangular, 1}, {5, t_sheet_kind::none, 0},      {99, t_sheet_kind::none, 0},
        {-1, t_sheet_kind::none, 0},
    };
    for (const t_choice_case& c : cases) {
        const t_sheet_choice choice = choose_sheet(c.sheet, 3, 2);
        EXPECT_EQ(choice.kind, c.kind) << c.sheet;
        if (c.kind != t_sheet_kind::none) {
            EXPECT_EQ(choice.index, c.index) << c.sheet;
        }
    }
    EXPECT_EQ(choose_sheet(0, 0, 1).kind, t_sheet_kind::rectangular);
    EXPECT_EQ(choose_sheet(0, 0, 0).kind, t_sheet_kind::none);
}

TEST(sheet_buttons, label_and_tooltip)
{
    set_language("English");
    EXPECT_EQ(sheet_button_label(0, 2), "# 1 (2x)");
    EXPECT_EQ(sheet_button_label(4, 4), "# 5 (4x)");
    EXPECT_EQ(sheet_button_tooltip(2), "Quantity:2");
}

// An export of all sheets that stopped names the file, the sheet as its button numbers it and
// how many files were written before; in the language chosen.
TEST(dxf_export_failure, names_the_sheet_and_the_files_written_before_it)
{
    set_language("English");
    EXPECT_EQ(dxf_export_failure_text("/w/plan_3.dxf", 2, 2),
              "Cannot save the file: /w/plan_3.dxf\nSheet # 3\nFiles written: 2");
    EXPECT_EQ(dxf_export_failure_text("/w/plan.dxf", -1, 0), "Cannot save the file: /w/plan.dxf")
        << "all sheets in one file";
    set_language("German");
    EXPECT_EQ(dxf_export_failure_text("/w/plan_1.dxf", 0, 0),
              "Die Datei kann nicht gespeichert werden: /w/plan_1.dxf\nPlatte # 1\nGeschriebene Dateien: 0");
    set_language("English");
}

}  // namespace
