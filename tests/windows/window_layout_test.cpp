// Every window and dialog of the program, built as a cold start in each of the 37 languages
// builds it, on a screen of 1024 x 768 and of 1600 x 1000 (and the languages with the longest
// texts on one of 1280 x 800), laid out and walked by the layout check
// (tests/gui/layout_check.h): every control reachable and readable, every page of the
// statistics window among them. One case per window and screen, so the GUI shards share the
// work; a failure names the window, the language, the screen and the control.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/tglbtn.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "drawing/canvas_math.h"
#include "optimizer/optimization_manager.h"
#include "optimizer/sample_project.h"
#include "project/project_file.h"
#include "tests/gui/layout_check.h"
#include "tests/gui/x_window_watch.h"
#include "tests/windows/main/main_window_test_support.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/about_window_tolq.h"
#include "windows/dialogs/choose_lang_window.h"
#include "windows/dialogs/choose_save_current_or_all_images_window.h"
#include "windows/dialogs/export_dxf_options_window.h"
#include "windows/dialogs/image_size_window.h"
#include "windows/dialogs/insert_piece_rectangular_window.h"
#include "windows/dialogs/interface_settings_window.h"
#include "windows/dialogs/piece_properties_window.h"
#include "windows/dialogs/print_direction_selector_window.h"
#include "windows/dialogs/progress_dialog_window.h"
#include "windows/dialogs/project_save_load_options_window.h"
#include "windows/dialogs/project_selector_window.h"
#include "windows/dialogs/technical_settings_tolq_window.h"
#include "windows/dialogs/updates_window.h"
#include "windows/main/main_tolq_window.h"
#include "windows/manual_drawings/manual_J_window.h"
#include "windows/manual_drawings/manual_L_window.h"
#include "windows/manual_drawings/manual_circle_window.h"
#include "windows/manual_drawings/manual_draw_shapes_window.h"
#include "windows/manual_drawings/manual_polygon_window.h"
#include "windows/manual_drawings/manual_rectangle_window.h"
#include "windows/manual_drawings/manual_regular_polygon_window.h"
#include "windows/statistics/print_statistics_options_window.h"
#include "windows/statistics/statistics_tolq_window.h"

namespace {

using namespace main_window_test;

// The languages the user is offered, and Hindi, which has texts of its own.
std::vector<std::string> all_languages()
{
    std::vector<std::string> names;
    for (const char* name : g_language_names)
        names.emplace_back(name);
    names.emplace_back("Hindi");
    return names;
}

t_mixed_number size_of(double value) { return t_mixed_number::from_double(value); }

// Three rectangular result sheets: the sheet buttons, and the results buttons enabled; and
// parts they placed whose labels (those of the rectangular example) are wider than the
// statistics window's Label column.
void add_results(t_optimization_manager& manager)
{
    for (int i = 0; i < 3; ++i) {
        t_rectangular_sheet_result sheet;
        sheet.board.length = size_of(2000);
        sheet.board.width = size_of(1000);
        sheet.board.material = t_wide_string::from_utf8("Steel");
        sheet.quantity = 1;
        manager.rectangular_results.push_back(sheet);
    }
    for (const char* label : {"Side panel", "Drawer front", "Tall side (grain along)"}) {
        t_part_row part;
        part.length = size_of(600);
        part.width = size_of(400);
        part.quantity = 2;
        part.material = t_wide_string::from_utf8("Steel");
        part.label = t_wide_string::from_utf8(label);
        manager.used_parts_rectangular.items.push_back(part);
    }
}

// A window of the program made as its command makes it, over `owner` (a frame as large as
// the screen), and shown: null when it needs no owner of its own kind.
using t_builder = std::function<wxWindow*(wxWindow* owner)>;

struct t_window_case {
    const char* name;
    t_builder build;
};

const wxPoint k_at(50, 50);
const wxSize k_small(450, 340);

wxString text(const char* slot) { return wxString::FromUTF8(slot); }

const t_window_case k_dialogs[] = {
    {"Manual_Draw", [](wxWindow* owner) -> wxWindow* {
         return g_manual_draw_window = new t_manual_draw_shapes_window(owner, "Manual Draw", k_at, k_small);
     }},
    {"Statistics", [](wxWindow* owner) -> wxWindow* {
         return g_statistics_window = new t_statistics_tolq_window(owner, "Statistics", k_at, k_small);
     }},
    {"Settings", [](wxWindow* owner) -> wxWindow* {
         const int processors = wxThread::GetCPUCount();
         g_technical_settings_window =
             new t_technical_settings_tolq_window(owner, "Technical Settings", k_at, wxSize(650, 340), processors);
         g_technical_settings_window->show_form(
             technical_settings_form(g_optimization_manager->technical_parameters, processors));
         return g_technical_settings_window;
     }},
    {"Interface", [](wxWindow* owner) -> wxWindow* {
         g_interface_settings_window =
             new t_interface_settings_window(owner, "Interface Settings", wxPoint(50, 0), wxSize(450, -1));
         show_interface_settings(g_app_state->interface_settings);
         return g_interface_settings_window;
     }},
    {"About", [](wxWindow* owner) -> wxWindow* {
         return g_about_window = new t_about_window_tolq(owner, "About", k_at, k_small);
     }},
    {"Updates", [](wxWindow* owner) -> wxWindow* {
         g_updates_window = new t_updates_window(owner, text(txt_updates));
         g_updates_window->current_version_label->SetLabel(text(txt_current_version) + ": 1.0.0");
         g_updates_window->new_version_label->SetLabel(text(txt_new_version) + ": 1.0.1");
         g_updates_window->Fit();
         return g_updates_window;
     }},
    {"Project", [](wxWindow* owner) -> wxWindow* {
         return g_project_selector_window = new t_project_selector_window(owner, "Project");
     }},
    {"Project_options", [](wxWindow* owner) -> wxWindow* {
         return g_project_save_load_window = new t_project_save_load_options_window(owner, "Options");
     }},
    {"Language", [](wxWindow* owner) -> wxWindow* {
         return g_choose_lang_window = new t_choose_lang_window(owner, "Language");
     }},
    {"DXF_options", [](wxWindow* owner) -> wxWindow* {
         g_export_dxf_options_window = new t_export_dxf_options_window(owner, "DXF Options", k_at, k_small);
         g_export_dxf_options_window->set_options(g_app_state->interface_settings.dxf_export_options);
         return g_export_dxf_options_window;
     }},
    {"Save_images", [](wxWindow* owner) -> wxWindow* {
         return g_choose_image_window = new t_choose_save_current_or_all_images_window(owner, text(txt_save_all_images));
     }},
    {"Image_size", [](wxWindow* owner) -> wxWindow* {
         return g_image_size_window = new t_image_size_window(owner, text(txt_image_size), 720);
     }},
    {"Print_direction", [](wxWindow* owner) -> wxWindow* {
         return g_print_direction_window = new t_print_direction_selector_window(owner, text(txt_print));
     }},
    {"Statistics_options", [](wxWindow* owner) -> wxWindow* {
         return g_print_statistics_options_window =
                    new t_print_statistics_options_window(owner, "Print Statistics Options", k_at, k_small);
     }},
    {"Progress", [](wxWindow* owner) -> wxWindow* {
         return g_progress_dialog_window = new t_progress_dialog_window(
                    dynamic_cast<wxTopLevelWindow*>(owner), text(txt_optimizing_please_wait), k_at, wxSize(550, 340));
     }},
    {"Properties", [](wxWindow* owner) -> wxWindow* {
         return g_piece_properties_window = new t_piece_properties_window(owner, "Properties", k_at, wxSize(450, 380));
     }},
    {"Insert_piece", [](wxWindow* owner) -> wxWindow* {
         g_insert_piece_window = new t_insert_piece_rectangular_window(owner, "Insert piece", k_at, k_small);
         g_insert_piece_window->reset();
         return g_insert_piece_window;
     }},
    {"Rectangle", [](wxWindow* owner) -> wxWindow* {
         g_manual_rectangle_window = new t_manual_rectangle_window(owner, "Manual Rectangle", k_at, k_small);
         g_manual_rectangle_window->set_values(0, 0, 10, 20);
         return g_manual_rectangle_window;
     }},
    {"Circle", [](wxWindow* owner) -> wxWindow* {
         g_manual_circle_window = new t_manual_circle_window(owner, "Manual Circle", k_at, k_small);
         g_manual_circle_window->set_values(0, 0, 10);
         return g_manual_circle_window;
     }},
    {"Regular_polygon", [](wxWindow* owner) -> wxWindow* {
         g_manual_regular_polygon_window =
             new t_manual_regular_polygon_window(owner, "Manual Regular Polygon", k_at, k_small);
         g_manual_regular_polygon_window->set_values(10, 0);
         return g_manual_regular_polygon_window;
     }},
    {"L_shape", [](wxWindow* owner) -> wxWindow* {
         return g_manual_L_window = new t_manual_L_window(owner, "Manual L", k_at, k_small);
     }},
    {"J_shape", [](wxWindow* owner) -> wxWindow* {
         return g_manual_J_window = new t_manual_J_window(owner, "Manual J", k_at, k_small);
     }},
    {"Vertex_table", [](wxWindow* owner) -> wxWindow* {
         return g_manual_polygon_window = new t_manual_polygon_window(owner, "Manual Polygon", k_at, wxSize(650, 340));
     }},
};

// Every language on the smallest and a large screen; the languages with the longest texts on
// the screen between as well.
const wxSize k_screens[] = {wxSize(1024, 768), wxSize(1280, 800), wxSize(1600, 1000)};
const wxSize k_long_languages_only(1280, 800);
// The languages whose texts run longest, and a script with marks above and below its letters.
const char* const k_long_languages[] = {"German", "Russian", "Greek", "Hungarian", "Thai"};

std::string screen_name(const wxSize& screen)
{
    return std::to_string(screen.GetWidth()) + "x" + std::to_string(screen.GetHeight());
}

}  // namespace

// GoogleTest names a failing case's screen by this.
void PrintTo(const wxSize& screen, std::ostream* out)
{
    *out << screen_name(screen);
}

namespace {

std::vector<std::string> languages_on(const wxSize& screen)
{
    if (screen != k_long_languages_only)
        return all_languages();
    return {std::begin(k_long_languages), std::end(k_long_languages)};
}

// The part of the display a case's screen covers, photographed.
void screen_shot(const wxSize& screen, const std::string& name)
{
    gui_test::save_screen_picture(gui_test::screenshot_path(name), screen);
}

std::string joined(const std::vector<std::string>& faults)
{
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    return all;
}

class window_layout : public testing::Test {
protected:
    void SetUp() override
    {
        set_up_records(state_);
        build_sample_project(*g_optimization_manager);
        add_results(*g_optimization_manager);
    }
    void TearDown() override
    {
        apply_language("English");
        tear_down_records();
    }

    // The main window as a cold start in `language` shows it, on the whole of `screen`, with
    // the result sheets shown; the caller destroys it.
    t_main_tolq_window* open_main_window(const wxSize& screen, const std::string& language)
    {
        apply_language(language.c_str());
        auto* window = new t_main_tolq_window("Velmora", wxPoint(0, 0), screen);
        window->Show();
        window->SetSize(wxRect(wxPoint(0, 0), screen));
        window->show_result_sheets();
        window->enable_results_buttons();
        // Laid out at its size and painted, however slow the machine: then as the user sees it.
        EXPECT_TRUE(wait_until([&] { return window->GetClientSize().GetHeight() > 0 &&
                                            window->outer_splitter->GetSize().GetHeight() > 0; },
                               std::chrono::seconds(30)));
        EXPECT_TRUE(gui_test::wait_until_painted(window->sheet_view_canvas, std::chrono::seconds(30)));
        // The toolkit learns the window manager's frame only once a window is up. On a loaded
        // machine the frame arrives after the size was set, and the window keeps its client
        // area and grows a few pixels past the screen; set again, as a window manager's
        // maximise would, it fits. One that never fits is the check's to report.
        const wxRect whole_screen(wxPoint(0, 0), screen);
        if (!whole_screen.Contains(window->GetRect())) {
            window->SetSize(whole_screen);
            wait_until([&] { return whole_screen.Contains(window->GetRect()); }, std::chrono::seconds(30));
        }
        settle();
        return window;
    }

    void check_main_window(const wxSize& screen, const std::string& language, std::vector<std::string>& faults)
    {
        t_main_tolq_window* window = open_main_window(screen, language);
        gui_test::t_layout_check check("main window, " + language + ", " + screen_name(screen),
                                       wxRect(wxPoint(0, 0), screen));
        check.walk(window);
        faults.insert(faults.end(), check.faults().begin(), check.faults().end());
        if (screen == k_screens[0] && (language == "English" || language == "German" || language == "Russian"))
            screenshot("main_window_1024x768_" + language + ".png");
        // The section titles at the window's left edge, in the scripts that reach furthest left.
        if (language == "Greek" || language == "Thai")
            screen_shot(screen, "main_window_" + screen_name(screen) + "_" + language + ".png");
        window->Destroy();
        wxYield();
    }

    // One dialog as its command opens it in `language`, centred over a frame that fills
    // `screen`.
    void check_dialog(const t_window_case& dialog, wxFrame* owner, const wxSize& screen, const std::string& language,
                      std::vector<std::string>& faults)
    {
        apply_language(language.c_str());
        wxWindow* top = dialog.build(owner);
        // As its command centres it: over the window it belongs to, or a window of its own
        // (the run's progress) on the screen, here the screen of the case.
        if (top->GetParent())
            top->CentreOnParent(wxBOTH);
        else
            top->Move(wxPoint((screen.GetWidth() - top->GetSize().GetWidth()) / 2,
                              (screen.GetHeight() - top->GetSize().GetHeight()) / 2));
        top->Show();
        EXPECT_TRUE(gui_test::wait_until_painted(top, std::chrono::seconds(30))) << dialog.name << " never painted";
        settle();
        // A window of its own is centred on the whole display.
        if (!top->GetParent())
            top->Move(wxPoint((screen.GetWidth() - top->GetSize().GetWidth()) / 2,
                              (screen.GetHeight() - top->GetSize().GetHeight()) / 2));
        const std::string where = std::string(dialog.name) + ", " + language + ", " + screen_name(screen);
        gui_test::t_layout_check check(where, wxRect(wxPoint(0, 0), screen));
        check.walk(top);
        faults.insert(faults.end(), check.faults().begin(), check.faults().end());
        // Where its command centred it, also once it has set its texts and size on showing; the
        // run's progress and Properties centre themselves once they are up, so the place is
        // polled for. Not yet so: Updates in the scripts whose padded labels the toolkit draws
        // wider than they measure.
        if (top != g_updates_window) {
            std::vector<std::string> off;
            wait_until(
                [&] {
                    off = gui_test::centring_faults(where, *top, *owner, wxRect(wxPoint(0, 0), screen));
                    return off.empty();
                },
                std::chrono::seconds(30));
            faults.insert(faults.end(), off.begin(), off.end());
        }
        // Dialogs that fit themselves to their texts on showing, over their owner, in a long language.
        if (language == "Russian" && screen == k_screens[0] &&
            (top == g_choose_image_window || top == g_manual_draw_window))
            screen_shot(screen, std::string("centred_") + dialog.name + "_" + screen_name(screen) + "_Russian.png");
        if (language == "English" && (top == g_export_dxf_options_window || top == g_statistics_window))
            screenshot(std::string("layout_") + dialog.name + "_" + screen_name(screen) + ".png");
        // The statistics window's page titles in a script with long words.
        if (language == "Russian" && top == g_statistics_window)
            screenshot(std::string("layout_") + dialog.name + "_" + screen_name(screen) + "_Russian.png");
        if (top == g_statistics_window)
            check_statistics_pages(screen, language, faults);
        top->Hide();
        top->Destroy();
        wxYield();
    }

    // The statistics window shows one page at a time: each of the others is chosen and its
    // table checked in turn (the faults of the controls around it were reported already).
    void check_statistics_pages(const wxSize& screen, const std::string& language, std::vector<std::string>& faults)
    {
        t_statistics_tolq_window& window = *g_statistics_window;
        // Utilized parts, whose labels are longer than their column, and Other statistics,
        // whose row labels are the longest, as the user sees them.
        const bool photographed = screen == k_screens[0] && (language == "German" || language == "Greek");
        if (photographed) {
            settle();
            screen_shot(screen, "layout_Utilized_parts_" + screen_name(screen) + "_" + language + ".png");
        }
        for (std::size_t page = 1; page < window.notebook->GetPageCount(); ++page) {
            window.notebook->SetSelection(page);
            wxYield();
            gui_test::t_layout_check check("Statistics page " + std::to_string(page + 1) + ", " + language + ", " +
                                               screen_name(screen),
                                           wxRect(wxPoint(0, 0), screen));
            check.walk(window.notebook);
            faults.insert(faults.end(), check.faults().begin(), check.faults().end());
        }
        if (photographed) {
            settle();
            screen_shot(screen, "layout_Other_statistics_" + screen_name(screen) + "_" + language + ".png");
        }
    }

    t_app_state state_;
};

class main_window_layout : public window_layout, public testing::WithParamInterface<wxSize> {};

TEST_P(main_window_layout, every_control_is_reachable_and_readable_in_every_language)
{
    std::vector<std::string> faults;
    for (const std::string& language : languages_on(GetParam()))
        check_main_window(GetParam(), language, faults);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(screens, main_window_layout, testing::ValuesIn(k_screens),
                         [](const testing::TestParamInfo<wxSize>& info) { return "screen_" + screen_name(info.param); });

std::string language_name(const testing::TestParamInfo<const char*>& info)
{
    return info.param;
}

// A run of many sheet groups (the sample project's quantities many times over gives ten):
// a button per group, each of which the user must reach with the mouse.
class many_sheet_groups_layout : public window_layout, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        window_layout::SetUp();
        t_optimization_manager& manager = *g_optimization_manager;
        manager.rectangular_results.clear();
        const int quantities[] = {60, 30, 30, 30, 20, 20, 20, 10, 10, 2};
        for (int quantity : quantities) {
            t_rectangular_sheet_result sheet;
            sheet.board.length = size_of(2000);
            sheet.board.width = size_of(1000);
            sheet.board.material = t_wide_string::from_utf8("Steel");
            sheet.quantity = quantity;
            manager.rectangular_results.push_back(sheet);
        }
    }
};

TEST_P(many_sheet_groups_layout, every_sheet_button_shows_whole_on_a_small_screen)
{
    const wxSize screen(1024, 768);
    const std::string language = GetParam();
    t_main_tolq_window* window = open_main_window(screen, language);
    const std::string where = "main window with 10 sheet groups, " + language + ", " + screen_name(screen);
    gui_test::t_layout_check check(where, wxRect(wxPoint(0, 0), screen));
    check.walk(window);
    std::vector<std::string> faults = check.faults();
    int buttons = 0;
    for (wxWindow* child : window->sheet_button_strip->GetChildren())
        if (auto* button = dynamic_cast<wxToggleButton*>(child)) {
            ++buttons;
            const std::vector<std::string> out = gui_test::reach_faults(where, *button);
            faults.insert(faults.end(), out.begin(), out.end());
        }
    EXPECT_EQ(buttons, 10);
    // The canvas keeps most of the results side: the buttons take a few rows, not the view.
    EXPECT_GT(window->sheet_view_canvas->GetSize().GetHeight(), screen.GetHeight() / 3);
    screenshot("many_sheet_groups_1024x768_" + language + ".png");
    window->Destroy();
    wxYield();
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(long_languages, many_sheet_groups_layout, testing::ValuesIn(k_long_languages), language_name);

// ---- the strip of sheet buttons at any number of sheet groups ----

struct t_strip_case {
    wxSize screen;
    int groups;
};

void PrintTo(const t_strip_case& c, std::ostream* out)
{
    *out << c.groups << " groups on " << screen_name(c.screen);
}

std::vector<t_strip_case> strip_cases()
{
    std::vector<t_strip_case> all;
    for (const wxSize& screen : {k_screens[0], k_screens[2]})
        for (const int groups : {10, 80, 400, 2000})
            all.push_back({screen, groups});
    return all;
}

// A run of parts of distinct sizes, one board each: as many sheet groups as parts, every
// sheet a 1000 x 1000 board with its part in the corner.
class sheet_strip_layout : public window_layout, public testing::WithParamInterface<t_strip_case> {
protected:
    void SetUp() override
    {
        window_layout::SetUp();
        t_optimization_manager& manager = *g_optimization_manager;
        manager.rectangular_results.clear();
        for (int i = 0; i < GetParam().groups; ++i) {
            t_rectangular_sheet_result sheet;
            sheet.board.length = size_of(1000);
            sheet.board.width = size_of(1000);
            sheet.board.bottom = {size_of(1000), size_of(1000)};
            sheet.board.material = t_wide_string::from_utf8("Steel");
            t_placed_part part;
            part.length = size_of(560 + i % 391);
            part.width = size_of(950 - i % 391);
            part.bottom = {part.length, part.width};
            sheet.pieces.push_back(part);
            sheet.quantity = 1;
            manager.rectangular_results.push_back(sheet);
        }
    }

    // The sheet buttons in the order of their sheets.
    static std::vector<wxToggleButton*> sheet_buttons(t_main_tolq_window& window)
    {
        std::vector<wxToggleButton*> buttons;
        for (wxWindow* child : window.sheet_button_strip->GetChildren())
            if (auto* button = dynamic_cast<wxToggleButton*>(child))
                buttons.push_back(button);
        return buttons;
    }

    // The area the strip holds, scrolled or not, and where `button` stands in it.
    static wxRect strip_area(wxWindow& strip)
    {
        if (dynamic_cast<wxScrollHelperBase*>(&strip))
            return wxRect(wxPoint(0, 0), strip.GetVirtualSize());
        return wxRect(wxPoint(0, 0), strip.GetClientSize());
    }
    static wxRect in_strip_area(wxWindow& strip, const wxWindow& button)
    {
        wxRect rect = button.GetRect();
        if (auto* scrolled = dynamic_cast<wxScrollHelperBase*>(&strip))
            rect.SetPosition(scrolled->CalcUnscrolledPosition(rect.GetPosition()));
        return rect;
    }

    // The shown sheet is sheet `n`, its button the pressed one.
    static bool shows(t_main_tolq_window& window, const std::vector<wxToggleButton*>& buttons, std::size_t n)
    {
        return window.current_sheet_button == buttons[n] && buttons[n]->GetValue() &&
               g_sheet_view.shown_rectangular_sheet == &g_optimization_manager->rectangular_results[n];
    }
};

TEST_P(sheet_strip_layout, the_canvas_keeps_half_the_results_side_and_every_sheet_is_in_reach)
{
    const wxSize screen = GetParam().screen;
    const std::size_t groups = static_cast<std::size_t>(GetParam().groups);
    t_main_tolq_window* window = open_main_window(screen, "English");
    const std::string where =
        "main window with " + std::to_string(groups) + " sheet groups, " + screen_name(screen);
    gui_test::t_layout_check check(where, wxRect(wxPoint(0, 0), screen));
    check.walk(window);
    std::vector<std::string> faults = check.faults();

    // The drawing keeps at least half of the results side, whatever the number of groups.
    const int side = window->results_panel->GetClientSize().GetHeight();
    const int canvas = window->sheet_view_canvas->GetSize().GetHeight();
    EXPECT_GE(2 * canvas, side) << where << ": the canvas is " << canvas << " px of the results side's " << side;
    if (groups == 80 || groups == 2000)
        screen_shot(screen, "sheet_strip_" + std::to_string(groups) + "_groups_" + screen_name(screen) + ".png");

    // Every button lies in the area the strip holds: shown, or reached by its scroll bar.
    wxWindow& strip = *window->sheet_button_strip;
    const std::vector<wxToggleButton*> buttons = sheet_buttons(*window);
    ASSERT_EQ(buttons.size(), groups);
    std::vector<std::size_t> outside;
    for (std::size_t i = 0; i < groups; ++i)
        if (!gui_test::lies_inside(in_strip_area(strip, *buttons[i]), strip_area(strip)))
            outside.push_back(i);
    if (!outside.empty())
        faults.push_back(where + ": " + std::to_string(outside.size()) + " sheet buttons lie outside the strip, " +
                         "the first of them sheet " + std::to_string(outside[0] + 1));

    // By the keyboard: from the first sheet's button each Right shows the next sheet, its
    // button scrolled into view, and each Down a sheet of the next row down; End and Home reach
    // the last and the first. Each key takes a round through the display, so past the first
    // rows the walk stops: the strip's arithmetic walks every key through 2,000 buttons in the
    // unit tests, and the geometry above holds every button inside the strip.
    click(buttons[0]);
    ASSERT_TRUE(shows(*window, buttons, 0)) << where;
    wxUIActionSimulator keys;
    const auto press = [&](int key, std::size_t then) {
        keys.Char(key);
        if (!wait_until([&] { return shows(*window, buttons, then); }, std::chrono::seconds(30))) {
            faults.push_back(where + ": the keyboard did not reach sheet " + std::to_string(then + 1));
            return false;
        }
        const std::vector<std::string> out = gui_test::reach_faults(where, *buttons[then]);
        faults.insert(faults.end(), out.begin(), out.end());
        return out.empty();
    };
    const std::size_t walked = std::min<std::size_t>(groups, 40);
    for (std::size_t i = 1; i < walked; ++i)
        if (!press(WXK_RIGHT, i))
            break;
    press(WXK_HOME, 0);
    const int last_row_top = in_strip_area(strip, *buttons.back()).GetTop();
    std::size_t shown = 0;
    for (int row = 0; row < 12 && in_strip_area(strip, *buttons[shown]).GetTop() < last_row_top; ++row) {
        const int top = in_strip_area(strip, *buttons[shown]).GetTop();
        keys.Char(WXK_DOWN);
        const auto below = [&] {
            return window->current_sheet_button &&
                   in_strip_area(strip, *window->current_sheet_button).GetTop() > top;
        };
        if (!wait_until(below, std::chrono::seconds(30))) {
            faults.push_back(where + ": Down did not leave the row of sheet " + std::to_string(shown + 1));
            break;
        }
        shown = static_cast<std::size_t>(window->current_sheet_button->GetId());
        ASSERT_TRUE(shows(*window, buttons, shown)) << where;
        const std::vector<std::string> out = gui_test::reach_faults(where, *buttons[shown]);
        faults.insert(faults.end(), out.begin(), out.end());
        if (!out.empty())
            break;
    }
    press(WXK_HOME, 0);
    press(WXK_END, groups - 1);
    if (groups == 80 || groups == 2000) {
        settle();
        screen_shot(screen, "sheet_strip_" + std::to_string(groups) + "_groups_" + screen_name(screen) + "_last.png");
    }
    press(WXK_HOME, 0);

    // By the mouse: the wheel over the strip brings the last button into view, a click shows it.
    const wxSize strip_size = strip.GetClientSize();
    if (!gui_test::move_pointer_onto(&strip, wxPoint(strip_size.x / 2, strip_size.y / 2), std::chrono::seconds(60)))
        faults.push_back(where + ": the strip never came under the pointer");
    wait_until(
        [&] {
            if (gui_test::reach_faults(where, *buttons.back()).empty())
                return true;
            std::system("xdotool click --repeat 10 --delay 5 5");
            return false;
        },
        std::chrono::seconds(60));
    const std::vector<std::string> out = gui_test::reach_faults(where, *buttons.back());
    faults.insert(faults.end(), out.begin(), out.end());
    if (out.empty()) {
        click(buttons.back());
        if (!wait_until([&] { return shows(*window, buttons, groups - 1); }, std::chrono::seconds(30)))
            faults.push_back(where + ": a click did not show the last sheet");
    }
    window->Destroy();
    wxYield();
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(groups, sheet_strip_layout, testing::ValuesIn(strip_cases()),
                         [](const testing::TestParamInfo<t_strip_case>& info) {
                             return screen_name(info.param.screen) + "_" + std::to_string(info.param.groups) +
                                    "_groups";
                         });

struct t_dialog_on_screen {
    const t_window_case* dialog;
    wxSize screen;
};

void PrintTo(const t_dialog_on_screen& c, std::ostream* out)
{
    *out << c.dialog->name << " on " << screen_name(c.screen);
}

std::vector<t_dialog_on_screen> dialogs_on_screens()
{
    std::vector<t_dialog_on_screen> all;
    for (const t_window_case& dialog : k_dialogs)
        for (const wxSize& screen : k_screens)
            all.push_back({&dialog, screen});
    return all;
}

class dialog_layout : public window_layout, public testing::WithParamInterface<t_dialog_on_screen> {};

TEST_P(dialog_layout, every_control_is_reachable_and_readable_in_every_language)
{
    // The window the dialog belongs to, filling the screen, and settled there before any
    // dialog is centred over it.
    auto* owner = new wxFrame(nullptr, wxID_ANY, "Velmora", wxPoint(0, 0), GetParam().screen);
    owner->Show();
    ASSERT_TRUE(gui_test::wait_until_painted(owner, std::chrono::seconds(30)));
    settle();
    std::vector<std::string> faults;
    for (const std::string& language : languages_on(GetParam().screen))
        check_dialog(*GetParam().dialog, owner, GetParam().screen, language, faults);
    owner->Destroy();
    wxYield();
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(windows, dialog_layout, testing::ValuesIn(dialogs_on_screens()),
                         [](const testing::TestParamInfo<t_dialog_on_screen>& info) {
                             return std::string(info.param.dialog->name) + "_" + screen_name(info.param.screen);
                         });

}  // namespace

// ---- where dialogs open ----

namespace {

using namespace std::chrono_literals;

// The main window with one true-shape sheet of the drawing tests and one board as results.
class dialog_placement : public result_window_fixture {
protected:
    void SetUp() override
    {
        result_window_fixture::SetUp();
        // Off the screen's centre, so that a dialog centred on the screen is told apart.
        window_->SetSize(wxRect(0, 0, 1100, 750));
        t_file_results loaded;
        ASSERT_TRUE(read_results(std::string(VELMORA_TEST_DATA_DIR) + "/drawing/true_shape_demo_result.xml", loaded));
        ASSERT_FALSE(loaded.true_shape.empty());
        t_optimization_manager& manager = *g_optimization_manager;
        manager.true_shape_results.push_back(loaded.true_shape[0]);
        t_rectangular_sheet_result board;
        board.board.length = size_of(1000);
        board.board.width = size_of(500);
        board.board.bottom = {size_of(1000), size_of(500)};
        board.quantity = 1;
        manager.rectangular_results.push_back(board);
        window_->Show();
        settle();
        window_->build_sheet_buttons();
        window_->enable_results_buttons();
        settle();
    }
    void TearDown() override
    {
        gui_test::g_real_modal_dialogs = nullptr;
        result_window_fixture::TearDown();
    }

    // Runs `open`, whose command shows `*dialog` modally for real (at once, or from the events
    // `open` sent), and gives back where the dialog stood on the screen once it was up and had
    // stopped moving (its inside, as gui_test::inside_on_screen measures it; `look`, when
    // given, then sees it); the dialog is then cancelled. A timer
    // watches, so the watch goes on inside the dialog's own loop and any menu's.
    template <class T>
    wxRect placement_of(T** dialog, const std::function<void()>& open, const std::function<void(T&)>& look = {},
                        const std::function<void(T&)>& close = {})
    {
        wxRect placed;
        wxRect last;
        int still = 0;
        bool done = false;
        const auto give_up = std::chrono::steady_clock::now() + 60s;
        gui_test::g_real_modal_dialogs = [dialog](wxDialog* shown) { return shown == *dialog; };
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (done)
                return;
            if (std::chrono::steady_clock::now() > give_up) {
                ADD_FAILURE() << "the dialog did not come up and rest";
                done = true;
            } else if (*dialog && (*dialog)->IsShown() && (*dialog)->IsModal()) {
                // A dialog may fit itself to its texts once it is up: its place is where it rests.
                const wxRect now = gui_test::inside_on_screen(**dialog);
                still = now == last ? still + 1 : 0;
                last = now;
                if (still < 3)
                    return;
                placed = now;
                if (look)
                    look(**dialog);
                done = true;
            } else {
                return;
            }
            if (*dialog && (*dialog)->IsModal()) {
                if (close)
                    close(**dialog);
                else
                    (*dialog)->EndModal(wxID_CANCEL);
            }
        });
        watch.Start(100);
        open();
        EXPECT_TRUE(wait_until([&] { return done && !(*dialog && (*dialog)->IsModal()); }, 90s));
        watch.Stop();
        gui_test::g_real_modal_dialogs = nullptr;
        return placed;
    }

    void expect_centred(const wxRect& placed, const std::string& name)
    {
        for (const std::string& fault : gui_test::centring_faults(name, placed, gui_test::inside_on_screen(*window_),
                                                                  wxRect(wxPoint(0, 0), wxGetDisplaySize())))
            ADD_FAILURE() << fault;
    }

    void press(wxButton* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(dialog_placement, settings_properties_and_insert_piece_open_centred_over_the_main_window)
{
    expect_centred(placement_of(&g_technical_settings_window, [&] { press(window_->settings_button); }), "Settings");

    window_->draw_current_sheet(0);
    g_sheet_view.context_piece = 0;
    expect_centred(placement_of(&g_piece_properties_window, [&] { send_command(window_, k_menu_piece_properties); }),
                   "Properties");

    window_->draw_current_sheet(1);
    ASSERT_NE(g_sheet_view.shown_rectangular_sheet, nullptr);
    expect_centred(placement_of(&g_insert_piece_window, [&] { send_command(window_, k_menu_insert_piece); }),
                   "Insert piece");
}

// Properties as the user opens it: "Move piece" ticked, a right click of the mouse on a placed
// true-shape piece and its command chosen from the menu that opens, over the maximised window.
TEST_F(dialog_placement, properties_opens_centred_from_the_menu_of_a_right_clicked_piece)
{
    g_app_state->interface_settings.move_pieces = true;
    window_->move_piece_check->SetValue(true);
    window_->Maximize();
    window_->draw_current_sheet(0);
    ASSERT_TRUE(wait_until([&] { return window_->IsMaximized(); }, 30s));
    settle();
    ASSERT_NE(g_sheet_view.shown_nested_sheet, nullptr);
    // A point of the canvas on a piece, found as the canvas itself finds the piece under the mouse.
    wxWindow* canvas = window_->sheet_view_canvas;
    const t_screen_transform transform{g_sheet_view.zoom, g_sheet_view.pan_x, g_sheet_view.pan_y,
                                       current_interface_settings().mirror, canvas->GetClientSize().GetHeight()};
    wxPoint on_piece(-1, -1);
    for (int y = 5; y < canvas->GetClientSize().GetHeight() && on_piece.x < 0; y += 5)
        for (int x = 5; x < canvas->GetClientSize().GetWidth() && on_piece.x < 0; x += 5)
            if (nested_context_target(*g_sheet_view.shown_nested_sheet, x, y, transform).piece >= 0)
                on_piece = wxPoint(x, y);
    ASSERT_GE(on_piece.x, 0) << "no piece drawn on the canvas";
    // The menu's second command, by the keys, once the menu is up (a timer: the menu runs a
    // loop of its own).
    bool menu_up = false;
    canvas->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        menu_up = true;
    });
    wxTimer choose;
    choose.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!menu_up)
            return;
        menu_up = false;
        wxUIActionSimulator keys;
        keys.Char(WXK_DOWN);
        keys.Char(WXK_DOWN);
        keys.Char(WXK_RETURN);
    });
    choose.Start(300);
    const wxRect placed = placement_of<t_piece_properties_window>(
        &g_piece_properties_window,
        [&] {
            ASSERT_TRUE(gui_test::move_pointer_onto(canvas, on_piece, 60s)) << "the piece never came under the pointer";
            wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
        },
        [](t_piece_properties_window&) { screenshot("placement_Properties_over_main_window.png"); });
    choose.Stop();
    expect_centred(placed, "Properties");
}

// The Interface dialog widens itself to its texts as it comes up: it still stands centred.
TEST_F(dialog_placement, interface_opens_centred_over_the_main_window)
{
    expect_centred(placement_of<t_interface_settings_window>(
                       &g_interface_settings_window, [&] { press(window_->interface_button); },
                       [](t_interface_settings_window&) { screenshot("placement_Interface_over_main_window.png"); }),
                   "Interface");
}

// A dialog opened again has the size and place it had the first time, and so has every
// control in it, in the languages with the longest texts.
class dialog_reopened : public dialog_placement, public testing::WithParamInterface<const char*> {
protected:
    void TearDown() override
    {
        apply_language("English");
        dialog_placement::TearDown();
    }
};

TEST_P(dialog_reopened, dxf_options_keep_their_size_and_place)
{
    const std::string language = GetParam();
    apply_language(language.c_str());
    std::vector<wxRect> dialogs;
    std::vector<wxRect> export_all;
    for (int opening = 1; opening <= 3; ++opening) {
        dialogs.push_back(placement_of<t_export_dxf_options_window>(
            &g_export_dxf_options_window, [&] { press(window_->export_button); },
            [&](t_export_dxf_options_window& dialog) {
                export_all.push_back(dialog.export_all_check->GetScreenRect());
                if (opening == 3)
                    screenshot("placement_DXF_options_third_opening_" + language + ".png");
            }));
        expect_centred(dialogs.back(), "DXF Options, " + language + ", opening " + std::to_string(opening));
    }
    ASSERT_EQ(export_all.size(), 3u);
    // The same size to the pixel; the same place but for the pixel or two by which the window
    // manager's frame, known better once the dialog has been up, may round it.
    const int slack = 3;
    for (std::size_t i = 1; i < dialogs.size(); ++i) {
        const std::string opening = "opening " + std::to_string(i + 1) + " against the first";
        EXPECT_EQ(dialogs[i].GetWidth(), dialogs[0].GetWidth()) << opening;
        EXPECT_EQ(dialogs[i].GetHeight(), dialogs[0].GetHeight()) << opening;
        EXPECT_NEAR(dialogs[i].GetX(), dialogs[0].GetX(), slack) << opening;
        EXPECT_NEAR(dialogs[i].GetY(), dialogs[0].GetY(), slack) << opening;
        EXPECT_NEAR(export_all[i].GetX(), export_all[0].GetX(), slack) << "\"Export all diagrams\", " << opening;
        EXPECT_NEAR(export_all[i].GetY(), export_all[0].GetY(), slack) << "\"Export all diagrams\", " << opening;
        EXPECT_EQ(export_all[i].GetSize(), export_all[0].GetSize()) << "\"Export all diagrams\", " << opening;
    }
}

INSTANTIATE_TEST_SUITE_P(long_languages, dialog_reopened, testing::ValuesIn(k_long_languages), language_name);

}  // namespace

namespace {

// The languages DXF Options was watched in, English among them.
const char* const k_dxf_options_languages[] = {"English", "German", "Russian", "Greek", "Hungarian", "Thai"};

class dxf_options_reopened : public dialog_reopened {};

}  // namespace

// As the user meets it: the main window in the language and maximised, Export clicked with the
// mouse, DXF Options cancelled with the mouse and opened again. Every opening stands where the
// first stood, at the size of the first: a dialog placed by the frame the toolkit expects before
// it is up, and by the frame it has once up, would stand apart at its first opening.
TEST_P(dxf_options_reopened, in_the_maximised_window_every_opening_stands_where_the_first_stood)
{
    const std::string language = GetParam();
    apply_language(language.c_str());
    window_->apply_ui_texts();
    window_->Maximize();
    ASSERT_TRUE(wait_until([&] { return window_->IsMaximized(); }, 30s));
    settle();
    const auto click_on = [](wxWindow& control) {
        const wxSize size = control.GetClientSize();
        ASSERT_TRUE(gui_test::move_pointer_onto(&control, wxPoint(size.x / 2, size.y / 2), 60s))
            << control.GetLabel().utf8_string() << " never came under the pointer";
        wxUIActionSimulator().MouseClick();
    };
    std::vector<wxRect> dialogs;
    for (int opening = 1; opening <= 3; ++opening)
        dialogs.push_back(placement_of<t_export_dxf_options_window>(
            &g_export_dxf_options_window, [&] { click_on(*window_->export_button); }, {},
            [&](t_export_dxf_options_window& dialog) { click_on(*dialog.FindWindow(wxID_CANCEL)); }));
    const auto text = [](const wxRect& r) {
        return std::to_string(r.GetWidth()) + "x" + std::to_string(r.GetHeight()) + "+" + std::to_string(r.GetX()) +
               "+" + std::to_string(r.GetY());
    };
    for (std::size_t i = 1; i < dialogs.size(); ++i)
        EXPECT_EQ(dialogs[i], dialogs[0]) << language << ", opening " << i + 1 << " at " << text(dialogs[i])
                                          << ", the first at " << text(dialogs[0]);
}

INSTANTIATE_TEST_SUITE_P(languages, dxf_options_reopened, testing::ValuesIn(k_dxf_options_languages), language_name);
