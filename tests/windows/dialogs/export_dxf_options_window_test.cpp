// DXF Options as the user opens it again and again: Export clicked with the mouse, the dialog
// closed with a click on Cancel or with Escape, six times. Every opening stands where the first
// stood, from the moment it is on the screen: the places are those the X server gives the
// dialog, watched about once a millisecond, so a dialog shown at one place and moved at once
// is caught too.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <wx/timer.h>
#include <wx/uiaction.h>

#include "optimizer/optimization_manager.h"
#include "tests/gui/layout_check.h"
#include "tests/gui/x_window_watch.h"
#include "tests/windows/main/main_window_test_support.h"
#include "ui_texts/language.h"
#include "windows/dialogs/export_dxf_options_window.h"
#include "windows/main/main_tolq_window.h"

namespace {

using namespace main_window_test;
using namespace std::chrono_literals;

// English and the languages whose texts run longest, a script with marks above and below.
const char* const k_languages[] = {"English", "German", "Russian", "Greek", "Hungarian", "Thai"};
const int k_openings = 6;

std::string text_of(const wxRect& r)
{
    return std::to_string(r.GetWidth()) + "x" + std::to_string(r.GetHeight()) + "+" + std::to_string(r.GetX()) + "+" +
           std::to_string(r.GetY());
}

void click_on(wxWindow& control)
{
    const wxSize size = control.GetClientSize();
    ASSERT_TRUE(gui_test::move_pointer_onto(&control, wxPoint(size.x / 2, size.y / 2), 60s))
        << control.GetLabel().utf8_string() << " never came under the pointer";
    wxUIActionSimulator().MouseClick();
}

// The main window at 1024 x 768 in the language of the case, showing the four sheets of the
// rectangular example's result.
class dxf_options_openings : public result_window_fixture, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        result_window_fixture::SetUp();
        apply_language(GetParam());
        t_file_results loaded;
        ASSERT_TRUE(read_results(std::string(VELMORA_TEST_DATA_DIR) + "/windows/rectangular_demo_result.xml", loaded));
        ASSERT_FALSE(loaded.rectangular.empty());
        g_optimization_manager->rectangular_results = loaded.rectangular;
        window_->SetSize(wxRect(0, 0, 1024, 768));
        window_->Show();
        ASSERT_TRUE(gui_test::wait_until_painted(window_, 30s));
        window_->build_sheet_buttons();
        window_->enable_results_buttons();
        settle();
    }
    void TearDown() override
    {
        gui_test::g_real_modal_dialogs = nullptr;
        watch_.reset();
        result_window_fixture::TearDown();
        apply_language("English");
    }

    // One opening: Export clicked; once the dialog is up and has stood still for a while, where
    // it stands is kept and it is closed with a click on Cancel (`by_escape` false) or Escape.
    // Returns the place it rested at (its inside on the screen).
    wxRect open_and_close(bool by_escape)
    {
        wxRect rest;
        wxRect last;
        int still = 0;
        bool done = false;
        const auto give_up = std::chrono::steady_clock::now() + 60s;
        gui_test::g_real_modal_dialogs = [](wxDialog* shown) { return shown == g_export_dxf_options_window; };
        wxTimer tick;
        tick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            t_export_dxf_options_window* dialog = g_export_dxf_options_window;
            if (done)
                return;
            if (std::chrono::steady_clock::now() > give_up) {
                ADD_FAILURE() << "DXF Options did not come up and rest";
                done = true;
                if (dialog && dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
                return;
            }
            if (!dialog || !dialog->IsModal())
                return;
            // The dialog's window, once it exists, is watched from then on.
            if (!watch_) {
                if (const std::uint64_t x = gui_test::x_window_titled(getpid(), dialog->GetTitle().utf8_string()))
                    watch_ = std::make_unique<gui_test::t_x_window_watch>(x);
                return;
            }
            const wxRect now = gui_test::inside_on_screen(*dialog);
            still = now == last ? still + 1 : 0;
            last = now;
            // Closed only once the X server has shown it too: on a loaded machine the server
            // may map the window well after the toolkit has placed it.
            if (still < 4 || (watch_->watching() && !watch_->seen()))
                return;
            rest = now;
            done = true;
            if (by_escape)
                wxUIActionSimulator().Char(WXK_ESCAPE);
            else
                click_on(*dialog->FindWindow(wxID_CANCEL));
        });
        tick.Start(50);
        click_on(*window_->export_button);
        EXPECT_TRUE(wait_until(
            [&] { return done && g_export_dxf_options_window && !g_export_dxf_options_window->IsModal(); }, 90s));
        tick.Stop();
        gui_test::g_real_modal_dialogs = nullptr;
        return rest;
    }

    std::unique_ptr<gui_test::t_x_window_watch> watch_;
};

}  // namespace

TEST_P(dxf_options_openings, every_opening_stands_where_the_first_stood_from_the_moment_it_is_up)
{
    const std::string language = GetParam();
    std::vector<wxRect> rests;
    std::vector<std::vector<wxRect>> seen;
    for (int opening = 1; opening <= k_openings; ++opening) {
        if (watch_)
            watch_->take_places();
        rests.push_back(open_and_close(opening % 2 == 0));
        seen.push_back(watch_ ? watch_->take_places() : std::vector<wxRect>{});
        if (opening == 2)
            screenshot("dxf_options_second_opening_" + language + ".png");
    }
    ASSERT_TRUE(watch_ && watch_->watching()) << "the dialog's window was not found on the X server";
    const wxRect first = rests[0];
    // The frame's place at the end of the second opening: the first was partly over before the
    // watch began.
    ASSERT_FALSE(seen[1].empty()) << language << ", opening 2 was never seen on the screen";
    const wxPoint frame = seen[1].back().GetPosition();
    for (int opening = 2; opening <= k_openings; ++opening) {
        const std::string which = language + ", opening " + std::to_string(opening);
        EXPECT_EQ(rests[opening - 1], first) << which << " rests at " << text_of(rests[opening - 1])
                                            << ", the first at " << text_of(first);
        EXPECT_FALSE(seen[opening - 1].empty()) << which << " was never seen on the screen";
        // Where the user sees it from the moment it is up (the toolkit may give it its last
        // pixels of width a moment later: its size is the rest's to say).
        for (const wxRect& place : seen[opening - 1])
            EXPECT_EQ(place.GetPosition(), frame)
                << which << ": its frame stood at " << text_of(place) << " on the screen, and rests at " << frame.x
                << "," << frame.y;
    }
    for (const std::string& fault : gui_test::centring_faults(language, first, gui_test::inside_on_screen(*window_),
                                                              wxRect(wxPoint(0, 0), wxGetDisplaySize())))
        ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(languages, dxf_options_openings, testing::ValuesIn(k_languages),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
