// The main window in-process: what construction builds, the show handler filling the grids
// from the manager, and the two-panel switch.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/testing.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "optimizer/optimization_manager.h"
#include "optimizer/sample_project.h"
#include "settings/app_state.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/x_window_watch.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"

#include <wx/settings.h>
#include "windows/dialogs/progress_dialog_window.h"
#include "windows/main/main_tolq_window.h"
#include "drawing/wx/renderer.h"
#include "drawing/sheet_view.h"

#include <wx/dcclient.h>

namespace {

using gui_test::settle;

// Compares two bitmaps by their RGB bytes alone; wxImage keeps alpha in a separate buffer, which
// is not looked at. GetData() holds three bytes per pixel, so a 16 x 16 picture compares 768
// bytes.
bool same_pixels(const wxBitmap& a, const wxBitmap& b)
{
    const wxImage x = a.ConvertToImage();
    const wxImage y = b.ConvertToImage();
    // The size check must come first: && stops there when the sizes differ, so std::equal never
    // runs past the end of a smaller second buffer.
    return x.GetSize() == y.GetSize() &&
           std::equal(x.GetData(), x.GetData() + 3 * x.GetWidth() * x.GetHeight(), y.GetData());
}

// Builds the window over the sample project but leaves it hidden. Each test can therefore check
// the state construction leaves, or change state_ and the manager first and let Show() pick the
// changes up.
class main_window : public testing::Test {
protected:
    void SetUp() override
    {
        // The tests compare labels with English words, so the language is set before the window is
        // built.
        set_language("English");
        create_start_up_layout(state_);
        // The global only borrows the fixture's member. The state must outlive the window, and
        // TearDown clears the pointer before the member goes away.
        g_app_state = &state_;
        g_optimization_manager = std::make_unique<t_optimization_manager>();
        // The sample's numbers are what the grid tests look for: a first part 120 long, a sixth 30
        // long and no seventh.
        build_sample_project(*g_optimization_manager);
        state_.interface_settings.font = t_font_spec{"DejaVu Sans", 12, false, false};
        state_.interface_settings.font_grid = t_font_spec{"DejaVu Sans", 11, false, false};
        // Far from any margin worked out from a font of this size, so the construction test fails
        // if the constructor leaves the loaded value alone.
        state_.interface_settings.image_margin_2d = 999;  // as a settings file may hold
        // Not zero, because zero is the file dialog's own default and would not show that the
        // setting reached it.
        state_.interface_settings.save_image_filter_index = 1;
        state_.interface_settings.mirror = true;
        // The window starts 450 pixels wide, too narrow for the outer sash position of 500; tests
        // that depend on the layout maximise it first.
        window_ = new t_main_tolq_window("Velmora", wxPoint(50, 50), wxSize(450, 340));
    }
    void TearDown() override
    {
        // Destroy() on a top-level window only queues the deletion. The wxYield() after it lets
        // the deletion happen while the manager and the state still exist; releasing those first
        // could leave the window's clean-up with dangling globals.
        window_->Destroy();
        wxYield();
        g_optimization_manager.reset();
        g_app_state = nullptr;
    }

    t_app_state state_;
    // Not owned through this pointer: wxWidgets windows are ended with Destroy(), never with
    // delete.
    t_main_tolq_window* window_ = nullptr;
};

}  // namespace

// Everything here is read before Show(), so it pins what the constructor alone does; the texts,
// lists and column widths of the settings arrive with the show handler.
TEST_F(main_window, construction_builds_the_frame_with_its_grids)
{
    EXPECT_EQ(g_main_window, window_);
    wxClientDC dc(window_);
    dc.SetFont(label_font(state_.interface_settings.font, 1.0));
    // The margin is the height of a "W" in the interface font at scale 1.0 plus 10 pixels: a text
    // height of 19 would give 29. Measuring here with the same font keeps the check independent of
    // the machine's font rendering.
    EXPECT_EQ(state_.interface_settings.image_margin_2d, dc.GetTextExtent("W").GetHeight() + 10);
    // Save is disabled although the manager already holds parts, because the grid takes them over
    // only when the window is shown.
    EXPECT_FALSE(window_->parts_save_button->IsEnabled());
    EXPECT_FALSE(window_->notebook->IsShown());
    EXPECT_EQ(window_->notebook->GetPageCount(), 0u);
    EXPECT_EQ(window_->parts_grid->GetNumberCols(), 11);
    // Both grids have 50 rows from the start, however few entries the manager's lists hold.
    EXPECT_EQ(window_->parts_grid->GetNumberRows(), 50);
    EXPECT_EQ(window_->stock_grid->GetNumberCols(), 9);
    EXPECT_EQ(window_->stock_grid->GetNumberRows(), 50);
    EXPECT_EQ(window_->parts_shape_button->GetLabel(), "Shape");
    // "New" and "Load" are the labels of construction only; the show replaces them with "Clear"
    // and "Open" from the text catalogue.
    EXPECT_EQ(window_->parts_clear_button->GetLabel(), "New");
    EXPECT_EQ(window_->parts_open_button->GetLabel(), "Load");
    EXPECT_EQ(window_->parts_save_as_button->GetLabel(), "Save as");
    EXPECT_EQ(window_->parts_caption->GetLabel(), "Parts");
    EXPECT_EQ(window_->parts_sizes_check->GetLabel(), "Size");
    EXPECT_EQ(window_->stock_use_it_check->GetLabel(), "Use It");
    EXPECT_EQ(window_->start_button->GetLabel(), "Start");
    // The tab order (creation order) differs from the visual order.
    const wxWindowList& children = window_->start_button->GetParent()->GetChildren();
    // Copied into a vector so that children can be reached by index. The size is asserted before
    // order[5] is read, since a shorter list would make that read run out of bounds.
    std::vector<wxWindow*> order(children.begin(), children.end());
    ASSERT_EQ(order.size(), 7u);
    EXPECT_EQ(order[1], window_->settings_button);
    EXPECT_EQ(order[5], window_->project_button);
    // The cast selects the overload of GetItem that takes an index, not those taking a window or a
    // sizer. The project button is the sixth child created yet stands second in the toolbar.
    EXPECT_EQ(window_->top_toolbar_sizer->GetItem(static_cast<size_t>(1))->GetWindow(), window_->project_button);
}

TEST_F(main_window, showing_fills_the_grids_from_the_manager)
{
    window_->Show();
    // The sash positions checked below can only be reached in a large window; the 450 pixels given
    // at construction could not hold a sash at 500.
    window_->Maximize();
    settle();
    EXPECT_EQ(window_->parts_grid->GetColLabelValue(1), "Length");
    EXPECT_EQ(window_->stock_grid->GetColLabelValue(7), "Priority");
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, 1), "120");
    // Row 5 is the last filled one and row 6 is blank, which shows that the six sample parts are
    // loaded without a gap or a stray entry.
    EXPECT_EQ(window_->parts_grid->GetCellValue(5, 1), "30");
    EXPECT_EQ(window_->parts_grid->GetCellValue(6, 1), "");
    EXPECT_EQ(window_->stock_grid->GetCellValue(2, 1), "400");
    EXPECT_TRUE(window_->parts_grid->modified) << "the parts list holds parts";
    EXPECT_FALSE(window_->stock_grid->modified);
    EXPECT_TRUE(window_->parts_save_button->IsEnabled());
    // The sashes sit at the stored positions once the frame is maximised.
    EXPECT_EQ(window_->outer_splitter->GetSashPosition(), 500);
    EXPECT_EQ(window_->data_splitter->GetSashPosition(), 400);
    gui_test::save_screen_picture(gui_test::screenshot_path("main_window_data_side.png"));
}

TEST_F(main_window, two_panels_move_both_halves_into_the_notebook_and_back)
{
    window_->Show();
    settle();
    window_->set_two_panels(false);  // no pages: nothing happens
    EXPECT_FALSE(window_->notebook->IsShown());
    // Switching on moves the data half to page 0 and the results half to page 1, and hides the
    // splitter that held them.
    window_->set_two_panels(true);
    ASSERT_EQ(window_->notebook->GetPageCount(), 2u);
    EXPECT_EQ(window_->notebook->GetPageText(0), "Data");
    EXPECT_EQ(window_->notebook->GetPageText(1), "Results");
    EXPECT_EQ(window_->notebook->GetSelection(), 0);
    EXPECT_FALSE(window_->outer_splitter->IsShown());
    window_->set_two_panels(false);
    EXPECT_EQ(window_->notebook->GetPageCount(), 0u);
    EXPECT_TRUE(window_->outer_splitter->IsShown());
    EXPECT_TRUE(window_->outer_splitter->IsSplit());
    // The panels are moved, not rebuilt: after switching back the same data panel must have the
    // splitter as its parent again.
    EXPECT_EQ(window_->data_panel->GetParent(), window_->outer_splitter);
}

TEST_F(main_window, construction_builds_the_results_side_blank)
{
    // Before the show: blank toolbar but "XY" and the Accept slot's text, unlabelled view
    // options, nothing to accept.
    EXPECT_EQ(window_->accept_button->GetLabel(), wxString::FromUTF8(txt_accept));
    // These labels are a single space, not an empty string, unlike the view options' check boxes
    // below.
    for (wxButton* button : {window_->save_image_button, window_->export_button, window_->print_sheets_button,
                             window_->preview_button, window_->statistics_button, window_->centering_button})
        EXPECT_EQ(button->GetLabel(), " ");
    EXPECT_EQ(window_->axes_button->GetLabel(), "XY");
    EXPECT_EQ(window_->view_sizes_check->GetLabel(), "");
    EXPECT_EQ(window_->move_piece_check->GetLabel(), "");
    // State 0 means nothing can be accepted, so the button is disabled; 1 offers "Accept" and 2
    // offers "Undo Accept".
    EXPECT_EQ(g_sheet_view.accept_state, 0);
    EXPECT_FALSE(window_->accept_button->IsEnabled());
    EXPECT_FALSE(window_->statistics_button->IsEnabled()) << "no result sheets";
    EXPECT_FALSE(window_->centering_button->IsEnabled());
    EXPECT_TRUE(window_->axes_button->IsEnabled());
    EXPECT_EQ(window_->piece_properties_item->GetItemLabelText(), "Piece properties");
    EXPECT_EQ(window_->change_direction_item->GetItemLabelText(), "Change direction");
    EXPECT_EQ(window_->image_save_dialog->GetFilterIndex(), 1);
    EXPECT_EQ(window_->image_save_dialog->GetMessage(), "Save picture");
    EXPECT_EQ(window_->dxf_save_dialog->GetWildcard(), "AutoCad DXF(.dxf)|*.dxf");
    EXPECT_TRUE(same_pixels(window_->axes_button->GetBitmap(), *window_->axes_up_bitmap)) << "mirror is set";
    // Guards the check before it: if both pictures were alike, matching the "up" one would prove
    // nothing about the mirror setting.
    EXPECT_FALSE(same_pixels(*window_->axes_up_bitmap, *window_->axes_down_bitmap));
    // The strip keeps the room of one row of buttons, and holds no button yet.
    EXPECT_TRUE(window_->sheet_buttons.empty());
    EXPECT_EQ(window_->sheet_button_strip->GetChildren().size(), 0u);
    // A throwaway button that measures the platform's button height. It becomes a child of the
    // strip, so it has to come after the check that the strip has no children; it removes itself
    // when the test's scope ends.
    wxButton probe(window_->sheet_button_strip, wxID_ANY, "");
    // The strip reserves one button's best height plus 6 pixels, so a 30 pixel button gives a
    // strip of 36.
    EXPECT_EQ(window_->sheet_button_strip->GetMinSize().GetHeight(), probe.GetBestSize().GetHeight() + 6);
}

// The settings are changed after construction and before Show(), so each value found afterwards
// must have been read by the show handler.
TEST_F(main_window, showing_applies_the_texts_columns_and_fonts)
{
    // Entry 0 is the width of the row labels, and the grid's columns are shifted by one: entry 2
    // belongs to column 1 and entry 3 to column 2.
    state_.layout->PartsColsWidth.entries[0] = 33;
    state_.layout->PartsColsWidth.entries[2] = 120;  // column 1
    state_.layout->PartsColsWidth.entries[3] = 3;    // column 2: too narrow to use
    state_.layout->show_parts_color_column = false;
    // SetUp built the window with mirror on; turning it off here makes the show swap the axes
    // picture from "up" to "down".
    state_.interface_settings.mirror = false;
    state_.interface_settings.move_pieces = true;
    state_.interface_settings.show_info_2d.show_customer_name_2d = true;
    window_->Show();
    settle();
    EXPECT_EQ(window_->parts_clear_button->GetLabel(), "Clear");
    EXPECT_EQ(window_->parts_open_button->GetLabel(), "Open");
    EXPECT_EQ(window_->parts_caption->GetLabel(), "PIECES");
    EXPECT_EQ(window_->stock_caption->GetLabel(), "STOCK");
    EXPECT_EQ(window_->two_panels_check->GetLabel(), "2 panels");
    EXPECT_EQ(window_->accept_button->GetLabel(), "Accept");
    EXPECT_FALSE(window_->accept_button->IsEnabled());
    EXPECT_EQ(window_->view_waste_check->GetLabel(), "Waste");
    EXPECT_EQ(window_->centering_button->GetLabel(), "Centering");
    EXPECT_EQ(window_->axes_button->GetLabel(), "XY");
    EXPECT_EQ(window_->axes_button->GetToolTipText(),
              "Set the origin and the direction of the axes of coordinates.");
    EXPECT_EQ(window_->piece_properties_item->GetItemLabelText(), "Properties");
    EXPECT_EQ(window_->change_direction_item->GetItemLabelText(), "Change cut direction");
    EXPECT_EQ(window_->delete_cut_item->GetItemLabelText(), "Delete cut");
    EXPECT_EQ(window_->parts_menu->FindItem(k_menu_parts_delete_row)->GetItemLabelText(), "Delete row");
    EXPECT_EQ(window_->parts_menu->FindItem(k_menu_parts_copy)->GetItemLabelText(), "Copy");
    // Columns and their check boxes from the layout.
    EXPECT_EQ(window_->parts_grid->GetRowLabelSize(), 33);
    EXPECT_EQ(window_->parts_grid->GetColSize(1), 120);
    // A stored width of 3 is below what wxGrid accepts, so the column ends up at the grid's
    // minimal width instead of nearly vanishing.
    EXPECT_EQ(window_->parts_grid->GetColSize(2), window_->parts_grid->GetColMinimalAcceptableWidth());
    // The colour column's index is looked up because columns are configurable. The assertion stops
    // the test before a negative index could reach IsColShown.
    const int color = state_.column_settings.parts_columns.color;
    ASSERT_GE(color, 0);
    EXPECT_FALSE(window_->parts_grid->IsColShown(color));
    EXPECT_FALSE(window_->parts_color_check->GetValue());
    EXPECT_TRUE(window_->parts_shape_check->GetValue());
    // View options and the axes picture from the interface settings.
    EXPECT_TRUE(window_->move_piece_check->GetValue());
    EXPECT_TRUE(window_->view_customer_check->GetValue());
    EXPECT_TRUE(same_pixels(window_->axes_button->GetBitmap(), *window_->axes_down_bitmap));
    gui_test::save_screen_picture(gui_test::screenshot_path("main_window_shown.png"));
}

TEST_F(main_window, two_panels_show_selects_results_only_when_sheets_exist)
{
    state_.layout->two_panels = true;
    // One default-constructed result is enough: the choice of page and the enabled buttons depend
    // on the list having an entry, not on its content.
    g_optimization_manager->rectangular_results.emplace_back();
    window_->Show();
    window_->Maximize();
    settle();
    ASSERT_EQ(window_->notebook->GetPageCount(), 2u);
    EXPECT_TRUE(window_->two_panels_check->GetValue());
    EXPECT_EQ(window_->notebook->GetSelection(), 1);
    EXPECT_TRUE(window_->statistics_button->IsEnabled());
    EXPECT_TRUE(window_->move_piece_check->IsEnabled());
    EXPECT_FALSE(window_->accept_button->IsEnabled()) << "results shown at start-up cannot be accepted";
    gui_test::save_screen_picture(gui_test::screenshot_path("two_panels_results.png"));

    // Bar results alone are nothing the canvas can show.
    g_optimization_manager->rectangular_results.clear();
    g_optimization_manager->linear_results.emplace_back();
    // Hiding and showing again runs the show handler a second time, now with bar results only. It
    // must go back to the Data page and disable Statistics, undoing what the first show set.
    window_->Hide();
    window_->Show();
    settle();
    EXPECT_EQ(window_->notebook->GetSelection(), 0);
    EXPECT_FALSE(window_->statistics_button->IsEnabled());
}

TEST_F(main_window, accept_button_follows_the_accept_state)
{
    window_->Show();
    settle();
    // Starts with 2 because the show already left the label at "Accept"; a call that did nothing
    // would be noticed at once.
    g_sheet_view.accept_state = 2;
    window_->update_results_button();
    EXPECT_EQ(window_->accept_button->GetLabel(), "Undo Accept");
    EXPECT_TRUE(window_->accept_button->IsEnabled());
    g_sheet_view.accept_state = 7;  // not a state: the button stays as it was
    window_->update_results_button();
    EXPECT_EQ(window_->accept_button->GetLabel(), "Undo Accept");
    // Going back to 1 shows that the unknown value 7 did not leave the button stuck.
    g_sheet_view.accept_state = 1;
    window_->update_results_button();
    EXPECT_EQ(window_->accept_button->GetLabel(), "Accept");
    EXPECT_TRUE(window_->accept_button->IsEnabled());
}

// The frame listens to the grids' keys and lets them through: arrows move and typing edits.
TEST_F(main_window, grid_keys_reach_both_grids)
{
    window_->Show();
    window_->Maximize();
    settle();
    // Naming wxGrid* as the list's type converts both grids to their common base, so one loop body
    // serves both.
    for (wxGrid* grid : std::initializer_list<wxGrid*>{window_->parts_grid, window_->stock_grid}) {
        grid->SetGridCursor(0, 4);
        grid->SetFocus();
        // The simulator sends real key input to whatever has the focus, so the focus change must
        // be finished before the first key.
        settle();
        wxUIActionSimulator input;
        input.Char(WXK_DOWN);
        input.Char(WXK_DOWN);
        settle();
        // Two presses of Down from row 0 lead to row 2. A frame handler that swallowed the keys
        // would leave the cursor at row 0.
        EXPECT_EQ(grid->GetGridCursorRow(), 2);
        input.Text("zz");
        // Typing opens the cell editor, and Return commits it; without Return the text would still
        // be in the editor and not in the cell.
        input.Char(WXK_RETURN);
        settle();
        EXPECT_EQ(grid->GetCellValue(2, 4), "zz");
    }
}

namespace {

// One way of arriving at a show: what the manager holds, what the stock grid's flag was and
// whether the window had been shown before.
struct t_show_flags_case {
    const char* name;
    bool parts;           // the manager holds parts
    bool stock_modified;  // the stock grid was edited before the show
    bool shown_before;    // a second show (hide, then show again)
};

// Deriving from main_window gives every case its own window and manager; the second base only
// supplies GetParam().
class show_flags : public main_window, public testing::WithParamInterface<t_show_flags_case> {};

}  // namespace

// Showing the window: the parts grid counts as modified exactly when parts exist (and Save
// follows it); the stock grid never does, whatever it was before.
TEST_P(show_flags, follow_the_manager_lists)
{
    const t_show_flags_case& c = GetParam();
    if (!c.parts)
        g_optimization_manager->parts.clear();
    if (c.shown_before) {
        window_->Show();
        settle();
        window_->Hide();
        settle();
    }
    window_->stock_grid->modified = c.stock_modified;
    // Set to the opposite of the expected result, so the check passes only if the show really
    // writes the flag: with parts it goes in as false and must come out as true.
    window_->parts_grid->modified = !c.parts;
    window_->Show();
    settle();
    EXPECT_EQ(window_->parts_grid->modified, c.parts);
    EXPECT_EQ(window_->parts_save_button->IsEnabled(), c.parts);
    EXPECT_FALSE(window_->stock_grid->modified);
    EXPECT_EQ(window_->stock_grid->GetCellValue(0, 1), "500") << "the stock is loaded again";
}

// The generator turns each case's name into the end of the test's name, so names must be unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(cases, show_flags,
                         testing::Values(t_show_flags_case{"parts_and_clean_stock", true, false, false},
                                         t_show_flags_case{"parts_and_edited_stock", true, true, false},
                                         t_show_flags_case{"no_parts_and_edited_stock", false, true, false},
                                         t_show_flags_case{"shown_again_with_edited_stock", true, true, true}),
                         [](const testing::TestParamInfo<t_show_flags_case>& info) { return info.param.name; });

// Every popup menu command reaches the frame by its id alone, and every toolbar control has
// its handler: a command nobody handles would fall through to the toolkit.
TEST_F(main_window, every_command_has_a_handler)
{
    for (const int id : {1000, 1001, 1002, 1003, 1004, 1013, 1014, 1015, 1016, 1100, 1101}) {
        // The event carries an id and no source object, just enough to prove that the id alone
        // finds the handler.
        wxCommandEvent event(wxEVT_MENU, id);
        EXPECT_TRUE(window_->GetEventHandler()->ProcessEvent(event)) << id;
    }
    // The counter-check: ProcessEvent returns false for an id without a handler, so the true
    // results in the loop above mean something.
    wxCommandEvent unknown(wxEVT_MENU, 1005);
    EXPECT_FALSE(window_->GetEventHandler()->ProcessEvent(unknown));
    // Start runs the (empty) grids: its progress dialog shows until the end of the run closes it.
    gui_test::g_real_modal_dialogs = [](wxDialog* dialog) { return dialog == g_progress_dialog_window; };
    // The shape buttons work on the row under the cursor, so both grids get one before the buttons
    // are pressed.
    window_->parts_grid->SetGridCursor(0, 0);
    window_->stock_grid->SetGridCursor(0, 0);
    for (wxButton* button :
         {window_->start_button, window_->project_button, window_->settings_button, window_->interface_button,
          window_->about_button, window_->updates_button, window_->parts_shape_button, window_->parts_clear_button,
          window_->parts_open_button, window_->parts_save_button, window_->parts_save_as_button,
          window_->parts_print_button, window_->stock_shape_button, window_->stock_clear_button,
          window_->stock_print_button, window_->stock_import_button, window_->accept_button,
          window_->save_image_button, window_->export_button, window_->print_sheets_button, window_->preview_button,
          window_->statistics_button, window_->axes_button, window_->centering_button}) {
        // The event goes straight to the button's handler chain, which does not ask whether the
        // button is enabled. Buttons that are disabled at this point, such as Save, are exercised
        // too.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        if (button == window_->project_button) {
            // The selector opens; closed as Escape closes it.
            wxTEST_DIALOG(EXPECT_TRUE(button->GetEventHandler()->ProcessEvent(event)), wxExpectAny(0));
            // Skips the plain dispatch at the end of the loop, which would open the selector again
            // with nothing set up to close it.
            continue;
        }
        if (button == window_->settings_button || button == window_->interface_button ||
            button == window_->about_button || button == window_->updates_button ||
            button == window_->statistics_button) {
            // Each opens its dialog, cancelled here; the update check gets an address it
            // refuses before any connection and says so in a box.
            setenv("VELMORA_UPDATE_ADDRESS", "none", 1);
            // wxExpectAny accepts whichever dialog opens and answers it with Cancel. The macro
            // also fails when no dialog appears, so this checks both the handler and that it opens
            // something.
            wxTEST_DIALOG(EXPECT_TRUE(button->GetEventHandler()->ProcessEvent(event)), wxExpectAny(wxID_CANCEL));
            // The environment belongs to the whole process, so the address is removed before the
            // next button or test can see it.
            unsetenv("VELMORA_UPDATE_ADDRESS");
            continue;
        }
        // The file, print and question dialogs of the panels and the shape editor of the
        // cursor rows open once each and are cancelled (the parts are saved, so Open asks
        // nothing first).
        window_->parts_grid->modified = false;
        if (button == window_->parts_shape_button || button == window_->stock_shape_button ||
            button == window_->parts_open_button || button == window_->parts_save_button ||
            button == window_->parts_save_as_button || button == window_->parts_print_button ||
            button == window_->stock_clear_button || button == window_->stock_print_button ||
            button == window_->stock_import_button) {
            wxTEST_DIALOG(EXPECT_TRUE(button->GetEventHandler()->ProcessEvent(event)), wxExpectAny(wxID_CANCEL));
            continue;
        }
        // Left for this line are Start, the parts' Clear, Accept, the axes button and the buttons
        // for pictures, export, printing, preview and centering, which are pressed without any
        // answer prepared for a dialog.
        EXPECT_TRUE(button->GetEventHandler()->ProcessEvent(event)) << button->GetLabel();
    }
    // The hook is global; left in place it would go on deciding which dialogs run for real in the
    // tests that follow.
    gui_test::g_real_modal_dialogs = nullptr;
    // Start hands work to the worker thread. It has to run dry, and the events it posted be
    // handled by wxYield(), before the fixture destroys the window.
    window_->worker_thread.wait_until_empty(std::chrono::milliseconds(5));
    wxYield();
    for (wxCheckBox* check :
         {window_->two_panels_check, window_->parts_shape_check, window_->parts_sizes_check,
          window_->parts_mirror_check, window_->parts_customer_check, window_->parts_color_check,
          window_->parts_use_it_check, window_->stock_shape_check, window_->stock_sizes_check,
          window_->stock_priority_check, window_->stock_use_it_check, window_->view_sizes_check,
          window_->view_waste_check, window_->view_label_check, window_->view_customer_check,
          window_->view_color_check, window_->move_piece_check}) {
        // A fresh command event carries the value 0, so a handler asking the event sees
        // "unchecked"; the box's own state is not changed by this.
        wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
        event.SetEventObject(check);
        EXPECT_TRUE(check->GetEventHandler()->ProcessEvent(event)) << check->GetLabel();
    }
}

// A second call shows the catalogue as it is now, UTF-8 texts included; the fixed English
// literals stay.
TEST_F(main_window, texts_follow_the_catalogue_again)
{
    // The first show applies the catalogue once, so the direct call below is truly a second one
    // and must overwrite labels already set.
    window_->Show();
    settle();
    write_ui_text(txt_clear, "Löschen");
    write_ui_text(txt_properties, "Eigenschaften");
    window_->apply_ui_texts();
    // FromUTF8 decodes the bytes explicitly; a plain narrow literal would be read in the current
    // locale and could spoil the "ö".
    EXPECT_EQ(window_->parts_clear_button->GetLabel(), wxString::FromUTF8("Löschen"));
    // Both Clear buttons share one catalogue entry, so a single write changes the two of them.
    EXPECT_EQ(window_->stock_clear_button->GetLabel(), wxString::FromUTF8("Löschen"));
    EXPECT_EQ(window_->piece_properties_item->GetItemLabelText(), "Eigenschaften");
    EXPECT_EQ(window_->start_button->GetLabel(), "Start");
    EXPECT_EQ(window_->stock_menu->FindItem(k_menu_stock_paste)->GetItemLabelText(), "Paste");
    // The catalogue is shared by the whole process, so English is selected again after the two
    // entries were overwritten.
    set_language("English");
}
