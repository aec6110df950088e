// Hand edits of a true-shape sheet that would leave a piece where the engine could not have put
// it, made as a user makes them on the true-shape demo after Start: Insert piece through the
// real right-click menu (a disc drawn far off the sheet, and one left at (0, 0) over the
// sheet's corner), and real drags (a Plate half above the sheet's top edge, a piece a few
// units into a Flange). Each is refused with its reason; the sheet, every statistics table and
// the saved project stay as they were. The validator of nested layouts confirms that each
// refused place is one the engine could not have used.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/testing.h>
#include <wx/uiaction.h>

#include "core/message_sink.h"
#include "drawing/canvas_math.h"
#include "drawing/sheet_view.h"
#include "optimizer/optimization_manager.h"
#include "tests/core/geometry_test_shapes.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/nesting_validator.h"
#include "tests/windows/main/main_window_fixture.h"
#include "tests/windows/main/main_window_test_support.h"
#include "windows/dialogs/project_save_load_options_window.h"
#include "windows/main/main_tolq_window.h"
#include "windows/statistics/tables/statistics_tables.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

t_shape disc(double x, double y, double r) { return ::circle_shape(x, y, r); }

struct t_box {
    double x0, y0, x1, y1;
};

t_box box_of(const t_nested_piece& piece)
{
    t_shape s = piece.main_shape;
    s.update_bounding_box();
    if (s.polygon)
        return {s.polygon->min_x, s.polygon->min_y, s.polygon->max_x, s.polygon->max_y};
    return {s.circle->min_x, s.circle->min_y, s.circle->max_x, s.circle->max_y};
}

// Running time is no figure of the layout.
t_statistics_tables layout_tables(const t_optimization_manager& m)
{
    t_statistics_tables tables = build_statistics_tables(m);
    t_statistics_grid& other = tables[static_cast<size_t>(t_statistics_table::other_statistics)];
    if (!other.cells.empty())
        other.cells.back() = {};
    return tables;
}

// The results section of a saved project.
std::string results_of(const fs::path& project)
{
    const std::string text = main_window_test::bytes_of(project);
    const size_t begin = text.find("<results>");
    const size_t end = text.find("</results>");
    EXPECT_NE(begin, std::string::npos) << project;
    EXPECT_NE(end, std::string::npos) << project;
    return begin == std::string::npos || end == std::string::npos ? std::string() : text.substr(begin, end - begin);
}

// What the validator says against `piece` standing on `sheet` in place of piece `self` (-1: as
// a new piece), with the demo's cutter: the kinds of the violations that concern it.
std::vector<t_violation_kind> violations_of(const t_nested_sheet& sheet, const t_nested_piece& piece, int self,
                                            const t_true_shape_parameters& p)
{
    std::vector<t_layout_piece> pieces;
    for (int i = 0; i < sheet.num_pieces(); ++i) {
        const t_nested_piece& q = i == self ? piece : sheet.pieces[static_cast<size_t>(i)];
        pieces.push_back(layout_piece_from(q.main_shape, q.holes));
        for (t_layout_hole& hole : pieces.back().holes)
            hole.parts_inside_allowed = p.allow_part_in_part != 0;
    }
    if (self < 0) {
        self = static_cast<int>(pieces.size());
        pieces.push_back(layout_piece_from(piece.main_shape, piece.holes));
    }
    t_validation_options options = cutter_gap_options(p.cutter_type, p.cutter_diameter);
    options.arc_deviation = 1e-5;  // the places judged here are off by units, not hairs
    const t_validation_report report =
        validate_nesting(layout_sheet_from(sheet.main_shape, sheet.holes), pieces, options);
    std::vector<t_violation_kind> kinds;
    for (const t_violation& v : report.violations)
        if (v.piece == self || v.other == self)
            kinds.push_back(v.kind);
    return kinds;
}

bool has(const std::vector<t_violation_kind>& kinds, t_violation_kind kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

class nested_edit : public main_window_test::session_fixture {
protected:
    void before_the_window() override
    {
        state_.interface_settings.move_pieces = true;
        state_.interface_settings.mirror = false;
        set_shape_editor(&editor_);
    }
    void TearDown() override
    {
        set_shape_editor(nullptr);
        main_window_test::session_fixture::TearDown();
    }
    void open_project(const fs::path& path)
    {
        wxTEST_DIALOG(window_->load_project_dialog(), main_window_test::choose_file(path),
                      main_window_test::t_expect_dialog<t_project_save_load_options_window>(
                          [](t_project_save_load_options_window*) { return wxID_OK; }));
    }
    void save_as(const fs::path& path)
    {
        wxTEST_DIALOG(window_->save_project_as(), main_window_test::choose_file(path));
        ASSERT_TRUE(fs::exists(path));
    }
    t_screen_transform transform() const
    {
        return {g_sheet_view.zoom, g_sheet_view.pan_x, g_sheet_view.pan_y, false,
                window_->sheet_view_canvas->GetClientSize().GetHeight()};
    }
    wxPoint on_screen(const t_device_point& p) const
    {
        return window_->sheet_view_canvas->ClientToScreen(wxPoint(p.x, p.y));
    }

    // A point of the sheet no piece covers, on the canvas.
    t_device_point free_spot(const t_nested_sheet& sheet) const
    {
        const wxSize size = window_->sheet_view_canvas->GetClientSize();
        for (int y = size.y / 10; y < size.y; y += 7)
            for (int x = size.x / 10; x < size.x; x += 7)
                if (nested_context_target(sheet, x, y, transform()).free_area)
                    return {x, y};
        ADD_FAILURE() << "no free spot on the sheet";
        return {0, 0};
    }

    // Right click at `at`, then Insert piece, the first command of the menu that opens.
    void insert_through_the_menu(const t_device_point& at)
    {
        const int runs = editor_.runs;
        const gui_test::t_escape_presser chooser(window_, [] {
            wxUIActionSimulator keys;
            keys.Char(WXK_DOWN);
            keys.Char(WXK_RETURN);
        });
        window_->last_canvas_menu = nullptr;
        ASSERT_TRUE(gui_test::move_pointer_onto(window_->sheet_view_canvas, wxPoint(at.x, at.y), 60s))
            << "the spot never came under the pointer";
        wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
        EXPECT_TRUE(gui_test::wait_until(
            [&] { return chooser.menus_opened() > 0 && editor_.runs > runs && g_sheet_view.context_item == -1; }, 60s))
            << "the menu opened and Insert piece ran";
        EXPECT_EQ(window_->last_canvas_menu, window_->free_area_menu);
    }

    // A real drag from `from` to `to` with the left button.
    void drag(const t_device_point& from, const t_device_point& to)
    {
        wxUIActionSimulator mouse;
        mouse.MouseMove(on_screen(from));
        ASSERT_TRUE(gui_test::wait_until(
            [&] { return window_->last_mouse_x == from.x && window_->last_mouse_y == from.y; }, 30s));
        mouse.MouseDown();
        ASSERT_TRUE(gui_test::wait_until([&] { return g_sheet_view.selected_piece >= 0; }, 30s)) << "the press picked";
        for (int step = 1; step <= 4; ++step)
            mouse.MouseMove(on_screen({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4}));
        ASSERT_TRUE(gui_test::wait_until(
            [&] { return window_->last_mouse_x == to.x && window_->last_mouse_y == to.y; }, 30s));
        mouse.MouseUp();
        ASSERT_TRUE(gui_test::wait_until([&] { return g_sheet_view.selected_piece == -1; }, 30s)) << "the drop ran";
    }

    // The piece a press at its box's middle picks, and that point; -1 when none is picked so.
    int pickable(const t_nested_sheet& sheet, int index, t_device_point& at) const
    {
        const t_box b = box_of(sheet.pieces[static_cast<size_t>(index)]);
        at = device_point(transform(), (b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
        return pick_nested_piece(sheet, at.x, at.y, transform()) == index ? index : -1;
    }

    main_window_test::t_fake_editor editor_;
};

}  // namespace

TEST_F(nested_edit, a_piece_where_the_engine_could_not_have_put_it_is_refused_and_changes_nothing)
{
    open_project(fs::path(VELMORA_EXAMPLES_DIR) / "true_shape_demo.xml");
    t_optimization_manager& m = *g_optimization_manager;
    m.technical_parameters.true_shape.optimization_level = 1;  // a short run
    ASSERT_TRUE(main_window_test::start_and_wait(*window_));
    ASSERT_FALSE(m.true_shape_results.empty());
    const t_true_shape_parameters& parameters = m.technical_parameters.true_shape;

    // A sheet with a Plate and a Flange that a press picks.
    int shown = -1, plate = -1, flange = -1;
    t_device_point plate_at{}, flange_at{};
    window_->build_sheet_buttons();
    if (window_->notebook->GetPageCount() > 1)
        window_->notebook->SetSelection(1);  // the results half, where the halves are pages
    for (size_t s = 0; s < m.true_shape_results.size() && shown < 0; ++s) {
        window_->draw_current_sheet(static_cast<int>(s));
        gui_test::settle();
        const t_nested_sheet& sheet = m.true_shape_results[s];
        plate = flange = -1;
        for (int p = 0; p < sheet.num_pieces(); ++p) {
            const std::string label = sheet.pieces[static_cast<size_t>(p)].label.to_utf8();
            if (label == "Plate" && plate < 0)
                plate = pickable(sheet, p, plate_at);
            else if (label == "Flange" && flange < 0 && sheet.pieces[static_cast<size_t>(p)].main_shape.circle)
                flange = pickable(sheet, p, flange_at);
        }
        if (plate >= 0 && flange >= 0)
            shown = static_cast<int>(s);
    }
    ASSERT_GE(shown, 0) << "a sheet of the run holds a Plate and a Flange the mouse reaches";
    window_->draw_current_sheet(shown);
    ASSERT_TRUE(gui_test::wait_until_painted(window_->sheet_view_canvas, 30s));
    t_nested_sheet& sheet = m.true_shape_results[static_cast<size_t>(shown)];
    ASSERT_EQ(g_sheet_view.shown_nested_sheet, &sheet);
    main_window_test::screenshot("nested_edit_before.png");

    const t_nested_sheet before = sheet;
    const t_statistics_tables tables_before = layout_tables(m);
    const fs::path saved_before = folder_ / "before.xml";
    ASSERT_NO_FATAL_FAILURE(save_as(saved_before));

    std::vector<t_message> messages;
    const t_scoped_message_sink sink([&](const t_message& message) { messages.push_back(message); });
    const auto expect_refused = [&](const std::string& step) {
        ASSERT_EQ(messages.size(), 1u) << step << ": the refusal says why";
        EXPECT_EQ(messages[0].text, "The piece does not fit in the free area.") << step;
        EXPECT_EQ(messages[0].caption, "Message") << step;
        messages.clear();
        EXPECT_EQ(sheet.num_pieces(), before.num_pieces()) << step;
        EXPECT_TRUE(sheet.equals(before, 1e-12)) << step << ": every piece where it was";
        EXPECT_EQ(sheet.area_covered, before.area_covered) << step;
        EXPECT_EQ(sheet.solution_cost, before.solution_cost) << step;
        const t_statistics_tables tables = layout_tables(m);
        for (size_t t = 0; t < k_statistics_table_count; ++t)
            EXPECT_EQ(tables[t].cells, tables_before[t].cells) << step << ": table " << t;
    };

    // Insert piece: a disc drawn at (5000, 5000), far off the sheet, and one left at (0, 0),
    // three quarters off the sheet's corner.
    struct t_drawn {
        const char* step;
        t_shape shape;
        t_violation_kind reason;
    };
    const t_drawn drawn[] = {{"a disc drawn far off the sheet", disc(5000, 5000, 30), t_violation_kind::outside_sheet},
                             {"a disc left at the sheet's corner", disc(0, 0, 30), t_violation_kind::outside_sheet}};
    for (const t_drawn& d : drawn) {
        t_nested_piece piece;
        piece.main_shape = d.shape;
        EXPECT_TRUE(has(violations_of(sheet, piece, -1, parameters), d.reason)) << d.step;
        editor_.drawing = {d.shape};
        insert_through_the_menu(free_spot(sheet));
        expect_refused(d.step);
    }

    // A Plate dragged half above the sheet's top edge (y 600).
    {
        const t_box b = box_of(sheet.pieces[static_cast<size_t>(plate)]);
        const double middle_y = (b.y0 + b.y1) / 2;
        const t_device_point to = device_point(transform(), (b.x0 + b.x1) / 2, 600.0);
        const t_nested_drop drop = nested_drop(plate_at.x, plate_at.y, to.x, to.y, 0.0, transform());
        ASSERT_GT(drop.dy, 600.0 - middle_y - 3.0) << "the drop reaches the edge";
        t_nested_piece moved = sheet.pieces[static_cast<size_t>(plate)];
        moved.translate(drop.dx, drop.dy);
        EXPECT_TRUE(has(violations_of(sheet, moved, plate, parameters), t_violation_kind::outside_sheet));
        drag(plate_at, to);
        main_window_test::screenshot("nested_edit_plate_refused.png");
        expect_refused("a Plate dragged above the top edge");
    }

    // The Plate dragged so that its side lies some 4.4 units into the Flange's rim.
    {
        const t_shape& ring = sheet.pieces[static_cast<size_t>(flange)].main_shape;
        const t_box b = box_of(sheet.pieces[static_cast<size_t>(plate)]);
        const t_point target{ring.circle->centre_x + ring.circle->radius - 4.4 + (b.x1 - b.x0) / 2,
                             ring.circle->centre_y};
        const t_device_point to = device_point(transform(), target.x, target.y);  // where its middle goes
        const t_nested_drop drop = nested_drop(plate_at.x, plate_at.y, to.x, to.y, 0.0, transform());
        t_nested_piece moved = sheet.pieces[static_cast<size_t>(plate)];
        moved.translate(drop.dx, drop.dy);
        const std::vector<t_violation_kind> kinds = violations_of(sheet, moved, plate, parameters);
        EXPECT_TRUE(has(kinds, t_violation_kind::overlap)) << "the drop puts the Plate into a Flange";
        drag(plate_at, to);
        main_window_test::screenshot("nested_edit_overlap_refused.png");
        expect_refused("a Plate dragged into a Flange");
    }

    // The saved project holds the same results as before the refused edits.
    const fs::path saved_after = folder_ / "after.xml";
    ASSERT_NO_FATAL_FAILURE(save_as(saved_after));
    EXPECT_TRUE(results_of(saved_after) == results_of(saved_before)) << "the saved results differ";
}
