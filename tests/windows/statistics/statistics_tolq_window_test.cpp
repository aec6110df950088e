// The statistics window for real: its pages and their titles, the column widths it takes from
// and gives back to the interface layout, the columns the main window's check boxes hide, the
// Copy menu of the Cuts table, Save with its options and file dialogs, Print's printout, and
// the main window's Statistics command after a run of the sample.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include "optimizer/optimization_manager.h"
#include "optimizer/sample_project.h"
#include "project/project_file.h"
#include "settings/app_state.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/layout_check.h"
#include "project/program_paths.h"
#include "tests/windows/main/main_window_fixture.h"
#include "tests/windows/main/main_window_test_support.h"
#include "ui_texts/language.h"
#include "windows/dialogs/progress_dialog_window.h"
#include "windows/main/main_tolq_window.h"
#include "windows/statistics/print_statistics_options_window.h"
#include "windows/statistics/statistics_tolq_window.h"
#include "windows/statistics/tables/statistics_layout.h"
#include "windows/statistics/tables/statistics_tables.h"

namespace {

using namespace main_window_test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Listed in the order of the t_statistics_table values: the tests use one index for a title here,
// a notebook page, a line of the page list and, after a cast, the table. Moving an entry means
// moving the table value with it.
const std::array<std::string, k_statistics_table_count> k_english_titles = {
    "Utilized parts", "Utilized sheets", "Cuts (Rectangular)", "Reused waste (Rectangular)",
    "Disposed scrap (Rectangular)", "Statistics for each type of material", "Other statistics"};

t_mixed_number size(double value) { return t_mixed_number::from_double(value); }

// A cut is its two end points, each an x and y pair. The Cuts page writes them in this argument
// order, so cut_record(0, 250, 2000, 250) reads back as "(0#250#2000#250)".
t_cut_record cut_record(double x1, double y1, double x2, double y2)
{
    t_cut_record record;
    record.top = {size(x1), size(y1)};
    record.bottom = {size(x2), size(y2)};
    return record;
}

// One board of Steel, the material the parts and the summary below use too, so the results agree
// on a single material. The cuts come in by value and are moved into the sheet.
t_rectangular_sheet_result board(double length, double width, std::vector<t_cut_record> cuts)
{
    t_rectangular_sheet_result sheet;
    sheet.board.length = size(length);
    sheet.board.width = size(width);
    sheet.board.material = t_wide_string::from_utf8("Steel");
    sheet.cuts = std::move(cuts);
    sheet.quantity = 1;
    return sheet;
}

// Rotation step 90 and mirroring 1 are fixed here and come back as "90;1" in the rows of the saved
// file. A changed value has to be changed in that expected text as well.
t_part_row part(double length, double width, int quantity, const char* label)
{
    t_part_row row;
    row.length = size(length);
    row.width = size(width);
    row.quantity = quantity;
    row.material = t_wide_string::from_utf8("Steel");
    row.label = t_wide_string::from_utf8(label);
    row.rotation_step = 90;
    row.allow_mirror = 1;
    return row;
}

// The locker holds the clipboard open until the function returns. It offers only operator!, hence
// the double negation, and a clipboard that did not open is not read at all. The fallback text
// differs from an empty string, so a failed read is told apart from copied emptiness.
wxString copied_text()
{
    wxClipboardLocker clipboard;
    wxTextDataObject data;
    return !!clipboard && wxTheClipboard->GetData(data) ? data.GetText() : wxString("<no text>");
}

// Binary mode keeps the byte order mark and the carriage returns that the tests compare. A file
// that cannot be opened reads as an empty string.
std::string read_all(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using gui_test::press;

using t_expect_options = t_expect_dialog<t_print_statistics_options_window>;
using t_expect_file = t_expect_dialog<wxFileDialog>;

// Only Utilized parts, with or without its title line.
t_expect_options choose_utilized_parts(bool title)
{
    // The title is captured by value because the lambda runs when the dialog opens, after this
    // function has returned. All eight boxes are cleared first, since the dialog can open with the
    // choice kept from an earlier save; then the wanted ones are set.
    return t_expect_options([title](t_print_statistics_options_window* dialog) {
        for (wxCheckBox* box : {dialog->utilized_parts_box, dialog->utilized_sheets_box, dialog->reused_waste_box,
                                dialog->disposed_scrap_box, dialog->material_box, dialog->cuts_box,
                                dialog->other_statistics_box, dialog->title_box})
            box->SetValue(false);
        dialog->utilized_parts_box->SetValue(true);
        dialog->title_box->SetValue(title);
        return wxID_OK;
    });
}

// The window over hand-made results: two parts, two boards with their cuts, one material.
class statistics_window : public testing::Test {
protected:
    // The results are filled in before the window exists, but what counts is that they are there
    // before show(): the grids are rebuilt at a showing. The values chosen here are repeated as
    // literal texts in the tests below.
    void SetUp() override
    {
        set_up_records(state_);
        t_optimization_manager& m = *g_optimization_manager;
        // The semicolon and the quotation marks in the labels are there for the saved file, where
        // both force the field into quotes. The length 12.5 checks that a fraction reaches the
        // grid.
        m.used_parts_rectangular.items = {part(1000, 500, 2, "A;B"), part(12.5, 300, 1, "say \"hi\"")};
        // The first board has two cuts, a horizontal one at y 500 and a vertical one at x 500 from
        // 0 to 500; the second has one. The Cuts page therefore has two rows, one per board, and
        // its first row shows two cuts joined in one cell.
        m.rectangular_results = {board(1000, 500, {cut_record(0, 500, 1000, 500), cut_record(500, 0, 500, 500)}),
                                 board(2000, 1000, {cut_record(0, 250, 2000, 250)})};
        t_material_summary steel;
        steel.material = t_wide_string::from_utf8("Steel");
        steel.used = size(500000);
        // Large enough to be shown in exponent form: the materials page and the other statistics
        // both give it as "2.5e+06".
        steel.value = 2500000;
        steel.pieces = 3;
        m.rectangular_material_summaries = {steel};
        // Process id and test name together keep simultaneous runs out of each other's folder.
        folder_ = fs::temp_directory_path() / ("velmora_statistics_" + std::to_string(getpid()) + "_" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process may have had the same id and left files behind; the tests that look
        // for empty folders need a fresh start.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        window_ = new t_statistics_tolq_window(nullptr, "Statistics", wxPoint(50, 50), wxSize(450, 340));
    }
    void TearDown() override
    {
        // Destroying a top-level window is deferred in wxWidgets, so events are settled before the
        // records the window works with are taken down.
        window_->Destroy();
        settle();
        tear_down_records();
        // Removing an empty folder needs write permission on its parent, so restoring the rights
        // here is enough for the read-only "locked" folder inside to go as well.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }

    // A showing is what reads the results, the language, the column flags and the stored widths. A
    // test that changes one of them does so before this call, or hides the window and calls it
    // again.
    void show()
    {
        window_->Show();
        settle();
    }
    wxGrid& grid(t_statistics_table table) { return *window_->grid(table); }
    t_interface_layout& layout() { return *state_.layout; }

    t_app_state state_;
    fs::path folder_;
    // Created without a parent, so no other window deletes it; TearDown has to call Destroy().
    t_statistics_tolq_window* window_ = nullptr;
};

}  // namespace

// Checks a first showing over the results of SetUp, then a second one over an empty manager, which
// must replace the old rows and keep the page the user was on.
TEST_F(statistics_window, shows_the_seven_english_pages_and_rebuilds_them_at_every_showing)
{
    show();
    EXPECT_EQ(window_->GetTitle().utf8_string(), "Statistics");
    ASSERT_EQ(window_->notebook->GetPageCount(), k_statistics_table_count);
    for (std::size_t i = 0; i < k_statistics_table_count; ++i) {
        EXPECT_EQ(window_->notebook->GetPageText(i).utf8_string(), k_english_titles[i]) << i;
        EXPECT_EQ(window_->notebook->GetPage(i), window_->grid(static_cast<t_statistics_table>(i))) << i;
        EXPECT_EQ(window_->page_list->GetString(static_cast<unsigned int>(i)).utf8_string(), k_english_titles[i]) << i;
    }
    EXPECT_EQ(window_->page_list->GetSelection(), 0);
    // A title chosen in the list shows its page.
    window_->page_list->SetSelection(4);
    // Setting a list box selection from code sends no event, so the event a user's click would
    // cause is built and dispatched by hand. Without it the notebook would stay on its first page.
    wxCommandEvent chosen(wxEVT_LISTBOX, window_->page_list->GetId());
    chosen.SetEventObject(window_->page_list);
    chosen.SetInt(4);
    window_->page_list->ProcessWindowEvent(chosen);
    EXPECT_EQ(window_->notebook->GetSelection(), 4);
    EXPECT_TRUE(window_->grid(t_statistics_table::disposed_scrap)->IsShown());
    EXPECT_EQ(window_->save_button->GetLabel().utf8_string(), "Save");
    EXPECT_EQ(window_->print_button->GetLabel().utf8_string(), "Print");
    EXPECT_EQ(window_->copy_item->GetItemLabelText().utf8_string(), "Copy");
    EXPECT_EQ(grid(t_statistics_table::utilized_parts).GetNumberRows(), 2);
    EXPECT_EQ(grid(t_statistics_table::utilized_parts).GetColLabelValue(1).utf8_string(), "Length");
    EXPECT_EQ(grid(t_statistics_table::utilized_parts).GetCellValue(1, 1).utf8_string(), "12.5");
    // Each cut is written as x1, y1, x2, y2 between parentheses, and the cuts of a board follow
    // one another without a separator.
    EXPECT_EQ(grid(t_statistics_table::cuts).GetCellValue(0, 5).utf8_string(), "(0#500#1000#500)(500#0#500#500)");
    // This reference is used again after the second showing, so the test also relies on the grid
    // object being refilled and not replaced.
    wxGrid& other = grid(t_statistics_table::other_statistics);
    EXPECT_EQ(other.GetNumberRows(), 8);
    EXPECT_EQ(other.GetRowLabelValue(7).utf8_string(), "Running time");
    EXPECT_EQ(other.GetCellValue(5, 0).utf8_string(), "2.5e+06");
    EXPECT_EQ(grid(t_statistics_table::materials).GetCellValue(0, 6).utf8_string(), "2.5e+06");
    // The user leaves a page; a new showing with no results empties every list and keeps it.
    window_->notebook->SetSelection(2);
    window_->Hide();
    settle();
    // Assigning a new manager destroys the old one together with the results the grids were filled
    // from. The next showing has to go through the global pointer again.
    g_optimization_manager = std::make_unique<t_optimization_manager>();
    show();
    EXPECT_EQ(window_->notebook->GetSelection(), 2);
    EXPECT_EQ(window_->page_list->GetSelection(), 2);
    // The last page is left out because its eight rows are fixed; with no results their values
    // drop to zero and the rows stay.
    for (std::size_t i = 0; i + 1 < k_statistics_table_count; ++i)
        EXPECT_EQ(window_->grid(static_cast<t_statistics_table>(i))->GetNumberRows(), 0) << i;
    // The running time, in the last row, keeps its unit even at zero.
    const char* zeros[] = {"0", "0", "0", "0", "0", "0", "0", "0s"};
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(other.GetCellValue(row, 0).utf8_string(), zeros[row]) << row;
}

// The language is switched while the window is hidden, so the German texts can only come from the
// second showing.
TEST_F(statistics_window, a_new_language_shows_at_the_next_showing_and_copy_stays_english)
{
    show();
    window_->Hide();
    settle();
    set_language("German");
    show();
    // Safe to restore before the checks because the controls keep the texts of their last showing;
    // setting the language alone does not rewrite them.
    set_language("English");  // the other tests' texts, whatever happens below
    EXPECT_EQ(window_->GetTitle().utf8_string(), "Statistik");
    EXPECT_EQ(window_->notebook->GetPageText(0).utf8_string(), "Verwendete Teile");
    EXPECT_EQ(window_->notebook->GetPageText(2).utf8_string(), "Schnitte (Rechteckig)");
    EXPECT_EQ(window_->page_list->GetString(2).utf8_string(), "Schnitte (Rechteckig)");
    EXPECT_EQ(grid(t_statistics_table::cuts).GetColLabelValue(0).utf8_string(), "Länge");
    EXPECT_EQ(window_->copy_item->GetItemLabelText().utf8_string(), "Copy");
}

TEST_F(statistics_window, a_stored_width_of_10_is_applied_as_25_and_stored_back_as_25)
{
    // Entry 0 of a width list is the row-label column and entry n + 1 belongs to grid column n.
    // Entry 4 is thus column 3 and entry 5 is column 4, which is how the checks below pair them.
    t_column_widths& parts = layout().DemandUtilizationColsWidth2D;
    parts.entries[0] = 10;  // the row labels
    parts.entries[4] = 10;  // Quantity, which no check box hides
    parts.entries[5] = 140;
    show();
    wxGrid& shown = grid(t_statistics_table::utilized_parts);
    // The row-label column may be widened to its labels, never narrowed below the stored width.
    EXPECT_GE(shown.GetRowLabelSize(), 10);
    // A visible column gets at least 25 pixels: the stored 10 is raised, while the 140 of the next
    // column is above the minimum and passes unchanged.
    EXPECT_EQ(shown.GetColSize(3), 25);
    EXPECT_EQ(shown.GetColSize(4), 140);
    EXPECT_EQ(parts.entries[4], 25) << "the raise is written into the layout at once";
    // Storing leaves the row-label entry at 10 even if the grid had to widen that column for its
    // labels, whereas the raised 25 of column 3 is kept.
    window_->store_statistics_column_widths(layout());
    EXPECT_EQ(parts.entries[0], 10);
    EXPECT_EQ(parts.entries[4], 25);
    EXPECT_EQ(parts.entries[5], 140);
}

// A language with long row labels chosen while the window is kept hidden (as the Interface
// dialog switches it live): at the next showing every row label of every table is whole, by
// the layout check's measure, and OK stores the row-label widths the layout had.
class statistics_row_labels : public statistics_window, public testing::WithParamInterface<const char*> {};

TEST_P(statistics_row_labels, are_whole_after_a_switch_of_language_and_the_layout_keeps_its_widths)
{
    // A full copy, taken before the first showing, because a showing may itself write raised
    // widths into the layout.
    const t_interface_layout before = layout();
    show();
    window_->Hide();
    settle();
    set_language(GetParam());
    show();
    std::vector<std::string> faults;
    for (std::size_t page = 0; page < k_statistics_table_count; ++page) {
        // A notebook shows one page at a time, so each page is brought forward and settled before
        // its labels are measured.
        window_->notebook->SetSelection(page);
        settle();
        // The name carries page number and language, so a reported fault says where it was found;
        // the display's rectangle is the area handed to the check.
        gui_test::t_layout_check check(std::string("Statistics page ") + std::to_string(page + 1) + ", " + GetParam(),
                                       wxRect(wxPoint(0, 0), wxGetDisplaySize()));
        check.walk(window_->notebook);
        faults.insert(faults.end(), check.faults().begin(), check.faults().end());
    }
    window_->notebook->SetSelection(k_statistics_table_count - 1);
    settle();
    screenshot(std::string("statistics_row_labels_") + GetParam() + ".png");
    window_->store_statistics_column_widths(layout());
    // English is restored before anything is reported, so a failure below does not leave the
    // language switched for later tests.
    set_language("English");
    // One failure per fault, so a run reports the full list and not just the first.
    for (std::string_view fault : faults)
        ADD_FAILURE() << fault;
    for (std::size_t i = 0; i < k_statistics_table_count; ++i) {
        const auto table = static_cast<t_statistics_table>(i);
        // Only entry 0 is compared. The other entries may rightly differ, since a narrow stored
        // width is raised to the minimum.
        EXPECT_EQ(statistics_width_list(layout(), table).entries[0], statistics_width_list(before, table).entries[0])
            << k_english_titles[i];
    }
}

// The language becomes the suffix of the test name, where GoogleTest accepts only letters, digits
// and underscores. A language name with a space or hyphen would need converting here.
INSTANTIATE_TEST_SUITE_P(long_languages, statistics_row_labels,
                         testing::Values("German", "Russian", "Greek", "Hungarian", "Thai"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(statistics_window, hidden_columns_follow_the_check_boxes_and_store_0)
{
    // This one flag governs two columns, Length and Width, which are columns 1 and 2 of the parts
    // grid and entries 2 and 3 of its width list.
    layout().show_parts_size_columns = false;
    layout().show_parts_customer_column = true;
    layout().show_stock_priority_column = false;
    show();
    wxGrid& parts = grid(t_statistics_table::utilized_parts);
    EXPECT_EQ(parts.GetColSize(1), 0);
    EXPECT_EQ(parts.GetColSize(2), 0);
    EXPECT_GT(parts.GetColSize(8), 0);
    // Column 7 of the sheets grid is the priority column, stored in entry 8; column 6 beside it is
    // Price, which has to stay visible.
    EXPECT_EQ(grid(t_statistics_table::utilized_sheets).GetColSize(7), 0);
    EXPECT_GT(grid(t_statistics_table::utilized_sheets).GetColSize(6), 0) << "Price is always shown";
    window_->store_statistics_column_widths(layout());
    // A hidden column has width 0 in the grid, and that 0 is what gets stored, so the width it had
    // before hiding is not kept in the layout.
    EXPECT_EQ(layout().DemandUtilizationColsWidth2D.entries[2], 0);
    EXPECT_EQ(layout().DemandUtilizationColsWidth2D.entries[3], 0);
    EXPECT_EQ(layout().InventoryUtilizationColsWidth2D.entries[8], 0);

    // Shown again, the stored 0 comes back as a visible 25-pixel column.
    window_->Hide();
    settle();
    layout().show_parts_size_columns = true;
    show();
    EXPECT_EQ(parts.GetColSize(1), 25);
    EXPECT_EQ(parts.GetColSize(2), 25);
}

TEST_F(statistics_window, copy_puts_exactly_the_right_clicked_cuts_cell_on_the_clipboard)
{
    show();
    window_->Raise();
    window_->notebook->SetSelection(2);
    settle();
    wxGrid& cuts = grid(t_statistics_table::cuts);
    // Row 1 is the second board, whose single cut gives a text different from row 0, so copying
    // the wrong row would be noticed.
    const int row = 1;
    const int column = 5;
    {
        // A known text goes in first so that the wait below can tell when the copy has replaced
        // it. SetData takes ownership of the data object, and the inner scope closes the clipboard
        // again before the window needs it.
        wxClipboardLocker clipboard;
        wxTheClipboard->SetData(new wxTextDataObject("before"));
    }
    const wxPoint inside = gui_test::cell_middle(cuts, row, column);
    // No row has the index -2, so any change of this field shows that the right-click handler has
    // run.
    window_->copy_row = -2;
    {
        // The menu opens inside the click's handler; the first item is chosen with the keys.
        const gui_test::t_escape_presser escape(&cuts, [] {
            screenshot("statistics_copy_menu.png");
            wxUIActionSimulator keys;
            keys.Char(WXK_DOWN);
            keys.Char(WXK_RETURN);
        });
        // The simulated click lands wherever the pointer is, so the pointer has to be over the
        // cell first; the test stops here if it does not get there.
        ASSERT_TRUE(gui_test::move_pointer_onto(cuts.GetGridWindow(), inside, 60s))
            << "the cell never came under the pointer";
        wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
        ASSERT_TRUE(wait_until([&] { return window_->copy_row != -2; }, 60s)) << "the right click never came";
        // The copy happens in response to the menu choice, so the clipboard is polled for up to 30
        // seconds instead of being read once.
        EXPECT_TRUE(wait_until([] { return copied_text() != "before"; }, 30s));
    }
    EXPECT_EQ(window_->copy_row, row);
    EXPECT_EQ(window_->copy_column, column);
    EXPECT_EQ(copied_text().utf8_string(), "(0#250#2000#250)");
}

TEST_F(statistics_window, save_writes_the_chosen_tables_as_the_grids_show_them)
{
    // Customer, Color, Shape and Mirroring are switched on because the saved file leaves out
    // hidden columns; the expected header depends on these flags and on the size columns being
    // off.
    layout().show_parts_shape_column = layout().show_parts_mirror_column = true;
    layout().show_parts_customer_column = layout().show_parts_color_column = true;
    layout().show_parts_size_columns = false;
    show();
    const fs::path target = folder_ / "stats.csv";
    wxString proposed;
    // The expectations are met in the order the dialogs open: first the options, then the file
    // dialog. The name the file dialog offered is handed back in proposed.
    wxTEST_DIALOG(press(window_->save_button), choose_utilized_parts(false), choose_file(target, &proposed));
    EXPECT_TRUE(proposed.StartsWith("Statistics_")) << proposed;
    // The offered name ends in the current time, so only its length is compared: 11 characters of
    // "Statistics_" and 19 of date and time make 30, with no extension.
    EXPECT_EQ(proposed.length(), std::string("Statistics_2024_03_07_14_05_09").size()) << proposed;
    // Length and Width are hidden: neither header nor rows carry them.
    EXPECT_EQ(read_all(target), "\xEF\xBB\xBF#;Shape;Quantity;Material;Rotation;Mirroring;Label;Customer;Color;\r\n"
                                "1;;2;Steel;90;1;\"A;B\";;;\r\n"
                                "2;;1;Steel;90;1;\"say \"\"hi\"\"\";;;\r\n\r\n");
    // A reference into the settings, so it shows what the options dialog stored when it was
    // confirmed.
    const t_statistics_print_options& kept = state_.interface_settings.print_statistics_options_2d;
    EXPECT_TRUE(kept.utilized_parts);
    EXPECT_FALSE(kept.cuts);
    EXPECT_FALSE(kept.title);

    // Cancelling the options keeps the choice; cancelling the file dialog keeps the new one.
    wxTEST_DIALOG(press(window_->save_button), t_expect_options([](t_print_statistics_options_window* dialog) {
                      EXPECT_TRUE(dialog->utilized_parts_box->GetValue());
                      dialog->cuts_box->SetValue(true);
                      return wxID_CANCEL;
                  }));
    EXPECT_FALSE(state_.interface_settings.print_statistics_options_2d.cuts);
    wxTEST_DIALOG(press(window_->save_button), t_expect_options([](t_print_statistics_options_window* dialog) {
                      dialog->cuts_box->SetValue(true);
                      return wxID_OK;
                  }),
                  t_expect_file([](wxFileDialog*) { return wxID_CANCEL; }));
    EXPECT_TRUE(state_.interface_settings.print_statistics_options_2d.cuts);
}

// The offered name confirmed at once gets ".csv"; a name that is an extension alone is refused.
TEST_F(statistics_window, save_gives_a_bare_name_csv_and_refuses_an_extension_alone)
{
    show();
    wxString proposed;
    wxTEST_DIALOG(press(window_->save_button), choose_utilized_parts(true), keep_offered_name(folder_, proposed));
    // The name was offered without an extension, so the file must exist with ".csv" added and must
    // not exist under the bare name.
    EXPECT_TRUE(fs::exists(folder_ / (proposed.utf8_string() + ".csv"))) << proposed;
    EXPECT_FALSE(fs::exists(folder_ / proposed.utf8_string()));

    // A folder of its own lets the test check that nothing at all was written, under any name.
    const fs::path alone = folder_ / "sub" / ".csv";
    fs::create_directories(alone.parent_path());
    // Three dialogs in turn: the options, the file choice and then the error box naming the full
    // path.
    wxTEST_DIALOG(press(window_->save_button), choose_utilized_parts(true), choose_file(alone),
                  expect_box(wxID_OK, "Cannot save the file: " + alone.string(), "Error"));
    EXPECT_TRUE(fs::is_empty(alone.parent_path()));
}

TEST_F(statistics_window, save_into_a_folder_that_cannot_take_the_file_says_so_and_writes_nothing)
{
    show();
    struct t_target {
        const char* name;
        fs::path path;
    };
    fs::create_directories(folder_ / "locked");
    // Without write permission no file can be created inside, while read and execute still let the
    // test list the folder at the end.
    fs::permissions(folder_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    std::vector<t_target> targets = {{"missing folder", folder_ / "missing" / "stats.csv"}};
    // A user such as root may write despite the mode bits. The read-only case is added only if
    // access really is denied, as otherwise the save would succeed and the test would fail for no
    // reason.
    if (::access((folder_ / "locked").c_str(), W_OK) != 0)
        targets.push_back({"read-only folder", folder_ / "locked" / "stats.csv"});
    for (const t_target& target : targets) {
        SCOPED_TRACE(target.name);
        // Both targets must end in the same message box; they differ only in how the path is
        // chosen, since a folder that does not exist needs another way through the file dialog.
        wxTEST_DIALOG(press(window_->save_button), choose_utilized_parts(true),
                      fs::exists(target.path.parent_path()) ? choose_file(target.path)
                                                            : choose_file_in_vanishing_folder(target.path),
                      expect_box(wxID_OK, "Cannot save the file", "Info"));
        EXPECT_FALSE(fs::exists(target.path));
    }
    EXPECT_TRUE(fs::is_empty(folder_ / "locked"));
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST_F(statistics_window, print_takes_the_shown_page_with_its_title_and_skips_an_empty_one)
{
    show();
    window_->notebook->SetSelection(2);
    const auto printout = window_->printout_of_shown_page();
    ASSERT_NE(printout, nullptr);
    EXPECT_EQ(printout->GetTitle().utf8_string(), "Cuts (Rectangular)");
    // Rows count from 0, so the two boards of this fixture give 1 as the last row.
    EXPECT_EQ(printout->last_row(), 1);
    window_->notebook->SetSelection(3);  // no reused waste in these results
    EXPECT_EQ(window_->printout_of_shown_page(), nullptr);
    press(window_->print_button);  // nothing to print: no dialog, no message
}

// ---- from the main window, after a real run ----

namespace {

// The main window over temporary product folders, shown once its manager holds what the test
// needs.
class statistics_command : public result_window_fixture {
protected:
    // The pointer is checked after the base class has taken the main window down, because the
    // statistics window lives as long as its parent.
    void TearDown() override
    {
        result_window_fixture::TearDown();
        EXPECT_EQ(g_statistics_window, nullptr) << "destroyed with its parent";
    }
};

using t_expect_statistics = t_expect_dialog<t_statistics_tolq_window>;

}  // namespace

TEST_F(statistics_command, ok_stores_the_widths_and_cancel_leaves_them_and_the_window_is_kept)
{
    window_->Show();
    settle();
    t_interface_layout& layout = *state_.layout;
    // Remembers the window of the first command, so the second can be checked to open the same
    // object.
    t_statistics_tolq_window* first = nullptr;
    wxTEST_DIALOG(press(window_->statistics_button), t_expect_statistics([&](t_statistics_tolq_window* dialog) {
                      first = dialog;
                      // The dialog is answered by the test hook without being put on screen, so it
                      // is shown by hand to fill its grids and apply the widths. It is hidden
                      // again before the answer, which makes the next Show() a new showing.
                      dialog->Show();
                      settle();
                      // Column 5 of the Cuts grid is stored in entry 6. The 180 set here must be
                      // absent from the layout after Cancel and present after OK.
                      dialog->grid(t_statistics_table::cuts)->SetColSize(5, 180);
                      dialog->Hide();
                      return wxID_CANCEL;
                  }));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(g_statistics_window, first);
    EXPECT_NE(layout.CutsColsWidth2D.entries[6], 180);
    // A column the main window hides is stored 0 by OK.
    layout.show_parts_size_columns = false;
    wxTEST_DIALOG(press(window_->statistics_button), t_expect_statistics([&](t_statistics_tolq_window* dialog) {
                      EXPECT_EQ(dialog, first) << "created once and kept";
                      dialog->Show();
                      settle();
                      // The width set before Cancel is gone although the window was kept, because
                      // a showing takes the widths from the layout.
                      EXPECT_NE(dialog->grid(t_statistics_table::cuts)->GetColSize(5), 180) << "from the layout again";
                      dialog->grid(t_statistics_table::cuts)->SetColSize(5, 180);
                      dialog->Hide();
                      return wxID_OK;
                  }));
    EXPECT_EQ(layout.CutsColsWidth2D.entries[6], 180);
    EXPECT_EQ(layout.DemandUtilizationColsWidth2D.entries[2], 0);
    EXPECT_EQ(layout.DemandUtilizationColsWidth2D.entries[3], 0);
    // Quantity is visible, so its stored width is at least the 25-pixel minimum, in contrast to
    // the two hidden columns before it.
    EXPECT_GE(layout.DemandUtilizationColsWidth2D.entries[4], 25);
}

TEST_F(statistics_command, after_a_run_of_the_sample_with_boards_every_page_is_filled)
{
    // The sample's shaped parts and, in a material of their own, the boards of the rectangular
    // example: one run fills the true-shape and the rectangular tables.
    t_optimization_manager& m = *g_optimization_manager;
    build_sample_project(m);
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters parameters;
    t_rectangular_sheet_list rects;
    t_bar_result_list bars;
    t_nested_sheet_list sheets;
    // The example is loaded into separate objects, leaving the sample in the manager untouched
    // until the parts and stock are added to it.
    ASSERT_EQ(load_project((fs::path(VELMORA_EXAMPLES_DIR) / "rectangular_demo.xml").string(), parts, true, stock,
                           true, parameters, false, rects, false, bars, sheets, false, nullptr, false),
              1);
    // Added after the sample's own entries, so the run works on both sets together.
    m.parts.items.insert(m.parts.items.end(), parts.items.begin(), parts.items.end());
    m.stock.items.insert(m.stock.items.end(), stock.items.begin(), stock.items.end());
    m.technical_parameters.true_shape.optimization_level = 1;
    m.technical_parameters.rectangular.optimization_level = 2;
    // Offcuts narrower than this are scrap, the others reused: both waste tables get rows.
    m.technical_parameters.rectangular.minimal_useful_size = t_mixed_number::from_double(300);
    window_->Show();
    settle();
    ASSERT_TRUE(start_and_wait(*window_));
    ASSERT_FALSE(m.true_shape_results.empty());
    ASSERT_FALSE(m.rectangular_results.empty());
    ASSERT_TRUE(window_->statistics_button->IsEnabled());

    wxTEST_DIALOG(press(window_->statistics_button), t_expect_statistics([&](t_statistics_tolq_window* dialog) {
                      dialog->Show();
                      dialog->Raise();
                      settle();
                      // One row per record of the results, true-shape and rectangular together.
                      const std::size_t rows[] = {
                          m.used_parts_true_shape.items.size() + m.used_parts_rectangular.items.size(),
                          m.used_stock_true_shape.items.size() + m.used_stock_rectangular.items.size(),
                          m.rectangular_results.size(),
                          m.rectangular_usable_wastes.size(),
                          m.rectangular_scrap_wastes.size(),
                          m.rectangular_material_summaries.size() + m.true_shape_material_summaries.size(),
                          8};
                      for (std::size_t i = 0; i < k_statistics_table_count; ++i) {
                          const auto table = static_cast<t_statistics_table>(i);
                          EXPECT_EQ(dialog->notebook->GetPageText(i).utf8_string(), k_english_titles[i]);
                          // Checked apart from the row count, since an empty table over an empty
                          // record list would otherwise pass as a match.
                          EXPECT_GT(rows[i], 0u) << k_english_titles[i];
                          EXPECT_EQ(static_cast<std::size_t>(dialog->grid(table)->GetNumberRows()), rows[i])
                              << k_english_titles[i];
                          // The page is brought forward so that the screenshot shows the table
                          // just checked.
                          dialog->notebook->SetSelection(i);
                          settle();
                          screenshot("statistics_page_" + std::to_string(i + 1) + ".png");
                      }
                      // True-shape rows first: the sample's "metal" leads the parts table.
                      EXPECT_EQ(dialog->grid(t_statistics_table::utilized_parts)->GetCellValue(0, 4), "metal");
                      EXPECT_EQ(dialog->grid(t_statistics_table::materials)->GetCellValue(0, 0),
                                "oak veneer 19 mm");
                      // The window keeps its page between showings, so it is put back on the first
                      // one before it is hidden.
                      dialog->notebook->SetSelection(0);
                      dialog->Hide();
                      return wxID_OK;
                  }));
}
