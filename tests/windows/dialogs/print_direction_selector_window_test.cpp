// The print direction dialog: its texts and items in the order of the directions, the one
// instance kept with its last choice, OK and Cancel through the real buttons, and texts that
// stay those of the language it was built in.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>

#include "tests/gui/gui_test_support.h"
#include "tests/windows/main/main_window_test_support.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/print_direction_selector_window.h"

namespace {

using namespace main_window_test;

// Once the dialog runs its modal loop, `act` chooses on it and then its button `id` is pressed
// as a click would press it.
void answer_when_modal(std::function<void(t_print_direction_selector_window&)> act, int id)
{
    // The modal loop blocks the caller of ask_print_direction, so the answer is queued beforehand
    // and runs from inside that loop. `act` is captured by value because this function has
    // returned by the time the lambda runs.
    wxTheApp->CallAfter([act = std::move(act), id]() {
        t_print_direction_selector_window* dialog = g_print_direction_window;
        // Null covers the time before the dialog is first built; IsModal covers later questions,
        // when the kept dialog exists but is not yet running its loop. Either way the same answer
        // is queued again.
        if (dialog == nullptr || !dialog->IsModal()) {
            answer_when_modal(act, id);
            return;
        }
        act(*dialog);
        auto* button = wxDynamicCast(dialog->FindWindow(id), wxButton);
        ASSERT_NE(button, nullptr);
        // The event goes straight to the button's handler, so neither the pointer nor the focus
        // matters. Being a command event, it climbs to the dialog if the button leaves it
        // unhandled.
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    });
}

class print_direction_dialog : public testing::Test {
protected:
    void SetUp() override
    {
        // The language has to be set before a test first asks, because the dialog takes its texts
        // when it is built.
        set_language("English");
        frame_ = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(40, 40), wxSize(500, 400));
        frame_->Show();
        settle();
        // The global is read at each call, not here, so the hook also recognises a dialog built
        // later in the test.
        gui_test::g_real_modal_dialogs = [](wxDialog* dialog) { return dialog == g_print_direction_window; };
    }
    void TearDown() override
    {
        gui_test::g_real_modal_dialogs = nullptr;
        set_language("English");
        // Destroying a top-level window is deferred, so the events must be run by settle() before
        // the global is checked. Each test therefore builds a dialog of its own.
        frame_->Destroy();  // and the dialog with it
        settle();
        EXPECT_EQ(g_print_direction_window, nullptr) << "the global forgets a destroyed dialog";
    }

    wxFrame* frame_ = nullptr;
};

}  // namespace

TEST_F(print_direction_dialog, offers_the_three_directions_in_one_column_as_it_is_first)
{
    // Starts at a value other than the expected one, so the check below passes only if OK really
    // wrote the choice.
    t_print_direction direction = t_print_direction::automatic;
    answer_when_modal([](t_print_direction_selector_window&) {}, wxID_OK);
    ASSERT_TRUE(ask_print_direction(frame_, "Print", direction));
    ASSERT_NE(g_print_direction_window, nullptr);
    EXPECT_EQ(direction, t_print_direction::as_it_is) << "the first item is chosen at first";
    const wxRadioBox& box = *g_print_direction_window->direction_box;
    EXPECT_EQ(g_print_direction_window->GetTitle(), "Print");
    EXPECT_EQ(g_print_direction_window->GetParent(), frame_);
    EXPECT_EQ(box.GetLabel(), "Direction");
    ASSERT_EQ(box.GetCount(), 3u);
    EXPECT_EQ(box.GetString(0), "As it is");
    EXPECT_EQ(box.GetString(1), "Rotated");
    EXPECT_EQ(box.GetString(2), "Automatic");
    EXPECT_EQ(box.GetColumnCount(), 1u);
    EXPECT_NE(g_print_direction_window->FindWindow(wxID_CANCEL), nullptr);

    // The answered dialog is only hidden, so it can be shown again without a modal loop for the
    // picture.
    g_print_direction_window->Show();
    settle();
    screenshot("print_direction_dialog.png");
    g_print_direction_window->Hide();
}

TEST_F(print_direction_dialog, keeps_its_choice_and_cancel_changes_nothing)
{
    struct t_step {
        int choose;  // -1: leave the selection
        int button;
        bool confirmed;
        t_print_direction expected;
    };
    // The steps build on each other, as `direction` and the dialog's selection carry over. The
    // last one selects item 0 and cancels: the call returns false and `direction` is still
    // automatic from the step before.
    const t_step steps[] = {
        {1, wxID_OK, true, t_print_direction::rotated},
        {-1, wxID_OK, true, t_print_direction::rotated},      // the choice stays
        {2, wxID_OK, true, t_print_direction::automatic},
        {0, wxID_CANCEL, false, t_print_direction::automatic},  // untouched by Cancel
    };
    t_print_direction direction = t_print_direction::as_it_is;
    t_print_direction_selector_window* first = nullptr;
    for (const t_step& step : steps) {
        SCOPED_TRACE(testing::Message() << "choose " << step.choose << ", button " << step.button);
        answer_when_modal(
            [choose = step.choose](t_print_direction_selector_window& dialog) {
                if (choose >= 0)
                    dialog.direction_box->SetSelection(choose);
            },
            step.button);
        EXPECT_EQ(ask_print_direction(frame_, "Print", direction), step.confirmed);
        EXPECT_EQ(direction, step.expected);
        // The first step records the dialog; the comparison says something from the second step
        // on.
        if (first == nullptr)
            first = g_print_direction_window;
        EXPECT_EQ(g_print_direction_window, first) << "one dialog, kept";
    }
}

TEST_F(print_direction_dialog, reads_its_texts_once_when_it_is_built)
{
    t_print_direction direction = t_print_direction::as_it_is;
    answer_when_modal([](t_print_direction_selector_window&) {}, wxID_OK);
    ASSERT_TRUE(ask_print_direction(frame_, "Print", direction));
    set_language("German");
    // Without a real change of text, the label check below would pass even for a dialog that reads
    // its texts anew.
    ASSERT_STRNE(txt_direction, "Direction") << "the language changed the texts";
    answer_when_modal([](t_print_direction_selector_window&) {}, wxID_OK);
    // The new title is passed on purpose: the kept dialog still shows "Print" from its first call.
    ASSERT_TRUE(ask_print_direction(frame_, "Drucken", direction));
    EXPECT_EQ(g_print_direction_window->direction_box->GetLabel(), "Direction");
    EXPECT_EQ(g_print_direction_window->direction_box->GetString(0), "As it is");
    EXPECT_EQ(g_print_direction_window->GetTitle(), "Print");
}
