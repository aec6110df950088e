// The results toolbar's commands on the window: Accept and Undo Accept on a real run, the view
// options, XY and Centering, the DXF export with its options, the image export with its two
// dialogs and the Properties of a placed piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <pugixml.hpp>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/testing.h>

#include "core/message_sink.h"
#include "drawing/image_export.h"
#include "drawing/sheet_drawing.h"
#include "drawing/sheet_view.h"
#include "dxf/dxf_import.h"
#include "optimizer/optimization_manager.h"
#include "optimizer/sample_project.h"
#include "project/project_file.h"
#include "project/record_files.h"
#include "project/row_xml.h"
#include "tests/support/save_siblings.h"
#include "tests/support/small_disk.h"
#include "tests/windows/main/main_window_fixture.h"
#include "tests/windows/main/main_window_test_support.h"
#include "windows/dialogs/choose_save_current_or_all_images_window.h"
#include "windows/grids/grid_settings.h"
#include "windows/dialogs/export_dxf_options_window.h"
#include "windows/dialogs/image_size_window.h"
#include "windows/dialogs/piece_properties_window.h"
#include "windows/dialogs/state/piece_properties.h"
#include "windows/dialogs/progress_dialog_window.h"
#include "windows/main/main_tolq_window.h"

namespace {

using namespace main_window_test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Puts parts and stock into one XML text through the program's own row writers, so two states of
// the lists can be compared with a single string compare. A changed field that the writers store
// shows up, and so does a changed row order. Callers that care about the stock alone pass an empty
// parts list.
std::string lists_xml(const t_parts_list& parts, const t_stock_list& stock)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("data");
    write_parts_xml(parts, root.append_child("parts"));
    write_stock_xml(stock, root.append_child("stock"));
    std::ostringstream out;
    document.save(out);
    return out.str();
}

// Reads the file with the program's loader and writes it out again through lists_xml with an empty
// parts list. The result therefore compares directly with lists_xml(t_parts_list{}, m.stock),
// whatever the layout of the file itself. A failed load is recorded as a test failure and the
// function still returns a text.
std::string stock_xml_of_file(const fs::path& path)
{
    t_stock_list stock;
    EXPECT_TRUE(load_stock_file(stock, path.string())) << path;
    return lists_xml(t_parts_list{}, stock);
}

using gui_test::press;

// A check box used as the user uses it: the value set, its command event sent.
void set_check(wxCheckBox* check, bool on)
{
    // wxCheckBox::SetValue changes the box without sending an event, so the handler runs only
    // because the event below is built and processed by hand.
    check->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
    event.SetEventObject(check);
    // The event carries the new state as its integer, which is what wxCommandEvent::IsChecked and
    // GetInt give to a handler.
    event.SetInt(on ? 1 : 0);
    check->GetEventHandler()->ProcessEvent(event);
    settle();
}

using t_expect_file = t_expect_dialog<wxFileDialog>;

// A board of 1000 x 500 with one placed part of 400 x 200 in its corner.
t_rectangular_sheet_result board_sheet()
{
    // Sizes and corners are t_mixed_number, so the plain numbers below go through this converter.
    const auto n = [](double v) { return t_mixed_number::from_double(v); };
    t_rectangular_sheet_result sheet;
    sheet.board.length = n(1000);
    sheet.board.width = n(500);
    // Just the far corners are set, here and for the part; the top corners keep their default. The
    // part covers 400 x 200 of the board, which leaves a strip 600 long beside it, used by the
    // waste test.
    sheet.board.bottom = {n(1000), n(500)};
    t_placed_part part;
    part.length = n(400);
    part.width = n(200);
    part.bottom = {n(400), n(200)};
    part.label = t_wide_string::from_utf8("door");
    sheet.pieces.push_back(part);
    sheet.quantity = 1;
    return sheet;
}

// Sends the menu command straight to the window, with no popup menu opened. The command works on
// the piece in g_sheet_view.context_piece, so a test sets that index before it calls this.
void open_properties(t_main_tolq_window* window)
{
    wxCommandEvent event(wxEVT_MENU, k_menu_piece_properties);
    window->ProcessWindowEvent(event);
    settle();
}

// Gives the tests two ways to reach a window with results: run_example goes through a real run,
// hand_made_results puts known sheets into the manager without one. Both helpers return void
// because the ASSERT_ macros of GoogleTest need that; a failed one ends the helper, not the test
// that called it.
class results_commands : public result_window_fixture {
protected:
    // The parts and stock of the example in the manager, shown, and run as Start runs them.
    void run_example(const char* file)
    {
        t_optimization_manager& m = *g_optimization_manager;
        if (std::string(file) == "sample") {
            build_sample_project(m);
        } else {
            // Takes the place of the bar results in the call below; nothing reads it afterwards.
            t_bar_result_list bars;
            // The flags ask for parts, stock and parameters and leave out the stored results, so
            // the results the tests see come from the run. The expected return value for a good
            // load is 1.
            ASSERT_EQ(load_project((fs::path(VELMORA_EXAMPLES_DIR) / file).string(), m.parts, true, m.stock, true,
                                   m.technical_parameters, true, m.rectangular_results, false, bars,
                                   m.true_shape_results, false, nullptr, false),
                      1);
        }
        // Set after the load, because the load fills technical_parameters from the file and would
        // replace values set earlier.
        m.technical_parameters.true_shape.optimization_level = 1;
        m.technical_parameters.rectangular.optimization_level = 2;
        window_->Show();
        settle();
        ASSERT_TRUE(start_and_wait(*window_));
        // The tests here meet three values: 1 after a run that can be accepted, 2 once it is
        // accepted, 0 after the acceptance is undone.
        ASSERT_EQ(g_sheet_view.accept_state, 1);
        // Which pointer is set depends on the kind of the first sheet. Tests that dereference one
        // of them rely on the example giving that kind.
        ASSERT_TRUE(g_sheet_view.shown_nested_sheet || g_sheet_view.shown_rectangular_sheet);
    }

    // Results made by hand: `nested` copies of a true-shape sheet of the drawing tests, then
    // `rectangular` boards; the first sheet shown.
    void hand_made_results(int nested, int rectangular)
    {
        // The demo file is loaded into local lists, so the manager's own parts, stock and
        // parameters keep what the fixture gave them; only copies of the first true-shape sheet go
        // over to it.
        t_optimization_manager& m = *g_optimization_manager;
        t_parts_list parts;
        t_stock_list stock;
        t_technical_parameters parameters;
        t_rectangular_sheet_list rects;
        t_bar_result_list bars;
        t_nested_sheet_list sheets;
        // All flags but the one for the true-shape sheets are false, so the other locals are there
        // just to fill the parameter list.
        ASSERT_EQ(load_project(std::string(VELMORA_TEST_DATA_DIR) + "/drawing/true_shape_demo_result.xml", parts,
                               false, stock, false, parameters, false, rects, false, bars, sheets, true, nullptr,
                               false),
                  1);
        // Guards the sheets[0] below.
        ASSERT_FALSE(sheets.empty());
        for (int i = 0; i < nested; ++i)
            m.true_shape_results.push_back(sheets[0]);
        // The boards go into a list of their own. Where sheets are numbered across both lists, the
        // true-shape ones come first: with 2 and 3 sheets, the first board is number 3.
        for (int i = 0; i < rectangular; ++i)
            m.rectangular_results.push_back(board_sheet());
        window_->Show();
        settle();
        // Called once the lists are filled, since the buttons are made from the results. The
        // results commands are enabled after that for the same reason.
        window_->build_sheet_buttons();
        window_->enable_results_buttons();
        settle();
    }

    // Lists the stock backups sorted by path. directory_iterator gives no particular order, and
    // the tests take back() as the newest, which works because the names carry the time to the
    // second. The folder must exist, even if empty, or the iterator throws.
    std::vector<fs::path> backups() const
    {
        std::vector<fs::path> paths;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_ / "backup"))
            paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end());
        return paths;
    }
};

// ---- Accept and Undo Accept ----

TEST_F(results_commands, accept_takes_the_run_off_the_lists_and_undo_brings_them_back)
{
    // Uses a real run, so the quantities taken off by Accept are those of sheets the optimizer
    // really made.
    run_example("sample");
    t_optimization_manager& m = *g_optimization_manager;
    // Extra demand the run did not see, so rows remain after the acceptance.
    for (t_part_row& row : m.parts.items)
        row.quantity += 2;
    // The manager's list was changed behind the grid, so the grid is filled again; from here both
    // hold the raised quantities.
    window_->parts_grid->clear_parts_grid();
    window_->parts_grid->load_parts_grid(m.parts);
    // Taken after the quantities were raised, because this is the state that the undo has to
    // restore exactly.
    const std::string before = lists_xml(m.parts, m.stock);
    const int parts_before = m.parts.count();
    // Cleared here so that the flag found set at the end must come from the two presses and not
    // from filling the grid.
    window_->parts_grid->modified = false;

    // Accept takes the placed pieces off the demand. A row of 5 that the run cut completely was
    // raised to 7 above, so 7 - 5 leaves the 2 checked below, and no row drops to zero and
    // disappears.
    press(window_->accept_button);
    EXPECT_EQ(g_sheet_view.accept_state, 2);
    EXPECT_EQ(window_->accept_button->GetLabel(), "Undo Accept");
    const std::string accepted = lists_xml(m.parts, m.stock);
    EXPECT_NE(accepted, before);
    EXPECT_EQ(m.parts.count(), parts_before) << "every row keeps the 2 pieces the run did not cut";
    for (const t_part_row& row : m.parts.items)
        EXPECT_EQ(row.quantity, 2);
    // The grid may have more rows than the list, for example empty ones for typing, so this asks
    // for at least as many.
    EXPECT_GE(window_->parts_grid->GetNumberRows(), m.parts.count());
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, grid_columns().parts_columns.quantity), "2") << "the grid shows the reduced list";
    ASSERT_TRUE(fs::exists(folder_ / "stock.xml"));
    // Both sides go through the same writer, so this compares the stock itself and not the
    // formatting of the file. The backup below must hold the same stock.
    EXPECT_EQ(stock_xml_of_file(folder_ / "stock.xml"), lists_xml(t_parts_list{}, m.stock));
    ASSERT_EQ(backups().size(), 1u);
    EXPECT_EQ(stock_xml_of_file(backups().back()), lists_xml(t_parts_list{}, m.stock));
    window_->Raise();
    settle();
    screenshot("results_grids_after_accept.png");

    // Kept before the undo changes m.stock, to compare with the backup afterwards.
    const std::string accepted_stock = lists_xml(t_parts_list{}, m.stock);
    // The same button now undoes. The state goes from 2 to 0 and not back to 1, so the same run
    // cannot be accepted a second time; the disabled button at the end shows the same.
    press(window_->accept_button);
    EXPECT_EQ(g_sheet_view.accept_state, 0);
    // The text compare covers both lists at once: the quantities, the stock and the order of the
    // rows have to be what they were before Accept.
    EXPECT_EQ(lists_xml(m.parts, m.stock), before);
    EXPECT_TRUE(window_->parts_grid->modified);
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, grid_columns().parts_columns.quantity), wxString::Format("%d", m.parts.items[0].quantity));
    // The save before the undo wrote the accepted stock (into the same backup name when both
    // fell in one second).
    EXPECT_EQ(stock_xml_of_file(backups().back()), accepted_stock);
    EXPECT_FALSE(window_->accept_button->IsEnabled());
}

TEST_F(results_commands, accept_while_a_run_works_does_nothing)
{
    // Hand-made results are enough here, since the press is expected to be turned down before it
    // touches them.
    hand_made_results(1, 1);
    // No run made these results, so the state is set by hand and the button brought into line with
    // it. Otherwise the press would find nothing to accept, and the test would pass for the wrong
    // reason.
    g_sheet_view.accept_state = 1;
    window_->update_results_button();
    t_optimization_manager& m = *g_optimization_manager;
    const std::string before = lists_xml(m.parts, m.stock);
    // A stopped of 0 stands for a run at work and 1 for none. It goes back to 1 right after the
    // press, so that the checks and the closing of the window do not meet a run that does not
    // exist.
    m.stopped.store(0);
    press(window_->accept_button);
    m.stopped.store(1);
    EXPECT_EQ(g_sheet_view.accept_state, 1);
    EXPECT_EQ(lists_xml(m.parts, m.stock), before);
    // Accept writes the stock file and a backup, so their absence shows that it stopped before its
    // first step.
    EXPECT_FALSE(fs::exists(folder_ / "stock.xml"));
    EXPECT_TRUE(backups().empty());
}

TEST_F(results_commands, bar_results_alone_leave_every_results_command_disabled)
{
    // No hand_made_results here, because that helper is meant for sheets, and this test needs bar
    // results with no sheet beside them.
    window_->Show();
    settle();
    t_bar_result bar;
    bar.quantity = 1;
    g_optimization_manager->linear_results.push_back(bar);
    window_->enable_results_buttons();
    // The element type is spelled out because the list mixes buttons and check boxes, from which
    // no common type can be deduced.
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             window_->save_image_button, window_->print_sheets_button, window_->statistics_button,
             window_->export_button, window_->preview_button, window_->view_sizes_check, window_->view_waste_check,
             window_->view_label_check, window_->view_customer_check, window_->view_color_check,
             window_->move_piece_check, window_->centering_button})
        EXPECT_FALSE(control->IsEnabled()) << control->GetLabel();
    // The counterpart: one real sheet beside the same bar result is enough to enable the commands,
    // so the disabled state above came from the missing sheets.
    g_optimization_manager->rectangular_results.push_back(board_sheet());
    window_->enable_results_buttons();
    EXPECT_TRUE(window_->export_button->IsEnabled());
    EXPECT_TRUE(window_->centering_button->IsEnabled());
}

// ---- view options, XY, Centering ----

struct t_results_view_case {
    // Becomes the last part of the test's name, so it must be unique in the list and use only
    // letters, digits and underscores.
    const char* name;
    // Pointers to members, because the table of cases is built before there is a window or a
    // state. The test applies them to the live objects.
    wxCheckBox* t_main_tolq_window::*check;
    bool t_diagram_labels_2d::*setting;
    bool stored_inverted = false;  // the stored flag is set while the box is clear
};

// Joins the window fixture to the table of cases, so one test body serves the five view boxes.
class view_options : public results_commands, public testing::WithParamInterface<t_results_view_case> {};

TEST_P(view_options, store_the_setting_and_keep_zoom_and_pan)
{
    hand_made_results(0, 2);
    t_sheet_view& view = g_sheet_view;
    // A zoom and a pan that no fitting of the sheet would give. If the redraw fitted the sheet
    // again, the values would jump back and the checks below would notice.
    view.zoom = view.fit_zoom * 1.7;
    view.pan_x = 31;
    view.pan_y = -17;
    wxCheckBox* check = window_->*GetParam().check;
    bool& setting = state_.interface_settings.show_info_2d.*GetParam().setting;
    const bool shown = check->GetValue();
    // Starts with the state the box does not have, so the first step is a real change, and ends
    // with the state it had.
    for (const bool on : {!shown, shown}) {
        set_check(check, on);
        // For a plain case the setting equals the box. For the waste case a ticked box gives true
        // != true, so false is expected in the setting, and a cleared box gives true.
        EXPECT_EQ(setting, on != GetParam().stored_inverted);
        EXPECT_DOUBLE_EQ(view.zoom, view.fit_zoom * 1.7);
        EXPECT_EQ(view.pan_x, 31);
        EXPECT_EQ(view.pan_y, -17);
        EXPECT_FALSE(view.drawing.layers.empty()) << "the sheet was drawn again";
    }
}

// One case for each view box that stores a flag in show_info_2d. The waste box is the one with the
// inverted flag. The lambda at the end names the tests after the cases.
INSTANTIATE_TEST_SUITE_P(
    Boxes, view_options,
    testing::Values(t_results_view_case{"sizes", &t_main_tolq_window::view_sizes_check, &t_diagram_labels_2d::show_part_size_2d},
                    t_results_view_case{"waste", &t_main_tolq_window::view_waste_check, &t_diagram_labels_2d::show_waste_size_2d, true},
                    t_results_view_case{"label", &t_main_tolq_window::view_label_check, &t_diagram_labels_2d::show_part_label_2d},
                    t_results_view_case{"customer", &t_main_tolq_window::view_customer_check,
                                &t_diagram_labels_2d::show_customer_name_2d},
                    t_results_view_case{"color", &t_main_tolq_window::view_color_check,
                                &t_diagram_labels_2d::show_color_pieces_2d}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Looks through the display list of the shown sheet, not its pixels. The whole text has to match:
// "600" does not find "600 x 500". The answer is valid for the last drawing, so a change of
// settings or results needs a redraw first.
bool drawing_has_text(std::u16string_view wanted)
{
    for (const t_drawing_layer& layer : g_sheet_view.drawing.layers)
        for (const t_drawing_text& text : layer.texts)
            if (text.text == wanted)
                return true;
    return false;
}

}  // namespace

TEST_F(results_commands, label_box_takes_the_part_labels_off_the_drawing)
{
    // The text "door" is the label that board_sheet gives its one part.
    hand_made_results(0, 1);
    // Ticked explicitly, so the test does not depend on the default state of the box.
    set_check(window_->view_label_check, true);
    EXPECT_TRUE(drawing_has_text(u"door"));
    set_check(window_->view_label_check, false);
    EXPECT_FALSE(drawing_has_text(u"door"));
}

// The stored flag means "no waste sizes" (0, the default, shows them); the box means "show".
TEST_F(results_commands, waste_box_ticked_shows_the_waste_sizes)
{
    hand_made_results(0, 1);
    t_rectangular_sheet_result& sheet = g_optimization_manager->rectangular_results[0];
    t_waste_record waste;
    // The strip beside the part: from x = 400 to 1000 and over the full width of 500, so 600 x
    // 500. Neither the board (1000 x 500) nor the part (400 x 200) has a side of 600, so the text
    // "600" can only come from this waste.
    waste.top = {t_mixed_number::from_double(400), t_mixed_number::from_double(0)};
    waste.bottom = {t_mixed_number::from_double(1000), t_mixed_number::from_double(500)};
    waste.length = t_mixed_number::from_double(600);
    waste.width = t_mixed_number::from_double(500);
    sheet.wastes.push_back(waste);
    // The waste was added after the sheet had been drawn, so the sheet is drawn again to bring it
    // into the display list.
    window_->draw_current_sheet(0);
    ASSERT_FALSE(state_.interface_settings.show_info_2d.show_waste_size_2d);
    EXPECT_TRUE(window_->view_waste_check->GetValue()) << "the stored default shows the sizes";
    EXPECT_TRUE(drawing_has_text(u"600"));
    set_check(window_->view_waste_check, false);
    EXPECT_FALSE(drawing_has_text(u"600"));
    // The flag is the opposite of the box: clearing the box sets it, and ticking the box again
    // clears it.
    EXPECT_TRUE(state_.interface_settings.show_info_2d.show_waste_size_2d);
    set_check(window_->view_waste_check, true);
    EXPECT_TRUE(drawing_has_text(u"600"));
    EXPECT_FALSE(state_.interface_settings.show_info_2d.show_waste_size_2d);
}

TEST_F(results_commands, move_piece_box_only_stores_its_state)
{
    // A true-shape sheet is shown here. The box has a setting of its own outside show_info_2d,
    // which is why it is not one of the view_options cases.
    hand_made_results(1, 0);
    for (const bool on : {true, false}) {
        set_check(window_->move_piece_check, on);
        EXPECT_EQ(state_.interface_settings.move_pieces, on);
    }
}

TEST_F(results_commands, xy_twice_gives_the_first_picture_and_direction_back)
{
    hand_made_results(0, 1);
    // The test does not assume a starting direction; the expected pictures below are chosen from
    // this value.
    const bool first = state_.interface_settings.mirror;
    const auto picture = [&] { return window_->axes_button->GetBitmap().ConvertToImage(); };
    const auto same = [](const wxImage& a, const wxImage& b) {
        // The sizes are compared first, so std::equal cannot read past the second picture. The
        // data has three bytes for each pixel.
        return a.GetSize() == b.GetSize() &&
               std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
    };
    const wxImage up = window_->axes_up_bitmap->ConvertToImage();
    const wxImage down = window_->axes_down_bitmap->ConvertToImage();
    const wxImage at_start = picture();
    press(window_->axes_button);
    EXPECT_EQ(state_.interface_settings.mirror, !first);
    // The "up" picture belongs to mirror on and the "down" picture to mirror off. If the test
    // starts with mirror on, the first press turns it off and must show "down"; the second brings
    // "up" back.
    EXPECT_TRUE(same(picture(), first ? down : up));
    press(window_->axes_button);
    EXPECT_EQ(state_.interface_settings.mirror, first);
    EXPECT_TRUE(same(picture(), at_start));
    EXPECT_TRUE(same(picture(), first ? up : down));
}

TEST_F(results_commands, centering_shows_the_sheet_at_the_fit_zoom_from_the_margin)
{
    hand_made_results(1, 1);
    t_sheet_view& view = g_sheet_view;
    // The fit zoom is read before the view is disturbed, since the press has to return to this
    // value.
    const double fit = view.fit_zoom;
    view.zoom = fit * 3.0;
    // The press_pan pair is disturbed as well. Centering has to reset it together with the pan, or
    // a following drag would start from the old place.
    view.pan_x = view.press_pan_x = -250;
    view.pan_y = view.press_pan_y = 90;
    press(window_->centering_button);
    const double margin = state_.interface_settings.image_margin_2d;
    EXPECT_DOUBLE_EQ(view.zoom, fit);
    // The pan is a whole number cut towards zero. With a margin of 20, a fit of 0.33 and min_x of
    // 10 it is trunc(20 - 3.3) = 16. The corner is then drawn at 16 + 3.3 = 19.3, which is why the
    // checks at the end allow one pixel.
    EXPECT_EQ(view.pan_x, static_cast<int>(std::trunc(margin - fit * view.drawing.min_x)));
    EXPECT_EQ(view.pan_y, static_cast<int>(std::trunc(margin - fit * view.drawing.min_y)));
    EXPECT_EQ(view.press_pan_x, view.pan_x);
    EXPECT_EQ(view.press_pan_y, view.pan_y);
    // The sheet's smallest corner lies on (margin, margin) of the canvas.
    EXPECT_NEAR(view.pan_x + view.drawing.min_x * view.zoom, margin, 1.0);
    EXPECT_NEAR(view.pan_y + view.drawing.min_y * view.zoom, margin, 1.0);
}

// ---- DXF export ----

using t_expect_dxf_options = t_expect_dialog<t_export_dxf_options_window>;

// True when the independent reader opens the file and its audit finds no error.
bool ezdxf_audits_clean(const fs::path& path)
{
    // A trial import tells a missing reader apart from a bad file: without ezdxf the check is
    // skipped and counts as passed.
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0)
        return true;  // no reader on this machine: the unit suite's checker reports that
    // The recover module also loads files with structural errors and reports them through its
    // auditor; a second audit then checks the loaded document. Either one with errors gives exit
    // code 1. The path goes in single quotes, so it may contain blanks but no single quote.
    const std::string command = "/usr/bin/python3 -c \"import sys, ezdxf; from ezdxf import recover; "
                                "doc, auditor = recover.readfile(sys.argv[1]); "
                                "sys.exit(1 if auditor.has_errors or doc.audit().has_errors else 0)\" '" +
                                path.string() + "'";
    // An exception in the script, such as an unreadable file, also gives a non-zero code and so
    // counts as a failed audit.
    return std::system(command.c_str()) == 0;
}

TEST_F(results_commands, export_of_the_shown_sheet_reads_back_with_the_same_outlines)
{
    run_example("sample");
    // Relies on the sample showing a true-shape sheet first; its outlines are the reference for
    // the file read back.
    const t_nested_sheet& sheet = *g_sheet_view.shown_nested_sheet;
    t_dxf_export_options& options = state_.interface_settings.dxf_export_options;
    options.export_all_diagrams = false;
    // Three different layer names, so the outlines of the pieces can be told from the sheet and
    // the texts when the file is read back.
    options.parts_layer_name = t_wide_string::from_utf8("PIECES");
    options.sheet_layer_name = t_wide_string::from_utf8("SHEET");
    options.text_layer_name = t_wide_string::from_utf8("TEXT");
    const fs::path target = folder_ / "shown.dxf";
    wxString proposed;
    wxTEST_DIALOG(press(window_->export_button), t_expect_dxf_options([](t_export_dxf_options_window* dialog) {
                      EXPECT_TRUE(dialog->export_all_check->IsEnabled()) << "the sample gives several sheets";
                      return wxID_OK;
                  }),
                  choose_file(target, &proposed));
    // The offered name has a stamp down to the second and no extension. The chosen target replaces
    // it, so it is checked for its form alone.
    EXPECT_TRUE(std::regex_match(proposed.utf8_string(), std::regex(R"(DXF_\d{4}_\d{2}_\d{2}_\d{2}_\d{2}_\d{2})")))
        << proposed;
    ASSERT_TRUE(fs::exists(target));
    EXPECT_TRUE(ezdxf_audits_clean(target));

    // Every outline read back on the pieces layer is the box of a placed piece, moved as the
    // export moves the sheet (its box to the origin).
    t_dxf_importer importer;
    // Line ends have to meet almost exactly to be joined into an outline, so the small gap allowed
    // here does not hide an export with loose ends.
    importer.linking_distance = 1e-6;
    std::vector<t_imported_layer> layers;  // the importer hands them over at its end only
    importer.on_done = [&layers](t_dxf_importer& done) { layers = done.layers; };
    import_dxf_shapes(importer, target.string());
    ASSERT_EQ(importer.result, k_dxf_import_done);
    // The stock outline must be a polygon here; its lowest corner is the shift that the export
    // applies to the sheet.
    const t_polygon& stock = *sheet.main_shape.polygon;
    int matched = 0;
    for (const t_imported_layer& layer : layers) {
        if (layer.name != "PIECES")
            continue;
        for (const t_imported_part& part : layer.parts) {
            // An imported part is either a polygon or a circle, and so is the shape of a placed
            // piece below. The box is taken from whichever is there.
            const double min_x = part.polygon ? part.polygon->min_x : part.circle->min_x;
            const double min_y = part.polygon ? part.polygon->min_y : part.circle->min_y;
            const double max_x = part.polygon ? part.polygon->max_x : part.circle->max_x;
            const bool found = std::any_of(sheet.pieces.begin(), sheet.pieces.end(), [&](const t_nested_piece& piece) {
                const t_shape& s = piece.main_shape;
                const double px = s.polygon ? s.polygon->min_x : s.circle->min_x;
                const double py = s.polygon ? s.polygon->min_y : s.circle->min_y;
                const double qx = s.polygon ? s.polygon->max_x : s.circle->max_x;
                // The export moves the sheet's corner to the origin: with stock.min_x = 10, a
                // piece at 35 is expected at 25 in the file. The lower corner and the right edge
                // have to agree within 1e-6.
                return std::abs(px - stock.min_x - min_x) <= 1e-6 && std::abs(py - stock.min_y - min_y) <= 1e-6 &&
                       std::abs(qx - stock.min_x - max_x) <= 1e-6;
            });
            EXPECT_TRUE(found) << "an outline at " << min_x << ", " << min_y;
            matched += found ? 1 : 0;
        }
    }
    // Without this the test would pass on a file with no outlines on the PIECES layer, because the
    // loop would have nothing to check.
    EXPECT_GT(matched, 0);
}

TEST_F(results_commands, export_with_one_sheet_disables_export_all_but_a_stored_choice_still_exports_all)
{
    // A single sheet is what greys the boxes; the stored choice to export all is set below all the
    // same.
    hand_made_results(1, 0);
    state_.interface_settings.dxf_export_options.export_all_diagrams = true;
    state_.interface_settings.dxf_export_options.export_all_diagrams_in_one_file = false;
    wxTEST_DIALOG(press(window_->export_button), t_expect_dxf_options([](t_export_dxf_options_window* dialog) {
                      // Both boxes are grey but the stored tick stays, and OK takes it over. The
                      // export therefore follows the "all" path and numbers its files even for one
                      // sheet: all_1.dxf and no all.dxf.
                      EXPECT_FALSE(dialog->export_all_check->IsEnabled());
                      EXPECT_FALSE(dialog->one_file_check->IsEnabled());
                      EXPECT_TRUE(dialog->export_all_check->GetValue());
                      return wxID_OK;
                  }),
                  choose_file(folder_ / "all.dxf"));
    EXPECT_TRUE(fs::exists(folder_ / "all_1.dxf"));
    EXPECT_FALSE(fs::exists(folder_ / "all.dxf"));
    EXPECT_TRUE(ezdxf_audits_clean(folder_ / "all_1.dxf"));

    // The dialog, shown for a look: one sheet, so both export-all boxes are grey.
    g_export_dxf_options_window->Show();
    settle();
    screenshot("results_dxf_options_dialog.png");
    g_export_dxf_options_window->Hide();
}

TEST_F(results_commands, export_of_one_sheet_under_the_offered_name_writes_a_dxf_file)
{
    // Two sheets, of which the shown one is exported, so the file gets the plain name without a
    // number.
    hand_made_results(0, 2);
    state_.interface_settings.dxf_export_options.export_all_diagrams = false;
    wxString proposed;
    wxTEST_DIALOG(press(window_->export_button), t_expect_dxf_options([](t_export_dxf_options_window*) { return wxID_OK; }),
                  keep_offered_name(folder_, proposed));
    // Four digits of the year, then five groups of two: month, day, hour, minute and second.
    EXPECT_TRUE(std::regex_match(proposed.utf8_string(), std::regex(R"(DXF_\d{4}(_\d\d){5})"))) << proposed;
    const fs::path written = folder_ / (proposed.utf8_string() + ".dxf");
    ASSERT_TRUE(fs::exists(written));
    EXPECT_TRUE(ezdxf_audits_clean(written));
    // The extension has to be added before the file is written; a file under the bare offered name
    // would mean it was missed.
    EXPECT_FALSE(fs::exists(folder_ / proposed.utf8_string()));
}

TEST_F(results_commands, export_to_a_missing_folder_says_it_cannot_create_the_file)
{
    hand_made_results(0, 2);
    state_.interface_settings.dxf_export_options.export_all_diagrams = false;
    // The folder is there while the file dialog is answered and gone when the export opens the
    // file, so the failure comes from the writing and not from the dialog.
    const fs::path target = folder_ / "missing" / "sheet.dxf";
    wxTEST_DIALOG(press(window_->export_button), t_expect_dxf_options([](t_export_dxf_options_window*) { return wxID_OK; }),
                  choose_file_in_vanishing_folder(target),
                  expect_box(wxID_OK, "Cannot create file: " + target.string(), "Error"));
    // The export reports the error and does not create the folder again.
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST_F(results_commands, cancelled_options_leave_the_stored_options_and_write_nothing)
{
    hand_made_results(0, 2);
    // A copy, not a reference, so that a change of the stored options would show.
    const t_dxf_export_options before = state_.interface_settings.dxf_export_options;
    wxTEST_DIALOG(press(window_->export_button), t_expect_dxf_options([](t_export_dxf_options_window* dialog) {
                      // Something is changed before Cancel, so options stored by mistake would
                      // differ from the copy. No file dialog is listed after this one:
                      // wxTEST_DIALOG fails on a dialog it does not expect, so one opening would
                      // be noticed.
                      dialog->sheet_check->SetValue(!dialog->sheet_check->GetValue());
                      return wxID_CANCEL;
                  }));
    EXPECT_TRUE(state_.interface_settings.dxf_export_options == before);
}

class dxf_options_dialog : public results_commands {
protected:
    // Makes the dialog at the first call and hands out the same one afterwards. It is kept in the
    // program's own global and has the window as its parent, which destroys it along with its
    // other children.
    t_export_dxf_options_window& dialog()
    {
        if (!g_export_dxf_options_window)
            g_export_dxf_options_window =
                new t_export_dxf_options_window(window_, "DXF Options", wxPoint(50, 50), wxSize(450, 340));
        return *g_export_dxf_options_window;
    }
};

TEST_F(dxf_options_dialog, shows_and_reads_back_the_options_by_their_rules)
{
    t_dxf_export_options stored;
    // The dialog shows whole heights: 12.7 appears as "12", cut and not rounded, and is read back
    // as 12.0.
    stored.font_height = 12.7;
    stored.export_all_diagrams = false;
    // One file for all diagrams makes no sense without exporting all, so the dialog shows this
    // stored true as a clear, grey box and reads it back as false.
    stored.export_all_diagrams_in_one_file = true;
    // The two size flags differ on purpose. They share one box, which is ticked if the sheet flag
    // is set, and both come back true.
    stored.export_sheet_size = true;
    stored.export_parts_size = false;
    stored.measurement_unit = 1;
    stored.parts_layer_name = t_wide_string::from_utf8("cut  ");
    dialog().set_options(stored);
    EXPECT_EQ(dialog().font_height_text->GetValue(), "12");
    EXPECT_FALSE(dialog().one_file_check->GetValue());
    EXPECT_FALSE(dialog().one_file_check->IsEnabled());
    EXPECT_EQ(dialog().unit_combo->GetValue(), "Inches");
    // A layer name of blanks alone is read back as "0", the default layer of DXF. The parts layer
    // "cut  " has other characters and keeps its trailing blanks.
    dialog().text_layer_text->ChangeValue("   ");
    t_dxf_export_options read;
    dialog().get_options(read);
    EXPECT_DOUBLE_EQ(read.font_height, 12.0);
    EXPECT_FALSE(read.export_all_diagrams_in_one_file);
    EXPECT_TRUE(read.export_parts_size) << "one box gives both size flags";
    EXPECT_EQ(read.measurement_unit, 1);
    EXPECT_EQ(read.text_layer_name, t_wide_string::from_utf8("0"));
    EXPECT_EQ(read.parts_layer_name, t_wide_string::from_utf8("cut  "));

    // Ticking "export all" frees the one-file box, unticking clears and greys it again.
    dialog().export_all_check->SetValue(true);
    // One event object serves both steps, with its integer set to the new state each time.
    // SetValue alone would not reach the handler that frees or greys the other box.
    wxCommandEvent tick(wxEVT_CHECKBOX, dialog().export_all_check->GetId());
    tick.SetInt(1);
    dialog().export_all_check->GetEventHandler()->ProcessEvent(tick);
    EXPECT_TRUE(dialog().one_file_check->IsEnabled());
    // Ticked here so that the clearing checked below is a real change.
    dialog().one_file_check->SetValue(true);
    dialog().export_all_check->SetValue(false);
    tick.SetInt(0);
    dialog().export_all_check->GetEventHandler()->ProcessEvent(tick);
    EXPECT_FALSE(dialog().one_file_check->IsEnabled());
    EXPECT_FALSE(dialog().one_file_check->GetValue());
}

TEST_F(dxf_options_dialog, a_height_not_above_zero_keeps_the_dialog_open)
{
    for (const char* typed : {"0", "-5"}) {
        dialog().font_height_text->ChangeValue(typed);
        // Starts as true, so the false checked below has to come from validate.
        bool valid = true;
        wxTEST_DIALOG(valid = dialog().validate(), expect_box(wxID_OK, "The value must be greater than zero", "Message"));
        EXPECT_FALSE(valid) << typed;
    }
    // Text that is no number gets a message of its own, with the typed text in it.
    dialog().font_height_text->ChangeValue("abc");
    bool valid = true;
    wxTEST_DIALOG(valid = dialog().validate(), expect_box(wxID_OK, "Invalid number: abc", "Message"));
    EXPECT_FALSE(valid);
    // A fraction passes, though heights from the stored options are shown whole. No dialog is
    // expected from this call.
    dialog().font_height_text->ChangeValue("2.5");
    EXPECT_TRUE(dialog().validate());
}

// ---- images ----

using t_expect_choice = t_expect_dialog<t_choose_save_current_or_all_images_window>;
using t_expect_size = t_expect_dialog<t_image_size_window>;

// The lambda runs later, when the dialog opens, so `all` is captured by value. Ticking one of the
// two radio buttons clears the other.
t_expect_choice choose(bool all)
{
    return t_expect_choice([all](t_choose_save_current_or_all_images_window* dialog) {
        (all ? dialog->all_images_button : dialog->current_image_button)->SetValue(true);
        return wxID_OK;
    });
}

// Keeps the pointer and not a copy of the text, so the argument has to live until the dialog is
// answered; the callers pass string literals.
t_expect_size height(const char* typed)
{
    return t_expect_size([typed](t_image_size_window* dialog) {
        dialog->height_text->ChangeValue(typed);
        return wxID_OK;
    });
}

// An unreadable file gives 0 x 0, which makes the caller's size check fail. The format is found
// from the content, not from the extension.
wxSize image_size(const fs::path& path)
{
    wxImage image;
    if (!image.LoadFile(wxString::FromUTF8(path.string())))
        return wxSize();
    return image.GetSize();
}

TEST_F(results_commands, save_all_numbers_true_shape_sheets_first)
{
    hand_made_results(2, 3);
    // Fixed here because the margin is part of the expected picture sizes below.
    state_.interface_settings.image_margin_2d = 20;
    wxTEST_DIALOG(press(window_->save_image_button), choose(true), height("720"), choose_file(folder_ / "plan.png"));
    EXPECT_TRUE(state_.interface_settings.save_all_images);
    EXPECT_EQ(state_.interface_settings.image_size_to_file, 720);
    // Two true-shape sheets take the numbers 1 and 2, the three boards take 3 to 5.
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(fs::exists(folder_ / ("plan_" + std::to_string(n) + ".png"))) << n;
    EXPECT_FALSE(fs::exists(folder_ / "plan_6.png"));
    // The boards are 1000 x 500: 680 pixels per 500 units of height.
    EXPECT_EQ(image_size(folder_ / "plan_3.png"), wxSize(1400, 720));
    const wxSize nested = image_size(folder_ / "plan_1.png");
    EXPECT_EQ(nested.GetHeight(), 720);
    // The size of the demo sheet is not known here as a plain number, so its drawing is made again
    // and the expected width comes from image_frame with the same height and margin.
    t_drawing drawing;
    drawing_from_nested_sheet(g_optimization_manager->true_shape_results[0], drawing, state_.interface_settings);
    EXPECT_EQ(nested.GetWidth(), image_frame(drawing, 720, 20).width);
    fs::copy_file(folder_ / "plan_1.png", gui_test::screenshot_path("results_image_true_shape.png"),
                  fs::copy_options::overwrite_existing);
    fs::copy_file(folder_ / "plan_3.png", gui_test::screenshot_path("results_image_rectangular.png"),
                  fs::copy_options::overwrite_existing);

    // The size dialog, shown for a look.
    g_image_size_window->Show();
    settle();
    screenshot("results_image_size_dialog.png");
    g_image_size_window->Hide();
}

TEST_F(results_commands, save_current_writes_the_shown_sheet_in_the_format_of_its_name)
{
    hand_made_results(0, 2);
    // Two tolerances in one go: blanks around the height are ignored, and the extension picks the
    // format in capitals too.
    wxTEST_DIALOG(press(window_->save_image_button), choose(false), height(" 300 "), choose_file(folder_ / "one.JPG"));
    EXPECT_FALSE(state_.interface_settings.save_all_images);
    EXPECT_EQ(state_.interface_settings.image_size_to_file, 300);
    wxImage image;
    // The JPEG type is asked for by name, so a file of another format under this name would not
    // load.
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8((folder_ / "one.JPG").string()), wxBITMAP_TYPE_JPEG));
    EXPECT_EQ(image.GetHeight(), 300);
    // Saving the current sheet alone adds no number to the name.
    EXPECT_FALSE(fs::exists(folder_ / "one_1.JPG"));
}

struct t_failed_image_case {
    const char* name;
    const char* file;   // under the test folder
    const char* typed;  // the height
    // The whole message, except for "Cannot save the file: ", to which the test adds the path
    // because the folder is known only at run time.
    const char* message_start;
    bool folder_removed = false;  // the file's folder goes away after the dialog
};

// GoogleTest finds this overload and prints the name of the case; without it a failure would show
// the raw bytes of the struct.
void PrintTo(const t_failed_image_case& c, std::ostream* out) { *out << c.name; }

class failed_images : public results_commands, public testing::WithParamInterface<t_failed_image_case> {};

TEST_P(failed_images, are_reported_and_leave_no_file)
{
    hand_made_results(0, 1);
    // Gives the case of height 40 its meaning, since 2 * 20 is exactly 40.
    state_.interface_settings.image_margin_2d = 20;
    const fs::path target = folder_ / GetParam().file;
    std::string message = GetParam().message_start;
    if (message == "Cannot save the file: ")
        message += target.string();
    // Four dialogs in a fixed order: which images, the height, the file, then the error box. The
    // error comes after the file is chosen, even when it is the height that is wrong.
    wxTEST_DIALOG(press(window_->save_image_button), choose(false), height(GetParam().typed),
                  GetParam().folder_removed ? choose_file_in_vanishing_folder(target) : choose_file(target),
                  expect_box(wxID_OK, message, "Error", true));
    EXPECT_FALSE(fs::exists(target));
    // Checks that no helper file of the save was left next to the target either.
    EXPECT_EQ(save_siblings::left_beside(target), std::vector<std::string>{});
}

// The folder vanishes in the first case, the next two names give no usable format, and in the last
// the margins take up the height: 40 - 2 * 20 leaves 0 pixels for the picture.
INSTANTIATE_TEST_SUITE_P(
    Cases, failed_images,
    testing::Values(t_failed_image_case{"missing_folder", "missing/plan.png", "720", "Cannot save the file: ", true},
                    t_failed_image_case{"extension_alone", ".png", "720", "Cannot save the file: "},
                    t_failed_image_case{"unknown_extension", "plan.gif", "720", "Cannot save the file: "},
                    t_failed_image_case{"height_within_the_margins", "plan.png", "40",
                                        "The image height must be greater than twice the margin"}),
    [](const auto& info) { return std::string(info.param.name); });

// Save → current image → a picture that is there already and cannot be replaced: on a full
// disk of 64 KB, or of mode 0444. The window says it cannot save the file, the old picture
// keeps every byte and no sibling is left beside it.
struct t_kept_image_case {
    const char* name;
    const char* file;
    bool full_disk;  // else the picture is made read-only
};

void PrintTo(const t_kept_image_case& c, std::ostream* out) { *out << c.name; }

class kept_images : public results_commands, public testing::WithParamInterface<t_kept_image_case> {};

TEST_P(kept_images, are_reported_and_keep_every_byte)
{
    const fs::path disk_folder = folder_ / "disk";
    // Optional, because only the full-disk cases need the small disk. It lives to the end of the
    // test, so the picture can still be read for the checks.
    std::optional<small_disk::t_small_disk> disk;
    if (GetParam().full_disk) {
        disk.emplace(disk_folder);
        // A machine that does not allow such a disk skips the case with the reason instead of
        // failing it.
        if (!disk->refusal().empty())
            GTEST_SKIP() << disk->refusal();
    } else {
        fs::create_directories(disk_folder);
    }
    hand_made_results(0, 1);
    state_.interface_settings.image_margin_2d = 20;
    const fs::path target = disk_folder / GetParam().file;
    // The first save makes the old picture and has to succeed, so the disk is filled or the file
    // made read-only only after it.
    wxTEST_DIALOG(press(window_->save_image_button), choose(false), height("300"), choose_file(target));
    const std::string old_bytes = bytes_of(target);
    ASSERT_FALSE(old_bytes.empty());
    if (disk)
        ASSERT_TRUE(disk->fill());
    else
        fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    // Another height than before, so a replaced picture would differ in its size as well as in its
    // bytes.
    wxTEST_DIALOG(press(window_->save_image_button), choose(false), height("720"), choose_file(target),
                  expect_box(wxID_OK, "Cannot save the file: " + target.string(), "Error"));
    EXPECT_EQ(bytes_of(target), old_bytes) << "the old picture was damaged";
    EXPECT_EQ(image_size(target).GetHeight(), 300);
    // The whole folder is listed, not just names like the target's, so a leftover under another
    // name is found too.
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(disk_folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // In the full-disk cases the file that took up the space is there as well. "filler" sorts
    // before "plan", so the expected list is in the sorted order of the other.
    const std::vector<std::string> expected =
        disk ? std::vector<std::string>{"filler", GetParam().file} : std::vector<std::string>{GetParam().file};
    EXPECT_EQ(left, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, kept_images,
                         testing::Values(t_kept_image_case{"png_on_a_full_disk", "plan.png", true},
                                         t_kept_image_case{"jpeg_on_a_full_disk", "plan.jpg", true},
                                         t_kept_image_case{"read_only_png", "plan.png", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Save with the offered name at once: GTK returns "Sheet_<stamp>" without an extension, and
// the selected filter gives the picture its format.
struct t_offered_image_case {
    const char* name;
    // The index of the filter in the file dialog, counted from 0.
    int filter;
    const char* extension;
    wxBitmapType type;
};

void PrintTo(const t_offered_image_case& c, std::ostream* out) { *out << c.name; }

class offered_image_names : public results_commands, public testing::WithParamInterface<t_offered_image_case> {};

TEST_P(offered_image_names, get_the_extension_of_the_selected_filter)
{
    hand_made_results(0, 1);
    wxString proposed;
    // The answer keeps the offered name and just picks the filter, so the format can come from
    // nowhere else.
    wxTEST_DIALOG(press(window_->save_image_button), choose(false), height("300"),
                  keep_offered_name(folder_, proposed, GetParam().filter));
    EXPECT_TRUE(std::regex_match(proposed.utf8_string(), std::regex(R"(Sheet_\d{4}(_\d\d){5})"))) << proposed;
    const fs::path written = folder_ / (proposed.utf8_string() + "." + GetParam().extension);
    wxImage image;
    // Loaded as the type of the case, so both the extension and the content have to follow the
    // filter.
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(written.string()), GetParam().type)) << written;
    EXPECT_EQ(image.GetHeight(), 300);
    EXPECT_FALSE(fs::exists(folder_ / proposed.utf8_string()));
}

// The JPEG filter gives "jpeg" as the extension, not "jpg".
INSTANTIATE_TEST_SUITE_P(Cases, offered_image_names,
                         testing::Values(t_offered_image_case{"png", 0, "png", wxBITMAP_TYPE_PNG},
                                         t_offered_image_case{"jpeg", 1, "jpeg", wxBITMAP_TYPE_JPEG},
                                         t_offered_image_case{"bmp", 2, "bmp", wxBITMAP_TYPE_BMP}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(results_commands, size_dialog_refuses_bad_heights_with_their_messages)
{
    hand_made_results(0, 1);
    // Made directly and stored in the program's global, so validate can be called without a modal
    // loop and the dialog stays there between the cases.
    g_image_size_window = new t_image_size_window(window_, "Image size", 720);
    EXPECT_EQ(g_image_size_window->height_text->GetValue(), "720");
    // A refusal names the text as it was typed; with an empty text the message ends after the
    // colon and its blank.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "The value must be greater than zero: 0"}, {"-5", "The value must be greater than zero: -5"},
        {"4097", "The number is too big!: 4097"},         {"12a", "Invalid number: 12a"},
        {"", "Invalid number: "}};
    for (const auto& [typed, message] : cases) {
        g_image_size_window->height_text->ChangeValue(typed);
        bool valid = true;
        wxTEST_DIALOG(valid = g_image_size_window->validate(), expect_box(wxID_OK, message, "Message"));
        EXPECT_FALSE(valid) << typed;
    }
    // The blanks pass the validation and are dropped when the height is read.
    g_image_size_window->height_text->ChangeValue(" 640 ");
    EXPECT_TRUE(g_image_size_window->validate());
    EXPECT_EQ(g_image_size_window->get_height(), 640);
}

// ---- Properties ----

TEST_F(results_commands, properties_move_and_turn_the_piece_and_refuse_an_empty_x)
{
    run_example("sample");
    t_nested_sheet& sheet = *g_sheet_view.shown_nested_sheet;
    // The first piece alone on a plain sheet of 2000 x 2000: the places typed below are free.
    sheet.pieces.resize(1);
    sheet.holes.clear();
    // The outline may be a polygon or a circle, so the circle is dropped when the polygon is set.
    // The bounding box is brought up to date after the new vertices.
    sheet.main_shape.polygon = t_polygon{};
    sheet.main_shape.circle.reset();
    sheet.main_shape.polygon->set_rectangle(2000, 2000, 0, 0);
    sheet.main_shape.polygon->update_bounding_box();
    g_sheet_view.context_piece = 0;
    // Taken after the resize. The reference stays good because the list does not change its length
    // again in this test.
    t_nested_piece& piece = sheet.pieces[0];
    const double angle = piece.rotated_angle;
    using t_expect_properties = t_expect_dialog<t_piece_properties_window>;
    // Builds the answer for one opening of the dialog: row 1 is X, row 2 is Y and row 6 the angle.
    // Values are captured by copy, as the lambda runs after this one has returned.
    const auto answer = [](const char* x, const char* y, double turn_to) {
        return t_expect_properties([=](t_piece_properties_window* dialog) {
            dialog->grid->SetCellValue(1, 0, x);
            dialog->grid->SetCellValue(2, 0, y);
            dialog->grid->SetCellValue(6, 0, wxString::Format("%g", turn_to));
            return wxID_OK;
        });
    };
    // Gives x, y, width and height of the piece as it stands at the call, so each use below sees
    // the latest move.
    const auto box = [&] {
        const t_shape& s = piece.main_shape;
        return s.polygon ? std::array<double, 4>{s.polygon->min_x, s.polygon->min_y, s.polygon->width, s.polygon->height}
                         : std::array<double, 4>{s.circle->min_x, s.circle->min_y, s.circle->width, s.circle->height};
    };
    const std::array<double, 4> before = box();

    wxTEST_DIALOG(open_properties(window_),
                  t_expect_properties([&](t_piece_properties_window* dialog) {
                      EXPECT_EQ(dialog->grid->GetCellValue(0, 0), piece.main_shape.polygon ? "Polygon" : "Circle");
                      EXPECT_TRUE(dialog->grid->IsReadOnly(3, 0));
                      EXPECT_FALSE(dialog->grid->IsReadOnly(1, 0));
                      // Just X and Y are typed; the angle stays as shown, and the checks below
                      // expect the same size and the same angle.
                      dialog->grid->SetCellValue(1, 0, "0");
                      dialog->grid->SetCellValue(2, 0, "0");
                      return wxID_OK;
                  }));
    EXPECT_NEAR(box()[0], 0.0, 1e-9);
    EXPECT_NEAR(box()[1], 0.0, 1e-9);
    EXPECT_NEAR(box()[2], before[2], 1e-9);
    EXPECT_DOUBLE_EQ(piece.rotated_angle, angle);

    // The move comes first, then the turn about the middle of the moved box. A box of 40 x 20 put
    // at (100, 50) has its middle at (120, 60); after the quarter turn it is 20 x 40 and starts at
    // (110, 40), not at the typed corner.
    wxTEST_DIALOG(open_properties(window_),
                  answer("100", "50", angle + 90));
    EXPECT_DOUBLE_EQ(piece.rotated_angle, angle + 90);
    EXPECT_NEAR(box()[2], before[3], 1e-6) << "a quarter turn exchanges the box's sides";
    EXPECT_NEAR(box()[3], before[2], 1e-6);
    // About the middle of the moved box, (100 + w/2, 50 + h/2).
    EXPECT_NEAR(box()[0] + box()[2] / 2, 100 + before[2] / 2, 1e-6);
    EXPECT_NEAR(box()[1] + box()[3] / 2, 50 + before[3] / 2, 1e-6);
    settle();
    window_->Raise();
    settle();
    screenshot("results_sheet_after_properties.png");

    // Typed half off the sheet's corner: refused with the reason, and the piece stays.
    const std::array<double, 4> kept = box();
    std::vector<t_message> messages;
    {
        // The sink takes the messages sent during this one dialog and gives way again at the end
        // of the block. The refusal is expected there and not as a message box.
        const t_scoped_message_sink sink([&](const t_message& message) { messages.push_back(message); });
        wxTEST_DIALOG(open_properties(window_), answer("-10", "-10", angle + 90));
    }
    ASSERT_EQ(messages.size(), 1u) << "the refusal says why";
    EXPECT_EQ(messages[0].text, "The piece does not fit in the free area.");
    EXPECT_EQ(messages[0].caption, "Message");
    // Compared exactly: a refused move has to leave the box untouched, not merely close.
    EXPECT_EQ(box(), kept);
    EXPECT_DOUBLE_EQ(piece.rotated_angle, angle + 90);

    // An empty X is refused and the dialog stays open, the cursor on the refused value wherever
    // it stood; so is an empty Y.
    wxGrid& grid = *g_piece_properties_window->grid;
    // The cursor starts on another row, so finding it on X afterwards shows that validate moved
    // it.
    grid.SetGridCursor(k_piece_property_row_angle, 0);
    grid.SetCellValue(k_piece_property_row_x, 0, "");
    bool valid = true;
    wxTEST_DIALOG(valid = g_piece_properties_window->validate(), expect_box(wxID_OK, "Invalid number: ", "Message"));
    EXPECT_FALSE(valid);
    EXPECT_EQ(grid.GetGridCursorRow(), k_piece_property_row_x);
    EXPECT_TRUE(grid.IsInSelection(k_piece_property_row_x, 0));
    // X is made good again first, so the validation gets as far as Y.
    grid.SetCellValue(k_piece_property_row_x, 0, "10");
    grid.SetCellValue(k_piece_property_row_y, 0, "y");
    wxTEST_DIALOG(valid = g_piece_properties_window->validate(), expect_box(wxID_OK, "Invalid number: y", "Message"));
    EXPECT_FALSE(valid);
    EXPECT_EQ(grid.GetGridCursorRow(), k_piece_property_row_y);
}

// A piece at its cutter gap from its neighbour, far enough from the origin that the dialog's six
// digits round its corner ("1110.12" for 1110.124567): OK with nothing changed keeps it where it
// stands, bit for bit, and refuses nothing. A changed X is taken at full precision.
TEST_F(results_commands, properties_ok_unchanged_keeps_a_piece_at_its_cutter_gap)
{
    hand_made_results(1, 0);
    t_optimization_manager& m = *g_optimization_manager;
    m.technical_parameters.true_shape.cutter_type = 0;
    m.technical_parameters.true_shape.cutter_diameter = 5;  // 10 between pieces
    t_nested_sheet& sheet = *g_sheet_view.shown_nested_sheet;
    sheet.holes.clear();
    sheet.main_shape.circle.reset();
    sheet.main_shape.polygon = t_polygon{};
    sheet.main_shape.polygon->set_rectangle(3000, 1500, 0, 0);
    sheet.main_shape.polygon->update_bounding_box();
    // The demo sheet has to supply two pieces, because they are reshaped below and not made new.
    ASSERT_GE(sheet.num_pieces(), 2);
    sheet.pieces.resize(2);
    // Two blocks of 100 x 50 side by side, the second 10 right of the first.
    for (int k = 0; k < 2; ++k) {
        t_nested_piece& piece = sheet.pieces[static_cast<std::size_t>(k)];
        piece.holes.clear();
        piece.main_shape.circle.reset();
        piece.main_shape.polygon = t_polygon{};
        // The second block starts at 1000.124567 + 110 = 1110.124567. The first ends at
        // 1100.124567, which leaves exactly the gap of 10 that the cutter needs.
        piece.main_shape.polygon->set_rectangle(100, 50, 1000.124567 + 110.0 * k, 200.5);
        piece.main_shape.polygon->update_bounding_box();
        piece.rotated_angle = 0.0;
    }
    ASSERT_NEAR(sheet.pieces[1].main_shape.polygon->min_x - sheet.pieces[0].main_shape.polygon->max_x, 10.0, 1e-9);
    g_sheet_view.context_piece = 1;
    // A copy, taken before the dialog can change the piece.
    const t_nested_piece before = sheet.pieces[1];
    const auto same_place = [](const t_nested_piece& a, const t_nested_piece& b) {
        // Compares vertices with == and no tolerance, since an unchanged OK must not shift the
        // piece even by a rounding step. The lengths are compared first, so the index stays within
        // both lists.
        const std::vector<t_vertex>& va = a.main_shape.polygon->vertices;
        const std::vector<t_vertex>& vb = b.main_shape.polygon->vertices;
        if (va.size() != vb.size() || a.rotated_angle != b.rotated_angle)
            return false;
        for (std::size_t i = 0; i < va.size(); ++i)
            if (va[i].x != vb[i].x || va[i].y != vb[i].y)
                return false;
        return true;
    };

    std::vector<t_message> messages;
    {
        const t_scoped_message_sink sink([&](const t_message& message) { messages.push_back(message); });
        wxTEST_DIALOG(open_properties(window_),
                      t_expect_dialog<t_piece_properties_window>([](t_piece_properties_window* dialog) {
                          // Taken literally, the shown "1110.12" would move the piece 0.004567 to
                          // the left and leave a gap of 9.995433, less than the 10 required. OK
                          // therefore has to notice that the text was not edited and keep the
                          // exact value.
                          EXPECT_EQ(dialog->grid->GetCellValue(1, 0), "1110.12");
                          return wxID_OK;
                      }));
    }
    // The streamed text is evaluated only when the check fails, and then the list has a first
    // message.
    EXPECT_TRUE(messages.empty()) << messages.front().text;
    EXPECT_TRUE(same_place(sheet.pieces[1], before)) << "moved to x = " << sheet.pieces[1].main_shape.polygon->min_x;

    // X typed a hundredth farther away, with every digit: taken as typed.
    {
        const t_scoped_message_sink sink([&](const t_message& message) { messages.push_back(message); });
        wxTEST_DIALOG(open_properties(window_),
                      t_expect_dialog<t_piece_properties_window>([](t_piece_properties_window* dialog) {
                          // This is 0.01 farther right, so the gap grows to 10.01 and the move is
                          // allowed. The typed digits go beyond what the dialog itself displays.
                          dialog->grid->SetCellValue(1, 0, "1110.134567");
                          return wxID_OK;
                      }));
    }
    EXPECT_TRUE(messages.empty()) << messages.front().text;
    EXPECT_NEAR(sheet.pieces[1].main_shape.polygon->min_x, 1110.134567, 1e-9);
    // Y was not edited, so it is compared exactly, while X may differ by the rounding of the move.
    EXPECT_EQ(sheet.pieces[1].main_shape.polygon->min_y, before.main_shape.polygon->min_y);
}

TEST_F(results_commands, properties_of_a_circle_show_its_diameter)
{
    hand_made_results(1, 0);
    t_nested_sheet& sheet = *g_sheet_view.shown_nested_sheet;
    t_nested_piece circle_piece;
    t_circle circle;
    circle.centre_x = 60;
    circle.centre_y = 70;
    circle.radius = 8;
    // The dialog shows the corner of the box, not the centre, so the box has to be right before
    // the piece is added.
    circle.update_bounding_box();
    circle_piece.main_shape.circle = circle;
    sheet.pieces.push_back(circle_piece);
    // The circle was added at the end, so it has the last index.
    g_sheet_view.context_piece = sheet.num_pieces() - 1;
    wxTEST_DIALOG(open_properties(window_),
                  t_expect_dialog<t_piece_properties_window>([](t_piece_properties_window* dialog) {
                      EXPECT_EQ(dialog->grid->GetCellValue(0, 0), "Circle");
                      // Centre minus radius, 60 - 8 = 52. Rows 3 and 4 are the sides of the box,
                      // both the diameter 2 * 8 = 16.
                      EXPECT_EQ(dialog->grid->GetCellValue(1, 0), "52");
                      EXPECT_EQ(dialog->grid->GetCellValue(3, 0), "16");
                      EXPECT_EQ(dialog->grid->GetCellValue(4, 0), "16");
                      return wxID_CANCEL;
                  }));
    EXPECT_DOUBLE_EQ(sheet.pieces.back().main_shape.circle->centre_x, 60) << "Cancel moves nothing";
}

}  // namespace
