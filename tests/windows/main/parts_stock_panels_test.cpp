// The parts and stock panels' commands in the real window: Open and its save question, Clear,
// the Save buttons, the ten column check boxes with the widths they keep, the stock Clear
// question and Import. Message boxes and file dialogs are answered through the toolkit's
// dialog test hooks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <wx/filedlg.h>

#include "project/parts_csv.h"
#include "project/record_files.h"
#include "settings/interface_settings_file.h"
#include "tests/gui/process_support.h"
#include "tests/windows/main/main_window_fixture.h"
#include "windows/grids/grid_settings.h"

using namespace main_window_test;

namespace {

// A file dialog answered with `path` (empty: Cancel); with `proposed`, the name it must
// propose first.
class expect_file_dialog : public wxExpectModalBase<wxFileDialog, expect_file_dialog> {
public:
    // The pattern is a regular expression. When it is left empty, the name the dialog proposes is
    // not checked at all, which suits the Open and Import dialogs.
    explicit expect_file_dialog(std::string path, std::string proposed_pattern = "")
        : path_(std::move(path)), proposed_(std::move(proposed_pattern))
    {
    }

protected:
    // Called in place of the dialog's own modal loop. What it returns is what the program gets
    // from ShowModal, so a Cancel is simply wxID_CANCEL with no path set.
    int OnInvoked(wxFileDialog* dialog) const override
    {
        if (!proposed_.empty()) {
            // GetFilename gives the name without its folder, and regex_match must cover all of it.
            // "PIECES_2024_01_02_03_04_05" passes PIECES_\d{4}(_\d\d){5}: four digits, then five
            // groups of an underscore and two digits. A proposed extension would make it fail.
            const std::string proposed = dialog->GetFilename().utf8_string();
            EXPECT_TRUE(std::regex_match(proposed, std::regex(proposed_))) << proposed;
        }
        if (path_.empty())
            return wxID_CANCEL;
        return gui_test::answer_file_dialog(dialog, path_);
    }

private:
    std::string path_;
    std::string proposed_;
};

// Column numbers are looked up through the grid settings at each call, so the tests name a column
// by its role and hold no fixed position.
const t_part_columns& pc()
{
    return grid_columns().parts_columns;
}

const t_stock_columns& sc()
{
    return grid_columns().stock_columns;
}

class panels : public window_fixture {
protected:
    // Sends the button's event straight to its handlers, without mouse or focus. ProcessEvent
    // returns only when the handler is done, so dialogs the command opens appear inside the
    // wxTEST_DIALOG that wraps the call. The enabled state of the control is not consulted, so
    // tests check it separately.
    void press(wxWindow* control)
    {
        wxCommandEvent event(wxEVT_BUTTON, control->GetId());
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    }

    // The box set as the user sets it, and its handler run.
    void tick(wxCheckBox* box, bool on)
    {
        // SetValue changes the box without sending an event, so the event has to be made by hand.
        // It carries the same state in its integer, so a handler gets one answer whether it asks
        // the box or the event.
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(on ? 1 : 0);
        box->GetEventHandler()->ProcessEvent(event);
    }

    // Leaves the traces of a finished optimization: one result sheet, a random seed other than 0
    // and an accept state of 1. The sheet is appended, so a test that calls this in a loop must
    // clear the results between passes, or expect_results_kept finds two sheets.
    void put_results()
    {
        t_rectangular_sheet_result sheet;
        sheet.board.length = t_mixed_number::from_double(1000);
        sheet.board.width = t_mixed_number::from_double(500);
        sheet.quantity = 1;
        g_optimization_manager->rectangular_results.push_back(sheet);
        g_optimization_manager->technical_parameters.true_shape.random_seed = 5;
        g_sheet_view.accept_state = 1;
    }
    // The counterpart of put_results: each of its three traces must be back at empty or 0. A
    // command that drops the sheets but leaves the seed or the accept state fails here.
    void expect_results_discarded()
    {
        EXPECT_TRUE(g_optimization_manager->rectangular_results.empty());
        EXPECT_EQ(g_optimization_manager->technical_parameters.true_shape.random_seed, 0);
        EXPECT_EQ(g_sheet_view.accept_state, 0);
    }
    // Expects exactly the one sheet of put_results, so both a lost result and an added one fail.
    // The seed is not looked at here.
    void expect_results_kept()
    {
        EXPECT_EQ(g_optimization_manager->rectangular_results.size(), 1u);
        EXPECT_EQ(g_sheet_view.accept_state, 1);
    }

    // A parts file of one part 333 × 222, as XML or as the fifteen-column text.
    fs::path write_parts_file(const std::string& name, bool csv)
    {
        const fs::path path = folder_ / name;
        if (csv) {
            // The first three fields are length 333, width 222 and quantity 4. Eight empty fields
            // stand between "from text" and "Acme", which makes "Acme" the fifteenth. The unnamed
            // stream closes at the end of the statement, so the file is complete before anyone
            // reads it.
            std::ofstream(path, std::ios::binary) << "333;222;4;Oak;1;from text;;;;;;;;;Acme\n";
        } else {
            t_parts_list list;
            t_part_row row;
            row.length = t_mixed_number::from_double(333);
            row.width = t_mixed_number::from_double(222);
            row.quantity = 4;
            list.items.push_back(row);
            // EXPECT and not ASSERT: a failed ASSERT returns without a value, which does not
            // compile in a function that returns a path.
            EXPECT_TRUE(export_parts_file(list, path.string()));
        }
        return path;
    }

    // The text the grid holds, not the value in the parts list. The two differ while typed input
    // has not been taken over.
    std::string parts_cell(int row, int column) { return window_->parts_grid->GetCellValue(row, column).utf8_string(); }
};

// One file name and what Open must make of it. The content follows csv and not the name, so a case
// can pair valid text with an extension that is not accepted.
struct t_open_case {
    const char* name;
    const char* file;
    bool csv;       // written as text (else XML)
    bool opened;    // the file replaces the parts
    const char* quantity;  // row 0's Quantity afterwards ("" when not opened)
};

// Joins the helpers of panels with a parameter, so that TEST_P cases run in the same window
// fixture.
class parts_open : public panels, public testing::WithParamInterface<t_open_case> {};

}  // namespace

TEST_P(parts_open, the_extension_in_any_case_chooses_the_reader)
{
    const t_open_case& c = GetParam();
    const fs::path path = write_parts_file(c.file, c.csv);
    const std::string first_length = parts_cell(0, pc().length);
    // An unmodified grid brings no save question, so the file dialog is the first and only one.
    // Save is enabled beforehand so that its disabling by a successful Open can be seen.
    window_->parts_grid->modified = false;
    window_->parts_save_button->Enable(true);
    put_results();
    wxTEST_DIALOG(press(window_->parts_open_button), expect_file_dialog(path.string()));
    // The refusal is silent: only the file dialog is expected, so an error box would fail the test
    // too. The path is still empty because no file was current before.
    if (!c.opened) {
        EXPECT_EQ(parts_cell(0, pc().length), first_length);
        EXPECT_TRUE(g_current_file_path.empty());
        expect_results_kept();
        return;
    }
    EXPECT_EQ(parts_cell(0, pc().length), "333");
    EXPECT_EQ(parts_cell(0, pc().quantity), c.quantity);
    EXPECT_EQ(parts_cell(1, pc().length), "") << "the sample's other parts are gone";
    EXPECT_EQ(g_optimization_manager->parts.count(), 1);
    // The opened file becomes the current one in three places that must agree: the path that Save
    // writes to, the label, and the caption's tool tip.
    EXPECT_EQ(g_current_file_path, path.string());
    EXPECT_EQ(window_->parts_file_label->GetLabel().utf8_string(), path.string());
    EXPECT_EQ(window_->parts_caption->GetToolTipText().utf8_string(), path.string());
    EXPECT_FALSE(window_->parts_grid->modified);
    EXPECT_FALSE(window_->parts_save_button->IsEnabled());
    expect_results_discarded();
}

// "a.txt" holds the same valid text as "a.Csv", so only the extension can be the reason that it
// changes nothing.
INSTANTIATE_TEST_SUITE_P(cases, parts_open,
                         testing::Values(t_open_case{"capital_xml", "A.XML", false, true, "4"},
                                         t_open_case{"mixed_case_csv", "a.Csv", true, true, "4"},
                                         t_open_case{"txt_changes_nothing", "a.txt", true, false, ""}),
                         [](const testing::TestParamInfo<t_open_case>& info) { return info.param.name; });

TEST_F(panels, open_on_unsaved_parts_answered_cancel_changes_nothing)
{
    window_->parts_grid->modified = true;
    // The file is named but never created, so its existence at the end would show that a save had
    // taken place.
    g_current_file_path = (folder_ / "current.xml").string();
    const std::string first_length = parts_cell(0, pc().length);
    put_results();
    // No file dialog may follow: an unexpected one fails the test.
    wxTEST_DIALOG(press(window_->parts_open_button), parts_question(wxID_CANCEL));
    EXPECT_EQ(parts_cell(0, pc().length), first_length);
    EXPECT_EQ(g_current_file_path, (folder_ / "current.xml").string());
    EXPECT_TRUE(window_->parts_grid->modified);
    expect_results_kept();
    EXPECT_FALSE(fs::exists(folder_ / "current.xml")) << "nothing saved";
}

// Cancel in the save's file dialog ends the whole command: no Load parts dialog follows (an
// unexpected one fails the test) and the unsaved parts stay.
TEST_F(panels, open_answered_yes_with_the_save_dialog_cancelled_ends_the_command)
{
    // No current file is set, so answering Yes has to ask for a name. That is the dialog cancelled
    // here, and it must come with the stamped proposal.
    window_->parts_grid->modified = true;
    const std::string first_length = parts_cell(0, pc().length);
    wxTEST_DIALOG(press(window_->parts_open_button), parts_question(wxID_YES),
                  expect_file_dialog("", R"(PIECES_\d{4}(_\d\d){5})"));
    EXPECT_EQ(parts_cell(0, pc().length), first_length);
    EXPECT_EQ(g_current_file_path, "");
    EXPECT_TRUE(window_->parts_grid->modified);
}

TEST_F(panels, open_answered_yes_saves_to_the_current_file_first)
{
    // The file to open and the file to save to are different, so each can be checked by itself:
    // the former parts must land in current.xml before other.csv replaces them in the grid.
    const fs::path path = write_parts_file("other.csv", true);
    const fs::path current = folder_ / "current.xml";
    g_current_file_path = current.string();
    window_->parts_grid->modified = true;
    // Read before the command, as the cell shows 333 from the opened file afterwards.
    const std::string first_length = parts_cell(0, pc().length);
    wxTEST_DIALOG(press(window_->parts_open_button), parts_question(wxID_YES), expect_file_dialog(path.string()));
    t_parts_list saved;
    ASSERT_TRUE(import_parts_file(saved, current.string()));
    // Compared as numbers, so the way the length is written in the cell and in the file does not
    // matter. The cell text must begin with a plain number, or std::stod throws.
    EXPECT_EQ(saved.items.at(0).length.to_double(), std::stod(first_length)) << "the former parts were saved";
    EXPECT_EQ(g_current_file_path, path.string());
}

TEST_F(panels, a_file_that_cannot_be_read_is_reported_and_changes_nothing)
{
    const fs::path current = folder_ / "current.xml";
    g_current_file_path = current.string();
    window_->parts_caption->SetToolTip(wxString::FromUTF8(current.string()));
    window_->parts_file_label->SetLabel(wxString::FromUTF8(current.string()));
    // A copy taken before the loop, so each pass is measured against the parts as they were at the
    // start.
    const t_parts_list before = g_optimization_manager->parts;
    // Three tags opened and none closed, so the XML cannot be parsed. The next file is well formed
    // and merely lacks parts. The two must be told apart in the message.
    std::ofstream(folder_ / "broken.xml", std::ios::binary) << "<data><parts><part>";
    std::ofstream(folder_ / "no_parts.xml", std::ios::binary) << "<data><stock/></data>";
    // A file that opens but holds no parts (a stock file) is named as no parts file, by the
    // button's own click.
    struct t_unread_file {
        fs::path path;
        const char* shown;
    };
    for (const t_unread_file& file :
         {t_unread_file{folder_ / "broken.xml", "Cannot open file: "},
          t_unread_file{folder_ / "no_parts.xml", "Not a parts file: "},
          t_unread_file{fs::path(VELMORA_TEST_DATA_DIR) / "project" / "golden_stock.xml", "Not a parts file: "}}) {
        const fs::path& path = file.path;
        const std::string name = path.filename().string();
        // SetCellValue reaches the grid only. Had the failed Open refilled the grid from the parts
        // list, this 7 would be gone.
        window_->parts_grid->SetCellValue(0, pc().quantity, "7");  // typed, not yet saved
        window_->parts_grid->modified = true;
        window_->parts_save_button->Enable(true);
        put_results();
        // The question is answered No, so the user has given up the unsaved parts, yet they must
        // survive when the chosen file cannot be used. The dialogs are expected in this order:
        // question, file dialog, error box.
        wxTEST_DIALOG(click(window_->parts_open_button), parts_question(wxID_NO), expect_file_dialog(path.string()),
                      expect_box(wxID_OK, file.shown + path.string(), "Error"));
        EXPECT_EQ(parts_cell(0, pc().quantity), "7") << name;
        EXPECT_EQ(g_current_file_path, current.string());
        EXPECT_EQ(window_->parts_file_label->GetLabel().utf8_string(), current.string());
        // Answering No must not mark the grid as saved before the new file has been read, or the
        // typed parts could later be lost without a question.
        EXPECT_TRUE(window_->parts_grid->modified);
        EXPECT_TRUE(window_->parts_save_button->IsEnabled());
        EXPECT_EQ(g_optimization_manager->parts.count(), before.count());
        expect_results_kept();
        // put_results appends, so without this the next pass would hold two sheets and
        // expect_results_kept would fail.
        g_optimization_manager->rectangular_results.clear();
    }
}

TEST_F(panels, clear_with_shape_and_sizes_hidden_puts_the_cursor_in_quantity)
{
    // With the shape and both sizes hidden, Quantity is where the cursor must land. A cursor put
    // in a hidden column would leave the user typing into a cell that cannot be seen.
    tick(window_->parts_shape_check, false);
    tick(window_->parts_sizes_check, false);
    g_current_file_path = (folder_ / "current.xml").string();
    window_->parts_file_label->SetLabel("current.xml");
    window_->parts_caption->SetToolTip("current.xml");
    // Starts the cursor away from row 0 and from Quantity, so that both checks below need a real
    // move.
    window_->parts_grid->SetGridCursor(5, pc().material);
    window_->parts_grid->modified = false;
    window_->parts_save_button->Enable(true);
    put_results();
    press(window_->parts_clear_button);  // unmodified: no question
    EXPECT_EQ(window_->parts_grid->GetGridCursorRow(), 0);
    EXPECT_EQ(window_->parts_grid->GetGridCursorCol(), pc().quantity);
    EXPECT_EQ(parts_cell(0, pc().length), "");
    EXPECT_TRUE(g_current_file_path.empty());
    EXPECT_EQ(window_->parts_file_label->GetLabel(), "");
    EXPECT_EQ(window_->parts_caption->GetToolTipText(), "");
    EXPECT_FALSE(window_->parts_save_button->IsEnabled());
    EXPECT_FALSE(window_->parts_grid->modified);
    expect_results_discarded();
}

TEST_F(panels, clear_on_unsaved_parts_asks_first)
{
    window_->parts_grid->modified = true;
    const std::string first_length = parts_cell(0, pc().length);
    wxTEST_DIALOG(press(window_->parts_clear_button), parts_question(wxID_CANCEL));
    EXPECT_EQ(parts_cell(0, pc().length), first_length);
    EXPECT_TRUE(window_->parts_grid->modified);
    // Works on the same grid, still modified after the Cancel, so the question must come again. No
    // clears it without saving.
    wxTEST_DIALOG(press(window_->parts_clear_button), parts_question(wxID_NO));
    EXPECT_EQ(parts_cell(0, pc().length), "");
    EXPECT_EQ(window_->parts_grid->GetGridCursorCol(), pc().shape) << "every column shown";
    EXPECT_FALSE(window_->parts_grid->modified);
}

TEST_F(panels, the_save_button_writes_the_current_file_or_asks_for_a_name)
{
    // With a current file: written at once, and Save is disabled as the grid is saved.
    const fs::path current = folder_ / "current.csv";
    // The extension chooses the format here as well: the .csv file is searched for the first
    // length followed by a semicolon, "333;" for a length of 333.
    g_current_file_path = current.string();
    window_->parts_grid->modified = true;
    window_->parts_save_button->Enable(true);
    press(window_->parts_save_button);
    EXPECT_NE(bytes_of(current).find(parts_cell(0, pc().length) + ";"), std::string::npos);
    EXPECT_FALSE(window_->parts_grid->modified);
    EXPECT_FALSE(window_->parts_save_button->IsEnabled());

    // Without one: the stamped name is proposed and ".xml" added to a name without extension.
    g_current_file_path.clear();
    // The save before this one cleared the flag and disabled the button, so both are set again to
    // give this save something to change.
    window_->parts_grid->modified = true;
    window_->parts_save_button->Enable(true);
    wxTEST_DIALOG(press(window_->parts_save_button),
                  expect_file_dialog((folder_ / "named").string(), R"(PIECES_\d{4}(_\d\d){5})"));
    EXPECT_EQ(g_current_file_path, (folder_ / "named.xml").string());
    // The added extension also settles the format: the file must hold the XML element, not
    // semicolon text.
    EXPECT_NE(bytes_of(folder_ / "named.xml").find("<parts>"), std::string::npos);
    EXPECT_FALSE(window_->parts_save_button->IsEnabled());

    // Save as always asks, even with a current file; a cancelled dialog keeps Save enabled.
    window_->parts_grid->modified = true;
    window_->parts_save_button->Enable(true);
    // named.xml is current by now, so a plain Save would not ask. The cancelled dialog must leave
    // both that path and the unsaved state alone.
    wxTEST_DIALOG(press(window_->parts_save_as_button), expect_file_dialog(""));
    EXPECT_TRUE(window_->parts_save_button->IsEnabled());
    EXPECT_EQ(g_current_file_path, (folder_ / "named.xml").string());
}

namespace {

struct t_box_case {
    const char* name;
    t_column_box box;
    // A pointer to member, so the table can name a check box before any window exists. The test
    // joins it to the fixture's window with ->*.
    wxCheckBox* t_main_tolq_window::*check;
    // Must agree with the box: it picks the grid whose columns are measured.
    bool stock;
};

class column_box : public panels, public testing::WithParamInterface<t_box_case> {};

}  // namespace

// Each box hides exactly its columns, keeps their widths, gives them back when ticked, and
// keeps its state in the layout.
TEST_P(column_box, hides_its_columns_and_gives_back_their_widths)
{
    const t_box_case& c = GetParam();
    // The two grids are cast to their common base so that the conditional yields a reference to
    // the live grid in either case.
    wxGrid& grid = c.stock ? static_cast<wxGrid&>(*window_->stock_grid) : static_cast<wxGrid&>(*window_->parts_grid);
    wxCheckBox* box = window_->*c.check;
    // The expected columns come from the same mapping the program uses, so this test proves that
    // they are hidden and restored, not that the mapping itself is right. The check for an empty
    // list keeps the test from passing with nothing to hide.
    const std::vector<int> columns = column_box_columns(g_app_state->column_settings, c.box);
    ASSERT_FALSE(columns.empty());
    // Ticked first, whatever the start-up layout says, so that the widths set below belong to
    // visible columns.
    tick(box, true);
    std::vector<int> widths;
    for (int column = 0; column < grid.GetNumberCols(); ++column) {
        // A different width for each column (41, 48, 55 and so on), so that a width given back to
        // the wrong column is noticed.
        grid.SetColSize(column, 41 + 7 * column);
        // Read back rather than assumed, in case the grid does not take the size exactly as asked.
        widths.push_back(grid.GetColSize(column));
    }
    const auto is_boxed = [&](int column) {
        return std::find(columns.begin(), columns.end(), column) != columns.end();
    };

    // The untick must set the box's own columns to 0 and leave the others at their widths. The
    // layout flag has to follow at once, not only when the window closes.
    tick(box, false);
    EXPECT_FALSE(column_box_flag(*g_app_state->layout, c.box));
    for (int column = 0; column < grid.GetNumberCols(); ++column)
        EXPECT_EQ(grid.GetColSize(column), is_boxed(column) ? 0 : widths[static_cast<std::size_t>(column)])
            << "column " << column;

    tick(box, true);
    EXPECT_TRUE(column_box_flag(*g_app_state->layout, c.box));
    for (int column = 0; column < grid.GetNumberCols(); ++column)
        EXPECT_EQ(grid.GetColSize(column), widths[static_cast<std::size_t>(column)]) << "column " << column;
}

// The last value of each case must match the panel its box belongs to: false for the parts grid,
// true for the stock grid.
INSTANTIATE_TEST_SUITE_P(
    cases, column_box,
    testing::Values(
        t_box_case{"parts_shape", t_column_box::parts_shape, &t_main_tolq_window::parts_shape_check, false},
        t_box_case{"parts_sizes", t_column_box::parts_sizes, &t_main_tolq_window::parts_sizes_check, false},
        t_box_case{"parts_customer", t_column_box::parts_customer, &t_main_tolq_window::parts_customer_check, false},
        t_box_case{"parts_mirror", t_column_box::parts_mirror, &t_main_tolq_window::parts_mirror_check, false},
        t_box_case{"parts_color", t_column_box::parts_color, &t_main_tolq_window::parts_color_check, false},
        t_box_case{"parts_use_it", t_column_box::parts_use_it, &t_main_tolq_window::parts_use_it_check, false},
        t_box_case{"stock_shape", t_column_box::stock_shape, &t_main_tolq_window::stock_shape_check, true},
        t_box_case{"stock_sizes", t_column_box::stock_sizes, &t_main_tolq_window::stock_sizes_check, true},
        t_box_case{"stock_priority", t_column_box::stock_priority, &t_main_tolq_window::stock_priority_check, true},
        t_box_case{"stock_use_it", t_column_box::stock_use_it, &t_main_tolq_window::stock_use_it_check, true}),
    [](const testing::TestParamInfo<t_box_case>& info) { return info.param.name; });

// A column hidden by the stored layout at start-up comes back at its stored width; one stored
// as 0 (hidden at the last close) at the grids' minimum.
TEST_F(panels, columns_hidden_at_start_come_back_at_the_stored_width_or_the_minimum)
{
    t_interface_layout& layout = *g_app_state->layout;
    layout.show_parts_mirror_column = false;
    layout.show_parts_use_it_column = false;
    // The stored widths are shifted by one against the grid: column 3 has its width in entries[4].
    // Without the + 1 the neighbouring column's width would be set.
    layout.PartsColsWidth.entries[static_cast<std::size_t>(pc().mirroring) + 1] = 88;
    layout.PartsColsWidth.entries[static_cast<std::size_t>(pc().use_it) + 1] = 0;
    // Brings the changed layout into the window, both the column sizes and the check boxes, as the
    // two checks that follow show.
    window_->apply_column_widths();
    EXPECT_EQ(window_->parts_grid->GetColSize(pc().mirroring), 0);
    EXPECT_FALSE(window_->parts_mirror_check->GetValue());
    tick(window_->parts_mirror_check, true);
    tick(window_->parts_use_it_check, true);
    EXPECT_EQ(window_->parts_grid->GetColSize(pc().mirroring), 88);
    // Giving back the stored 0 would leave the column invisible although its box is ticked, hence
    // the minimum.
    EXPECT_EQ(window_->parts_grid->GetColSize(pc().use_it), k_minimum_column_width);
}

// The boxes' states go into "interface.xml" when the window closes and come back at the next
// window.
TEST_F(panels, the_boxes_are_stored_at_close_and_restored_by_the_next_window)
{
    tick(window_->parts_sizes_check, false);
    tick(window_->parts_mirror_check, true);
    tick(window_->stock_priority_check, true);
    tick(window_->stock_shape_check, false);
    // Keeps the close free of the question about unsaved parts, which nothing here would answer.
    window_->parts_grid->modified = false;
    close();
    ASSERT_FALSE(alive_);
    const fs::path file = folder_ / "interface.xml";
    // Written from the state the closed window left behind, so the boxes must have reached that
    // state by the time the window is gone.
    ASSERT_TRUE(save_interface_settings(*g_app_state, file.string()));

    // A fresh state, so whatever the second window shows comes from the file or the start-up
    // layout and not from the first window. It must outlive that window, which reaches it through
    // g_app_state.
    t_app_state next;
    create_start_up_layout(next);
    ASSERT_TRUE(load_interface_settings(next, file.string()));
    g_app_state = &next;
    auto* window = new t_main_tolq_window("Velmora", wxPoint(50, 50), wxSize(900, 600));
    wxWeakRef<t_main_tolq_window> second = window;
    window->Show();
    settle();
    EXPECT_FALSE(window->parts_sizes_check->GetValue());
    EXPECT_TRUE(window->parts_mirror_check->GetValue());
    EXPECT_TRUE(window->stock_priority_check->GetValue());
    EXPECT_FALSE(window->stock_shape_check->GetValue());
    EXPECT_EQ(window->parts_grid->GetColSize(pc().length), 0);
    EXPECT_EQ(window->parts_grid->GetColSize(pc().width), 0);
    EXPECT_GT(window->parts_grid->GetColSize(pc().mirroring), 0);
    EXPECT_EQ(window->stock_grid->GetColSize(sc().shape), 0);
    EXPECT_GT(window->stock_grid->GetColSize(sc().priority), 0);
    window->parts_grid->modified = false;
    // Destroy only marks a top-level window for deletion. The settle after it lets the deletion
    // happen while g_app_state still points to next.
    window->Destroy();
    settle();
    // next ends with this test, so the global pointer goes back to the fixture's own state before
    // anything can follow it to a dead object.
    g_app_state = &state_;
}

TEST_F(panels, stock_clear_asks_every_time_and_empties_only_the_grid)
{
    const int stock_rows = g_optimization_manager->stock.count();
    ASSERT_GT(stock_rows, 0);
    const std::string first_length = window_->stock_grid->GetCellValue(0, sc().length).utf8_string();
    // Even an unmodified grid must bring the question, unlike the parts Clear, which asks only
    // about unsaved parts.
    window_->stock_grid->modified = false;
    put_results();
    const auto question = [](int answer) { return expect_box(answer, "Do you want to delete the data?", "Info"); };
    wxTEST_DIALOG(press(window_->stock_clear_button), question(wxID_NO));
    EXPECT_EQ(window_->stock_grid->GetCellValue(0, sc().length).utf8_string(), first_length);
    EXPECT_FALSE(window_->stock_grid->modified);
    expect_results_kept();

    // With the shape column hidden, the cursor is expected in Length, the counterpart of the parts
    // panel's move to Quantity.
    tick(window_->stock_shape_check, false);
    wxTEST_DIALOG(press(window_->stock_clear_button), question(wxID_YES));
    EXPECT_EQ(window_->stock_grid->GetCellValue(0, sc().length), "");
    // Clearing counts as an unsaved change: the list and the file still hold the old stock until
    // the next save takes the empty grid.
    EXPECT_TRUE(window_->stock_grid->modified);
    EXPECT_EQ(window_->stock_grid->GetGridCursorRow(), 0);
    EXPECT_EQ(window_->stock_grid->GetGridCursorCol(), sc().length);
    expect_results_discarded();
    EXPECT_EQ(g_optimization_manager->stock.count(), stock_rows) << "the stock list stays";
    EXPECT_FALSE(fs::exists(g_stock_file_path)) << "stock.xml stays";
    EXPECT_TRUE(backups().empty());

    // The next auto-save (the close, a project load, an import) takes the emptied grid.
    window_->save_stock_auto();
    EXPECT_EQ(g_optimization_manager->stock.count(), 0);
    t_stock_list saved;
    // Read from the file itself, to prove that the empty stock was written and did not stop at the
    // list in memory.
    ASSERT_TRUE(load_stock_file(saved, g_stock_file_path));
    EXPECT_EQ(saved.count(), 0);
}

TEST_F(panels, stock_import_backs_up_reads_reloads_and_saves)
{
    t_stock_list imported;
    t_stock_row row;
    row.length = t_mixed_number::from_double(2800);
    row.width = t_mixed_number::from_double(2070);
    row.quantity = 9;
    imported.items.push_back(row);
    const fs::path path = folder_ / "imported.xml";
    ASSERT_TRUE(save_stock_file(imported, path.string()));
    window_->stock_grid->modified = true;
    put_results();
    // The stock is modified, yet only the file dialog may appear: the import saves a backup rather
    // than asking about the changes.
    wxTEST_DIALOG(press(window_->stock_import_button), expect_file_dialog(path.string()));
    EXPECT_EQ(window_->stock_grid->GetCellValue(0, sc().length), "2800");
    // An empty second row shows that the imported stock replaced the old rows instead of being
    // added to them.
    EXPECT_EQ(window_->stock_grid->GetCellValue(1, sc().length), "");
    EXPECT_FALSE(window_->stock_grid->modified);
    expect_results_discarded();
    t_stock_list saved;
    // The imported row must already be in the program's own stock file, without a further save by
    // the user.
    ASSERT_TRUE(load_stock_file(saved, g_stock_file_path));
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.items[0].quantity, 9);
    EXPECT_FALSE(backups().empty());
}

// A parts file opens but holds no stock: the box says so, by the button's own click, rather
// than that the file cannot be opened.
TEST_F(panels, stock_import_of_a_file_without_stock_keeps_the_stock_and_still_backs_up)
{
    const fs::path written = folder_ / "parts_only.xml";
    std::ofstream(written, std::ios::binary) << "<?xml version=\"1.0\"?>\n<data><parts/></data>\n";
    // The first file has an empty parts element, the second is a full parts file. Neither holds
    // stock, and both must get the same message.
    for (const fs::path& path : {written, fs::path(VELMORA_TEST_DATA_DIR) / "project" / "golden_parts.xml"}) {
        SCOPED_TRACE(path.string());
        const int stock_rows = g_optimization_manager->stock.count();
        window_->stock_grid->SetCellValue(0, sc().quantity, "17");  // typed, not yet in the list
        window_->stock_grid->modified = true;
        put_results();
        wxTEST_DIALOG(click(window_->stock_import_button), expect_file_dialog(path.string()),
                      expect_box(wxID_OK, "Not a stock file: " + path.string(), "Error"));
        EXPECT_EQ(g_optimization_manager->stock.count(), stock_rows);
        EXPECT_EQ(window_->stock_grid->GetCellValue(0, sc().quantity), "17") << "typed stock is not lost";
        EXPECT_TRUE(window_->stock_grid->modified);
        expect_results_kept();
        EXPECT_FALSE(backups().empty()) << "the auto-saves still write the backup copy";
        // Leaves the result list empty for the next pass, since put_results adds to it.
        g_optimization_manager->rectangular_results.clear();
    }
}

TEST_F(panels, stock_import_cancelled_still_saves_the_stock_first)
{
    // The backup belongs to the save that comes before the file dialog, so cancelling cannot
    // prevent it. Exactly one is expected.
    wxTEST_DIALOG(press(window_->stock_import_button), expect_file_dialog(""));
    EXPECT_EQ(backups().size(), 1u);
}

TEST_F(panels, screenshot_of_the_parts_grid_with_columns_hidden)
{
    window_->SetSize(k_window_size);
    tick(window_->parts_shape_check, false);
    tick(window_->parts_sizes_check, false);
    tick(window_->parts_use_it_check, true);
    // Lets the pending layout and painting finish before the sizes are checked and the picture is
    // taken.
    settle();
    EXPECT_EQ(window_->parts_grid->GetColSize(pc().length), 0);
    EXPECT_GT(window_->parts_grid->GetColSize(pc().use_it), 0);
    screenshot("parts_columns_hidden.png");
}

// The stock Clear question as the system shows it, answered Yes with the keyboard from
// outside the program.
TEST_F(panels, the_real_stock_clear_question)
{
    if (gui_test::command_output("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is missing";
    // Selects the dialogs that are really shown instead of being answered by the test hooks: here
    // only one titled "Info".
    gui_test::g_real_modal_dialogs = [](wxDialog* dialog) { return dialog->GetTitle() == "Info"; };
    // Set in the answering thread and read in the test's, hence atomic.
    std::atomic<bool> answered{false};
    // The question blocks the toolkit's thread until it is answered, so the keys must come from a
    // second thread, started before the question opens.
    std::thread answer([&answered] {
        // Bounds the search to 30 seconds, so the thread ends by itself when the window never
        // turns up and answered stays false.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            // The anchors ^ and $ accept only a window titled exactly "Info". An empty result
            // means it is not on the screen yet, and the search is repeated after 100 ms.
            const std::vector<std::string> ids =
                gui_test::lines_of(gui_test::command_output("xdotool search --onlyvisible --name '^Info$' 2>/dev/null"));
            if (!ids.empty()) {
                // Only outside programs run here (this is not the toolkit's thread): the screen
                // is captured once it has stopped changing.
                gui_test::settled_screenshot("stock_clear_question.png");
                gui_test::send_keys(ids.front(), "alt+y");
                answered = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    window_->clear_stock();
    // The thread holds a reference to answered, and destroying a thread that has not been joined
    // ends the program, so the join comes before any check.
    answer.join();
    // The hook is global. Left set, it would let later "Info" dialogs really open and wait for a
    // user.
    gui_test::g_real_modal_dialogs = nullptr;
    EXPECT_TRUE(answered);
    EXPECT_EQ(window_->stock_grid->GetCellValue(0, sc().length), "");
    EXPECT_TRUE(window_->stock_grid->modified);
}

// Delete row needs both sizes: a row with a Length but no Width (or only blanks) stays.
TEST_F(panels, delete_row_leaves_a_row_without_width)
{
    for (const bool stock : {false, true}) {
        wxGrid& grid = stock ? static_cast<wxGrid&>(*window_->stock_grid) : static_cast<wxGrid&>(*window_->parts_grid);
        const int length = stock ? sc().length : pc().length;
        const int width = stock ? sc().width : pc().width;
        // Blanks must count as no width. The length is filled in, so the missing width alone
        // decides that the row stays.
        grid.SetCellValue(0, width, "   ");
        grid.SetCellValue(0, length, "50");
        const int rows = grid.GetNumberRows();
        window_->parts_grid->modified = false;
        // A refused delete must not look like a change, so the button starts disabled and has to
        // stay so in both passes.
        window_->parts_save_button->Enable(false);
        put_results();
        // The row the menu commands act on. It is set by hand because no context menu is opened
        // here.
        window_->context_row = 0;
        send_command(window_, stock ? k_menu_stock_delete_row : k_menu_parts_delete_row);
        EXPECT_EQ(grid.GetNumberRows(), rows) << (stock ? "stock" : "parts");
        EXPECT_EQ(grid.GetCellValue(0, length), "50");
        expect_results_kept();
        EXPECT_FALSE(window_->parts_save_button->IsEnabled());
        g_optimization_manager->rectangular_results.clear();
    }
}
