#pragma once
// Helpers of the GUI tests at the toolkit's level: waiting for the event loop, pixels of a
// bitmap, the folder that keeps screenshots, closing what opens a loop of its own.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <system_error>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <unistd.h>

#include "tests/gui/x_window_watch.h"

namespace gui_test {

// Modal dialogs that a test shows for real (the progress dialog of a run): the hook that
// cancels unexpected dialogs lets a dialog through while this returns true for it.
inline std::function<bool(wxDialog*)> g_real_modal_dialogs;

// Lets the event loop handle what is pending (a layout, a paint) for about a tenth of a second.
inline void settle()
{
    for (int i = 0; i < 10; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
}

// The whole content of a file (empty when it cannot be read).
inline std::string bytes_of(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A button pressed as the user presses it: its command event handled, then the event loop
// settled.
inline void press(wxButton* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
    settle();
}

// Handles events until `done` holds or `limit` has passed (a generous wait, never a measure).
inline bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        wxYield();
        wxMilliSleep(10);
    }
    return true;
}

// Answers a file dialog as the user's choice reaches the program: `path` (and the filter
// `filter_index`, when given) is put into the dialog's own GTK chooser, and events are handled
// until the chooser reports it through GetPath(), as it does when the user confirms: an open
// dialog selects a file only once it has read the file's folder. The toolkit's own answer,
// wxExpectModal<wxFileDialog>, leaves GetPath() empty in an open dialog. A path the chooser
// never takes (a missing file in an open dialog, a missing folder: GTK lets no one confirm
// them) fails the test. An open dialog that has read a folder before does not see a file made
// there since: a test makes its files before it first answers. Returns wxID_OK, the answer of
// the dialog's OK.
inline int answer_file_dialog(wxFileDialog* dialog, const std::filesystem::path& path, int filter_index = -1)
{
    if (filter_index >= 0)
        dialog->SetFilterIndex(filter_index);
    const wxString wanted = wxString::FromUTF8(path.string());
    dialog->SetPath(wanted);
    EXPECT_TRUE(wait_until([&] { return dialog->GetPath() == wanted; }, std::chrono::seconds(30)))
        << "the file dialog never reported " << path << " (it reports \"" << dialog->GetPath().utf8_string() << "\")";
    return wxID_OK;
}

// Answers a file dialog with `path` in a folder that is gone by the time the program writes
// there: the folder exists while the chooser takes the path and is removed with the OK.
inline int answer_file_dialog_in_vanishing_folder(wxFileDialog* dialog, const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    const int answer = answer_file_dialog(dialog, path);
    std::filesystem::remove_all(path.parent_path());
    return answer;
}

// Handles events until `window` is on the screen and has painted itself after this call asked
// it to: the moment a screenshot shows it as the user sees it.
inline bool wait_until_painted(wxWindow* window, std::chrono::milliseconds limit)
{
    struct t_paint_watch {
        bool painted = false;
        void on_paint(wxPaintEvent& event)
        {
            painted = true;
            event.Skip();
        }
    } watch;
    window->Bind(wxEVT_PAINT, &t_paint_watch::on_paint, &watch);
    window->Refresh();
    const bool done = wait_until([&] { return window->IsShownOnScreen() && watch.painted; }, limit);
    window->Unbind(wxEVT_PAINT, &t_paint_watch::on_paint, &watch);
    return done;
}

// Moves the pointer onto `client_point` of `window` as the user's hand would, and handles events
// until the window's frame or dialog has painted itself, the X server has the pointer there over
// that frame or dialog (by its title), and the window has stayed put for a while: a top-level
// window just shown may not be mapped yet, or may still be placed by the window manager, and a
// click at a place worked out before that lands beside the window. False when the frame does
// not paint within `limit`, or the pointer does not come to rest over it within `limit` more.
inline bool move_pointer_onto(wxWindow* window, wxPoint client_point, std::chrono::milliseconds limit)
{
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    if (top == nullptr || !wait_until_painted(top, limit))
        return false;
    wxUIActionSimulator input;
    wxPoint last(-1, -1);
    int steady = 0;
    const auto at_rest_under_pointer = [&] {
        const wxPoint target = window->ClientToScreen(client_point);
        if (!window->IsShownOnScreen() || target != last || wxGetMousePosition() != target) {
            input.MouseMove(target);
            last = target;
            steady = 0;
            return false;
        }
        const bool over = x_window_title(x_window_under_pointer(getpid())) == top->GetTitle().utf8_string();
        steady = over ? steady + 1 : 0;
        return steady >= 10;
    };
    return wait_until(at_rest_under_pointer, limit);
}

// The middle of cell (row, column) of `grid`, the cell first scrolled into view, in the
// coordinates of the grid's cell window.
inline wxPoint cell_middle(wxGrid& grid, int row, int column)
{
    grid.MakeCellVisible(row, column);
    settle();
    const wxRect rect = grid.CellToRect(row, column);
    return grid.CalcScrolledPosition(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
}

// A real left click in the middle of cell (row, column) of `grid`, and the events it sends
// settled.
inline void click_cell(wxGrid& grid, int row, int column)
{
    ASSERT_TRUE(move_pointer_onto(grid.GetGridWindow(), cell_middle(grid, row, column), std::chrono::seconds(60)))
        << "cell (" << row << ", " << column << ") never came under the pointer";
    wxUIActionSimulator().MouseClick();
    settle();
}

// Lets the toolkit's double-click time pass (handling events meanwhile), so that the next
// click is taken as a click of its own and not as the second half of a double click. The time
// comes from the toolkit's settings; 500 ms, the usual default, where it has none.
inline void wait_past_double_click_time()
{
    const int setting = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
    const int double_click_ms = setting > 0 ? setting : 500;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(double_click_ms + 100);
    while (std::chrono::steady_clock::now() < end) {
        wxYield();
        wxMilliSleep(10);
    }
}

inline bool is_dark(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128;
}

inline bool is_white(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
}

// The box of the dark pixels: left, top, right, bottom (inclusive); left > right when none.
struct t_pixel_box {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
};

inline t_pixel_box dark_box(const wxImage& image)
{
    t_pixel_box box;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (is_dark(image, x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// The build's screenshot folder, created on first use.
inline std::string screenshot_path(const std::string& name)
{
    std::filesystem::create_directories(VELMORA_SCREENSHOT_DIR);
    return (std::filesystem::path(VELMORA_SCREENSHOT_DIR) / name).string();
}

inline bool save_png(const wxBitmap& bitmap, const std::string& name)
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    return bitmap.ConvertToImage().SaveFile(screenshot_path(name), wxBITMAP_TYPE_PNG);
}

// Closes what the code under test opens with an event loop of its own (a popup menu, a modal
// dialog): while the presser lives, a repeating timer presses Escape. A key sent before the
// menu or dialog is up is simply sent again, so the loop cannot outlive the test however slow
// the machine is. Keep the presser alive until the loop has ended: for a menu opened inside a
// call (a mouse event processed by hand), scope it around that call; for a menu opened by a
// real click, until the handler that opened it has returned, which the caller polls for.
// After `limit` the presser stops pressing (a loop still open then is the test's failure, and
// stray keys must not reach whatever the next test shows).
// `when_open` runs once, at the first tick after `menu_owner` reported an open menu (before
// Escape is pressed): the moment for a screenshot of the menu, or for keys that choose one of
// its items. Until it has run the presser holds Escape back, for half of `limit`: an Escape sent
// just before the menu opens reaches the menu once it is up and closes it before its item is
// chosen. A menu that never reports is still closed after that.
class t_escape_presser {
public:
    explicit t_escape_presser(wxWindow* menu_owner = nullptr, std::function<void()> when_open = {},
                              std::chrono::milliseconds limit = std::chrono::seconds(60))
        : owner_(menu_owner), when_open_(std::move(when_open)), end_(std::chrono::steady_clock::now() + limit),
          hold_until_(std::chrono::steady_clock::now() + limit / 2)
    {
        if (owner_)
            owner_->Bind(wxEVT_MENU_OPEN, &t_escape_presser::on_menu_open, this);
        timer_.Bind(wxEVT_TIMER, &t_escape_presser::on_tick, this);
        timer_.StartOnce(200);
    }
    ~t_escape_presser()
    {
        timer_.Stop();
        if (owner_)
            owner_->Unbind(wxEVT_MENU_OPEN, &t_escape_presser::on_menu_open, this);
    }
    t_escape_presser(const t_escape_presser&) = delete;
    t_escape_presser& operator=(const t_escape_presser&) = delete;

    int menus_opened() const { return menus_opened_; }

private:
    void on_menu_open(wxMenuEvent& event)
    {
        ++menus_opened_;
        event.Skip();
    }
    // A one-shot timer, started again at each tick. Before Escape it is started first: the key
    // press handles pending events, so a popup menu may open inside this very tick, and GLib
    // never runs a timer again while its handler is still running; a timer started anew is a
    // source of its own, which fires inside the menu's loop and closes it. The action taken on
    // an open menu runs first and the presses go on after it, so a dialog its command opens is
    // left to the test.
    void on_tick(wxTimerEvent&)
    {
        const auto now = std::chrono::steady_clock::now();
        if (now > end_)
            return;
        if (when_open_ && menus_opened_ > 0) {
            const std::function<void()> act = std::move(when_open_);
            when_open_ = nullptr;
            act();
            timer_.StartOnce(200);
            return;
        }
        if (when_open_ && now < hold_until_) {
            timer_.StartOnce(200);
            return;
        }
        timer_.StartOnce(200);
        wxUIActionSimulator().Char(WXK_ESCAPE);
    }

    wxWindow* owner_;
    std::function<void()> when_open_;
    std::chrono::steady_clock::time_point end_;
    std::chrono::steady_clock::time_point hold_until_;
    wxTimer timer_;
    int menus_opened_ = 0;
};

// Runs `script` once `ready` holds, from a timer that looks every tenth of a second (for a minute
// at most): a script for a modal dialog then runs inside the dialog's own loop, never beneath
// it, where the loop of a dialog opened later would hold it up.
class t_when_ready {
public:
    t_when_ready(std::function<bool()> ready, std::function<void()> script)
        : ready_(std::move(ready)), script_(std::move(script)),
          end_(std::chrono::steady_clock::now() + std::chrono::seconds(60))
    {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { tick(); });
        timer_.StartOnce(100);
    }
    ~t_when_ready() { timer_.Stop(); }
    t_when_ready(const t_when_ready&) = delete;
    t_when_ready& operator=(const t_when_ready&) = delete;

    bool ran = false;

private:
    void tick()
    {
        if (!ready_()) {
            if (std::chrono::steady_clock::now() < end_)
                timer_.StartOnce(100);
            return;
        }
        ran = true;
        script_();
    }

    std::function<bool()> ready_;
    std::function<void()> script_;
    std::chrono::steady_clock::time_point end_;
    wxTimer timer_;
};

// Shows `dialog` modally for real and runs `script` inside its modal loop once it is on screen
// (queued on `owner`); a dialog the script leaves open is cancelled. Returns what ShowModal
// returned.
inline int run_modal_for_real(wxWindow& owner, wxDialog* dialog, const std::function<void()>& script)
{
    g_real_modal_dialogs = [dialog](wxDialog* shown) { return shown == dialog; };
    owner.CallAfter([dialog, script] {
        const bool up =
            wait_until([dialog] { return dialog->IsShown() && dialog->IsModal(); }, std::chrono::seconds(30));
        EXPECT_TRUE(up) << "the dialog did not come up";
        if (up) {
            settle();
            script();
        }
        if (dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    });
    dialog->CentreOnParent();
    const int result = dialog->ShowModal();
    g_real_modal_dialogs = nullptr;
    return result;
}

// The error log's messages while it lives.
class t_log_capture : public wxLog {
public:
    t_log_capture() : previous_(wxLog::SetActiveTarget(this)) {}
    ~t_log_capture() override { wxLog::SetActiveTarget(previous_); }
    t_log_capture(const t_log_capture&) = delete;
    t_log_capture& operator=(const t_log_capture&) = delete;
    std::vector<std::string> errors;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        if (level == wxLOG_Error)
            errors.push_back(text.utf8_string());
    }

private:
    wxLog* previous_;
};

// Hands `printout` the device context `dc` as a printer of `printer_ppi` dots per inch with a
// page of `page_pixels` would, the printout made on a 96 dpi screen.
inline void attach_printer_page(wxPrintout& printout, wxDC& dc, wxSize page_pixels, int printer_ppi)
{
    printout.SetDC(&dc);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(printer_ppi, printer_ppi);
    printout.SetPageSizePixels(page_pixels.GetWidth(), page_pixels.GetHeight());
}

// The print preview frame on the screen, if any (one being deleted does not count).
inline wxPreviewFrame* preview_frame()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxPreviewFrame*>(window); frame && !frame->IsBeingDeleted())
            return frame;
    return nullptr;
}

// Ends a test's use of its scratch folder: the contents go at once, the folder itself when the
// program ends. A file dialog's chooser may still be reading the folder in the background after
// the dialog has gone; had the folder vanished, GTK would report it in a box of its own that no
// test expects and nothing closes, and the next test's event loop would wait on it for ever.
inline void empty_folder_keep_until_exit(const std::filesystem::path& folder)
{
    struct t_removed_at_exit {
        std::set<std::filesystem::path> folders;
        ~t_removed_at_exit()
        {
            for (const std::filesystem::path& f : folders) {
                std::error_code ignored;
                std::filesystem::remove_all(f, ignored);
            }
        }
    };
    static t_removed_at_exit removed;
    removed.folders.insert(folder);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

}  // namespace gui_test
