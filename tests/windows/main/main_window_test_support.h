#pragma once
// What the tests of the main window and the windows it opens share: the application records a
// window needs, real clicks and screenshots, a run as Start makes it, the main window over
// temporary product folders (for results, and for whole sessions with a restart), and a
// printer that records what it was given.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "core/message_sink.h"
#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "project/program_paths.h"
#include "project/project_file.h"
#include "settings/app_state.h"
#include "settings/project_info.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/x_window_watch.h"
#include "ui_texts/language.h"
#include "windows/dialogs/print_direction_selector_window.h"
#include "windows/dialogs/progress_dialog_window.h"
#include "windows/main/main_tolq_window.h"
#include "windows/main/shape_editor_seam.h"
#include "windows/manual_drawings/manual_draw_shapes_window.h"
#include "windows/statistics/printout_cad_window.h"
#include "windows/statistics/printout_sheets_window.h"

namespace main_window_test {

// Nearly the whole test screen. The windows are never maximised: the frame places its sashes
// at the first maximised size event of the process only, which the window tests check.
inline const wxSize k_window_size(1560, 940);

// English texts, the start-up layout in `state`, a fresh manager, fonts every test machine has.
inline void set_up_records(t_app_state& state)
{
    set_language("English");
    create_start_up_layout(state);
    g_app_state = &state;
    g_optimization_manager = std::make_unique<t_optimization_manager>();
    state.interface_settings.font = t_font_spec{"DejaVu Sans", 10, false, false};
    state.interface_settings.font_grid = t_font_spec{"DejaVu Sans", 11, false, false};
}

// The view goes with the window and the manager's lists it points into: the next test starts
// from a fresh one (no piece or cut a right click noted), as the program starts.
inline void tear_down_records()
{
    g_sheet_view = t_sheet_view{};
    g_optimization_manager.reset();
    g_app_state = nullptr;
}

using gui_test::settle;
using gui_test::wait_until;

// A real click in the middle of a control.
inline void click(wxWindow* control)
{
    const wxSize size = control->GetClientSize();
    ASSERT_TRUE(gui_test::move_pointer_onto(control, wxPoint(size.x / 2, size.y / 2), std::chrono::seconds(60)))
        << control->GetLabel().utf8_string() << " never came under the pointer";
    wxUIActionSimulator().MouseClick();
    settle();
}

// Typed into a cell as the user types it: the cursor there, the text, Enter.
inline void type_into(wxGrid& grid, int row, int column, const char* text)
{
    grid.SetGridCursor(row, column);
    grid.SetFocus();
    settle();
    wxUIActionSimulator input;
    input.Text(text);
    input.Char(WXK_RETURN);
    settle();
}

// An expectation of a modal dialog that hands the dialog to the test's function, which looks
// at it and answers it.
template <class T>
class t_expect_dialog : public wxExpectModalBase<T, t_expect_dialog<T>> {
public:
    explicit t_expect_dialog(std::function<int(T*)> act) : act_(std::move(act)) {}

protected:
    int OnInvoked(T* dialog) const override { return act_(dialog); }

private:
    std::function<int(T*)> act_;
};

// The file dialog answered with `path` (and the filter `filter_index`, when given) and OK, as
// the user's choice fills it (gui_test::answer_file_dialog); the name it proposed goes to
// `proposed` when given.
inline t_expect_dialog<wxFileDialog> choose_file(const std::filesystem::path& path, wxString* proposed = nullptr,
                                                 int filter_index = -1)
{
    return t_expect_dialog<wxFileDialog>([path, proposed, filter_index](wxFileDialog* dialog) {
        if (proposed)
            *proposed = dialog->GetFilename();
        return gui_test::answer_file_dialog(dialog, path, filter_index);
    });
}

// The file dialog answered with `path` and OK, its folder removed meanwhile
// (gui_test::answer_file_dialog_in_vanishing_folder).
inline t_expect_dialog<wxFileDialog> choose_file_in_vanishing_folder(const std::filesystem::path& path)
{
    return t_expect_dialog<wxFileDialog>(
        [path](wxFileDialog* dialog) { return gui_test::answer_file_dialog_in_vanishing_folder(dialog, path); });
}

// The file dialog answered with the name it offers, unchanged, in `folder` (the user pressing
// Save at once; GTK adds no extension) and the filter `filter_index` when given; the offered
// name goes to `proposed`.
inline t_expect_dialog<wxFileDialog> keep_offered_name(const std::filesystem::path& folder, wxString& proposed,
                                                       int filter_index = -1)
{
    return t_expect_dialog<wxFileDialog>([folder, &proposed, filter_index](wxFileDialog* dialog) {
        proposed = dialog->GetFilename();
        return gui_test::answer_file_dialog(dialog, folder / proposed.utf8_string(), filter_index);
    });
}

// The whole screen into the build's screenshot folder.
inline void screenshot(const std::string& name)
{
    gui_test::save_screen_picture(gui_test::screenshot_path(name));
}

// While it lives, the messages of headless code are recorded and shown as the program shows
// them (app/gui_app.cpp: a real message box, OK alone, centred): once a box stands on the screen
// and its picture has come to rest, the whole screen goes to the screenshot `name` (the second
// box's to "2_" + name, and so on) and one Escape closes the box, as the user would close it.
// A box still standing a while after its Escape gets another; one that never shows itself fails
// the test (and is closed all the same). `photographed` counts the boxes seen on the screen,
// `closed` those the user has closed (the code that showed one goes on from there).
class t_real_message_boxes {
public:
    explicit t_real_message_boxes(std::string name)
        : name_(std::move(name)), sink_([this](const t_message& message) { show(message); })
    {
    }
    t_real_message_boxes(const t_real_message_boxes&) = delete;
    t_real_message_boxes& operator=(const t_real_message_boxes&) = delete;

    std::vector<t_message> messages;
    int photographed = 0;
    int closed = 0;

private:
    // Photographs and closes the one box while it is up: the one window of this program on the
    // screen that was not there before (GTK's box has no title of its own to find it by).
    class t_box_closer {
    public:
        explicit t_box_closer(std::string screenshot)
            : before_(gui_test::x_visible_windows(::getpid())), screenshot_(std::move(screenshot)),
              end_(std::chrono::steady_clock::now() + std::chrono::seconds(60))
        {
            timer_.Bind(wxEVT_TIMER, &t_box_closer::on_tick, this);
            timer_.StartOnce(100);
        }
        ~t_box_closer() { timer_.Stop(); }
        t_box_closer(const t_box_closer&) = delete;
        t_box_closer& operator=(const t_box_closer&) = delete;

        bool photographed = false;

    private:
        // A one-shot timer started again at each tick (see t_escape_presser). A second Escape
        // reaching the window below the box once it has gone would act there (a dialog's
        // Escape cancels it): Escape is pressed again only while the box still stands long after.
        void on_tick(wxTimerEvent&)
        {
            timer_.StartOnce(100);
            const auto now = std::chrono::steady_clock::now();
            std::vector<std::string> boxes = gui_test::x_visible_windows(::getpid());
            std::erase_if(boxes, [this](const std::string& window) {
                return std::find(before_.begin(), before_.end(), window) != before_.end();
            });
            if (!photographed && now < end_) {
                if (boxes.empty())
                    return;
                const gui_test::t_x_picture picture = gui_test::x_picture(std::stoull(boxes.front()));
                const bool rests = !picture.empty() && picture.same_as(last_);
                last_ = picture;
                if (!rests)
                    return;
                photographed = gui_test::save_screen_picture(gui_test::screenshot_path(screenshot_));
                EXPECT_TRUE(photographed) << screenshot_;
            }
            if (!photographed && !failed_) {
                failed_ = true;
                ADD_FAILURE() << "the message box never stood on the screen";
            }
            if (pressed_ != std::chrono::steady_clock::time_point{} && now < pressed_ + std::chrono::seconds(5))
                return;
            pressed_ = now;
            wxUIActionSimulator().Char(WXK_ESCAPE);
        }

        std::vector<std::string> before_;  // the windows on the screen before the box
        std::string screenshot_;
        std::chrono::steady_clock::time_point end_;
        std::chrono::steady_clock::time_point pressed_;
        gui_test::t_x_picture last_;
        bool failed_ = false;
        wxTimer timer_;
    };

    void show(const t_message& message)
    {
        messages.push_back(message);
        const std::function<bool(wxDialog*)> before = gui_test::g_real_modal_dialogs;
        gui_test::g_real_modal_dialogs = [before](wxDialog* dialog) {
            return dynamic_cast<wxMessageDialog*>(dialog) != nullptr || (before && before(dialog));
        };
        {
            const std::string screenshot =
                messages.size() == 1 ? name_ : std::to_string(messages.size()) + "_" + name_;
            t_box_closer closer(screenshot);
            const long centre = (message.style & k_message_centre) != 0 ? wxCENTRE : 0;
            wxMessageBox(wxString::FromUTF8(message.text), wxString::FromUTF8(message.caption), wxOK | centre,
                         nullptr);
            photographed += closer.photographed ? 1 : 0;
        }
        ++closed;
        gui_test::g_real_modal_dialogs = before;
    }

    std::string name_;
    t_scoped_message_sink sink_;
};

// A shape editor that records what it was given and confirms (or cancels) a drawing of the
// test's shapes.
class t_fake_editor : public t_shape_editor {
public:
    t_contour_set& contours() override { return contours_; }
    bool run_modal() override
    {
        ++runs;
        contours_given = contours_.count();
        if (!confirm)
            return false;
        contours_.clear();
        for (const t_shape& shape : drawing)
            contours_.append(shape);
        contours_.update_bounding_box();
        return true;
    }

    bool confirm = true;
    std::vector<t_shape> drawing;
    int runs = 0;
    int contours_given = -1;

private:
    t_contour_set contours_;
};

// ---- events sent by hand ----

// A mouse event of `canvas` at device (x, y), as the toolkit delivers it.
inline void send_mouse(wxWindow* canvas, wxEventType type, int x, int y, bool left_down = false)
{
    wxMouseEvent event(type);
    event.SetEventObject(canvas);
    event.SetPosition(wxPoint(x, y));
    event.SetLeftDown(left_down);
    canvas->GetEventHandler()->ProcessEvent(event);
}

// A menu command of `window`, as its menu sends it.
inline void send_command(wxWindow* window, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// The main window shown at (0, 0), for the tests that put result sheets into the view by hand
// so that every world coordinate on the canvas is known: y down, pieces movable, drawn in
// their colours.
class sheet_view_fixture : public testing::Test {
protected:
    void SetUp() override
    {
        set_up_records(state_);
        state_.interface_settings.mirror = false;
        state_.interface_settings.move_pieces = true;
        state_.interface_settings.show_info_2d.show_color_pieces_2d = true;
        before_the_window();
        window_ = new t_main_tolq_window("Velmora", wxPoint(0, 0), wxSize(1500, 950));
        window_->Show();
        settle();
    }
    void TearDown() override
    {
        if (window_->sheet_view_canvas->HasCapture())
            window_->sheet_view_canvas->ReleaseMouse();
        g_sheet_view = t_sheet_view{};
        window_->Destroy();
        wxYield();
        tear_down_records();
    }

    // What the test wants in the records before the window is built.
    virtual void before_the_window() {}

    void mouse(wxEventType type, int x, int y, bool left_down = false)
    {
        send_mouse(window_->sheet_view_canvas, type, x, y, left_down);
    }
    // The screen once the canvas has painted what the view holds now.
    void screenshot_of_sheet(const std::string& name)
    {
        window_->sheet_view_canvas->Refresh();
        window_->sheet_view_canvas->Update();
        settle();
        screenshot(name);
    }

    t_app_state state_;
    t_main_tolq_window* window_ = nullptr;
};

// ---- results ----

// The result sheets of the project file `path` (a file of tests/data), as a load of its results
// alone reads them; whether the file could be read.
struct t_file_results {
    t_rectangular_sheet_list rectangular;
    t_nested_sheet_list true_shape;
};
[[nodiscard]] inline bool read_results(const std::string& path, t_file_results& results)
{
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters parameters;
    t_bar_result_list bars;
    return load_project(path, parts, false, stock, false, parameters, false, results.rectangular, true, bars,
                        results.true_shape, true, nullptr, false) == 1;
}

// ---- runs ----

// Start as the user presses it, with the progress dialog shown for real; true once the worker
// thread has ended within `limit` (a generous bound, never a measure).
[[nodiscard]] inline bool start_and_wait(t_main_tolq_window& window,
                                         std::chrono::seconds limit = std::chrono::seconds(120))
{
    gui_test::g_real_modal_dialogs = [](wxDialog* dialog) { return dialog == g_progress_dialog_window; };
    window.start();
    gui_test::g_real_modal_dialogs = nullptr;
    const bool ended = wait_until([&] { return !window.worker_thread.is_occupied(); }, limit);
    settle();
    return ended;
}

// A run still going ends before its window goes: its events must reach a living window.
inline void stop_run(t_main_tolq_window& window)
{
    gui_test::g_real_modal_dialogs = nullptr;
    g_optimization_manager->request_stop();
    EXPECT_TRUE(wait_until([&] { return !window.worker_thread.is_occupied(); }, std::chrono::seconds(60)));
    settle();
}

// A scratch folder of this test, named after the running test and the process: empty, with a
// backup folder in it.
inline std::filesystem::path fresh_test_folder()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("velmora_" + std::string(test->test_suite_name()) + "_" +
                                          std::to_string(::getpid()) + "_" + test->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "backup");
    return folder;
}

// The main window (not yet shown) over temporary product folders: the stock file and the
// backup folder in the test's scratch folder, which file dialogs may read.
class result_window_fixture : public testing::Test {
protected:
    void SetUp() override
    {
        set_up_records(state_);
        folder_ = fresh_test_folder();
        g_stock_file_path = (folder_ / "stock.xml").string();
        g_backup_dir = (folder_ / "backup").string() + "/";
        window_ = new t_main_tolq_window("Velmora", wxPoint(0, 0), k_window_size);
    }
    void TearDown() override
    {
        stop_run(*window_);
        window_->Destroy();
        wxYield();
        tear_down_records();
        g_stock_file_path.clear();
        g_backup_dir.clear();
        gui_test::empty_folder_keep_until_exit(folder_);
    }

    t_app_state state_;
    std::filesystem::path folder_;
    t_main_tolq_window* window_ = nullptr;
};

// A whole working session on the main window over temporary product folders, with the project
// record, and a restart: the window, the manager and the project record made anew, as a new
// start of the program has them.
class session_fixture : public testing::Test {
protected:
    void SetUp() override
    {
        set_up_records(state_);
        info_ = init_project_info();
        g_project_info = &info_;
        folder_ = fresh_test_folder();
        g_stock_file_path = (folder_ / "stock.xml").string();
        g_backup_dir = (folder_ / "backup").string() + "/";
        before_the_window();
        open_window();
    }
    void TearDown() override
    {
        close_window();
        g_project_info = nullptr;
        g_current_file_path.clear();
        g_stock_file_path.clear();
        g_backup_dir.clear();
        g_sheet_view.results_from_file = false;
        tear_down_records();
        gui_test::empty_folder_keep_until_exit(folder_);
    }

    // The settings a test wants the window to start with (it reads them when it is built).
    virtual void before_the_window() {}

    void open_window()
    {
        window_ = new t_main_tolq_window("Velmora", wxPoint(20, 20), k_window_size);
        window_->Show();
        settle();
    }
    void close_window()
    {
        if (!window_)
            return;
        stop_run(*window_);
        window_->Destroy();
        wxYield();
        window_ = nullptr;
        EXPECT_EQ(g_manual_draw_window, nullptr) << "the shape editor goes with the main window";
    }
    void restart()
    {
        close_window();
        g_sheet_view.shown_nested_sheet = nullptr;
        g_sheet_view.shown_rectangular_sheet = nullptr;
        g_sheet_view.dragged_part = nullptr;
        g_sheet_view.results_from_file = false;
        g_optimization_manager = std::make_unique<t_optimization_manager>();
        info_ = init_project_info();
        g_current_file_path.clear();
        open_window();
    }

    t_app_state state_;
    t_project_info info_;
    std::filesystem::path folder_;
    t_main_tolq_window* window_ = nullptr;
};

// ---- printing ----

// What the printer standing in for the system's was given.
struct t_printed {
    int calls = 0;
    wxWindow* parent = nullptr;
    std::string title;
    t_print_direction direction = t_print_direction::automatic;
    const t_drawing* drawing = nullptr;  // of the shape editor's printout
    int pages = 0;                       // the last page the printout reports
    int pages_drawn = 0;
    gui_test::t_pixel_box ink;  // the dark pixels of the first page
};
inline t_printed g_printed;
inline bool g_printer_fails = false;

// Prints every page the printout reports, each onto a white A4 page at 150 dpi, as a printer
// would, and records it in g_printed; fails when g_printer_fails says so. Put it in a window's
// printer seam, and reset both records in the test's set-up.
inline bool recording_printer(wxWindow* parent, wxPrintout& printout)
{
    ++g_printed.calls;
    g_printed.parent = parent;
    g_printed.title = printout.GetTitle().utf8_string();
    if (auto* sheets = dynamic_cast<t_printout_sheets_window*>(&printout))
        g_printed.direction = sheets->direction;
    if (auto* cad = dynamic_cast<t_printout_cad_window*>(&printout)) {
        g_printed.direction = cad->direction;
        g_printed.drawing = cad->drawing;
    }
    wxBitmap page(1240, 1754);
    wxMemoryDC dc(page);
    gui_test::attach_printer_page(printout, dc, wxSize(1240, 1754), 150);
    int first = 0;
    int last = 0;
    int from = 0;
    int to = 0;
    printout.GetPageInfo(&first, &last, &from, &to);
    g_printed.pages = last;
    for (int p = first; p <= last && printout.HasPage(p); ++p) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        g_printed.pages_drawn += printout.OnPrintPage(p) ? 1 : 0;
        if (p == first) {
            dc.SelectObject(wxNullBitmap);
            g_printed.ink = gui_test::dark_box(page.ConvertToImage());
            dc.SelectObject(page);
        }
    }
    printout.SetDC(nullptr);
    return !g_printer_fails;
}

// The direction dialog answered with `button` after choosing item `choice`.
inline t_expect_dialog<t_print_direction_selector_window> direction_dialog(int choice, int button)
{
    return t_expect_dialog<t_print_direction_selector_window>(
        [choice, button](t_print_direction_selector_window* dialog) {
            dialog->direction_box->SetSelection(choice);
            return button;
        });
}

}  // namespace main_window_test
