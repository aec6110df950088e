// The top toolbar's dialogs in-process, over a real main window: Settings (technical
// parameters), Interface (language and fonts), About, and the first start's language chooser.
// Dialogs that must be seen or focused are shown for real and driven from inside their modal
// loop; message boxes of headless checks go to a recording sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include <wx/dcclient.h>
#include <wx/fontdlg.h>
#include <wx/testing.h>
#include <wx/thread.h>

#include "core/message_sink.h"
#include "drawing/sheet_view.h"
#include "drawing/wx/renderer.h"
#include "optimizer/sample_project.h"
#include "tests/gui/layout_check.h"
#include "tests/windows/main/main_window_test_support.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/about_window_tolq.h"
#include "windows/dialogs/choose_lang_window.h"
#include "windows/dialogs/interface_settings_window.h"
#include "windows/dialogs/technical_settings_tolq_window.h"
#include "windows/main/first_start.h"
#include "windows/main/main_tolq_window.h"

namespace {

using namespace std::chrono_literals;
using namespace main_window_test;

// Each test gets its own state, main window and message list. SetUp prepares the records and the
// language list before it creates the window, and TearDown destroys the window and then checks
// that the global dialog pointers are null again. The tests press a toolbar button or send an
// event, work inside the dialog it opens, and afterwards compare state_, the global optimization
// manager or messages_ with what the dialog should have left there.
class top_toolbar : public testing::Test {
protected:
    void SetUp() override
    {
        set_up_records(state_);
        build_language_list();
        // The window is held by a raw pointer and goes away through Destroy() in TearDown, as
        // wxWidgets wants for top-level windows; it must not be deleted by hand.
        window_ = new t_main_tolq_window("Velmora", wxPoint(0, 0), k_window_size);
        window_->Show();
        settle();
    }
    void TearDown() override
    {
        // Cleared here too, since the predicate is global and would otherwise be in force in the
        // next test.
        gui_test::g_real_modal_dialogs = nullptr;
        // wxWidgets defers the deletion of a top-level window until the event loop is idle, so
        // settle() has to come between Destroy() and the checks that the dialog pointers are null.
        window_->Destroy();
        settle();
        EXPECT_EQ(g_technical_settings_window, nullptr) << "the dialogs die with the main window";
        EXPECT_EQ(g_interface_settings_window, nullptr);
        EXPECT_EQ(g_about_window, nullptr);
        EXPECT_EQ(g_choose_lang_window, nullptr);
        // The interface texts are global, so a test that switched the language would otherwise
        // hand its labels to the next test, whose checks expect English ones.
        apply_language("English");
        tear_down_records();
    }

    // Presses a toolbar button as a click does.
    void press(wxButton* button)
    {
        // The event carries the button's id and the button itself, as a real click's event does.
        // ProcessEvent runs the handler at once, so for a button that shows a modal dialog this
        // call returns only after that dialog has ended.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    // Presses `button`, whose command shows `*dialog` modally for real, and runs `script` in
    // the dialog's modal loop once it is on screen. A dialog the script leaves open is
    // cancelled, so a failing script never blocks the suite.
    template <class T>
    void with_real_dialog(wxButton* button, T** dialog, const std::function<void(T*)>& script)
    {
        // The predicate reads *dialog at the moment a dialog is shown, not now: the global pointer
        // may still be null here, because the first press is what creates the dialog. That is why
        // the caller passes the address of the pointer. A dialog other than this one gets false.
        gui_test::g_real_modal_dialogs = [dialog](wxDialog* shown) { return shown == *dialog; };
        // The script is queued before the press, because press() does not return while the dialog
        // is modal; the dialog's own event loop then picks up the queued call. Both captures are
        // copies, so the call does not depend on this function's parameters.
        window_->CallAfter([dialog, script] {
            const bool up = wait_until([dialog] { return *dialog && (*dialog)->IsShown() && (*dialog)->IsModal(); }, 30s);
            EXPECT_TRUE(up) << "the dialog did not come up";
            if (up) {
                settle();
                script(*dialog);
            }
            // A script may already have closed the dialog through OK or EndModal, and ending it a
            // second time would be an error in wxWidgets, hence the IsModal() test. A fatal
            // assertion inside the script only returns from the script, so this line is still
            // reached after one.
            if (*dialog && (*dialog)->IsModal())
                (*dialog)->EndModal(wxID_CANCEL);
        });
        // Blocks until the dialog has ended and the queued call has run; only then may the
        // predicate be cleared.
        press(button);
        gui_test::g_real_modal_dialogs = nullptr;
    }

    // OK of a dialog, as its button sends it.
    static void press_ok(wxDialog* dialog)
    {
        wxWindow* ok = dialog->FindWindow(wxID_OK);
        // A fatal assertion in a helper leaves only the helper: the calling script goes on after
        // press_ok even when there is no OK button.
        ASSERT_NE(ok, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
        event.SetEventObject(ok);
        // A command event travels up from the button to its parents, so the dialog's own OK
        // handler gets it. No mouse is involved and the focus is not moved to OK, which matters to
        // the tests that check where the focus lands.
        ok->GetEventHandler()->ProcessEvent(event);
        settle();
    }

    t_app_state state_;
    t_main_tolq_window* window_ = nullptr;
    std::vector<t_message> messages_;
    // Declared after messages_ on purpose: members are destroyed in reverse order, so the sink,
    // whose callback writes to messages_, goes before the vector does.
    t_scoped_message_sink sink_{[this](const t_message& m) { messages_.push_back(m); }};
};

// ---- Settings ----

class technical_settings : public top_toolbar {
protected:
    // Returns a reference into the global optimization manager, so a test that writes through it
    // changes what the dialog will read, and a read after OK sees what the dialog stored. Take a
    // copy where the old values are needed later.
    t_technical_parameters& parameters() { return g_optimization_manager->technical_parameters; }
};

TEST_F(technical_settings, shows_the_parameters_normalises_sizes_and_ok_writes_them_and_discards_the_results)
{
    parameters().true_shape.starting_direction = 5;
    // The seed and accept_state stand for the calculated results: both start at a value other than
    // 0, so finding 0 after OK proves that the results were discarded.
    parameters().true_shape.random_seed = 42;
    // Index 3 is the 1/16 item of the fraction box. It also decides the rounding below: 1/3 is
    // 5.33 sixteenths, which goes up to 6/16, so a typed "1 1/3" becomes "1 3/8".
    parameters().round_to_fractional_index = 3;
    parameters().rectangular.which_optimization_engine = 0;
    g_sheet_view.accept_state = 1;
    // Kept outside the script because the dialog outlives its modal loop: OK only hides it, so it
    // can still be asked about afterwards and compared with the one the second press shows.
    t_technical_settings_tolq_window* seen = nullptr;
    with_real_dialog<t_technical_settings_tolq_window>(
        window_->settings_button, &g_technical_settings_window, [&](t_technical_settings_tolq_window* dialog) {
            seen = dialog;
            EXPECT_EQ(dialog->GetTitle(), "Settings");
            EXPECT_EQ(dialog->GetParent(), window_);
            ASSERT_EQ(dialog->notebook->GetPageCount(), 4u);
            EXPECT_EQ(dialog->notebook->GetPageText(0), "Polygons, circles");
            EXPECT_EQ(dialog->notebook->GetPageText(2), "DXF");
            EXPECT_EQ(dialog->starting_direction_radio->GetSelection(), 0) << "a stored 5 shows Horizontal";
            EXPECT_EQ(dialog->starting_direction_radio->GetString(0), "Horizontal");
            ASSERT_EQ(dialog->starting_corner_radio->GetCount(), 4u);
            const std::vector<std::string> corners = {"bottom-left", "bottom_right", "top-right", "top-left"};
            for (unsigned int i = 0; i < 4; ++i)
                EXPECT_EQ(dialog->starting_corner_radio->GetString(i).utf8_string(), corners[i]);
            EXPECT_EQ(dialog->fraction_combo->GetStringSelection(), "1/16");
            EXPECT_EQ(dialog->threads_spin->GetMin(), 1);
            // GetCPUCount() returns -1 when the number is not known; the upper limit expected is
            // then 2 instead of the number of processors.
            const int processors = wxThread::GetCPUCount();
            EXPECT_EQ(dialog->threads_spin->GetMax(), processors >= 1 ? processors : 2);
            EXPECT_EQ(dialog->threads_label->GetLabel(), "Number of parallel computations");
            EXPECT_FALSE(dialog->stages_spin->IsEnabled()) << "From edge to edge: no stages";

            dialog->notebook->SetSelection(1);
            settle();
            screenshot("technical_settings_rectangular.png");
            // ChangeValue() sets the text without sending a text event. The three fields cover
            // three outcomes of normalising: a fraction is rounded to sixteenths, a decimal such
            // as "0.3" is left as typed, and an empty field becomes "0".
            dialog->rect_cut_thickness_text->ChangeValue("1 1/3");
            dialog->min_break_text->ChangeValue("0.3");
            dialog->max_cut_length_text->ChangeValue("");
            dialog->optimization_type_radio->SetSelection(2);
            // SetSelection() sends no event, so the one a user's choice would cause is built by
            // hand; without it the handler that enables the stages group would not run and the two
            // checks below would fail.
            wxCommandEvent chosen(wxEVT_RADIOBOX, dialog->optimization_type_radio->GetId());
            chosen.SetInt(2);
            chosen.SetEventObject(dialog->optimization_type_radio);
            dialog->optimization_type_radio->GetEventHandler()->ProcessEvent(chosen);
            EXPECT_TRUE(dialog->stages_spin->IsEnabled()) << "Multiple stages enables its group at once";
            EXPECT_TRUE(dialog->same_height_check->IsEnabled());
            dialog->notebook->SetSelection(0);
            settle();
            screenshot("technical_settings_true_shape.png");
            press_ok(dialog);
            // The dialog is closed by now but not destroyed, so its fields can still be read and
            // show the text that OK left in them.
            EXPECT_EQ(dialog->rect_cut_thickness_text->GetValue(), "1 3/8") << "normalised before closing";
            EXPECT_EQ(dialog->min_break_text->GetValue(), "0.3");
            EXPECT_EQ(dialog->max_cut_length_text->GetValue(), "0");
        });
    EXPECT_TRUE(messages_.empty());
    EXPECT_FALSE(seen->IsShown()) << "OK closed the dialog";
    // The arguments are the numerator, the denominator and the whole part: 1 3/8, the same value
    // that the field shows after normalising.
    EXPECT_TRUE(parameters().rectangular.cutter_thickness.is_equal(t_mixed_number(3, 8, 1.0)));
    EXPECT_EQ(parameters().rectangular.which_optimization_engine, 2);
    EXPECT_EQ(parameters().true_shape.starting_direction, 5) << "a direction the radio box cannot show is kept";
    EXPECT_EQ(parameters().true_shape.random_seed, 0) << "the results were discarded";
    EXPECT_EQ(g_sheet_view.accept_state, 0);

    // Opened again: the same dialog, the group enabled to match the stored engine.
    with_real_dialog<t_technical_settings_tolq_window>(window_->settings_button, &g_technical_settings_window,
                                                       [&](t_technical_settings_tolq_window* dialog) {
                                                           EXPECT_EQ(dialog, seen) << "created once";
                                                           EXPECT_TRUE(dialog->stages_spin->IsEnabled());
                                                           dialog->EndModal(wxID_CANCEL);
                                                       });
}

TEST_F(technical_settings, ok_without_changes_still_discards_the_results)
{
    // Both values differ from 0 so that a reset can be seen. The test pins that OK discards the
    // results even when no field was touched; skipping the reset for an unchanged dialog would
    // break it.
    parameters().true_shape.random_seed = 17;
    g_sheet_view.accept_state = 2;
    with_real_dialog<t_technical_settings_tolq_window>(window_->settings_button, &g_technical_settings_window,
                                                       [](t_technical_settings_tolq_window* dialog) { press_ok(dialog); });
    EXPECT_EQ(parameters().true_shape.random_seed, 0);
    EXPECT_EQ(g_sheet_view.accept_state, 0);
}

TEST_F(technical_settings, cancel_changes_nothing)
{
    // Cancel must leave two things alone: the typed "7" never reaches the stored resolution of
    // 2.0, and the seed keeps its 17, which shows that the results were not discarded.
    parameters().true_shape.random_seed = 17;
    parameters().true_shape.resolution = 2.0;
    with_real_dialog<t_technical_settings_tolq_window>(window_->settings_button, &g_technical_settings_window,
                                                       [](t_technical_settings_tolq_window* dialog) {
                                                           dialog->ts_resolution_text->ChangeValue("7");
                                                           dialog->EndModal(wxID_CANCEL);
                                                       });
    EXPECT_EQ(parameters().true_shape.random_seed, 17);
    EXPECT_DOUBLE_EQ(parameters().true_shape.resolution, 2.0);
}

// A refused resolution keeps the dialog open, says why in a box captioned "Message" and puts
// the focus on the field; the stored value stays.
TEST_F(technical_settings, a_refused_resolution_keeps_the_dialog_open_with_the_focus_on_it)
{
    // A negative number, a number with a letter behind it and zero: a resolution has to be above
    // 0, and the whole text has to be a number, so "2x" is not read as 2.
    for (const char* typed : {"-1", "2x", "0"}) {
        SCOPED_TRACE(typed);
        // All three passes share one fixture, so the messages of the pass before have to go for
        // the count of exactly one box to hold.
        messages_.clear();
        parameters().true_shape.resolution = 1.5;
        with_real_dialog<t_technical_settings_tolq_window>(
            window_->settings_button, &g_technical_settings_window, [&](t_technical_settings_tolq_window* dialog) {
                // The resolution field lies on page 0. Starting from page 3 makes it visible that
                // the refusal brings the right page to the front, which it must do before the
                // field can take the focus.
                dialog->notebook->SetSelection(3);
                dialog->ts_resolution_text->ChangeValue(typed);
                press_ok(dialog);
                EXPECT_TRUE(dialog->IsShown()) << "the dialog stays open";
                EXPECT_EQ(dialog->notebook->GetSelection(), 0) << "the field's page comes to the front";
                EXPECT_TRUE(wait_until([&] { return wxWindow::FindFocus() == dialog->ts_resolution_text; }, 20s));
                if (std::string(typed) == "2x")
                    screenshot("technical_settings_refused.png");
                // The refused dialog is still modal at this point; it is cancelled so that the
                // press returns and the next pass can show it again.
                dialog->EndModal(wxID_CANCEL);
            });
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].text, std::string("Invalid number: ") + typed);
        EXPECT_EQ(messages_[0].caption, "Message");
        EXPECT_DOUBLE_EQ(parameters().true_shape.resolution, 1.5);
    }
}

// A DXF linking distance the dialog refuses, typed by the user on the DXF page.
struct t_refused_linking_distance {
    // Becomes part of the test's name and of the screenshot file names, so it may hold only
    // letters, digits and underscores, as GoogleTest asks.
    const char* name;
    // The text as typed; the message box is expected to repeat it unchanged.
    const char* typed;
};

// GoogleTest finds this function by the argument's type and uses it to print the parameter;
// without it the struct would be shown as raw bytes.
void PrintTo(const t_refused_linking_distance& c, std::ostream* out) { *out << c.name; }

class technical_settings_linking_distance : public technical_settings,
                                            public testing::WithParamInterface<t_refused_linking_distance> {
protected:
    // The field emptied and `text` typed into it, as the user types it.
    static void type_into_field(wxTextCtrl* field, const char* text)
    {
        // The click gives the field the focus that the simulated keys need, and selecting
        // everything makes the first key replace the old text instead of adding to it.
        click(field);
        field->SelectAll();
        wxUIActionSimulator().Text(text);
        // Simulated keys arrive through the event loop, some time after Text() returns, so the
        // helper waits for the field to show the text before the caller goes on.
        EXPECT_TRUE(wait_until([&] { return field->GetValue() == text; }, 20s))
            << "the field shows \"" << field->GetValue().utf8_string() << "\"";
    }
};

// A linking distance that is no number, below 0 or beyond the largest coordinate is refused at
// OK as a refused precision is: its box, the dialog open with the focus back in the field, the
// stored distance kept. A good distance typed next is taken and closes the dialog.
TEST_P(technical_settings_linking_distance, a_refused_one_keeps_the_dialog_open_with_the_focus_on_it)
{
    const t_refused_linking_distance& c = GetParam();
    const std::string name = std::string("technical_settings_linking_distance_") + c.name;
    // 0.25 is none of the typed values and not the 0.5 typed later, so a distance that was kept
    // and one that was taken can be told apart.
    parameters().dxf.linking_distance = 0.25;
    t_technical_settings_tolq_window* seen = nullptr;
    // The box recorder lives only in the inner block below, so its messages and its count of
    // pictures are copied out here for the checks after the dialog has closed.
    std::vector<t_message> shown;
    int photographed = 0;
    with_real_dialog<t_technical_settings_tolq_window>(
        window_->settings_button, &g_technical_settings_window, [&](t_technical_settings_tolq_window* dialog) {
            seen = dialog;
            dialog->notebook->SetSelection(2);
            settle();
            type_into_field(dialog->linking_distance_text, c.typed);
            // The user tabs on to the checkbox and presses OK on this page: only the refusal
            // brings the focus back to the field (bringing a page to the front would focus its
            // first field by itself, this very one).
            wxUIActionSimulator().Char(WXK_TAB);
            EXPECT_TRUE(wait_until([&] { return wxWindow::FindFocus() == dialog->mix_layers_check; }, 20s));
            wxWindow* ok = dialog->FindWindow(wxID_OK);
            ASSERT_NE(ok, nullptr);
            {
                // The block covers the refusal alone. The recorder is gone before the good
                // distance is typed, so what it recorded belongs to the first press of OK, and the
                // check of messages_ at the end concerns the second.
                t_real_message_boxes boxes(name + "_box.png");
                click(ok);
                // The click is handled by the event loop, so the test waits until a box has been
                // shown and closed again. The copies below must come after this wait, or they
                // would be taken too early.
                EXPECT_TRUE(wait_until([&] { return boxes.closed > 0; }, 60s)) << "no box came and went";
                shown = boxes.messages;
                photographed = boxes.photographed;
            }
            EXPECT_TRUE(dialog->IsShown()) << "the dialog stays open";
            EXPECT_EQ(dialog->notebook->GetSelection(), 2) << "the DXF page stays in front";
            EXPECT_TRUE(wait_until([&] { return wxWindow::FindFocus() == dialog->linking_distance_text; }, 20s))
                << "the focus is not in the linking distance";
            EXPECT_DOUBLE_EQ(parameters().dxf.linking_distance, 0.25) << "nothing stored while the dialog is open";
            EXPECT_TRUE(gui_test::wait_until_painted(dialog, 30s));
            screenshot(name + "_refused.png");

            type_into_field(dialog->linking_distance_text, "0.5");
            screenshot(name + "_good_typed.png");
            // OK is clicked with the mouse here, so the closing is waited for. The dialog may
            // still be asked afterwards because closing it does not destroy it.
            click(ok);
            EXPECT_TRUE(wait_until([&] { return !dialog->IsModal(); }, 30s)) << "a good distance closes the dialog";
        });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, std::string("Invalid number: ") + c.typed);
    EXPECT_EQ(shown[0].caption, "Message");
    EXPECT_EQ(photographed, 1) << "the box stood on the screen";
    EXPECT_TRUE(messages_.empty()) << "the good distance gives no box";
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(seen->IsShown());
    EXPECT_DOUBLE_EQ(parameters().dxf.linking_distance, 0.5) << "the good distance is taken";
}

// "nan" and "inf" are texts the standard number parsers accept, so they need a refusal of their
// own. 1e308 is still a finite double, whose largest value is about 1.8e308; a test for infinity
// alone would let it through, which is why the limit is the largest coordinate.
INSTANTIATE_TEST_SUITE_P(table, technical_settings_linking_distance,
                         testing::Values(t_refused_linking_distance{"not_a_number", "nan"},
                                         t_refused_linking_distance{"below_0", "-1"},
                                         t_refused_linking_distance{"infinite", "inf"},
                                         t_refused_linking_distance{"beyond_the_largest_coordinate", "1e308"}),
                         [](const testing::TestParamInfo<t_refused_linking_distance>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(technical_settings, three_bad_fields_give_three_boxes_in_one_press_and_focus_the_last)
{
    with_real_dialog<t_technical_settings_tolq_window>(
        window_->settings_button, &g_technical_settings_window, [&](t_technical_settings_tolq_window* dialog) {
            // Three bad texts that differ, so that each box can be matched to its field. The
            // dialog checks them all in one press instead of stopping at the first, in the order
            // cutter thickness, height tolerance, cut thickness of the first page, and the focus
            // ends on the last one refused.
            dialog->rect_cut_thickness_text->ChangeValue("-1");
            dialog->height_tolerance_text->ChangeValue("x");
            dialog->ts_cut_thickness_text->ChangeValue("-3");
            // An empty field is not an error: it turns into "0" even in a press that is refused
            // because of other fields.
            dialog->max_cut_length_text->ChangeValue("");
            press_ok(dialog);
            EXPECT_TRUE(dialog->IsShown());
            EXPECT_EQ(dialog->max_cut_length_text->GetValue(), "0") << "normalised all the same";
            EXPECT_TRUE(wait_until([&] { return wxWindow::FindFocus() == dialog->ts_cut_thickness_text; }, 20s));
            dialog->EndModal(wxID_CANCEL);
        });
    ASSERT_EQ(messages_.size(), 3u);
    EXPECT_EQ(messages_[0].text, "Invalid number: -1");
    EXPECT_EQ(messages_[1].text, "Invalid number: x");
    EXPECT_EQ(messages_[2].text, "Invalid number: -3");
}

// The parameters as a file holds them.
std::string parameters_text(const t_technical_parameters& p)
{
    // The document is built and saved in memory only. Comparing two such texts compares every
    // parameter the writer puts out in one go, so a test need not list the fields; a parameter the
    // writer leaves out would go unnoticed.
    pugi::xml_document document;
    write_technical_parameters_xml(p, document.append_child("technical_parameters"));
    std::ostringstream text;
    document.save(text);
    return text.str();
}

// Values a parameters file holds that the controls cannot show (a first direction of 2, one
// stage, a waste type of 2, levels and thread counts apart, more threads than processors) pass
// OK as they were. A direction picked with the keyboard, even the item shown (Vertical, then
// Horizontal again), and a stage count stepped with the arrow keys are written; the rest stays.
TEST_F(technical_settings, values_the_controls_cannot_show_are_kept_until_the_user_changes_them)
{
    // A reference, not a copy: after each OK, p holds what the dialog wrote.
    t_technical_parameters& p = parameters();
    // Engine 2 is the one with multiple stages, so the direction and stage controls used below are
    // enabled.
    p.rectangular.which_optimization_engine = 2;
    p.rectangular.first_direction_multi_stages = 2;
    p.rectangular.number_of_stages = 1;
    p.rectangular.waste_type = 2;
    p.rectangular.optimization_level = 150;
    p.true_shape.optimization_level = 20;
    p.rectangular.num_threads = 0;
    p.true_shape.num_threads = 4096;
    p.true_shape.random_seed = 0;  // every OK discards the results, which resets it
    // Taken after the last assignment, so this text is the state that an OK without changes has to
    // reproduce.
    const std::string before = parameters_text(p);
    with_real_dialog<t_technical_settings_tolq_window>(
        window_->settings_button, &g_technical_settings_window, [&](t_technical_settings_tolq_window* dialog) {
            dialog->notebook->SetSelection(1);
            settle();
            EXPECT_EQ(dialog->first_direction_radio->GetSelection(), 0);
            EXPECT_EQ(dialog->stages_spin->GetValue(), 2);
            EXPECT_EQ(dialog->waste_type_radio->GetSelection(), 0);
            screenshot("technical_settings_values_it_cannot_show.png");
            click(dialog->FindWindow(wxID_OK));
        });
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(parameters_text(p), before);

    with_real_dialog<t_technical_settings_tolq_window>(
        window_->settings_button, &g_technical_settings_window, [&](t_technical_settings_tolq_window* dialog) {
            dialog->notebook->SetSelection(1);
            settle();
            wxUIActionSimulator input;
            dialog->first_direction_radio->SetFocus();
            // Simulated keys go to whatever has the focus, so the test waits for it before it
            // types.
            EXPECT_TRUE(wait_until([&] { return wxWindow::FindFocus() == dialog->first_direction_radio; }, 20s));
            settle();
            // The arrows move the focus among the items, the space bar picks the focused one.
            input.Char(WXK_RIGHT);
            input.Char(WXK_SPACE);
            settle();
            EXPECT_EQ(dialog->first_direction_radio->GetSelection(), 1);
            input.Char(WXK_LEFT);
            input.Char(WXK_SPACE);
            settle();
            // The selection is back at item 0, which is what was shown at the start. It counts as
            // a choice all the same, so OK replaces the stored 2 with 0; comparing only the first
            // and last selection would miss it.
            EXPECT_EQ(dialog->first_direction_radio->GetSelection(), 0);
            dialog->stages_spin->SetFocus();
            EXPECT_TRUE(wait_until([&] { return wxWindow::FindFocus() == dialog->stages_spin; }, 20s));
            settle();
            // One step up from the 2 that is shown, not from the stored 1, so the value written is
            // 3.
            input.Char(WXK_UP);
            settle();
            EXPECT_EQ(dialog->stages_spin->GetValue(), 3);
            screenshot("technical_settings_direction_and_stages_changed.png");
            click(dialog->FindWindow(wxID_OK));
        });
    // A copy of the result in which the two changed fields are set back to their old values, 2 and
    // 1. If its text then equals the one from the start, no other parameter was changed along with
    // them.
    t_technical_parameters expected = p;
    EXPECT_EQ(p.rectangular.first_direction_multi_stages, 0) << "Horizontal, picked";
    EXPECT_EQ(p.rectangular.number_of_stages, 3);
    expected.rectangular.first_direction_multi_stages = 2;
    expected.rectangular.number_of_stages = 1;
    EXPECT_EQ(parameters_text(expected), before) << "nothing else changed";
}

// ---- Interface ----

class interface_settings : public top_toolbar {
protected:
    // The interface settings inside the fixture's own state, by reference, so that a test can set
    // them before a dialog is shown and read them after OK.
    t_interface_settings& settings() { return state_.interface_settings; }

    // The drawing font button's chooser answered with `font`.
    static void choose_drawing_font(t_interface_settings_window* dialog, const wxFont& font)
    {
        // This local event hides the helper function click() for the rest of the method.
        wxCommandEvent click(wxEVT_BUTTON, dialog->drawing_font_button->GetId());
        click.SetEventObject(dialog->drawing_font_button);
        // The font chooser opens inside the modal loop of the settings dialog. It is not shown:
        // the expectation below takes its place, puts the font into its data and returns wxID_OK,
        // as if the user had chosen that font.
        wxTEST_DIALOG(dialog->drawing_font_button->GetEventHandler()->ProcessEvent(click),
                      t_expect_dialog<wxFontDialog>([font](wxFontDialog* chooser) {
                          chooser->GetFontData().SetChosenFont(font);
                          return wxID_OK;
                      }));
        settle();
    }
};

TEST_F(interface_settings, a_bold_italic_20_point_drawing_font_is_stored_and_sets_the_margin)
{
    const wxFont chosen(wxFontInfo(20).FaceName("DejaVu Serif").Bold().Italic());
    ASSERT_TRUE(chosen.IsOk());
    with_real_dialog<t_interface_settings_window>(
        window_->interface_button, &g_interface_settings_window, [&](t_interface_settings_window* dialog) {
            EXPECT_EQ(dialog->GetTitle(), "Interface settings");
            EXPECT_EQ(dialog->language_combo->GetCount(), 36u);
            EXPECT_EQ(dialog->language_combo->GetStringSelection(), "English");
            EXPECT_EQ(dialog->drawing_font_button->GetLabel(), "DejaVu Sans, 10");
            // Read before the font is chosen. The button takes over the face, weight and slant of
            // the new font but not its size, so the 20 points appear in its label and not in its
            // height.
            const int button_size = dialog->drawing_font_button->GetFont().GetPointSize();
            choose_drawing_font(dialog, chosen);
            EXPECT_EQ(dialog->drawing_font_button->GetLabel(), "DejaVu Serif, 20");
            const wxFont shown = dialog->drawing_font_button->GetFont();
            EXPECT_EQ(shown.GetWeight(), wxFONTWEIGHT_BOLD);
            EXPECT_EQ(shown.GetStyle(), wxFONTSTYLE_ITALIC);
            EXPECT_EQ(shown.GetPointSize(), button_size) << "the button keeps its size";
            settle();
            screenshot("interface_settings.png");
            press_ok(dialog);
        });
    // The last two members are italic and bold, in that order; both are set here.
    EXPECT_EQ(settings().font, (t_font_spec{"DejaVu Serif", 20, true, true}));
    wxClientDC dc(window_->sheet_view_canvas);
    t_drawing_text w;
    w.text = u"W";
    w.font = settings().font;
    w.height = -1;
    // The margin is the height of a "W" in the drawing font at scale 1.0, plus 10. It is measured
    // on the canvas of the main window, so a text height of 30, for example, would give a margin
    // of 40.
    const int32_t expected = label_text_height(dc, w, 1.0) + 10;
    EXPECT_EQ(settings().image_margin_2d, expected);
    // The same measure for the font the dialog started with. The strict comparison shows that the
    // margin really follows the font and is not a constant.
    w.font = t_font_spec{"DejaVu Sans", 10, false, false};
    EXPECT_GT(expected, label_text_height(dc, w, 1.0) + 10) << "a larger font gives a larger margin";
}

TEST_F(interface_settings, a_cancelled_first_use_leaves_no_trace_on_the_second)
{
    // A copy, as the reference from settings() would show any change the dialog made and the
    // comparison would always hold.
    const t_font_spec before = settings().font;
    t_interface_settings_window* first = nullptr;
    with_real_dialog<t_interface_settings_window>(
        window_->interface_button, &g_interface_settings_window, [&](t_interface_settings_window* dialog) {
            first = dialog;
            choose_drawing_font(dialog, wxFont(wxFontInfo(20).FaceName("DejaVu Serif").Bold()));
            dialog->language_combo->SetStringSelection("German");
            dialog->EndModal(wxID_CANCEL);
        });
    EXPECT_EQ(settings().font, before);
    EXPECT_EQ(settings().language, "English");
    with_real_dialog<t_interface_settings_window>(
        window_->interface_button, &g_interface_settings_window, [&](t_interface_settings_window* dialog) {
            EXPECT_EQ(dialog, first) << "created once";
            // The dialog object is the one that was cancelled, so its controls still held the bold
            // font and German. It has to be filled from the settings again at every showing for
            // these checks to pass.
            EXPECT_EQ(dialog->drawing_font, before);
            EXPECT_EQ(dialog->drawing_font_button->GetLabel(), "DejaVu Sans, 10");
            EXPECT_EQ(dialog->language_combo->GetStringSelection(), "English");
            dialog->EndModal(wxID_CANCEL);
        });
}

TEST_F(interface_settings, a_stored_language_selects_its_item_and_ok_stores_that_item)
{
    struct t_case {
        const char* stored;
        const char* shown;
    };
    // The three cases are a short name that selects a longer item, a language that is not in the
    // list and falls back to English, and a listed one that stays as it is.
    for (const t_case c : {t_case{"Chinese", "Chinese (Simplified)"}, t_case{"Hindi", "English"},
                           t_case{"Romana", "Romana"}}) {
        SCOPED_TRACE(c.stored);
        settings().language = c.stored;
        with_real_dialog<t_interface_settings_window>(window_->interface_button, &g_interface_settings_window,
                                                      [&](t_interface_settings_window* dialog) {
                                                          EXPECT_EQ(dialog->language_combo->GetStringSelection(),
                                                                    c.shown);
                                                          press_ok(dialog);
                                                      });
        // OK writes the item shown even when the user did not touch the box, so a stored "Chinese"
        // becomes "Chinese (Simplified)" and "Hindi" becomes "English".
        EXPECT_EQ(settings().language, c.shown);
    }
}

// Marker tables that only this test loads: they stand for translations, each writing a few
// slots of its own; English is loaded first, as the command does.
void load_marker_language(const char* name)
{
    // Fills every slot that the tables below leave out; otherwise such a slot would keep the text
    // of the language loaded before. A name that neither branch knows simply ends up as English.
    apply_language("English");
    const std::string language = name;
    // The "#" at the end of each text tells these markers from real translations, so a label that
    // carries it must have come through this loader.
    if (language == "Chinese (Simplified)") {
        write_ui_text(txt_settings, u8"设置#");
        write_ui_text(txt_updates, u8"更新#");
        write_ui_text(txt_interface_settings, u8"界面设置#");
    } else if (language == "German") {
        write_ui_text(txt_settings, "Einstellungen#");
        write_ui_text(txt_about, u8"Über#");
        write_ui_text(txt_pieces_caps, "TEILE#");
        write_ui_text(txt_interface_settings, "Oberfläche#");
    }
}

TEST_F(interface_settings, switching_the_language_relabels_the_main_window_at_once)
{
    // Set on this test's own window, so the replacement goes away with the window in TearDown.
    window_->interface_language_loader = load_marker_language;
    const auto switch_to = [&](const char* language) {
        with_real_dialog<t_interface_settings_window>(window_->interface_button, &g_interface_settings_window,
                                                      [&](t_interface_settings_window* dialog) {
                                                          dialog->language_combo->SetStringSelection(language);
                                                          press_ok(dialog);
                                                      });
        settle();
    };
    // Chinese comes before German because it writes the slot of the Updates button and German does
    // not; only in this order can a text left over from the previous language be noticed.
    switch_to("Chinese (Simplified)");
    EXPECT_EQ(settings().language, "Chinese (Simplified)");
    EXPECT_EQ(window_->settings_button->GetLabel().utf8_string(), "设置#");
    EXPECT_EQ(window_->updates_button->GetLabel().utf8_string(), "更新#");

    switch_to("German");
    EXPECT_EQ(window_->settings_button->GetLabel(), "Einstellungen#");
    // The label has grown, so the button has to be laid out again: its width must be at least the
    // best size that wxWidgets works out for the new text.
    EXPECT_GE(window_->settings_button->GetSize().GetWidth(), window_->settings_button->GetBestSize().GetWidth())
        << "the button takes the width of its new label";
    EXPECT_EQ(window_->about_button->GetLabel().utf8_string(), "Über#");
    EXPECT_EQ(window_->parts_caption->GetLabel(), "TEILE#");
    EXPECT_EQ(window_->updates_button->GetLabel(), "Updates") << "a slot German lacks shows English, not Chinese";
    EXPECT_EQ(window_->start_button->GetLabel(), "Start");
    screenshot("main_window_after_language_switch.png");

    // The dialog itself follows at its next showing.
    with_real_dialog<t_interface_settings_window>(
        window_->interface_button, &g_interface_settings_window, [&](t_interface_settings_window* dialog) {
            EXPECT_EQ(dialog->GetTitle().utf8_string(), "Oberfläche#");
            EXPECT_EQ(dialog->language_combo->GetStringSelection(), "German");
            dialog->EndModal(wxID_CANCEL);
        });
}

// A switch of language lays every control out again, as a cold start in that language does:
// the layout check finds nothing cut, hidden or overlapping after it.
TEST_F(interface_settings, a_live_switch_lays_the_main_window_out_as_a_cold_start_does)
{
    std::vector<std::string> languages;
    for (const char* name : g_language_names)
        languages.emplace_back(name);
    // Faults are gathered over all languages and reported together at the end, so that one run
    // shows each language that has a problem instead of only the first.
    std::vector<std::string> faults;
    for (const std::string& language : languages) {
        with_real_dialog<t_interface_settings_window>(window_->interface_button, &g_interface_settings_window,
                                                      [&](t_interface_settings_window* dialog) {
                                                          dialog->language_combo->SetStringSelection(language);
                                                          press_ok(dialog);
                                                      });
        settle();
        // Fatal on purpose: if the switch did not take place, the layout check below would report
        // on the wrong language under this one's name.
        ASSERT_EQ(settings().language, language);
        if (language == "German")
            screenshot("main_window_after_switch_to_german.png");
        // A new check for each language, so its list holds only the faults of this pass; the area
        // it is given is the whole screen.
        gui_test::t_layout_check check("main window after a switch to " + language,
                                       wxRect(wxPoint(0, 0), wxGetDisplaySize()));
        check.walk(window_);
        faults.insert(faults.end(), check.faults().begin(), check.faults().end());
    }
    std::string all;
    for (const std::string& fault : faults)
        all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

// The language box offers the listed languages only: typed text goes nowhere.
TEST_F(interface_settings, the_language_box_takes_no_typed_text)
{
    // Neither the first choice nor the typed text, so the box showing German and OK storing German
    // prove that the typing had no effect.
    settings().language = "German";
    with_real_dialog<t_interface_settings_window>(window_->interface_button, &g_interface_settings_window,
                                                  [&](t_interface_settings_window* dialog) {
                                                      dialog->language_combo->SetFocus();
                                                      settle();
                                                      wxUIActionSimulator input;
                                                      input.Text("Xyzzy");
                                                      settle();
                                                      EXPECT_EQ(dialog->language_combo->GetValue(), "German");
                                                      press_ok(dialog);
                                                  });
    EXPECT_EQ(settings().language, "German");
}

TEST_F(interface_settings, the_grid_font_reaches_both_grids)
{
    with_real_dialog<t_interface_settings_window>(
        window_->interface_button, &g_interface_settings_window, [&](t_interface_settings_window* dialog) {
            // Set directly on the dialog, past the font button, because this test is about what OK
            // does with the font: it stores it and hands it to both grids.
            dialog->grid_font = t_font_spec{"DejaVu Sans Mono", 15, false, true};  // bold, upright
            press_ok(dialog);
        });
    EXPECT_EQ(settings().font_grid, (t_font_spec{"DejaVu Sans Mono", 15, false, true}));
    for (wxGrid* grid : std::initializer_list<wxGrid*>{window_->parts_grid, window_->stock_grid}) {
        const wxFont font = grid->GetDefaultCellFont();
        EXPECT_EQ(font.GetFaceName(), "DejaVu Sans Mono");
        EXPECT_EQ(font.GetPointSize(), 15);
        EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
        EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
        // The headers have a font of their own in wxGrid, separate from that of the cells, so it
        // has to be set and checked separately.
        EXPECT_EQ(grid->GetLabelFont().GetFaceName(), "DejaVu Sans Mono");
    }
    EXPECT_EQ(g_sheet_view.drawing.layers.size(), 0u) << "no sheet shown: the drawing stays empty";
}

// A grid font of 20 points chosen in Interface settings, by the buttons' own clicks, in Arabic
// on a screen of 1024 x 768: every column takes the width a start with that font gives it, and
// no header is cut. The columns kept the widths of the old font, cutting their headers.
TEST_F(interface_settings, a_larger_grid_font_fits_the_columns_as_a_start_with_it_does)
{
    const wxFont large(wxFontInfo(20).FaceName("DejaVu Sans"));
    ASSERT_TRUE(large.IsOk());
    // Plays a start of the program: the old window is destroyed first, then project, language and
    // grid font are set, and only then is the new window built, so that it finds them ready in its
    // constructor. window_ is replaced, so TearDown destroys the latest one. Both calls load the
    // same sample project, which keeps the widths comparable.
    const auto start = [&](int grid_points) {
        window_->Destroy();
        settle();
        build_sample_project(*g_optimization_manager);
        settings().language = "Arabic";
        apply_language("Arabic");
        settings().font_grid = t_font_spec{"DejaVu Sans", grid_points, false, false};
        window_ = new t_main_tolq_window("Velmora", wxPoint(0, 0), wxSize(1024, 768));
        window_->Show();
        settle();
    };
    using t_widths = std::vector<int>;
    const auto widths_of = [](wxGrid* grid) {
        t_widths widths;
        for (int c = 0; c < grid->GetNumberCols(); ++c)
            widths.push_back(grid->IsColShown(c) ? grid->GetColSize(c) : 0);
        return widths;
    };

    // The widths of a start at 20 points are the measure. The window is then started again at 11
    // points and changed to 20 in the dialog, and has to arrive at the same widths column by
    // column.
    start(20);
    const t_widths parts_at_start = widths_of(window_->parts_grid);
    const t_widths stock_at_start = widths_of(window_->stock_grid);
    screenshot("grid_font_20_at_start_arabic_1024x768.png");

    start(11);
    with_real_dialog<t_interface_settings_window>(
        window_->interface_button, &g_interface_settings_window, [&](t_interface_settings_window* dialog) {
            // The click opens the font chooser within the settings dialog's modal loop; the
            // expectation answers it with the large font without showing it.
            wxTEST_DIALOG(click(dialog->grid_font_button),
                          t_expect_dialog<wxFontDialog>([&](wxFontDialog* chooser) {
                              chooser->GetFontData().SetChosenFont(large);
                              return wxID_OK;
                          }));
            click(dialog->FindWindow(wxID_OK));
        });
    settle();
    EXPECT_EQ(settings().font_grid.size, 20);
    EXPECT_EQ(window_->parts_grid->GetLabelFont().GetPointSize(), 20);
    EXPECT_EQ(widths_of(window_->parts_grid), parts_at_start);
    EXPECT_EQ(widths_of(window_->stock_grid), stock_at_start);
    screenshot("grid_font_20_after_the_change_arabic_1024x768.png");
    std::vector<std::string> faults;
    for (wxGrid* grid : std::initializer_list<wxGrid*>{window_->parts_grid, window_->stock_grid}) {
        gui_test::t_layout_check check("grid after a change to a 20-point font",
                                       wxRect(wxPoint(0, 0), wxGetDisplaySize()));
        // The walk begins at the grid's parent, so the grid is checked together with the controls
        // next to it.
        check.walk(grid->GetParent());
        faults.insert(faults.end(), check.faults().begin(), check.faults().end());
    }
    std::string all;
    for (const std::string& fault : faults)
        all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

// ---- About ----

TEST_F(top_toolbar, about_shows_the_product_line_and_the_version_and_is_created_once)
{
    // The title is expected to end in "beta", the last part of this version, while the version
    // label shows the whole text.
    state_.version = "2023.2.1.0.beta";
    t_about_window_tolq* first = nullptr;
    // Pressed twice: the first pass remembers the dialog and the second must meet the same object,
    // which shows that closing it only hid it.
    for (int press_count = 0; press_count < 2; ++press_count)
        with_real_dialog<t_about_window_tolq>(window_->about_button, &g_about_window, [&](t_about_window_tolq* dialog) {
            if (!first)
                first = dialog;
            EXPECT_EQ(dialog, first);
            EXPECT_EQ(dialog->GetTitle(), "About");
            EXPECT_EQ(dialog->title_label->GetLabel(), "Velmora - beta");
            EXPECT_EQ(dialog->title_label->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
            EXPECT_EQ(dialog->version_label->GetLabel(), "2023.2.1.0.beta");
            EXPECT_FALSE(dialog->web_button->GetLabel().empty());
            EXPECT_FALSE(dialog->contact_label->GetLabel().empty());
            if (press_count == 0)
                screenshot("about.png");
            // Ends the modal loop from inside the script; with_real_dialog then finds the dialog
            // no longer modal and does not cancel it.
            press_ok(dialog);
            EXPECT_FALSE(dialog->IsShown());
        });
}

// ---- first start ----

TEST_F(top_toolbar, the_chooser_offers_36_languages_in_three_columns_with_english_selected)
{
    // Built directly, without the first start's own path, and never shown. The main window is its
    // parent and so deletes it; the global is set as well, and TearDown checks that it is null
    // once the window is gone.
    auto* chooser = new t_choose_lang_window(window_, "Language");
    g_choose_lang_window = chooser;
    wxRadioBox* box = chooser->language_radio_box;
    ASSERT_EQ(box->GetCount(), 36u);
    EXPECT_EQ(box->GetColumnCount(), 3u);
    EXPECT_EQ(box->GetStringSelection(), "English");
    EXPECT_EQ(box->FindString("Hindi"), wxNOT_FOUND);
    EXPECT_NE(box->FindString("Chinese (Simplified)"), wxNOT_FOUND);
    EXPECT_NE(box->FindString("Chinese (Traditional)"), wxNOT_FOUND);
    EXPECT_EQ(chooser->GetTitle(), "Language");
    EXPECT_EQ(chooser->GetParent(), window_);
}

TEST_F(top_toolbar, the_first_start_stores_the_chosen_language_however_the_chooser_ends)
{
    struct t_case {
        const char* pick;  // nullptr: untouched
        int ended_with;
        const char* stored;
    };
    // The first case leaves the chooser untouched and gets its preselected English, the second
    // cancels after picking Thai and still has Thai stored, and the third is a plain OK.
    for (const t_case c : {t_case{nullptr, wxID_OK, "English"}, t_case{"Thai", wxID_CANCEL, "Thai"},
                           t_case{"Romana", wxID_OK, "Romana"}}) {
        SCOPED_TRACE(c.stored);
        // The call clears this flag, so it has to be set again for each pass or the chooser would
        // not appear.
        state_.first_start = true;
        // German is none of the expected results, so a pass in which nothing was stored cannot
        // succeed by accident.
        state_.interface_settings.language = "German";
        bool asked = false;
        wxTEST_DIALOG(asked = ask_first_start_language(window_, state_),
                      t_expect_dialog<t_choose_lang_window>([c](t_choose_lang_window* chooser) {
                          // The chooser is the same object in each pass and the last one left
                          // another item selected, so this also checks that English is selected
                          // anew at each showing.
                          EXPECT_EQ(chooser->language_radio_box->GetStringSelection(), "English");
                          if (c.pick)
                              chooser->language_radio_box->SetStringSelection(c.pick);
                          return c.ended_with;
                      }));
        EXPECT_TRUE(asked);
        EXPECT_EQ(state_.interface_settings.language, c.stored);
        EXPECT_FALSE(state_.first_start);
        // The chooser is kept; a later first start would show it afresh.
        g_choose_lang_window->language_radio_box->SetSelection(10);
    }
    // With the flag clear nothing is shown (an unexpected dialog would fail the test).
    EXPECT_FALSE(ask_first_start_language(window_, state_));
    EXPECT_EQ(state_.interface_settings.language, "Romana");
}

TEST_F(top_toolbar, the_chooser_on_screen)
{
    state_.first_start = true;
    // There is no toolbar button for this dialog, so the steps of with_real_dialog are done by
    // hand. The global pointer is read only when a dialog is shown, by which time the chooser
    // exists.
    gui_test::g_real_modal_dialogs = [](wxDialog* shown) { return shown == g_choose_lang_window; };
    // Queued before the call that blocks in the chooser's modal loop, which then runs it. It needs
    // no captures, as it works on globals alone.
    window_->CallAfter([] {
        const bool up = wait_until([] { return g_choose_lang_window && g_choose_lang_window->IsModal(); }, 30s);
        EXPECT_TRUE(up);
        // If the chooser did not come up, its pointer may still be null and must not be used
        // below.
        if (!up)
            return;
        settle();
        screenshot("language_chooser.png");
        g_choose_lang_window->EndModal(wxID_OK);
    });
    // Returns only after the queued call has ended the chooser; with no item picked, the
    // preselected English is what gets stored.
    EXPECT_TRUE(ask_first_start_language(window_, state_));
    gui_test::g_real_modal_dialogs = nullptr;
    EXPECT_EQ(state_.interface_settings.language, "English");
}

}  // namespace
