// Insert piece on a true-shape result sheet of a real run: the command shows the real "Manual
// Draw" window modally, the user draws through its Rectangle button and dialog and closes it;
// OK with exactly one contour puts that outline on the shown sheet where it was drawn and adds
// its area to the material's totals, anything else leaves the sheet and the totals as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include <wx/geometry.h>
#include <wx/timer.h>

#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "project/project_file.h"
#include "tests/windows/main/main_window_test_support.h"
#include "windows/main/main_tolq_window.h"
#include "windows/main/state/layout_edit.h"
#include "windows/manual_drawings/manual_draw_shapes_window.h"
#include "windows/manual_drawings/manual_rectangle_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace main_window_test;

struct t_insert_case {
    const char* name;
    bool draw_rectangle;  // through the editor's Rectangle button and its dialog
    int close_with;       // the editor's button that ends it: wxID_OK or wxID_CANCEL
    bool inserted;
};

const t_insert_case k_insert_cases[] = {
    {"ok_with_one_rectangle", true, wxID_OK, true},
    {"cancel_after_drawing", true, wxID_CANCEL, false},
    {"ok_with_nothing_drawn", false, wxID_OK, false},
};

wxString whole(double value) { return std::to_string(std::lround(value)); }

void press_window(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// What the shown sheet's material has in the true-shape totals (a zero entry when none).
t_material_summary totals_of(const t_nested_sheet& sheet)
{
    for (const t_material_summary& entry : g_optimization_manager->true_shape_material_summaries)
        if (entry.material == sheet.material)
            return entry;
    return {};
}

// The outlines of the view's drawing whose box is `box`: the pieces the canvas shows there.
int drawn_outlines_with_box(const wxRect2DDouble& box)
{
    int count = 0;
    for (const t_drawing_layer& layer : g_sheet_view.drawing.layers)
        for (const t_drawing_polygon& drawn : layer.polygons) {
            const t_polygon& p = drawn.polygon;
            count += std::abs(p.min_x - box.GetLeft()) < 1e-9 && std::abs(p.min_y - box.GetTop()) < 1e-9 &&
                             std::abs(p.max_x - box.GetRight()) < 1e-9 && std::abs(p.max_y - box.GetBottom()) < 1e-9
                         ? 1
                         : 0;
        }
    return count;
}

class shape_insert : public result_window_fixture, public testing::WithParamInterface<t_insert_case> {
protected:
    void TearDown() override
    {
        gui_test::g_real_modal_dialogs = nullptr;
        result_window_fixture::TearDown();
    }

    // The sample project run as Start runs it, at the lowest level; its first sheet shown.
    void run_sample()
    {
        t_optimization_manager& m = *g_optimization_manager;
        t_bar_result_list bars;
        ASSERT_EQ(load_project((fs::path(VELMORA_EXAMPLES_DIR) / "sample_project.xml").string(), m.parts, true,
                               m.stock, true, m.technical_parameters, true, m.rectangular_results, false, bars,
                               m.true_shape_results, false, nullptr, false),
                  1);
        m.technical_parameters.true_shape.optimization_level = 1;
        window_->Show();
        settle();
        ASSERT_TRUE(start_and_wait(*window_));
        ASSERT_NE(g_sheet_view.shown_nested_sheet, nullptr) << "the run shows a true-shape sheet";
    }

    // Sends Insert piece and works the editor it opens: waits until the real window is modal
    // and on the screen, draws `rectangle` (x, y, length, width in the sheet's units) when asked to (the rectangle dialog, shown for real,
    // filled and confirmed with its own OK), takes a screenshot and closes the editor with
    // `close_with`. A window that never comes up is cancelled after a generous wait.
    void insert_piece(const t_insert_case& c, const wxRect2DDouble& rectangle)
    {
        gui_test::g_real_modal_dialogs = [](wxDialog* dialog) {
            return dynamic_cast<t_manual_draw_shapes_window*>(dialog) != nullptr ||
                   dynamic_cast<t_manual_rectangle_window*>(dialog) != nullptr;
        };
        const auto give_up = std::chrono::steady_clock::now() + 90s;
        bool rectangle_asked = false;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            t_manual_rectangle_window* dialog = g_manual_rectangle_window;
            if (dialog && dialog->IsModal() && dialog->IsShownOnScreen()) {
                dialog->x_text->SetValue(whole(rectangle.m_x));
                dialog->y_text->SetValue(whole(rectangle.m_y));
                dialog->length_text->SetValue(whole(rectangle.m_width));
                dialog->width_text->SetValue(whole(rectangle.m_height));
                press_window(dialog->FindWindow(wxID_OK));
                return;
            }
            t_manual_draw_shapes_window* editor = g_manual_draw_window;
            const bool late = std::chrono::steady_clock::now() > give_up;
            if (late) {
                timer.Stop();
                ADD_FAILURE() << "the editor was not worked to its end";
                for (wxDialog* open : {static_cast<wxDialog*>(dialog), static_cast<wxDialog*>(editor)})
                    if (open && open->IsModal())
                        open->EndModal(wxID_CANCEL);
                return;
            }
            if (!editor || !editor->IsModal() || !editor->IsShownOnScreen())
                return;
            if (!seen_modal_) {
                seen_modal_ = true;
                contours_at_open_ = editor->contours.count();
            }
            if (c.draw_rectangle && !rectangle_asked) {
                // The button's handler runs the dialog's loop: outside this tick, so the
                // timer goes on ticking inside that loop.
                rectangle_asked = true;
                editor->CallAfter([editor] { press_window(editor->rectangle_button); });
                return;
            }
            if (c.draw_rectangle && editor->contours.count() == 0)
                return;
            timer.Stop();
            contours_at_close_ = editor->contours.count();
            EXPECT_TRUE(gui_test::wait_until_painted(editor->canvas, 30s)) << "the editor's canvas was never painted";
            screenshot(std::string("shape_insert_editor_") + c.name + ".png");
            press_window(editor->FindWindow(c.close_with));
        });
        timer.Start(100);
        send_command(window_, k_menu_insert_piece);
        timer.Stop();
        gui_test::g_real_modal_dialogs = nullptr;
        settle();
    }

    bool seen_modal_ = false;
    int contours_at_open_ = -1;
    int contours_at_close_ = -1;
};

}  // namespace

TEST_P(shape_insert, the_manual_draw_window_gives_the_piece_or_changes_nothing)
{
    const t_insert_case& c = GetParam();
    run_sample();
    t_nested_sheet& sheet = *g_sheet_view.shown_nested_sheet;
    ASSERT_TRUE(sheet.main_shape.polygon) << "the sample's sheets are polygons";
    // A rectangle inside the sheet's box, in whole units: a fifth of its length from the left,
    // a quarter of its width from the bottom.
    const t_polygon& outline = *sheet.main_shape.polygon;
    const double sheet_length = outline.max_x - outline.min_x;
    const double sheet_width = outline.max_y - outline.min_y;
    const wxRect2DDouble rectangle(std::round(outline.min_x + sheet_length / 5),
                                   std::round(outline.min_y + sheet_width / 4), std::round(sheet_length / 4),
                                   std::round(sheet_width / 5));
    ASSERT_GT(rectangle.m_width, 0);
    ASSERT_GT(rectangle.m_height, 0);
    // The pieces the run put where the rectangle goes make room for it: a piece goes only onto
    // a free place.
    std::erase_if(sheet.pieces, [&](const t_nested_piece& piece) {
        t_shape outline = piece.main_shape;
        outline.update_bounding_box();
        const double x0 = outline.polygon ? outline.polygon->min_x : outline.circle->min_x;
        const double y0 = outline.polygon ? outline.polygon->min_y : outline.circle->min_y;
        const double x1 = outline.polygon ? outline.polygon->max_x : outline.circle->max_x;
        const double y1 = outline.polygon ? outline.polygon->max_y : outline.circle->max_y;
        return x0 < rectangle.GetRight() && rectangle.GetLeft() < x1 && y0 < rectangle.GetBottom() &&
               rectangle.GetTop() < y1;
    });
    follow_nested_sheet_edit(*g_optimization_manager, sheet);
    window_->redraw_shown_sheet();

    const t_nested_sheet before = sheet;
    const t_material_summary totals_before = totals_of(sheet);
    const double zoom = g_sheet_view.zoom;
    const int pan_x = g_sheet_view.pan_x;
    const int pan_y = g_sheet_view.pan_y;
    const int outlines_before = drawn_outlines_with_box(rectangle);
    g_sheet_view.context_item = 0;  // as the right click on a free place of the sheet left it

    insert_piece(c, rectangle);

    EXPECT_TRUE(seen_modal_) << "the real editor came up modally";
    EXPECT_EQ(contours_at_open_, 0) << "the editor starts from an empty drawing";
    EXPECT_EQ(contours_at_close_, c.draw_rectangle ? 1 : 0);
    ASSERT_NE(g_manual_draw_window, nullptr);
    EXPECT_EQ(g_manual_draw_window->GetParent(), window_);
    EXPECT_FALSE(g_manual_draw_window->IsShown());
    EXPECT_EQ(g_sheet_view.context_item, -1);
    ASSERT_EQ(g_sheet_view.shown_nested_sheet, &sheet) << "the same sheet stays shown";
    EXPECT_DOUBLE_EQ(g_sheet_view.zoom, zoom);
    EXPECT_EQ(g_sheet_view.pan_x, pan_x);
    EXPECT_EQ(g_sheet_view.pan_y, pan_y);
    window_->sheet_view_canvas->Refresh();
    EXPECT_TRUE(gui_test::wait_until_painted(window_->sheet_view_canvas, 30s));
    screenshot(std::string("shape_insert_sheet_") + c.name + ".png");

    EXPECT_EQ(drawn_outlines_with_box(rectangle), outlines_before + (c.inserted ? 1 : 0)) << "the sheet drawn again";
    const t_material_summary totals = totals_of(sheet);
    if (!c.inserted) {
        EXPECT_TRUE(sheet.equals(before, 1e-9));
        EXPECT_EQ(sheet.num_pieces(), before.num_pieces());
        EXPECT_EQ(totals.pieces, totals_before.pieces);
        EXPECT_DOUBLE_EQ(totals.used.to_double(), totals_before.used.to_double());
        return;
    }
    ASSERT_EQ(sheet.num_pieces(), before.num_pieces() + 1);
    for (int i = 0; i < before.num_pieces(); ++i)
        EXPECT_TRUE(sheet.pieces[static_cast<size_t>(i)].equals(before.pieces[static_cast<size_t>(i)], 1e-9))
            << "piece " << i << " stays";
    const t_nested_piece& added = sheet.pieces.back();
    ASSERT_TRUE(added.main_shape.polygon);
    const t_polygon& drawn = *added.main_shape.polygon;
    EXPECT_EQ(drawn.count(), 4);
    EXPECT_NEAR(drawn.min_x, rectangle.GetLeft(), 1e-9) << "where it was drawn";
    EXPECT_NEAR(drawn.min_y, rectangle.GetTop(), 1e-9);
    EXPECT_NEAR(drawn.max_x, rectangle.GetRight(), 1e-9);
    EXPECT_NEAR(drawn.max_y, rectangle.GetBottom(), 1e-9);
    EXPECT_TRUE(added.holes.empty());
    const double area = rectangle.m_width * rectangle.m_height;
    EXPECT_NEAR(nested_piece_area(added), area, 1e-6);
    // The sheet's share of its material's totals grows by the piece, once per identical sheet.
    EXPECT_EQ(totals.pieces, totals_before.pieces + sheet.quantity);
    EXPECT_NEAR(totals.used.to_double(), totals_before.used.to_double() + sheet.quantity * area,
                1e-6 * (totals_before.used.to_double() + area));
    EXPECT_NEAR(totals.stock_total.to_double(), totals_before.stock_total.to_double(), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(cases, shape_insert, testing::ValuesIn(k_insert_cases),
                         [](const testing::TestParamInfo<t_insert_case>& info) { return std::string(info.param.name); });
