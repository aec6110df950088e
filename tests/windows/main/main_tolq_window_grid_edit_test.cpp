// Editing in the main window's grids, in-process on the real window: the edit check, the
// truth and colour cells, copy and paste through the clipboard, the keys, the grids' menu
// commands and the hand-off of a row's shape to a scripted shape editor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/log.h>
#include <wx/colordlg.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/testing.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "core/message_sink.h"
#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "optimizer/sample_project.h"
#include "project/program_paths.h"
#include "project/project_file.h"
#include "project/record_files.h"
#include "settings/app_state.h"
#include "tests/core/geometry_test_shapes.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/x_window_watch.h"
#include "tests/windows/main/main_window_test_support.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"
#include "windows/grids/grid_cell_table.h"
#include "windows/main/main_tolq_window.h"
#include "windows/main/shape_editor_seam.h"
#include "windows/manual_drawings/manual_draw_shapes_window.h"

namespace {

using main_window_test::t_fake_editor;

using main_window_test::t_expect_dialog;
using main_window_test::type_into;
using main_window_test::settle;
using main_window_test::wait_until;
using main_window_test::send_command;
using namespace std::chrono_literals;

// The colour dialog closes with OK and the given colour chosen, or cancelled. wxGTK reads the
// colour back from its native widget after the modal hook answered, so the colour data goes
// into the widget too (through the dialog's own protected copy function).
class t_expect_colour : public wxExpectModalBase<wxColourDialog, t_expect_colour> {
public:
    explicit t_expect_colour(const wxColour& colour, int answer = wxID_OK) : colour_(colour), answer_(answer) {}

protected:
    struct t_access : wxColourDialog {
        static constexpr auto data_to_widget = &t_access::ColourDataToDialog;
    };
    int OnInvoked(wxColourDialog* dialog) const override
    {
        dialog->GetColourData().SetColour(colour_);
        (dialog->*t_access::data_to_widget)();
        return answer_;
    }

private:
    wxColour colour_;
    int answer_;
};

// A message box answered with `answer`; its caption, text and buttons are kept for the test.
struct t_seen_box {
    wxString caption;
    wxString message;
    long style = 0;
};

class t_expect_box : public wxExpectModalBase<wxMessageDialog, t_expect_box> {
public:
    t_expect_box(int answer, t_seen_box& seen) : answer_(answer), seen_(&seen) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        seen_->caption = dialog->GetCaption();
        seen_->message = dialog->GetMessage();
        seen_->style = dialog->GetMessageDialogStyle();
        return answer_;
    }

private:
    int answer_;
    t_seen_box* seen_;
};

class grid_edit : public testing::Test {
protected:
    void SetUp() override
    {
        set_language("English");
        create_start_up_layout(state_);
        g_app_state = &state_;
        // Every column the clicks reach is shown, and the data side is wide enough for them.
        t_interface_layout& layout = *state_.layout;
        layout.show_parts_shape_column = layout.show_parts_size_columns = layout.show_parts_mirror_column = true;
        layout.show_parts_color_column = layout.show_parts_use_it_column = true;
        layout.show_stock_shape_column = layout.show_stock_size_columns = layout.show_stock_use_it_column = true;
        layout.BasicDataWidth = 1000;
        g_optimization_manager = std::make_unique<t_optimization_manager>();
        build_sample_project(*g_optimization_manager);
        set_shape_editor(&editor_);
        window_ = new t_main_tolq_window("Velmora", wxPoint(50, 50), wxSize(450, 340));
        // Not maximised: the frame places its sashes only at the process's first maximisation.
        window_->SetSize(wxSize(1500, 950));
        window_->Show();
        settle();
        parts_ = window_->parts_grid;
        stock_ = window_->stock_grid;
        parts_->modified = false;
        window_->parts_save_button->Enable(false);
    }
    void TearDown() override
    {
        set_shape_editor(nullptr);
        window_->Destroy();
        wxYield();
        g_sheet_view.shown_rectangular_sheet = nullptr;
        g_sheet_view.shown_nested_sheet = nullptr;
        g_optimization_manager.reset();
        g_app_state = nullptr;
    }

    // One rectangular result sheet with a placed part of part 0 and one of part 1, shown,
    // from the fifth run, ready to be accepted.
    void put_results()
    {
        t_rectangular_sheet_result sheet;
        sheet.board.length = t_mixed_number::from_double(1000);
        sheet.board.width = t_mixed_number::from_double(500);
        sheet.quantity = 1;
        for (const int part : {0, 1}) {
            t_placed_part placed;
            placed.length = placed.width = t_mixed_number::from_double(100);
            placed.top = {t_mixed_number::from_double(200.0 * part), t_mixed_number::from_double(0)};
            placed.bottom = {t_mixed_number::from_double(200.0 * part + 100), t_mixed_number::from_double(100)};
            placed.row_index = part;
            sheet.pieces.push_back(placed);
        }
        g_optimization_manager->rectangular_results.push_back(sheet);
        g_optimization_manager->technical_parameters.true_shape.random_seed = 5;
        g_sheet_view.shown_rectangular_sheet = &g_optimization_manager->rectangular_results[0];
        g_sheet_view.zoom = 0.5;
        g_sheet_view.accept_state = 1;
    }

    void expect_results_discarded()
    {
        EXPECT_TRUE(g_optimization_manager->rectangular_results.empty());
        EXPECT_EQ(g_optimization_manager->technical_parameters.true_shape.random_seed, 0);
        EXPECT_EQ(g_sheet_view.accept_state, 0);
    }

    void expect_results_kept()
    {
        EXPECT_EQ(g_optimization_manager->rectangular_results.size(), 1u);
        EXPECT_EQ(g_optimization_manager->technical_parameters.true_shape.random_seed, 5);
        EXPECT_EQ(g_sheet_view.accept_state, 1);
    }

    // What the grid does before it stores an edited text: asks its handler, which may veto.
    bool edit_cell(wxGrid& grid, int row, int column, const wxString& text)
    {
        wxGridEvent event(grid.GetId(), wxEVT_GRID_CELL_CHANGING, &grid, row, column);
        event.SetString(text);
        grid.GetEventHandler()->ProcessEvent(event);
        if (event.IsAllowed())
            grid.SetCellValue(row, column, text);
        return event.IsAllowed();
    }

    // A real click in the middle of the cell, once the toolkit's double-click time has passed
    // since the last one, so the two are never taken for a double click.
    void click_cell(wxGrid& grid, int row, int column)
    {
        gui_test::wait_past_double_click_time();
        gui_test::click_cell(grid, row, column);
    }

    void press(wxGrid& grid, int key, int modifiers = wxMOD_NONE)
    {
        grid.SetFocus();
        settle();
        wxUIActionSimulator input;
        input.Char(key, modifiers);
        settle();
    }

    const t_part_columns& pc() const { return state_.column_settings.parts_columns; }
    const t_stock_columns& sc() const { return state_.column_settings.stock_columns; }
    const t_part_shape* shape_of(wxGrid& grid, int shape_column, int row)
    {
        return t_grid_cell_table(grid, shape_column).shape(row);
    }

    t_app_state state_;
    t_main_tolq_window* window_ = nullptr;
    t_parts_grid* parts_ = nullptr;
    t_stock_grid* stock_ = nullptr;
    t_fake_editor editor_;
    std::vector<t_message> messages_;
    t_scoped_message_sink sink_{[this](const t_message& m) { messages_.push_back(m); }};
};

wxString clipboard_text()
{
    wxClipboardLocker clipboard;
    wxTextDataObject data;
    return !!clipboard && wxTheClipboard->GetData(data) ? data.GetText() : wxString("<no text>");
}

void set_clipboard_text(const wxString& text)
{
    wxClipboardLocker clipboard;
    wxTheClipboard->SetData(new wxTextDataObject(text));
}

enum class t_column { length, quantity, price, priority };

struct t_edit_case {
    const char* name;
    bool stock;
    t_column column;
    const char* typed;
    double precision;
    const char* message;  // nullptr: taken
};

class edit_check : public grid_edit, public testing::WithParamInterface<t_edit_case> {};

}  // namespace

TEST_P(edit_check, refuses_with_the_message_and_keeps_the_old_text)
{
    const t_edit_case& c = GetParam();
    g_optimization_manager->technical_parameters.rectangular.precision = c.precision;
    wxGrid& grid = c.stock ? static_cast<wxGrid&>(*stock_) : *parts_;
    const int column = c.column == t_column::length     ? (c.stock ? sc().length : pc().length)
                       : c.column == t_column::quantity ? (c.stock ? sc().quantity : pc().quantity)
                       : c.column == t_column::price    ? sc().price
                                                        : sc().priority;
    grid.SetCellValue(1, column, "7");
    const bool taken = edit_cell(grid, 1, column, c.typed);
    EXPECT_EQ(taken, c.message == nullptr);
    if (c.message) {
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].text, c.message);
        EXPECT_EQ(messages_[0].caption, "Message");
        EXPECT_EQ(grid.GetCellValue(1, column), "7");
    } else {
        EXPECT_TRUE(messages_.empty());
        EXPECT_EQ(grid.GetCellValue(1, column), c.typed) << "stored as typed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, edit_check,
    testing::Values(t_edit_case{"quantity_text", false, t_column::quantity, "abc", 0.0, "Invalid number:abc"},
                    t_edit_case{"quantity_trailing_blanks", false, t_column::quantity, "x  ", 0.0, "Invalid number:x"},
                    t_edit_case{"quantity_with_sign", false, t_column::quantity, "+2", 0.0, nullptr},
                    t_edit_case{"length_below_precision", false, t_column::length, "0.5", 1.0, "Invalid number:0.5"},
                    t_edit_case{"length_zero_precision_zero", false, t_column::length, "0", 0.0, nullptr},
                    t_edit_case{"stock_length_below_precision", true, t_column::length, "0.001", 0.01,
                                "Invalid number:0.001"},
                    t_edit_case{"stock_price_negative", true, t_column::price, "-1", 0.0, "Invalid number:-1"},
                    t_edit_case{"stock_price", true, t_column::price, "2.5", 0.0, nullptr},
                    t_edit_case{"stock_priority_negative", true, t_column::priority, "-1", 0.0, "Invalid number:-1"}),
    [](const testing::TestParamInfo<t_edit_case>& info) { return info.param.name; });

struct t_refused_typing_case {
    const char* name;
    bool stock;
    int key;  // the key that ends the edit and would move the cursor on
};

class refused_typing : public grid_edit, public testing::WithParamInterface<t_refused_typing_case> {};

// A Length typed beyond the largest coordinate a file keeps, refused in its box: the cursor and
// the keyboard focus stay on the refused cell, drawn so, whichever key ended the edit, and the
// text typed next lands there, not in the row below or the cell beside.
TEST_P(refused_typing, leaves_the_cursor_and_the_focus_on_the_refused_cell)
{
    const t_refused_typing_case& c = GetParam();
    wxGrid& grid = c.stock ? static_cast<wxGrid&>(*stock_) : *parts_;
    const int length = c.stock ? sc().length : pc().length;
    const int row = 0;
    grid.SetCellValue(row, length, "7");
    const wxString below = grid.GetCellValue(row + 1, length);
    const wxString beside = grid.GetCellValue(row, length + 1);
    const std::string name = std::string("refused_typing_") + c.name;
    {
        main_window_test::t_real_message_boxes boxes(name + "_box.png");
        grid.SetGridCursor(row, length);
        grid.SetFocus();
        settle();
        wxUIActionSimulator input;
        input.Text("2e15");
        input.Char(c.key);
        EXPECT_TRUE(wait_until([&] { return boxes.closed > 0; }, 60s)) << "no box came and went";
        EXPECT_EQ(boxes.messages.size(), 1u);
    }
    EXPECT_TRUE(wait_until(
        [&] {
            return grid.GetGridCursorRow() == row && grid.GetGridCursorCol() == length && grid.HasFocus() &&
                   !grid.IsCellEditControlShown();
        },
        30s))
        << "the cursor on (" << grid.GetGridCursorRow() << ", " << grid.GetGridCursorCol() << "), the focus "
        << (grid.HasFocus() ? "in" : "not in") << " the grid";
    EXPECT_EQ(grid.GetCellValue(row, length), "7") << "the old text kept";
    EXPECT_TRUE(grid.IsInSelection(row, length));
    EXPECT_TRUE(gui_test::wait_until_painted(grid.GetGridWindow(), 30s));
    main_window_test::screenshot(name + ".png");

    wxUIActionSimulator input;
    input.Text("12");
    input.Char(WXK_RETURN);
    settle();
    EXPECT_TRUE(wait_until([&] { return grid.GetCellValue(row, length) == "12"; }, 20s))
        << "the refused cell holds \"" << grid.GetCellValue(row, length).utf8_string() << "\"";
    EXPECT_EQ(grid.GetCellValue(row + 1, length), below);
    EXPECT_EQ(grid.GetCellValue(row, length + 1), beside);
}

INSTANTIATE_TEST_SUITE_P(keys, refused_typing,
                         testing::Values(t_refused_typing_case{"parts_return", false, WXK_RETURN},
                                         t_refused_typing_case{"parts_tab", false, WXK_TAB},
                                         t_refused_typing_case{"stock_return", true, WXK_RETURN}),
                         [](const testing::TestParamInfo<t_refused_typing_case>& info) { return info.param.name; });

// The same check when the user types into the cell and presses Enter.
TEST_F(grid_edit, typed_quantity_is_checked)
{
    const int quantity = pc().quantity;
    parts_->SetCellValue(0, quantity, "3");
    type_into(*parts_, 0, quantity, "abc");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Invalid number:abc");
    EXPECT_EQ(parts_->GetCellValue(0, quantity), "3");
    type_into(*parts_, 0, quantity, "+2");
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(parts_->GetCellValue(0, quantity), "+2");
    EXPECT_TRUE(parts_->modified);
}

TEST_F(grid_edit, an_accepted_edit_discards_the_results)
{
    put_results();
    EXPECT_TRUE(edit_cell(*parts_, 0, pc().material, "oak"));
    expect_results_discarded();
    EXPECT_TRUE(parts_->modified);
    EXPECT_TRUE(window_->parts_save_button->IsEnabled());

    put_results();
    EXPECT_FALSE(edit_cell(*parts_, 0, pc().quantity, "0"));
    expect_results_kept();

    EXPECT_TRUE(edit_cell(*stock_, 0, sc().label, "board"));
    expect_results_discarded();
    EXPECT_TRUE(stock_->modified);
}

// A new size turns a drawn part into a rectangle; a size typed into an empty cell keeps it.
TEST_F(grid_edit, size_edit_over_a_size_drops_the_shape)
{
    for (const int row : {0, 7}) {
        t_grid_cell_table cells(*parts_, pc().shape);
        auto shape = std::make_unique<t_part_shape>();
        shape->main_shape = ::rectangle_shape(0, 0, 100, 50);
        cells.set_shape(row, std::move(shape));
    }
    parts_->SetCellValue(0, pc().length, "100");
    parts_->SetCellValue(7, pc().length, "");
    EXPECT_TRUE(edit_cell(*parts_, 0, pc().length, "120"));
    EXPECT_EQ(shape_of(*parts_, pc().shape, 0), nullptr);
    EXPECT_TRUE(edit_cell(*parts_, 7, pc().length, "120"));
    EXPECT_NE(shape_of(*parts_, pc().shape, 7), nullptr);
}

TEST_F(grid_edit, use_it_click_greys_the_row_and_a_second_restores_it)
{
    const int use_it = pc().use_it;
    ASSERT_EQ(parts_->GetCellValue(1, use_it), "1");
    put_results();
    click_cell(*parts_, 1, use_it);
    EXPECT_EQ(parts_->GetCellValue(1, use_it), "");
    EXPECT_EQ(parts_->GetCellTextColour(1, pc().length), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    expect_results_discarded();
    EXPECT_TRUE(parts_->modified);
    EXPECT_TRUE(window_->parts_save_button->IsEnabled());
    gui_test::save_screen_picture(gui_test::screenshot_path("grid_edit_use_it.png"));

    put_results();
    click_cell(*parts_, 1, use_it);
    EXPECT_EQ(parts_->GetCellValue(1, use_it), "1");
    EXPECT_EQ(parts_->GetCellTextColour(1, pc().length), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    expect_results_discarded();
}

TEST_F(grid_edit, mirroring_and_stock_use_it_toggle_and_discard)
{
    const int mirroring = pc().mirroring;
    parts_->SetCellValue(2, mirroring, "");
    put_results();
    click_cell(*parts_, 2, mirroring);
    EXPECT_EQ(parts_->GetCellValue(2, mirroring), "1");
    expect_results_discarded();
    put_results();
    click_cell(*parts_, 2, mirroring);
    EXPECT_EQ(parts_->GetCellValue(2, mirroring), "");
    expect_results_discarded();

    put_results();
    click_cell(*stock_, 0, sc().use_it);
    EXPECT_EQ(stock_->GetCellValue(0, sc().use_it), "");
    EXPECT_EQ(stock_->GetCellTextColour(0, sc().length), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    expect_results_discarded();
    EXPECT_TRUE(stock_->modified);
}

namespace {

bool drawing_has_fill(const t_drawing& drawing, int32_t colour)
{
    for (const t_drawing_layer& layer : drawing.layers)
        for (const t_drawing_rectangle& rectangle : layer.rectangles)
            if (rectangle.fill_colour == colour)
                return true;
    return false;
}

}  // namespace

// An empty row above: the row number (2) is not the part's index (1).
TEST_F(grid_edit, colour_recolours_the_pieces_of_the_rows_part_and_keeps_the_results)
{
    const int color = pc().color;
    parts_->SetCellValue(1, pc().length, "");
    put_results();
    const wxColour chosen(10, 20, 30);
    const int32_t packed = 10 + 20 * 256 + 30 * 65536;
    wxTEST_DIALOG(edit_part_colour(*window_, 2), t_expect_colour(chosen));
    EXPECT_EQ(parts_->GetCellBackgroundColour(2, color).GetAsString(wxC2S_HTML_SYNTAX), chosen.GetAsString(wxC2S_HTML_SYNTAX));
    const t_rectangular_sheet_result& sheet = g_optimization_manager->rectangular_results.at(0);
    EXPECT_EQ(sheet.pieces[0].color, 0xFFFFFF);
    EXPECT_EQ(sheet.pieces[1].color, packed);
    EXPECT_TRUE(drawing_has_fill(g_sheet_view.drawing, packed)) << "the shown sheet is drawn again";
    expect_results_kept();
    EXPECT_TRUE(parts_->modified);

    parts_->modified = false;
    const wxColour before = parts_->GetCellBackgroundColour(3, color);
    wxTEST_DIALOG(edit_part_colour(*window_, 3), t_expect_colour(*wxRED, wxID_CANCEL));
    EXPECT_EQ(parts_->GetCellBackgroundColour(3, color), before);
    EXPECT_FALSE(parts_->modified);

    // A click on the Color cell opens the same dialog, and Save follows the flag.
    wxTEST_DIALOG(click_cell(*parts_, 0, color), t_expect_colour(chosen));
    EXPECT_EQ(sheet.pieces[0].color, packed);
    EXPECT_TRUE(window_->parts_save_button->IsEnabled());
}

namespace {

struct t_copy_case {
    const char* name;
    bool fill_first;
    const char* expected;
};

class copy_keys : public grid_edit, public testing::WithParamInterface<t_copy_case> {};

}  // namespace

TEST_P(copy_keys, ctrl_c_puts_the_selection_on_the_clipboard)
{
    parts_->SetCellValue(0, 1, GetParam().fill_first ? "A" : "");
    parts_->SetCellValue(0, 3, "B");
    parts_->SetCellValue(2, 2, "C");
    parts_->SetGridCursor(4, 4);
    parts_->ClearSelection();
    parts_->SelectBlock(0, 1, 0, 1, true);
    if (GetParam().fill_first)
        parts_->SelectBlock(0, 3, 0, 3, true);
    parts_->SelectBlock(2, 2, 2, 2, true);
    // The grid's own copy stays out: it would warn about several blocks.
    auto* log = new wxLogBuffer;
    wxLog* previous = wxLog::SetActiveTarget(log);
    press(*parts_, 'C', wxMOD_CONTROL);
    wxLog::SetActiveTarget(previous);
    EXPECT_EQ(log->GetBuffer(), "");
    delete log;
    EXPECT_EQ(clipboard_text(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(cases, copy_keys,
                         testing::Values(t_copy_case{"three_cells", true, "A\tB\nC"},
                                         t_copy_case{"empty_first_cell", false, "C"}),
                         [](const testing::TestParamInfo<t_copy_case>& info) { return info.param.name; });

TEST_F(grid_edit, ctrl_v_pastes_at_the_cursor_validates_and_sets_modified)
{
    const int last = parts_->GetNumberRows() - 1;
    set_clipboard_text("5 \t6\n7\t8\n9\t10");
    parts_->SetGridCursor(last, pc().length);
    put_results();
    press(*parts_, 'V', wxMOD_CONTROL);
    expect_results_discarded();
    ASSERT_EQ(parts_->GetNumberRows(), last + 3);
    EXPECT_EQ(parts_->GetCellValue(last, pc().length), "5") << "validated: trailing blank gone";
    EXPECT_EQ(parts_->GetCellValue(last + 2, pc().width), "10");
    EXPECT_EQ(parts_->GetCellValue(last + 1, pc().quantity), "1") << "validated: empty quantity";
    EXPECT_EQ(parts_->GetCellValue(last + 1, pc().use_it), "1");
    EXPECT_EQ(parts_->GetCellValue(last + 2, pc().use_it), "1");
    EXPECT_TRUE(parts_->modified);
    EXPECT_TRUE(window_->parts_save_button->IsEnabled());
    EXPECT_TRUE(messages_.empty());

    // The stock grid pastes and validates too, and changes no flag.
    set_clipboard_text("abc\t6");
    stock_->SetGridCursor(0, sc().length);
    put_results();
    press(*stock_, 'V', wxMOD_CONTROL);
    expect_results_discarded();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Invalid number: STOCK| Length: abc");
    EXPECT_FALSE(stock_->modified);
}

TEST_F(grid_edit, down_on_the_last_row_adds_a_row_in_use)
{
    for (wxGrid* grid : std::initializer_list<wxGrid*>{parts_, stock_}) {
        const int use_it = grid == parts_ ? pc().use_it : sc().use_it;
        const int rows = grid->GetNumberRows();
        grid->SetGridCursor(rows - 3, 4);
        press(*grid, WXK_DOWN);
        EXPECT_EQ(grid->GetNumberRows(), rows) << "not on the last row";
        grid->SetGridCursor(rows - 1, 4);
        press(*grid, WXK_DOWN);
        ASSERT_EQ(grid->GetNumberRows(), rows + 1);
        EXPECT_EQ(grid->GetCellValue(rows, use_it), "1");
        EXPECT_EQ(grid->GetGridCursorRow(), rows) << "the grid moves into the new row";
    }
}

TEST_F(grid_edit, menu_commands_copy_paste_and_delete_rows)
{
    const auto run = [this](int id) { send_command(window_, id); };
    // Paste from the menu: validated, the parts count as changed and the results go.
    set_clipboard_text("11\t12");
    parts_->SetGridCursor(8, pc().length);
    put_results();
    run(k_menu_parts_paste);
    expect_results_discarded();
    EXPECT_EQ(parts_->GetCellValue(8, pc().quantity), "1");
    EXPECT_TRUE(parts_->modified);
    parts_->ClearSelection();
    parts_->SelectBlock(8, pc().length, 8, pc().width, false);
    run(k_menu_parts_copy);
    EXPECT_EQ(clipboard_text(), "11\t12");

    // Delete row: nothing for an unfilled row or no row, the row for a filled one.
    const int rows = parts_->GetNumberRows();
    put_results();
    parts_->modified = false;
    for (const int row : {9, wxNOT_FOUND, rows + 5}) {
        window_->context_row = row;
        run(k_menu_parts_delete_row);
        EXPECT_EQ(parts_->GetNumberRows(), rows) << row;
    }
    expect_results_kept();
    window_->context_row = 0;
    const wxString second_length = parts_->GetCellValue(1, pc().length);
    run(k_menu_parts_delete_row);
    EXPECT_EQ(parts_->GetNumberRows(), rows - 1);
    EXPECT_EQ(parts_->GetCellValue(0, pc().length), second_length);
    EXPECT_TRUE(parts_->modified);
    EXPECT_TRUE(window_->parts_save_button->IsEnabled());
    expect_results_discarded();

    const int stock_rows = stock_->GetNumberRows();
    put_results();
    window_->context_row = 0;
    run(k_menu_stock_delete_row);
    EXPECT_EQ(stock_->GetNumberRows(), stock_rows - 1);
    EXPECT_TRUE(stock_->modified);
    expect_results_discarded();
    set_clipboard_text("300\t200");
    stock_->SetGridCursor(10, sc().length);
    put_results();
    stock_->modified = false;
    run(k_menu_stock_paste);
    expect_results_discarded();
    EXPECT_FALSE(stock_->modified);
    EXPECT_EQ(stock_->GetCellValue(10, sc().price), "0") << "validated";
    stock_->ClearSelection();
    stock_->SelectBlock(10, sc().length, 10, sc().length, false);
    run(k_menu_stock_copy);
    EXPECT_EQ(clipboard_text(), "300");
}

// A right click remembers the row under the mouse (none below the last row) and opens the
// grid's menu, closed here with Escape.
TEST_F(grid_edit, right_click_remembers_the_row_for_delete_row)
{
    const auto right_click = [this](wxGrid& grid, int row) {
        gui_test::wait_past_double_click_time();  // the two right clicks stay two single ones
        grid.MakeCellVisible(row, 1);
        settle();
        const wxRect rect = grid.CellToRect(row, 1);
        int x = 0;
        int y = 0;
        grid.CalcScrolledPosition(rect.x + 5, rect.y + rect.height / 2, &x, &y);
        ASSERT_TRUE(gui_test::move_pointer_onto(grid.GetGridWindow(), wxPoint(x, y), 60s))
            << "row " << row << " never came under the pointer";
        // The menu runs its own loop inside the click's handler, which sets the row first: once
        // the row shows here, that handler (and the menu's loop) has returned.
        window_->context_row = -2;
        const gui_test::t_escape_presser escape(window_, [row] {
            if (row == 3)
                gui_test::save_screen_picture(gui_test::screenshot_path("grid_edit_parts_menu.png"));
        });
        wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
        EXPECT_TRUE(wait_until([&] { return window_->context_row != -2; }, std::chrono::seconds(60)))
            << "the right click on row " << row << " never reached the grid";
    };
    right_click(*parts_, 3);
    EXPECT_EQ(window_->context_row, 3);
    right_click(*stock_, 1);
    EXPECT_EQ(window_->context_row, 1);
    const int rows = stock_->GetNumberRows();
    send_command(window_, k_menu_stock_delete_row);
    EXPECT_EQ(stock_->GetNumberRows(), rows - 1);
}

// ---- a paste and the check after it ----

namespace {

// A paste whose check refuses a row, with Ctrl+V pressed for real at a clicked cell: before
// it, optionally, a Length of 2e15 put into a row with outlines by the grid menu's Paste (the
// check refuses it and it stays); then the clipboard's lines pasted from `paste_row`'s Length.
struct t_paste_once_case {
    const char* name;
    bool stock;
    int refused_before;     // the row that takes "2e15" by the menu first; -1: none
    int paste_row;
    const char* clipboard;  // the lines Ctrl+V pastes
    const char* message;    // what the check after the Ctrl+V says
    int refused_row;        // the cell it names: the row, and the piece of its line (0: Length)
    int refused_piece;
};

class paste_once : public grid_edit, public testing::WithParamInterface<t_paste_once_case> {
protected:
    // The project whose first rows of both grids hold drawn outlines.
    void load_long_project()
    {
        t_optimization_manager& m = *g_optimization_manager;
        t_bar_result_list bars;
        ASSERT_EQ(load_project(VELMORA_TEST_DATA_DIR "/app/long_project.xml", m.parts, true, m.stock, true,
                               m.technical_parameters, true, m.rectangular_results, false, bars, m.true_shape_results,
                               false, nullptr, false),
                  1);
        parts_->load_parts_grid(m.parts);
        stock_->load_stock_grid(m.stock);
        settle();
    }
};

// Every cell's text and whether the row holds a drawn outline.
struct t_grid_picture {
    std::vector<std::vector<std::string>> cells;
    std::vector<bool> outlines;
    friend bool operator==(const t_grid_picture&, const t_grid_picture&) = default;
};

t_grid_picture picture_of(wxGrid& grid, int shape_column)
{
    t_grid_picture picture;
    const t_grid_cell_table table(grid, shape_column);
    for (int row = 0; row < table.row_count(); ++row) {
        std::vector<std::string>& texts = picture.cells.emplace_back();
        for (int column = 0; column < table.column_count(); ++column)
            texts.push_back(table.cell(row, column));
        picture.outlines.push_back(table.shape(row) != nullptr);
    }
    return picture;
}

// The rows that differ, each as its cells' texts, for a failure's message.
std::string differing_rows(const t_grid_picture& shown, const t_grid_picture& expected)
{
    std::string text;
    for (std::size_t row = 0; row < shown.cells.size() && row < expected.cells.size(); ++row) {
        if (shown.cells[row] == expected.cells[row] && shown.outlines[row] == expected.outlines[row])
            continue;
        const auto line = [](const std::vector<std::string>& cells, bool outline) {
            std::string joined = outline ? "[outline]" : "[no outline]";
            for (const std::string& cell : cells)
                joined += " |" + cell;
            return joined;
        };
        text += "\nrow " + std::to_string(row + 1) + ": " + line(shown.cells[row], shown.outlines[row]) +
                "\n  expected " + line(expected.cells[row], expected.outlines[row]);
    }
    if (shown.cells.size() != expected.cells.size())
        text += "\n" + std::to_string(shown.cells.size()) + " rows, expected " + std::to_string(expected.cells.size());
    return text;
}

}  // namespace

// A paste is written once, at the cell the user chose, whatever its check says: the Ctrl+V
// that pastes goes nowhere else, so the cell the refusal then points at (a row refused before
// the paste, or a line of the paste itself) never takes the clipboard a second time. Every
// other cell, and every drawn outline, stays as it was.
TEST_P(paste_once, ctrl_v_writes_the_lines_once_where_the_user_chose)
{
    const t_paste_once_case& c = GetParam();
    load_long_project();
    wxGrid& grid = c.stock ? static_cast<wxGrid&>(*stock_) : *parts_;
    const int length = c.stock ? sc().length : pc().length;
    const int shape = c.stock ? sc().shape : pc().shape;
    const int menu_paste = c.stock ? k_menu_stock_paste : k_menu_parts_paste;
    const std::string list_name = c.stock ? "STOCK" : "PIECES";
    for (const int row : {0, 1, 2})
        ASSERT_NE(shape_of(grid, shape, row), nullptr) << "the file's row " << row + 1 << " has an outline";

    if (c.refused_before >= 0) {
        main_window_test::t_real_message_boxes boxes(std::string("paste_once_") + c.name + "_menu_box.png");
        set_clipboard_text("2e15");
        click_cell(grid, c.refused_before, length);
        send_command(window_, menu_paste);
        ASSERT_TRUE(wait_until([&] { return boxes.closed > 0; }, 60s)) << "the menu's Paste was not refused";
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].text, "Invalid number: " + list_name + "| Length: 2e15");
        ASSERT_EQ(grid.GetCellValue(c.refused_before, length), "2e15") << "the refused text stays";
        ASSERT_NE(shape_of(grid, shape, c.refused_before), nullptr) << "one size pasted edits the part";
    }

    // What the grid must hold afterwards: every cell as now, the lines from the chosen cell on.
    // The cells right of a pasted line are the check's: it fills a line it passes with the
    // defaults of the cells the line left empty.
    t_grid_picture expected = picture_of(grid, shape);
    const wxArrayString lines = wxSplit(c.clipboard, '\n', '\0');
    std::vector<std::size_t> line_ends;  // the first column right of each pasted line
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const wxArrayString pieces = wxSplit(lines[i], '\t', '\0');
        for (std::size_t k = 0; k < pieces.size(); ++k)
            expected.cells[static_cast<std::size_t>(c.paste_row) + i][static_cast<std::size_t>(length) + k] =
                pieces[k].utf8_string();
        line_ends.push_back(static_cast<std::size_t>(length) + pieces.size());
    }

    set_clipboard_text(wxString::FromUTF8(c.clipboard));
    click_cell(grid, c.paste_row, length);
    ASSERT_EQ(grid.GetGridCursorRow(), c.paste_row);
    ASSERT_EQ(grid.GetGridCursorCol(), length);
    {
        main_window_test::t_real_message_boxes boxes(std::string("paste_once_") + c.name + "_box.png");
        wxUIActionSimulator().Char('V', wxMOD_CONTROL);
        EXPECT_TRUE(wait_until([&] { return boxes.closed > 0; }, 60s)) << "the paste's check said nothing";
        settle();
        ASSERT_GE(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].text, c.message);
        EXPECT_EQ(boxes.messages.size(), 1u) << "the paste was checked more than once";
    }
    const t_grid_picture shown = picture_of(grid, shape);
    for (std::size_t i = 0; i < line_ends.size(); ++i) {
        const std::size_t row = static_cast<std::size_t>(c.paste_row) + i;
        for (std::size_t column = line_ends[i]; column < shown.cells[row].size(); ++column)
            expected.cells[row][column] = shown.cells[row][column];
    }
    EXPECT_TRUE(shown == expected) << differing_rows(shown, expected);
    // The refusal still leaves the user on the cell it names.
    EXPECT_EQ(grid.GetGridCursorRow(), c.refused_row);
    EXPECT_EQ(grid.GetGridCursorCol(), length + c.refused_piece);
    EXPECT_TRUE(gui_test::wait_until_painted(grid.GetGridWindow(), 30s));
    main_window_test::screenshot(std::string("paste_once_") + c.name + ".png");
}

INSTANTIATE_TEST_SUITE_P(
    cases, paste_once,
    testing::Values(
        t_paste_once_case{"parts_refused_before", false, 2, 7, "10\t20\t1\n11\t21\t1\n12\t22\t1",
                          "Invalid number: PIECES| Length: 2e15", 2, 0},
        t_paste_once_case{"parts_refused_length_inside", false, -1, 7, "10\t20\t1\n2e15\t30\t2",
                          "Invalid number: PIECES| Length: 2e15", 8, 0},
        t_paste_once_case{"parts_refused_width_inside", false, -1, 7, "100\t50\t3\n200\t80\t2\n300\t2e15\t1",
                          "Invalid number: PIECES| Width: 2e15", 9, 1},
        t_paste_once_case{"stock_refused_before", true, 1, 7, "10\t20\t1\n11\t21\t1\n12\t22\t1",
                          "Invalid number: STOCK| Length: 2e15", 1, 0},
        t_paste_once_case{"stock_refused_length_inside", true, -1, 7, "10\t20\t1\n2e15\t30\t2",
                          "Invalid number: STOCK| Length: 2e15", 8, 0},
        t_paste_once_case{"stock_refused_width_inside", true, -1, 7, "100\t50\t3\n200\t80\t2\n300\t2e15\t1",
                          "Invalid number: STOCK| Width: 2e15", 9, 1}),
    [](const testing::TestParamInfo<t_paste_once_case>& info) { return info.param.name; });

// ---- the shape editor ----

TEST_F(grid_edit, two_outlines_ask_and_yes_writes_the_row_and_the_next)
{
    editor_.drawing = {::rectangle_shape(0, 0, 100, 50.5), ::rectangle_shape(200, 0, 30, 40)};
    put_results();
    t_seen_box box;
    parts_->SetCellValue(5, pc().material, "oak");
    wxTEST_DIALOG(window_->draw_part_shape(5), t_expect_box(wxID_YES, box));
    EXPECT_EQ(box.caption, "Info");
    EXPECT_EQ(box.message, wxString::FromUTF8(txt_more_than_one_shape_detected));
    EXPECT_EQ(box.style & (wxYES_NO | wxCANCEL), wxYES_NO);
    EXPECT_EQ(parts_->GetCellValue(5, pc().length), "100");
    EXPECT_EQ(parts_->GetCellValue(5, pc().width), "50.5");
    EXPECT_EQ(parts_->GetCellValue(5, pc().material), "oak");
    EXPECT_EQ(parts_->GetCellValue(6, pc().length), "30");
    EXPECT_EQ(parts_->GetCellValue(6, pc().width), "40");
    EXPECT_EQ(parts_->GetCellValue(6, pc().quantity), "1");
    ASSERT_NE(shape_of(*parts_, pc().shape, 6), nullptr);
    expect_results_discarded();
    EXPECT_TRUE(parts_->modified);

    // No: nothing changes and the results stay.
    put_results();
    parts_->modified = false;
    wxTEST_DIALOG(window_->draw_part_shape(8), t_expect_box(wxID_NO, box));
    EXPECT_EQ(parts_->GetCellValue(8, pc().length), "");
    expect_results_kept();
    EXPECT_FALSE(parts_->modified);
}

// The last row: the second part goes into a new row in use.
TEST_F(grid_edit, drawn_parts_beyond_the_last_row_append_rows)
{
    editor_.drawing = {::rectangle_shape(0, 0, 10, 10), ::rectangle_shape(20, 0, 10, 10)};
    const int last = stock_->GetNumberRows() - 1;
    t_seen_box box;
    wxTEST_DIALOG(window_->draw_stock_shape(last), t_expect_box(wxID_YES, box));
    ASSERT_EQ(stock_->GetNumberRows(), last + 2);
    EXPECT_EQ(stock_->GetCellValue(last + 1, sc().length), "10");
    EXPECT_EQ(stock_->GetCellValue(last + 1, sc().use_it), "1");
    EXPECT_TRUE(stock_->modified);
}

// No question for one outline with holes; a click on the Shape cell hands the row's shape in.
TEST_F(grid_edit, one_outline_with_two_holes_asks_nothing)
{
    editor_.drawing = {::rectangle_shape(0, 0, 100, 50), ::rectangle_shape(10, 10, 10, 10), ::circle_shape(60, 25, 5)};
    const wxString next_length = parts_->GetCellValue(4, pc().length);
    window_->draw_part_shape(3);
    EXPECT_EQ(editor_.runs, 1);
    const t_part_shape* shape = shape_of(*parts_, pc().shape, 3);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->hole_count(), 2u);
    EXPECT_EQ(parts_->GetCellValue(3, pc().length), "100");
    EXPECT_EQ(parts_->GetCellValue(4, pc().length), next_length) << "the next row keeps its part";

    editor_.drawing.clear();
    editor_.confirm = false;
    click_cell(*parts_, 3, pc().shape);
    EXPECT_EQ(editor_.runs, 2);
    EXPECT_EQ(editor_.contours_given, 3) << "the outline and its two holes";
    click_cell(*parts_, 10, pc().shape);
    EXPECT_EQ(editor_.contours_given, 0) << "a rectangle gives an empty drawing";
    gui_test::save_screen_picture(gui_test::screenshot_path("grid_edit_drawn_shape.png"));
}

TEST_F(grid_edit, cancel_keeps_the_results_and_an_empty_drawing_discards_them)
{
    const wxString length = parts_->GetCellValue(2, pc().length);
    put_results();
    editor_.confirm = false;
    window_->draw_part_shape(2);
    expect_results_kept();
    EXPECT_FALSE(parts_->modified);

    editor_.confirm = true;  // an empty drawing
    window_->draw_part_shape(2);
    EXPECT_EQ(parts_->GetCellValue(2, pc().length), length);
    expect_results_discarded();
    EXPECT_TRUE(parts_->modified);
}

// Without a scripted editor a Shape click opens the "Manual Draw" window (a child of the main
// window) holding the row's shape; its Cancel changes nothing.
TEST_F(grid_edit, without_a_scripted_editor_a_shape_click_opens_manual_draw_and_cancel_changes_nothing)
{
    editor_.drawing = {::rectangle_shape(0, 0, 100, 50), ::circle_shape(60, 25, 5)};
    window_->draw_part_shape(3);
    set_shape_editor(nullptr);
    put_results();
    parts_->modified = false;
    int shown_contours = -1;
    wxTEST_DIALOG(click_cell(*parts_, 3, pc().shape),
                  t_expect_dialog<t_manual_draw_shapes_window>([&](t_manual_draw_shapes_window* dialog) {
                      EXPECT_EQ(dialog->GetTitle(), "Manual Draw");
                      EXPECT_EQ(dialog->GetParent(), window_);
                      shown_contours = dialog->contours.count();
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(shown_contours, 2) << "the row's outline and its hole";
    expect_results_kept();
    EXPECT_FALSE(parts_->modified);
}

// The fields no cell shows (edge bands, grinding, grain, rotation table) belong to the part a
// row was written from. A part typed in after both sizes were typed away, a pasted row and a
// newly drawn part are new parts and take none of them; typing a new quantity edits the part
// and keeps them.
TEST_F(grid_edit, a_new_part_in_a_row_takes_nothing_of_the_old_one)
{
    t_part_row old_part;
    old_part.length = t_mixed_number::from_double(600);
    old_part.width = t_mixed_number::from_double(400);
    old_part.quantity = 3;
    old_part.grain = 1;
    old_part.allow_rotation = 255;
    old_part.rotation_step = 45;
    old_part.rotation_table = {0.0, 45.0, 135.0};
    old_part.edge_band.top_name = t_wide_string::from_utf8("ABS 2");
    old_part.edge_band.top_thick = t_mixed_number::from_double(2);
    old_part.grinding.right_thick = t_mixed_number::from_double(0.5);
    t_parts_list list;
    list.items.assign(4, old_part);
    parts_->clear_parts_grid();
    parts_->load_parts_grid(list);
    settle();

    // Row 0: both sizes typed away (F2 to edit, select all, Delete, Return), then new ones typed.
    for (const int column : {pc().length, pc().width}) {
        parts_->SetGridCursor(0, column);
        press(*parts_, WXK_F2);
        wxUIActionSimulator input;
        input.Char('A', wxMOD_CONTROL);
        input.Char(WXK_DELETE);
        input.Char(WXK_RETURN);
        settle();
    }
    ASSERT_EQ(parts_->GetCellValue(0, pc().length), "");
    ASSERT_EQ(parts_->GetCellValue(0, pc().width), "");
    type_into(*parts_, 0, pc().length, "300");
    type_into(*parts_, 0, pc().width, "200");
    // Row 1: a row pasted over it.
    set_clipboard_text("300\t200\t2");
    parts_->SetGridCursor(1, pc().length);
    press(*parts_, 'V', wxMOD_CONTROL);
    // Row 2: a part drawn where a plain one was.
    editor_.drawing = {::rectangle_shape(0, 0, 300, 200)};
    window_->draw_part_shape(2);
    // Row 3: the same part with a new quantity.
    type_into(*parts_, 3, pc().quantity, "7");

    t_parts_list back;
    parts_->parts_grid_to_list(back);
    ASSERT_EQ(back.count(), 4);
    for (int row = 0; row < 3; ++row) {
        const t_part_row& part = back.items[static_cast<std::size_t>(row)];
        EXPECT_EQ(part.length.to_double(), 300) << "row " << row;
        EXPECT_TRUE(part.edge_band.top_name.is_empty()) << "row " << row;
        EXPECT_TRUE(part.edge_band.top_thick.is_equal(t_mixed_number{})) << "row " << row;
        EXPECT_TRUE(part.grinding.right_thick.is_equal(t_mixed_number{})) << "row " << row;
        EXPECT_EQ(part.grain, 255) << "row " << row << ": no grain stated";
        EXPECT_TRUE(part.rotation_table.empty()) << "row " << row;
    }
    EXPECT_EQ(back.items[3].quantity, 7);
    EXPECT_TRUE(back.items[3].edge_band.equals(old_part.edge_band));
    EXPECT_TRUE(back.items[3].grinding.right_thick.is_equal(old_part.grinding.right_thick));
    EXPECT_EQ(back.items[3].grain, 1);
    EXPECT_EQ(back.items[3].rotation_table, old_part.rotation_table);
}

// A line copied with Ctrl+C and pasted with Ctrl+V over another part is a new part: it shows
// the copied line's colour (a new part's white where the line has none), and the parts file
// written afterwards keeps that colour.
TEST_F(grid_edit, a_pasted_line_takes_the_copied_lines_colour_into_the_parts_file)
{
    const uint32_t orange = 0x00A5FF;  // 0x00BBGGRR
    const uint32_t blue = 0xC08040;
    const uint32_t white = 0xFFFFFF;
    t_parts_list list;
    const struct {
        double length;
        const char* label;
        const char* customer;
        uint32_t colour;
    } rows[] = {{610, "blue top", "North", blue},
                {620, "plain side", "North", white},
                {630, "orange door", "East", orange},
                {640, "plain back", "East", white},
                {650, "white shelf", "West", white}};
    for (const auto& row : rows) {
        t_part_row part;
        part.length = t_mixed_number::from_double(row.length);
        part.width = t_mixed_number::from_double(row.length / 2);
        part.quantity = 2;
        part.label = t_wide_string::from_utf8(row.label);
        part.customer = t_wide_string::from_utf8(row.customer);
        part.color = row.colour;
        list.items.push_back(part);
    }
    parts_->clear_parts_grid();
    parts_->load_parts_grid(list);
    settle();
    const auto colour_of = [&](int row) {
        return static_cast<uint32_t>(colour_to_int(parts_->GetCellBackgroundColour(row, pc().color)));
    };
    ASSERT_EQ(colour_of(2), orange);

    // The user selects a whole row by its label, copies it and pastes it from the row's first
    // cell on.
    const auto copy_row = [&](int row) {
        gui_test::wait_past_double_click_time();
        parts_->MakeCellVisible(row, 0);
        settle();
        const wxRect rect = parts_->CellToRect(row, 0);
        int x = 0;
        int y = 0;
        parts_->CalcScrolledPosition(0, rect.y + rect.height / 2, &x, &y);
        ASSERT_TRUE(gui_test::move_pointer_onto(parts_->GetGridRowLabelWindow(),
                                                wxPoint(parts_->GetRowLabelSize() / 2, y), 60s))
            << "the row label never came under the pointer";
        wxUIActionSimulator().MouseClick();
        ASSERT_TRUE(wait_until([&] { return parts_->IsInSelection(row, pc().color); }, std::chrono::seconds(30)));
        press(*parts_, 'C', wxMOD_CONTROL);
    };
    const auto paste_at = [&](int row) {
        parts_->SetGridCursor(row, 0);
        press(*parts_, 'V', wxMOD_CONTROL);
    };
    copy_row(4);
    paste_at(2);
    EXPECT_EQ(parts_->GetCellValue(2, pc().length), "650");
    EXPECT_EQ(parts_->GetCellValue(2, pc().label), "white shelf");
    EXPECT_EQ(parts_->GetCellValue(2, pc().customer), "West");
    EXPECT_EQ(colour_of(2), white) << "the copied line's colour, not the orange part's";
    copy_row(0);
    paste_at(3);
    EXPECT_EQ(parts_->GetCellValue(3, pc().label), "blue top");
    EXPECT_EQ(colour_of(3), blue);

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("velmora_pasted_colour_" + std::to_string(::getpid()) + ".xml");
    g_current_file_path = file.string();
    EXPECT_EQ(window_->save_parts(), t_parts_save_outcome::saved);
    g_current_file_path.clear();
    t_parts_list written;
    ASSERT_TRUE(import_parts_file(written, file.string()));
    std::filesystem::remove(file);
    ASSERT_EQ(written.count(), 5);
    const uint32_t expected[] = {blue, white, white, blue, white};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(written.items[static_cast<std::size_t>(i)].color, expected[i]) << "part " << i;
    EXPECT_EQ(written.items[2].label.to_utf8(), "white shelf");
    EXPECT_EQ(written.items[3].label.to_utf8(), "blue top");
}
