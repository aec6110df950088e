// Whole working sessions on the real main window. Parts and stock typed into the grids, a
// run, Save everything, a fresh program (new manager, new window), Load of that file: the
// loaded project must give back the typed rows and the same sheets, and the canvas must
// refuse edits of loaded results until the next run. A true-shape run with pieces nested in
// holes, saved and opened again: every row and sheet looks as it did.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "core/platform/utf.h"
#include "project/program_paths.h"
#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "optimizer/sample_project.h"
#include "settings/app_state.h"
#include "settings/project_info.h"
#include "tests/windows/main/main_window_fixture.h"
#include "tests/windows/main/main_window_test_support.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/choose_save_current_or_all_images_window.h"
#include "windows/dialogs/image_size_window.h"
#include "windows/dialogs/progress_dialog_window.h"
#include "windows/dialogs/project_save_load_options_window.h"
#include "windows/dialogs/project_selector_window.h"
#include "windows/main/main_tolq_window.h"
#include "windows/manual_drawings/manual_draw_shapes_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace main_window_test;

// What a result sheet looks like, enough to tell two layouts apart.
struct t_placed {
    double x1, y1, x2, y2;
    friend bool operator==(const t_placed&, const t_placed&) = default;
};

std::vector<std::vector<t_placed>> layouts(const t_optimization_manager& manager)
{
    std::vector<std::vector<t_placed>> sheets;
    for (const t_rectangular_sheet_result& sheet : manager.rectangular_results) {
        std::vector<t_placed>& placed = sheets.emplace_back();
        for (const t_placed_part& part : sheet.pieces)
            placed.push_back({part.top.x.to_double(), part.top.y.to_double(),
                              part.bottom.x.to_double(), part.bottom.y.to_double()});
    }
    return sheets;
}

class project_round_trip : public session_fixture {
protected:
    void before_the_window() override { state_.interface_settings.move_pieces = true; }

    void run() { ASSERT_TRUE(start_and_wait(*window_)); }
    std::vector<std::vector<std::string>> typed_rows() const
    {
        const t_part_columns& c = state_.column_settings.parts_columns;
        std::vector<std::vector<std::string>> rows;
        for (int row = 0; row < 3; ++row)
            rows.push_back({window_->parts_grid->GetCellValue(row, c.length).utf8_string(),
                            window_->parts_grid->GetCellValue(row, c.width).utf8_string(),
                            window_->parts_grid->GetCellValue(row, c.quantity).utf8_string()});
        return rows;
    }
    // A left press in the middle of the first placed part of the shown sheet, and its release.
    void press_first_part()
    {
        const t_rectangular_sheet_result* sheet = g_sheet_view.shown_rectangular_sheet;
        ASSERT_NE(sheet, nullptr);
        ASSERT_FALSE(sheet->pieces.empty());
        const t_placed_part& part = sheet->pieces.front();
        const double x = (part.top.x.to_double() + part.bottom.x.to_double()) / 2;
        const double y = (part.top.y.to_double() + part.bottom.y.to_double()) / 2;
        const int height = window_->sheet_view_canvas->GetClientSize().GetHeight();
        const int sx = static_cast<int>(g_sheet_view.pan_x + x * g_sheet_view.zoom);
        const int sy = state_.interface_settings.mirror
                           ? static_cast<int>(height - g_sheet_view.pan_y - y * g_sheet_view.zoom)
                           : static_cast<int>(g_sheet_view.pan_y + y * g_sheet_view.zoom);
        send_mouse(window_->sheet_view_canvas, wxEVT_LEFT_DOWN, sx, sy, true);
    }
    void release()
    {
        send_mouse(window_->sheet_view_canvas, wxEVT_LEFT_UP, 0, 0);
        settle();
    }
};

}  // namespace

TEST_F(project_round_trip, typed_rows_and_their_sheets_come_back_and_stay_fixed_until_the_next_run)
{
    const t_part_columns& pc = state_.column_settings.parts_columns;
    const t_stock_columns& sc = state_.column_settings.stock_columns;
    const char* const parts[3][3] = {{"300", "200", "2"}, {"150", "100", "3"}, {"80", "60", "4"}};
    for (int row = 0; row < 3; ++row) {
        type_into(*window_->parts_grid, row, pc.length, parts[row][0]);
        type_into(*window_->parts_grid, row, pc.width, parts[row][1]);
        type_into(*window_->parts_grid, row, pc.quantity, parts[row][2]);
    }
    type_into(*window_->stock_grid, 0, sc.length, "700");
    type_into(*window_->stock_grid, 0, sc.width, "400");
    type_into(*window_->stock_grid, 0, sc.quantity, "3");
    const auto typed = typed_rows();
    ASSERT_EQ(typed, (std::vector<std::vector<std::string>>{{"300", "200", "2"}, {"150", "100", "3"}, {"80", "60", "4"}}));

    run();
    const auto sheets = layouts(*g_optimization_manager);
    ASSERT_FALSE(sheets.empty()) << "the run made sheets";
    const size_t buttons = window_->sheet_buttons.size();
    EXPECT_EQ(buttons, g_optimization_manager->rectangular_results.size());

    const fs::path project = folder_ / "session.xml";
    wxTEST_DIALOG(window_->save_project_as(), choose_file(project));
    ASSERT_TRUE(fs::exists(project));

    restart();
    EXPECT_TRUE(g_optimization_manager->rectangular_results.empty());
    EXPECT_EQ(window_->sheet_buttons.size(), 0u);

    wxTEST_DIALOG(window_->load_project_dialog(), choose_file(project.string()),
                  t_expect_dialog<t_project_save_load_options_window>([](t_project_save_load_options_window* dialog) {
                      EXPECT_TRUE(dialog->results_check->GetValue()) << "the file holds results";
                      return wxID_OK;
                  }));
    EXPECT_EQ(typed_rows(), typed);
    EXPECT_EQ(layouts(*g_optimization_manager), sheets);
    EXPECT_EQ(window_->sheet_buttons.size(), buttons);
    ASSERT_NE(g_sheet_view.shown_rectangular_sheet, nullptr) << "the first sheet is drawn";
    EXPECT_FALSE(g_sheet_view.drawing.layers.empty());
    screenshot("round_trip_loaded.png");

    // Loaded results are shown, not edited: a press on a part picks nothing.
    EXPECT_TRUE(g_sheet_view.results_from_file);
    press_first_part();
    EXPECT_EQ(g_sheet_view.selected_piece, -1);
    EXPECT_EQ(g_sheet_view.dragged_part, nullptr);
    release();

    // The next run makes results of this session again, and the same press picks the part.
    run();
    EXPECT_FALSE(g_sheet_view.results_from_file);
    press_first_part();
    EXPECT_EQ(g_sheet_view.selected_piece, 0);
    EXPECT_NE(g_sheet_view.dragged_part, nullptr);
    release();
}

// ---- a true-shape session with pieces nested in holes ----

namespace {

// Message boxes answered with OK and kept, while the dialogs a test shows for real (the
// progress dialog of a run) pass: the run's end reports from inside the progress dialog's loop.
class t_message_boxes : public wxModalDialogHook {
public:
    t_message_boxes() { Register(); }
    ~t_message_boxes() override { Unregister(); }
    std::vector<std::string> texts;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box)
            return wxID_NONE;
        texts.push_back(box->GetMessage().utf8_string());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// One item of the display list: what it is (layer, kind, pens, fill, text) and where.
struct t_shown_item {
    std::string what;
    std::vector<double> where;
};

std::vector<t_shown_item> shown_items(const t_drawing& drawing)
{
    std::vector<t_shown_item> items;
    const auto style = [](int32_t pen, int32_t fill, int32_t fill_style) {
        return " pen " + std::to_string(pen) + " fill " + std::to_string(fill) + " style " + std::to_string(fill_style);
    };
    for (const t_drawing_layer& layer : drawing.layers) {
        items.push_back({"layer " + layer.name, {}});
        for (const t_drawing_circle& c : layer.circles)
            items.push_back({"circle" + style(c.pen_colour, c.fill_colour, c.fill_style),
                             {c.centre_x, c.centre_y, c.radius}});
        for (const t_drawing_polygon& p : layer.polygons) {
            t_shown_item& item = items.emplace_back();
            item.what = "polygon of " + std::to_string(p.polygon.count()) + style(p.pen_colour, p.fill_colour,
                                                                                   p.fill_style);
            for (const t_vertex& v : p.polygon.vertices) {
                item.where.push_back(v.x);
                item.where.push_back(v.y);
            }
        }
        for (const t_drawing_text& t : layer.texts)
            items.push_back({"text " + utf16_to_utf8(t.text) + " colour " + std::to_string(t.colour),
                             {t.x, t.y, t.angle}});
    }
    return items;
}

// The two lists hold the same items in the same order, each within `tolerance` (the project
// file keeps six decimals of every coordinate).
void expect_same_items(const std::vector<t_shown_item>& after, const std::vector<t_shown_item>& before,
                       double tolerance, const std::string& sheet)
{
    std::size_t missing = 0;
    for (const t_shown_item& item : before)
        missing += std::none_of(after.begin(), after.end(), [&](const t_shown_item& a) { return a.what == item.what; });
    ASSERT_EQ(after.size(), before.size()) << sheet << ": " << missing << " kinds of item are gone";
    for (std::size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(after[i].what, before[i].what) << sheet << " item " << i;
        ASSERT_EQ(after[i].where.size(), before[i].where.size()) << sheet << " item " << i;
        for (std::size_t k = 0; k < before[i].where.size(); ++k)
            ASSERT_NEAR(after[i].where[k], before[i].where[k], tolerance) << sheet << " item " << i << " " << before[i].what;
    }
}

// Pixels that differ between two pictures of the same size.
std::size_t differing_pixels(const wxImage& a, const wxImage& b)
{
    std::size_t differ = 0;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    for (long i = 0; i < static_cast<long>(a.GetWidth()) * a.GetHeight(); ++i)
        differ += p[3 * i] != q[3 * i] || p[3 * i + 1] != q[3 * i + 1] || p[3 * i + 2] != q[3 * i + 2];
    return differ;
}

// What the user sees of a session: the parts rows (texts, red or not) and every sheet as the
// canvas holds it and as Save image writes it.
struct t_seen_session {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::vector<t_shown_item>> sheets;
    std::vector<std::string> captions;
};

// The Project command's selector answered with `choice`.
t_expect_dialog<t_project_selector_window> choose_in_project_selector(int choice)
{
    return t_expect_dialog<t_project_selector_window>([choice](t_project_selector_window*) { return choice; });
}

class nested_round_trip : public session_fixture {
protected:
    void before_the_window() override { build_sample_project(*g_optimization_manager); }

    t_seen_session seen(const std::string& pictures)
    {
        t_seen_session session;
        wxGrid& grid = *window_->parts_grid;
        for (int row = 0; row < 12; ++row) {
            std::vector<std::string>& cells = session.rows.emplace_back();
            for (int column = 0; column < grid.GetNumberCols(); ++column)
                cells.push_back(grid.GetCellValue(row, column).utf8_string());
            cells.push_back(grid.GetCellTextColour(row, 1) == *wxRED ? "red" : "not red");
        }
        const int sheets = static_cast<int>(window_->sheet_buttons.size());
        for (int sheet = 0; sheet < sheets; ++sheet) {
            window_->draw_current_sheet(sheet);
            settle();
            session.sheets.push_back(shown_items(g_sheet_view.drawing));
            if (sheet == 0)
                screenshot(pictures + "_window.png");
        }
        window_->draw_current_sheet(0);
        settle();
        fs::create_directories(folder_ / pictures);
        wxTEST_DIALOG(send_button(window_->save_image_button),
                      t_expect_dialog<t_choose_save_current_or_all_images_window>([](auto* dialog) {
                          dialog->all_images_button->SetValue(true);
                          return wxID_OK;
                      }),
                      t_expect_dialog<t_image_size_window>([](auto* dialog) {
                          dialog->height_text->ChangeValue("700");
                          return wxID_OK;
                      }),
                      choose_file(folder_ / pictures / "sheet.png"));
        return session;
    }
    static void send_button(wxButton* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        settle();
    }
    wxImage picture(const std::string& pictures, int sheet) const
    {
        wxImage image;
        image.LoadFile(wxString::FromUTF8((folder_ / pictures / ("sheet_" + std::to_string(sheet) + ".png")).string()));
        return image;
    }
};

}  // namespace

// The plate drawing opened in Manual Draw and added below the sample parts, a run that nests
// the small discs in the holes of the plates (the plate rows have no stock of their material:
// they stay unplaced), Project > Save with results, Project > Open of that file: the rows,
// the canvas's display list and the saved picture of every sheet are those of before the save.
TEST_F(nested_round_trip, a_reopened_project_shows_every_sheet_and_row_as_saved)
{
    const int first_empty = g_optimization_manager->parts.count();
    const std::string plate = std::string(VELMORA_TEST_DATA_DIR) + "/dxf/plate_r2007.dxf";
    wxTEST_DIALOG(window_->draw_part_shape(first_empty),
                  t_expect_dialog<t_manual_draw_shapes_window>([&](t_manual_draw_shapes_window* dialog) {
                      wxTEST_DIALOG(send_button(dialog->load_button), choose_file(plate));
                      EXPECT_GT(dialog->contours.count(), 3);
                      return wxID_OK;
                  }),
                  expect_box(wxID_YES, txt_more_than_one_shape_detected, "Info"));
    ASSERT_FALSE(window_->parts_grid->GetCellValue(first_empty, state_.column_settings.parts_columns.length).empty());
    {
        t_message_boxes boxes;
        ASSERT_TRUE(start_and_wait(*window_));
        EXPECT_EQ(boxes.texts, std::vector<std::string>{txt_not_all_pieces_optimized});
    }
    const t_optimization_manager& manager = *g_optimization_manager;
    ASSERT_FALSE(manager.true_shape_results.empty());
    int in_holes = 0;
    for (const t_nested_sheet& sheet : manager.true_shape_results)
        for (const t_nested_piece& piece : sheet.pieces)
            in_holes += piece.inside_other_part > 0;
    ASSERT_GT(in_holes, 0) << "the run nests pieces in holes";
    const t_seen_session before = seen("before");

    const fs::path project = folder_ / "nested.xml";
    wxTEST_DIALOG(send_button(window_->project_button),
                  choose_in_project_selector(k_project_choice_save),
                  t_expect_dialog<t_project_save_load_options_window>([](t_project_save_load_options_window* dialog) {
                      EXPECT_TRUE(dialog->results_check->GetValue());
                      return wxID_OK;
                  }),
                  choose_file(project));
    ASSERT_TRUE(fs::exists(project));
    wxTEST_DIALOG(send_button(window_->project_button),
                  choose_in_project_selector(k_project_choice_load), choose_file(project),
                  expect_box(wxID_NO, txt_parts_changed_save_them, "Confirmation"),
                  t_expect_dialog<t_project_save_load_options_window>([](t_project_save_load_options_window* dialog) {
                      EXPECT_TRUE(dialog->results_check->GetValue());
                      return wxID_OK;
                  }));
    EXPECT_TRUE(g_sheet_view.results_from_file);
    const t_seen_session after = seen("after");

    EXPECT_EQ(after.rows, before.rows);
    ASSERT_EQ(after.sheets.size(), before.sheets.size());
    for (std::size_t sheet = 0; sheet < before.sheets.size(); ++sheet) {
        const std::string name = "sheet " + std::to_string(sheet + 1);
        expect_same_items(after.sheets[sheet], before.sheets[sheet], 1e-5, name);
        const wxImage was = picture("before", static_cast<int>(sheet) + 1);
        const wxImage is = picture("after", static_cast<int>(sheet) + 1);
        ASSERT_TRUE(was.IsOk() && is.IsOk()) << name;
        ASSERT_EQ(is.GetSize(), was.GetSize()) << name;
        EXPECT_EQ(differing_pixels(is, was), 0u) << name;
        for (const char* when : {"before", "after"})
            fs::copy_file(folder_ / when / ("sheet_" + std::to_string(sheet + 1) + ".png"),
                          gui_test::screenshot_path(std::string("reopened_") + when + "_sheet_" +
                                                    std::to_string(sheet + 1) + ".png"),
                          fs::copy_options::overwrite_existing);
    }
}
