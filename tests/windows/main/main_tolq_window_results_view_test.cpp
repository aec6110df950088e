// The strip of sheet buttons and the shown sheet: numbering across both result lists, the
// pressed button, the view options of each kind of sheet, the fit, and a sheet beyond the list.
// The view options bar after any sequence of results, languages and panels, clicked for real.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <wx/testing.h>
#include <wx/uiaction.h>

#include "drawing/sheet_view.h"
#include "drawing/sheet_view_math.h"
#include "optimizer/optimization_manager.h"
#include "project/project_file.h"
#include "tests/gui/layout_check.h"
#include "tests/gui/x_window_watch.h"
#include "tests/windows/main/main_window_fixture.h"
#include "tests/windows/main/main_window_test_support.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/interface_settings_window.h"
#include "windows/dialogs/project_save_load_options_window.h"
#include "windows/main/main_tolq_window.h"

namespace {

using namespace main_window_test;

t_mixed_number n(double value)
{
    return t_mixed_number::from_double(value);
}

// A board of 1000 x 500 with one placed part of 400 x 200 in its corner.
t_rectangular_sheet_result board_sheet(int quantity)
{
    t_rectangular_sheet_result sheet;
    sheet.board.length = n(1000);
    sheet.board.width = n(500);
    sheet.board.bottom = {n(1000), n(500)};
    t_placed_part part;
    part.length = n(400);
    part.width = n(200);
    part.bottom = {n(400), n(200)};
    sheet.pieces.push_back(part);
    sheet.quantity = quantity;
    return sheet;
}

class sheet_buttons : public testing::Test {
protected:
    void SetUp() override
    {
        set_up_records(state_);
        t_optimization_manager& m = *g_optimization_manager;
        t_parts_list parts;
        t_stock_list stock;
        t_technical_parameters parameters;
        t_rectangular_sheet_list rectangular;
        t_bar_result_list bars;
        t_nested_sheet_list nested;
        ASSERT_EQ(load_project(std::string(VELMORA_TEST_DATA_DIR) + "/drawing/true_shape_demo_result.xml", parts,
                               false, stock, false, parameters, false, rectangular, false, bars, nested, true,
                               nullptr, false),
                  1);
        ASSERT_FALSE(nested.empty());
        for (const int quantity : {2, 1, 1}) {
            m.true_shape_results.push_back(nested[0]);
            m.true_shape_results.back().quantity = quantity;
        }
        for (const int quantity : {1, 4})
            m.rectangular_results.push_back(board_sheet(quantity));
        window_ = new t_main_tolq_window("Velmora", wxPoint(0, 0), k_window_size);
        window_->Show();
        settle();
    }
    void TearDown() override
    {
        window_->Destroy();
        wxYield();
        tear_down_records();
    }
    std::vector<wxToggleButton*> buttons() const { return window_->sheet_buttons; }
    bool rectangular_options_shown() const
    {
        return window_->view_sizes_check->IsShown() && window_->view_customer_check->IsShown() &&
               window_->view_waste_check->IsShown();
    }

    t_app_state state_;
    t_main_tolq_window* window_ = nullptr;
};

}  // namespace

TEST_F(sheet_buttons, number_true_shape_sheets_first_with_their_quantities)
{
    window_->build_sheet_buttons();
    settle();
    const std::vector<wxToggleButton*> all = buttons();
    ASSERT_EQ(all.size(), 5u);
    const char* labels[] = {"# 1 (2x)", "# 2 (1x)", "# 3 (1x)", "# 4 (1x)", "# 5 (4x)"};
    const char* tooltips[] = {"Quantity:2", "Quantity:1", "Quantity:1", "Quantity:1", "Quantity:4"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(all[i]->GetLabel(), labels[i]);
        EXPECT_EQ(all[i]->GetToolTipText(), tooltips[i]);
        EXPECT_EQ(all[i]->GetId(), i);
        EXPECT_EQ(all[i]->GetValue(), i == 0);
    }
    // Sheet 0 is shown, fitted, and a true-shape sheet has no sizes, customers or wastes.
    const t_optimization_manager& m = *g_optimization_manager;
    EXPECT_EQ(g_sheet_view.shown_nested_sheet, &m.true_shape_results[0]);
    EXPECT_EQ(g_sheet_view.shown_rectangular_sheet, nullptr);
    EXPECT_FALSE(window_->view_sizes_check->IsShown());
    EXPECT_FALSE(window_->view_customer_check->IsShown());
    EXPECT_FALSE(window_->view_waste_check->IsShown());
    EXPECT_TRUE(window_->view_label_check->IsShown());
    const wxSize client = window_->sheet_view_canvas->GetClientSize();
    const t_sheet_fit fit = fit_sheet_view(client.GetWidth(), client.GetHeight(),
                                           state_.interface_settings.image_margin_2d, g_sheet_view.drawing);
    EXPECT_DOUBLE_EQ(g_sheet_view.zoom, fit.zoom);
    EXPECT_DOUBLE_EQ(g_sheet_view.fit_zoom, fit.zoom);
    EXPECT_EQ(g_sheet_view.pan_x, fit.pan_x);
    EXPECT_EQ(g_sheet_view.press_pan_y, fit.pan_y);
    EXPECT_FALSE(g_sheet_view.drawing.layers.empty());
    screenshot("sheet_buttons_true_shape.png");
}

TEST_F(sheet_buttons, a_click_switches_the_sheet_and_the_pressed_button_stays_pressed)
{
    window_->build_sheet_buttons();
    settle();
    const std::vector<wxToggleButton*> all = buttons();
    ASSERT_EQ(all.size(), 5u);
    const t_optimization_manager& m = *g_optimization_manager;

    click(all[3]);
    EXPECT_EQ(g_sheet_view.shown_rectangular_sheet, &m.rectangular_results[0]);
    EXPECT_EQ(g_sheet_view.shown_nested_sheet, nullptr);
    EXPECT_EQ(window_->current_sheet_button, all[3]);
    EXPECT_TRUE(all[3]->GetValue());
    EXPECT_FALSE(all[0]->GetValue());
    EXPECT_TRUE(rectangular_options_shown());
    screenshot("sheet_buttons_rectangular.png");

    click(all[3]);
    EXPECT_TRUE(all[3]->GetValue()) << "a click cannot release the pressed button";
    EXPECT_EQ(g_sheet_view.shown_rectangular_sheet, &m.rectangular_results[0]);

    click(all[2]);
    EXPECT_EQ(g_sheet_view.shown_nested_sheet, &m.true_shape_results[2]);
    EXPECT_FALSE(all[3]->GetValue());
    EXPECT_FALSE(rectangular_options_shown());
}

TEST_F(sheet_buttons, a_sheet_beyond_the_lists_shows_nothing)
{
    window_->build_sheet_buttons();
    settle();
    window_->draw_current_sheet(99);
    EXPECT_EQ(g_sheet_view.shown_nested_sheet, nullptr);
    EXPECT_EQ(g_sheet_view.shown_rectangular_sheet, nullptr);
    EXPECT_TRUE(g_sheet_view.drawing.layers.empty());
    window_->draw_current_sheet(-1);
    EXPECT_EQ(g_sheet_view.shown_nested_sheet, nullptr);
}

TEST_F(sheet_buttons, a_discard_removes_them_and_a_rebuild_starts_again)
{
    window_->build_sheet_buttons();
    settle();
    window_->discard_results();
    EXPECT_TRUE(window_->sheet_buttons.empty());
    EXPECT_TRUE(window_->sheet_button_strip->GetChildren().empty());
    EXPECT_EQ(window_->current_sheet_button, nullptr);
    EXPECT_EQ(g_sheet_view.shown_nested_sheet, nullptr);
    g_optimization_manager->rectangular_results.push_back(board_sheet(3));
    window_->build_sheet_buttons();
    ASSERT_EQ(buttons().size(), 1u);
    EXPECT_EQ(buttons()[0]->GetLabel(), "# 1 (3x)");
    EXPECT_EQ(g_sheet_view.shown_rectangular_sheet, &g_optimization_manager->rectangular_results[0]);
}

// A project opened at start-up holds results before the window is first shown: the show
// builds their buttons (one per sheet, also when the buttons are built again) and shows
// sheet 0; in the two-panel mode it turns to the Results page.
TEST_F(sheet_buttons, showing_the_window_builds_the_buttons_of_results_it_already_has)
{
    ASSERT_EQ(buttons().size(), 5u) << "built by the show of SetUp";
    EXPECT_EQ(g_sheet_view.shown_nested_sheet, &g_optimization_manager->true_shape_results[0]);
    EXPECT_EQ(g_sheet_view.accept_state, 0) << "results not made by this window are not offered";
    window_->build_sheet_buttons();
    EXPECT_EQ(buttons().size(), 5u);

    window_->Hide();
    state_.layout->two_panels = true;
    window_->Show();
    settle();
    EXPECT_EQ(window_->notebook->GetPageCount(), 2u);
    EXPECT_EQ(window_->notebook->GetSelection(), 1);
    EXPECT_EQ(buttons().size(), 5u);
}

// ---- the view options bar after any sequence of results ----

namespace {

using namespace std::chrono_literals;

// The smallest screen the program is made for and a large one; a language with short texts
// and the two whose texts run longest.
const wxSize k_view_screens[] = {wxSize(1024, 768), wxSize(1600, 1000)};
const char* const k_view_languages[] = {"English", "German", "Russian"};

struct t_view_case {
    wxSize screen;
    const char* language;
    const char* other;  // the language switched to and back from while the window is up
};

std::string screen_text(const wxSize& screen)
{
    return std::to_string(screen.GetWidth()) + "x" + std::to_string(screen.GetHeight());
}

std::string case_name(const t_view_case& c)
{
    return screen_text(c.screen) + "_" + c.language;
}

std::vector<t_view_case> view_cases()
{
    std::vector<t_view_case> all;
    for (const wxSize& screen : k_view_screens)
        for (std::size_t l = 0; l < std::size(k_view_languages); ++l)
            all.push_back({screen, k_view_languages[l], k_view_languages[(l + 1) % std::size(k_view_languages)]});
    return all;
}

// Found by GoogleTest through the argument's namespace, so it must live in the case's own.
void PrintTo(const t_view_case& c, std::ostream* out)
{
    *out << case_name(c);
}

// A true-shape sheet has fewer view options than a rectangular one: the bar loses or gains a
// row as the kind of the shown sheet changes, whatever came before, and every option in it must
// then stand whole where the mouse reaches it.
class view_options_bar : public session_fixture, public testing::WithParamInterface<t_view_case> {
protected:
    // The Interface dialog offers the languages the windowed start-up lists.
    void before_the_window() override { build_language_list(); }
    void TearDown() override
    {
        session_fixture::TearDown();
        apply_language("English");
    }

    wxSize screen() const { return GetParam().screen; }

    // A new start in `language`, the window filling the screen of the case.
    void fresh_window(const std::string& language)
    {
        apply_language(language.c_str());
        restart();
        const wxRect whole(wxPoint(0, 0), screen());
        window_->SetSize(whole);
        EXPECT_TRUE(wait_until([&] { return window_->GetClientSize().GetHeight() > 0; }, 30s));
        // The window manager's frame may arrive after the size was set, and the window then
        // grows past the screen; set again, it fits.
        if (!whole.Contains(window_->GetRect())) {
            window_->SetSize(whole);
            wait_until([&] { return whole.Contains(window_->GetRect()); }, 30s);
        }
        settle();
    }

    // Project, Open: `file` chosen, the parts question answered No, the sections dialog
    // answered OK with the results chosen or not.
    void open(const char* file, bool results = true)
    {
        const std::string path = std::string(VELMORA_TEST_DATA_DIR) + "/" + file;
        const auto sections = t_expect_dialog<t_project_save_load_options_window>(
            [results](t_project_save_load_options_window* dialog) {
                dialog->results_check->SetValue(results);
                return wxID_OK;
            });
        if (window_->parts_grid->modified) {
            wxTEST_DIALOG(window_->load_project_dialog(), choose_file(path),
                          expect_box(wxID_NO, txt_parts_changed_save_them, "Confirmation"), sections);
        } else {
            wxTEST_DIALOG(window_->load_project_dialog(), choose_file(path), sections);
        }
    }
    void open_rectangular(bool results = true) { open("windows/rectangular_demo_result.xml", results); }
    void open_true_shape() { open("drawing/true_shape_demo_result.xml"); }

    // Interface: the language changed to `language`, OK.
    void switch_language(const std::string& language)
    {
        wxTEST_DIALOG(press(window_->interface_button),
                      t_expect_dialog<t_interface_settings_window>([language](t_interface_settings_window* dialog) {
                          dialog->language_combo->SetStringSelection(language);
                          return wxID_OK;
                      }));
    }

    static void press(wxButton* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    // The part of the display the case's screen covers, photographed.
    void photograph(const std::string& name)
    {
        gui_test::save_screen_picture(gui_test::screenshot_path(name), screen());
    }

    // The results side laid out: every control of it inside its parent and clear of its
    // neighbours, every view option in reach. Then each shown view option is clicked with the
    // mouse in its middle: that option changes, and no other.
    void check(const std::string& step)
    {
        const std::string where = step + ", " + screen_text(screen());
        wxWindow* bar = window_->move_piece_check->GetParent();
        EXPECT_TRUE(gui_test::wait_until_painted(bar, 30s)) << where;
        settle();
        gui_test::t_layout_check layout(where, wxRect(wxPoint(0, 0), screen()));
        layout.walk(window_->results_panel);
        faults_.insert(faults_.end(), layout.faults().begin(), layout.faults().end());
        wxCheckBox* const options[] = {window_->view_sizes_check,    window_->view_waste_check,
                                       window_->view_label_check,    window_->view_customer_check,
                                       window_->view_color_check,    window_->move_piece_check};
        std::vector<wxWindow*> reached{bar, window_->centering_button};
        for (wxCheckBox* option : options)
            if (option->IsShown())
                reached.push_back(option);
        for (const wxWindow* control : reached) {
            const std::vector<std::string> out = gui_test::reach_faults(where, *control);
            faults_.insert(faults_.end(), out.begin(), out.end());
        }
        const bool rectangular = g_sheet_view.shown_rectangular_sheet != nullptr;
        const std::size_t shown = reached.size() - 2;
        if (shown != (rectangular ? 6u : 3u))
            faults_.push_back(where + ": " + std::to_string(shown) + " view options shown for a " +
                              (rectangular ? "rectangular" : "true-shape") + " sheet");
        for (std::size_t k = 0; k < std::size(options); ++k) {
            wxCheckBox* const option = options[k];
            if (!option->IsShown())
                continue;
            std::vector<bool> before;
            for (wxCheckBox* each : options)
                before.push_back(each->GetValue());
            const std::string name = "\"" + option->GetLabel().utf8_string() + "\"";
            const wxSize size = option->GetClientSize();
            if (!gui_test::move_pointer_onto(option, wxPoint(size.x / 2, size.y / 2), 60s)) {
                faults_.push_back(where + ": " + name + " never came under the pointer");
                continue;
            }
            wxUIActionSimulator().MouseClick();
            if (!wait_until([&] { return option->GetValue() != before[k]; }, 30s))
                faults_.push_back(where + ": a click in the middle of " + name + " did not change it");
            for (std::size_t i = 0; i < std::size(options); ++i)
                if (i != k && options[i]->GetValue() != before[i])
                    faults_.push_back(where + ": a click in the middle of " + name + " changed \"" +
                                      options[i]->GetLabel().utf8_string() + "\"");
        }
    }

    std::vector<std::string> faults_;
};

}  // namespace

// The sequences the user meets: no result, then rectangular, true-shape and rectangular again;
// a language switched while the window is up, and back; both halves in pages of their own and
// back; a true-shape result first and a rectangular one after it, opened and made by Start.
TEST_P(view_options_bar, every_option_is_whole_and_takes_its_own_click_whatever_came_before)
{
    const std::string language = GetParam().language;
    const std::string other = GetParam().other;

    fresh_window(language);
    open_rectangular();
    check(language + ", rectangular first");
    open_true_shape();
    check(language + ", true shape after rectangular");
    open_rectangular();
    check(language + ", rectangular after true shape");
    switch_language(other);
    check(other + " after " + language + ", rectangular");
    switch_language(language);
    check(language + " after " + other + ", rectangular");
    click(window_->two_panels_check);
    ASSERT_TRUE(wait_until([&] { return window_->notebook->GetPageCount() == 2; }, 30s));
    window_->notebook->SetSelection(1);
    check(language + ", rectangular in 2 panels");
    click(window_->two_panels_check);
    ASSERT_TRUE(wait_until([&] { return window_->notebook->GetPageCount() == 0; }, 30s));
    check(language + ", rectangular after 2 panels");

    fresh_window(language);
    open_true_shape();
    check(language + ", true shape first");
    open_rectangular();
    if (screen() == k_view_screens[0]) {
        gui_test::wait_until_painted(window_->sheet_view_canvas, 30s);
        photograph("view_options_" + case_name(GetParam()) + "_true_shape_then_rectangular.png");
    }
    check(language + ", rectangular after true shape first");
    open_true_shape();
    check(language + ", true shape after rectangular");
    switch_language(other);
    check(other + " after " + language + ", true shape");
    switch_language(language);
    open_rectangular(false);
    ASSERT_TRUE(start_and_wait(*window_));
    check(language + ", rectangular run after true shape");

    EXPECT_TRUE(faults_.empty()) << faults_.size() << " faults:\n" << [&] {
        std::string all;
        for (const std::string& fault : faults_)
            all += fault + "\n";
        return all;
    }();
}

INSTANTIATE_TEST_SUITE_P(screens_and_languages, view_options_bar, testing::ValuesIn(view_cases()),
                         [](const testing::TestParamInfo<t_view_case>& info) { return case_name(info.param); });
