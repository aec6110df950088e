// Pieces -> Shape -> Circle for real: the parts toolbar's Shape button on an empty row opens the
// shape editor, its Circle button the circle dialog; a radius of 1e15 (each coordinate of the
// circle within the largest coordinate, the circle 2e15 wide) is refused at OK with the message
// that the shape reaches past the largest coordinate, the dialog stays open with the text kept,
// and nothing reaches the row. The box is photographed in English and in German (a long language)
// over the main window at 1024 x 768.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "core/message_sink.h"
#include "tests/gui/gui_test_support.h"
#include "tests/windows/main/main_window_fixture.h"
#include "tests/windows/main/main_window_test_support.h"
#include "ui_texts/language.h"
#include "windows/grids/grid_settings.h"
#include "windows/main/main_tolq_window.h"
#include "windows/main/shape_editor_seam.h"
#include "windows/manual_drawings/manual_circle_window.h"
#include "windows/manual_drawings/manual_draw_shapes_window.h"

namespace shape_bound_window_test {

using namespace std::chrono_literals;
using main_window_test::click;
using main_window_test::settle;
using main_window_test::wait_until;

struct t_language_case {
    const char* language;
    const char* message;  // the box's text for a radius typed as "1e15"
};

void PrintTo(const t_language_case& c, std::ostream* out) { *out << c.language; }

class pieces_shape_circle : public main_window_test::window_fixture,
                            public testing::WithParamInterface<t_language_case> {
protected:
    void TearDown() override
    {
        gui_test::g_real_modal_dialogs = nullptr;
        set_shape_editor(nullptr);
        main_window_test::window_fixture::TearDown();
        set_language("English");
    }
};

// Typed as the user types: a click into the field, all of it selected, the text.
void type_into(wxTextCtrl* field, const char* text)
{
    click(field);
    field->SelectAll();
    wxUIActionSimulator().Text(text);
    EXPECT_TRUE(wait_until([&] { return field->GetValue() == text; }, 20s))
        << "the field shows \"" << field->GetValue().utf8_string() << "\"";
}

using gui_test::t_when_ready;

bool is_modal(wxDialog* dialog) { return dialog != nullptr && dialog->IsShown() && dialog->IsModal(); }

TEST_P(pieces_shape_circle, of_radius_1e15_is_refused_saying_it_reaches_past_the_largest_coordinate)
{
    const t_language_case& c = GetParam();
    set_language(c.language);
    window_->SetSize(wxRect(0, 0, 1024, 768));
    settle();
    const std::string name = std::string("pieces_shape_circle_1e15_") + c.language;
    t_parts_grid& grid = *window_->parts_grid;
    const int row = g_optimization_manager->parts.count();  // the first empty row
    ASSERT_LT(row, grid.GetNumberRows());
    grid.SetGridCursor(row, 0);
    const wxString length_before = grid.GetCellValue(row, grid_columns().parts_columns.length);

    gui_test::g_real_modal_dialogs = [](wxDialog* dialog) {
        return dynamic_cast<t_manual_draw_shapes_window*>(dialog) != nullptr ||
               dynamic_cast<t_manual_circle_window*>(dialog) != nullptr;
    };
    std::vector<t_message> shown;
    int photographed = 0;
    bool stayed_open = false;
    bool focus_in_radius = false;
    std::string kept_text;
    bool circle_came = false;
    // In the circle dialog's loop: 1e15 typed, another field clicked, OK; then Cancel.
    const auto in_the_circle_dialog = [&] {
        circle_came = true;
        t_manual_circle_window* circle = g_manual_circle_window;
        settle();
        type_into(circle->radius_text, "1e15");
        click(circle->center_x_text);
        wxWindow* ok = circle->FindWindow(wxID_OK);
        ASSERT_NE(ok, nullptr);
        {
            main_window_test::t_real_message_boxes boxes(name + "_box.png");
            click(ok);
            EXPECT_TRUE(wait_until([&] { return boxes.closed > 0 || !circle->IsModal(); }, 60s));
            shown = boxes.messages;
            photographed = boxes.photographed;
        }
        stayed_open = circle->IsModal();
        focus_in_radius = wait_until([&] { return wxWindow::FindFocus() == circle->radius_text; }, 20s);
        kept_text = circle->radius_text->GetValue().utf8_string();
        EXPECT_TRUE(gui_test::wait_until_painted(circle, 30s));
        main_window_test::screenshot(name + "_refused.png");
        if (circle->IsModal())
            circle->EndModal(wxID_CANCEL);
    };
    // In the shape editor's loop: its Circle button, then Cancel.
    const auto in_the_editor = [&] {
        t_manual_draw_shapes_window* editor = g_manual_draw_window;
        settle();
        {
            t_when_ready circle_dialog([] { return is_modal(g_manual_circle_window); }, in_the_circle_dialog);
            click(editor->circle_button);
            EXPECT_TRUE(wait_until([&] { return circle_dialog.ran && !is_modal(g_manual_circle_window); }, 60s));
        }
        if (editor->IsModal())
            editor->EndModal(wxID_CANCEL);
    };
    {
        t_when_ready editor([] { return is_modal(g_manual_draw_window); }, in_the_editor);
        click(window_->parts_shape_button);
        EXPECT_TRUE(wait_until([&] { return editor.ran && !is_modal(g_manual_draw_window); }, 60s));
        ASSERT_TRUE(editor.ran) << "Pieces -> Shape opens the shape editor";
    }
    gui_test::g_real_modal_dialogs = nullptr;

    ASSERT_TRUE(circle_came) << "its Circle button opens the circle dialog";
    ASSERT_EQ(shown.size(), 1u) << "OK took the circle";
    EXPECT_EQ(shown[0].text, c.message);
    EXPECT_EQ(shown[0].caption, "Message");
    EXPECT_EQ(photographed, 1) << "the box stood on the screen";
    EXPECT_TRUE(stayed_open) << "the circle dialog stays open";
    EXPECT_TRUE(focus_in_radius) << "the focus is back in the radius";
    EXPECT_EQ(kept_text, "1e15") << "the text stays for mending";
    EXPECT_EQ(grid.GetCellValue(row, grid_columns().parts_columns.length), length_before) << "nothing reached the row";
}

INSTANTIATE_TEST_SUITE_P(
    languages, pieces_shape_circle,
    testing::Values(t_language_case{"English", "The shape reaches past the largest coordinate (1e+15): 1e15"},
                    t_language_case{"German", "Die Form reicht über die größte Koordinate hinaus (1e+15): 1e15"}),
    [](const testing::TestParamInfo<t_language_case>& info) { return std::string(info.param.language); });

}  // namespace shape_bound_window_test
