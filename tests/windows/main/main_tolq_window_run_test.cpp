// The run in the real main window: Start with its progress dialog, the controls locked while a
// run works, Stop, the end-of-run handler with its messages, the seeds of repeated runs, the
// sheet buttons and the drawn sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/log.h>
#include <wx/settings.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include "core/message_sink.h"
#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "optimizer/run_driver.h"
#include "optimizer/sample_project.h"
#include "project/project_file.h"
#include "settings/app_state.h"
#include "tests/gui/gui_test_support.h"
#include "tests/project/project_test_support.h"
#include "tests/windows/main/main_window_test_support.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/progress_dialog_window.h"
#include "windows/grids/grid_cell_table.h"
#include "windows/main/main_tolq_window.h"
#include "windows/main/shape_editor_seam.h"

namespace {

using namespace std::chrono_literals;
using namespace main_window_test;

// What the toolkit's error log received.
class t_run_log_capture : public wxLog {
public:
    std::vector<std::pair<wxLogLevel, wxString>> records;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        records.emplace_back(level, message);
    }
};

// A window whose system refuses the worker thread.
class t_refusing_window : public t_main_tolq_window {
public:
    using t_main_tolq_window::t_main_tolq_window;

protected:
    bool start_worker_thread() override { return false; }
};

class run_window : public testing::Test {
protected:
    void SetUp() override
    {
        set_up_records(state_);
        window_ = new t_main_tolq_window("Velmora", wxPoint(0, 0), k_window_size);
    }
    void TearDown() override
    {
        gui_test::g_real_modal_dialogs = nullptr;
        // A run still going ends first: its events must reach a living window.
        g_optimization_manager->request_stop();
        EXPECT_TRUE(wait_until([&] { return !window_->worker_thread.is_occupied(); }, 60s));
        settle();
        window_->Destroy();
        wxYield();
        EXPECT_EQ(g_progress_dialog_window, nullptr) << "destroyed with its parent";
        tear_down_records();
    }

    void load(const std::string& path)
    {
        t_optimization_manager& m = *g_optimization_manager;
        t_bar_result_list bars;
        ASSERT_EQ(load_project(path, m.parts, true, m.stock, true, m.technical_parameters, true,
                               m.rectangular_results, false, bars, m.true_shape_results, false, nullptr, false),
                  1)
            << path;
    }
    void show()
    {
        window_->Show();
        settle();
    }
    // Start with the progress dialog shown for real; `while_shown` runs inside its modal loop.
    // Returns when the loop has ended (by the end of the run or by Stop).
    void start_run(std::function<void()> while_shown = {})
    {
        gui_test::g_real_modal_dialogs = [](wxDialog* dialog) { return dialog == g_progress_dialog_window; };
        if (while_shown)
            window_->CallAfter(while_shown);
        window_->start();
    }
    bool controls_enabled(bool on) const
    {
        for (wxWindow* control : window_->run_locked_controls())
            if (control->IsEnabled() != on)
                return false;
        return true;
    }
    std::vector<wxToggleButton*> sheet_buttons() const
    {
        return window_->sheet_buttons;
    }
    void send_done()
    {
        wxThreadEvent done(g_nesting_done_wx_event);
        window_->GetEventHandler()->ProcessEvent(done);
    }

    t_app_state state_;
    t_main_tolq_window* window_ = nullptr;
};

// Any pixel of the canvas that is not white, in a screenshot of the whole screen.
bool canvas_has_drawing(const std::string& screenshot_name, const wxRect& canvas)
{
    wxImage image;
    if (!image.LoadFile(gui_test::screenshot_path(screenshot_name), wxBITMAP_TYPE_PNG))
        return false;
    const wxRect inside = canvas.Intersect(wxRect(image.GetSize())).Deflate(4);
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x)
            if (!gui_test::is_white(image, x, y))
                return true;
    return false;
}

}  // namespace

TEST_F(run_window, sample_project_is_drawn_and_every_sheet_button_shows_its_sheet)
{
    load(std::string(VELMORA_EXAMPLES_DIR) + "/sample_project.xml");
    show();
    start_run();
    EXPECT_FALSE(g_progress_dialog_window->IsShown());
    EXPECT_TRUE(controls_enabled(true));
    const t_optimization_manager& m = *g_optimization_manager;
    const size_t true_shape = m.true_shape_results.size();
    const size_t sheets = true_shape + m.rectangular_results.size();
    ASSERT_GT(sheets, 0u);
    const std::vector<wxToggleButton*> buttons = sheet_buttons();
    ASSERT_EQ(buttons.size(), sheets);
    EXPECT_EQ(g_sheet_view.accept_state, 1);
    EXPECT_TRUE(window_->accept_button->IsEnabled());
    EXPECT_TRUE(window_->statistics_button->IsEnabled());
    EXPECT_TRUE(buttons[0]->GetValue());
    // The grids' rows reach the results: every piece names its part and has its colour.
    for (const t_nested_sheet& sheet : m.true_shape_results)
        for (const t_nested_piece& piece : sheet.pieces) {
            ASSERT_GE(piece.index, 0);
            ASSERT_LT(piece.index, m.parts.count());
            EXPECT_EQ(piece.color, static_cast<int32_t>(m.parts.items[static_cast<size_t>(piece.index)].color));
        }

    for (size_t i = 0; i < buttons.size(); ++i) {
        click(buttons[i]);
        EXPECT_EQ(window_->current_sheet_button, buttons[i]);
        for (size_t j = 0; j < buttons.size(); ++j)
            EXPECT_EQ(buttons[j]->GetValue(), j == i) << "button " << j << " after clicking " << i;
        if (i < true_shape) {
            EXPECT_EQ(g_sheet_view.shown_nested_sheet, &m.true_shape_results[i]);
            EXPECT_EQ(g_sheet_view.shown_rectangular_sheet, nullptr);
        } else {
            EXPECT_EQ(g_sheet_view.shown_rectangular_sheet, &m.rectangular_results[i - true_shape]);
            EXPECT_EQ(g_sheet_view.shown_nested_sheet, nullptr);
        }
        const std::string name = "run_sample_sheet_" + std::to_string(i + 1) + ".png";
        screenshot(name);
        EXPECT_TRUE(canvas_has_drawing(name, window_->sheet_view_canvas->GetScreenRect())) << name;
    }
}

TEST_F(run_window, long_run_locks_the_controls_until_its_end_and_stop_closes_the_dialog_at_once)
{
    load(std::string(VELMORA_TEST_DATA_DIR) + "/app/long_project.xml");
    show();
    bool checked = false;
    start_run([&] {
        t_progress_dialog_window* dialog = g_progress_dialog_window;
        ASSERT_NE(dialog, nullptr);
        // Progress reaches the gauge through the timer.
        EXPECT_TRUE(wait_until([&] { return dialog->IsShown() && dialog->gauge->GetValue() > 0; }, 30s));
        EXPECT_TRUE(dialog->IsModal());
        EXPECT_EQ(dialog->GetTitle(), "Optimizing ... please wait.");
        EXPECT_EQ(dialog->stop_button->GetLabel(), "Stop");
        EXPECT_EQ(dialog->GetParent(), window_);
        EXPECT_FALSE(dialog->HasFlag(wxCLOSE_BOX)) << "no close box";
        EXPECT_EQ(dialog->GetSize().GetWidth(), 550);
        // Centred over the main window, where the window manager finally puts it.
        const auto centre_offset = [&] {
            const wxRect frame = window_->GetScreenRect();
            const wxRect shown = dialog->GetScreenRect();
            const wxPoint a(frame.x + frame.width / 2, frame.y + frame.height / 2);
            const wxPoint b(shown.x + shown.width / 2, shown.y + shown.height / 2);
            return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
        };
        EXPECT_TRUE(wait_until([&] { return centre_offset() <= 40; }, 30s))
            << "the dialog's centre lies " << centre_offset() << " pixels from the window's";
        const std::vector<wxWindow*> expected = {
            window_->start_button,       window_->settings_button,    window_->interface_button,
            window_->project_button,     window_->parts_clear_button, window_->parts_open_button,
            window_->parts_grid,         window_->stock_clear_button, window_->stock_import_button,
            window_->stock_grid};
        EXPECT_EQ(window_->run_locked_controls(), expected);
        EXPECT_TRUE(controls_enabled(false));
        EXPECT_TRUE(window_->about_button->IsEnabled()) << "not a run-locked control";
        EXPECT_TRUE(gui_test::wait_until_painted(dialog, 30s)) << "the dialog was never painted";
        screenshot("run_progress_dialog.png");
        click(dialog->stop_button);
        if (!wait_until([&] { return !dialog->IsModal(); }, 60s)) {
            ADD_FAILURE() << "the click did not reach Stop";
            dialog->EndModal(wxID_CANCEL);
        }
        checked = true;
    });
    EXPECT_TRUE(checked);
    // The dialog is gone at once; the worker is still ending its run.
    EXPECT_FALSE(g_progress_dialog_window->IsShown());
    EXPECT_TRUE(controls_enabled(false)) << "locked until the end-of-run event";
    // A stopped run reports what it reached: parts left over give the code-9 box.
    bool unlocked = false;
    wxTEST_DIALOG(unlocked = wait_until([&] { return controls_enabled(true); }, 60s),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
    EXPECT_TRUE(unlocked) << "the end-of-run event unlocks them";
    EXPECT_TRUE(wait_until([&] { return !window_->worker_thread.is_occupied(); }, 60s));
    EXPECT_EQ(g_optimization_manager->stopped.load(), 1);
    EXPECT_EQ(g_progress_dialog_window->timer, nullptr) << "the end-of-run close drops the timer";
}

// Stop pressed at once, before the worker has reported anything: the run still ends early.
TEST_F(run_window, stop_right_after_start_ends_the_run)
{
    load(std::string(VELMORA_TEST_DATA_DIR) + "/app/long_project.xml");
    show();
    start_run([&] { g_progress_dialog_window->EndModal(wxID_CANCEL); });
    bool unlocked = false;
    wxTEST_DIALOG(unlocked = wait_until([&] { return controls_enabled(true); }, 60s),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
    EXPECT_TRUE(unlocked);
    EXPECT_TRUE(wait_until([&] { return !window_->worker_thread.is_occupied(); }, 60s));
}

TEST_F(run_window, repeated_starts_take_the_next_seeds_and_a_discard_restarts_them)
{
    build_sample_project(*g_optimization_manager);
    show();
    int32_t& seed = g_optimization_manager->technical_parameters.true_shape.random_seed;
    seed = 41;
    start_run();
    EXPECT_EQ(seed, 42);
    start_run();
    EXPECT_EQ(seed, 43);
    window_->discard_results();
    EXPECT_EQ(seed, 0);
    start_run();
    EXPECT_EQ(seed, 1);
}

TEST_F(run_window, an_invalid_grid_leaves_results_buttons_and_seed_as_they_were)
{
    build_sample_project(*g_optimization_manager);
    show();
    start_run();
    const t_optimization_manager& m = *g_optimization_manager;
    const size_t buttons = sheet_buttons().size();
    ASSERT_GT(buttons, 0u);
    const int32_t seed = m.technical_parameters.true_shape.random_seed;
    const size_t true_shape = m.true_shape_results.size();
    const size_t rectangular = m.rectangular_results.size();
    const void* shown = g_sheet_view.shown_nested_sheet ? static_cast<const void*>(g_sheet_view.shown_nested_sheet)
                                                        : g_sheet_view.shown_rectangular_sheet;
    struct t_bad_cell {
        wxGrid* grid;
        int column;
    };
    for (const t_bad_cell& bad : {t_bad_cell{window_->parts_grid, state_.column_settings.parts_columns.length},
                                  t_bad_cell{window_->stock_grid, state_.column_settings.stock_columns.width}}) {
        const wxString kept = bad.grid->GetCellValue(0, bad.column);
        bad.grid->SetCellValue(0, bad.column, "abc");
        std::vector<t_message> messages;
        {
            const t_scoped_message_sink sink([&](const t_message& message) { messages.push_back(message); });
            window_->start();
        }
        EXPECT_EQ(messages.size(), 1u) << "the grid's own message";
        EXPECT_EQ(sheet_buttons().size(), buttons);
        EXPECT_EQ(m.technical_parameters.true_shape.random_seed, seed);
        EXPECT_EQ(m.true_shape_results.size(), true_shape);
        EXPECT_EQ(m.rectangular_results.size(), rectangular);
        EXPECT_TRUE(g_sheet_view.shown_nested_sheet == shown || g_sheet_view.shown_rectangular_sheet == shown);
        EXPECT_FALSE(window_->worker_thread.is_occupied());
        bad.grid->SetCellValue(0, bad.column, kept);
    }
}

namespace {

// A message box expected with this text and the caption "Info"; `while_shown` runs before it
// is answered with OK.
class t_expect_info_box : public wxExpectModalBase<wxMessageDialog, t_expect_info_box> {
public:
    t_expect_info_box(const wxString& text, std::function<void()> while_shown = {})
        : text_(text), while_shown_(std::move(while_shown))
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), text_);
        EXPECT_EQ(dialog->GetCaption(), "Info");
        EXPECT_TRUE(dialog->GetMessageDialogStyle() & wxICON_INFORMATION);
        if (while_shown_)
            while_shown_();
        return wxID_OK;
    }

private:
    wxString text_;
    std::function<void()> while_shown_;
};

}  // namespace

TEST_F(run_window, code_8_names_the_value_in_an_info_box)
{
    show();
    t_run_result& result = g_optimization_manager->last_run_result;
    result.code = k_run_scale_failed;
    result.values[0] = t_mixed_number::from_double(12.125);
    wxTEST_DIALOG(send_done(), t_expect_info_box("The number is too big or it has too many digits after the "
                                                 "decimal separator!: 12.125"));
}

TEST_F(run_window, code_9_marks_the_unplaced_parts_only_after_the_box)
{
    build_sample_project(*g_optimization_manager);
    show();
    const int column = state_.column_settings.parts_columns.length;
    const wxColour red(255, 0, 0);
    ASSERT_NE(window_->parts_grid->GetCellTextColour(0, column), red);
    g_optimization_manager->last_run_result.code = k_run_not_all_placed;
    bool asked = false;
    wxTEST_DIALOG(send_done(), t_expect_info_box(wxString::FromUTF8(txt_not_all_pieces_optimized), [&] {
                      asked = true;
                      EXPECT_NE(window_->parts_grid->GetCellTextColour(0, column), red) << "not yet";
                  }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(window_->parts_grid->GetCellTextColour(0, column), red) << "no result places the part";
}

TEST_F(run_window, code_10_names_both_values)
{
    build_sample_project(*g_optimization_manager);
    show();
    t_run_result& result = g_optimization_manager->last_run_result;
    result.code = k_run_mixed_units;
    result.indices[0] = 0;
    result.reals[0] = 12.5;
    result.indices[1] = k_index_rectangular_cutter_thickness;
    result.values[0] = t_mixed_number::from_double(0.5);
    result.values[0].whole = 0;
    result.values[0].numerator = 1;
    result.values[0].denominator = 2;
    wxTEST_DIALOG(send_done(), t_expect_info_box("You cannot mix fractional values with real values! "
                                                 "PIECES row # 1=12.500000 Cut thickness=0 1/2 "));
}

// Code 0 shows no box: the suite's hook fails any dialog nobody expected.
TEST_F(run_window, bars_alone_leave_no_sheet_buttons_and_nothing_to_accept)
{
    show();
    g_optimization_manager->linear_results.emplace_back();
    g_optimization_manager->last_run_result.code = k_run_ok;
    g_sheet_view.accept_state = 1;
    send_done();
    EXPECT_EQ(window_->sheet_buttons.size(), 0u);
    EXPECT_EQ(g_sheet_view.accept_state, 0);
    EXPECT_FALSE(window_->accept_button->IsEnabled());
    EXPECT_FALSE(window_->statistics_button->IsEnabled());
    EXPECT_FALSE(window_->save_image_button->IsEnabled());
    EXPECT_EQ(g_sheet_view.shown_nested_sheet, nullptr);
    EXPECT_EQ(g_sheet_view.shown_rectangular_sheet, nullptr);
    EXPECT_TRUE(controls_enabled(true));
}

TEST_F(run_window, a_refused_thread_is_logged_and_leaves_the_window_usable)
{
    window_->Destroy();
    wxYield();
    window_ = new t_refusing_window("Velmora", wxPoint(0, 0), k_window_size);
    build_sample_project(*g_optimization_manager);
    show();
    auto* capture = new t_run_log_capture;
    wxLog* previous = wxLog::SetActiveTarget(capture);
    window_->start();  // no dialog: the suite's hook would fail the test
    wxLog::SetActiveTarget(previous);
    ASSERT_EQ(capture->records.size(), 1u);
    EXPECT_EQ(capture->records[0].first, wxLOG_Error);
    EXPECT_EQ(capture->records[0].second, "Can't create the analyzer!");
    delete capture;
    EXPECT_TRUE(controls_enabled(true));
    EXPECT_FALSE(window_->worker_thread.is_occupied());
    EXPECT_TRUE(g_progress_dialog_window == nullptr || !g_progress_dialog_window->IsShown());
    EXPECT_EQ(g_optimization_manager->technical_parameters.true_shape.random_seed, 1);
}

// Start pressed while the previous run's thread is still ending asks it to stop and starts
// nothing: no dialog, the lists and the seed stay.
TEST_F(run_window, start_while_the_worker_still_ends_only_asks_it_to_stop)
{
    build_sample_project(*g_optimization_manager);
    show();
    t_optimization_manager& m = *g_optimization_manager;
    m.technical_parameters.true_shape.random_seed = 7;
    m.clear_stop_request();
    // Stands for a thread that has posted its end-of-run event and not yet ended.
    window_->worker_thread.thread = reinterpret_cast<t_nesting_thread*>(&window_->worker_thread);
    window_->start();
    window_->worker_thread.thread = nullptr;
    EXPECT_EQ(m.stop_requested.load(), 1);
    EXPECT_EQ(m.technical_parameters.true_shape.random_seed, 7);
    EXPECT_TRUE(g_progress_dialog_window == nullptr || !g_progress_dialog_window->IsShown());
    EXPECT_TRUE(controls_enabled(true));
}

// In the two-panel mode the end of a run turns to the results page and draws sheet 0.
TEST_F(run_window, two_panels_turn_to_the_results_page)
{
    state_.layout->two_panels = true;
    build_sample_project(*g_optimization_manager);
    show();
    ASSERT_EQ(window_->notebook->GetPageCount(), 2u);
    EXPECT_EQ(window_->notebook->GetSelection(), 0);
    start_run();
    ASSERT_FALSE(g_optimization_manager->true_shape_results.empty());
    EXPECT_EQ(window_->notebook->GetSelection(), 1);
    EXPECT_EQ(g_sheet_view.shown_nested_sheet, &g_optimization_manager->true_shape_results[0]);
    EXPECT_FALSE(g_sheet_view.drawing.layers.empty());
    settle();
    screenshot("run_two_panels_results.png");
}

// A run of parts whose outlines alone no project file could hold is refused at Start, before
// the worker runs: no result of it could be saved. Four rows of 150,000 arcs whose records write
// their numbers in full take more than the file bound. The box
// says so and the window stays usable, with nothing placed.
TEST_F(run_window, a_run_whose_result_could_not_be_saved_is_refused_at_start)
{
    t_optimization_manager& m = *g_optimization_manager;
    // A disc nearly as wide as the largest coordinate, of arcs on its circle: every vertex and
    // arc record writes its numbers in full, some 500 bytes a vertex, while the outline keeps
    // the bound Start holds a row's outline to (one of coordinates of 1e300 is named there).
    const int n = 150000;
    t_polygon outline(n);
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        outline.vertices[static_cast<size_t>(i)] = {5e14 + 4.9e14 * std::cos(a), 5e14 + 4.9e14 * std::sin(a)};
        outline.edges[static_cast<size_t>(i)].bulge = std::tan(6.283185307179586 / n / 4);
    }
    outline.update_edges();
    outline.update_bounding_box();
    t_part_row part;
    part.shape.emplace();
    part.shape->main_shape.emplace();
    part.shape->main_shape->polygon = outline;
    // Sizes a grid takes: the rows' outlines alone decide.
    part.length = t_mixed_number::from_double(2000);
    part.width = t_mixed_number::from_double(2000);
    part.quantity = 1;
    part.material = t_wide_string::from_utf8("steel");
    m.parts.items = {part, part, part, part};
    t_stock_row sheet;
    sheet.length = t_mixed_number::from_double(3000);
    sheet.width = t_mixed_number::from_double(3000);
    sheet.quantity = 1000;
    sheet.material = part.material;
    m.stock.items = {sheet};
    window_->parts_grid->load_parts_grid(m.parts);
    window_->stock_grid->load_stock_grid(m.stock);
    const t_run_result refused = check_run_size(m);
    ASSERT_EQ(refused.code, k_run_too_large);
    show();

    bool unlocked = false;
    start_run([&] {
        wxTEST_DIALOG(unlocked = wait_until([&] { return controls_enabled(true); }, 60s),
                      t_expect_info_box(wxString::FromUTF8(too_large_run_text(refused)),
                                        [&] { screenshot("run_result_too_large.png"); }));
    });
    EXPECT_TRUE(unlocked);
    EXPECT_EQ(m.last_run_result.code, k_run_too_large);
    EXPECT_EQ(m.last_run_result.indices[0], k_too_large_result);
    EXPECT_TRUE(m.true_shape_results.empty());
    EXPECT_TRUE(window_->sheet_buttons.empty());
    EXPECT_FALSE(g_progress_dialog_window->IsShown());
    EXPECT_TRUE(controls_enabled(true));
}

namespace {

// `text` with the first `tag` element after `after` put in place of `replacement`'s own
// (`replacement` a whole element), or, with `tag` empty, `replacement` put before the first
// `after`.
std::string project_with(std::string text, const std::string& after, const std::string& tag,
                         const std::string& replacement)
{
    const size_t anchor = text.find(after);
    EXPECT_NE(anchor, std::string::npos) << after;
    if (anchor == std::string::npos)
        return text;
    if (tag.empty())
        return text.insert(anchor, replacement);
    const size_t begin = text.find("<" + tag + ">", anchor);
    const std::string end_tag = "</" + tag + ">";
    const size_t end = text.find(end_tag, begin);
    EXPECT_NE(end, std::string::npos) << tag;
    if (end == std::string::npos)
        return text;
    return text.replace(begin, end + end_tag.size() - begin, replacement);
}

std::string true_shape_demo_text()
{
    return gui_test::bytes_of(std::string(VELMORA_EXAMPLES_DIR) + "/true_shape_demo.xml");
}

// A row Start must refuse for its outline: the project holding it, which grid, the message.
struct t_refused_outline {
    const char* name;
    std::string (*project)();
    bool stock;
    const char* message;
};

// The Flange (parts row 1: a disc of radius 60 round (60, 60) with five holes) with a sixth
// hole beside the disc; its outline three vertices on its diagonal (its holes kept), enclosing
// nothing within a box a grid takes; the demo's sheet with its hole moved beyond its right edge.
std::string flange_with_a_hole_beside()
{
    return project_with(true_shape_demo_text(), "</holes>", "",
                        "<hole><circle><center_x>150</center_x><center_y>62</center_y><radius>10</radius>"
                        "</circle></hole>");
}
std::string flange_of_three_vertices_on_a_line()
{
    return project_with(true_shape_demo_text(), "<parts>", "circle",
                        "<polygon><vertex><x>0</x><y>0</y></vertex><vertex><x>60</x><y>60</y></vertex>"
                        "<vertex><x>120</x><y>120</y></vertex></polygon>");
}
// The Flange's disc of another radius, its holes kept: no extent a grid takes (0, 2e-07).
std::string flange_of_radius_0()
{
    return project_with(true_shape_demo_text(), "<parts>", "radius", "<radius>0</radius>");
}
std::string flange_of_radius_1e_7()
{
    return project_with(true_shape_demo_text(), "<parts>", "radius", "<radius>0.0000001</radius>");
}
// Three vertices on a level line: 120 long and 0 wide.
std::string flange_of_three_vertices_on_a_level_line()
{
    return project_with(true_shape_demo_text(), "<parts>", "circle",
                        "<polygon><vertex><x>0</x><y>0</y></vertex><vertex><x>60</x><y>0</y></vertex>"
                        "<vertex><x>120</x><y>0</y></vertex></polygon>");
}
// The colour of the screen's pixel at the left edge of a cell of `grid`, within the frame a
// selected Shape cell keeps round its picture, halfway down the cell.
wxColour cell_frame_colour(wxGrid& grid, int row, int column)
{
    const wxRect cell = grid.CellToRect(row, column);
    int x = 0;
    int y = 0;
    grid.CalcScrolledPosition(cell.x, cell.y, &x, &y);
    const wxPoint at = grid.GetGridWindow()->ClientToScreen(wxPoint(x + 1, y + cell.height / 2));
    const wxImage screen = gui_test::x_picture().image();
    if (!screen.IsOk() || at.x < 0 || at.y < 0 || at.x >= screen.GetWidth() || at.y >= screen.GetHeight())
        return wxColour();
    return wxColour(screen.GetRed(at.x, at.y), screen.GetGreen(at.x, at.y), screen.GetBlue(at.x, at.y));
}

std::string sheet_with_its_hole_beside()
{
    return project_with(true_shape_demo_text(), "<stock>", "center_x", "<center_x>1100</center_x>");
}

void PrintTo(const t_refused_outline& c, std::ostream* out) { *out << c.name; }

class start_refuses_the_outline : public run_window, public testing::WithParamInterface<t_refused_outline> {
protected:
    void TearDown() override
    {
        run_window::TearDown();
        if (!folder_.empty())
            gui_test::empty_folder_keep_until_exit(folder_);
    }
    std::filesystem::path folder_;
};

}  // namespace

// Start pressed over a row whose outline a run must not take, the cursor on another row: the box
// names the row and why, no run starts (no progress dialog, the seed, results and sheet buttons as
// they were), and the grid cursor and the keyboard focus go to the row's Shape cell, which is
// selected, the other cells not.
TEST_P(start_refuses_the_outline, with_its_message_and_its_shape_cell_selected)
{
    const t_refused_outline& c = GetParam();
    folder_ = fresh_test_folder();
    const std::filesystem::path path = folder_ / "project.xml";
    {
        std::ofstream out(path, std::ios::binary);
        out << c.project();
    }
    load(path.string());
    t_optimization_manager& m = *g_optimization_manager;
    m.technical_parameters.true_shape.random_seed = 7;
    show();
    wxGrid* grid = c.stock ? static_cast<wxGrid*>(window_->stock_grid) : static_cast<wxGrid*>(window_->parts_grid);
    const int shape = c.stock ? state_.column_settings.stock_columns.shape : state_.column_settings.parts_columns.shape;
    const int length =
        c.stock ? state_.column_settings.stock_columns.length : state_.column_settings.parts_columns.length;
    ASSERT_GE(shape, 0);
    ASSERT_FALSE(grid->IsInSelection(0, shape));
    // The user was working further down: the last row of the project's list.
    const int cursor_row = c.stock ? 1 : 2;
    grid->SetGridCursor(cursor_row, length);
    const std::string name = std::string("start_refuses_the_outline_") + c.name;
    std::vector<t_message> shown;
    int photographed = 0;
    {
        t_real_message_boxes boxes(name + "_box.png");
        click(window_->start_button);
        EXPECT_TRUE(wait_until([&] { return boxes.closed > 0; }, 60s)) << "no box came and went";
        shown = boxes.messages;
        photographed = boxes.photographed;
    }
    settle();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.message);
    EXPECT_EQ(shown[0].caption, "Message");
    EXPECT_EQ(photographed, 1) << "the box stood on the screen";
    EXPECT_EQ(g_progress_dialog_window, nullptr) << "no run was started";
    EXPECT_FALSE(window_->worker_thread.is_occupied());
    EXPECT_EQ(m.technical_parameters.true_shape.random_seed, 7);
    EXPECT_TRUE(m.true_shape_results.empty());
    EXPECT_TRUE(m.rectangular_results.empty());
    EXPECT_TRUE(sheet_buttons().empty());
    EXPECT_TRUE(controls_enabled(true));
    EXPECT_TRUE(grid->IsInSelection(0, shape)) << "the row's Shape cell is selected";
    EXPECT_FALSE(grid->IsInSelection(0, length));
    EXPECT_FALSE(grid->IsInSelection(1, shape));
    EXPECT_FALSE(grid->IsInSelection(cursor_row, length));
    EXPECT_EQ(grid->GetGridCursorRow(), 0) << "the cursor on the refused row";
    EXPECT_EQ(grid->GetGridCursorCol(), shape);
    EXPECT_TRUE(wait_until([&] { return grid->HasFocus(); }, 30s)) << "the keyboard focus in the grid";
    EXPECT_TRUE(gui_test::wait_until_painted(grid->GetGridWindow(), 30s));
    screenshot(name + "_window.png");
    // The selected Shape cell is seen so: a frame of the selection colour round its picture (the
    // grid's own with the focus in it, the toolkit's shadow without), where the picture of a cell
    // not selected reaches to one pixel inside its edge.
    const wxColour selected = grid->HasFocus() ? grid->GetSelectionBackground()
                                               : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    EXPECT_TRUE(wait_until([&] { return cell_frame_colour(*grid, 0, shape) == selected; }, 30s))
        << "the refused row's Shape cell shows " << cell_frame_colour(*grid, 0, shape).GetAsString().utf8_string()
        << ", not the selection's " << selected.GetAsString().utf8_string();
    EXPECT_NE(cell_frame_colour(*grid, 1, shape), selected) << "a Shape cell not selected";
}

INSTANTIATE_TEST_SUITE_P(
    table, start_refuses_the_outline,
    testing::Values(
        t_refused_outline{"flange_with_a_hole_beside", flange_with_a_hole_beside, false,
                          "Invalid number: PIECES| Shape: row 1 \"Flange\": A hole lies outside the shape or across "
                          "its edge: 6/6"},
        t_refused_outline{"flange_of_three_vertices_on_a_line", flange_of_three_vertices_on_a_line, false,
                          "Invalid number: PIECES| Shape: row 1 \"Flange\": The shape encloses no area"},
        // Outlines whose sizes the grid refuses: the row and its outline are named, not a size.
        t_refused_outline{"flange_of_radius_0", flange_of_radius_0, false,
                          "Invalid number: PIECES| Shape: row 1 \"Flange\": The shape encloses no area"},
        t_refused_outline{"flange_of_radius_1e_7", flange_of_radius_1e_7, false,
                          "Invalid number: PIECES| Shape: row 1 \"Flange\": The shape encloses no area"},
        t_refused_outline{"flange_of_three_vertices_on_a_level_line", flange_of_three_vertices_on_a_level_line, false,
                          "Invalid number: PIECES| Shape: row 1 \"Flange\": The shape encloses no area"},
        t_refused_outline{"sheet_with_its_hole_beside", sheet_with_its_hole_beside, true,
                          "Invalid number: STOCK| Shape: row 1 \"Sheet 1000 x 600\": A hole lies outside the shape "
                          "or across its edge: 1/1"}),
    [](const testing::TestParamInfo<t_refused_outline>& info) { return std::string(info.param.name); });

namespace {

// A shape editor that keeps the contours it was opened with and confirms a plate 300 x 200.
class t_editor_keeping_what_it_opened : public t_fake_editor {
public:
    t_editor_keeping_what_it_opened()
    {
        t_shape plate;
        plate.polygon.emplace();
        plate.polygon->set_rectangle(300, 200, 0, 0);
        plate.polygon->update_bounding_box();
        drawing = {plate};
    }
    bool run_modal() override
    {
        opened.clear();
        for (const std::unique_ptr<t_contour>& contour : contours().contours)
            opened.push_back(contour->shape);
        return t_fake_editor::run_modal();
    }
    std::vector<t_shape> opened;
};

// The Flange refused at Start, and the row the user's cursor stood on before.
struct t_refused_row_case {
    const char* name;
    std::string (*project)();
    int cursor_row;
};

void PrintTo(const t_refused_row_case& c, std::ostream* out) { *out << c.name; }

class shape_after_a_refusal : public run_window, public testing::WithParamInterface<t_refused_row_case> {
protected:
    void TearDown() override
    {
        set_shape_editor(nullptr);
        run_window::TearDown();
        if (!folder_.empty())
            gui_test::empty_folder_keep_until_exit(folder_);
    }
    std::filesystem::path folder_;
};

}  // namespace

// Start refuses the Flange (row 1) while the cursor stands on another row; the parts' Shape
// button then opens the Flange, the row the refusal named, and the drawing OK'd there becomes
// the Flange's outline. The row the cursor stood on before (the Arch, an empty row) is left as
// it was, and no row is added.
TEST_P(shape_after_a_refusal, the_shape_button_opens_and_replaces_the_refused_row)
{
    const t_refused_row_case& c = GetParam();
    folder_ = fresh_test_folder();
    const std::filesystem::path path = folder_ / "project.xml";
    {
        std::ofstream out(path, std::ios::binary);
        out << c.project();
    }
    load(path.string());
    show();
    t_parts_grid& grid = *window_->parts_grid;
    const t_part_columns& pc = state_.column_settings.parts_columns;
    ASSERT_GE(pc.shape, 0);
    t_grid_cell_table cells(grid, pc.shape);
    ASSERT_EQ(grid.GetCellValue(0, pc.label), "Flange");
    ASSERT_NE(cells.shape(0), nullptr);
    const t_part_shape flange = *cells.shape(0);
    std::optional<t_part_shape> other;
    if (const t_part_shape* shape = cells.shape(c.cursor_row))
        other = *shape;
    std::vector<wxString> other_cells;
    for (int column = 0; column < grid.GetNumberCols(); ++column)
        other_cells.push_back(grid.GetCellValue(c.cursor_row, column));
    const int rows = grid.GetNumberRows();
    gui_test::click_cell(*window_->parts_grid, c.cursor_row, pc.quantity);
    ASSERT_EQ(grid.GetGridCursorRow(), c.cursor_row);

    t_editor_keeping_what_it_opened editor;
    set_shape_editor(&editor);
    const std::string name = std::string("shape_after_a_refusal_") + c.name;
    {
        t_real_message_boxes boxes(name + "_box.png");
        click(window_->start_button);
        EXPECT_TRUE(wait_until([&] { return boxes.closed > 0; }, 60s)) << "no box came and went";
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_NE(boxes.messages[0].text.find("row 1 \"Flange\""), std::string::npos) << boxes.messages[0].text;
    }
    EXPECT_EQ(g_progress_dialog_window, nullptr) << "no run was started";
    EXPECT_TRUE(wait_until(
        [&] { return grid.GetGridCursorRow() == 0 && grid.GetGridCursorCol() == pc.shape && grid.HasFocus(); }, 30s))
        << "the cursor on (" << grid.GetGridCursorRow() << ", " << grid.GetGridCursorCol() << "), the focus "
        << (grid.HasFocus() ? "in" : "not in") << " the grid";
    EXPECT_TRUE(gui_test::wait_until_painted(grid.GetGridWindow(), 30s));
    screenshot(name + "_refused.png");

    click(window_->parts_shape_button);
    ASSERT_TRUE(wait_until([&] { return editor.runs == 1; }, 30s)) << "the Shape button opened no editor";
    ASSERT_FALSE(editor.opened.empty()) << "the editor opened an empty drawing, not the Flange";
    t_part_shape opened;
    opened.main_shape = editor.opened.front();
    opened.holes.emplace(editor.opened.begin() + 1, editor.opened.end());
    EXPECT_TRUE(equal_part_shapes(opened, flange)) << "the editor opened the Flange's outline and holes";

    ASSERT_NE(cells.shape(0), nullptr);
    ASSERT_TRUE(cells.shape(0)->main_shape && cells.shape(0)->main_shape->polygon);
    EXPECT_EQ(cells.shape(0)->main_shape->polygon->count(), 4) << "the Flange is the plate drawn";
    EXPECT_EQ(cells.shape(0)->hole_count(), 0u);
    EXPECT_EQ(grid.GetCellValue(0, pc.label), "Flange");
    EXPECT_EQ(grid.GetCellValue(0, pc.length), "300");
    EXPECT_EQ(grid.GetCellValue(0, pc.width), "200");
    for (int column = 0; column < grid.GetNumberCols(); ++column)
        EXPECT_EQ(grid.GetCellValue(c.cursor_row, column), other_cells[static_cast<std::size_t>(column)])
            << "column " << column << " of the row the cursor stood on";
    if (other) {
        ASSERT_NE(cells.shape(c.cursor_row), nullptr);
        EXPECT_TRUE(equal_part_shapes(*cells.shape(c.cursor_row), *other)) << "that row's outline as it was";
    } else {
        EXPECT_EQ(cells.shape(c.cursor_row), nullptr) << "that row holds no drawing";
    }
    EXPECT_EQ(grid.GetNumberRows(), rows);
    EXPECT_TRUE(gui_test::wait_until_painted(grid.GetGridWindow(), 30s));
    screenshot(name + "_replaced.png");
}

INSTANTIATE_TEST_SUITE_P(
    table, shape_after_a_refusal,
    testing::Values(t_refused_row_case{"no_area_cursor_on_the_arch", flange_of_radius_1e_7, 2},
                    t_refused_row_case{"hole_outside_cursor_on_an_empty_row", flange_with_a_hole_beside, 10}),
    [](const testing::TestParamInfo<t_refused_row_case>& info) { return std::string(info.param.name); });
