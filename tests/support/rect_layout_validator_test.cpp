// The rectangular layout validator rejects each hand-made faulty layout for its own reason and
// accepts the sound one they are made from.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/rect_layout_validator.h"

namespace {

// A sound layout: sheet 1000 x 500 with a trim of 10 at x = 1000, kerf 4, two pieces side by
// side cut apart along y, the rest cut off above.
struct t_sound {
    t_rv_problem problem;
    t_rv_layout layout;

    t_sound() {
        problem.kerf = 4;
        // The second demand may turn and is placed turned: its 300 x 200 stands 200 wide and 300
        // high, hence x from 404 to 604. The first may not turn, which the forbidden_turn case
        // relies on.
        problem.demands = {{400, 300, 0, 255, 1}, {300, 200, 1, 255, 1}};
        layout.sheet.length = 1000;
        layout.sheet.width = 500;
        layout.sheet.trim_xl = 10;
        layout.pieces = {{{0, 0, 400, 300}, 0, false}, {{404, 0, 604, 300}, 1, true}};
        // The order matters. The cut at y = 300 spans the full sheet and must come first, as the
        // other two run only from 0 to 300 and fit no plate until it is made.
        layout.cuts = {{0, 300, 1000, 300, 4}, {400, 0, 400, 300, 4}, {604, 0, 604, 300, 4}};
        // The waste starts past each kerf, at 300 + 4 and 604 + 4. It may cover the trim, since
        // free rectangles are checked only against pieces.
        layout.free_rects = {{0, 304, 1000, 500}, {608, 0, 1000, 300}};
    }
};

// One way to spoil the sound layout. `reason` is a part of the expected message, so rewording a
// message in the validator means changing it here too.
struct t_fault_case {
    std::string name;
    std::function<void(t_sound&)> spoil;
    std::string reason;
};

class RectValidatorFaults : public testing::TestWithParam<t_fault_case> {};

TEST(RectValidator, AcceptsTheSoundLayout) {
    const t_sound sound;
    const t_rv_report report = validate_rect_layouts(sound.problem, {sound.layout});
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(report.valid()) << report.violations.front();
    EXPECT_EQ(report.placed, 2);
}

// The expected reason may stand anywhere among the violations, because one fault often breaks
// several rules: a moved piece can also be crossed by a cut left in its old place.
TEST_P(RectValidatorFaults, RejectsForItsOwnReason) {
    t_sound sound;
    GetParam().spoil(sound);
    const t_rv_report report = validate_rect_layouts(sound.problem, {sound.layout});
    ASSERT_FALSE(report.valid());
    bool named = false;
    for (const std::string& v : report.violations) named = named || v.find(GetParam().reason) != std::string::npos;
    EXPECT_TRUE(named) << report.violations.front();
}

// The last argument takes each test's name from the case, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rect, RectValidatorFaults,
    testing::Values(
        t_fault_case{"overlap", [](t_sound& s) { s.layout.pieces[1].rect = {350, 0, 550, 300}; }, "overlap"},
        t_fault_case{"kerf_gap", [](t_sound& s) {
                         // Leaves 402 - 400 = 2 between the pieces, less than the kerf of 4 but no
                         // overlap.
                         s.layout.pieces[1].rect = {402, 0, 602, 300};
                         // Drops the cut at x = 400, whose strip up to 404 would run into the
                         // moved piece.
                         s.layout.cuts = {{0, 300, 1000, 300, 4}};
                     },
                     "closer than the kerf"},
        t_fault_case{"piece_in_a_trim", [](t_sound& s) { s.layout.pieces[1].rect = {795, 0, 995, 300}; }, "in a trim"},
        t_fault_case{"cut_through_a_piece", [](t_sound& s) { s.layout.cuts[1] = {200, 0, 200, 300, 4}; }, "crosses piece"},
        t_fault_case{"cut_short_of_its_plate", [](t_sound& s) { s.layout.cuts[0] = {0, 300, 900, 300, 4}; }, "spans no plate"},
        t_fault_case{"cuts_leave_two_pieces_on_a_plate", [](t_sound& s) { s.layout.cuts.erase(s.layout.cuts.begin() + 1); }, "keeps 2 pieces"},
        t_fault_case{"pinwheel", [](t_sound& s) {
                         // The four pieces touch, so any kerf above 0 would add findings about
                         // their distance.
                         s.problem.kerf = 0;
                         s.problem.demands = {{300, 100, 0, 255, 1}, {100, 300, 0, 255, 1}, {300, 100, 0, 255, 1},
                                              {100, 300, 0, 255, 1}};
                         // Each piece blocks the line that would separate the others: sorted along
                         // x or along y, the next start always lies before the furthest end so
                         // far, so no split is found.
                         s.layout.pieces = {{{0, 0, 300, 100}, 0, false}, {{300, 0, 400, 300}, 1, false},
                                            {{100, 300, 400, 400}, 2, false}, {{0, 100, 100, 400}, 3, false}};
                         s.layout.cuts.clear();
                         s.layout.free_rects.clear();
                     },
                     "cannot be cut apart"},
        t_fault_case{"piece_twice", [](t_sound& s) { s.layout.pieces[1].demand = 0; s.layout.pieces[1].rotated = false;
                                                     // 400 x 300 is the right size for demand 0, so the
                                                     // piece passes its size check while the demand,
                                                     // asked once, is placed twice.
                                                     s.layout.pieces[1].rect = {404, 0, 804, 300}; }, "placed 2 times"},
        t_fault_case{"forbidden_turn", [](t_sound& s) { s.layout.pieces[0] = {{0, 0, 300, 400}, 0, true};
                                                        s.layout.sheet.width = 500; }, "turned against"},
        t_fault_case{"grain_across", [](t_sound& s) {
                         // Grain 1 on a sheet of grain 2 with the piece unturned breaks the grain
                         // rule. The other piece keeps grain 255, and its can_rotate of 1 still
                         // allows its turn.
                         s.problem.demands[0].grain = 1;
                         s.problem.demands[0].can_rotate = 255;
                         s.layout.sheet.grain = 2;
                     },
                     "against its own"},
        t_fault_case{"wrong_size", [](t_sound& s) { s.layout.pieces[0].rect = {0, 0, 390, 300}; }, "not of its size"},
        t_fault_case{"waste_over_a_piece", [](t_sound& s) { s.layout.free_rects[1] = {500, 0, 1000, 300}; }, "overlaps piece"}),
    [](const testing::TestParamInfo<t_fault_case>& info) { return info.param.name; });

TEST(RectValidator, UnorderedCutsAreReportedApart) {
    t_sound sound;
    // The cut at x = 400 now comes first and is 300 long, while the only plate is still 500 high,
    // so it spans none.
    std::swap(sound.layout.cuts[0], sound.layout.cuts[1]);
    sound.layout.cuts_ordered = false;
    const t_rv_report report = validate_rect_layouts(sound.problem, {sound.layout});
    EXPECT_TRUE(report.valid());
    EXPECT_FALSE(report.unordered.empty());
    // The same cuts fail once the layout claims they are in order: only the flag decides where the
    // finding goes.
    sound.layout.cuts_ordered = true;
    EXPECT_FALSE(validate_rect_layouts(sound.problem, {sound.layout}).valid());
}

TEST(RectValidator, LayoutsWithoutCutsSkipTheGuillotineChecks) {
    t_sound sound;
    // With the kerf of 4 the touching pieces would fail even without the guillotine checks.
    sound.problem.kerf = 0;
    sound.problem.demands = {{300, 100, 0, 255, 1}, {100, 300, 0, 255, 1}, {300, 100, 0, 255, 1}, {100, 300, 0, 255, 1}};
    sound.layout.pieces = {{{0, 0, 300, 100}, 0, false}, {{300, 0, 400, 300}, 1, false},
                           {{100, 300, 400, 400}, 2, false}, {{0, 100, 100, 400}, 3, false}};
    sound.layout.cuts.clear();
    sound.layout.free_rects.clear();
    // This flag alone makes the pinwheel pass; its sizes, distances and counts are still checked.
    sound.layout.has_cuts = false;
    EXPECT_TRUE(validate_rect_layouts(sound.problem, {sound.layout}).valid());
}

TEST(RectValidator, GuillotineSeparationNeedsKerfWideGaps) {
    const std::vector<t_rv_rect> two{{0, 0, 100, 100}, {103, 0, 200, 100}};
    // The gap is 103 - 100 = 3. A gap equal to the kerf is enough, and with eps 0 a kerf of 4
    // finds it too narrow.
    EXPECT_TRUE(pieces_are_guillotine(two, 3, 0));
    EXPECT_FALSE(pieces_are_guillotine(two, 4, 0));
}

TEST(RectValidator, LeastStagesAlongTheFirstDirection) {
    // Two strips along x, the lower one cut into two pieces: two stages starting along x.
    const std::vector<t_rv_rect> two_level{{0, 0, 100, 50}, {100, 0, 300, 50}, {0, 50, 300, 100}};
    // The gap at y = 50 gives a strip of two pieces and a strip of one. The first needs one more
    // stage, at x = 100, the second none, so the count is 1 + 1.
    EXPECT_EQ(least_stages(two_level, true, 0, 0), 2);
    // Starting along y: the first stage cannot cut, so one more is needed.
    EXPECT_EQ(least_stages(two_level, false, 0, 0), 3);
    // Pieces side by side need one stage along y.
    EXPECT_EQ(least_stages({{0, 0, 100, 50}, {100, 0, 200, 50}}, false, 0, 0), 1);
    // A pinwheel is no guillotine layout.
    const std::vector<t_rv_rect> pinwheel{{0, 0, 300, 100}, {300, 0, 400, 300}, {100, 300, 400, 400}, {0, 100, 100, 400}};
    // Neither direction finds a gap, which ends the search with -1 instead of a count.
    EXPECT_EQ(least_stages(pinwheel, true, 0, 0), -1);
}

}  // namespace
