// The dialogs that open with a field ready to be typed over, opened as the user opens them and
// typed into with real keys, at their first opening in a window with the start-up settings and
// at later ones: what is typed lands in the field, Return takes it as OK, Escape cancels. The
// toolkit builds their OK / Cancel row with the focus on OK; a dialog that kept it took no key
// and closed with the value it showed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include "core/message_sink.h"
#include "core/mixed_number.h"
#include "drawing/canvas_math.h"
#include "drawing/screen_shapes.h"
#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "tests/windows/main/main_window_test_support.h"
#include "ui_texts/language.h"
#include "windows/dialogs/choose_save_current_or_all_images_window.h"
#include "windows/dialogs/image_size_window.h"
#include "windows/dialogs/insert_piece_rectangular_window.h"
#include "windows/dialogs/technical_settings_tolq_window.h"
#include "windows/main/main_tolq_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using main_window_test::settle;
using main_window_test::wait_until;

bool stands_modal(wxDialog* dialog)
{
    return dialog != nullptr && dialog->IsModal() && dialog->IsShownOnScreen() && dialog->IsActive();
}

// The file dialog of a save answered with `path`, as the user's choice reaches the program;
// every other dialog is left to be shown.
class t_file_choice : public wxModalDialogHook {
public:
    explicit t_file_choice(fs::path path) : path_(std::move(path)) { Register(); }
    ~t_file_choice() override { Unregister(); }
    t_file_choice(const t_file_choice&) = delete;
    t_file_choice& operator=(const t_file_choice&) = delete;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        return files == nullptr ? wxID_NONE : gui_test::answer_file_dialog(files, path_);
    }
    void Exit(wxDialog*) override {}

private:
    fs::path path_;
};

// A real click on the tab of `page`, found by asking the notebook which page each point of its
// tab row brings to the front.
void click_tab(wxNotebook& notebook, int page)
{
    for (int y = 2; y < 60; y += 4)
        for (int x = 2; x < notebook.GetClientSize().x; x += 4)
            if (notebook.HitTest(wxPoint(x, y)) == page) {
                ASSERT_TRUE(gui_test::move_pointer_onto(&notebook, wxPoint(x + 4, y + 4), 60s));
                wxUIActionSimulator().MouseClick();
                EXPECT_TRUE(wait_until([&] { return notebook.GetSelection() == page; }, 30s));
                return;
            }
    ADD_FAILURE() << "no tab of page " << page;
}

// The values the Settings openings below type into, as text.
std::string typed_parameters(const t_technical_parameters& p)
{
    return std::to_string(p.true_shape.cutter_diameter) + " " + mixed_number_to_text(p.rectangular.cutter_thickness) +
           " " + std::to_string(p.dxf.linking_distance) + " " + std::to_string(p.true_shape.optimization_level);
}

// An empty board, 1000 x 500, one free area over all of it.
t_rectangular_sheet_result empty_board()
{
    const auto num = [](double v) { return t_mixed_number::from_double(v); };
    t_rectangular_sheet_result sheet;
    sheet.board.length = num(1000);
    sheet.board.width = num(500);
    sheet.board.material = t_wide_string::from_utf8("Board");
    sheet.quantity = 1;
    t_waste_record free_area;
    free_area.top = {num(0), num(0)};
    free_area.bottom = {num(1000), num(500)};
    free_area.length = num(1000);
    free_area.width = num(500);
    sheet.wastes = {free_area};
    return sheet;
}

class typing_at_opening : public main_window_test::result_window_fixture {
protected:
    void SetUp() override
    {
        result_window_fixture::SetUp();
        set_language("German");
        window_->apply_ui_texts();
        window_->SetSize(wxRect(0, 0, 1024, 768));
        window_->Show();
        settle();
    }
    void TearDown() override
    {
        gui_test::g_real_modal_dialogs = nullptr;
        result_window_fixture::TearDown();
        set_language("English");
    }

    // The board shown on the results page, as a run leaves its sheet there.
    t_rectangular_sheet_result& show_board()
    {
        t_optimization_manager& m = *g_optimization_manager;
        m.rectangular_results.push_back(empty_board());
        window_->build_sheet_buttons();
        window_->enable_results_buttons();
        settle();
        EXPECT_EQ(g_sheet_view.shown_rectangular_sheet, &m.rectangular_results.back());
        return m.rectangular_results.back();
    }

    // Runs `open` (a click, a menu command), whose command shows `*dialog` modally; once the
    // dialog stands active on the screen, `keys` are pressed as the user presses them, into
    // whatever has the keyboard there. The dialog must close by them: one still open after a
    // while is cancelled and fails the test, and a second showing fails at once. The dialogs
    // `also_shown` names (one the command shows before) are shown as well. Whether the keys were
    // pressed.
    template <class T>
    bool keys_at_opening(T* const& dialog, const std::string& screenshot, const std::function<void()>& open,
                         const std::function<void(wxUIActionSimulator&)>& keys,
                         const std::function<bool(wxDialog*)>& also_shown = {})
    {
        int showings = 0;
        gui_test::g_real_modal_dialogs = [&](wxDialog* shown) {
            return (shown == dialog && ++showings == 1) || (also_shown && also_shown(shown));
        };
        const gui_test::t_when_ready typing([&dialog] { return stands_modal(dialog); },
                                            [&] {
                                                EXPECT_TRUE(gui_test::wait_until_painted(dialog, 30s));
                                                main_window_test::screenshot(screenshot);
                                                wxUIActionSimulator input;
                                                keys(input);
                                                if (!wait_until([&] { return !dialog->IsModal(); }, 30s)) {
                                                    ADD_FAILURE() << "the keys left the dialog open";
                                                    dialog->EndModal(wxID_CANCEL);
                                                }
                                            });
        open();
        gui_test::g_real_modal_dialogs = nullptr;
        return typing.ran;
    }

    std::vector<t_message> messages_;
    t_scoped_message_sink sink_{[this](const t_message& m) { messages_.push_back(m); }};
};

// Text typed and Return, as the user types a value over the one shown and confirms it.
std::function<void(wxUIActionSimulator&)> typed_then_return(std::string text)
{
    return [text = std::move(text)](wxUIActionSimulator& input) {
        input.Text(text.c_str());
        input.Char(WXK_RETURN);
    };
}

// ---- Settings ----

// One opening of the toolbar's Settings: the page the user brought to the front before, the keys
// pressed, and the parameter that must take them.
struct t_settings_opening {
    const char* name;
    int page;
    std::function<void(wxUIActionSimulator&)> keys;
    std::function<bool(const t_technical_parameters&)> taken;
};

// The first opening shows the true-shape page with its cut thickness ready to be typed over;
// later openings show the page in front when the dialog last closed, the keys going to its
// first field (on the page without one, to the level's slider, which End takes to its top). A
// page is brought to the front as the user does it: a click on its tab, and Escape, which
// cancels without a change.
TEST_F(typing_at_opening, settings_take_what_is_typed_into_the_first_field_of_the_page_in_front)
{
    const auto end_then_return = [](wxUIActionSimulator& input) {
        input.Char(WXK_END);
        input.Char(WXK_RETURN);
    };
    const t_settings_opening openings[] = {
        {"first", 0, typed_then_return("2"),
         [](const t_technical_parameters& p) { return p.true_shape.cutter_diameter == 2.0; }},
        {"again", 0, typed_then_return("3"),
         [](const t_technical_parameters& p) { return p.true_shape.cutter_diameter == 3.0; }},
        {"rectangular", 1, typed_then_return("4"),
         [](const t_technical_parameters& p) { return p.rectangular.cutter_thickness.is_equal(t_mixed_number(0, 1, 4.0)); }},
        {"dxf", 2, typed_then_return("0.5"),
         [](const t_technical_parameters& p) { return p.dxf.linking_distance == 0.5; }},
        {"others", 3, end_then_return,
         [](const t_technical_parameters& p) { return p.true_shape.optimization_level == k_level_max; }},
    };
    t_technical_parameters& parameters = g_optimization_manager->technical_parameters;
    const auto open = [this] { main_window_test::click(window_->settings_button); };
    for (const t_settings_opening& opening : openings) {
        SCOPED_TRACE(opening.name);
        if (g_technical_settings_window && g_technical_settings_window->notebook->GetSelection() != opening.page) {
            const std::string before = typed_parameters(parameters);
            EXPECT_TRUE(keys_at_opening(g_technical_settings_window, std::string("settings_before_") + opening.name + ".png",
                                        open, [&](wxUIActionSimulator& input) {
                                            click_tab(*g_technical_settings_window->notebook, opening.page);
                                            input.Char(WXK_ESCAPE);
                                        }));
            EXPECT_EQ(g_technical_settings_window->notebook->GetSelection(), opening.page);
            EXPECT_EQ(typed_parameters(parameters), before) << "Escape changes nothing";
        }
        EXPECT_TRUE(keys_at_opening(g_technical_settings_window, std::string("settings_") + opening.name + ".png", open,
                                    opening.keys));
        EXPECT_TRUE(opening.taken(parameters));
    }
    EXPECT_TRUE(messages_.empty());
}

// ---- Image size ----

// Results -> Save: the choice of sheets confirmed, the height typed over the one shown and
// Return; the picture written is as high as typed, and the height is kept for the next save.
TEST_F(typing_at_opening, image_size_takes_the_typed_height)
{
    show_board();
    for (const auto& [typed, height] : {std::pair<const char*, int>{"480", 480}, {"360", 360}}) {
        SCOPED_TRACE(typed);
        const fs::path file = folder_ / (std::string("board_") + typed + ".png");
        const t_file_choice answer(file);
        const gui_test::t_when_ready choice([] { return stands_modal(g_choose_image_window); },
                                            [] { main_window_test::click(g_choose_image_window->FindWindow(wxID_OK)); });
        EXPECT_TRUE(keys_at_opening(
            g_image_size_window, std::string("image_size_") + typed + ".png",
            [this] { main_window_test::click(window_->save_image_button); }, typed_then_return(typed),
            [](wxDialog* shown) { return shown == g_choose_image_window; }));
        EXPECT_TRUE(choice.ran);
        EXPECT_EQ(state_.interface_settings.image_size_to_file, height);
        wxImage written;
        ASSERT_TRUE(written.LoadFile(wxString::FromUTF8(file.string()))) << "no picture at " << file;
        EXPECT_EQ(written.GetHeight(), height);
    }
    EXPECT_TRUE(messages_.empty());
}

// ---- Insert piece ----

// A free area's Insert piece: length, Tab, width and Return put the piece on the board.
TEST_F(typing_at_opening, insert_piece_takes_the_typed_sizes)
{
    t_rectangular_sheet_result& board = show_board();
    struct t_piece_typed {
        double x, y;  // where the free area is right-clicked, on the board
        int length, width;
    };
    const t_piece_typed pieces[] = {{200, 150, 300, 200}, {800, 400, 100, 50}};
    for (const t_piece_typed& typed : pieces) {
        SCOPED_TRACE(typed.length);
        // The right click that opens the free area's menu notes where it was and which free
        // area lies there.
        const t_screen_transform transform{g_sheet_view.zoom, g_sheet_view.pan_x, g_sheet_view.pan_y,
                                           state_.interface_settings.mirror,
                                           window_->sheet_view_canvas->GetClientSize().GetHeight()};
        const t_device_point at = device_point(transform, typed.x, typed.y);
        g_sheet_view.press_x = at.x;
        g_sheet_view.press_y = at.y;
        g_sheet_view.context_item = first_waste_hit(board, at.x, at.y, transform);
        ASSERT_GE(g_sheet_view.context_item, 0) << "no free area there";
        const std::size_t before = board.pieces.size();
        EXPECT_TRUE(keys_at_opening(
            g_insert_piece_window, "insert_piece_" + std::to_string(typed.length) + ".png",
            [this] { main_window_test::send_command(window_, k_menu_insert_piece); },
            [&typed](wxUIActionSimulator& input) {
                input.Text(std::to_string(typed.length).c_str());
                input.Char(WXK_TAB);
                input.Text(std::to_string(typed.width).c_str());
                input.Char(WXK_RETURN);
            }));
        ASSERT_EQ(board.pieces.size(), before + 1) << "no piece inserted";
        const t_placed_part& piece = board.pieces.back();
        EXPECT_DOUBLE_EQ(piece.bottom.x.to_double() - piece.top.x.to_double(), typed.length);
        EXPECT_DOUBLE_EQ(piece.bottom.y.to_double() - piece.top.y.to_double(), typed.width);
    }
    EXPECT_TRUE(messages_.empty());
}

}  // namespace
