// The shape editor's five parameter dialogs for real: their fields and labels, OK refusing a
// field with its message and the focus on it, OK accepting and the values read back, Cancel.
// A dialog that must have the focus is shown modally and driven from inside its modal loop;
// the messages go to a recording sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include "core/message_sink.h"
#include "tests/windows/dialogs/state/numeric_locale_guard.h"
#include "tests/windows/main/main_window_test_support.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"
#include "windows/manual_drawings/manual_J_window.h"
#include "windows/manual_drawings/manual_L_window.h"
#include "windows/manual_drawings/manual_circle_window.h"
#include "windows/manual_drawings/manual_rectangle_window.h"
#include "windows/manual_drawings/manual_regular_polygon_window.h"

namespace {

using namespace std::chrono_literals;
using main_window_test::settle;
using main_window_test::wait_until;

// Fixture shared by the tests here. SetUp builds a shown owner frame; create() puts a dialog on it
// and into that dialog's global pointer; run_modal() shows it and runs a script inside the modal
// loop; the script calls press() or expect_refusal(). What the dialogs say lands in messages_, so
// a test clears that vector before the press it wants to judge. TearDown destroys the owner and
// checks that the globals went back to null.
class shape_dialogs : public testing::Test {
protected:
    void SetUp() override
    {
        // The tests compare labels and messages with English literals, so the language is set
        // before a dialog exists.
        set_language("English");
        // The shape editor's place: the dialogs are its children and go with it.
        owner_ = new wxFrame(nullptr, wxID_ANY, "Manual Draw", wxPoint(0, 0), wxSize(900, 700));
        owner_->Show();
        settle();
    }
    void TearDown() override
    {
        // Cleared before the owner goes, so that nothing set for one test's modal loop carries
        // over to the next test.
        gui_test::g_real_modal_dialogs = nullptr;
        // Destroying a top-level window is deferred in wxWidgets: the frame and its children are
        // deleted when the event loop next gets to it. The settle() after it gives the loop that
        // chance, and the null checks below depend on it.
        owner_->Destroy();
        settle();
        // create() builds a dialog only when its global is null. A pointer left over from this
        // test would hand the next one a dialog whose parent is gone, so each of the five is
        // checked.
        EXPECT_EQ(g_manual_circle_window, nullptr) << "the dialogs die with their parent";
        EXPECT_EQ(g_manual_rectangle_window, nullptr);
        EXPECT_EQ(g_manual_regular_polygon_window, nullptr);
        EXPECT_EQ(g_manual_L_window, nullptr);
        EXPECT_EQ(g_manual_J_window, nullptr);
        // One test switches to German; setting English again keeps that from leaking into whatever
        // runs next.
        set_language("English");
    }

    // Returns the dialog behind the global, building it on owner_ only when the global is null. On
    // a second call in one test the title is therefore ignored and the same dialog comes back with
    // whatever its fields hold.
    template <class T>
    T* create(T*& global, const char* title)
    {
        if (global == nullptr)
            global = new T(owner_, title, wxPoint(50, 50), wxSize(450, 340));
        return global;
    }

    // Blocks until the modal loop has ended and returns the dialog's result code. The script runs
    // while the dialog is modal, so checks on focus, layout or IsModal() belong inside it, and
    // checks on the result belong after the call.
    int run_modal(wxDialog* dialog, const std::function<void()>& script)
    {
        return gui_test::run_modal_for_real(*owner_, dialog, script);
    }

    // A button of the dialog pressed as its click sends it.
    static void press(wxDialog* dialog, int id)
    {
        // The id is looked up inside this dialog only, so another dialog on the same owner with
        // its own OK button is not hit.
        wxWindow* button = dialog->FindWindow(id);
        // A fatal assertion leaves only this helper; the calling script goes on and fails at its
        // own next check.
        ASSERT_NE(button, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        // The event starts at the button and, being a command event, travels up to the dialog if
        // the button does not handle it. ProcessEvent is synchronous, so a message raised by the
        // OK handler is already in messages_ when it returns.
        button->GetEventHandler()->ProcessEvent(event);
        settle();
    }

    // One refusal: the fields get `texts`, OK is pressed; exactly one message with `message`
    // (caption "Message"), the dialog stays open and `focused` gets the focus.
    void expect_refusal(wxDialog* dialog, const std::vector<wxTextCtrl*>& fields, const std::vector<std::string>& texts,
                        const std::string& message, wxTextCtrl* focused)
    {
        // Adds the expected message to each failure below, which tells apart the many refusals
        // made in one test.
        SCOPED_TRACE(message);
        // ChangeValue sets the text without sending a text event. `texts` needs an entry for each
        // field: at() throws if it is shorter.
        for (std::size_t i = 0; i < fields.size(); ++i)
            fields[i]->ChangeValue(wxString::FromUTF8(texts.at(i)));
        // The focus starts elsewhere, so only the refusal can have moved it.
        fields.front() == focused ? fields.back()->SetFocus() : fields.front()->SetFocus();
        // Lets the focus move just asked for take effect before OK is pressed; arriving late, it
        // could undo the move made by the refusal.
        settle();
        // Drops messages of earlier refusals, so that the count of one below belongs to this press
        // alone.
        messages_.clear();
        press(dialog, wxID_OK);
        // Fatal because the next lines index the first entry, which does not exist when OK was
        // accepted silently.
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].text, message);
        EXPECT_EQ(messages_[0].caption, "Message");
        EXPECT_TRUE(dialog->IsModal()) << "the dialog stays open";
        // The focus can change some time after the call that asks for it, so it is polled for up
        // to 20 seconds instead of being read once.
        EXPECT_TRUE(wait_until([focused] { return wxWindow::FindFocus() == focused; }, 20s))
            << "the refused field has the focus";
    }

    // Collects label texts as UTF-8 in the order given, so that a whole dialog is compared in one
    // expectation and a failure prints the full list.
    static std::vector<std::string> labels_of(const std::vector<wxStaticText*>& controls)
    {
        std::vector<std::string> texts;
        for (const wxStaticText* c : controls)
            texts.push_back(c->GetLabel().utf8_string());
        return texts;
    }
    static std::vector<std::string> values(const std::vector<wxTextCtrl*>& controls)
    {
        std::vector<std::string> texts;
        for (const wxTextCtrl* c : controls)
            texts.push_back(c->GetValue().utf8_string());
        return texts;
    }

    // Parent of the dialogs a test creates. It owns them through the wxWidgets parent link, so
    // tests never delete a dialog themselves.
    wxFrame* owner_ = nullptr;
    // Messages raised while sink_ is in place, oldest first. Tests clear it by hand.
    std::vector<t_message> messages_;
    // Its callback writes to messages_ through `this`. Members are destroyed in reverse order, so
    // declaring the sink after the vector makes it go first; swapped, the callback could outlive
    // the vector it fills.
    t_scoped_message_sink sink_{[this](const t_message& m) { messages_.push_back(m); }};
};

TEST_F(shape_dialogs, circle_opens_with_its_defaults_and_ok_unchanged_reads_them_back)
{
    t_manual_circle_window* dialog = create(g_manual_circle_window, "Manual Circle");
    EXPECT_EQ(dialog->GetParent(), owner_);
    EXPECT_EQ(dialog->GetName(), "dialog");
    // Read before the dialog is shown: the defaults come from construction, not from the showing.
    EXPECT_EQ(values({dialog->center_x_text, dialog->center_y_text, dialog->radius_text}),
              (std::vector<std::string>{"0", "0", "10"}));
    const int result = run_modal(dialog, [&] {
        EXPECT_EQ(dialog->GetTitle(), "Manual Circle");
        EXPECT_EQ(labels_of({dialog->center_x_label, dialog->center_y_label, dialog->radius_label}),
                  (std::vector<std::string>{"Center X", "Center Y", "Radius"}));
        EXPECT_TRUE(wait_until([&] { return wxWindow::FindFocus() == dialog->center_x_text; }, 20s))
            << "the first field has the focus on show";
        main_window_test::screenshot("manual_circle_dialog.png");
        press(dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(messages_.empty());
    // Starting from -1 makes the zeros below meaningful: had the read left x or y untouched, -1
    // would show up and not 0.
    double x = -1.0, y = -1.0, r = -1.0;
    read_circle_values(x, y, r);
    EXPECT_DOUBLE_EQ(x, 0.0);
    EXPECT_DOUBLE_EQ(y, 0.0);
    EXPECT_DOUBLE_EQ(r, 10.0);
}

TEST_F(shape_dialogs, circle_refuses_empty_blank_and_bad_fields_with_the_focus_on_the_field)
{
    t_manual_circle_window* dialog = create(g_manual_circle_window, "Manual Circle");
    const std::vector<wxTextCtrl*> fields = {dialog->center_x_text, dialog->center_y_text, dialog->radius_text};
    const int result = run_modal(dialog, [&] {
        // Two fields are bad here, "abc" in Center X and the empty radius, and the one message is
        // about the radius. That pins the order of the checks: radius before centre. The message
        // ends after the colon because the refused text is empty.
        expect_refusal(dialog, fields, {"abc", "0", ""}, "Invalid number: ", dialog->radius_text);
        // Blanks are not the same as empty: three spaces count as zero, so the radius fails the
        // greater-than-zero check and not the number check. The text quoted is trimmed, hence
        // nothing follows the colon.
        expect_refusal(dialog, fields, {"0", "0", "   "}, "The value must be greater than zero: ", dialog->radius_text);
        // With a radius that passes, the check reaches the centre; digits followed by a letter are
        // refused as a whole and not read as 12.
        expect_refusal(dialog, fields, {"0", "12a", "5"}, "Invalid number: 12a", dialog->center_y_text);
        // The field holds "-3 " with a trailing blank, while the message quotes "-3": the text is
        // trimmed before it is shown.
        expect_refusal(dialog, fields, {"0", "0", "-3 "}, "The value must be greater than zero: -3", dialog->radius_text);
        // Now one that passes: blanks in a centre field are 0, and leave the caller's value.
        fields[0]->ChangeValue("  ");
        // A leading blank here and trailing blanks in the radius below are both accepted, and the
        // numbers read back as 12.5 and 2.5.
        fields[1]->ChangeValue(" 12.5");
        fields[2]->ChangeValue("2.5  ");
        // Empties the record of the four refusals above, so that the check after the loop sees
        // only what the accepted press raised.
        messages_.clear();
        press(dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(messages_.empty());
    // x starts at 7, a value typed nowhere, to show that reading a blank field leaves the variable
    // alone; y and r start at 0 and must change.
    double x = 7.0, y = 0.0, r = 0.0;
    read_circle_values(x, y, r);
    EXPECT_DOUBLE_EQ(x, 7.0) << "a blank field keeps the caller's value";
    EXPECT_DOUBLE_EQ(y, 12.5);
    EXPECT_DOUBLE_EQ(r, 2.5);
}

TEST_F(shape_dialogs, set_values_rounds_to_six_digits_and_cancel_ends_with_cancel)
{
    t_manual_circle_window* dialog = create(g_manual_circle_window, "Manual Circle");
    // The fields show six significant digits, not six decimals: 1234.5678 becomes 1234.57,
    // 12.3456789 becomes 12.3457, and -0.5 needs no rounding.
    dialog->set_values(1234.5678, -0.5, 12.3456789);
    EXPECT_EQ(values({dialog->center_x_text, dialog->center_y_text, dialog->radius_text}),
              (std::vector<std::string>{"1234.57", "-0.5", "12.3457"}));
    EXPECT_EQ(run_modal(dialog, [&] {
                  // Typed and then cancelled; the result must be the cancel code although the
                  // field was changed to a valid number.
                  dialog->radius_text->ChangeValue("33");
                  press(dialog, wxID_CANCEL);
              }),
              wxID_CANCEL);
    // The caller writes its values before the next showing: the 33 typed is gone.
    dialog->set_values(0, 0, 12.3456789);
    EXPECT_EQ(run_modal(dialog, [&] { press(dialog, wxID_OK); }), wxID_OK);
    double x = 0.0, y = 0.0, r = 0.0;
    read_circle_values(x, y, r);
    // The value read back is the rounded 12.3457, not the 12.3456789 passed in: the field's text
    // is what gets read, so the digits dropped on display are lost.
    EXPECT_DOUBLE_EQ(r, 12.3457);
}

// Under a decimal-comma locale the fields show and take commas.
TEST_F(shape_dialogs, numbers_follow_a_decimal_comma_locale)
{
    // Has to be in force before set_values, which formats the numbers, and stay in scope until
    // they have been read back, so it is a named local of the test.
    const t_thread_numeric_locale german("de_DE.UTF-8");
    if (!german.active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    t_manual_circle_window* dialog = create(g_manual_circle_window, "Manual Circle");
    dialog->set_values(0.5, 1234.5678, 12.3456789);
    // The decimal sign changes but no thousands separator appears: 1234.5678 shows as 1234,57.
    EXPECT_EQ(values({dialog->center_x_text, dialog->center_y_text, dialog->radius_text}),
              (std::vector<std::string>{"0,5", "1234,57", "12,3457"}));
    const int result = run_modal(dialog, [&] {
        // "0,5" and "2" pass while "1.5" is refused: under this locale the point is not taken as a
        // second way to write the decimal sign.
        expect_refusal(dialog, {dialog->center_x_text, dialog->center_y_text, dialog->radius_text},
                       {"0,5", "1.5", "2"}, "Invalid number: 1.5", dialog->center_y_text);
        dialog->center_y_text->ChangeValue("-1,25");
        messages_.clear();
        press(dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    double x = 0.0, y = 0.0, r = 0.0;
    read_circle_values(x, y, r);
    EXPECT_DOUBLE_EQ(x, 0.5);
    EXPECT_DOUBLE_EQ(y, -1.25);
    EXPECT_DOUBLE_EQ(r, 2.0);
}

// The corner may be zero or negative, while length and width must be above zero. Both kinds of
// field share the number check, which the empty X and the unfinished exponent "1e" fail.
TEST_F(shape_dialogs, rectangle_defaults_a_corner_anywhere_and_sizes_above_zero)
{
    t_manual_rectangle_window* dialog = create(g_manual_rectangle_window, "Manual Rectangle");
    const std::vector<wxTextCtrl*> fields = {dialog->x_text, dialog->y_text, dialog->length_text, dialog->width_text};
    EXPECT_EQ(values(fields), (std::vector<std::string>{"0", "0", "10", "20"}));
    const int result = run_modal(dialog, [&] {
        EXPECT_EQ(labels_of({dialog->x_label, dialog->y_label, dialog->length_label, dialog->width_label}),
                  (std::vector<std::string>{"X", "Y", "Length", "Width"}));
        main_window_test::screenshot("manual_rectangle_dialog.png");
        expect_refusal(dialog, fields, {"", "0", "10", "20"}, "Invalid number: ", dialog->x_text);
        expect_refusal(dialog, fields, {"0", "0", "10", "1e"}, "Invalid number: 1e", dialog->width_text);
        expect_refusal(dialog, fields, {"0", "0", "-10", "5"}, "The value must be greater than zero: -10",
                       dialog->length_text);
        // Called while the dialog is modal, it overwrites the texts left by the last refusal, the
        // -10 among them, so OK then judges -5, 2, 10.5 and 0.25.
        dialog->set_values(-5, 2, 10.5, 0.25);
        messages_.clear();
        press(dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(messages_.empty());
    // Each variable starts at 1, which is none of the expected values, so a field that was not
    // read would be noticed.
    double x = 1, y = 1, length = 1, width = 1;
    read_rectangle_values(x, y, length, width);
    // Exact comparison works because -5, 2, 10.5 and 0.25 have exact binary forms and fit into the
    // six digits the fields show.
    EXPECT_EQ((std::vector<double>{x, y, length, width}), (std::vector<double>{-5, 2, 10.5, 0.25}));
}

TEST_F(shape_dialogs, regular_polygon_counts_from_three_to_ten_thousand)
{
    t_manual_regular_polygon_window* dialog = create(g_manual_regular_polygon_window, "Manual Regular Polygon");
    const std::vector<wxTextCtrl*> fields = {dialog->number_of_vertices_text, dialog->radius_text,
                                             dialog->starting_angle_text};
    // set_values takes only radius and angle, yet it also puts the vertex count back to 3. The 7
    // written first proves that: it would remain if the count were left alone.
    dialog->number_of_vertices_text->ChangeValue("7");
    dialog->set_values(10, 0);
    EXPECT_EQ(values(fields), (std::vector<std::string>{"3", "10", "0"})) << "every showing starts from 3";
    const int result = run_modal(dialog, [&] {
        EXPECT_EQ(labels_of({dialog->number_of_vertices_label, dialog->radius_label, dialog->starting_angle_label}),
                  (std::vector<std::string>{"Number of vertices", "Radius", "Starting angle"}));
        main_window_test::screenshot("manual_regular_polygon_dialog.png");
        const wxTextCtrl* count = dialog->number_of_vertices_text;
        // Whole numbers below the minimum get a message with the bound alone, without the text
        // typed.
        for (const char* low : {"2", "-4"})
            expect_refusal(dialog, fields, {low, "10", "0"}, ">=3", dialog->number_of_vertices_text);
        // 3.5 lies above the minimum but is no whole number, so it gets the invalid-number message
        // and not the bound.
        for (const char* bad : {"3.5", "4x"})
            expect_refusal(dialog, fields, {bad, "10", "0"}, std::string("Invalid number: ") + bad,
                           dialog->number_of_vertices_text);
        // One above the maximum names both bounds. The maximum itself is allowed: 10000 is
        // accepted further down.
        expect_refusal(dialog, fields, {"10001", "10", "0"}, ">=3, <=10000", dialog->number_of_vertices_text);
        expect_refusal(dialog, fields, {"5", "0", "0"}, "The value must be greater than zero: 0", dialog->radius_text);
        EXPECT_EQ(count, dialog->number_of_vertices_text);
        // The last texts are the accepted ones: the count at its upper limit with a trailing
        // blank, a fractional radius, and a negative angle, which has no lower bound of zero as
        // the radius has.
        for (std::size_t i = 0; i < fields.size(); ++i)
            fields[i]->ChangeValue(std::vector<const char*>{"10000 ", "2.5", "-45"}[i]);
        messages_.clear();
        press(dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(messages_.empty());
    long count = 0;
    double radius = 0.0, angle = 0.0;
    dialog->read_values(count, radius, angle);
    EXPECT_EQ(count, 10000);
    EXPECT_DOUBLE_EQ(radius, 2.5);
    EXPECT_DOUBLE_EQ(angle, -45.0);
}

// The L and J dialogs share their fields and checks; each keeps its own class and title.
TEST_F(shape_dialogs, l_and_j_refuse_a_cut_out_as_large_as_the_outline)
{
    create(g_manual_L_window, "Manual L");
    create(g_manual_J_window, "Manual J");
    // Code may use either spelling, so both names must give the same dialog once it has been
    // created through one of them.
    EXPECT_EQ(g_manual_l_window, g_manual_L_window) << "one pointer under both spellings";
    EXPECT_EQ(g_manual_j_window, g_manual_J_window);
    // The L dialog is held here through a pointer to the J class, which compiles only because the
    // L class converts to it. That is what lets one loop body test both.
    struct t_member {
        t_manual_J_window* dialog;
        const char* title;
        const char* screenshot;
    };
    // Both dialogs exist throughout, but they are shown one after the other, each in its own modal
    // loop.
    for (const t_member& member : {t_member{g_manual_L_window, "Manual L", "manual_L_dialog.png"},
                                   t_member{g_manual_J_window, "Manual J", "manual_J_dialog.png"}}) {
        SCOPED_TRACE(member.title);
        t_manual_J_window* dialog = member.dialog;
        const std::vector<wxTextCtrl*> fields = {dialog->x_text,      dialog->y_text,
                                                 dialog->length_text, dialog->width_text,
                                                 dialog->length_interior_text, dialog->width_interior_text};
        // The order is x, y, length, width, then interior length and interior width, the same
        // order as `fields`.
        dialog->set_values(0, 0, 60, 100, 40, 80);
        EXPECT_EQ(values(fields), (std::vector<std::string>{"0", "0", "60", "100", "40", "80"}));
        const int result = run_modal(dialog, [&] {
            EXPECT_EQ(dialog->GetTitle(), member.title);
            EXPECT_EQ(labels_of({dialog->x_label, dialog->y_label, dialog->length_label, dialog->width_label,
                              dialog->length_interior_label, dialog->width_interior_label}),
                      (std::vector<std::string>{"X", "Y", "Length", "Width", "Length (Interior)", "Width (Interior)"}));
            main_window_test::screenshot(member.screenshot);
            // Interior length 60 equals the outer 60, and equality is already refused: the cut-out
            // has to be strictly smaller. The focus goes to the interior field, not to the outer
            // one.
            expect_refusal(dialog, fields, {"0", "0", "60", "100", "60", "80"}, "Length > Length (Interior)",
                           dialog->length_interior_text);
            // The same rule for the width, 100 against 100, with an interior length of 40 that
            // passes so that only the width can be at fault.
            expect_refusal(dialog, fields, {"0", "0", "60", "100", "40", "100"}, "Width > Width (Interior)",
                           dialog->width_interior_text);
            expect_refusal(dialog, fields, {"0", "0", "60", "", "40", "80"}, "Invalid number: ", dialog->width_text);
            // -40 is smaller than the outer 60 and would pass the comparison of sizes; the check
            // for values above zero is what stops it.
            expect_refusal(dialog, fields, {"0", "0", "60", "100", "-40", "80"},
                           "The value must be greater than zero: -40", dialog->length_interior_text);
            // Index 4 is the interior length, still holding -40 from the last refusal; the other
            // fields keep 0, 0, 60, 100 and 80. 59.9 sits just under the outer 60 and is accepted.
            fields[4]->ChangeValue("59.9");
            messages_.clear();
            press(dialog, wxID_OK);
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_TRUE(messages_.empty());
        double x = 1, y = 1, length = 0, width = 0, length_interior = 0, width_interior = 0;
        dialog->read_values(x, y, length, width, length_interior, width_interior);
        EXPECT_EQ((std::vector<double>{x, y, length, width, length_interior, width_interior}),
                  (std::vector<double>{0, 0, 60, 100, 59.9, 80}));
    }
}

// Every member of the family is one column: value by value its label above its field (the
// order the keyboard follows), the fields one width under one another, the OK / Cancel row
// below them, at the right or, for the rectangle, at the left.
TEST_F(shape_dialogs, each_dialog_is_a_column_of_labelled_fields_that_tab_runs_through_in_order)
{
    // One dialog of the family with its expected look. `create` is a function and not a pointer,
    // so a dialog is built when its turn comes in the loop, and the different classes all arrive
    // as wxDialog.
    struct t_case {
        const char* title;
        std::function<wxDialog*()> create;
        std::vector<std::string> labels;
        bool buttons_at_the_right;
    };
    const std::vector<t_case> cases = {
        {"Manual Circle", [&] { return create(g_manual_circle_window, "Manual Circle"); },
         {"Center X", "Center Y", "Radius"}, true},
        {"Manual Rectangle", [&] { return create(g_manual_rectangle_window, "Manual Rectangle"); },
         {"X", "Y", "Length", "Width"}, false},
        {"Manual Regular Polygon",
         [&] { return create(g_manual_regular_polygon_window, "Manual Regular Polygon"); },
         {"Number of vertices", "Radius", "Starting angle"}, true},
        {"Manual L", [&] { return create(g_manual_L_window, "Manual L"); },
         {"X", "Y", "Length", "Width", "Length (Interior)", "Width (Interior)"}, true},
        {"Manual J", [&] { return create(g_manual_J_window, "Manual J"); },
         {"X", "Y", "Length", "Width", "Length (Interior)", "Width (Interior)"}, true},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.title);
        wxDialog* dialog = c.create();
        // The children in the order they were made, which is the keyboard's order.
        std::vector<wxStaticText*> labels;
        std::vector<wxTextCtrl*> fields;
        // wxWidgets appends a child to this list when it is constructed, so walking it shows the
        // creation order without using the dialogs' own members.
        const wxWindowList& children = dialog->GetChildren();
        auto child = children.begin();
        // Takes children in pairs, label then field. The test on the end of the list keeps a
        // dialog with too few children from being read past its last one.
        for (std::size_t i = 0; i < c.labels.size() && child != children.end(); ++i) {
            // dynamic_cast gives null for a control of another type, which the assertions below
            // turn into a message naming the position.
            labels.push_back(dynamic_cast<wxStaticText*>(*child++));
            fields.push_back(child != children.end() ? dynamic_cast<wxTextCtrl*>(*child++) : nullptr);
            ASSERT_NE(labels.back(), nullptr) << "child " << 2 * i << " is a label";
            ASSERT_NE(fields.back(), nullptr) << "child " << 2 * i + 1 << " is a field";
        }
        // The loop above also stops when the children run out, so only this shows that a pair was
        // found for each expected label.
        ASSERT_EQ(fields.size(), c.labels.size());
        // Positions are measured inside the modal loop, when the dialog is on show and laid out.
        // The script presses no button, and the result code is not looked at.
        run_modal(dialog, [&] {
            EXPECT_EQ(labels_of(labels), c.labels);
            const int field_left = fields.front()->GetPosition().x;
            const int field_width = fields.front()->GetSize().x;
            // The minimum width is given in device-independent pixels and converted for this
            // dialog, so the check holds on scaled displays too.
            EXPECT_GE(field_width, dialog->FromDIP(260));
            // Bottom edge of the field handled last. It starts at 0, the top of the client area,
            // and moves down with each pair; after the loop it is the bottom of the last field.
            int below = 0;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const wxRect label = labels[i]->GetRect();
                const wxRect field = fields[i]->GetRect();
                EXPECT_GE(label.GetTop(), below) << c.labels[i] << " below the field before it";
                EXPECT_LE(label.GetBottom(), field.GetTop()) << c.labels[i] << " above its field";
                EXPECT_EQ(label.GetLeft(), field_left);
                EXPECT_EQ(field.GetLeft(), field_left);
                EXPECT_EQ(field.GetWidth(), field_width);
                below = field.GetBottom();
            }
            const wxRect ok = dialog->FindWindow(wxID_OK)->GetRect();
            const wxRect cancel = dialog->FindWindow(wxID_CANCEL)->GetRect();
            // The higher of the two buttons is compared, so both must be below the last field.
            EXPECT_GT(std::min(ok.GetTop(), cancel.GetTop()), below) << "the buttons below the fields";
            // The rightmost button edge decides the side. With fields from 10 to 270, a right-hand
            // row must reach past 260 and a left-hand row must end before 230; the gap between the
            // two limits keeps a row from passing as both.
            const int field_right = field_left + field_width;
            if (c.buttons_at_the_right)
                EXPECT_GT(std::max(ok.GetRight(), cancel.GetRight()), field_right - 10);
            else
                EXPECT_LT(std::max(ok.GetRight(), cancel.GetRight()), field_right - 40);
            // Tab from the first field, which has the focus on show, through the others.
            ASSERT_TRUE(wait_until([&] { return wxWindow::FindFocus() == fields.front(); }, 20s));
            for (std::size_t i = 1; i < fields.size(); ++i) {
                // The key goes to whichever control has the focus, so the wait after each Tab
                // matters: a second key sent too soon could start from the wrong field.
                wxUIActionSimulator().Char(WXK_TAB);
                EXPECT_TRUE(wait_until([&] { return wxWindow::FindFocus() == fields[i]; }, 20s))
                    << "Tab leads to " << c.labels[i];
            }
        });
    }
}

// Labels follow the language each time a dialog is shown.
TEST_F(shape_dialogs, labels_follow_the_language_at_every_showing)
{
    // Created while the language is still English and shown after the switch, so German labels can
    // only come from the showing and not from the constructor.
    t_manual_J_window* dialog = create(g_manual_J_window, "Manual J");
    set_language("German");
    // The expected words are looked up after the switch and copied into strings, so the test does
    // not hard-code the German table.
    const std::string length(ui_text_utf8(txt_length));
    const std::string interior(ui_text_utf8(txt_interior));
    // If both languages had the same word, the label checks below would pass without any refresh,
    // so the test stops here in that case.
    ASSERT_NE(length, "Length") << "the German table names the length its own way";
    run_modal(dialog, [&] {
        EXPECT_EQ(dialog->length_label->GetLabel().utf8_string(), length);
        EXPECT_EQ(dialog->length_interior_label->GetLabel().utf8_string(), length + " (" + interior + ")");
    });
}

}  // namespace

namespace {

// A size typed that takes the shape beyond the largest coordinate a file holds: the dialog, its
// field, the text typed, a good text typed next, and how to read the value back.
struct t_size_beyond_the_bound {
    // Becomes the test's name suffix and part of the picture file names, so it must be unique and
    // hold only letters, digits and underscores.
    const char* name;
    int dialog;  // 0: circle, 1: regular polygon
    // Must be quoted in the message just as typed, so it is kept as text and not as a number.
    const char* typed;
    const char* good;
};

// GoogleTest finds this by argument type and prints the name; without it the parameter would be
// printed as raw bytes.
void PrintTo(const t_size_beyond_the_bound& c, std::ostream* out) { *out << c.name; }

// Adds the case table to the shape_dialogs fixture, so owner frame, create() and run_modal() work
// here as in the tests above.
class shape_dialogs_size_beyond_the_bound : public shape_dialogs,
                                            public testing::WithParamInterface<t_size_beyond_the_bound> {};

}  // namespace

// The user types the size into its field, clicks another field and then OK, as a user does: the
// box says "Invalid number: " and the text (photographed, closed as the user closes it), the
// dialog stays open with the focus back in the size's field and the text kept for mending; the
// good size typed next is taken and read back. No such outline reaches the drawing, so no file
// is written that its reader would refuse.
TEST_P(shape_dialogs_size_beyond_the_bound, is_refused_at_ok_with_the_focus_in_its_field)
{
    const t_size_beyond_the_bound& c = GetParam();
    wxDialog* dialog = nullptr;
    wxTextCtrl* size = nullptr;
    wxTextCtrl* other = nullptr;
    if (c.dialog == 0) {
        t_manual_circle_window* circle = create(g_manual_circle_window, "Manual Circle");
        // Gives every field a valid value, so the size typed later is the only thing OK can object
        // to.
        circle->set_values(0, 0, 10);
        dialog = circle;
        size = circle->radius_text;
        other = circle->center_x_text;
    } else {
        t_manual_regular_polygon_window* polygon = create(g_manual_regular_polygon_window, "Manual Regular Polygon");
        // This also sets the vertex count to 3, which is valid, leaving the radius as the only
        // field to refuse.
        polygon->set_values(10, 0);
        dialog = polygon;
        size = polygon->radius_text;
        other = polygon->number_of_vertices_text;
    }
    const std::string name = std::string("shape_dialog_size_beyond_the_bound_") + c.name;
    // Filled inside the scope of the message box helper and checked after the loop, when that
    // helper no longer exists.
    std::vector<t_message> shown;
    int photographed = 0;
    // Replaces a field's text by real input: the click focuses it, SelectAll makes the typing
    // overwrite the old text, and the wait ends when the field shows all of it. Going on earlier
    // could press OK on half a number.
    const auto type_into = [](wxTextCtrl* field, const char* text) {
        main_window_test::click(field);
        field->SelectAll();
        wxUIActionSimulator().Text(text);
        EXPECT_TRUE(wait_until([&] { return field->GetValue() == text; }, 20s))
            << "the field shows \"" << field->GetValue().utf8_string() << "\"";
    };
    const int result = run_modal(dialog, [&] {
        type_into(size, c.typed);
        // Takes the focus out of the size field, so that finding it there after the refusal proves
        // the dialog moved it back.
        main_window_test::click(other);
        EXPECT_TRUE(wait_until([&] { return wxWindow::FindFocus() == other; }, 20s));
        wxWindow* ok = dialog->FindWindow(wxID_OK);
        ASSERT_NE(ok, nullptr);
        {
            // Kept in a scope of its own: it covers the refusal only and is gone before the good
            // size is typed. The message is read from here, not from messages_.
            main_window_test::t_real_message_boxes boxes(name + "_box.png");
            main_window_test::click(ok);
            EXPECT_TRUE(wait_until([&] { return boxes.closed > 0; }, 60s)) << "no box came and went";
            shown = boxes.messages;
            photographed = boxes.photographed;
        }
        EXPECT_TRUE(dialog->IsModal()) << "the dialog stays open";
        EXPECT_TRUE(wait_until([&] { return wxWindow::FindFocus() == size; }, 20s)) << "the focus is not in the size";
        EXPECT_EQ(size->GetValue().utf8_string(), c.typed) << "the text stays for mending";
        // Waits for the repaint after the box has closed, so the picture shows the dialog as
        // refused.
        EXPECT_TRUE(gui_test::wait_until_painted(dialog, 30s));
        main_window_test::screenshot(name + "_refused.png");
        type_into(size, c.good);
        main_window_test::click(ok);
        // The simulated click is handled by the event loop some time later, so the script waits
        // for the dialog to leave its modal state before it returns.
        EXPECT_TRUE(wait_until([&] { return !dialog->IsModal(); }, 30s)) << "a good size closes the dialog";
    });
    EXPECT_EQ(result, wxID_OK);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, std::string("Invalid number: ") + c.typed);
    EXPECT_EQ(shown[0].caption, "Message");
    EXPECT_EQ(photographed, 1) << "the box stood on the screen";
    double radius = 0.0;
    // The dialogs stay alive after the modal loop, as children of owner_, so their fields can
    // still be read: the circle through its free function, the polygon through its global pointer.
    if (c.dialog == 0) {
        double x = 0.0, y = 0.0;
        read_circle_values(x, y, radius);
    } else {
        long count = 0;
        double angle = 0.0;
        g_manual_regular_polygon_window->read_values(count, radius, angle);
    }
    EXPECT_DOUBLE_EQ(radius, std::stod(c.good));
}

// Both typed sizes are well-formed, finite and above zero, so neither the number check nor the
// zero check would stop them; it is their magnitude that gets them refused. The good sizes differ
// from the initial 10, so reading 5 or 7.5 back proves the second entry was taken.
INSTANTIATE_TEST_SUITE_P(table, shape_dialogs_size_beyond_the_bound,
                         testing::Values(t_size_beyond_the_bound{"circle_radius_2e15", 0, "2e15", "5"},
                                         t_size_beyond_the_bound{"regular_polygon_radius_1e300", 1, "1e300", "7.5"}),
                         [](const testing::TestParamInfo<t_size_beyond_the_bound>& info) {
                             return std::string(info.param.name);
                         });
