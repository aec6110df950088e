// Loading a rectangular result sheet into the layout editor and reading its edits back: the
// integer scale and its rounding, decimal and fraction read-back, cut levels and lengths, the
// garbage waste, and edits of the demo project's sheets that the validator still accepts.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

#include "optimizer/rect_layout_editor_bridge.h"
#include "optimizer/rectangular_feeding.h"
#include "optimizer/run_driver.h"
#include "project/project_file.h"
#include "tests/support/rect_result_layouts.h"

namespace {

t_mixed_number num(double v) { return t_mixed_number::from_double(v); }

t_mixed_point point(double x, double y) { return {num(x), num(y)}; }

// A board 300 x 200 with one placed part 100 x 50 at the corner, the cuts beside it and the
// wastes beyond them (kerf 0.4).
t_rectangular_sheet_result small_sheet() {
    // Each record shows one detail of the geometry. A cut is stored as a line on the near edge of
    // its kerf, so the cut at x = 100 with thickness 0.4 fills 100 to 100.4, and the waste to its
    // right starts at 100.4. Tests that change a size here must move the neighbouring records with
    // it, or the layout no longer tiles the board.
    t_rectangular_sheet_result s;
    s.board.length = num(300);
    s.board.width = num(200);
    s.board.material = t_wide_string::from_utf8("Oak");
    s.quantity = 1;
    t_placed_part p;
    p.length = num(100);
    p.width = num(50);
    p.top = point(0, 0);
    p.bottom = point(100, 50);
    p.row_index = 0;
    s.pieces.push_back(p);
    t_cut_record along_y;
    along_y.top = point(100, 0);
    along_y.bottom = point(100, 200);
    along_y.thickness = num(0.4);
    // The levels 3 and 4 are deliberately not zero, so the read-back test can see them reset to 0.
    along_y.level = 3;
    t_cut_record along_x;
    along_x.top = point(0, 50);
    along_x.bottom = point(100, 50);
    along_x.thickness = num(0.4);
    along_x.level = 4;
    s.cuts = {along_y, along_x};
    t_waste_record right, above;
    right.top = point(100.4, 0);
    right.bottom = point(300, 200);
    above.top = point(0, 50.4);
    above.bottom = point(100, 200);
    s.wastes = {right, above};
    return s;
}

t_rectangular_parameters kerf_parameters(double kerf) {
    t_rectangular_parameters p;
    p.cutter_thickness = num(kerf);
    return p;
}

TEST(EditorBridge, LoadsAtTheIntegerScaleRoundingHalvesUp) {
    t_rectangular_sheet_result s = small_sheet();
    // At scale 10 the x of 0.05 becomes 0.5 units and rounds up to 1, while the y of 0.04 becomes
    // 0.4 units and rounds down to 0. The two values sit on either side of the rounding rule.
    s.pieces[0].top = point(0.05, 0.04);
    t_rect_layout_editor e;
    t_rect_editor_session session;
    session.scale = 10;
    ASSERT_TRUE(load_rect_layout_editor(e, s, kerf_parameters(0.4), session, false));
    EXPECT_EQ(e.sheet.length, 3000);
    EXPECT_EQ(e.sheet.width, 2000);
    EXPECT_EQ(e.parameters.kerf, 4);
    EXPECT_EQ(e.layout->pieces[0].x1, 1);
    EXPECT_EQ(e.layout->pieces[0].y1, 0);
    EXPECT_EQ(e.cut_count(), 2);
    EXPECT_EQ(e.free_rect_count(), 2);
    // The waste starts at 100.4, which is 1004 units at scale 10: the cut at 1000 plus the kerf of
    // 4.
    EXPECT_EQ(e.layout->free_rects[0].x1, 1004);
}

TEST(EditorBridge, NothingLoadsWhileARunIsActive) {
    t_rectangular_sheet_result s = small_sheet();
    t_rect_layout_editor e;
    // The last argument says that a run is active. The refused load must leave the editor
    // untouched, with no layout and no read-back hook through which a later edit could reach the
    // sheet.
    EXPECT_FALSE(load_rect_layout_editor(e, s, kerf_parameters(0.4), {}, true));
    EXPECT_EQ(e.layout, nullptr);
    EXPECT_FALSE(e.read_back_hook);
}

struct t_read_back_case {
    // Becomes part of the generated test name, so it may hold only letters, digits and
    // underscores.
    std::string name;
    bool decimal_mode;
    int digits;
    int32_t value;  // a cut end in integer units at scale 100
    std::string text;
};

class EditorReadBack : public testing::TestWithParam<t_read_back_case> {};

TEST_P(EditorReadBack, WritesCutEndsInTheSheetsNumberForm) {
    const t_read_back_case& c = GetParam();
    t_rectangular_sheet_result s = small_sheet();
    t_rect_layout_editor e;
    t_rect_editor_session session;
    session.scale = 100;
    session.decimal_mode = c.decimal_mode;
    session.digits = c.digits;
    ASSERT_TRUE(load_rect_layout_editor(e, s, kerf_parameters(0.04), session, false));
    // Moves the first cut, the one along y, to the case's x in integer units; 20000 is the sheet's
    // width of 200 at scale 100. The following read-back has to turn that integer into the number
    // form chosen by the session.
    e.set_cut(0, c.value, 0, c.value, 20000, 4);
    read_rect_layout_editor(e, s, session);
    ASSERT_EQ(s.num_cuts(), 2);
    bool found = false;
    // The cut is found by its shape and not by its index, so the test does not depend on the order
    // of the cuts after the read-back. Only the cut along y starts at 0 and ends beyond 100; the
    // other one lies at y = 50.
    for (const t_cut_record& cut : s.cuts)
        if (cut.top.y.to_double() == 0 && cut.bottom.y.to_double() > 100) {
            EXPECT_EQ(mixed_number_to_text(cut.top.x), c.text);
            found = true;
        }
    // Without this check the test would pass when no cut matched and no text was compared.
    EXPECT_TRUE(found);
}

// Both expected texts are the cut end divided by the scale of 100: 29 gives 0.29 with two decimal
// digits, and 125 gives 125/100, reduced and split into a whole and a fraction as 1 1/4.
INSTANTIATE_TEST_SUITE_P(Editor, EditorReadBack,
                         testing::Values(t_read_back_case{"decimal_two_digits", true, 2, 29, "0.29"},
                                         t_read_back_case{"fraction_over_the_scale", false, 3, 125, "1 1/4"}),
                         [](const testing::TestParamInfo<t_read_back_case>& info) { return info.param.name; });

TEST(EditorBridge, ReadBackResetsLevelsAndSumsCutLengths) {
    t_rectangular_sheet_result s = small_sheet();
    t_rect_layout_editor e;
    t_rect_editor_session session;
    session.scale = 10;
    ASSERT_TRUE(load_rect_layout_editor(e, s, kerf_parameters(0.4), session, false));
    read_rect_layout_editor(e, s, session);
    double sum = 0;
    for (const t_cut_record& c : s.cuts) {
        EXPECT_EQ(c.level, 0);
        // A cut runs along one axis, so one of the two differences is zero and their sum is its
        // length.
        sum += (c.bottom.y.to_double() - c.top.y.to_double()) + (c.bottom.x.to_double() - c.top.x.to_double());
    }
    // The cut along y is 200 long and the cut along x is 100, which makes 300. The second check
    // compares the total with the cuts actually read back, so the two cannot drift apart.
    EXPECT_NEAR(s.cut_length.to_double(), 300.0, 1e-9);
    EXPECT_NEAR(s.cut_length.to_double(), sum, 1e-9);
}

TEST(EditorBridge, NarrowWastesCountAsGarbage) {
    t_rectangular_sheet_result s;
    s.board.length = num(1000);
    s.board.width = num(500);
    t_waste_record narrow, wide;
    narrow.top = point(0, 0);
    narrow.bottom = point(3, 500);
    wide.top = point(10, 0);
    wide.bottom = point(20, 500);
    s.wastes = {narrow, wide};
    t_rect_layout_editor e;
    t_rect_editor_session session;
    // The narrow waste is 3 across, below the limit of 10, and counts with 3 x 500 = 1500. The
    // wide one is exactly 10 across and must stay out, otherwise the sum would be 6500; the limit
    // itself is still useful.
    session.minimal_useful_size = num(10);
    ASSERT_TRUE(load_rect_layout_editor(e, s, kerf_parameters(0), session, false));
    read_rect_layout_editor(e, s, session);
    EXPECT_NEAR(s.garbage_waste.to_double(), 1500.0, 1e-9);
    // The run's convention: length along x, width along y.
    EXPECT_NEAR(s.wastes[0].length.to_double(), 3.0, 1e-9);
    EXPECT_NEAR(s.wastes[0].width.to_double(), 500.0, 1e-9);
}

// A move through the hook writes the moved part's corners into the dragged placed part only,
// and the waste surface of the layout it leaves: with the part and the kerfs of the cuts, the
// wastes tile the board.
TEST(EditorBridge, MoveWritesTheDraggedPartAndTheWasteSurface) {
    t_rectangular_sheet_result s = small_sheet();
    t_rect_layout_editor e;
    t_rect_editor_session session;
    session.scale = 10;
    // Tells the read-back which placed part of the sheet is being dragged, so that only its
    // corners are written.
    session.target_piece = [] { return 0; };
    ASSERT_TRUE(load_rect_layout_editor(e, s, kerf_parameters(0.4), session, false));
    // The part is dropped at 299, 199 and hangs over both far edges of the 300 x 200 board. The
    // editor pulls it back into the corner, so its top ends at 300 - 100 = 200 and 200 - 50 = 150.
    // No read-back is called here: the hook installed by the load writes the sheet during the
    // move.
    ASSERT_TRUE(e.move_piece(0, 2990, 1990, 3990, 2490, 0, 0));
    EXPECT_NEAR(s.pieces[0].top.x.to_double(), 200.0, 1e-9);
    EXPECT_NEAR(s.pieces[0].top.y.to_double(), 150.0, 1e-9);
    EXPECT_NEAR(s.pieces[0].length.to_double(), 100.0, 1e-9);
    const t_rv_report report = validate_rect_layouts(
        {{{100, 50, 0, 255, 1}}, 0.4, 1e-6}, {rect_results::layout_of(s, false)});
    for (const std::string& v : report.violations) ADD_FAILURE() << v;
    double kerfs = 0.0;
    for (const t_cut_record& c : s.cuts)
        kerfs += (c.bottom.x.to_double() - c.top.x.to_double() + c.bottom.y.to_double() - c.top.y.to_double()) *
                 c.thickness.to_double();
    // The board of 60000 less the part of 5000 and the kerf areas must equal the waste surface.
    // This holds only while wastes, kerfs and part neither overlap nor leave gaps.
    EXPECT_NEAR(s.waste_surface.to_double(), 300.0 * 200.0 - 100.0 * 50.0 - kerfs, 1e-6);
}

namespace fs = std::filesystem;
const fs::path k_demo = fs::path(VELMORA_SOURCE_DIR) / "examples" / "rectangular_demo.xml";

// The demo's lists and settings in the manager, each row knowing its place, as Start sets them.
void load_demo(t_optimization_manager& m) {
    // Needed only to fill the parameter list; the bar results are not used. A failed assertion in
    // this helper returns from the helper alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    t_bar_result_list bars;
    ASSERT_EQ(load_project(k_demo.string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                           m.rectangular_results, true, bars, m.true_shape_results, true, nullptr, false),
              1);
    for (int32_t r = 0; r < m.parts.count(); ++r) m.parts.items[static_cast<size_t>(r)].row_index = r;
    for (int32_t r = 0; r < m.stock.count(); ++r) m.stock.items[static_cast<size_t>(r)].row_index = r;
}

// The demo's sheets, as a run lays them out: deleting the first part of each and moving the
// last one to the far corner of the sheet keeps every sheet a valid guillotine layout.
TEST(EditorBridge, EditsOfTheDemoSheetsStayValid) {
    t_optimization_manager m;
    ASSERT_NO_FATAL_FAILURE(load_demo(m));
    m.technical_parameters.rectangular.optimization_level = 2;
    m.technical_parameters.rectangular.which_optimization_engine = 0;
    ASSERT_EQ(run_optimization(m, nullptr).code, 0);
    ASSERT_FALSE(m.rectangular_results.empty());
    const t_rectangular_parameters& parameters = m.technical_parameters.rectangular;
    const double kerf = parameters.cutter_thickness.to_double();
    int edited = 0;
    for (t_rectangular_sheet_result& sheet : m.rectangular_results) {
        // One part is deleted and another one moved, so the sheet needs at least two.
        if (sheet.num_pieces() < 2) continue;
        t_rect_layout_editor e;
        t_rect_editor_session session;
        session.scale = 10;
        int target = -1;
        // The lambda captures the variable by reference, so setting target later changes what the
        // hook sees. It stays at -1 during the delete because no part is being dragged then.
        session.target_piece = [&target] { return target; };
        ASSERT_TRUE(load_rect_layout_editor(e, sheet, parameters, session, false));
        e.delete_piece(0);
        // The editor's delete works on its own layout, and the test takes the part out of the
        // sheet's list. The last part fills the gap, which changes the indexes, so the editor is
        // loaded again before the move.
        sheet.pieces[0] = sheet.pieces.back();
        sheet.pieces.pop_back();
        t_rv_report report = rect_results::validate(m.parts.items, {sheet}, kerf, false);
        for (const std::string& v : report.violations) ADD_FAILURE() << "after the delete: " << v;

        ASSERT_TRUE(load_rect_layout_editor(e, sheet, parameters, session, false));
        target = sheet.num_pieces() - 1;
        // A copy, because the move writes the new corners into the same element and the old
        // position is still needed to check a refused move.
        const t_placed_part part = sheet.pieces.back();
        const int32_t length = to_editor_units(part.length.to_double(), 10);
        const int32_t width = to_editor_units(part.width.to_double(), 10);
        // One unit inside the far corner, so the part hangs over the edges and the editor has to
        // find a place that fits. It may refuse, and then the part must keep its old position.
        const int32_t x = e.sheet.length - 1, y = e.sheet.width - 1;
        if (e.move_piece(target, x, y, x + length, y + width, part.rotated, 0)) ++edited;
        else EXPECT_EQ(sheet.pieces.back().top.x.to_double(), part.top.x.to_double());
        report = rect_results::validate(m.parts.items, {sheet}, kerf, false);
        for (const std::string& v : report.violations) ADD_FAILURE() << "after the move: " << v;
    }
    // Guards against a test that passes because every move was refused.
    EXPECT_GT(edited, 0);
}

}  // namespace

namespace {

// ---- edits by how the sheet was made ----

struct t_made_by_case {
    const char* name;
    int32_t strategy;  // which_optimization_engine of the run
    bool loaded;       // the sheets go through a project file first
    bool editable;     // the editor takes the sheets that hold more than one part
};

// Lets a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const t_made_by_case& c, std::ostream* out) { *out << c.name; }

class EditsByHowTheSheetWasMade : public testing::TestWithParam<t_made_by_case> {};

// Random edits (moves, part and cut deletions, cut turns) through the editor, as the canvas
// makes them, on the demo's sheets of each strategy: after every edit the independent validator
// accepts the sheet as a guillotine layout. Layouts without cuts are not offered to the editor.
TEST_P(EditsByHowTheSheetWasMade, RandomEditsKeepEveryOfferedSheetValid) {
    const t_made_by_case& c = GetParam();
    t_optimization_manager m;
    ASSERT_NO_FATAL_FAILURE(load_demo(m));
    t_rectangular_parameters& parameters = m.technical_parameters.rectangular;
    parameters.optimization_level = 2;
    parameters.which_optimization_engine = c.strategy;
    ASSERT_EQ(run_optimization(m, nullptr).code, 0);
    ASSERT_FALSE(m.rectangular_results.empty());
    if (c.loaded) {
        // The process id keeps test processes that run at the same time from sharing a file.
        const fs::path saved =
            fs::temp_directory_path() / ("velmora_made_by_" + std::string(c.name) + "_" + std::to_string(::getpid()) + ".xml");
        ASSERT_TRUE(save_project(saved.string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                                 &m.rectangular_results, nullptr, nullptr, true, nullptr, nullptr));
        // The results are cleared and only they are read back, as the other lists are loaded with
        // false. The sheets edited below therefore come from the file, while parts and settings
        // stay those of the run.
        m.rectangular_results.clear();
        t_bar_result_list bars;
        t_nested_sheet_list nested;
        ASSERT_EQ(load_project(saved.string(), m.parts, false, m.stock, false, m.technical_parameters, false,
                               m.rectangular_results, true, bars, nested, false, nullptr, false),
                  1);
        fs::remove(saved);
    }
    // The edits are offered whatever the strategy setting reads now.
    parameters.which_optimization_engine = (c.strategy + 1) % 3;
    const double kerf = parameters.cutter_thickness.to_double();
    const bool trimmed_first = parameters.trim_everything_from_beginning != 0;
    // The fixed seed repeats the same edits on each run. Taking remainders of the raw generator
    // output also keeps the sequence equal across standard libraries, which the standard
    // distributions do not promise.
    std::mt19937 rng(42);
    int edits = 0;
    for (size_t s = 0; s < m.rectangular_results.size(); ++s) {
        t_rectangular_sheet_result& sheet = m.rectangular_results[s];
        SCOPED_TRACE("sheet " + std::to_string(s) + ", seed 42");
        double scale = 1.0;
        int digits = 0;
        t_mixed_number offending;
        // Each sheet gets its own scale and digit count. The session carries both, so loading,
        // dragging and read-back work in the same units.
        ASSERT_TRUE(sheet.find_integer_scale(m.technical_parameters, scale, digits, offending));
        t_rect_editor_session session;
        session.scale = scale;
        session.digits = digits;
        int target = -1;
        session.target_piece = [&target] { return target; };
        t_rect_layout_editor e;
        ASSERT_TRUE(load_rect_layout_editor(e, sheet, parameters, session, false));
        // The case only makes a promise about sheets with more than one part; a sheet with a
        // single part may go either way and is then edited or skipped.
        if (sheet.num_pieces() > 1) {
            ASSERT_EQ(layout_editor_can_edit(e), c.editable);
        }
        if (!layout_editor_can_edit(e)) continue;
        for (int step = 0; step < 40; ++step) {
            // Loading again at each step brings the editor's indexes back in line with the sheet's
            // list, which the part deletion below changes directly.
            ASSERT_TRUE(load_rect_layout_editor(e, sheet, parameters, session, false));
            target = -1;
            std::string what;
            switch (rng() % 4) {
            case 0: {  // drag a part somewhere, as the canvas drops it
                // With nothing to pick, continue leaves the switch and goes on to the next step;
                // it also avoids a remainder by zero.
                if (sheet.num_pieces() == 0) continue;
                target = static_cast<int>(rng() % static_cast<unsigned>(sheet.num_pieces()));
                const t_placed_part part = sheet.pieces[static_cast<size_t>(target)];
                // The + 1 makes the far edge itself a possible drop point, so drops range from 0
                // to the full length and often hang over the sheet. A refused move is not counted
                // as an edit, but the sheet is still validated.
                const int32_t x = static_cast<int32_t>(rng() % static_cast<unsigned>(e.sheet.length + 1));
                const int32_t y = static_cast<int32_t>(rng() % static_cast<unsigned>(e.sheet.width + 1));
                what = "move part " + std::to_string(target) + " to " + std::to_string(x) + "," + std::to_string(y);
                edits += e.move_piece(target, x, y, x + to_editor_units(part.length.to_double(), scale),
                                      y + to_editor_units(part.width.to_double(), scale), part.rotated, 0)
                             ? 1
                             : 0;
                break;
            }
            case 1: {  // delete a part
                if (sheet.num_pieces() == 0) continue;
                const int p = static_cast<int>(rng() % static_cast<unsigned>(sheet.num_pieces()));
                what = "delete part " + std::to_string(p);
                // The editor deletes first, while index p still means the same part in its layout
                // and in the sheet's list.
                e.delete_piece(p);
                sheet.pieces.erase(sheet.pieces.begin() + p);
                ++edits;
                break;
            }
            case 2: {  // delete a cut, where allowed
                if (e.cut_count() == 0) continue;
                const int i = static_cast<int>(rng() % static_cast<unsigned>(e.cut_count()));
                what = "delete cut " + std::to_string(i);
                if (e.can_delete_cut(i)) {
                    e.delete_cut(i);
                    ++edits;
                }
                break;
            }
            default: {  // turn a cut at a point along it, where allowed
                if (e.cut_count() == 0) continue;
                const int i = static_cast<int>(rng() % static_cast<unsigned>(e.cut_count()));
                const t_rect_cut cut = e.layout->cuts[static_cast<size_t>(i)];
                // For a cut along y, x1 equals x2, so the remainder is taken by 1 and x stays on
                // the cut while y varies over its length. A cut from 1000,0 to 1000,2000 gives x =
                // 1000 and y from 0 to 2000. This relies on x2 and y2 not being below x1 and y1.
                const int32_t x = cut.x1 + static_cast<int32_t>(rng() % static_cast<unsigned>(cut.x2 - cut.x1 + 1));
                const int32_t y = cut.y1 + static_cast<int32_t>(rng() % static_cast<unsigned>(cut.y2 - cut.y1 + 1));
                what = "turn cut " + std::to_string(i) + " at " + std::to_string(x) + "," + std::to_string(y);
                if (e.can_change_cut_direction(i, x, y)) {
                    e.change_cut_direction(i, x, y);
                    ++edits;
                }
                break;
            }
            }
            const t_rv_report report = rect_results::validate(m.parts.items, {sheet}, kerf, trimmed_first);
            for (const std::string& v : report.violations) ADD_FAILURE() << "step " << step << ", " << what << ": " << v;
            // Later edits would start from the broken sheet and report the same violation again,
            // so the first failure ends this sheet.
            if (!report.valid()) break;
            // A valid edit must also leave a sheet that the editor accepts again, or the user
            // could not continue editing.
            ASSERT_TRUE(load_rect_layout_editor(e, sheet, parameters, session, false));
            EXPECT_TRUE(layout_editor_can_edit(e)) << "step " << step << ", " << what;
        }
    }
    if (c.editable) {
        // Makes sure that the random steps really changed something, as refused edits alone would
        // also leave the sheets valid.
        EXPECT_GT(edits, 20);
    }
}

// Each strategy appears twice, straight from the run and through a project file, with the same
// expected answer. Whether a sheet can be edited must therefore survive saving and loading.
INSTANTIATE_TEST_SUITE_P(
    Strategies, EditsByHowTheSheetWasMade,
    testing::Values(t_made_by_case{"edge_to_edge", 0, false, true}, t_made_by_case{"follow_contour", 1, false, false},
                    t_made_by_case{"multiple_stages", 2, false, true},
                    t_made_by_case{"edge_to_edge_loaded", 0, true, true},
                    t_made_by_case{"follow_contour_loaded", 1, true, false},
                    t_made_by_case{"multiple_stages_loaded", 2, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
