// A window program that only leaks, for the test of the GUI tests' leak check
// (leak_check_process_test.cpp): each of three event handlers, reached through the toolkit as
// the program's own are, drops a block of a size of its own. A timer fires by itself; the menu
// command comes from its accelerator (Ctrl+L) and the button from a click, both sent by the
// test. Once all three have run the window closes and the program ends, and LeakSanitizer
// checks at the exit. Never part of the product.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <cstddef>
#include <cstring>

namespace {

// The sizes the test looks for in the report, one per kind of handler.
constexpr std::size_t k_timer_leak = 1111;
constexpr std::size_t k_menu_leak = 2222;
constexpr std::size_t k_button_leak = 3333;

// A block nothing points to once the handler returns. The pointer passes through a volatile
// so that the optimiser keeps the allocation.
void leak(std::size_t size)
{
    char* volatile block = new char[size];
    std::memset(block, 1, size);
    block = nullptr;
}

class t_canary_frame : public wxFrame {
public:
    t_canary_frame() : wxFrame(nullptr, wxID_ANY, "Leak canary", wxDefaultPosition, wxSize(320, 240)), timer_(this)
    {
        auto* menu = new wxMenu;
        menu->Append(wxID_ANY, "Leak\tCtrl+L");
        auto* bar = new wxMenuBar;
        bar->Append(menu, "Canary");
        SetMenuBar(bar);
        // The only child fills the client area: a click anywhere in it is a click on the button.
        auto* button = new wxButton(this, wxID_ANY, "Leak");
        Bind(wxEVT_MENU, [this](wxCommandEvent&) { handled(k_menu_leak, menu_done_); });
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { handled(k_button_leak, button_done_); });
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { handled(k_timer_leak, timer_done_); });
        timer_.StartOnce(100);
    }

private:
    void handled(std::size_t size, bool& done)
    {
        if (!done)
            leak(size);
        done = true;
        if (timer_done_ && menu_done_ && button_done_)
            Close(true);
    }

    wxTimer timer_;
    bool timer_done_ = false;
    bool menu_done_ = false;
    bool button_done_ = false;
};

class t_canary_app : public wxApp {
public:
    bool OnInit() override
    {
        (new t_canary_frame)->Show();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(t_canary_app);
