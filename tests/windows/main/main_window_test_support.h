#pragma once
// What the tests of the main window's run and results share: the application records a
// window needs, waiting for the event loop, real clicks and screenshots.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <wx/grid.h>
#include <wx/testing.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "settings/app_state.h"
#include "tests/gui/gui_test_support.h"
#include "ui_texts/language.h"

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

// The view's sheet pointers go with the manager's lists they point into.
inline void tear_down_records()
{
    g_sheet_view.shown_nested_sheet = nullptr;
    g_sheet_view.shown_rectangular_sheet = nullptr;
    g_sheet_view.dragged_part = nullptr;
    g_optimization_manager.reset();
    g_app_state = nullptr;
}

inline void settle()
{
    for (int i = 0; i < 10; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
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

// A real click in the middle of a control.
inline void click(wxWindow* control)
{
    wxUIActionSimulator input;
    input.MouseMove(control->GetScreenRect().GetPosition() + control->GetSize() / 2);
    wxYield();
    input.MouseClick();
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

// The whole screen into the build's screenshot folder.
inline void screenshot(const std::string& name)
{
    std::system(("import -window root " + gui_test::screenshot_path(name) + " 2>/dev/null").c_str());
}

}  // namespace main_window_test
