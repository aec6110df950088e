// Closing the main window in-process: the parts question, the stock auto-save and its backup
// copy, a stock row the checks refuse, the layout stored for the next start, a worker thread
// still running.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <utility>

#include <wx/uiaction.h>

#include "app/interactive_files.h"
#include "project/record_files.h"
#include "tests/gui/gui_test_support.h"
#include "ui_texts/language.h"
#include "windows/dialogs/progress_dialog_window.h"
#include "tests/windows/main/main_window_fixture.h"

using namespace main_window_test;

namespace {

class main_window_close : public window_fixture {};

}  // namespace

TEST_F(main_window_close, modified_parts_and_cancel_keep_the_window_and_write_nothing)
{
    window_->parts_grid->modified = true;
    wxTEST_DIALOG(close(), parts_question(wxID_CANCEL));
    ASSERT_TRUE(alive_) << "the window stays";
    EXPECT_TRUE(window_->parts_grid->modified);
    EXPECT_TRUE(backups().empty()) << "no stock auto-save";
    EXPECT_FALSE(fs::exists(g_stock_file_path));
    EXPECT_EQ(window_->parts_grid->GetCellValue(0, 1), "120") << "the parts stay";
}

TEST_F(main_window_close, no_change_asks_nothing_and_leaves_one_new_backup_copy)
{
    window_->parts_grid->modified = false;
    g_optimization_manager->stock.unchanged = 0;
    close();  // an unexpected box would fail the test
    EXPECT_FALSE(alive_) << "the window is destroyed";
    EXPECT_EQ(g_main_window, nullptr);
    const std::vector<std::string> names = backups();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(stock_[1-9]\d{3}(_(0|[1-9]\d?)){5}\.xml)"))) << names[0];
    t_stock_list saved;
    ASSERT_TRUE(load_stock_file(saved, g_stock_file_path)) << "the changed stock list was written";
    EXPECT_EQ(saved.count(), g_optimization_manager->stock.count());
    EXPECT_TRUE(g_optimization_manager->true_shape_results.empty());
}

// Emptying the results at close must not cost the stored search seed: the exit writes it to
// the technical settings, and the next start's first run goes on from it.
TEST_F(main_window_close, the_search_seed_outlives_the_close)
{
    window_->parts_grid->modified = false;
    g_optimization_manager->technical_parameters.true_shape.random_seed = 4242;
    close();
    ASSERT_FALSE(alive_);
    EXPECT_EQ(g_optimization_manager->technical_parameters.true_shape.random_seed, 4242);
}

// Stock typed into the grid used to be lost at close; it is kept once every row passes.
TEST_F(main_window_close, typed_stock_that_passes_its_checks_reaches_the_stock_file)
{
    window_->parts_grid->modified = false;
    window_->stock_grid->SetCellValue(5, 1, "777");
    window_->stock_grid->SetCellValue(5, 2, "333");
    window_->stock_grid->modified = true;
    close();
    ASSERT_FALSE(alive_);
    t_stock_list saved;
    ASSERT_TRUE(load_stock_file(saved, g_stock_file_path));
    ASSERT_GE(saved.count(), 1);
    EXPECT_DOUBLE_EQ(saved.items.back().length.to_double(), 777.0);
}

TEST_F(main_window_close, a_failed_stock_file_is_reported_and_the_close_goes_on)
{
    window_->parts_grid->modified = false;
    g_optimization_manager->stock.unchanged = 0;
    g_stock_file_path = (folder_ / "missing" / "stock.xml").string();
    wxTEST_DIALOG(close(), cannot_save(folder_ / "missing" / "stock.xml"));
    EXPECT_FALSE(alive_);
    EXPECT_EQ(backups().size(), 1u);
}

TEST_F(main_window_close, stores_widths_sashes_flags_and_two_panels)
{
    window_->parts_grid->modified = false;
    const t_part_columns& pc = state_.column_settings.parts_columns;
    window_->parts_grid->SetColSize(pc.length, 123);
    window_->parts_grid->HideCol(pc.customer);
    window_->parts_customer_check->SetValue(false);
    window_->parts_mirror_check->SetValue(true);
    window_->stock_priority_check->SetValue(true);
    window_->stock_sizes_check->SetValue(false);
    window_->outer_splitter->SetSashPosition(420);
    window_->data_splitter->SetSashPosition(230);
    window_->two_panels_check->SetValue(true);
    const int parts_count = state_.layout->PartsColsWidth.count;
    close();
    ASSERT_FALSE(alive_);
    const t_interface_layout& layout = *state_.layout;
    EXPECT_EQ(layout.PartsColsWidth.count, parts_count);
    EXPECT_EQ(layout.PartsColsWidth.entries[static_cast<std::size_t>(pc.length) + 1], 123);
    EXPECT_EQ(layout.PartsColsWidth.entries[static_cast<std::size_t>(pc.customer) + 1], 0) << "hidden: width 0";
    EXPECT_FALSE(layout.show_parts_customer_column) << "hidden: flag 0";
    EXPECT_TRUE(layout.show_parts_mirror_column);
    EXPECT_TRUE(layout.show_stock_priority_column);
    EXPECT_FALSE(layout.show_stock_size_columns);
    EXPECT_EQ(layout.BasicDataWidth, 420);
    EXPECT_EQ(layout.PartsPanelHeight, 230);
    EXPECT_TRUE(layout.two_panels);
}

TEST_F(main_window_close, yes_with_a_cancelled_file_dialog_keeps_the_window)
{
    window_->parts_grid->modified = true;
    wxTEST_DIALOG(close(), parts_question(wxID_YES), wxExpectModal<wxFileDialog>("", wxID_CANCEL));
    ASSERT_TRUE(alive_);
    EXPECT_TRUE(window_->parts_grid->modified);
    EXPECT_TRUE(backups().empty());
}

TEST_F(main_window_close, yes_with_a_failed_write_reports_it_and_keeps_the_window)
{
    window_->parts_grid->modified = true;
    const fs::path target = folder_ / "missing" / "mine.xml";
    wxTEST_DIALOG(close(), parts_question(wxID_YES), choose_file_in_vanishing_folder(target), cannot_save(target));
    ASSERT_TRUE(alive_);
    EXPECT_TRUE(window_->parts_grid->modified) << "the parts stay marked unsaved";
    EXPECT_TRUE(backups().empty());
}

TEST_F(main_window_close, yes_with_a_written_file_closes)
{
    window_->parts_grid->modified = true;
    const fs::path target = folder_ / "mine";
    wxTEST_DIALOG(close(), parts_question(wxID_YES), choose_file(target.string()));
    EXPECT_FALSE(alive_);
    EXPECT_NE(bytes_of(folder_ / "mine.xml").find("<parts>"), std::string::npos);
    EXPECT_EQ(backups().size(), 1u);
}

// A run still going when the window closes: the close stops it, waits for the worker, drops the
// events it queued, and only then destroys the window.
TEST_F(main_window_close, a_running_worker_is_stopped_and_waited_for)
{
    ASSERT_TRUE(open_start_up_project(*g_optimization_manager, VELMORA_TEST_DATA_DIR "/app/long_project.xml"));
    window_->parts_grid->modified = false;
    ASSERT_TRUE(t_nesting_thread::start(*g_optimization_manager, *window_, window_->worker_thread));
    // The run is under way once the manager marks it active.
    const auto begun_by = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g_optimization_manager->is_stopped() && std::chrono::steady_clock::now() < begun_by)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(g_optimization_manager->is_stopped()) << "the run never began";

    wxTheApp->ProcessPendingEvents();
    int handled_after_close = 0;
    const auto count = [&handled_after_close](wxThreadEvent& event) {
        ++handled_after_close;
        event.Skip();
    };
    window_->Bind(g_nesting_progress_wx_event, count);
    window_->Bind(g_nesting_done_wx_event, count);
    // The close must come while events of the run wait in the queue: the queue is emptied
    // before the counting began, so what waits now was queued by the run since.
    const auto queued_by = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!wxTheApp->HasPendingEvents() && std::chrono::steady_clock::now() < queued_by)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(wxTheApp->HasPendingEvents()) << "the run queued no event";
    const auto closed_at = std::chrono::steady_clock::now();
    window_->Close();
    const auto waited = std::chrono::steady_clock::now() - closed_at;
    EXPECT_FALSE(window_->worker_thread.is_occupied()) << "the worker has ended";
    // A bound any machine meets: how fast a stop ends a run is measured by the stop benchmark.
    EXPECT_LT(waited, std::chrono::seconds(60));
    settle();
    EXPECT_FALSE(alive_) << "the window is destroyed";
    EXPECT_EQ(handled_after_close, 0);
    EXPECT_TRUE(g_optimization_manager->true_shape_results.empty()) << "the run's results are discarded";
}

// The same close, the run started a moment before: the stop may come before the run marks
// itself active, which resets the flag; the close asks again until the worker is gone.
TEST_F(main_window_close, a_close_right_after_the_start_still_ends_the_run)
{
    ASSERT_TRUE(open_start_up_project(*g_optimization_manager, VELMORA_TEST_DATA_DIR "/app/long_project.xml"));
    window_->parts_grid->modified = false;
    ASSERT_TRUE(t_nesting_thread::start(*g_optimization_manager, *window_, window_->worker_thread));
    const auto closed_at = std::chrono::steady_clock::now();
    window_->Close();
    EXPECT_LT(std::chrono::steady_clock::now() - closed_at, std::chrono::seconds(60));
    EXPECT_FALSE(window_->worker_thread.is_occupied());
    settle();
    EXPECT_FALSE(alive_);
}

// Dialogs that report themselves modal without running a loop: the suite's dialog hook cancels
// every real modal loop at once, and the close only asks IsModal and ends the loop.
template <typename t_dialog>
class t_fake_modal : public t_dialog {
public:
    using t_dialog::t_dialog;
    bool IsModal() const override { return modal; }
    void EndModal(int code) override
    {
        modal = false;
        ended_with = code;
    }
    bool modal = true;
    int ended_with = 0;
};

// A close that arrives while a modal dialog runs its loop (the progress dialog during a run,
// at a logout or a programmatic Close) ends that dialog and closes again later, never
// destroying the window under the loop. The progress dialog is ended through its own close,
// which drops its gauge timer.
TEST_F(main_window_close, a_close_under_a_modal_dialog_ends_it_and_closes_afterwards)
{
    for (const bool progress : {false, true}) {
        SCOPED_TRACE(progress ? "progress dialog" : "another dialog");
        if (!alive_) {
            window_ = new t_main_tolq_window("Velmora", wxPoint(50, 50), wxSize(900, 600));
            alive_ = window_;
        }
        window_->parts_grid->modified = true;  // the question comes with the second close
        int* ended_with = nullptr;
        if (progress) {
            auto* dialog = new t_fake_modal<t_progress_dialog_window>(window_, "Optimizing ... please wait.",
                                                                      wxPoint(50, 50), wxSize(550, 340));
            g_progress_dialog_window = dialog;
            dialog->timer = new wxTimer(dialog, k_progress_timer_id);
            ended_with = &dialog->ended_with;
        } else {
            auto* dialog = new t_fake_modal<wxDialog>(window_, wxID_ANY, "Optimizing ... please wait.");
            ended_with = &dialog->ended_with;
        }
        g_optimization_manager->stopped = 0;
        EXPECT_FALSE(window_->Close()) << "this close is put off";
        EXPECT_EQ(*ended_with, wxID_CANCEL);
        if (progress) {
            EXPECT_EQ(g_progress_dialog_window->timer, nullptr) << "the gauge timer is gone with the loop";
        }
        EXPECT_TRUE(g_optimization_manager->is_stopped()) << "the run is asked to stop at once";
        ASSERT_TRUE(alive_);
        EXPECT_FALSE(window_->IsBeingDeleted());
        wxTEST_DIALOG(settle(), parts_question(wxID_NO));
        EXPECT_FALSE(alive_) << "closed once the dialog's loop had returned";
        EXPECT_EQ(g_progress_dialog_window, nullptr);
    }
}

// Many runs closed while they work: every worker ends, every window goes, and nothing is left
// behind (under the sanitizers, with leak detection on, this is the leak and race check). Each
// case closes its ten runs at one point of the run; the cases are separate so that the sharded
// suite runs them side by side.
class runs_closed_while_running : public window_fixture, public testing::WithParamInterface<int> {};

TEST_P(runs_closed_while_running, every_worker_ends_and_every_window_goes)
{
    const auto close_after = std::chrono::milliseconds(GetParam());
    ASSERT_TRUE(open_start_up_project(*g_optimization_manager, VELMORA_TEST_DATA_DIR "/app/long_project.xml"));
    alive_->Destroy();
    settle();
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        window_ = new t_main_tolq_window("Velmora", wxPoint(50, 50), wxSize(600, 400));
        alive_ = window_;
        window_->parts_grid->modified = false;
        ASSERT_TRUE(t_nesting_thread::start(*g_optimization_manager, *window_, window_->worker_thread));
        std::this_thread::sleep_for(close_after);
        window_->Close();
        EXPECT_FALSE(window_->worker_thread.is_occupied());
        settle();
        ASSERT_FALSE(alive_);
    }
}

INSTANTIATE_TEST_SUITE_P(main_window_close, runs_closed_while_running, testing::Values(0, 20, 40, 60, 80),
                         [](const testing::TestParamInfo<int>& info) {
                             return "close_after_" + std::to_string(info.param) + "_ms";
                         });

// ---- a stock row the checks refuse, at a close from the keyboard ----

namespace {

// The Error box's text: "<cannot_save>: <stock.xml>", then "<row> <n> \"Huge\": <fault>".
struct t_refused_stock_close_case {
    const char* language;
    const char* cannot_save;
    const char* row;
    const char* fault;
};

void PrintTo(const t_refused_stock_close_case& c, std::ostream* out) { *out << c.language; }

class main_window_close_refused_stock : public window_fixture,
                                        public testing::WithParamInterface<t_refused_stock_close_case> {
protected:
    void TearDown() override
    {
        window_fixture::TearDown();
        set_language("English");
    }

    // Alt+F4 as the user presses it: the window manager asks the window to close. Returns once
    // `done` holds (the box has been answered, or the window is gone).
    void press_alt_f4(const std::function<bool()>& done)
    {
        window_->Raise();
        window_->SetFocus();
        settle();
        wxUIActionSimulator().Char(WXK_F4, wxMOD_ALT);
        EXPECT_TRUE(wait_until(done, std::chrono::seconds(60))) << "the close never came";
        settle();
    }

    // The right click on the stock row and its menu's first item, Delete row, from the keys.
    void delete_stock_row(int row)
    {
        wxGrid& grid = *window_->stock_grid;
        gui_test::wait_past_double_click_time();
        ASSERT_TRUE(gui_test::move_pointer_onto(grid.GetGridWindow(), gui_test::cell_middle(grid, row, 1),
                                                std::chrono::seconds(60)));
        const int rows = grid.GetNumberRows();
        const gui_test::t_escape_presser menu(window_, [] {
            wxUIActionSimulator keys;
            keys.Char(WXK_DOWN);
            keys.Char(WXK_RETURN);
        });
        wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
        EXPECT_TRUE(wait_until([&] { return grid.GetNumberRows() == rows - 1; }, std::chrono::seconds(60)))
            << "Delete row never came";
    }
};

}  // namespace

// A sheet drawn from a DXF square of +-1e15 (the shape editor takes it; its box, 2e15 wide,
// passes the largest coordinate) among the stock the start read, and two sheets typed since:
// Alt+F4 names the row in the window's language and leaves the window open, its cursor on the
// row, every typed sheet in the grid and nothing written. The close used to name the row in
// English and end the program, "stock.xml" as it was and every typed sheet lost. With the row
// deleted, the next Alt+F4 closes and writes every typed sheet.
TEST_P(main_window_close_refused_stock, keeps_the_window_at_the_row_and_every_typed_sheet)
{
    const t_refused_stock_close_case& c = GetParam();
    const t_stock_columns& sc = state_.column_settings.stock_columns;
    t_stock_grid& grid = *window_->stock_grid;
    window_->parts_grid->modified = false;
    window_->SetSize(k_window_size);  // room for the stock grid's rows under the pointer
    settle();

    t_stock_list stock = g_optimization_manager->stock;
    t_stock_row huge;
    huge.label = t_wide_string::from_utf8("Huge");
    huge.quantity = 1;
    huge.use_it = 1;
    huge.length = t_mixed_number::from_double(2e15);
    huge.width = t_mixed_number::from_double(2e15);
    huge.shape.emplace();
    huge.shape->main_shape.emplace();
    t_polygon& square = huge.shape->main_shape->polygon.emplace(4);
    square.vertices = {{-1e15, -1e15}, {1e15, -1e15}, {1e15, 1e15}, {-1e15, 1e15}};
    huge.shape->update_bounding_boxes();
    stock.items.push_back(huge);
    grid.clear_stock_grid();
    grid.load_stock_grid(stock);
    grid.modified = false;
    const int refused_row = stock.count() - 1;
    const int typed_row = refused_row + 1;
    type_into(grid, typed_row, sc.length, "777");
    type_into(grid, typed_row, sc.width, "333");
    type_into(grid, typed_row + 1, sc.length, "888");
    type_into(grid, typed_row + 1, sc.width, "444");
    ASSERT_TRUE(grid.modified) << "typed as the user types";
    set_language(c.language);

    std::string shown;
    std::string caption;
    wxTEST_DIALOG(press_alt_f4([&] { return !shown.empty() || !alive_; }),
                  t_expect_dialog<wxMessageDialog>([&](wxMessageDialog* box) {
                      shown = box->GetMessage().utf8_string();
                      caption = box->GetTitle().utf8_string();
                      return wxID_OK;
                  }));
    ASSERT_TRUE(alive_) << "the window stays";
    EXPECT_EQ(shown, std::string(c.cannot_save) + ": " + g_stock_file_path + "\n" + c.row +
                         std::to_string(refused_row + 1) + " \"Huge\": " + c.fault);
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(std::make_pair(grid.GetGridCursorRow(), grid.GetGridCursorCol()), std::make_pair(refused_row, sc.shape))
        << "the cursor on the refused row";
    EXPECT_EQ(grid.GetCellValue(refused_row, sc.label), "Huge");
    EXPECT_EQ(grid.GetCellValue(typed_row, sc.length), "777");
    EXPECT_EQ(grid.GetCellValue(typed_row + 1, sc.width), "444");
    EXPECT_FALSE(fs::exists(g_stock_file_path)) << "nothing written";
    EXPECT_TRUE(backups().empty());

    delete_stock_row(refused_row);
    press_alt_f4([&] { return !alive_; });
    ASSERT_FALSE(alive_) << "the window is closed";
    t_stock_list saved;
    ASSERT_TRUE(load_stock_file(saved, g_stock_file_path));
    ASSERT_EQ(saved.count(), stock.count() + 1);
    EXPECT_EQ(saved.items[static_cast<std::size_t>(refused_row)].length.to_double(), 777.0);
    EXPECT_EQ(saved.items[static_cast<std::size_t>(refused_row)].width.to_double(), 333.0);
    EXPECT_EQ(saved.items.back().length.to_double(), 888.0);
    EXPECT_EQ(saved.items.back().width.to_double(), 444.0);
}

INSTANTIATE_TEST_SUITE_P(
    main_window_close, main_window_close_refused_stock,
    testing::Values(t_refused_stock_close_case{"English", "Cannot save the file", "Invalid number: STOCK| Shape: row ",
                                               "The shape reaches past the largest coordinate (1e+15): 2e+15 x 2e+15"},
                    t_refused_stock_close_case{"German", "Die Datei kann nicht gespeichert werden",
                                               "Ungültige Zahl: LAGER| Form: Zeile ",
                                               "Die Form reicht über die größte Koordinate hinaus (1e+15): 2e+15 x "
                                               "2e+15"}),
    [](const testing::TestParamInfo<t_refused_stock_close_case>& info) { return info.param.language; });
