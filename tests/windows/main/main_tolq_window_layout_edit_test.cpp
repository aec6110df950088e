// The canvas menu commands of the real main window on a rectangular sheet: Delete piece,
// Insert piece (through its dialog), Delete cut and Change cut direction, each checked by the
// independent layout validator, with screenshots of the canvas after each command; and the
// statistics tables after such edits, of rectangular and of true-shape sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "drawing/sheet_drawing.h"
#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "drawing/canvas_math.h"
#include "optimizer/rect_layout_editor_bridge.h"
#include "optimizer/rectangular_feeding.h"
#include "optimizer/result_summaries.h"
#include "optimizer/run_driver.h"
#include "project/project_file.h"
#include "settings/app_state.h"
#include "tests/gui/gui_test_support.h"
#include "tests/windows/main/main_window_test_support.h"
#include "tests/support/rect_result_layouts.h"
#include "ui_texts/language.h"
#include "core/message_sink.h"
#include "windows/dialogs/insert_piece_rectangular_window.h"
#include "windows/dialogs/piece_properties_window.h"
#include "windows/dialogs/project_save_load_options_window.h"
#include "windows/main/main_tolq_window.h"
#include "windows/statistics/tables/statistics_tables.h"

namespace {

using gui_test::settle;

t_mixed_number num(double v) { return t_mixed_number::from_double(v); }
t_mixed_point at(double x, double y) { return {num(x), num(y)}; }

t_placed_part placed(double x1, double y1, double x2, double y2, int row)
{
    t_placed_part p;
    p.top = at(x1, y1);
    p.bottom = at(x2, y2);
    p.length = num(x2 - x1);
    p.width = num(y2 - y1);
    p.row_index = row;
    p.color = 0xA0C0FF;
    return p;
}

t_cut_record cut(double x1, double y1, double x2, double y2)
{
    t_cut_record c;
    c.top = at(x1, y1);
    c.bottom = at(x2, y2);
    c.thickness = num(4);
    return c;
}

t_waste_record waste(double x1, double y1, double x2, double y2)
{
    t_waste_record w;
    w.top = at(x1, y1);
    w.bottom = at(x2, y2);
    w.length = num(x2 - x1);
    w.width = num(y2 - y1);
    return w;
}

// Board 1000 x 500, kerf 4: a part 300 x 200 in the corner, its two cuts, a free area above it
// and two offcuts on the right parted by a cut at x = 600 along which nothing lies.
t_rectangular_sheet_result edit_sheet()
{
    t_rectangular_sheet_result s;
    s.board.length = num(1000);
    s.board.width = num(500);
    s.board.sheet_price = 0.01;
    s.board.material = t_wide_string::from_utf8("Board");
    s.quantity = 3;
    s.pieces = {placed(0, 0, 300, 200, 0)};
    s.cuts = {cut(300, 0, 300, 500), cut(0, 200, 300, 200), cut(600, 0, 600, 500)};
    s.wastes = {waste(0, 204, 300, 500), waste(304, 0, 600, 500), waste(604, 0, 1000, 500)};
    s.area_covered = num(60000);
    s.solution_cost = 600;
    return s;
}

// The insert-piece dialog shown again after a refusal: it holds what was typed; Cancel.
class cancel_keeping : public wxExpectModalBase<t_insert_piece_rectangular_window, cancel_keeping> {
public:
    cancel_keeping(std::string length, std::string width) : length_(std::move(length)), width_(std::move(width)) {}

protected:
    int OnInvoked(t_insert_piece_rectangular_window* dialog) const override
    {
        EXPECT_EQ(dialog->length_field->GetValue().utf8_string(), length_);
        EXPECT_EQ(dialog->width_field->GetValue().utf8_string(), width_);
        EXPECT_EQ(dialog->label_field->GetValue().utf8_string(), "inserted");
        return wxID_CANCEL;
    }

private:
    std::string length_;
    std::string width_;
};

// Fills the insert-piece dialog and presses OK (the dialog's own check runs).
class fill_insert_dialog : public wxExpectModalBase<t_insert_piece_rectangular_window, fill_insert_dialog> {
public:
    fill_insert_dialog(std::string length, std::string width) : length_(std::move(length)), width_(std::move(width)) {}

protected:
    int OnInvoked(t_insert_piece_rectangular_window* dialog) const override
    {
        // Every showing starts from empty fields, white and rotation allowed.
        EXPECT_TRUE(dialog->length_field->GetValue().empty());
        EXPECT_TRUE(dialog->rotation_check->GetValue());
        EXPECT_EQ(dialog->colour_panel->GetBackgroundColour(), wxColour(255, 255, 255));
        dialog->length_field->ChangeValue(wxString::FromUTF8(length_));
        dialog->width_field->ChangeValue(wxString::FromUTF8(width_));
        dialog->label_field->ChangeValue("inserted");
        const t_insert_piece_check check = check_insert_piece_entry(dialog->entry(), dialog->fraction_index);
        return check.ok() ? wxID_OK : wxID_CANCEL;
    }

private:
    std::string length_;
    std::string width_;
};

class layout_edit : public main_window_test::sheet_view_fixture {
protected:
    void before_the_window() override
    {
        g_optimization_manager->technical_parameters.rectangular.cutter_thickness = num(4);
    }

    // Shows the sheet at zoom 0.5 with world (0, 0) at device (20, 20).
    t_rectangular_sheet_result& show(t_rectangular_sheet_result sheet)
    {
        t_optimization_manager& m = *g_optimization_manager;
        m.rectangular_results.push_back(std::move(sheet));
        t_rectangular_sheet_result& shown = m.rectangular_results.back();
        add_rectangular_sheet_to_material_summary(m.rectangular_material_summaries, shown);
        g_sheet_view.shown_rectangular_sheet = &shown;
        g_sheet_view.editor_scale = 1.0;
        g_sheet_view.editor_digits = 0;
        g_sheet_view.drawing.clear();
        drawing_from_rectangular_sheet(shown, g_sheet_view.drawing, state_.interface_settings);
        g_sheet_view.zoom = g_sheet_view.fit_zoom = 0.5;
        g_sheet_view.pan_x = g_sheet_view.pan_y = 20;
        window_->write_sheet_labels();
        return shown;
    }
    static int device(double world) { return 20 + static_cast<int>(world * 0.5); }

    void command(int id) { main_window_test::send_command(window_, id); }
    void expect_valid(const t_rectangular_sheet_result& sheet)
    {
        t_part_row row;
        row.length = num(300);
        row.width = num(200);
        row.quantity = 6;  // an inserted part may take the first row of an empty parts grid
        t_part_row inserted = row;
        const t_rv_report report = rect_results::validate({row, inserted, inserted}, {sheet}, 4, false);
        for (const std::string& v : report.violations) ADD_FAILURE() << v;
    }
    void expect_view_kept()
    {
        EXPECT_DOUBLE_EQ(g_sheet_view.zoom, 0.5);
        EXPECT_EQ(g_sheet_view.pan_x, 20);
        EXPECT_EQ(g_sheet_view.pan_y, 20);
    }
};

}  // namespace

TEST_F(layout_edit, delete_piece_frees_its_place_and_updates_the_totals)
{
    t_rectangular_sheet_result& sheet = show(edit_sheet());
    screenshot_of_sheet("layout_edit_before.png");
    g_sheet_view.context_piece = 0;
    command(k_menu_delete_piece);
    screenshot_of_sheet("layout_edit_piece_deleted.png");
    EXPECT_EQ(g_sheet_view.context_piece, -1);
    EXPECT_EQ(sheet.num_pieces(), 0);
    EXPECT_TRUE(sheet.cuts.empty()) << "no cut is left along which something lies";
    ASSERT_EQ(sheet.num_wastes(), 1);
    EXPECT_DOUBLE_EQ(sheet.wastes[0].length.to_double(), 1000.0);
    EXPECT_DOUBLE_EQ(sheet.wastes[0].width.to_double(), 500.0);
    EXPECT_DOUBLE_EQ(sheet.area_covered.to_double(), 0.0);
    EXPECT_DOUBLE_EQ(sheet.solution_cost, 0.0);
    const t_material_summary_list& totals = g_optimization_manager->rectangular_material_summaries;
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(totals[0].pieces, 0);
    expect_view_kept();
}

TEST_F(layout_edit, insert_piece_places_it_in_the_offcut_and_lists_it_as_a_part)
{
    t_rectangular_sheet_result& sheet = show(edit_sheet());
    g_sheet_view.accept_state = 1;
    const int rows_before = window_->parts_grid->GetNumberRows();
    g_sheet_view.press_x = device(700);
    g_sheet_view.press_y = device(100);
    g_sheet_view.context_item = 2;
    wxTEST_DIALOG(command(k_menu_insert_piece), fill_insert_dialog("300", "200"));
    screenshot_of_sheet("layout_edit_piece_inserted.png");
    EXPECT_EQ(g_sheet_view.context_item, -1);
    ASSERT_EQ(sheet.num_pieces(), 2);
    const t_placed_part& part = sheet.pieces[1];
    EXPECT_DOUBLE_EQ(part.top.x.to_double(), 604.0);
    EXPECT_DOUBLE_EQ(part.top.y.to_double(), 0.0);
    EXPECT_DOUBLE_EQ(part.bottom.x.to_double(), 904.0);
    EXPECT_DOUBLE_EQ(part.bottom.y.to_double(), 200.0);
    EXPECT_EQ(part.label.to_utf8(), "inserted");
    EXPECT_DOUBLE_EQ(sheet.area_covered.to_double(), 120000.0);
    expect_valid(sheet);
    // The part joins the parts grid: 300 x 200, as many as the sheet stands for.
    EXPECT_TRUE(window_->parts_grid->modified);
    ASSERT_GE(part.row_index, 0);
    EXPECT_EQ(window_->parts_grid->GetCellValue(part.row_index, 0).empty() &&
                  window_->parts_grid->GetCellValue(part.row_index, 1).empty(),
              false);
    t_parts_list listed;
    window_->parts_grid->parts_grid_to_list(listed);
    ASSERT_EQ(listed.count(), 1);
    EXPECT_DOUBLE_EQ(listed.items[0].length.to_double(), 300.0);
    EXPECT_DOUBLE_EQ(listed.items[0].width.to_double(), 200.0);
    EXPECT_EQ(listed.items[0].quantity, 3);
    EXPECT_EQ(window_->parts_grid->GetNumberRows(), rows_before);
    EXPECT_EQ(g_sheet_view.accept_state, 0);
    expect_view_kept();
}

TEST_F(layout_edit, a_piece_that_does_not_fit_changes_nothing)
{
    t_rectangular_sheet_result& sheet = show(edit_sheet());
    const t_rectangular_sheet_result before = sheet;
    g_sheet_view.accept_state = 1;
    g_sheet_view.press_x = device(700);
    g_sheet_view.press_y = device(100);
    g_sheet_view.context_item = 2;
    std::vector<t_message> messages;
    {
        const t_scoped_message_sink sink([&](const t_message& message) { messages.push_back(message); });
        // 500 x 450 fits the offcut 396 x 500 neither as typed nor turned.
        wxTEST_DIALOG(command(k_menu_insert_piece), fill_insert_dialog("500", "450"), cancel_keeping("500", "450"));
    }
    ASSERT_EQ(messages.size(), 1u) << "the refusal says why";
    EXPECT_EQ(messages[0].text, "The piece does not fit in the free area.");
    EXPECT_EQ(messages[0].caption, "Message");
    EXPECT_TRUE(sheet.equals(before, 1e-9));
    EXPECT_EQ(sheet.num_wastes(), before.num_wastes());
    EXPECT_FALSE(window_->parts_grid->modified);
    EXPECT_EQ(g_sheet_view.accept_state, 1) << "a refused insertion accepts nothing away";
}

namespace {

// Board 1000 x 650, kerf 4: a part 740 x 650 at the left, the cut beside it and, right of the
// cut, the free area 256 x 650, narrower than a piece 600 long and wide enough for it turned.
t_rectangular_sheet_result narrow_offcut_sheet()
{
    t_rectangular_sheet_result s = edit_sheet();
    s.board.width = num(650);
    s.quantity = 1;
    s.pieces = {placed(0, 0, 740, 650, 0)};
    s.cuts = {cut(740, 0, 740, 650)};
    s.wastes = {waste(744, 0, 1000, 650)};
    s.area_covered = num(740 * 650);
    return s;
}

// Typed into a field of a dialog on the screen, as the user types.
void type_into_field(wxTextCtrl* field, const std::string& text)
{
    field->SetFocus();
    settle();
    wxUIActionSimulator().Text(text.c_str());
    EXPECT_TRUE(gui_test::wait_until([&] { return field->GetValue().utf8_string() == text; }, std::chrono::seconds(20)))
        << "typed " << text;
}

using gui_test::t_when_ready;

}  // namespace

// The insert-piece dialog for real, typed into and clicked: 600 x 200 with "Allow rotation"
// cleared does not fit the free area 256 x 650, and the message says so; the dialog comes back
// with what was typed. Rotation ticked there, OK inserts the piece turned (200 x 600).
TEST_F(layout_edit, a_refused_piece_keeps_the_typed_values_and_with_rotation_goes_in_turned)
{
    using namespace std::chrono_literals;
    t_rectangular_sheet_result& sheet = show(narrow_offcut_sheet());
    g_sheet_view.press_x = device(800);
    g_sheet_view.press_y = device(100);
    g_sheet_view.context_item = 0;
    std::vector<t_message> messages;
    const t_scoped_message_sink sink([&](const t_message& message) { messages.push_back(message); });
    int showings = 0;
    gui_test::g_real_modal_dialogs = [&showings](wxDialog* dialog) {
        return dialog == g_insert_piece_window && ++showings <= 2;
    };
    const auto press_ok = [](t_insert_piece_rectangular_window& dialog) {
        main_window_test::click(dialog.FindWindow(wxID_OK));
        if (dialog.IsModal())  // the click missed: the test fails, but never blocks
            dialog.EndModal(wxID_CANCEL);
    };
    window_->CallAfter([&] {
        const bool up = gui_test::wait_until(
            [] { return g_insert_piece_window && g_insert_piece_window->IsModal(); }, 30s);
        ASSERT_TRUE(up) << "the dialog came up";
        settle();
        t_insert_piece_rectangular_window& dialog = *g_insert_piece_window;
        type_into_field(dialog.length_field, "600");
        type_into_field(dialog.width_field, "200");
        main_window_test::click(dialog.rotation_check);
        EXPECT_FALSE(dialog.rotation_check->GetValue()) << "the click cleared Allow rotation";
        main_window_test::screenshot("insert_piece_typed_without_rotation.png");
        press_ok(dialog);
    });
    bool came_back = false;
    const t_when_ready again(
        [&] { return !messages.empty() && g_insert_piece_window && g_insert_piece_window->IsModal(); },
        [&] {
            settle();
            t_insert_piece_rectangular_window& dialog = *g_insert_piece_window;
            came_back = true;
            main_window_test::screenshot("insert_piece_after_the_refusal.png");
            EXPECT_EQ(dialog.length_field->GetValue().utf8_string(), "600");
            EXPECT_EQ(dialog.width_field->GetValue().utf8_string(), "200");
            EXPECT_FALSE(dialog.rotation_check->GetValue());
            main_window_test::click(dialog.rotation_check);
            EXPECT_TRUE(dialog.rotation_check->GetValue()) << "the click ticked Allow rotation";
            press_ok(dialog);
        });
    command(k_menu_insert_piece);
    gui_test::g_real_modal_dialogs = nullptr;
    screenshot_of_sheet("insert_piece_turned.png");

    ASSERT_EQ(messages.size(), 1u) << "one refusal";
    EXPECT_EQ(messages[0].text, "The piece does not fit in the free area.");
    EXPECT_TRUE(came_back) << "the dialog came back after the refusal";
    EXPECT_EQ(showings, 2);
    ASSERT_EQ(sheet.num_pieces(), 2);
    const t_placed_part& part = sheet.pieces[1];
    EXPECT_EQ(part.rotated, 1);
    EXPECT_DOUBLE_EQ(part.bottom.x.to_double() - part.top.x.to_double(), 200.0);
    EXPECT_DOUBLE_EQ(part.bottom.y.to_double() - part.top.y.to_double(), 600.0);
    EXPECT_DOUBLE_EQ(sheet.area_covered.to_double(), 740.0 * 650.0 + 600.0 * 200.0);
    // Each placed part against its own demand (both may name parts row 0 of the empty grid).
    t_part_row left, inserted;
    left.length = num(740);
    left.width = num(650);
    inserted.length = num(600);
    inserted.width = num(200);
    inserted.allow_rotation = 1;
    left.quantity = inserted.quantity = 1;
    t_rv_layout layout = rect_results::layout_of(sheet, false);
    layout.pieces[0].demand = 0;
    layout.pieces[1].demand = 1;
    const t_rv_report report = validate_rect_layouts(rect_results::problem_of({left, inserted}, 4), {layout});
    for (const std::string& v : report.violations)
        ADD_FAILURE() << v;
    // The parts grid lists the piece as typed: 600 x 200.
    t_parts_list listed;
    window_->parts_grid->parts_grid_to_list(listed);
    ASSERT_EQ(listed.count(), 1);
    EXPECT_DOUBLE_EQ(listed.items[0].length.to_double(), 600.0);
    EXPECT_DOUBLE_EQ(listed.items[0].width.to_double(), 200.0);
}

TEST_F(layout_edit, delete_cut_then_turn_cut)
{
    t_rectangular_sheet_result& sheet = show(edit_sheet());
    window_->context_cut = 2;  // x = 600, between the two offcuts
    command(k_menu_delete_cut);
    screenshot_of_sheet("layout_edit_cut_deleted.png");
    EXPECT_EQ(window_->context_cut, -1);
    ASSERT_EQ(sheet.num_cuts(), 2);
    expect_valid(sheet);
    bool merged = false;
    for (const t_waste_record& w : sheet.wastes)
        merged |= w.top.x.to_double() == 304 && w.bottom.x.to_double() == 1000 && w.width.to_double() == 500;
    EXPECT_TRUE(merged);

    // Turn the cut x = 300 where the cut y = 200 ends on it: y = 200 then runs across the
    // sheet, and of x = 300 only the part along the piece stays.
    int turned = -1;
    for (int i = 0; i < sheet.num_cuts(); ++i)
        if (sheet.cuts[static_cast<size_t>(i)].top.x.to_double() == 300 &&
            sheet.cuts[static_cast<size_t>(i)].bottom.x.to_double() == 300)
            turned = i;
    ASSERT_GE(turned, 0);
    window_->context_cut = turned;
    window_->last_mouse_x = device(300);
    window_->last_mouse_y = device(190);
    command(k_menu_change_cut_direction);
    screenshot_of_sheet("layout_edit_cut_turned.png");
    ASSERT_EQ(sheet.num_cuts(), 2);
    expect_valid(sheet);
    bool through = false, short_part = false;
    for (const t_cut_record& c : sheet.cuts) {
        through |= c.top.y.to_double() == 200 && c.top.x.to_double() == 0 && c.bottom.x.to_double() == 1000;
        short_part |= c.top.x.to_double() == 300 && c.top.y.to_double() == 0 && c.bottom.y.to_double() == 200;
    }
    EXPECT_TRUE(through);
    EXPECT_TRUE(short_part);
    expect_view_kept();
}

namespace {

// A layout whose sheet offers every edit: a cut that may be deleted, one that may be turned
// (with the cut whose junction turns it), and a part that fits an offcut.
struct t_demo_choice {
    int delete_sheet = -1;  // a sheet with a cut that may be deleted, and that cut
    int deletable_cut = -1;
    int turn_sheet = -1;    // a sheet with a cut that may be turned
};

// The cut and the click point at which it can be turned; -1 when none.
int turnable_cut(t_rect_layout_editor& e, t_editor_point& at)
{
    for (int i = 0; i < e.cut_count(); ++i) {
        const t_rect_cut c = e.layout->cuts[static_cast<size_t>(i)];
        for (const t_rect_cut& g : e.layout->cuts) {
            if (cut_runs_along_x(g) == cut_runs_along_x(c))
                continue;
            // A point on the cut a little before the crossing of the cut that ends there.
            at = cut_runs_along_x(c) ? t_editor_point{g.x1 - 3, c.y1} : t_editor_point{c.x1, g.y1 - 3};
            if (e.can_change_cut_direction(i, at.x, at.y))
                return i;
        }
    }
    return -1;
}

t_demo_choice choose_demo_sheets(t_optimization_manager& m)
{
    t_demo_choice choice;
    for (size_t s = 0; s < m.rectangular_results.size(); ++s) {
        t_rectangular_sheet_result sheet = m.rectangular_results[s];  // probed on a copy
        t_rect_layout_editor e;
        if (!load_rect_layout_editor(e, sheet, m.technical_parameters.rectangular, {}, false))
            continue;
        for (int i = 0; i < e.cut_count() && choice.delete_sheet < 0; ++i)
            if (e.can_delete_cut(i)) {
                choice.delete_sheet = static_cast<int>(s);
                choice.deletable_cut = i;
            }
        t_editor_point at{};
        if (choice.turn_sheet < 0 && turnable_cut(e, at) >= 0)
            choice.turn_sheet = static_cast<int>(s);
    }
    return choice;
}

// The demo's lists and settings in the manager, each row knowing its place, and a run of the
// strategy "From edge to edge" as Start makes it.
void run_demo(t_optimization_manager& m)
{
    t_bar_result_list bars;
    const std::filesystem::path demo = std::filesystem::path(VELMORA_EXAMPLES_DIR) / "rectangular_demo.xml";
    ASSERT_EQ(load_project(demo.string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                           m.rectangular_results, true, bars, m.true_shape_results, true, nullptr, false),
              1);
    for (int32_t r = 0; r < m.parts.count(); ++r)
        m.parts.items[static_cast<size_t>(r)].row_index = r;
    for (int32_t r = 0; r < m.stock.count(); ++r)
        m.stock.items[static_cast<size_t>(r)].row_index = r;
    m.technical_parameters.rectangular.optimization_level = 2;
    m.technical_parameters.rectangular.which_optimization_engine = 0;
    ASSERT_EQ(run_optimization(m, nullptr).code, 0);
}

}  // namespace

// A working session on the demo project: a run, then on one of its sheets a cut deleted, a cut
// turned, a part dragged into an offcut, a part deleted and one inserted, each through the
// canvas and its commands; Save and Load bring the edited sheet back.
TEST_F(layout_edit, the_demo_project_is_edited_saved_and_loaded)
{
    namespace fs = std::filesystem;
    t_optimization_manager& m = *g_optimization_manager;
    ASSERT_NO_FATAL_FAILURE(run_demo(m));
    window_->parts_grid->load_parts_grid(m.parts);
    const t_demo_choice choice = choose_demo_sheets(m);
    window_->build_sheet_buttons();
    const int first_rectangular = static_cast<int>(m.true_shape_results.size());
    const double kerf = m.technical_parameters.rectangular.cutter_thickness.to_double();
    auto valid = [&](const t_rectangular_sheet_result& sheet, const char* step) {
        const t_rv_report report = rect_results::validate(m.parts.items, {sheet}, kerf, false);
        for (const std::string& v : report.violations)
            ADD_FAILURE() << step << ": " << v;
    };
    for (const t_rectangular_sheet_result& sheet : m.rectangular_results)
        valid(sheet, "as computed");
    auto device_x = [&](double world) { return static_cast<int>(g_sheet_view.pan_x + world * g_sheet_view.zoom); };
    auto device_y = [&](double world) { return static_cast<int>(g_sheet_view.pan_y + world * g_sheet_view.zoom); };
    // A right click opens its menu in a loop of its own, which returns once Escape closed the
    // menu; the command follows.
    auto right_click = [&](int x, int y) {
        const gui_test::t_escape_presser escape(window_);
        mouse(wxEVT_RIGHT_UP, x, y, false);
    };

    // Delete a cut, where the run left one along which nothing lies.
    if (choice.delete_sheet >= 0) {
        window_->draw_current_sheet(first_rectangular + choice.delete_sheet);
        t_rectangular_sheet_result& sheet = m.rectangular_results[static_cast<size_t>(choice.delete_sheet)];
        screenshot_of_sheet("demo_edit_0_before_cut_delete.png");
        const int cuts_before = sheet.num_cuts();
        window_->context_cut = choice.deletable_cut;
        command(k_menu_delete_cut);
        EXPECT_LT(sheet.num_cuts(), cuts_before);
        valid(sheet, "cut deleted");
        screenshot_of_sheet("demo_edit_1_cut_deleted.png");
    } else {
        std::printf("[ NOTE     ] no sheet of the demo has a cut along which nothing lies\n");
    }

    // Turn a cut.
    ASSERT_GE(choice.turn_sheet, 0) << "no sheet of the demo has a cut that can be turned";
    window_->draw_current_sheet(first_rectangular + choice.turn_sheet);
    t_rectangular_sheet_result& sheet = m.rectangular_results[static_cast<size_t>(choice.turn_sheet)];
    ASSERT_EQ(g_sheet_view.shown_rectangular_sheet, &sheet);
    const double scale = g_sheet_view.editor_scale;
    screenshot_of_sheet("demo_edit_2_before_turn.png");
    {
        ASSERT_TRUE(window_->load_shown_sheet_into_editor());
        t_editor_point p{};
        const int index = turnable_cut(*window_->rect_layout_editor, p);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(window_->load_shown_sheet_into_editor());
        const std::vector<t_cut_record> before = sheet.cuts;
        window_->context_cut = index;
        window_->last_mouse_x = device_x(p.x / scale);
        window_->last_mouse_y = device_y(p.y / scale);
        command(k_menu_change_cut_direction);
        valid(sheet, "cut turned");
        bool changed = before.size() != sheet.cuts.size();
        for (size_t i = 0; i < before.size() && !changed; ++i)
            changed = !before[i].top.is_equal(sheet.cuts[i].top) || !before[i].bottom.is_equal(sheet.cuts[i].bottom);
        EXPECT_TRUE(changed);
        screenshot_of_sheet("demo_edit_3_cut_turned.png");
    }

    // Drag a part into an offcut that takes it, on the first sheet that has such a pair (the
    // editor, on a copy, says which).
    int moved = -1;
    t_waste_record target;
    for (size_t s = 0; s < m.rectangular_results.size() && moved < 0; ++s) {
        const t_rectangular_sheet_result& candidate = m.rectangular_results[s];
        for (int w = 0; w < candidate.num_wastes() && moved < 0; ++w)
            for (int p = 0; p < candidate.num_pieces() && moved < 0; ++p) {
                t_rectangular_sheet_result probe = candidate;
                t_rect_layout_editor e;
                t_rect_editor_session session;
                session.scale = g_sheet_view.editor_scale;
                ASSERT_TRUE(load_rect_layout_editor(e, probe, m.technical_parameters.rectangular, session, false));
                const t_waste_record& waste = candidate.wastes[static_cast<size_t>(w)];
                const t_placed_part& part = candidate.pieces[static_cast<size_t>(p)];
                const int32_t x = to_editor_units(waste.top.x.to_double() + 5, session.scale);
                const int32_t y = to_editor_units(waste.top.y.to_double() + 5, session.scale);
                const int32_t length = to_editor_units(part.length.to_double(), session.scale);
                const int32_t width = to_editor_units(part.width.to_double(), session.scale);
                if (e.move_piece(p, x, y, x + length, y + width, part.rotated, 0)) {
                    moved = p;
                    target = waste;
                    window_->draw_current_sheet(first_rectangular + static_cast<int>(s));
                }
            }
    }
    ASSERT_GE(moved, 0) << "no offcut takes a part";
    t_rectangular_sheet_result& shown = *g_sheet_view.shown_rectangular_sheet;
    {
        const t_placed_part part = shown.pieces[static_cast<size_t>(moved)];
        const double gx = part.top.x.to_double() + 2, gy = part.top.y.to_double() + 2;  // grip inside the part
        // The corner lands well inside the offcut, whatever the pixels round to.
        const double dx = target.top.x.to_double() + 5 - part.top.x.to_double();
        const double dy = target.top.y.to_double() + 5 - part.top.y.to_double();
        mouse(wxEVT_LEFT_DOWN, device_x(gx), device_y(gy), true);
        ASSERT_EQ(g_sheet_view.dragged_part, &shown.pieces[static_cast<size_t>(moved)]);
        mouse(wxEVT_MOTION, device_x(gx + dx), device_y(gy + dy), true);
        mouse(wxEVT_LEFT_UP, device_x(gx + dx), device_y(gy + dy), false);
        // The editor puts the part into the corner of the free area nearest the drop, which
        // may have grown by the part's old place.
        const t_placed_part& now = shown.pieces[static_cast<size_t>(moved)];
        EXPECT_FALSE(now.top.is_equal(part.top));
        EXPECT_LT(std::abs(now.top.x.to_double() - target.top.x.to_double()) +
                      std::abs(now.top.y.to_double() - target.top.y.to_double()),
                  std::abs(part.top.x.to_double() - target.top.x.to_double()) +
                      std::abs(part.top.y.to_double() - target.top.y.to_double()) + 1e-6);
        EXPECT_DOUBLE_EQ(now.length.to_double(), part.length.to_double());
        valid(shown, "part dragged");
        screenshot_of_sheet("demo_edit_4_part_dragged.png");
    }

    // Delete a part through its menu.
    {
        const int count = shown.num_pieces();
        const t_placed_part& part = shown.pieces[0];
        right_click(device_x((part.top.x.to_double() + part.bottom.x.to_double()) / 2),
                    device_y((part.top.y.to_double() + part.bottom.y.to_double()) / 2));
        EXPECT_EQ(window_->last_canvas_menu, window_->piece_menu);
        EXPECT_EQ(g_sheet_view.context_piece, 0);
        command(k_menu_delete_piece);
        EXPECT_EQ(shown.num_pieces(), count - 1);
        valid(shown, "part deleted");
        screenshot_of_sheet("demo_edit_5_part_deleted.png");
    }

    // Insert a part into the largest offcut through its menu and the dialog.
    {
        int largest = 0;
        for (int w = 1; w < shown.num_wastes(); ++w)
            if (shown.wastes[static_cast<size_t>(w)].width.to_double() * shown.wastes[static_cast<size_t>(w)].length.to_double() >
                shown.wastes[static_cast<size_t>(largest)].width.to_double() *
                    shown.wastes[static_cast<size_t>(largest)].length.to_double())
                largest = w;
        const t_waste_record waste = shown.wastes[static_cast<size_t>(largest)];
        const int count = shown.num_pieces();
        right_click(device_x((waste.top.x.to_double() + waste.bottom.x.to_double()) / 2),
                    device_y((waste.top.y.to_double() + waste.bottom.y.to_double()) / 2));
        EXPECT_EQ(window_->last_canvas_menu, window_->free_area_menu);
        wxTEST_DIALOG(command(k_menu_insert_piece), fill_insert_dialog("100", "100"));
        ASSERT_EQ(shown.num_pieces(), count + 1);
        t_parts_list with_inserted = m.parts;
        t_part_row row;
        row.length = num(100);
        row.width = num(100);
        row.quantity = shown.quantity;
        with_inserted.items.push_back(row);
        const t_rv_report report = rect_results::validate(with_inserted.items, {shown}, kerf, false);
        for (const std::string& v : report.violations)
            ADD_FAILURE() << "part inserted: " << v;
        screenshot_of_sheet("demo_edit_6_part_inserted.png");
    }

    // Save and Load: the edited sheet comes back.
    const fs::path saved = fs::temp_directory_path() / ("velmora_demo_edited_" + std::to_string(::getpid()) + ".xml");
    ASSERT_TRUE(save_project(saved.string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                             &m.rectangular_results, nullptr, nullptr, true, nullptr, nullptr));
    t_optimization_manager back;
    t_bar_result_list back_bars;
    ASSERT_EQ(load_project(saved.string(), back.parts, true, back.stock, true, back.technical_parameters, true,
                           back.rectangular_results, true, back_bars, back.true_shape_results, true, nullptr, false),
              1);
    fs::remove(saved);
    ASSERT_EQ(back.rectangular_results.size(), m.rectangular_results.size());
    for (size_t s = 0; s < back.rectangular_results.size(); ++s) {
        const t_rectangular_sheet_result& loaded = back.rectangular_results[s];
        const t_rectangular_sheet_result& edited = m.rectangular_results[s];
        EXPECT_TRUE(loaded.equals(edited, 1e-6)) << "sheet " << s;
        EXPECT_EQ(loaded.num_wastes(), edited.num_wastes()) << "sheet " << s;
        EXPECT_TRUE(loaded.area_covered.is_equal(edited.area_covered)) << "sheet " << s;
    }
}

// The demo's layout on the screen: a real right click of the mouse on a cut that can be turned,
// where the canvas draws it, opens the cut menu; the keys pick Change direction, and the cut
// turns. Cuts that allow neither command open the menu too (their commands greyed).
TEST_F(layout_edit, a_real_right_click_on_a_drawn_cut_opens_the_cut_menu_and_turns_the_cut)
{
    t_optimization_manager& m = *g_optimization_manager;
    ASSERT_NO_FATAL_FAILURE(run_demo(m));
    const t_demo_choice choice = choose_demo_sheets(m);
    ASSERT_GE(choice.turn_sheet, 0) << "no sheet of the demo has a cut that can be turned";
    window_->build_sheet_buttons();
    if (window_->notebook->GetPageCount() > 1)
        window_->notebook->SetSelection(1);  // the results half, where the halves are pages
    window_->draw_current_sheet(static_cast<int>(m.true_shape_results.size()) + choice.turn_sheet);
    ASSERT_TRUE(gui_test::wait_until_painted(window_->sheet_view_canvas, std::chrono::seconds(30)));
    t_rectangular_sheet_result& sheet = m.rectangular_results[static_cast<size_t>(choice.turn_sheet)];
    ASSERT_TRUE(window_->load_shown_sheet_into_editor());
    t_editor_point at{};
    const int index = turnable_cut(*window_->rect_layout_editor, at);
    ASSERT_GE(index, 0);
    const double scale = g_sheet_view.editor_scale;
    const t_screen_transform transform{g_sheet_view.zoom, g_sheet_view.pan_x, g_sheet_view.pan_y,
                                       state_.interface_settings.mirror,
                                       window_->sheet_view_canvas->GetClientSize().GetHeight()};
    const t_device_point drawn = device_point(transform, at.x / scale, at.y / scale);
    ASSERT_EQ(first_cut_hit(sheet, drawn.x, drawn.y, transform), index) << "the point lies on the drawn cut";
    const std::vector<t_cut_record> before = sheet.cuts;
    {
        // Once the menu is open: its picture, then Down (to the first command that may be
        // chosen: Delete cut is greyed) and Return.
        const gui_test::t_escape_presser chooser(window_, [] {
            main_window_test::screenshot("layout_edit_real_cut_menu.png");
            wxUIActionSimulator keys;
            keys.Char(WXK_DOWN);
            keys.Char(WXK_RETURN);
        });
        window_->last_canvas_menu = nullptr;
        ASSERT_TRUE(gui_test::move_pointer_onto(window_->sheet_view_canvas, wxPoint(drawn.x, drawn.y),
                                                std::chrono::seconds(60)))
            << "the cut never came under the pointer";
        wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
        EXPECT_TRUE(gui_test::wait_until([&] { return chooser.menus_opened() > 0 && window_->context_cut == -1; },
                                         std::chrono::seconds(60)))
            << "the menu opened and its command ran";
    }
    EXPECT_EQ(window_->last_canvas_menu, window_->cut_menu);
    EXPECT_FALSE(window_->delete_cut_item->IsEnabled());
    EXPECT_TRUE(window_->change_direction_item->IsEnabled());
    bool changed = before.size() != sheet.cuts.size();
    for (size_t i = 0; i < before.size() && !changed; ++i)
        changed = !before[i].top.is_equal(sheet.cuts[i].top) || !before[i].bottom.is_equal(sheet.cuts[i].bottom);
    EXPECT_TRUE(changed) << "the cut turned";
    const t_rv_report report = rect_results::validate(m.parts.items, {sheet},
                                                      m.technical_parameters.rectangular.cutter_thickness.to_double(), false);
    for (const std::string& v : report.violations)
        ADD_FAILURE() << "cut turned: " << v;
    screenshot_of_sheet("layout_edit_real_cut_turned.png");
}

namespace {

// The statistics tables of the manager's results as a fresh start computes them: each
// rectangular sheet's own figures taken anew from its geometry (the parts' extents, the wastes,
// the cuts; the cost the covered share of the board at the board's price, or the covered area
// at a price per unit of area) and every summary rebuilt from the sheets.
t_statistics_tables tables_from_scratch(const t_optimization_manager& m)
{
    t_optimization_manager scratch;
    scratch.parts = m.parts;
    scratch.stock = m.stock;
    scratch.technical_parameters = m.technical_parameters;
    scratch.rectangular_results = m.rectangular_results;
    scratch.rectangular_seconds = m.rectangular_seconds;
    scratch.true_shape_seconds = m.true_shape_seconds;
    EXPECT_TRUE(m.true_shape_results.empty()) << "the demo cuts rectangles only";
    const double useful = m.technical_parameters.rectangular.minimal_useful_size.to_double();
    const auto extent = [](const t_mixed_number& high, const t_mixed_number& low) {
        return high.to_double() - low.to_double();
    };
    for (t_rectangular_sheet_result& sheet : scratch.rectangular_results) {
        double covered = 0.0, wastes = 0.0, scrap = 0.0, cut_length = 0.0;
        for (const t_placed_part& p : sheet.pieces)
            covered += extent(p.bottom.x, p.top.x) * extent(p.bottom.y, p.top.y);
        for (const t_waste_record& w : sheet.wastes) {
            const double dx = extent(w.bottom.x, w.top.x), dy = extent(w.bottom.y, w.top.y);
            wastes += dx * dy;
            if (dx < useful || dy < useful)
                scrap += dx * dy;
        }
        for (const t_cut_record& c : sheet.cuts)
            cut_length += extent(c.bottom.x, c.top.x) + extent(c.bottom.y, c.top.y);
        const double board = sheet.board.length.to_double() * sheet.board.width.to_double();
        sheet.area_covered = num(covered);
        sheet.waste_surface = num(wastes);
        sheet.garbage_waste = num(scrap);
        sheet.cut_length = num(cut_length);
        sheet.solution_cost = m.technical_parameters.price_per_what == 1 ? covered * sheet.board.sheet_price
                                                                         : covered / board * sheet.board.sheet_price;
    }
    summarize_rectangular_results(scratch);
    return build_statistics_tables(scratch);
}

// Running time is no figure of the layout.
t_statistics_tables without_running_time(t_statistics_tables tables)
{
    t_statistics_grid& other = tables[static_cast<size_t>(t_statistics_table::other_statistics)];
    if (!other.cells.empty())
        other.cells.back() = {};
    return tables;
}

// Every row of every table alike, each difference reported by table, row and texts.
void expect_same_tables(const t_statistics_tables& shown, const t_statistics_tables& expected, const std::string& step)
{
    const std::array<std::string, k_statistics_table_count> titles = statistics_page_titles();
    for (size_t t = 0; t < k_statistics_table_count; ++t) {
        const t_statistics_grid& a = shown[t];
        const t_statistics_grid& b = expected[t];
        EXPECT_EQ(a.cells.size(), b.cells.size()) << step << ": rows of " << titles[t];
        for (size_t r = 0; r < std::min(a.cells.size(), b.cells.size()); ++r) {
            std::string shown_row, expected_row;
            for (const std::string& cell : a.cells[r])
                shown_row += cell + " | ";
            for (const std::string& cell : b.cells[r])
                expected_row += cell + " | ";
            EXPECT_EQ(shown_row, expected_row) << step << ": " << titles[t] << ", row " << r + 1 << " ("
                                               << (r < b.row_labels.size() ? b.row_labels[r] : "") << ")";
        }
    }
}

// Whether the parts grid shows the row labelled `label` in red, as unplaced rows are shown.
bool parts_row_red(wxGrid& grid, const std::string& label)
{
    for (int row = 0; row < grid.GetNumberRows(); ++row)
        for (int column = 0; column < grid.GetNumberCols(); ++column)
            if (grid.GetCellValue(row, column).utf8_string() == label)
                return grid.GetCellTextColour(row, column) == wxColour(255, 0, 0);
    ADD_FAILURE() << "no parts row " << label;
    return false;
}

// The number of a part in Utilized parts, by its label (0 when it is not listed).
long long utilized_count(const t_statistics_tables& tables, const std::string& label)
{
    const t_statistics_grid& parts = tables[static_cast<size_t>(t_statistics_table::utilized_parts)];
    long long count = 0;
    for (const std::vector<std::string>& row : parts.cells)
        if (row.size() > 7 && row[7] == label)
            count += std::stoll(row[3]);
    return count;
}

class edited_statistics : public main_window_test::session_fixture {
protected:
    void before_the_window() override
    {
        state_.interface_settings.move_pieces = true;
        state_.interface_settings.mirror = false;
    }
    void command(int id) { main_window_test::send_command(window_, id); }
    void open_project(const std::filesystem::path& path)
    {
        wxTEST_DIALOG(window_->load_project_dialog(), main_window_test::choose_file(path),
                      main_window_test::t_expect_dialog<t_project_save_load_options_window>(
                          [](t_project_save_load_options_window*) { return wxID_OK; }));
    }
    // The sheet's point (x, y) on the canvas.
    t_device_point device(double x, double y) const
    {
        const t_screen_transform transform{g_sheet_view.zoom, g_sheet_view.pan_x, g_sheet_view.pan_y, false,
                                           window_->sheet_view_canvas->GetClientSize().GetHeight()};
        return device_point(transform, x, y);
    }
    void expect_tables_of_the_layout(const std::string& step)
    {
        expect_same_tables(build_statistics_tables(*g_optimization_manager), tables_from_scratch(*g_optimization_manager),
                           step);
    }
};

}  // namespace

// The demo opened and started as a user does, then a part deleted, a part inserted and a cut
// turned (and one deleted, where the run left one that may go) through the canvas commands:
// after each edit every statistics table is the one a fresh start computes from the sheets
// as they are, and Save and Open bring the same tables back.
TEST_F(edited_statistics, every_table_follows_the_edits_and_comes_back_after_save_and_open)
{
    namespace fs = std::filesystem;
    open_project(fs::path(VELMORA_EXAMPLES_DIR) / "rectangular_demo.xml");
    t_optimization_manager& m = *g_optimization_manager;
    ASSERT_GT(m.parts.count(), 0);
    m.technical_parameters.rectangular.optimization_level = 2;  // a short run
    ASSERT_TRUE(main_window_test::start_and_wait(*window_));
    ASSERT_FALSE(m.rectangular_results.empty());
    expect_tables_of_the_layout("after the run");
    const int first_rectangular = static_cast<int>(m.true_shape_results.size());

    // Delete a "Drawer front".
    int drawer_sheet = -1, drawer = -1;
    for (size_t s = 0; s < m.rectangular_results.size() && drawer < 0; ++s)
        for (int p = 0; p < m.rectangular_results[s].num_pieces() && drawer < 0; ++p)
            if (m.rectangular_results[s].pieces[static_cast<size_t>(p)].label.to_utf8() == "Drawer front") {
                drawer_sheet = static_cast<int>(s);
                drawer = p;
            }
    ASSERT_GE(drawer, 0) << "the run placed a Drawer front";
    window_->draw_current_sheet(first_rectangular + drawer_sheet);
    t_rectangular_sheet_result& shown = m.rectangular_results[static_cast<size_t>(drawer_sheet)];
    ASSERT_EQ(g_sheet_view.shown_rectangular_sheet, &shown);
    const long long drawer_fronts = utilized_count(build_statistics_tables(m), "Drawer front");
    EXPECT_FALSE(parts_row_red(*window_->parts_grid, "Drawer front")) << "the run placed every drawer front";
    g_sheet_view.context_piece = drawer;
    command(k_menu_delete_piece);
    EXPECT_EQ(utilized_count(build_statistics_tables(m), "Drawer front"), drawer_fronts - shown.quantity);
    expect_tables_of_the_layout("a Drawer front deleted");
    EXPECT_TRUE(parts_row_red(*window_->parts_grid, "Drawer front")) << "a drawer front is no longer placed";

    // Insert a part into the largest offcut of that sheet.
    {
        int largest = 0;
        const auto area = [&](int w) {
            const t_waste_record& r = shown.wastes[static_cast<size_t>(w)];
            return r.length.to_double() * r.width.to_double();
        };
        for (int w = 1; w < shown.num_wastes(); ++w)
            if (area(w) > area(largest))
                largest = w;
        const t_waste_record waste = shown.wastes[static_cast<size_t>(largest)];
        const t_device_point at = device((waste.top.x.to_double() + waste.bottom.x.to_double()) / 2,
                                         (waste.top.y.to_double() + waste.bottom.y.to_double()) / 2);
        const int count = shown.num_pieces();
        g_sheet_view.press_x = at.x;
        g_sheet_view.press_y = at.y;
        g_sheet_view.context_item = largest;
        wxTEST_DIALOG(command(k_menu_insert_piece), fill_insert_dialog("100", "100"));
        ASSERT_EQ(shown.num_pieces(), count + 1);
        expect_tables_of_the_layout("a part inserted");
    }

    // Turn a cut, and delete one where the run left one that may go.
    const t_demo_choice choice = choose_demo_sheets(m);
    ASSERT_GE(choice.turn_sheet, 0) << "no sheet of the demo has a cut that can be turned";
    {
        window_->draw_current_sheet(first_rectangular + choice.turn_sheet);
        t_rectangular_sheet_result& sheet = m.rectangular_results[static_cast<size_t>(choice.turn_sheet)];
        ASSERT_TRUE(window_->load_shown_sheet_into_editor());
        t_editor_point p{};
        const int index = turnable_cut(*window_->rect_layout_editor, p);
        ASSERT_GE(index, 0);
        const std::vector<t_cut_record> before = sheet.cuts;
        const double scale = g_sheet_view.editor_scale;
        const t_device_point at = device(p.x / scale, p.y / scale);
        window_->context_cut = index;
        window_->last_mouse_x = at.x;
        window_->last_mouse_y = at.y;
        command(k_menu_change_cut_direction);
        bool changed = before.size() != sheet.cuts.size();
        for (size_t i = 0; i < before.size() && !changed; ++i)
            changed = !before[i].top.is_equal(sheet.cuts[i].top) || !before[i].bottom.is_equal(sheet.cuts[i].bottom);
        ASSERT_TRUE(changed) << "the cut turned";
        expect_tables_of_the_layout("a cut turned");
    }
    if (choice.delete_sheet >= 0) {
        window_->draw_current_sheet(first_rectangular + choice.delete_sheet);
        ASSERT_TRUE(window_->load_shown_sheet_into_editor());
        window_->context_cut = choice.deletable_cut;
        command(k_menu_delete_cut);
        expect_tables_of_the_layout("a cut deleted");
    }
    main_window_test::screenshot("edited_statistics_last_edit.png");

    // Save, a fresh program, Open: the same tables, which are again those of the sheets.
    const t_statistics_tables saved_tables = without_running_time(build_statistics_tables(m));
    const fs::path project = folder_ / "edited_demo.xml";
    wxTEST_DIALOG(window_->save_project_as(), main_window_test::choose_file(project));
    ASSERT_TRUE(fs::exists(project));
    restart();
    open_project(project);
    ASSERT_EQ(g_optimization_manager->rectangular_results.size(), saved_tables[2].cells.size())
        << "every sheet came back";
    expect_same_tables(without_running_time(build_statistics_tables(*g_optimization_manager)), saved_tables,
                       "after save and open");
    expect_tables_of_the_layout("after save and open");
    EXPECT_TRUE(parts_row_red(*window_->parts_grid, "Drawer front")) << "the reopened project marks the row";
}

namespace {

// Exact areas of what the rings-and-discs project is made of: circles, and straight polygons
// (its sheets).
double exact_shape_area(const t_shape& s)
{
    if (s.circle)
        return 3.14159265358979323846 * s.circle->radius * s.circle->radius;
    if (!s.polygon)
        return 0.0;
    double twice = 0.0;
    const std::vector<t_vertex>& v = s.polygon->vertices;
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_FALSE(s.polygon->edges[i].is_arc) << "the project's sheets have straight edges";
        twice += v[i].x * v[(i + 1) % v.size()].y - v[(i + 1) % v.size()].x * v[i].y;
    }
    return std::fabs(twice) / 2.0;
}

// The statistics tables of the manager's true-shape results as a fresh start computes them:
// each sheet's covered share and cost worked out anew from the exact areas of its pieces and
// of the sheet (the stock row's price for the covered share of the whole sheet, or the covered
// area at a price per unit of area), and every summary rebuilt from the sheets.
t_statistics_tables true_shape_tables_from_scratch(const t_optimization_manager& m)
{
    t_optimization_manager scratch;
    scratch.parts = m.parts;
    scratch.stock = m.stock;
    scratch.technical_parameters = m.technical_parameters;
    scratch.true_shape_results = m.true_shape_results;
    scratch.rectangular_seconds = m.rectangular_seconds;
    scratch.true_shape_seconds = m.true_shape_seconds;
    EXPECT_TRUE(m.rectangular_results.empty()) << "the project nests shapes only";
    for (t_nested_sheet& sheet : scratch.true_shape_results) {
        double covered = 0.0;
        for (const t_nested_piece& piece : sheet.pieces) {
            covered += exact_shape_area(piece.main_shape);
            for (const t_hole& hole : piece.holes)
                covered -= exact_shape_area(hole.shape);
        }
        const double outline = exact_shape_area(sheet.main_shape);
        double net = outline;
        for (const t_hole& hole : sheet.holes)
            net -= exact_shape_area(hole.shape);
        const double price = m.stock.items.at(static_cast<size_t>(sheet.index)).price;
        sheet.area_covered = covered / net;
        sheet.solution_cost =
            m.technical_parameters.price_per_what == 1 ? covered * price : covered / outline * price;
    }
    summarize_true_shape_results(scratch);
    return build_statistics_tables(scratch);
}

}  // namespace

// A true-shape project (rings, smaller rings that fit their holes, discs that fit those) opened
// and started as a user does, then a disc deleted through the real right-click menu: every
// statistics table is the one a fresh start computes from the sheets as they are, priced at the
// stock's price, the disc's parts row turns red, and Save and Open bring the same tables back.
TEST_F(edited_statistics, true_shape_tables_follow_a_deleted_disc_and_come_back_after_save_and_open)
{
    namespace fs = std::filesystem;
    open_project(fs::path(VELMORA_TEST_DATA_DIR) / "project" / "rings_and_discs.xml");
    t_optimization_manager& m = *g_optimization_manager;
    ASSERT_EQ(m.parts.count(), 3);
    ASSERT_TRUE(main_window_test::start_and_wait(*window_));
    ASSERT_FALSE(m.true_shape_results.empty());
    const auto expect_tables_of_the_sheets = [&](const std::string& step) {
        expect_same_tables(build_statistics_tables(*g_optimization_manager),
                           true_shape_tables_from_scratch(*g_optimization_manager), step);
    };
    expect_tables_of_the_sheets("after the run");
    const t_statistics_tables run_tables = build_statistics_tables(m);
    EXPECT_NE(run_tables[static_cast<size_t>(t_statistics_table::other_statistics)].cells.at(5).at(0), "0")
        << "the sheets carry their price";
    EXPECT_FALSE(parts_row_red(*window_->parts_grid, "Disc")) << "the run placed every disc";

    // A disc that a click at its centre picks.
    int disc_sheet = -1, disc = -1;
    t_device_point at{};
    for (size_t s = 0; s < m.true_shape_results.size() && disc < 0; ++s) {
        window_->draw_current_sheet(static_cast<int>(s));
        const t_nested_sheet& sheet = m.true_shape_results[s];
        const t_screen_transform transform{g_sheet_view.zoom, g_sheet_view.pan_x, g_sheet_view.pan_y, false,
                                           window_->sheet_view_canvas->GetClientSize().GetHeight()};
        for (int p = 0; p < sheet.num_pieces() && disc < 0; ++p) {
            const t_nested_piece& piece = sheet.pieces[static_cast<size_t>(p)];
            if (piece.label.to_utf8() != "Disc" || !piece.main_shape.circle)
                continue;
            const t_device_point centre =
                device_point(transform, piece.main_shape.circle->centre_x, piece.main_shape.circle->centre_y);
            if (pick_nested_piece(sheet, centre.x, centre.y, transform) == p) {
                disc_sheet = static_cast<int>(s);
                disc = p;
                at = centre;
            }
        }
    }
    ASSERT_GE(disc, 0) << "the run left a disc the right click reaches";
    window_->draw_current_sheet(disc_sheet);
    ASSERT_TRUE(gui_test::wait_until_painted(window_->sheet_view_canvas, std::chrono::seconds(30)));
    t_nested_sheet& shown = m.true_shape_results[static_cast<size_t>(disc_sheet)];
    ASSERT_EQ(g_sheet_view.shown_nested_sheet, &shown);
    const long long discs = utilized_count(build_statistics_tables(m), "Disc");
    const int pieces_before = shown.num_pieces();
    {
        // Once the menu is open: its picture, then Down (to Delete piece, its first command) and
        // Return.
        const gui_test::t_escape_presser chooser(window_, [] {
            main_window_test::screenshot("edited_statistics_true_shape_piece_menu.png");
            wxUIActionSimulator keys;
            keys.Char(WXK_DOWN);
            keys.Char(WXK_RETURN);
        });
        window_->last_canvas_menu = nullptr;
        ASSERT_TRUE(
            gui_test::move_pointer_onto(window_->sheet_view_canvas, wxPoint(at.x, at.y), std::chrono::seconds(60)))
            << "the piece never came under the pointer";
        wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
        EXPECT_TRUE(gui_test::wait_until(
            [&] { return chooser.menus_opened() > 0 && shown.num_pieces() == pieces_before - 1; },
            std::chrono::seconds(60)))
            << "the menu opened and Delete piece ran";
    }
    ASSERT_EQ(window_->last_canvas_menu, window_->piece_menu);
    ASSERT_EQ(shown.num_pieces(), pieces_before - 1);
    main_window_test::screenshot("edited_statistics_true_shape_disc_deleted.png");
    EXPECT_EQ(utilized_count(build_statistics_tables(m), "Disc"), discs - shown.quantity);
    expect_tables_of_the_sheets("a disc deleted");
    EXPECT_TRUE(parts_row_red(*window_->parts_grid, "Disc")) << "a disc is no longer placed";

    // Save, a fresh program, Open: the same tables, which are again those of the sheets.
    const t_statistics_tables saved_tables = without_running_time(build_statistics_tables(m));
    const fs::path project = folder_ / "edited_rings_and_discs.xml";
    wxTEST_DIALOG(window_->save_project_as(), main_window_test::choose_file(project));
    ASSERT_TRUE(fs::exists(project));
    restart();
    open_project(project);
    ASSERT_EQ(g_optimization_manager->true_shape_results.size(),
              saved_tables[static_cast<size_t>(t_statistics_table::utilized_sheets)].cells.size())
        << "every sheet came back";
    expect_same_tables(without_running_time(build_statistics_tables(*g_optimization_manager)), saved_tables,
                       "after save and open");
    expect_tables_of_the_sheets("after save and open");
    EXPECT_TRUE(parts_row_red(*window_->parts_grid, "Disc")) << "the reopened project marks the disc's row";
}

// The same project started, then a disc lying in the hole of a piece listed before it (a small
// ring or a ring) deleted through the real right-click menu: the disc the user pointed at goes,
// every ring stays, and the sheet's utilisation falls by the disc's share of the sheet.
TEST_F(edited_statistics, delete_piece_on_a_disc_in_a_hole_deletes_that_disc)
{
    namespace fs = std::filesystem;
    open_project(fs::path(VELMORA_TEST_DATA_DIR) / "project" / "rings_and_discs.xml");
    t_optimization_manager& m = *g_optimization_manager;
    ASSERT_TRUE(main_window_test::start_and_wait(*window_));
    ASSERT_FALSE(m.true_shape_results.empty());

    // A disc in a hole whose holder comes first in the sheet's list.
    int disc_sheet = -1, disc = -1;
    t_device_point at{};
    for (size_t s = 0; s < m.true_shape_results.size() && disc < 0; ++s) {
        window_->draw_current_sheet(static_cast<int>(s));
        const t_nested_sheet& sheet = m.true_shape_results[s];
        const t_screen_transform transform{g_sheet_view.zoom, g_sheet_view.pan_x, g_sheet_view.pan_y, false,
                                           window_->sheet_view_canvas->GetClientSize().GetHeight()};
        for (int p = 0; p < sheet.num_pieces() && disc < 0; ++p) {
            const t_nested_piece& piece = sheet.pieces[static_cast<size_t>(p)];
            if (piece.label.to_utf8() != "Disc" || !piece.main_shape.circle || piece.inside_other_part < 1)
                continue;
            const t_device_point centre =
                device_point(transform, piece.main_shape.circle->centre_x, piece.main_shape.circle->centre_y);
            for (int q = 0; q < p && disc < 0; ++q)
                if (hit_test_shape(centre.x, centre.y, sheet.pieces[static_cast<size_t>(q)].main_shape, transform)) {
                    disc_sheet = static_cast<int>(s);
                    disc = p;
                    at = centre;
                }
        }
    }
    ASSERT_GE(disc, 0) << "the run put a disc into the hole of a piece listed before it";
    window_->draw_current_sheet(disc_sheet);
    ASSERT_TRUE(gui_test::wait_until_painted(window_->sheet_view_canvas, std::chrono::seconds(30)));
    t_nested_sheet& shown = m.true_shape_results[static_cast<size_t>(disc_sheet)];
    ASSERT_EQ(g_sheet_view.shown_nested_sheet, &shown);
    main_window_test::screenshot("delete_disc_in_hole_before.png");

    const auto count_of = [&](const std::string& label) {
        return std::count_if(shown.pieces.begin(), shown.pieces.end(),
                             [&](const t_nested_piece& p) { return p.label.to_utf8() == label; });
    };
    const auto rings = count_of("Ring");
    const auto small_rings = count_of("Small ring");
    const auto discs = count_of("Disc");
    const t_shape disc_shape = shown.pieces[static_cast<size_t>(disc)].main_shape;
    const double covered_before = shown.area_covered;
    double net_sheet = exact_shape_area(shown.main_shape);
    for (const t_hole& hole : shown.holes)
        net_sheet -= exact_shape_area(hole.shape);
    const int pieces_before = shown.num_pieces();
    const auto right_click_the_disc = [&] {
        ASSERT_TRUE(
            gui_test::move_pointer_onto(window_->sheet_view_canvas, wxPoint(at.x, at.y), std::chrono::seconds(60)))
            << "the piece never came under the pointer";
        wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
    };

    // Piece properties, the menu's second command, shows the disc's sizes, not its holder's.
    {
        const gui_test::t_escape_presser chooser(window_, [] {
            wxUIActionSimulator keys;
            keys.Char(WXK_DOWN);
            keys.Char(WXK_DOWN);
            keys.Char(WXK_RETURN);
        });
        window_->last_canvas_menu = nullptr;
        wxString x, y, length;
        bool answered = false;
        const auto right_click_and_wait = [&] {
            right_click_the_disc();
            EXPECT_TRUE(gui_test::wait_until([&] { return answered; }, std::chrono::seconds(60)))
                << "the menu opened and Piece properties ran";
        };
        wxTEST_DIALOG(right_click_and_wait(),
                      main_window_test::t_expect_dialog<t_piece_properties_window>([&](t_piece_properties_window* d) {
                          x = d->grid->GetCellValue(k_piece_property_row_x, 0);
                          y = d->grid->GetCellValue(k_piece_property_row_y, 0);
                          length = d->grid->GetCellValue(3, 0);  // the row after Y
                          answered = true;
                          return wxID_CANCEL;
                      }));
        EXPECT_EQ(window_->last_canvas_menu, window_->piece_menu);
        const t_circle& c = *shown.pieces[static_cast<size_t>(disc)].main_shape.circle;
        EXPECT_EQ(x, wxString::Format("%g", c.centre_x - c.radius)) << "the disc's box corner";
        EXPECT_EQ(y, wxString::Format("%g", c.centre_y - c.radius)) << "the disc's box corner";
        EXPECT_EQ(length, "28") << "the disc's size";
    }
    ASSERT_EQ(shown.num_pieces(), pieces_before) << "Properties cancelled changes nothing";

    {
        // Delete piece is the menu's first command: Down and Return once the menu is open.
        const gui_test::t_escape_presser chooser(window_, [] {
            wxUIActionSimulator keys;
            keys.Char(WXK_DOWN);
            keys.Char(WXK_RETURN);
        });
        window_->last_canvas_menu = nullptr;
        right_click_the_disc();
        EXPECT_TRUE(gui_test::wait_until(
            [&] { return chooser.menus_opened() > 0 && shown.num_pieces() == pieces_before - 1; },
            std::chrono::seconds(60)))
            << "the menu opened and Delete piece ran";
    }
    ASSERT_EQ(window_->last_canvas_menu, window_->piece_menu);
    ASSERT_EQ(shown.num_pieces(), pieces_before - 1);
    ASSERT_TRUE(gui_test::wait_until_painted(window_->sheet_view_canvas, std::chrono::seconds(30)));
    main_window_test::screenshot("delete_disc_in_hole_after.png");
    EXPECT_EQ(count_of("Disc"), discs - 1) << "the disc pointed at went";
    EXPECT_EQ(count_of("Ring"), rings) << "no ring went";
    EXPECT_EQ(count_of("Small ring"), small_rings) << "no small ring went";
    EXPECT_FALSE(std::any_of(shown.pieces.begin(), shown.pieces.end(), [&](const t_nested_piece& p) {
        return p.main_shape.circle && disc_shape.circle &&
               p.main_shape.circle->centre_x == disc_shape.circle->centre_x &&
               p.main_shape.circle->centre_y == disc_shape.circle->centre_y &&
               p.main_shape.circle->radius == disc_shape.circle->radius;
    })) << "that very disc is no longer on the sheet";
    EXPECT_NEAR(covered_before - shown.area_covered, exact_shape_area(disc_shape) / net_sheet, 1e-9)
        << "the utilisation fell by the disc's share of the sheet";
}
