// Random edit sequences on layouts the engine made for the classic bin-packing instances: after
// every move, insertion, deletion and cut change the independent validator accepts the sheet,
// the placed area is the sum of the pieces, and an edit that was refused changed nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engines/rectangular/rect_layout_editor.h"
#include "tests/engines/rectangular/rect_test_support.h"

namespace {

// Feeds engine results into the layout editor and disturbs them with random edits. The test reads
// item and bin sizes from CSV files, lets the engine lay them out, and copies each captured layout
// into a fresh editor. Each edit is framed by snapshot, which records the state before it, and by
// validate, which rebuilds the sheet for the validator afterwards. A list of demands grows along
// with the pieces, and the row of a piece is its place in that list, so the two have to be
// extended together.
const std::filesystem::path k_data = std::filesystem::path(VELMORA_SOURCE_DIR) / "bench" / "data" / "rect" / "data" /
                                     "rectangle" / "berkey1987";

// `ID,WIDTH,HEIGHT` rows after a header.
std::vector<std::pair<int32_t, int32_t>> read_sizes(const std::filesystem::path& path) {
    std::vector<std::pair<int32_t, int32_t>> sizes;
    // A file that cannot be opened gives an empty list, which the caller turns into a test
    // failure.
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        std::string id, w, h;
        // Rows with fewer than three fields, such as a blank last line, are skipped, while a field
        // that is not a number makes stoi throw.
        if (std::getline(ss, id, ',') && std::getline(ss, w, ',') && std::getline(ss, h, ','))
            sizes.emplace_back(std::stoi(w), std::stoi(h));
    }
    return sizes;
}

// Size of a piece before turning. Entries are never removed: deleting a piece leaves its entry
// behind, because the rows of the other pieces are indexes into the list.
struct t_demand_sizes {
    int32_t length, width;
};

// The editor's layout as the validator sees it: one demand per piece (its row), turning allowed.
t_rv_report validate(const t_rect_layout_editor& e, const std::vector<t_demand_sizes>& demands) {
    t_rv_problem problem;
    problem.kerf = e.parameters.kerf;
    for (const t_demand_sizes& d : demands) problem.demands.push_back({double(d.length), double(d.width), 1, 255, 1});
    t_rv_layout v;
    v.sheet.length = e.sheet.length;
    v.sheet.width = e.sheet.width;
    for (const t_rect_piece& p : e.layout->pieces)
        v.pieces.push_back({{double(p.x1), double(p.y1), double(p.x2), double(p.y2)}, p.row, p.rotated != 0});
    // Ordering works on a copy. The editor keeps its own cut order, and checking must not change
    // the layout that the next edit and snapshot see.
    std::vector<t_rect_cut> cuts = e.layout->cuts;
    order_cuts_for_cutting(cuts, 0, 0, e.sheet.length, e.sheet.width);
    for (const t_rect_cut& c : cuts) v.cuts.push_back(rect_test::validator_cut(c));
    for (const t_free_rect& r : e.layout->free_rects) v.free_rects.push_back(rect_test::validator_rect(r));
    return validate_rect_layouts(problem, {v});
}

struct t_snapshot {
    std::vector<std::vector<int32_t>> pieces, cuts, free;
    // The default comparison goes through the lists element by element, so a refused edit that
    // merely reordered pieces or cuts would also be noticed.
    bool operator==(const t_snapshot&) const = default;
};

t_snapshot snapshot(const t_rect_layout_editor& e) {
    t_snapshot s;
    for (const t_rect_piece& p : e.layout->pieces) s.pieces.push_back({p.x1, p.y1, p.x2, p.y2, p.row});
    for (const t_rect_cut& c : e.layout->cuts) s.cuts.push_back({c.x1, c.y1, c.x2, c.y2, c.thickness});
    for (const t_free_rect& r : e.layout->free_rects) s.free.push_back({r.x1, r.y1, r.x2, r.y2});
    return s;
}

// The layout in a line per kind, for the failure messages.
std::string describe(const t_snapshot& s) {
    std::string text;
    for (const auto* list : {&s.pieces, &s.cuts, &s.free}) {
        // The address of the list tells which of the three is being written and so picks its
        // heading.
        text += list == &s.pieces ? "pieces" : list == &s.cuts ? "\ncuts" : "\nfree";
        for (const auto& v : *list) {
            text += " (";
            for (size_t i = 0; i < v.size(); ++i) text += (i ? "," : "") + std::to_string(v[i]);
            text += ")";
        }
    }
    return text;
}

double piece_area(const t_rect_layout_editor& e) {
    double sum = 0.0;
    // Computed from the corners and not from the stored width and height, which keeps it
    // independent of the total it is compared with. The cast makes the multiplication run in
    // double.
    for (const t_rect_piece& p : e.layout->pieces) sum += double(p.x2 - p.x1) * (p.y2 - p.y1);
    return sum;
}

TEST(EditorRandom, EditsOfBenchmarkLayoutsStayValid) {
    constexpr int32_t k_scale = 10;  // room for a kerf between the instances' small sizes
    constexpr int32_t k_kerf = 2;
    constexpr size_t k_layouts = 200;
    // Results are kept until enough layouts exist. The second half uses just their layouts and
    // sheets, because each engine ends with its loop pass.
    std::vector<rect_test::t_captured> runs;
    size_t layouts = 0;
    // Goes through up to 6 classes of 10 instances and stops as soon as 200 layouts are collected.
    // An instance that needs several bins contributes several layouts.
    for (int cls = 1; cls <= 6 && layouts < k_layouts; ++cls)
        for (int instance = 1; instance <= 10 && layouts < k_layouts; ++instance) {
            const std::string stem = "Class_0" + std::to_string(cls) + ".2bp_20_" + std::to_string(instance);
            const auto items = read_sizes(k_data / (stem + "_items.csv"));
            const auto bins = read_sizes(k_data / (stem + "_bins.csv"));
            ASSERT_FALSE(items.empty()) << stem;
            ASSERT_EQ(bins.size(), 1u) << stem;
            std::vector<rect_test::t_piece_spec> pieces;
            // Each side gives up one kerf after scaling, so items that filled a bin exactly still
            // fit. Items of 4 and 6 in a bin of 10 become 38 and 58, and 38 + 2 + 58 = 98 stays
            // within 100.
            for (const auto& [w, h] : items) pieces.push_back({w * k_scale - k_kerf, h * k_scale - k_kerf, 1, 1});
            t_rectangular_optimizer engine;
            rect_test::load(engine, pieces, bins[0].first * k_scale, bins[0].second * k_scale,
                            static_cast<int32_t>(items.size()));
            engine.parameters.kerf = k_kerf;
            engine.parameters.level = 1;
            rect_test::t_captured captured;
            rect_test::run(engine, captured);
            // Stops at an invalid engine result here, so that a later failure can be put down to
            // the editor.
            ASSERT_TRUE(captured.report.valid()) << stem;
            layouts += captured.layouts.size();
            runs.push_back(std::move(captured));
        }
    ASSERT_GE(layouts, k_layouts);

    std::mt19937 rng(42);
    size_t done = 0;
    for (const rect_test::t_captured& run : runs)
        for (size_t j = 0; j < run.layouts.size() && done < k_layouts; ++j, ++done) {
            const t_rect_layout& source = run.layouts[j];
            const t_rect_input_sheet& sheet = run.sheets[j];
            SCOPED_TRACE("layout " + std::to_string(done) + " of seed 42");
            std::vector<t_demand_sizes> demands;
            t_rect_layout_editor e;
            e.set_sheet(sheet.length, sheet.width, 0, 0, 0, 0);
            e.set_kerf(k_kerf);
            // The counts are set before the single entries, for pieces, free rectangles and cuts
            // alike, since the setters address entries by index.
            e.set_piece_count(source.piece_count());
            for (int32_t i = 0; i < source.piece_count(); ++i) {
                const t_rect_piece& p = source.pieces[static_cast<size_t>(i)];
                e.set_piece(i, p.x1, p.y1, p.x2, p.y2, p.rotated, static_cast<int32_t>(demands.size()));
                // Width and height describe the piece as it lies, so a turned one is swapped back.
                // A piece lying 98 by 148 and marked rotated gives a demand of 148 by 98.
                demands.push_back({p.rotated ? p.height : p.width, p.rotated ? p.width : p.height});
            }
            e.set_free_rect_count(source.free_rect_count());
            for (int32_t i = 0; i < source.free_rect_count(); ++i) {
                const t_free_rect& r = source.free_rects[static_cast<size_t>(i)];
                e.set_free_rect(i, r.x1, r.y1, r.x2, r.y2);
            }
            e.set_cut_count(source.cut_count());
            for (int32_t i = 0; i < source.cut_count(); ++i) {
                const t_rect_cut& c = source.cuts[static_cast<size_t>(i)];
                e.set_cut(i, c.x1, c.y1, c.x2, c.y2, c.thickness);
            }
            {
                // Checks the copy before any edit, which separates a loading error from an editing
                // error.
                const t_rv_report report = validate(e, demands);
                ASSERT_TRUE(report.valid()) << "as loaded: " << report.violations.front();
            }
            // The ranges cover the whole sheet including its far edges, so many moves push a piece
            // over the edge or onto another. That is intended, as it exercises refusal.
            std::uniform_int_distribution<int32_t> px(0, sheet.length), py(0, sheet.width);
            for (int step = 0; step < 8; ++step) {
                const t_snapshot before = snapshot(e);
                std::string what;
                bool changed = true;
                switch (rng() % 5) {
                case 0: {  // move a piece, sometimes turned
                    // Here continue leaves the whole step and not just the switch: with nothing to
                    // edit, the checks after the switch are skipped as well.
                    if (e.piece_count() == 0) continue;
                    const int32_t i = static_cast<int32_t>(rng() % e.piece_count());
                    // A copy, because the move may change the entry in the layout while the old
                    // size and turning are still needed.
                    const t_rect_piece p = e.layout->pieces[static_cast<size_t>(i)];
                    const bool turn = rng() % 3 == 0;
                    const int32_t w = turn ? p.height : p.width, h = turn ? p.width : p.height;
                    const int32_t x = px(rng), y = py(rng);
                    what = "move " + std::to_string(i) + " to " + std::to_string(x) + "," + std::to_string(y);
                    // Turning a piece that is already turned brings it back: 1 ^ 1 = 0.
                    changed = e.move_piece(i, x, y, x + w, y + h, static_cast<uint8_t>(p.rotated ^ turn), 0);
                    break;
                }
                case 1: {  // insert a new piece into a free rectangle
                    if (e.free_rect_count() == 0) continue;
                    const t_free_rect r = e.layout->free_rects[rng() % e.free_rect_count()];
                    // Avoids a division by zero in the remainders below, which need a positive
                    // width and height.
                    if (r.width <= 0 || r.height <= 0) continue;
                    const int32_t w = 1 + static_cast<int32_t>(rng() % r.width);
                    const int32_t h = 1 + static_cast<int32_t>(rng() % r.height);
                    // The corner may lie anywhere in the free rectangle, its far edge included, so
                    // the piece can stick out. In a width of 50, a piece of 40 placed at offset 30
                    // ends 20 past it, and can_insert_piece has to decide.
                    const int32_t x = r.x1 + static_cast<int32_t>(rng() % (r.width + 1));
                    const int32_t y = r.y1 + static_cast<int32_t>(rng() % (r.height + 1));
                    what = "insert " + std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(x) +
                           "," + std::to_string(y);
                    changed = e.can_insert_piece(x, y, x + w, y + h, 0);
                    if (changed) {
                        // The new row is the length of the demand list before it grows, so the
                        // demand is added right after the insertion. A refused insertion leaves
                        // both untouched.
                        e.insert_piece(x, y, x + w, y + h, 0, 0, static_cast<int32_t>(demands.size()));
                        demands.push_back({w, h});
                    }
                    break;
                }
                case 2: {  // delete a piece
                    if (e.piece_count() == 0) continue;
                    const int32_t i = static_cast<int32_t>(rng() % e.piece_count());
                    what = "delete piece " + std::to_string(i);
                    e.delete_piece(i);
                    break;
                }
                case 3: {  // delete a cut, where allowed
                    if (e.cut_count() == 0) continue;
                    const int32_t i = static_cast<int32_t>(rng() % e.cut_count());
                    what = "delete cut " + std::to_string(i);
                    changed = e.can_delete_cut(i);
                    if (changed) e.delete_cut(i);
                    break;
                }
                default: {  // turn a cut at a point along it, where allowed
                    if (e.cut_count() == 0) continue;
                    const int32_t i = static_cast<int32_t>(rng() % e.cut_count());
                    const t_rect_cut c = e.layout->cuts[static_cast<size_t>(i)];
                    // Adding 1 keeps the divisor positive for a cut that does not extend in x. The
                    // remainder is then 0 and x stays on the cut, while y varies along it; the
                    // same holds for y the other way round.
                    const int32_t x = c.x1 + static_cast<int32_t>(rng() % (c.x2 - c.x1 + 1));
                    const int32_t y = c.y1 + static_cast<int32_t>(rng() % (c.y2 - c.y1 + 1));
                    what = "turn cut " + std::to_string(i) + " at " + std::to_string(x) + "," + std::to_string(y);
                    changed = e.can_change_cut_direction(i, x, y);
                    if (changed) e.change_cut_direction(i, x, y);
                    break;
                }
                }
                SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
                if (!changed) {
                    // For a move this shows that the editor left the layout as it was after
                    // refusing. For the other edits the change was not even called, so it shows
                    // that asking for permission has no side effects.
                    ASSERT_EQ(snapshot(e), before) << describe(before);
                }
                const t_rv_report report = validate(e, demands);
                ASSERT_TRUE(report.valid()) << report.violations.front() << "\nbefore:\n"
                                            << describe(before) << "\nafter:\n" << describe(snapshot(e));
                // Run after refused edits too, so the stored total must stay right whether or not
                // something changed.
                ASSERT_DOUBLE_EQ(e.layout->used_area, piece_area(e));
            }
        }
    // Confirms that the edits really ran on 200 layouts and the loops did not end early.
    EXPECT_EQ(done, k_layouts);
}

}  // namespace
