// The vertex-table dialog for real: its buttons and columns, Open of a number-pair file (in
// the "C" and a decimal-comma locale), a polygon with an arc into the table and back, the tick
// cells under a real click, the down arrow on the last row, Append, Insert, Delete and Clear,
// OK's check and the column widths kept in the layout.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "core/message_sink.h"
#include "settings/app_state.h"
#include "tests/windows/dialogs/state/numeric_locale_guard.h"
#include "tests/windows/main/main_window_test_support.h"
#include "ui_texts/language.h"
#include "windows/manual_drawings/manual_polygon_window.h"

namespace {

using namespace std::chrono_literals;
using main_window_test::settle;
using main_window_test::wait_until;

// Each test gets its own frame, dialog, application state and temporary folder. The dialog is
// built in SetUp but not shown, so a test can load files and convert polygons directly, and uses
// run_modal only where it needs a dialog on screen. Messages raised through the sink land in
// messages_ instead of in a box.
class vertex_table_dialog : public testing::Test {
protected:
    void SetUp() override
    {
        set_language("English");
        create_start_up_layout(state_);
        // The global borrows the fixture's own state, so TearDown has to reset it before state_
        // dies with the fixture.
        g_app_state = &state_;
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Tests within one process reuse the name, which is why TearDown removes the
        // folder.
        folder_ = std::filesystem::temp_directory_path() / ("velmora_vertex_table_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        owner_ = new wxFrame(nullptr, wxID_ANY, "Manual Draw", wxPoint(0, 0), wxSize(900, 700));
        owner_->Show();
        settle();
        // The conversion functions under test take no window argument, so the global has to point
        // at this dialog before one of them is called. The frame is its parent and destroys it;
        // nothing here deletes it directly.
        g_manual_polygon_window = new t_manual_polygon_window(owner_, "Manual Polygon", wxPoint(50, 50), wxSize(650, 340));
        dialog_ = g_manual_polygon_window;
    }
    void TearDown() override
    {
        // Cleared whatever the test did, so that a hook left set cannot reach the next test.
        gui_test::g_real_modal_dialogs = nullptr;
        owner_->Destroy();
        // Destroy() on a top-level window only schedules the deletion. The events have to run
        // before the global can be expected null.
        settle();
        EXPECT_EQ(g_manual_polygon_window, nullptr) << "the dialog dies with its parent";
        std::filesystem::remove_all(folder_);
        // Last, so that the windows still have a state to refer to while they are being destroyed.
        g_app_state = nullptr;
    }

    // Writes the bytes exactly as given, with no line-end translation, and returns the full path.
    // The temporary stream closes at the end of its statement, so the content is on disk before
    // the path is used.
    std::string file(const std::string& name, const std::string& content)
    {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    // Runs the script while the dialog is in its modal loop and returns the modal result. A failed
    // ASSERT inside a script leaves only the script: the test goes on after this call.
    int run_modal(const std::function<void()>& script)
    {
        return gui_test::run_modal_for_real(*owner_, dialog_, script);
    }

    // A button pressed as its click sends it.
    void press(wxWindow* button)
    {
        ASSERT_NE(button, nullptr);
        // The event goes straight to the handler, so it is handled before ProcessEvent returns,
        // and the keyboard focus does not move as it would under a mouse click. A test about focus
        // needs main_window_test::click instead.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        settle();
    }
    void press_ok() { press(dialog_->FindWindow(wxID_OK)); }

    wxGrid& table() { return *dialog_->table; }
    // The texts of one column from top to bottom, one entry for each row, so comparing the whole
    // vector checks the row count as well.
    std::vector<std::string> column(int c)
    {
        std::vector<std::string> texts;
        for (int r = 0; r < table().GetNumberRows(); ++r)
            texts.push_back(table().GetCellValue(r, c).utf8_string());
        return texts;
    }


    t_app_state state_;
    std::filesystem::path folder_;
    wxFrame* owner_ = nullptr;
    t_manual_polygon_window* dialog_ = nullptr;
    std::vector<t_message> messages_;
    // Declared after messages_ and therefore destroyed before it: the sink's lambda cannot write
    // into a vector that is already gone.
    t_scoped_message_sink sink_{[this](const t_message& m) { messages_.push_back(m); }};
};

TEST_F(vertex_table_dialog, shows_its_buttons_columns_and_stored_widths)
{
    // The entries are shifted by one against the grid: entry 0 is the row labels and entry c + 1
    // is column c, so entry 3 is column 2. The dialog already exists at this point, so the
    // expectations below hold only if the widths are applied when it is shown.
    state_.layout->ManualPolygonColsWidth.entries[3] = 10;  // Is arc
    state_.layout->ManualPolygonColsWidth.entries[0] = 44;  // row labels
    run_modal([&] {
        EXPECT_EQ(dialog_->GetTitle(), "Manual Polygon");
        std::vector<std::string> buttons;
        for (const wxButton* b : {dialog_->append_button, dialog_->insert_button, dialog_->delete_button,
                                  dialog_->clear_button, dialog_->open_button})
            buttons.push_back(b->GetLabel().utf8_string());
        EXPECT_EQ(buttons, (std::vector<std::string>{"Append", "Insert", "Delete", "Clear", "Open"}));
        std::vector<std::string> columns;
        for (int c = 0; c < table().GetNumberCols(); ++c)
            columns.push_back(table().GetColLabelValue(c).utf8_string());
        EXPECT_EQ(columns, (std::vector<std::string>{"X", "Y", "Is arc", "Clockwise?", "Center X", "Center Y"}));
        EXPECT_EQ(table().GetNumberRows(), 1);
        EXPECT_EQ(table().GetRowLabelSize(), 44);
        EXPECT_EQ(table().GetColSize(2), 25) << "a stored 10 is raised to 25";
        EXPECT_EQ(table().GetColSize(0), 65);
        // The focus may sit on the grid or on the inner window that draws its cells; either one
        // means that typing reaches the table.
        EXPECT_TRUE(wait_until([&] { return table().HasFocus() || table().GetGridWindow()->HasFocus(); }, 20s));
    });
    EXPECT_EQ(state_.layout->ManualPolygonColsWidth.entries[3], 25) << "and the layout holds 25";
    // Column 1 goes to entry 2 and the row labels to entry 0, the same shift as when the widths
    // are read.
    table().SetColSize(1, 90);
    table().SetRowLabelSize(50);
    store_polygon_table_column_widths(*state_.layout);
    EXPECT_EQ(state_.layout->ManualPolygonColsWidth.entries[2], 90);
    EXPECT_EQ(state_.layout->ManualPolygonColsWidth.entries[0], 50);
}

// Each header fits its column however long the language makes it, unless the layout holds a
// width of the user's for the column, which wins.
TEST_F(vertex_table_dialog, headers_fit_their_columns_unless_a_width_is_stored)
{
    // Measured in the label font, because the headers may be drawn in another font than the cells.
    const auto header_width = [&](int c) {
        const wxFont font = table().GetLabelFont();
        int width = 0;
        int height = 0;
        table().GetTextExtent(table().GetColLabelValue(c), &width, &height, nullptr, nullptr, &font);
        return width;
    };
    // The comparison is strict and adds 4 pixels, so a header 60 pixels wide needs a column of at
    // least 65: 64 is less than 65, but 61 + 4 is not.
    const auto expect_every_header_fits = [&] {
        for (int c = 0; c < table().GetNumberCols(); ++c)
            EXPECT_LT(header_width(c) + 4, table().GetColSize(c))
                << '"' << table().GetColLabelValue(c).utf8_string() << "\" does not fit its column";
    };
    struct t_case {
        const char* language;
        const char* screenshot;
    };
    for (const t_case& c : {t_case{"English", "manual_polygon_headers.png"},
                            t_case{"Polish", "manual_polygon_headers_polish.png"}}) {
        SCOPED_TRACE(c.language);
        // The same dialog is shown once for each language, so its headers have to be renewed and
        // fitted again on every showing, not only at construction.
        set_language(c.language);
        run_modal([&] {
            expect_every_header_fits();
            EXPECT_EQ(table().GetColSize(0), 65) << "a short header keeps the standard width";
            main_window_test::screenshot(c.screenshot);
        });
        // Entry 4 is column 3, whose header may need more than 65. The entry must still read 65: a
        // fitted width stored there would count as the user's choice and override the fit for the
        // next language.
        store_polygon_table_column_widths(*state_.layout);
        EXPECT_EQ(state_.layout->ManualPolygonColsWidth.entries[4], 65)
            << "a column at its own width is kept as no choice, so the next language fits too";
    }
    set_language("English");
    // 50 lies below the standard 65 but above the minimum of 25, so neither the header fit nor the
    // minimum may change it.
    state_.layout->ManualPolygonColsWidth.entries[4] = 50;  // Clockwise?
    run_modal([&] { EXPECT_EQ(table().GetColSize(3), 50) << "a stored width wins over the header"; });
}

TEST_F(vertex_table_dialog, open_reads_number_pairs_into_x_and_y)
{
    dialog_->load_polygon_vertices_from(file("three.txt", "0 0\n100 0\n100 50\n"));
    EXPECT_EQ(column(0), (std::vector<std::string>{"0", "100", "100"}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"0", "0", "50"}));
    // Loading leaves the arc flags empty, whereas polygon_to_vertex_table writes "0" for a
    // straight edge.
    EXPECT_EQ(column(2), (std::vector<std::string>{"", "", ""}));

    // The second file replaces the three rows rather than adding to them. The cells show six
    // significant digits, so 1234.5678 becomes 1234.57.
    dialog_->load_polygon_vertices_from(file("rounded.txt", "1234.5678 10\n0 0\n"));
    EXPECT_EQ(column(0), (std::vector<std::string>{"1234.57", "0"}));
    t_polygon polygon;
    // Two vertices are enough for the conversion; the demand that the outline encloses an area
    // comes with OK.
    ASSERT_TRUE(vertex_table_to_polygon(polygon));
    EXPECT_DOUBLE_EQ(polygon.vertices[0].x, 1234.57) << "the polygon uses what the table shows";

    EXPECT_TRUE(messages_.empty());
}

// A file that gives no pair (a folder, a DXF or a binary file picked by mistake, a decimal comma
// the locale does not read) says why, and the rows stay as they were.
TEST_F(vertex_table_dialog, a_file_without_pairs_is_reported_and_the_rows_stay)
{
    // Three known rows, so that a failed load which cleared or replaced them would show in column
    // 0.
    dialog_->load_polygon_vertices_from(file("three.txt", "0 0\n100 0\n100 50\n"));
    // Reading stops at the first text that is no number, and half a pair counts for nothing: in
    // the DXF the first 0 is read, then SECTION ends it with 0 vertices. In comma.txt the good
    // pair 1 1 comes too late. The picture's length of 16 is given explicitly because its content
    // holds null bytes that would otherwise cut the string short; its first byte is not valid
    // UTF-8 and appears as a question mark.
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {folder_.string(), "Cannot open file: " + folder_.string()},
        {file("drawing.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n"),
         "Number of vertices: 0\nInvalid number: SECTION"},
        {file("picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16)),
         "Number of vertices: 0\nInvalid number: ?PNG"},
        {file("comma.txt", "0,0\n1 1\n"), "Number of vertices: 0\nInvalid number: 0,0"},
    };
    for (const auto& c : cases) {
        messages_.clear();
        dialog_->load_polygon_vertices_from(c.path);
        // An ASSERT, since the lines below index messages_[0].
        ASSERT_EQ(messages_.size(), 1u) << c.path;
        EXPECT_EQ(messages_[0].text, c.message);
        EXPECT_EQ(messages_[0].caption, "Error");
        EXPECT_EQ(column(0), (std::vector<std::string>{"0", "100", "100"})) << c.path;
    }
}

// Open through its file chooser: the chosen file replaces the rows; Cancel leaves them.
TEST_F(vertex_table_dialog, open_asks_for_a_csv_or_text_file)
{
    const std::string path = file("pairs.csv", "5 6\n7 8\n");
    // A marker in the single starting row: it must survive Cancel and be gone once a file is
    // chosen.
    table().SetCellValue(0, 0, "typed");
    // wxTEST_DIALOG answers the modal chooser from within the press, so no real file dialog waits
    // for a user.
    wxTEST_DIALOG(press(dialog_->open_button),
                  main_window_test::t_expect_dialog<wxFileDialog>([](wxFileDialog* chooser) {
                      EXPECT_EQ(chooser->GetMessage(), "Open files");
                      EXPECT_EQ(chooser->GetWildcard(), "CSV (.csv)|*.csv|Text (.txt)|*.txt");
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(column(0), (std::vector<std::string>{"typed"})) << "Cancel changes nothing";
    wxTEST_DIALOG(press(dialog_->open_button), main_window_test::choose_file(path));
    EXPECT_EQ(column(0), (std::vector<std::string>{"5", "7"}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"6", "8"}));
}

TEST_F(vertex_table_dialog, open_follows_a_decimal_comma_locale)
{
    // The guard has to outlive both the load and the conversion back: the cells hold "0,5", which
    // reads as 0.5 only while the comma is the decimal mark.
    const t_thread_numeric_locale german("de_DE.UTF-8");
    if (!german.active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // The space separates the two numbers and the comma belongs to each of them: 0,5 and 1,25 make
    // one vertex.
    dialog_->load_polygon_vertices_from(file("german.txt", "0,5 1,25\n10 0\n10 10\n"));
    EXPECT_EQ(column(0), (std::vector<std::string>{"0,5", "10", "10"}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"1,25", "0", "10"}));
    t_polygon polygon;
    ASSERT_TRUE(vertex_table_to_polygon(polygon));
    EXPECT_DOUBLE_EQ(polygon.vertices[0].x, 0.5);
    EXPECT_DOUBLE_EQ(polygon.vertices[0].y, 1.25);
}

TEST_F(vertex_table_dialog, a_file_that_cannot_be_opened_is_reported_and_the_rows_stay)
{
    dialog_->load_polygon_vertices_from(file("three.txt", "0 0\n100 0\n100 50\n"));
    const std::string missing = (folder_ / "missing.txt").string();
    dialog_->load_polygon_vertices_from(missing);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Cannot open file: " + missing);
    EXPECT_EQ(messages_[0].caption, "Error");
    EXPECT_EQ(table().GetNumberRows(), 3);
}

TEST_F(vertex_table_dialog, a_polygon_with_an_arc_goes_into_the_table_and_back)
{
    t_polygon square;
    square.set_rectangle(100.0, 100.0, 0.0, 0.0);
    // Edge 3 runs from (0, 100) to (0, 0). Both points lie 50 across and 50 up or down from the
    // centre (-50, 50), so the radius is hypot(50, 50), about 70.71, and the arc turns from 45 to
    // -45 degrees: 90 degrees clockwise.
    square.edges[3].is_arc = 1;
    square.edges[3].direction = 1;
    square.edges[3].centre = {-50.0, 50.0};
    ASSERT_TRUE(polygon_to_vertex_table(&square));
    // The arc flag is written for every row, but direction and centre stay empty where the edge is
    // straight.
    EXPECT_EQ(column(2), (std::vector<std::string>{"0", "0", "0", "1"}));
    EXPECT_EQ(column(3), (std::vector<std::string>{"", "", "", "1"}));
    EXPECT_EQ(column(4), (std::vector<std::string>{"", "", "", "-50"}));
    t_polygon back;
    ASSERT_TRUE(vertex_table_to_polygon(back));
    ASSERT_EQ(back.count(), 4);
    const t_arc& arc = back.edges[3];
    EXPECT_EQ(arc.is_arc, 1);
    EXPECT_DOUBLE_EQ(arc.end.x, 0.0) << "the last row's arc runs to the first vertex";
    EXPECT_DOUBLE_EQ(arc.end.y, 0.0);
    // The table has no column for sweep or radius, so the conversion back must work both out from
    // the end points and the centre.
    EXPECT_NEAR(arc.sweep_angle, 90.0, 1e-9);
    EXPECT_NEAR(arc.radius, std::hypot(50.0, 50.0), 1e-9);

    // A null polygon is accepted and resets the table to one empty row, ready for typing.
    ASSERT_TRUE(polygon_to_vertex_table(nullptr));
    EXPECT_EQ(table().GetNumberRows(), 1);
    EXPECT_EQ(column(0), (std::vector<std::string>{""}));
    EXPECT_FALSE(vertex_table_to_polygon(back)) << "one empty row makes no polygon";
}

TEST_F(vertex_table_dialog, clicks_tick_and_clear_the_flag_cells_and_the_down_arrow_adds_a_row)
{
    ASSERT_TRUE(polygon_to_vertex_table(nullptr));
    // With X and Y filled the row counts as a vertex; a row without both would be skipped in the
    // conversion at the end.
    table().SetCellValue(0, 0, "0");
    table().SetCellValue(0, 1, "0");
    run_modal([&] {
        // Simulated input arrives through the window system some time after the call, so each
        // result is polled for before the next input is sent.
        gui_test::click_cell(table(), 0, 2);
        EXPECT_TRUE(wait_until([&] { return table().GetCellValue(0, 2) == "1"; }, 20s)) << "Is arc ticked";
        gui_test::click_cell(table(), 0, 3);
        EXPECT_TRUE(wait_until([&] { return table().GetCellValue(0, 3) == "1"; }, 20s)) << "Clockwise? ticked";
        gui_test::click_cell(table(), 0, 2);
        // Unticking leaves the cell empty, not "0"; both mean a straight edge.
        EXPECT_TRUE(wait_until([&] { return table().GetCellValue(0, 2).empty(); }, 20s)) << "Is arc cleared";
        gui_test::click_cell(table(), 0, 0);
        // The key goes to whatever has the cursor when it arrives, so the cursor must be back on
        // the last row first: only there does the down arrow append.
        EXPECT_TRUE(wait_until([&] { return table().GetGridCursorRow() == 0 && table().GetGridCursorCol() == 0; }, 20s));
        wxUIActionSimulator().Char(WXK_DOWN);
        EXPECT_TRUE(wait_until([&] { return table().GetNumberRows() == 2; }, 20s)) << "the down arrow appends a row";
        EXPECT_TRUE(wait_until([&] { return table().GetGridCursorRow() == 1; }, 20s)) << "and moves into it";
        table().SetCellValue(1, 0, "100");
        table().SetCellValue(1, 1, "0");
        // A centre without an Is arc tick: like the stray Clockwise? tick in row 0, it must not
        // turn the edge into an arc.
        table().SetCellValue(1, 4, "55");
        settle();
        main_window_test::screenshot("manual_polygon_dialog.png");
    });
    t_polygon polygon;
    ASSERT_TRUE(vertex_table_to_polygon(polygon));
    EXPECT_EQ(polygon.edges[0].is_arc, 0) << "a Clockwise? tick without Is arc is ignored";
    EXPECT_EQ(polygon.edges[1].is_arc, 0);
}

TEST_F(vertex_table_dialog, append_insert_delete_and_clear)
{
    dialog_->load_polygon_vertices_from(file("three.txt", "1 1\n2 2\n3 3\n"));
    press(dialog_->append_button);
    EXPECT_EQ(column(0), (std::vector<std::string>{"1", "2", "3", ""}));

    // Insert works from the grid cursor: with the cursor in row 1 the new row takes index 1 and
    // the old row 1 moves down to 2.
    table().SetGridCursor(1, 0);
    press(dialog_->insert_button);
    EXPECT_EQ(column(0), (std::vector<std::string>{"1", "", "2", "3", ""})) << "an empty row before the cursor's";

    // The grid cursor still stands in a cell, so this shows that Delete goes by the selection and
    // not by the cursor.
    table().ClearSelection();
    press(dialog_->delete_button);
    EXPECT_EQ(table().GetNumberRows(), 5) << "no selected block: nothing is deleted";

    // The arguments are top row, left column, bottom row, right column. Only columns 0 and 1 are
    // selected, yet the rows go as a whole.
    table().SelectBlock(2, 0, 3, 1);
    press(dialog_->delete_button);
    EXPECT_EQ(column(0), (std::vector<std::string>{"1", "", ""})) << "the block's rows 2 and 3 are gone";

    press(dialog_->clear_button);
    // Clear leaves one empty row, not none, so there is still a cell to type into.
    EXPECT_EQ(table().GetNumberRows(), 1);
    EXPECT_EQ(column(0), (std::vector<std::string>{""}));
}

TEST_F(vertex_table_dialog, ok_refuses_a_cell_that_is_no_number_and_accepts_empty_ones)
{
    dialog_->load_polygon_vertices_from(file("three.txt", "0 0\n100 0\n100 50\n"));
    const int result = run_modal([&] {
        // Text still in the cell editor when OK is pressed is what OK checks.
        table().SetGridCursor(0, 0);
        // Simulated keys go to the focused window; without this the text would not reach the
        // table.
        table().SetFocus();
        settle();
        wxUIActionSimulator().Text("12x");
        // The text in the open editor, or an empty string while there is none. GetCellEditor hands
        // out a counted reference, which the smart pointer releases.
        const auto editor_text = [&] {
            if (!table().IsCellEditControlShown())
                return std::string();
            wxGridCellEditorPtr editor(table().GetCellEditor(0, 0));
            auto* field = dynamic_cast<wxTextCtrl*>(editor->GetControl());
            return field != nullptr ? field->GetValue().utf8_string() : std::string();
        };
        EXPECT_TRUE(wait_until([&] { return editor_text() == "12x"; }, 20s)) << "typed into the cell editor";
        // The synthetic press takes no focus away from the editor, so the typed text is checked
        // only if OK itself first commits the open cell.
        press_ok();
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].text, "Invalid number: 12x");
        table().SetCellValue(0, 0, "0");
        messages_.clear();
        // The trailing blank is dropped before the text is reported.
        table().SetCellValue(1, 1, "abc ");
        press_ok();
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].text, "Invalid number: abc");
        EXPECT_EQ(messages_[0].caption, "Message");
        EXPECT_TRUE(dialog_->IsModal()) << "the dialog stays open";
        // Two vertices, once the row without Y is skipped: no area, which OK refuses too.
        table().SetCellValue(1, 1, "");
        // Row 1 has an X but no Y and is left out, which leaves (0, 0) and (100, 50).
        messages_.clear();
        press_ok();
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].text, "The polygon encloses no area");
        EXPECT_TRUE(dialog_->IsModal()) << "the dialog stays open";
        table().SetCellValue(1, 1, "0");
        // Empty centre cells of an arc count as 0 and are not refused.
        table().SetCellValue(2, 2, "1");  // an arc with no centre: centre (0, 0)
        messages_.clear();
        press_ok();
    });
    EXPECT_EQ(result, wxID_OK);
    // The list was cleared just before the last press, so anything here would come from the OK
    // that was accepted.
    EXPECT_TRUE(messages_.empty());
    t_polygon polygon;
    // The closed dialog keeps its table, so the polygon can still be read after OK.
    ASSERT_TRUE(vertex_table_to_polygon(polygon));
    EXPECT_EQ(polygon.count(), 3);
    EXPECT_EQ(polygon.edges[2].is_arc, 1);
    EXPECT_DOUBLE_EQ(polygon.edges[2].centre.x, 0.0);
}

// A cell OK refuses gets the grid cursor and the keyboard focus, drawn so: the text typed next
// replaces the refused one and its Return moves on in the table, where it used to press OK again
// (the focus stayed on the button the user had clicked). An outline refused as a whole names no
// cell: the table takes the focus with its cursor where it stood.
TEST_F(vertex_table_dialog, a_refusal_leaves_the_cursor_and_the_focus_on_the_refused_cell)
{
    dialog_->load_polygon_vertices_from(file("three.txt", "0 0\n100 0\n100 50\n"));
    std::vector<t_message> shown;
    // Presses OK with a real mouse click, which moves the focus to the button, and lets the
    // message box really appear. The box's messages are copied out because its recorder ends with
    // this call. Use it only where a refusal is expected: without a box the wait runs to its 60
    // seconds and fails.
    const auto ok_clicked = [&](const std::string& screenshot) {
        main_window_test::t_real_message_boxes boxes(screenshot);
        main_window_test::click(dialog_->FindWindow(wxID_OK));
        EXPECT_TRUE(wait_until([&] { return boxes.closed > 0; }, 60s)) << "no box came and went";
        shown.insert(shown.end(), boxes.messages.begin(), boxes.messages.end());
    };
    // The table itself must hold the focus with no cell editor open; then the next key starts a
    // new text in the cell instead of adding to the old one.
    const auto on_cell = [&](int row, int column) {
        return table().GetGridCursorRow() == row && table().GetGridCursorCol() == column && table().HasFocus() &&
               !table().IsCellEditControlShown();
    };
    const int result = run_modal([&] {
        gui_test::click_cell(table(), 1, 1);
        wxUIActionSimulator().Text("2e15");
        EXPECT_TRUE(wait_until([&] { return table().IsCellEditControlShown(); }, 20s)) << "typed into the cell";
        ok_clicked("vertex_table_refused_cell_box.png");
        // 2e15 is a well-formed number, so it is refused for its size and not for its spelling.
        ASSERT_EQ(shown.size(), 1u) << "2e15 is beyond the largest coordinate an outline keeps";
        EXPECT_TRUE(wait_until([&] { return on_cell(1, 1); }, 30s))
            << "the cursor on (" << table().GetGridCursorRow() << ", " << table().GetGridCursorCol()
            << "), the focus " << (table().HasFocus() ? "in" : "not in") << " the table";
        EXPECT_TRUE(table().IsInSelection(1, 1));
        // The screenshot has to wait for the repaint, or it could show the grid as it was before
        // the cursor came back.
        EXPECT_TRUE(gui_test::wait_until_painted(table().GetGridWindow(), 30s));
        main_window_test::screenshot("vertex_table_refused_cell.png");

        // The user types the number meant: it lands in the refused cell, and Return stays in the
        // table.
        wxUIActionSimulator input;
        // Had the typing been added to the refused text, the cell would hold 2e1560.
        input.Text("60");
        input.Char(WXK_RETURN);
        settle();
        EXPECT_TRUE(wait_until([&] { return table().GetCellValue(1, 1) == "60"; }, 20s))
            << "the refused cell holds \"" << table().GetCellValue(1, 1).utf8_string() << "\"";
        EXPECT_EQ(shown.size(), 1u) << "Return pressed no OK";
        EXPECT_TRUE(dialog_->IsModal());

        // Two vertices on one line: refused as a whole, the focus back in the table.
        table().SetCellValue(2, 0, "");
        table().SetCellValue(1, 1, "0");
        // A cell other than the one refused before, so finding the cursor here afterwards shows
        // that this refusal did not move it.
        table().SetGridCursor(0, 1);
        ok_clicked("vertex_table_refused_outline_box.png");
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].text, "The polygon encloses no area");
        EXPECT_TRUE(wait_until([&] { return on_cell(0, 1); }, 30s)) << "the table has the focus";
        table().SetCellValue(2, 0, "100");
        table().SetCellValue(1, 1, "60");
        // A bare click instead of ok_clicked, because this outline, (0, 0) (100, 60) (100, 50), is
        // accepted and no box appears to wait for.
        main_window_test::click(dialog_->FindWindow(wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(shown.size(), 2u);
    t_polygon polygon;
    ASSERT_TRUE(vertex_table_to_polygon(polygon));
    ASSERT_EQ(polygon.count(), 3);
    EXPECT_DOUBLE_EQ(polygon.vertices[1].y, 60.0);
}

// The outline of a report: four vertices whose edges cross. OK refuses it with its message and
// the dialog stays open; the same vertices in an order that does not cross pass.
TEST_F(vertex_table_dialog, ok_refuses_an_outline_whose_edges_cross)
{
    // The second edge, from (100, 0) to (0, 100), and the closing edge, from (60, 120) to (0, 0),
    // meet at about (33.3, 66.7).
    dialog_->load_polygon_vertices_from(file("crossing.txt", "0 0\n100 0\n0 100\n60 120\n"));
    const int result = run_modal([&] {
        press_ok();
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].text, "The edges of the polygon cross or touch");
        EXPECT_EQ(messages_[0].caption, "Message");
        EXPECT_TRUE(dialog_->IsModal()) << "the dialog stays open";
        // (0, 0) (100, 0) (60, 120) (0, 100): the same corners around the outline.
        table().SetCellValue(2, 0, "60");
        table().SetCellValue(2, 1, "120");
        table().SetCellValue(3, 0, "0");
        table().SetCellValue(3, 1, "100");
        messages_.clear();
        press_ok();
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(messages_.empty());
    t_polygon polygon;
    ASSERT_TRUE(vertex_table_to_polygon(polygon));
    EXPECT_EQ(polygon.count(), 4);
}

}  // namespace
