// The test display as the process tests read it from the X server: the windows of a process and
// their titles, judged against xdotool's own answers, and the pixels of the screen, judged by a
// window of a known colour.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/popupwin.h>
#include <wx/uiaction.h>

#include "tests/gui/gui_test_support.h"
#include "tests/gui/process_support.h"
#include "tests/gui/x_window_watch.h"

namespace {

// A frame of this process with a title and one panel of a single colour, shown and painted.
class x_server_reads : public testing::Test {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(k_title), wxPoint(40, 60), wxSize(300, 200));
        panel_ = new wxPanel(frame_);
        panel_->SetBackgroundColour(wxColour(200, 40, 90));
        frame_->Show();
        ASSERT_TRUE(gui_test::wait_until_painted(panel_, std::chrono::seconds(30)));
        gui_test::settle();
        ASSERT_TRUE(gui_test::wait_until([&] { return gui_test::x_window_titled(getpid(), k_title) != 0; },
                                         std::chrono::seconds(30)));
        id_ = gui_test::x_window_titled(getpid(), k_title);
    }
    void TearDown() override
    {
        frame_->Destroy();
        wxYield();
    }

    static constexpr const char* k_title = "Velmora probe window";
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    std::uint64_t id_ = 0;
};

// xdotool's answer to the same search, started as a process as the tests once did.
std::vector<std::string> xdotool_visible(const std::string& name_pattern)
{
    std::string command = "xdotool search --all --onlyvisible --pid " + std::to_string(getpid());
    if (!name_pattern.empty())
        command += " --name '" + name_pattern + "'";
    return gui_test::lines_of(gui_test::command_output(command + " 2>/dev/null"));
}

TEST_F(x_server_reads, the_windows_of_a_process_are_those_xdotool_finds)
{
    if (gui_test::command_output("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    const std::string shown = std::to_string(id_);
    // Anchored and open patterns, case ignored as xdotool ignores it, and one that matches nothing.
    for (const std::string pattern : {"^Velmora probe.*$", "^velmora PROBE.*$", "probe", "^Velmora$", "^No such window$"}) {
        const std::vector<std::string> expected = xdotool_visible(pattern);
        EXPECT_EQ(gui_test::x_visible_windows(getpid(), &pattern), expected) << pattern;
    }
    EXPECT_EQ(gui_test::x_visible_windows(getpid()), xdotool_visible(""));
    const std::string pattern = "^Velmora probe.*$";
    const std::vector<std::string> found = gui_test::x_visible_windows(getpid(), &pattern);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front(), shown);

    frame_->Hide();
    EXPECT_TRUE(gui_test::wait_until([&] { return gui_test::x_visible_windows(getpid(), &pattern).empty(); },
                                     std::chrono::seconds(30)))
        << "a hidden window is not visible";
    EXPECT_EQ(xdotool_visible(pattern), std::vector<std::string>{});
}

// Window ids as xdotool and xprop print them; anything else names no window, so a search that
// printed an error is never taken for a window of the program.
TEST(window_ids, are_read_in_decimal_or_hexadecimal_and_nothing_else)
{
    const struct {
        const char* text;
        std::uint64_t id;
    } cases[] = {{"8388614", 8388614}, {"0x800006", 0x800006}, {"", 0}, {"12a", 0}, {"window", 0}, {"7 ", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(gui_test::window_id(c.text), c.id) << '"' << c.text << '"';
    EXPECT_EQ(gui_test::window_title("no window"), "");
}

// A popup (a menu, a completion list) is told from a framed window by the server's own flag.
TEST_F(x_server_reads, a_popup_is_told_from_a_framed_window)
{
    wxPopupWindow* popup = new wxPopupWindow(frame_);
    popup->SetSize(wxRect(80, 120, 60, 40));
    popup->Show();
    std::string shown;
    ASSERT_TRUE(gui_test::wait_until(
        [&] {
            for (const std::string& window : gui_test::x_visible_windows(getpid()))
                if (window != std::to_string(id_))
                    shown = window;
            return !shown.empty();
        },
        std::chrono::seconds(30)))
        << "the popup is not among the visible windows";
    EXPECT_TRUE(gui_test::x_window_is_popup(gui_test::window_id(shown)));
    EXPECT_FALSE(gui_test::x_window_is_popup(id_));
    EXPECT_FALSE(gui_test::x_window_is_popup(0x7fffffff)) << "a window that does not exist";
    popup->Destroy();
    wxYield();
}

// The server's answer follows the pointer: this frame under it, nothing of this process off it,
// and the frame again once the pointer is brought back after the window manager has moved the
// frame elsewhere (a place worked out before the move would miss it).
TEST_F(x_server_reads, the_window_under_the_pointer_is_the_one_the_server_has_there)
{
    wxUIActionSimulator mouse;
    const wxRect frame = frame_->GetScreenRect();
    const wxPoint off(frame.GetRight() + 200, frame.GetBottom() + 200);
    mouse.MouseMove(off);
    EXPECT_TRUE(gui_test::wait_until([] { return gui_test::x_window_under_pointer(getpid()) == 0; },
                                     std::chrono::seconds(30)))
        << "off the frame the pointer is over " << gui_test::x_window_under_pointer(getpid());
    ASSERT_TRUE(gui_test::move_pointer_onto(panel_, wxPoint(20, 20), std::chrono::seconds(60)));
    EXPECT_EQ(gui_test::x_window_under_pointer(getpid()), id_);
    EXPECT_EQ(wxGetMousePosition(), panel_->ClientToScreen(wxPoint(20, 20)));

    const wxPoint before = panel_->ClientToScreen(wxPoint(20, 20));
    frame_->Move(frame.GetPosition() + wxPoint(400, 250));
    ASSERT_TRUE(gui_test::move_pointer_onto(panel_, wxPoint(20, 20), std::chrono::seconds(60)));
    EXPECT_NE(wxGetMousePosition(), before) << "the pointer followed the frame";
    EXPECT_EQ(wxGetMousePosition(), panel_->ClientToScreen(wxPoint(20, 20)));
    EXPECT_EQ(gui_test::x_window_under_pointer(getpid()), id_);
    EXPECT_EQ(gui_test::x_window_under_pointer(getpid() + 100000), 0u) << "a process with no window";
}

TEST_F(x_server_reads, a_title_beyond_ascii_reads_back_whole)
{
    EXPECT_EQ(gui_test::x_window_title(id_), k_title);
    const std::string title = "Velmora Größe Привет 尺寸";
    frame_->SetTitle(wxString::FromUTF8(title));
    EXPECT_TRUE(gui_test::wait_until([&] { return gui_test::x_window_title(id_) == title; }, std::chrono::seconds(30)))
        << gui_test::x_window_title(id_);
    EXPECT_EQ(gui_test::window_title(std::to_string(id_)), title);
    EXPECT_EQ(gui_test::x_window_title(0x7fffffff), "") << "a window that does not exist";
}

TEST_F(x_server_reads, the_screen_pixels_hold_the_colour_the_window_shows)
{
    const wxPoint middle = panel_->ClientToScreen(wxPoint(150, 90));
    const gui_test::t_x_picture screen = gui_test::x_picture();
    ASSERT_FALSE(screen.empty());
    const wxImage image = screen.image();
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), wxGetDisplaySize().GetWidth());
    EXPECT_EQ(image.GetHeight(), wxGetDisplaySize().GetHeight());
    EXPECT_EQ(wxColour(image.GetRed(middle.x, middle.y), image.GetGreen(middle.x, middle.y),
                       image.GetBlue(middle.x, middle.y)),
              wxColour(200, 40, 90));

    // The same picture taken again while nothing moves; a window that does not exist gives none.
    EXPECT_TRUE(gui_test::x_picture().same_as(screen));
    EXPECT_TRUE(gui_test::x_picture(0x7fffffff).empty());

    // Written and read back as a PNG, as the screenshots are.
    // Named by the process: copies of the test program may run side by side.
    const std::string path = gui_test::screenshot_path("x_picture_probe_" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(gui_test::save_x_picture(screen, path));
    wxImage reread;
    ASSERT_TRUE(reread.LoadFile(path, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(wxColour(reread.GetRed(middle.x, middle.y), reread.GetGreen(middle.x, middle.y),
                       reread.GetBlue(middle.x, middle.y)),
              wxColour(200, 40, 90));
    std::filesystem::remove(path);
}

TEST_F(x_server_reads, a_screenshot_written_in_process_holds_the_screen_or_its_corner)
{
    const wxPoint middle = panel_->ClientToScreen(wxPoint(150, 90));
    const wxSize display = wxGetDisplaySize();
    const wxSize corner(middle.x + 20, middle.y + 10);
    const struct {
        const char* name;
        wxSize asked;
        wxSize written;
    } cases[] = {
        {"whole screen", wxDefaultSize, display},
        {"top-left corner", corner, corner},
        {"larger than the screen", display + wxSize(300, 200), display},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = gui_test::screenshot_path("x_screen_probe_" + std::to_string(getpid()) + ".png");
        ASSERT_TRUE(gui_test::save_screen_picture(path, c.asked));
        wxImage written;
        ASSERT_TRUE(written.LoadFile(path, wxBITMAP_TYPE_PNG));
        EXPECT_EQ(written.GetSize(), c.written);
        EXPECT_EQ(wxColour(written.GetRed(middle.x, middle.y), written.GetGreen(middle.x, middle.y),
                           written.GetBlue(middle.x, middle.y)),
                  wxColour(200, 40, 90));
        std::filesystem::remove(path);
    }
}

}  // namespace
