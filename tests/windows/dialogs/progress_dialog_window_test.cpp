// The progress dialog on its own: its texts and timer at each showing, a gauge that moves only
// when progress arrived and by one step per tick however many events came, and the wrap after
// 100.
#include <gtest/gtest.h>

#include "tests/windows/main/main_window_test_support.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/progress_dialog_window.h"
#include "windows/main/main_tolq_window.h"

namespace {

using namespace main_window_test;

class progress_dialog : public testing::Test {
protected:
    void SetUp() override
    {
        set_up_records(state_);
        window_ = new t_main_tolq_window("Velmora", wxPoint(0, 0), wxSize(800, 600));
        dialog_ = new t_progress_dialog_window(window_, "title", wxPoint(50, 50), wxSize(550, 340));
    }
    void TearDown() override
    {
        window_->Destroy();
        wxYield();
        EXPECT_EQ(g_progress_dialog_window, nullptr);
        tear_down_records();
    }
    // Shown without its modal loop; the real timer is stopped so that the test drives it.
    void show()
    {
        g_progress_dialog_window = dialog_;
        dialog_->Show();
        settle();  // mapped by the window manager before the test goes on
        ASSERT_NE(dialog_->timer, nullptr);
        dialog_->timer->Stop();
    }
    void tick()
    {
        wxTimerEvent event(*dialog_->timer);
        dialog_->GetEventHandler()->ProcessEvent(event);
    }
    void progress_events(int count)
    {
        for (int i = 0; i < count; ++i) {
            wxThreadEvent event(g_nesting_progress_wx_event);
            window_->GetEventHandler()->ProcessEvent(event);
        }
    }

    t_app_state state_;
    t_main_tolq_window* window_ = nullptr;
    t_progress_dialog_window* dialog_ = nullptr;
};

}  // namespace

TEST_F(progress_dialog, each_showing_sets_its_texts_and_starts_from_0)
{
    EXPECT_EQ(dialog_->GetParent(), window_);
    EXPECT_FALSE(dialog_->HasFlag(wxCLOSE_BOX));
    EXPECT_FALSE(dialog_->HasFlag(wxSYSTEM_MENU));
    EXPECT_EQ(dialog_->gauge->GetRange(), 100);
    show();
    EXPECT_EQ(dialog_->GetTitle(), "Optimizing ... please wait.");
    EXPECT_EQ(dialog_->stop_button->GetLabel(), "Stop");
    EXPECT_EQ(dialog_->timer->GetId(), k_progress_timer_id);
    EXPECT_EQ(dialog_->timer->GetOwner(), dialog_);
    progress_events(1);
    tick();
    tick();
    EXPECT_EQ(dialog_->gauge->GetValue(), 0);
    progress_events(1);
    tick();
    EXPECT_EQ(dialog_->gauge->GetValue(), 1);

    // Closing drops the timer; the next showing starts again from 0 with a new language.
    dialog_->Close();
    settle();
    EXPECT_EQ(dialog_->timer, nullptr);
    EXPECT_FALSE(dialog_->IsShown());
    write_ui_text(txt_stop, "Halt");
    show();
    EXPECT_EQ(dialog_->stop_button->GetLabel(), "Halt");
    EXPECT_EQ(dialog_->gauge->GetValue(), 0);
    EXPECT_EQ(dialog_->tick, 0);
    EXPECT_FALSE(dialog_->progress_arrived);
    set_language("English");
}

TEST_F(progress_dialog, gauge_moves_one_step_per_tick_only_after_progress_and_wraps)
{
    show();
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(dialog_->gauge->GetValue(), 0) << "no progress, no movement";
    progress_events(50);  // many events between two ticks
    EXPECT_TRUE(dialog_->progress_arrived);
    tick();
    EXPECT_EQ(dialog_->gauge->GetValue(), 0) << "the first step shows 0";
    EXPECT_FALSE(dialog_->progress_arrived);
    progress_events(50);
    tick();
    tick();
    EXPECT_EQ(dialog_->gauge->GetValue(), 1) << "one step per tick at most";
    dialog_->tick = 100;
    progress_events(1);
    tick();
    EXPECT_EQ(dialog_->gauge->GetValue(), 100);
    progress_events(1);
    tick();
    EXPECT_EQ(dialog_->gauge->GetValue(), 0) << "100 wraps to 0";
}
