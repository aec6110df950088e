// The centring of a dialog kept for reuse: the frame it is centred with, and where it stands.
#include <gtest/gtest.h>

#include <ostream>

#include "windows/dialogs/state/dialog_placement.h"

namespace {

struct t_frame_case {
    const char* name;
    int outer_width, outer_height, inside_width, inside_height;
    t_frame_extra remembered;
    t_frame_extra expected;
};

void PrintTo(const t_frame_case& c, std::ostream* out) { *out << c.name; }

class frame_for_centring_cases : public testing::TestWithParam<t_frame_case> {};

TEST_P(frame_for_centring_cases, takes_the_counted_frame_or_else_the_remembered_one)
{
    const t_frame_case& c = GetParam();
    const t_frame_extra frame =
        frame_for_centring(c.outer_width, c.outer_height, c.inside_width, c.inside_height, c.remembered);
    EXPECT_EQ(frame.width, c.expected.width);
    EXPECT_EQ(frame.height, c.expected.height);
}

// The frame of an openbox dialog: a border of 1 and a title bar of 20.
INSTANTIATE_TEST_SUITE_P(
    frames, frame_for_centring_cases,
    testing::Values(t_frame_case{"shown_the_toolkit_counts_the_frame", 492, 376, 490, 355, {2, 21}, {2, 21}},
                    t_frame_case{"hidden_after_a_showing_the_frame_it_had", 490, 355, 490, 355, {2, 21}, {2, 21}},
                    t_frame_case{"before_the_first_showing_no_frame_known", 490, 355, 490, 355, {0, 0}, {0, 0}},
                    t_frame_case{"the_toolkit_counts_a_new_frame", 496, 380, 490, 355, {2, 21}, {6, 25}},
                    t_frame_case{"a_frame_of_borders_only", 494, 359, 490, 355, {}, {4, 4}}),
    [](const testing::TestParamInfo<t_frame_case>& info) { return std::string(info.param.name); });

struct t_centre_case {
    const char* name;
    t_screen_box owner;
    int width, height;
    t_screen_box expected;
};

void PrintTo(const t_centre_case& c, std::ostream* out) { *out << c.name; }

class centred_over_cases : public testing::TestWithParam<t_centre_case> {};

const t_screen_box k_area{0, 0, 1024, 768};

TEST_P(centred_over_cases, centres_over_the_owner_and_keeps_to_the_area)
{
    const t_centre_case& c = GetParam();
    const t_screen_box placed = centred_over(c.owner, c.width, c.height, k_area);
    EXPECT_EQ(placed.x, c.expected.x);
    EXPECT_EQ(placed.y, c.expected.y);
    EXPECT_EQ(placed.width, c.width);
    EXPECT_EQ(placed.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    places, centred_over_cases,
    testing::Values(
        // DXF Options over the main window maximised on a 1024 x 768 screen (its frame from 0,0).
        t_centre_case{"framed_dialog_over_a_maximised_owner", {0, 0, 1024, 768}, 492, 376, {266, 196, 492, 376}},
        // The same dialog counted without its title bar stands half of it lower.
        t_centre_case{"unframed_size_stands_lower", {0, 0, 1024, 768}, 490, 355, {267, 206, 490, 355}},
        t_centre_case{"odd_sizes_round_towards_the_top_left", {10, 10, 101, 101}, 50, 50, {35, 35, 50, 50}},
        t_centre_case{"off_the_right_and_bottom_edges", {700, 500, 400, 300}, 500, 400, {524, 368, 500, 400}},
        t_centre_case{"off_the_left_and_top_edges", {-300, -200, 400, 300}, 500, 400, {0, 0, 500, 400}},
        t_centre_case{"larger_than_the_area", {0, 0, 1024, 768}, 1200, 900, {0, 0, 1200, 900}}),
    [](const testing::TestParamInfo<t_centre_case>& info) { return std::string(info.param.name); });

}  // namespace
