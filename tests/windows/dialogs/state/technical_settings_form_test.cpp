// The technical settings form: how the parameters fill it, what OK refuses and normalises,
// and what reaches the parameters and "technical.xml".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/message_sink.h"
#include "project/project_file.h"
#include "project/record_files.h"
#include "ui_texts/language.h"
#include "windows/dialogs/state/technical_settings_form.h"

namespace {

using field = t_technical_field;

// Each test gets a fresh object of this fixture, so messages_ starts empty and holds just what
// that test's form code reported. The parameterised fixtures below derive from it to get the same
// language, check helper and sink.
class technical_form : public testing::Test {
protected:
    // The expected texts below, the caption "Message" and the prefix "Invalid number: ", are the
    // English ones, so the language is fixed before the first test of a suite. Derived fixtures
    // inherit this and run it for their own suites.
    static void SetUpTestSuite() { set_language("English"); }

    // The form of the default parameters on an 8-processor machine, checked.
    std::vector<field> check(t_technical_settings_form& form, int processors = 8)
    {
        // This overload takes no set of changed controls. The result lists the refused fields, so
        // an empty vector means OK would go through. The form is taken by reference because the
        // check also rewrites accepted sizes in place.
        return check_technical_settings_form(form, processors);
    }

    // Must stay declared before sink_: members are built in this order and destroyed in reverse,
    // so the vector the lambda pushes into exists before the sink is set up and outlives it.
    std::vector<t_message> messages_;
    t_scoped_message_sink sink_{[this](const t_message& m) { messages_.push_back(m); }};
};

// Maps a field to the string behind it, so one case table can drive many fields. The callers
// dereference the result unchecked, so their tables may name text fields but not field::threads.
// The switch has no default label, which lets a compiler warn when an enumerator is added and left
// out here.
std::string* text_of(t_technical_settings_form& form, field f)
{
    switch (f) {
    case field::rect_cut_thickness: return &form.rect_cut_thickness;
    case field::min_break: return &form.min_break;
    case field::max_cut_length: return &form.max_cut_length;
    case field::min_useful_size: return &form.min_useful_size;
    case field::height_tolerance: return &form.height_tolerance;
    case field::ts_cut_thickness: return &form.ts_cut_thickness;
    case field::ts_resolution: return &form.ts_resolution;
    case field::ts_precision: return &form.ts_precision;
    case field::linking_distance: return &form.linking_distance;
    // The thread count is an int in the form and has no text to point to, so it falls through to
    // the null return.
    case field::threads: break;
    }
    return nullptr;
}

// ---- sizes accepted and normalised before the dialog closes ----

struct t_size_case {
    // Becomes the suffix of the generated test name, so it has to be unique within the table and
    // consist of letters, digits and underscores. The same holds for the name in the other case
    // structs.
    const char* name;
    field target;
    const char* typed;
    // Index into k_fraction_items: 0 is "1/2", 2 is "1/8", 3 is "1/16".
    int fraction_index;
    // The text the field must hold after the check, in the form the user would see it.
    const char* shown;
};

class technical_form_sizes : public technical_form, public testing::WithParamInterface<t_size_case> {};

// The check is both validator and normaliser, so the test types a text, runs the check and then
// reads the same string again. Rounding goes upwards: "1 1/3" with sixteenths is 5.33 sixteenths
// over 1, which becomes 6/16 and is reduced to "1 3/8".
TEST_P(technical_form_sizes, are_rounded_up_to_the_chosen_fraction_and_written_back)
{
    const t_size_case& c = GetParam();
    t_technical_settings_form form;
    form.fraction_index = c.fraction_index;
    *text_of(form, c.target) = c.typed;
    EXPECT_TRUE(check(form).empty());
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(*text_of(form, c.target), c.shown);
}

// Worked values: "5/16" is 2.5 eighths, rounded up to 3 and written with its zero whole part as "0
// 3/8"; "31/32" is 15.5 sixteenths, which rounds to 16/16 and carries into "1". A decimal such as
// "0.3" is not forced onto the fraction grid. An empty or blank size is accepted and becomes "0".
INSTANTIATE_TEST_SUITE_P(
    all, technical_form_sizes,
    testing::Values(t_size_case{"third_to_sixteenths", field::rect_cut_thickness, "1 1/3", 3, "1 3/8"},
                    t_size_case{"decimal_stays", field::rect_cut_thickness, "0.3", 3, "0.3"},
                    t_size_case{"third_to_halves", field::min_break, "1 1/3", 0, "1 1/2"},
                    t_size_case{"empty_max_cut_length", field::max_cut_length, "", 3, "0"},
                    t_size_case{"blank_max_cut_length", field::max_cut_length, "   ", 3, "0"},
                    t_size_case{"empty_height_tolerance", field::height_tolerance, "", 3, "0"},
                    t_size_case{"trailing_blanks", field::min_useful_size, "12 ", 3, "12"},
                    t_size_case{"fraction_alone_to_eighths", field::min_useful_size, "5/16", 2, "0 3/8"},
                    t_size_case{"fraction_carried_into_whole", field::height_tolerance, "31/32", 3, "1"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- refused fields: one message each, the field named ----

struct t_refusal_case {
    const char* name;
    field target;
    const char* typed;
};

class technical_form_refusals : public technical_form, public testing::WithParamInterface<t_refusal_case> {};

// The other fields keep their defaults, so comparing against a vector of one field also proves
// that the defaults themselves pass and that one bad text does not spoil its neighbours.
TEST_P(technical_form_refusals, show_invalid_number_with_the_text_and_fail_that_field)
{
    const t_refusal_case& c = GetParam();
    t_technical_settings_form form;
    *text_of(form, c.target) = c.typed;
    EXPECT_EQ(check(form), std::vector<field>{c.target});
    // ASSERT rather than EXPECT, because the lines below index messages_[0] and must not run on an
    // empty vector.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].caption, "Message");
    EXPECT_EQ(messages_[0].text, std::string("Invalid number: ") + c.typed);
    EXPECT_EQ(*text_of(form, c.target), c.typed) << "a refused text stays as typed";
}

// The cases cover several ways to fail: text that is no number, a number with a tail, a sign, a
// zero denominator, non-finite values and values out of bounds. The raster height has to lie above
// 0.000001, so 0, 1e-7 and 1e-310 are all too small. The linking distance may be 0 but not exceed
// 1e15, so 2e15 fails although it is finite.
INSTANTIATE_TEST_SUITE_P(
    all, technical_form_refusals,
    testing::Values(t_refusal_case{"negative_resolution", field::ts_resolution, "-1"},
                    t_refusal_case{"resolution_with_a_letter", field::ts_resolution, "2x"},
                    t_refusal_case{"zero_resolution", field::ts_resolution, "0"},
                    t_refusal_case{"resolution_a_file_writes_as_zero", field::ts_resolution, "1e-7"},
                    t_refusal_case{"denormal_resolution", field::ts_resolution, "1e-310"},
                    t_refusal_case{"infinite_resolution", field::ts_resolution, "inf"},
                    t_refusal_case{"resolution_not_a_number", field::ts_resolution, "nan"},
                    t_refusal_case{"negative_cut_thickness", field::ts_cut_thickness, "-0.5"},
                    t_refusal_case{"words_as_precision", field::ts_precision, "fine"},
                    t_refusal_case{"negative_rect_cut_thickness", field::rect_cut_thickness, "-1"},
                    t_refusal_case{"letters_in_a_size", field::min_break, "2x"},
                    t_refusal_case{"zero_denominator", field::max_cut_length, "1/0"},
                    t_refusal_case{"negative_fraction", field::height_tolerance, "-1/2"},
                    // The linking distance as the precision: a gap the DXF import can use.
                    t_refusal_case{"linking_distance_not_a_number", field::linking_distance, "nan"},
                    t_refusal_case{"negative_linking_distance", field::linking_distance, "-1"},
                    t_refusal_case{"infinite_linking_distance", field::linking_distance, "inf"},
                    t_refusal_case{"huge_linking_distance", field::linking_distance, "1e308"},
                    t_refusal_case{"linking_distance_beyond_any_drawing", field::linking_distance, "2e15"},
                    t_refusal_case{"linking_distance_with_a_unit", field::linking_distance, "0.2mm"},
                    t_refusal_case{"words_as_linking_distance", field::linking_distance, "far"}),
    [](const auto& info) { return std::string(info.param.name); });

// Linking distances the DXF import can use pass and reach the parameters as typed: 0 joins
// only ends that meet, the largest coordinate any drawing holds is the bound.
struct t_linking_case {
    const char* name;
    const char* typed;
    // The number expected in p.dxf.linking_distance after the form is applied.
    double applied;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to live in the namespace
// of the type. Without it a failing case would be printed as the raw bytes of the struct, pointers
// included.
void PrintTo(const t_linking_case& c, std::ostream* out) { *out << c.name; }

class technical_form_linking : public technical_form, public testing::WithParamInterface<t_linking_case> {};

TEST_P(technical_form_linking, a_usable_distance_passes_and_is_applied)
{
    const t_linking_case& c = GetParam();
    t_technical_parameters p;
    // A start value that no case types. If a case typed the number already shown, the control
    // would count as unchanged, nothing would be written, and the test would pass without having
    // applied anything.
    p.dxf.linking_distance = 0.5;
    t_technical_settings_form form = technical_settings_form(p, 8);
    // The copy has to be taken before the edit, since the set of changed controls comes from
    // comparing the edited form with it.
    const t_technical_settings_form shown = form;
    form.linking_distance = c.typed;
    EXPECT_TRUE(check(form).empty());
    // The streamed part is evaluated only when the assertion fails, that is when messages_ has an
    // element, so front() is not called on an empty vector. The same pattern is used further down.
    EXPECT_TRUE(messages_.empty()) << messages_.front().text;
    apply_technical_settings_form(form, changed_technical_controls(form, shown), p);
    // Exact comparison is right here: the typed text and the literal in the table denote the same
    // decimal and so give the same double.
    EXPECT_EQ(p.dxf.linking_distance, c.applied);
}

INSTANTIATE_TEST_SUITE_P(all, technical_form_linking,
                         testing::Values(t_linking_case{"the_default", "0.01", 0.01},
                                         t_linking_case{"zero", "0", 0.0},
                                         t_linking_case{"trailing_blanks", "0.05 ", 0.05},
                                         t_linking_case{"the_largest_coordinate", "1e15", 1e15}),
                         [](const auto& info) { return std::string(info.param.name); });

// Zero is the lower bound of these three fields and belongs to their range, unlike the raster
// height, for which "0" is among the refused cases.
TEST_F(technical_form, zero_cut_thickness_and_precision_are_accepted)
{
    t_technical_settings_form form;
    form.ts_cut_thickness = "0";
    form.ts_precision = "0";
    form.rect_cut_thickness = "0";
    EXPECT_TRUE(check(form).empty());
}

// The check does not stop at the first bad field. It collects them all, emits one message for each
// in the order of the returned list, and still normalises the good fields, so the user sees every
// problem in one go.
TEST_F(technical_form, two_bad_sizes_and_one_bad_decimal_give_three_messages_in_field_order)
{
    t_technical_settings_form form;
    form.rect_cut_thickness = "-1";
    form.min_useful_size = "abc";
    form.ts_precision = "-2";
    form.max_cut_length = "";  // normalised although other fields fail
    EXPECT_EQ(check(form), (std::vector<field>{field::rect_cut_thickness, field::min_useful_size, field::ts_precision}));
    ASSERT_EQ(messages_.size(), 3u);
    EXPECT_EQ(messages_[0].text, "Invalid number: -1");
    EXPECT_EQ(messages_[1].text, "Invalid number: abc");
    EXPECT_EQ(messages_[2].text, "Invalid number: -2");
    EXPECT_EQ(form.max_cut_length, "0");
}

TEST_F(technical_form, a_thread_count_outside_the_processors_is_refused)
{
    // One value just below the range, one negative and one just above it; the accepted 8 after the
    // loop pins the upper end as inclusive.
    for (int threads : {0, -3, 9}) {
        // The sink keeps adding to the same vector, so without this the count of one message would
        // fail from the second round on.
        messages_.clear();
        t_technical_settings_form form;
        form.threads = threads;
        EXPECT_EQ(check(form, 8), std::vector<field>{field::threads}) << threads;
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].text, "Invalid number: " + std::to_string(threads));
    }
    t_technical_settings_form form;
    form.threads = 8;
    EXPECT_TRUE(check(form, 8).empty());
}

struct t_range_case {
    int processors;
    int max;
};

// A processor count of 0 or -1 stands for an unknown machine. The range then becomes 1 to 2
// instead of an empty one such as 1 to 0, so the spin control still has valid values.
TEST(technical_threads_range, runs_from_one_to_the_processor_count_and_two_when_unknown)
{
    for (const t_range_case c : {t_range_case{8, 8}, t_range_case{1, 1}, t_range_case{64, 64},
                                 t_range_case{-1, 2}, t_range_case{0, 2}}) {
        const t_int_range range = threads_range(c.processors);
        EXPECT_EQ(range.min, 1) << c.processors;
        EXPECT_EQ(range.max, c.max) << c.processors;
    }
}

// ---- the parameters shown and written back ----

TEST(technical_form_items, starting_corner_literals_and_fractions_are_fixed)
{
    // The spelling is pinned character for character, including the underscore in the second item
    // where the others have a hyphen, and so is the order, because the position is what gets
    // selected.
    EXPECT_STREQ(k_starting_corner_items[0], "bottom-left");
    EXPECT_STREQ(k_starting_corner_items[1], "bottom_right");
    EXPECT_STREQ(k_starting_corner_items[2], "top-right");
    EXPECT_STREQ(k_starting_corner_items[3], "top-left");
    // Copied into strings so that EXPECT_EQ compares the characters and not pointers. Comparing
    // whole vectors also fixes the number of items at five.
    const std::vector<std::string> fractions(k_fraction_items.begin(), k_fraction_items.end());
    EXPECT_EQ(fractions, (std::vector<std::string>{"1/2", "1/4", "1/8", "1/16", "1/32"}));
}

// Stored values outside a control's range are adapted for display in two ways. Spins are clamped:
// 64 threads on 8 processors show 8, and 0 stages show k_stages_min. Choices fall back to a fixed
// item: a fraction index of 9 shows 3, not the last index 4. Only the form is adapted here; the
// parameters are just read.
TEST_F(technical_form, shows_the_parameters_and_brings_stored_values_into_the_controls_ranges)
{
    t_technical_parameters p;
    p.true_shape.cutter_diameter = 0.25;
    p.true_shape.resolution = 2.5;
    p.true_shape.precision = 1e-6;
    p.true_shape.starting_direction = 5;
    p.true_shape.starting_corner = 2;
    p.true_shape.num_threads = 64;
    p.true_shape.optimization_level = 500;
    // The arguments are numerator, denominator and whole part, so this is 1 3/8.
    p.rectangular.cutter_thickness = t_mixed_number(3, 8, 1.0);
    p.rectangular.number_of_stages = 0;
    p.rectangular.which_optimization_engine = 2;
    p.round_to_fractional_index = 9;
    p.dxf.linking_distance = 0.01;
    const t_technical_settings_form form = technical_settings_form(p, 8);
    EXPECT_EQ(form.ts_cut_thickness, "0.25");
    EXPECT_EQ(form.ts_resolution, "2.5");
    // The decimals are shown as "%g" prints them, with at most six significant digits, hence the
    // exponent form for 1e-6.
    EXPECT_EQ(form.ts_precision, "1e-06");
    EXPECT_EQ(form.starting_direction, 0) << "a direction of 2 or more shows Horizontal";
    EXPECT_EQ(form.starting_corner, 2);
    EXPECT_EQ(form.threads, 8);
    EXPECT_EQ(form.level, k_level_max);
    EXPECT_EQ(form.rect_cut_thickness, "1 3/8");
    EXPECT_EQ(form.stages, k_stages_min);
    EXPECT_EQ(form.optimization_type, 2);
    EXPECT_EQ(form.fraction_index, 3);
    EXPECT_EQ(form.linking_distance, "0.01");
}

// A value the radio box has no item for shows its first item and is kept through OK; the user
// picking an item, even the one shown, writes it.
TEST_F(technical_form, a_stored_starting_direction_of_5_is_kept_until_the_user_picks_a_direction)
{
    t_technical_parameters p;
    p.true_shape.starting_direction = 5;
    t_technical_settings_form form = technical_settings_form(p, 4);
    const t_technical_settings_form shown = form;
    const t_technical_controls changed = changed_technical_controls(form, shown);
    EXPECT_TRUE(changed.none());
    // The set of changed controls is passed along, so the check knows which texts the user touched
    // and which merely show a stored value.
    ASSERT_TRUE(check_technical_settings_form(form, 4, changed).empty());
    apply_technical_settings_form(form, changed, p);
    EXPECT_EQ(p.true_shape.starting_direction, 5);

    t_technical_controls picked;
    // The set is indexed by the numeric value of the enumerator. Marking the control by hand
    // models a click on the item already selected, which a comparison of two forms cannot detect.
    picked.set(static_cast<std::size_t>(t_technical_control::starting_direction));
    // What gets written depends on the set, not on a difference in the form: the form is the same
    // as in the call above, yet this time the stored 5 is replaced by the displayed 0.
    apply_technical_settings_form(form, picked, p);
    EXPECT_EQ(p.true_shape.starting_direction, 0) << "Horizontal, the item shown, picked";
}

// The conversion of a decimal field; the check refuses a number with a tail before it comes to
// that, in the linking distance as in the true-shape fields.
TEST_F(technical_form, an_empty_decimal_keeps_the_parameter_and_a_number_with_a_tail_gives_the_number)
{
    t_technical_parameters p;
    p.true_shape.resolution = 3.0;
    p.dxf.linking_distance = 0.5;
    t_technical_settings_form form = technical_settings_form(p, 4);
    const t_technical_settings_form shown = form;
    // An emptied field differs from the shown text and therefore counts as changed, yet there is
    // no number to convert, so the apply step leaves the parameter alone.
    form.ts_resolution = "";
    form.linking_distance = "";
    ASSERT_TRUE(check(form, 4).empty()) << "an empty decimal passes";
    apply_technical_settings_form(form, changed_technical_controls(form, shown), p);
    EXPECT_DOUBLE_EQ(p.dxf.linking_distance, 0.5);
    // Applied without running the check first, to reach the conversion itself. It reads the
    // leading number, 0.2, and ignores the rest.
    form.linking_distance = "0.2mm";
    apply_technical_settings_form(form, changed_technical_controls(form, shown), p);
    // The resolution text is still empty and still counts as changed, so this second apply shows
    // again that 3.0 survives.
    EXPECT_DOUBLE_EQ(p.true_shape.resolution, 3.0);
    EXPECT_DOUBLE_EQ(p.dxf.linking_distance, 0.2);
    // No leading number at all, so the parameter keeps 0.2 from the previous apply rather than
    // going back to 0.5 or to zero.
    form.linking_distance = "far";
    apply_technical_settings_form(form, changed_technical_controls(form, shown), p);
    EXPECT_DOUBLE_EQ(p.dxf.linking_distance, 0.2);
}

// The dialog has one control for each of these values while the parameters hold two copies. Level
// and threads go to both true_shape and rectangular; the minimal break goes to both the width and
// the 2D length. Updating one copy alone would let the two drift apart.
TEST_F(technical_form, the_shared_level_and_threads_and_the_minimal_break_reach_both_places)
{
    t_technical_parameters p;
    t_technical_settings_form form = technical_settings_form(p, 8);
    const t_technical_settings_form shown = form;
    form.level = 37;
    form.threads = 6;
    form.min_break = "2 1/4";
    ASSERT_TRUE(check(form).empty());
    apply_technical_settings_form(form, changed_technical_controls(form, shown), p);
    EXPECT_EQ(p.true_shape.optimization_level, 37);
    EXPECT_EQ(p.rectangular.optimization_level, 37);
    EXPECT_EQ(p.true_shape.num_threads, 6);
    EXPECT_EQ(p.rectangular.num_threads, 6);
    // 2 1/4 again as numerator, denominator and whole part, compared by value through is_equal.
    EXPECT_TRUE(p.rectangular.minimal_break_width.is_equal(t_mixed_number(1, 4, 2.0)));
    EXPECT_TRUE(p.rectangular.minimal_break_length_2d.is_equal(t_mixed_number(1, 4, 2.0)));
}

// ---- what the controls cannot show is kept ----

// A parameters file holding values its readers take and the dialog's controls cannot show: no
// radio item, outside a spin or the fraction box, two groups apart under one shared control,
// more digits than "%g" shows, a fraction finer than the dialog's. OK without a change writes
// the file again byte for byte, and shows no message.
struct t_stored_value_case {
    const char* name;
    const char* body;  // the children of "technical_parameters"
};
void PrintTo(const t_stored_value_case& c, std::ostream* out) { *out << c.name; }

// Opened in binary mode so that line ends are compared as they are on disk. A file that cannot be
// opened yields an empty string, which is why written_file checks the result of the save before
// reading.
std::string read_whole_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class technical_form_stored_values : public technical_form,
                                     public testing::WithParamInterface<t_stored_value_case> {
protected:
    void SetUp() override
    {
        // The process id and the case name keep cases apart when several test processes run at
        // once.
        folder_ = std::filesystem::temp_directory_path() /
                  ("velmora_stored_values_" + std::to_string(getpid()) + "_" + GetParam().name);
        std::filesystem::create_directories(folder_);
    }
    // TearDown also runs after a failed ASSERT in the test body, so the folder is removed in that
    // case too.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The parameters the file of the case's body reads as, written back as the program writes them.
    t_technical_parameters read_case(std::string& written)
    {
        const std::filesystem::path in = folder_ / "in.xml";
        // The stream is a temporary: it is destroyed at the end of this statement, which flushes
        // and closes the file before the load below opens it.
        std::ofstream(in) << "<?xml version=\"1.0\"?>\n<data><technical_parameters>" << GetParam().body
                          << "</technical_parameters></data>\n";
        t_technical_parameters p;
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function with a return type.
        EXPECT_TRUE(load_technical_parameters(p, in.string()));
        // The baseline is the file after one load and save, not the handwritten input. Defaults
        // and any value the reader replaces are then the same on both sides, and a difference can
        // come only from the trip through the form.
        written = written_file(p, "before.xml");
        return p;
    }

    std::string written_file(const t_technical_parameters& p, const char* name)
    {
        const std::filesystem::path file = folder_ / name;
        EXPECT_TRUE(save_technical_parameters(p, file.string()));
        return read_whole_file(file);
    }

    std::filesystem::path folder_;
};

// Runs the sequence of pressing OK untouched: fill the form, copy it, derive the changed set,
// check, apply, save. Each step is asserted separately, so a failure tells whether the comparison,
// the check or the apply step disturbed the value.
TEST_P(technical_form_stored_values, pass_ok_without_a_change_as_they_were)
{
    std::string before;
    t_technical_parameters p = read_case(before);
    t_technical_settings_form form = technical_settings_form(p, 8);
    const t_technical_settings_form shown = form;
    const t_technical_controls changed = changed_technical_controls(form, shown);
    EXPECT_TRUE(changed.none());
    // With an empty set the check must neither refuse nor rewrite. A stored "1 1/3" would
    // otherwise be rounded to "1 3/8", and the comparison with shown below would fail.
    EXPECT_TRUE(check_technical_settings_form(form, 8, changed).empty());
    EXPECT_TRUE(messages_.empty()) << messages_.front().text;
    EXPECT_EQ(form, shown) << "no text normalised";
    apply_technical_settings_form(form, changed, p);
    EXPECT_EQ(written_file(p, "after.xml"), before);
}

// Each body holds values that would be lost if the shown text were written back. For example,
// 0.123456789 shows as 0.123457; levels of 150 and 20 share one spin, which can show just one of
// them; and a resolution of 0.0000010000001 shows as 1e-06, a text the check refuses when typed.
const t_stored_value_case k_stored_value_cases[] = {
    {"first_direction_both", "<rectangular><first_direction_multi_stages>2</first_direction_multi_stages></rectangular>"},
    {"waste_at_the_end_of_the_sheet", "<rectangular><waste_type>2</waste_type></rectangular>"},
    {"one_stage", "<rectangular><which_optimization_engine>2</which_optimization_engine>"
                  "<number_of_stages>1</number_of_stages></rectangular>"},
    {"no_stage_read_as_one", "<rectangular><number_of_stages>0</number_of_stages></rectangular>"},
    {"fifty_stages", "<rectangular><number_of_stages>50</number_of_stages></rectangular>"},
    {"engine_without_an_item", "<rectangular><which_optimization_engine>7</which_optimization_engine></rectangular>"},
    {"fraction_without_an_item", "<round_to_fractional_index>9</round_to_fractional_index>"},
    {"levels_apart", "<rectangular><optimization_level>150</optimization_level></rectangular>"
                     "<true_shape><optimization_level>20</optimization_level></true_shape>"},
    {"threads_apart_and_beyond_the_processors",
     "<rectangular><num_threads>0</num_threads></rectangular><true_shape><num_threads>64</num_threads></true_shape>"},
    {"decimals_beyond_six_digits",
     "<true_shape><cutter_diameter>0.123456789</cutter_diameter><precision>0.00000012345</precision>"
     "<resolution>2.718281828</resolution></true_shape><dxf><linking_distance>0.0123456789</linking_distance></dxf>"},
    {"resolution_shown_as_the_bound", "<true_shape><resolution>0.0000010000001</resolution></true_shape>"},
    {"sizes_finer_than_the_fraction",
     "<rectangular><cutter_thickness>1 1/3</cutter_thickness><minimal_break_width>5/64</minimal_break_width>"
     "<minimal_break_length_2d>7</minimal_break_length_2d><size_tolerance>0.03125</size_tolerance>"
     "<maximal_cut_length>1000 1/5</maximal_cut_length></rectangular>"},
};
INSTANTIATE_TEST_SUITE_P(all, technical_form_stored_values, testing::ValuesIn(k_stored_value_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A strategy or a linking distance technical.xml holds out of bounds comes to the dialog as the
// default the reader took: the controls show it, and OK without a change writes it, so a run and
// a DXF Load get what the dialog shows (a strategy of 3 ran nothing behind "From edge to edge",
// a linking distance of nan left every chained contour of a drawing out).
struct t_read_setting_case {
    const char* name;
    const char* body;  // the children of "technical_parameters"
    int optimization_type;         // the radio item shown
    const char* linking_distance;  // the field shown
    const char* written;           // what OK without a change writes, an element of the file
};
void PrintTo(const t_read_setting_case& c, std::ostream* out) { *out << c.name; }

class technical_form_read_settings : public technical_form,
                                     public testing::WithParamInterface<t_read_setting_case> {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("velmora_read_settings_" + std::to_string(getpid()) + "_" + GetParam().name);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

// Follows one setting all the way: the reader decides on a value, the form shows it, and an
// untouched OK saves it. The file must then hold the value that was shown, not the one originally
// read from disk.
TEST_P(technical_form_read_settings, show_and_keep_what_the_reader_took)
{
    const t_read_setting_case& c = GetParam();
    const std::filesystem::path in = folder_ / "technical.xml";
    std::ofstream(in) << "<?xml version=\"1.0\"?>\n<data><technical_parameters>" << c.body
                      << "</technical_parameters></data>\n";
    t_technical_parameters p;
    ASSERT_TRUE(load_technical_parameters(p, in.string()));
    t_technical_settings_form form = technical_settings_form(p, 8);
    EXPECT_EQ(form.optimization_type, c.optimization_type);
    EXPECT_EQ(form.linking_distance, c.linking_distance);
    // The multiple stages group has to follow the item shown, so a strategy that was replaced by 0
    // leaves it disabled.
    EXPECT_EQ(multi_stage_group_enabled(form.optimization_type), c.optimization_type == 2);
    const t_technical_settings_form shown = form;
    const t_technical_controls changed = changed_technical_controls(form, shown);
    ASSERT_TRUE(check_technical_settings_form(form, 8, changed).empty());
    apply_technical_settings_form(form, changed, p);
    const std::filesystem::path saved = folder_ / "saved.xml";
    ASSERT_TRUE(save_technical_parameters(p, saved.string()));
    const std::string written = read_whole_file(saved);
    // Searches for one element instead of comparing the whole file, so the test does not depend on
    // the other parameters. On failure the complete file is printed.
    EXPECT_NE(written.find(c.written), std::string::npos) << written;
}

// The rejected inputs end at strategy 0 or linking distance 0.01; the valid ones, strategy 2 and
// distances 0 and 0.05, show that good values are not replaced as well. The screen and the file
// format differ: 0.01 is shown as "0.01" and written as "0.010000".
const t_read_setting_case k_read_setting_cases[] = {
    {"strategy_three", "<rectangular><which_optimization_engine>3</which_optimization_engine></rectangular>", 0,
     "0.01", "<which_optimization_engine>0</which_optimization_engine>"},
    {"strategy_negative", "<rectangular><which_optimization_engine>-1</which_optimization_engine></rectangular>", 0,
     "0.01", "<which_optimization_engine>0</which_optimization_engine>"},
    {"strategy_a_byte", "<rectangular><which_optimization_engine>255</which_optimization_engine></rectangular>", 0,
     "0.01", "<which_optimization_engine>0</which_optimization_engine>"},
    {"strategy_a_word", "<rectangular><which_optimization_engine>abc</which_optimization_engine></rectangular>", 0,
     "0.01", "<which_optimization_engine>0</which_optimization_engine>"},
    {"strategy_multiple_stages", "<rectangular><which_optimization_engine>2</which_optimization_engine></rectangular>",
     2, "0.01", "<which_optimization_engine>2</which_optimization_engine>"},
    {"linking_not_a_number", "<dxf><linking_distance>nan</linking_distance></dxf>", 0, "0.01",
     "<linking_distance>0.010000</linking_distance>"},
    {"linking_negative", "<dxf><linking_distance>-1</linking_distance></dxf>", 0, "0.01",
     "<linking_distance>0.010000</linking_distance>"},
    {"linking_infinite", "<dxf><linking_distance>inf</linking_distance></dxf>", 0, "0.01",
     "<linking_distance>0.010000</linking_distance>"},
    {"linking_huge", "<dxf><linking_distance>1e308</linking_distance></dxf>", 0, "0.01",
     "<linking_distance>0.010000</linking_distance>"},
    {"linking_zero", "<dxf><linking_distance>0</linking_distance></dxf>", 0, "0",
     "<linking_distance>0.000000</linking_distance>"},
    {"linking_as_written", "<dxf><linking_distance>0.050000</linking_distance></dxf>", 0, "0.05",
     "<linking_distance>0.050000</linking_distance>"},
};
INSTANTIATE_TEST_SUITE_P(all, technical_form_read_settings, testing::ValuesIn(k_read_setting_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Changing one control writes its own parameters and nothing else; picking the item a control
// showed for a value it has no item for writes that item.
TEST_F(technical_form, a_changed_control_writes_only_its_own_parameters)
{
    t_technical_parameters p;
    // These values have no item of their own or differ between the groups, so an apply step that
    // wrote untouched controls would change them: the two levels of 150 and 20 would become equal,
    // for instance.
    p.rectangular.first_direction_multi_stages = 2;
    p.rectangular.waste_type = 2;
    p.rectangular.number_of_stages = 1;
    p.rectangular.optimization_level = 150;
    p.true_shape.optimization_level = 20;
    t_technical_settings_form form = technical_settings_form(p, 8);
    const t_technical_settings_form shown = form;
    form.stages = 4;
    t_technical_controls changed = changed_technical_controls(form, shown);
    changed.set(static_cast<std::size_t>(t_technical_control::first_direction));  // picked, Horizontal again
    ASSERT_TRUE(check_technical_settings_form(form, 8, changed).empty());
    // Copied before the apply step, then given just the two changes wanted. The stored first
    // direction of 2 becomes 0 because the control was picked while showing item 0.
    t_technical_parameters expected = p;
    expected.rectangular.number_of_stages = 4;
    expected.rectangular.first_direction_multi_stages = 0;
    apply_technical_settings_form(form, changed, p);
    // Both parameter sets are compared through their XML text instead of member by member, so an
    // unwanted change in any parameter that is written to the file is noticed, without listing
    // them here.
    pugi::xml_document applied;
    pugi::xml_document wanted;
    write_technical_parameters_xml(p, applied.append_child("technical_parameters"));
    write_technical_parameters_xml(expected, wanted.append_child("technical_parameters"));
    std::ostringstream applied_text;
    std::ostringstream wanted_text;
    applied.save(applied_text);
    wanted.save(wanted_text);
    EXPECT_EQ(applied_text.str(), wanted_text.str());
}

// Every control changed from its default, applied, written to "technical.xml", read back and
// shown again: the same form.
TEST_F(technical_form, values_round_trip_through_the_technical_settings_file)
{
    // Starts from a default form instead of one filled from parameters. There is no shown copy to
    // compare with, which is why the apply step below is given every control.
    t_technical_settings_form form;
    form.ts_cut_thickness = "0.75";
    form.ts_resolution = "0.5";
    form.ts_precision = "0.001";
    form.cuts_overlap = 1;
    form.part_in_part = true;
    form.starting_corner = 3;
    form.starting_direction = 1;
    form.rect_cut_thickness = "1 1/3";
    form.min_break = "4";
    form.fraction_index = 3;
    form.max_cut_length = "2000";
    form.min_useful_size = "50.5";
    form.waste_type = 1;
    form.optimization_type = 2;
    form.first_direction = 1;
    form.stages = 7;
    form.same_height = true;
    form.height_tolerance = "1/2";
    form.single_piece_strips = true;
    form.linking_distance = "0.05";
    form.mix_layers = true;
    form.level = 120;
    form.threads = 3;
    // Has to come before both the apply step and the final comparison: it rewrites "1 1/3" to "1
    // 3/8" in form, and that normalised text is what the file can give back.
    ASSERT_TRUE(check(form).empty());
    t_technical_parameters p;
    apply_technical_settings_form(form, every_technical_control(), p);

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("velmora_technical_form_" + std::to_string(getpid()) + ".xml");
    ASSERT_TRUE(save_technical_parameters(p, file.string()));
    t_technical_parameters read;
    ASSERT_TRUE(load_technical_parameters(read, file.string()));
    std::filesystem::remove(file);
    const t_technical_settings_form shown = technical_settings_form(read, 8);
    // Compares whole forms, so a control that is lost while applying, saving, loading or showing
    // makes the test fail.
    EXPECT_EQ(shown, form);
    EXPECT_EQ(shown.rect_cut_thickness, "1 3/8");
}

// Every decimal the dialog takes is written so that it reads back as the number OK applied: from
// a project file, whose load holds the raster height to the same bound as the dialog, and from
// "technical.xml". Six decimals would write a height of 0.0000012 as 0.000001, which the load
// refuses, and a cutter of 0.0000004 as 0.
struct t_accepted_decimal_case {
    const char* name;
    // Pointer to the form's text member, which lets one test body type into a different field for
    // each case.
    std::string t_technical_settings_form::*text;
    // Reads the parameter that belongs to that text. The pair has to match, otherwise the test
    // would compare a number the typed text never reached.
    double (*parameter)(const t_technical_parameters&);
    const char* typed;
};
void PrintTo(const t_accepted_decimal_case& c, std::ostream* out) { *out << c.name; }

double resolution_of(const t_technical_parameters& p) { return p.true_shape.resolution; }
double cutter_of(const t_technical_parameters& p) { return p.true_shape.cutter_diameter; }
double precision_of(const t_technical_parameters& p) { return p.true_shape.precision; }
double linking_distance_of(const t_technical_parameters& p) { return p.dxf.linking_distance; }

class technical_form_accepted_decimals : public technical_form,
                                         public testing::WithParamInterface<t_accepted_decimal_case> {};

TEST_P(technical_form_accepted_decimals, read_back_from_a_project_and_the_settings_file)
{
    const t_accepted_decimal_case& c = GetParam();
    t_technical_settings_form form;
    // The member access binds tighter than the pointer-to-member operator, so this reads as
    // form.*(c.text).
    form.*c.text = c.typed;
    ASSERT_TRUE(check(form).empty()) << c.typed;
    t_technical_parameters applied;
    apply_technical_settings_form(form, every_technical_control(), applied);
    // The reference is the number the form really applied, so the test measures the loss in the
    // files and not in the conversion of the typed text.
    const double value = c.parameter(applied);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmora_accepted_decimals_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string project = (folder / "project.xml").string();
    const std::string settings = (folder / "technical.xml").string();
    t_parts_list parts;
    t_stock_list stock;
    // Of the contents passed here, only the technical parameters go with true; parts and stock are
    // empty lists passed with false. The load below mirrors this.
    ASSERT_TRUE(save_project(project, parts, false, stock, false, applied, true, nullptr, nullptr, nullptr, false,
                             nullptr, nullptr));
    ASSERT_TRUE(save_technical_parameters(applied, settings));
    t_technical_parameters from_project;
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list true_shape;
    t_project_read_result detail;
    const int32_t loaded = load_project(project, parts, false, stock, false, from_project, true, rectangular, false,
                                        linear, true_shape, false, nullptr, false, &detail);
    t_technical_parameters from_settings;
    const bool settings_loaded = load_technical_parameters(from_settings, settings);
    // Both loads are finished and their results kept in locals, so the folder can go before the
    // assertions below, which may leave the test early.
    std::filesystem::remove_all(folder);

    // A load counts as successful only at 1. On any other result the message names the place of
    // the refused value.
    ASSERT_EQ(loaded, 1) << refused_value_place(detail.refused);
    // Exact equality on purpose: the text in the file must carry enough digits to give back the
    // same double, not just a close one.
    EXPECT_EQ(c.parameter(from_project), value);
    ASSERT_TRUE(settings_loaded);
    EXPECT_EQ(c.parameter(from_settings), value);
}

// The values sit where a fixed count of decimals fails. 0.0000010001 would shrink to 0.000001 and
// drop out of the accepted range, 1e-9 would become 0, and 0.333333333333333 would lose nine of
// its fifteen digits. "1.49999e-06" has the shape the dialog itself displays, so retyping a shown
// value is covered too.
INSTANTIATE_TEST_SUITE_P(
    all, technical_form_accepted_decimals,
    testing::Values(
        t_accepted_decimal_case{"resolution_of_the_report", &t_technical_settings_form::ts_resolution, resolution_of,
                                "0.0000012"},
        t_accepted_decimal_case{"resolution_just_above_the_bound", &t_technical_settings_form::ts_resolution,
                                resolution_of, "0.0000010001"},
        t_accepted_decimal_case{"resolution_as_the_dialog_shows_it", &t_technical_settings_form::ts_resolution,
                                resolution_of, "1.49999e-06"},
        t_accepted_decimal_case{"resolution_of_two_millionths", &t_technical_settings_form::ts_resolution,
                                resolution_of, "0.000002"},
        t_accepted_decimal_case{"resolution_with_many_digits", &t_technical_settings_form::ts_resolution,
                                resolution_of, "0.333333333333333"},
        t_accepted_decimal_case{"cutter_below_six_decimals", &t_technical_settings_form::ts_cut_thickness, cutter_of,
                                "0.0000004"},
        t_accepted_decimal_case{"precision_below_six_decimals", &t_technical_settings_form::ts_precision,
                                precision_of, "1e-9"},
        t_accepted_decimal_case{"linking_distance_below_six_decimals", &t_technical_settings_form::linking_distance,
                                linking_distance_of, "0.0000005"}),
    [](const auto& info) { return std::string(info.param.name); });

// "technical.xml" of an earlier release holds the raster height with six decimals: 0.000001 for
// one it held at 0.0000012, a height the dialog refuses. It reads as the nearest height the
// dialog takes, which the dialog shows as it is and takes again on OK without a change.
TEST_F(technical_form, an_earlier_releases_six_decimal_height_is_taken_again_by_the_dialog)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("velmora_technical_old_" + std::to_string(getpid()) + ".xml");
    t_technical_parameters written;
    // Six decimals hold 0.5 exactly, so the saved element has a predictable text that can be found
    // and replaced below.
    written.true_shape.resolution = 0.5;
    ASSERT_TRUE(save_technical_parameters(written, file.string()));
    std::string text;
    {
        // The inner block closes the input stream before the same file is opened for writing
        // further down.
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t at = text.find("<resolution>0.500000</resolution>");
    // Must stop the test here: replace() throws when given npos as its position.
    ASSERT_NE(at, std::string::npos) << text;
    // 33 is the length of the element searched for: 12 for the opening tag, 8 for the number and
    // 13 for the closing tag.
    text.replace(at, 33, "<resolution>0.000001</resolution>");
    std::ofstream(file, std::ios::trunc) << text;

    t_technical_parameters read;
    ASSERT_TRUE(load_technical_parameters(read, file.string()));
    std::filesystem::remove(file);
    EXPECT_GT(read.true_shape.resolution, 1e-6);
    t_technical_settings_form form = technical_settings_form(read, 8);
    // The stored height has to stay above the bound even after rounding to six significant digits.
    // Had it been shown as "1e-06", the check on the next line would refuse the dialog's own text.
    EXPECT_EQ(form.ts_resolution, "1.00001e-06");
    EXPECT_TRUE(check(form).empty()) << "the text as shown, entered again";
    // Every control is marked, so the displayed text is really converted and written. With an
    // empty set the stored number would simply stay, and the assertion below would prove nothing.
    apply_technical_settings_form(form, every_technical_control(), read);
    EXPECT_GT(read.true_shape.resolution, 1e-6);
}

// The argument is the index of the optimization type, the same number the form keeps in
// optimization_type; 2 is multiple stages.
TEST(technical_form_stages, the_multiple_stages_group_is_enabled_only_for_multiple_stages)
{
    EXPECT_FALSE(multi_stage_group_enabled(0));
    EXPECT_FALSE(multi_stage_group_enabled(1));
    EXPECT_TRUE(multi_stage_group_enabled(2));
}

}  // namespace
