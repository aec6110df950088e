// Hostile input to the batch run: truncated projects, absurd counts and sizes, and a very long
// parts list. The answer is always a clean error (exit status 2 with the error file) or a clean
// run (exit status 0 with a readable output): never a crash, a sanitizer report or a hang, and
// the input file is never modified.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/batch_app.h"
#include "app/batch_run.h"
#include "core/file_io.h"
#include "optimizer/thread_caps.h"
#include "tests/app/batch_test_support.h"

using namespace batch_test;
using namespace std::chrono_literals;

namespace {

// ---- truncated projects ----

// Every prefix of the sample project that ends at a line break, and a cut inside every tenth
// line, read by the batch run in this process: each is refused with the error file, and no
// prefix file is changed.
TEST(BatchTruncatedInput, EveryPrefixIsRefusedCleanly) {
    const std::string whole = read_file(examples_dir() / "sample_project.xml");
    ASSERT_GT(whole.size(), 1000u);
    std::vector<size_t> cuts{0, 1};
    size_t line = 0;
    for (size_t at = whole.find('\n'); at != std::string::npos && at + 1 < whole.size(); at = whole.find('\n', at + 1)) {
        cuts.push_back(at + 1);
        if (++line % 10 == 0) cuts.push_back(at + 4);
    }
    const size_t end_tag = whole.rfind("</data>");
    ASSERT_NE(end_tag, std::string::npos);
    cuts.push_back(end_tag);
    cuts.push_back(end_tag + 6);

    t_application application;
    construct_application(application);
    init_application_common(application);
    t_scratch_dir dir;
    const fs::path input = dir / "in.xml";
    const fs::path error_file = dir / "result.xml";
    for (const size_t cut : cuts) {
        const std::string prefix = whole.substr(0, cut);
        write_file(input, prefix);
        const t_batch_outcome outcome = run_batch_mode(std::vector<std::string>{input.string(), error_file.string()});
        ASSERT_EQ(outcome.status, t_batch_status::input_unreadable) << "prefix of " << cut << " bytes";
        ASSERT_EQ(read_file(error_file), k_error_file_text) << "prefix of " << cut << " bytes";
        ASSERT_EQ(read_file(input), prefix) << "prefix of " << cut << " bytes";
        fs::remove(error_file);
    }
    exit_application_common(application);
}

// A few prefixes through the real program: exit status 2 and the error file.
class BatchTruncatedProcess : public ::testing::TestWithParam<double> {};

TEST_P(BatchTruncatedProcess, ExitsTwoWithTheErrorFile) {
    const std::string whole = read_file(examples_dir() / "sample_project.xml");
    const std::string prefix = whole.substr(0, static_cast<size_t>(GetParam() * static_cast<double>(whole.size())));
    t_scratch_dir dir;
    write_file(dir / "in.xml", prefix);
    const t_process_result result = run_velmora({"in.xml", "out.xml", "stop.flag"}, dir.path(), 60.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_EQ(result.exit_code, 2) << result.describe();
    EXPECT_EQ(read_file(dir / "out.xml"), k_error_file_text);
    EXPECT_EQ(read_file(dir / "in.xml"), prefix);
    EXPECT_NE(result.err.find("not well-formed"), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Fractions, BatchTruncatedProcess, ::testing::Values(0.1, 0.5, 0.9, 0.999));

// ---- what is no project file ----

// A device that never ends (/dev/zero) or a file far larger than any project is refused before
// it is read: exit status 2 with the error file, promptly and without a sanitizer report.
TEST(BatchNoProjectFile, EndlessOrHugeInputIsRefusedPromptly) {
    t_scratch_dir dir;
    {
        // Sparse: a byte over the bound costs no disk.
        write_file(dir / "huge.xml", "");
        fs::resize_file(dir / "huge.xml", k_largest_read_file + 1);
    }
    {
        write_file(dir / "283.xml", "");
        fs::resize_file(dir / "283.xml", std::uintmax_t{283} << 20);
    }
    // The file too large says why, with its size and the bound.
    const struct {
        std::string input;
        std::string reason;
    } cases[] = {
        {"/dev/zero", "the file cannot be opened"},
        {(dir / "huge.xml").string(), "the file is larger than a project may be, 257 MB > 256 MB"},
        {(dir / "283.xml").string(), "the file is larger than a project may be, 283 MB > 256 MB"},
    };
    for (const auto& [input, reason] : cases) {
        const t_process_result result = run_velmora({input, "out.xml"}, dir.path(), 60.0);
        ASSERT_TRUE(result.exited) << input << ": " << result.describe();
        EXPECT_EQ(result.exit_code, 2) << input << ": " << result.describe();
        EXPECT_FALSE(result.sanitizer_report()) << result.describe();
        EXPECT_EQ(result.err, "velmora: cannot read the input project (" + reason + "): " + input + "\n");
        EXPECT_EQ(read_file(dir / "out.xml"), k_error_file_text);
        fs::remove(dir / "out.xml");
    }
}

// ---- hostile values ----

struct t_hostile_case {
    const char* name;
    const char* replace;  // in the small project
    const char* with;
};

void PrintTo(const t_hostile_case& c, std::ostream* out) { *out << c.name; }

const char* const k_triangle_vertices = "<num_vertices>3</num_vertices>";
const char* const k_triangle_quantity = "<quantity>3</quantity>";
const char* const k_sheet_quantity = "<quantity>2</quantity>\n\t\t\t<label>Sheet A";
const char* const k_search_threads = "<num_threads>2</num_threads>\n\t\t</true_shape>";
const char* const k_level = "<optimization_level>1</optimization_level>";
const char* const k_resolution = "<resolution>1</resolution>";

class BatchHostileInput : public ::testing::TestWithParam<t_hostile_case> {};

// Each run gets a stop file argument; when the run still goes on after a few seconds (a huge
// level or count asks for a very long search), the stop file is created and the run must then
// end promptly and cleanly.
TEST_P(BatchHostileInput, CleanRunOrCleanError) {
    const t_hostile_case& c = GetParam();
    const std::string project = replace_once(read_file(data_dir() / "small_project.xml"), c.replace, c.with);
    t_scratch_dir dir;
    write_file(dir / "in.xml", project);
    t_child_process child({"in.xml", "out.xml", "stop.flag"}, dir.path());
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (child.running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    const bool stopped = child.running();
    if (stopped) write_file(dir / "stop.flag", "");
    const t_process_result result = child.wait(60.0);
    ASSERT_FALSE(result.timed_out) << (stopped ? "did not end after the stop file: " : "") << result.describe();
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_FALSE(result.sanitizer_report()) << result.describe();
    // 2: the input refused; 4: a run larger than memory allows refused before it allocated.
    EXPECT_TRUE(result.exit_code == 0 || result.exit_code == 2 || result.exit_code == 4) << result.describe();
    if (result.exit_code == 4) {
        EXPECT_FALSE(fs::exists(dir / "out.xml")) << "a refused run writes nothing";
    }
    if (result.exit_code == 0) {
        const t_loaded_project out = load_project_file(dir / "out.xml");
        EXPECT_TRUE(out.ok) << "the output of a clean run is a readable project";
        // Garbage outlines cannot be judged, but the pieces must still lie apart and on the sheet.
        const std::vector<std::string> problems =
            invalid_sheets(out.manager->true_shape_results, out.manager->technical_parameters, true);
        for (const std::string& problem : problems) ADD_FAILURE() << problem.substr(0, 2000);
    }
    EXPECT_EQ(read_file(dir / "in.xml"), project) << "the input was modified";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchHostileInput,
    ::testing::Values(
        t_hostile_case{"vertex_count_largest_int", k_triangle_vertices, "<num_vertices>2147483647</num_vertices>"},
        t_hostile_case{"vertex_count_negative", k_triangle_vertices, "<num_vertices>-5</num_vertices>"},
        t_hostile_case{"vertex_count_not_a_number", k_triangle_vertices, "<num_vertices>many</num_vertices>"},
        t_hostile_case{"part_quantity_largest_int", k_triangle_quantity, "<quantity>2147483647</quantity>"},
        t_hostile_case{"part_quantity_negative", k_triangle_quantity, "<quantity>-7</quantity>"},
        t_hostile_case{"part_quantity_beyond_int", k_triangle_quantity, "<quantity>99999999999999999999</quantity>"},
        t_hostile_case{"sheet_quantity_largest_int", k_sheet_quantity,
                       "<quantity>2147483647</quantity>\n\t\t\t<label>Sheet A"},
        t_hostile_case{"sheet_quantity_negative", k_sheet_quantity, "<quantity>-2</quantity>\n\t\t\t<label>Sheet A"},
        t_hostile_case{"threads_zero", k_search_threads, "<num_threads>0</num_threads>\n\t\t</true_shape>"},
        t_hostile_case{"threads_negative", k_search_threads, "<num_threads>-3</num_threads>\n\t\t</true_shape>"},
        t_hostile_case{"threads_largest_int", k_search_threads, "<num_threads>2147483647</num_threads>\n\t\t</true_shape>"},
        t_hostile_case{"level_largest_int", k_level, "<optimization_level>2147483647</optimization_level>"},
        t_hostile_case{"level_smallest_int", k_level, "<optimization_level>-2147483648</optimization_level>"},
        t_hostile_case{"resolution_zero", k_resolution, "<resolution>0</resolution>"},
        t_hostile_case{"resolution_negative", k_resolution, "<resolution>-1</resolution>"},
        t_hostile_case{"resolution_denormal", k_resolution, "<resolution>1e-310</resolution>"},
        t_hostile_case{"resolution_huge", k_resolution, "<resolution>1e300</resolution>"},
        t_hostile_case{"rotation_step_tiny", "<rotation_step>90</rotation_step>", "<rotation_step>0.000001</rotation_step>"},
        t_hostile_case{"rotation_step_negative", "<rotation_step>90</rotation_step>", "<rotation_step>-90</rotation_step>"},
        t_hostile_case{"coordinate_huge", "<x>40</x>", "<x>1e300</x>"},
        t_hostile_case{"coordinate_nan", "<x>40</x>", "<x>nan</x>"},
        t_hostile_case{"coordinate_infinite", "<x>40</x>", "<x>inf</x>"},
        t_hostile_case{"radius_negative", "<radius>10</radius>", "<radius>-10</radius>"},
        t_hostile_case{"radius_zero", "<radius>10</radius>", "<radius>0</radius>"},
        t_hostile_case{"plain_part_length_huge", "<length>30</length>", "<length>1e300</length>"},
        t_hostile_case{"cutter_larger_than_the_sheet", "<cutter_diameter>0</cutter_diameter>",
                       "<cutter_diameter>1e9</cutter_diameter>"},
        t_hostile_case{"cutter_negative", "<cutter_diameter>0</cutter_diameter>", "<cutter_diameter>-5</cutter_diameter>"},
        t_hostile_case{"corner_direction_and_cutter_type_out_of_range", k_resolution,
                       "<resolution>1</resolution><starting_corner>99</starting_corner>"
                       "<starting_direction>-4</starting_direction><cutter_type>77</cutter_type>"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- values the window would refuse ----

struct t_refused_case {
    const char* name;
    const char* example;  // in examples/
    const char* replace;
    const char* with;
    const char* named;  // what standard error says about it
};

void PrintTo(const t_refused_case& c, std::ostream* out) { *out << c.name; }

class BatchRefusedValue : public ::testing::TestWithParam<t_refused_case> {};

// The input is refused before anything runs: exit status 2, the error file, and the value with
// its place on standard error.
TEST_P(BatchRefusedValue, ExitsTwoNamingTheValue) {
    const t_refused_case& c = GetParam();
    const std::string project = replace_once(read_file(examples_dir() / c.example), c.replace, c.with);
    t_scratch_dir dir;
    write_file(dir / "in.xml", project);
    const t_process_result result = run_velmora({"in.xml", "out.xml", "stop.flag"}, dir.path(), 60.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_EQ(result.exit_code, 2) << result.describe();
    EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
    EXPECT_EQ(read_file(dir / "out.xml"), k_error_file_text);
    EXPECT_EQ(read_file(dir / "in.xml"), project);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchRefusedValue,
    ::testing::Values(
        t_refused_case{"true_shape_demo_bracket_one_vertex_more", "true_shape_demo.xml",
                       "<num_vertices>8</num_vertices>", "<num_vertices>9</num_vertices>", "parts row 2: num_vertices 9"},
        t_refused_case{"true_shape_demo_bracket_vertex_count_huge", "true_shape_demo.xml",
                       "<num_vertices>8</num_vertices>", "<num_vertices>2000000000</num_vertices>",
                       "parts row 2: num_vertices 2000000000"},
        t_refused_case{"true_shape_demo_bracket_vertex_count_negative", "true_shape_demo.xml",
                       "<num_vertices>8</num_vertices>", "<num_vertices>-5</num_vertices>",
                       "parts row 2: num_vertices -5"},
        t_refused_case{"sample_resolution_below_the_dialogs_bound", "sample_project.xml",
                       "<resolution>1.000000</resolution>", "<resolution>1e-7</resolution>",
                       "technical_parameters: resolution 1e-7"},
        t_refused_case{"negative_kerf", "rectangular_demo.xml", "<cutter_thickness>4</cutter_thickness>",
                       "<cutter_thickness>-4</cutter_thickness>", "technical_parameters: cutter_thickness -4"},
        t_refused_case{"sheet_length_not_a_number", "rectangular_demo.xml", "<length>2800</length>",
                       "<length>nan</length>", "stock row 2: length nan"},
        t_refused_case{"sample_resolution_tiny", "sample_project.xml", "<resolution>1.000000</resolution>",
                       "<resolution>1e-300</resolution>", "technical_parameters: resolution 1e-300"},
        t_refused_case{"true_shape_demo_negative_cutter", "true_shape_demo.xml",
                       "<cutter_diameter>2.000000</cutter_diameter>", "<cutter_diameter>-2</cutter_diameter>",
                       "technical_parameters: cutter_diameter -2"},
        // A quantity the file does not say: read by its first digits it dropped the Flanges
        // from the run (0) or gave one of 1e999.
        t_refused_case{"true_shape_demo_flange_quantity_no_number", "true_shape_demo.xml", "<quantity>6</quantity>",
                       "<quantity>abc</quantity>", "(Invalid number: parts row 1: quantity abc): in.xml"},
        t_refused_case{"true_shape_demo_flange_quantity_not_a_number", "true_shape_demo.xml", "<quantity>6</quantity>",
                       "<quantity>nan</quantity>", "parts row 1: quantity nan"},
        t_refused_case{"true_shape_demo_flange_quantity_infinite", "true_shape_demo.xml", "<quantity>6</quantity>",
                       "<quantity>inf</quantity>", "parts row 1: quantity inf"},
        t_refused_case{"true_shape_demo_flange_quantity_empty", "true_shape_demo.xml", "<quantity>6</quantity>",
                       "<quantity></quantity>", "parts row 1: quantity ): in.xml"},
        t_refused_case{"true_shape_demo_flange_quantity_beyond_every_double", "true_shape_demo.xml",
                       "<quantity>6</quantity>", "<quantity>1e999</quantity>", "parts row 1: quantity 1e999"},
        // A whole number with a fraction is no count; it is an invalid number, not one out of bounds.
        t_refused_case{"true_shape_demo_flange_quantity_with_a_fraction", "true_shape_demo.xml",
                       "<quantity>6</quantity>", "<quantity>12.5</quantity>",
                       "(Invalid number: parts row 1: quantity 12.5): in.xml"},
        t_refused_case{"rectangular_demo_board_quantity_with_decimals", "rectangular_demo.xml",
                       "<quantity>6</quantity>\n\t\t\t<label>Board", "<quantity>6.5</quantity>\n\t\t\t<label>Board",
                       "stock row 2: quantity 6.5"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- runs that would not end ----

struct t_endless_case {
    const char* name;
    const char* step;   // the rotation step of the demo's first part
    const char* level;  // the demo's true-shape level
    int exit_code;
    std::vector<std::string> said;  // on standard error
};

void PrintTo(const t_endless_case& c, std::ostream* out) { *out << c.name; }

class BatchEndlessRun : public ::testing::TestWithParam<t_endless_case> {};

// A rotation step of a hundredth or a thousandth of a degree asks for more orientations than a
// part is prepared in: refused up front (exit 4, nothing written), promptly. A level beyond the
// settings slider is run at its bound and said so.
TEST_P(BatchEndlessRun, IsRefusedUpFrontOrRunAtTheBound) {
    const t_endless_case& c = GetParam();
    std::string project = replace_once(read_file(examples_dir() / "true_shape_demo.xml"),
                                       "<rotation_step>90.000000</rotation_step>",
                                       std::string("<rotation_step>") + c.step + "</rotation_step>");
    project = replace_once(project, "<optimization_level>10</optimization_level>",
                           std::string("<optimization_level>") + c.level + "</optimization_level>");
    t_scratch_dir dir;
    write_file(dir / "in.xml", project);
    const t_process_result result = run_velmora({"in.xml", "out.xml"}, dir.path(), 60.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_EQ(result.exit_code, c.exit_code) << result.describe();
    EXPECT_FALSE(result.sanitizer_report()) << result.describe();
    for (const std::string& said : c.said) EXPECT_NE(result.err.find(said), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(dir / "out.xml")) << "a refused run writes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchEndlessRun,
    ::testing::Values(
        t_endless_case{"a_hundredth_of_a_degree", "0.01", "10", 4,
                       {"The run is too large: part row 1 asks for 3", " orientations, at most 10000. Raise its rotation step."}},
        t_endless_case{"a_thousandth_of_a_degree", "0.001", "10", 4, {"The run is too large: "}},
        t_endless_case{"a_level_beyond_the_slider", "0.001", "2147483648", 4,
                       {"velmora: technical_parameters: true_shape optimization_level 2147483648 taken as 200\n",
                        "The run is too large: "}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- values an earlier release took ----

struct t_loads_case {
    const char* name;
    const char* example;  // in examples/
    const char* replace;
    const char* with;
    const char* same_as;  // the value the reader and the run have always taken for `with`
};

void PrintTo(const t_loads_case& c, std::ostream* out) { *out << c.name; }

class BatchLoadsAsBefore : public ::testing::TestWithParam<t_loads_case> {};

// The project runs as it did: the results are those of the project holding the value the run
// takes for the one in the file, and the output, which keeps that value, opens again.
TEST_P(BatchLoadsAsBefore, RunsAsTheValueItStandsFor) {
    const t_loads_case& c = GetParam();
    const std::string example = read_file(examples_dir() / c.example);
    t_scratch_dir dir;
    write_file(dir / "in.xml", replace_once(example, c.replace, c.with));
    write_file(dir / "same.xml", replace_once(example, c.replace, c.same_as));
    const t_process_result result = run_velmora({"in.xml", "out.xml"}, dir.path(), 120.0);
    ASSERT_TRUE(result.exited) << result.describe();
    ASSERT_EQ(result.exit_code, 0) << result.describe();
    const t_process_result same = run_velmora({"same.xml", "same_out.xml"}, dir.path(), 120.0);
    ASSERT_EQ(same.exit_code, 0) << same.describe();

    const auto results = [](const std::string& project) {
        const size_t begin = project.find("<results>");
        return begin == std::string::npos ? std::string() : project.substr(begin, project.find("</results>") - begin);
    };
    const std::string out = read_file(dir / "out.xml");
    EXPECT_FALSE(results(out).empty());
    EXPECT_EQ(results(out), results(read_file(dir / "same_out.xml")));
    EXPECT_TRUE(load_project_file(dir / "out.xml").ok) << "the output of such a project opens again";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchLoadsAsBefore,
    ::testing::Values(
        // A height the settings dialog took below 1e-6, as the file writes it: the default height.
        t_loads_case{"true_shape_demo_resolution_written_as_zero", "true_shape_demo.xml",
                     "<resolution>1.000000</resolution>", "<resolution>0.000000</resolution>",
                     "<resolution>1</resolution>"},
        t_loads_case{"true_shape_demo_resolution_negative", "true_shape_demo.xml", "<resolution>1.000000</resolution>",
                     "<resolution>-2</resolution>", "<resolution>1</resolution>"},
        // Accepting a result leaves a stock row below 0; it gives no sheet.
        t_loads_case{"rectangular_demo_sheet_quantity_negative", "rectangular_demo.xml",
                     "<quantity>4</quantity>\n\t\t\t<label>Offcut", "<quantity>-1</quantity>\n\t\t\t<label>Offcut",
                     "<quantity>0</quantity>\n\t\t\t<label>Offcut"},
        t_loads_case{"rectangular_demo_part_quantity_negative", "rectangular_demo.xml", "<quantity>4</quantity>",
                     "<quantity>-1</quantity>", "<quantity>0</quantity>"},
        // Texts that do not parse whole: what the reader could read of them.
        t_loads_case{"rectangular_demo_sheet_length_with_a_unit", "rectangular_demo.xml", "<length>2800</length>",
                     "<length>2800 mm</length>", "<length>2800</length>"},
        t_loads_case{"bar_project_length_with_a_decimal_comma", "bar_project.xml", "<length>1180.5</length>",
                     "<length>1180,5</length>", "<length>1180</length>"},
        t_loads_case{"bar_project_price_with_a_decimal_comma", "bar_project.xml", "<price>24.000000</price>",
                     "<price>24,5</price>", "<price>24</price>"},
        // A whole number as other programs write it is that number.
        t_loads_case{"true_shape_demo_flanges_left_out_with_decimals", "true_shape_demo.xml", "<use_it>1</use_it>",
                     "<use_it>0.0</use_it>", "<use_it>0</use_it>"},
        t_loads_case{"true_shape_demo_flange_quantity_by_an_exponent", "true_shape_demo.xml", "<quantity>6</quantity>",
                     "<quantity>0.6e1</quantity>", "<quantity>6</quantity>"},
        // A rotation that states none is run as its step gives it: the tops are not turned.
        t_loads_case{"rectangular_demo_rotation_beyond_a_byte", "rectangular_demo.xml",
                     "<allow_rotation>0</allow_rotation>\n\t\t\t<label>Top",
                     "<allow_rotation>258</allow_rotation>\n\t\t\t<label>Top",
                     "<allow_rotation>0</allow_rotation>\n\t\t\t<label>Top"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- values taken otherwise than written ----

// Runs the batch on `project`, written as in.xml in `dir`, into out.xml, and checks what such a
// run shows whatever its input: it ends by itself, exit 0 and no sanitizer report, `summary` on
// standard output and exactly `said` on standard error. `out` gets the output project's text.
void run_saying(const t_scratch_dir& dir, const std::string& project, double seconds, const std::string& summary,
                const std::string& said, std::string& out) {
    write_file(dir / "in.xml", project);
    const t_process_result result = run_velmora({"in.xml", "out.xml"}, dir.path(), seconds);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_FALSE(result.sanitizer_report()) << result.describe();
    EXPECT_EQ(result.exit_code, 0) << result.describe();
    EXPECT_NE(result.out.find(summary), std::string::npos) << result.out;
    EXPECT_EQ(result.err, said);
    out = read_file(dir / "out.xml");
}

// Whether the project at `path` opens whole, every section read, without a word.
void expect_opens_without_a_word(const fs::path& path) {
    t_optimization_manager m;
    t_project_read_result detail;
    EXPECT_EQ(load_project(path.string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                           m.rectangular_results, true, m.linear_results, m.true_shape_results, true, nullptr, false,
                           &detail),
              1);
    EXPECT_TRUE(detail.clamped.empty()) << "the output opens without a word";
}

struct t_taken_case {
    const char* name;
    const char* example;  // in examples/
    const char* replace;
    const char* with;
    const char* summary;  // on standard output
    const char* said;     // all of standard error
    const char* written;  // in the output, in the row of `label`
    const char* label;
};

void PrintTo(const t_taken_case& c, std::ostream* out) { *out << c.name; }

class BatchValueTaken : public ::testing::TestWithParam<t_taken_case> {};

// A row's flag is the whole number 0 or 1, blanks around it allowed (earlier releases read its
// first character less '0': " 0" as 240, "false" as 54); any other text is run as the default,
// a part row's quantity below 0 as 0, a grain beyond a byte as none, each said first on
// standard error. The output holds what was run, and opens again.
TEST_P(BatchValueTaken, RunsAsTakenSaysSoAndWritesIt) {
    const t_taken_case& c = GetParam();
    const std::string project = replace_once(read_file(examples_dir() / c.example), c.replace, c.with);
    t_scratch_dir dir;
    std::string out;
    ASSERT_NO_FATAL_FAILURE(run_saying(dir, project, 120.0, c.summary, c.said, out));
    const size_t label = out.find(std::string("<label>") + c.label + "</label>");
    ASSERT_NE(label, std::string::npos) << c.label;
    const size_t row = out.rfind("<row>", label);
    const size_t end = out.find("</row>", label);
    EXPECT_NE(out.substr(row, end - row).find(c.written), std::string::npos) << out.substr(row, end - row);
    EXPECT_TRUE(load_project_file(dir / "out.xml").ok);
    EXPECT_EQ(read_file(dir / "in.xml"), project);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchValueTaken,
    ::testing::Values(
        // The user left the Flanges out; a blank before the 0 ran all 46 pieces.
        t_taken_case{"flanges_left_out_with_a_blank", "true_shape_demo.xml", "<use_it>1</use_it>", "<use_it> 0</use_it>",
                     " 40 of 40 pieces placed", "", "<use_it>0</use_it>", "Flange"},
        t_taken_case{"flange_mirroring_no", "true_shape_demo.xml", "<allow_mirror>0</allow_mirror>",
                     "<allow_mirror>no</allow_mirror>", " 46 of 46 pieces placed",
                     "velmora: parts row 1: allow_mirror no taken as 0\n", "<allow_mirror>0</allow_mirror>", "Flange"},
        t_taken_case{"flanges_below_zero", "true_shape_demo.xml", "<quantity>6</quantity>", "<quantity>-3</quantity>",
                     " 40 of 40 pieces placed", "velmora: parts row 1: quantity -3 taken as 0\n",
                     "<quantity>0</quantity>", "Flange"},
        // "true" read as 0 left the sheets out: 14 of 46 pieces, result code 9.
        t_taken_case{"sheet_use_it_true", "true_shape_demo.xml", "<use_it>1</use_it>\n\t\t\t<grain>-1</grain>",
                     "<use_it>true</use_it>\n\t\t\t<grain>-1</grain>", " 46 of 46 pieces placed",
                     "velmora: stock row 1: use_it true taken as 1\n", "<use_it>1</use_it>", "Sheet 1000 x 600"},
        t_taken_case{"offcut_grain_beyond_32_bits", "rectangular_demo.xml", "<label>Offcut 2070 x 1400</label>",
                     "<label>Offcut 2070 x 1400</label><grain>2147483648</grain>", " 37 of 37 pieces placed",
                     "velmora: stock row 1: grain 2147483648 taken as -1\n", "<grain>-1</grain>",
                     "Offcut 2070 x 1400"},
        // Whole numbers as other programs write them: the number, without a word (the quantity
        // was refused as "out of bounds", the 0.0 ran the Flanges the user left out).
        t_taken_case{"flange_quantity_with_decimals", "true_shape_demo.xml", "<quantity>6</quantity>",
                     "<quantity>6.0</quantity>", " 46 of 46 pieces placed", "", "<quantity>6</quantity>", "Flange"},
        t_taken_case{"flanges_left_out_with_decimals", "true_shape_demo.xml", "<use_it>1</use_it>",
                     "<use_it>0.0</use_it>", " 40 of 40 pieces placed", "", "<use_it>0</use_it>", "Flange"},
        t_taken_case{"flange_mirroring_with_decimals", "true_shape_demo.xml", "<allow_mirror>0</allow_mirror>",
                     "<allow_mirror>1.0</allow_mirror>", " 46 of 46 pieces placed", "",
                     "<allow_mirror>1</allow_mirror>", "Flange"},
        // Read by its first digits wrapped to a byte, 258 was 2 and turned the tops across the grain.
        t_taken_case{"top_rotation_beyond_a_byte", "rectangular_demo.xml",
                     "<allow_rotation>0</allow_rotation>\n\t\t\t<label>Top",
                     "<allow_rotation>258</allow_rotation>\n\t\t\t<label>Top", " 37 of 37 pieces placed",
                     "velmora: parts row 2: allow_rotation 258 taken as 0\n", "<quantity>3</quantity>",
                     "Top (grain along)"},
        // A row's priority, colour and id were read by their first digits: "1.5" ran the offcut
        // at priority 1, "0x10" painted the side panels black.
        t_taken_case{"offcut_priority_a_fraction", "rectangular_demo.xml", "<priority>0</priority>",
                     "<priority>1.5</priority>", " 37 of 37 pieces placed",
                     "velmora: stock row 1: priority 1.5 taken as 0\n", "<priority>0</priority>",
                     "Offcut 2070 x 1400"},
        t_taken_case{"side_panel_colour_hexadecimal", "rectangular_demo.xml", "<color>16777215</color>",
                     "<color>0x10</color>", " 37 of 37 pieces placed",
                     "velmora: parts row 1: color 0x10 taken as 16777215\n", "<color>16777215</color>", "Side panel"},
        t_taken_case{"side_panel_colour_with_decimals", "rectangular_demo.xml", "<color>16777215</color>",
                     "<color>255.0</color>", " 37 of 37 pieces placed", "", "<color>255</color>", "Side panel"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- settings taken otherwise than written ----

// A strategy setting outside 0 to 2 ran no rectangular group of the demo ("0 of 37 pieces
// placed", result code 9 blaming the stock) and "abc" ran strategy 0 without a word; a linking
// distance that is not a number was carried along unsaid. Each is run and written as the
// default, said first on standard error; the output opens again without a word.
struct t_setting_taken_case {
    const char* name;
    const char* replace;  // in examples/rectangular_demo.xml
    const char* with;
    const char* said;     // all of standard error
    const char* written;  // in the output
};

void PrintTo(const t_setting_taken_case& c, std::ostream* out) { *out << c.name; }

class BatchSettingTaken : public ::testing::TestWithParam<t_setting_taken_case> {};

TEST_P(BatchSettingTaken, RunsTheDefaultAndNamesTheSetting) {
    const t_setting_taken_case& c = GetParam();
    const std::string project = replace_once(read_file(examples_dir() / "rectangular_demo.xml"), c.replace, c.with);
    t_scratch_dir dir;
    std::string out;
    ASSERT_NO_FATAL_FAILURE(run_saying(dir, project, 120.0, " 37 of 37 pieces placed", c.said, out));
    EXPECT_NE(out.find(c.written), std::string::npos) << out;
    expect_opens_without_a_word(dir / "out.xml");
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchSettingTaken,
    ::testing::Values(
        t_setting_taken_case{"strategy_3", "<which_optimization_engine>0<", "<which_optimization_engine>3<",
                             "velmora: technical_parameters: rectangular which_optimization_engine 3 taken as 0\n",
                             "<which_optimization_engine>0</which_optimization_engine>"},
        t_setting_taken_case{"strategy_negative", "<which_optimization_engine>0<", "<which_optimization_engine>-1<",
                             "velmora: technical_parameters: rectangular which_optimization_engine -1 taken as 0\n",
                             "<which_optimization_engine>0</which_optimization_engine>"},
        t_setting_taken_case{"strategy_255", "<which_optimization_engine>0<", "<which_optimization_engine>255<",
                             "velmora: technical_parameters: rectangular which_optimization_engine 255 taken as 0\n",
                             "<which_optimization_engine>0</which_optimization_engine>"},
        t_setting_taken_case{"strategy_a_word", "<which_optimization_engine>0<", "<which_optimization_engine>abc<",
                             "velmora: technical_parameters: rectangular which_optimization_engine abc taken as 0\n",
                             "<which_optimization_engine>0</which_optimization_engine>"},
        t_setting_taken_case{"linking_not_a_number", "<linking_distance>0.010000<", "<linking_distance>nan<",
                             "velmora: technical_parameters: dxf linking_distance nan taken as 0.010000\n",
                             "<linking_distance>0.010000</linking_distance>"},
        t_setting_taken_case{"linking_huge", "<linking_distance>0.010000<", "<linking_distance>1e308<",
                             "velmora: technical_parameters: dxf linking_distance 1e308 taken as 0.010000\n",
                             "<linking_distance>0.010000</linking_distance>"},
        // Flags and integers read by their first digits until now ("1.5" and "1e400" as 1, "abc"
        // and "0x10" as 0), and a flag beyond 0 and 1 (256 cut all strips first).
        t_setting_taken_case{"strips_first_a_fraction", "<cut_all_strips_first>0<", "<cut_all_strips_first>1.5<",
                             "velmora: technical_parameters: rectangular cut_all_strips_first 1.5 taken as 0\n",
                             "<cut_all_strips_first>0</cut_all_strips_first>"},
        t_setting_taken_case{"strips_first_256", "<cut_all_strips_first>0<", "<cut_all_strips_first>256<",
                             "velmora: technical_parameters: rectangular cut_all_strips_first 256 taken as 0\n",
                             "<cut_all_strips_first>0</cut_all_strips_first>"},
        t_setting_taken_case{"stages_beyond_every_double", "<number_of_stages>0<", "<number_of_stages>1e400<",
                             "velmora: technical_parameters: rectangular number_of_stages 1e400 taken as 3\n",
                             "<number_of_stages>3</number_of_stages>"},
        t_setting_taken_case{"price_basis_a_word", "<price_per_what>0<", "<price_per_what>abc<",
                             "velmora: technical_parameters: price_per_what abc taken as 0\n",
                             "<price_per_what>0</price_per_what>"},
        t_setting_taken_case{"seed_hexadecimal", "<random_seed>0<", "<random_seed>0x10<",
                             "velmora: technical_parameters: rectangular random_seed 0x10 taken as 0\n",
                             "<random_seed>0</random_seed>"},
        // Whole numbers as other programs write them are the numbers, without a word.
        t_setting_taken_case{"stages_with_decimals", "<number_of_stages>0<", "<number_of_stages>2.0<", "",
                             "<number_of_stages>2</number_of_stages>"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a long parts list ----

// 10,000 distinct rectangle rows of a material with a shaped sheet (all of them go to the
// true-shape search).
std::string project_of_10000_rows() {
    std::string text = "<?xml version=\"1.0\"?>\n<data>\n<parts>\n";
    for (int i = 0; i < 10000; ++i) {
        text += "<row><length>" + std::to_string(10 + i % 50) + "</length><width>" + std::to_string(5 + (i * 7) % 30) +
                "</width><quantity>1</quantity><label>P" + std::to_string(i) +
                "</label><material>steel</material><rotation_step>90</rotation_step><use_it>1</use_it></row>\n";
    }
    text += "</parts>\n<stock><row><shape><main_shape><polygon><num_vertices>4</num_vertices>"
            "<vertex><x>0</x><y>0</y></vertex><vertex><x>3000</x><y>0</y></vertex>"
            "<vertex><x>3000</x><y>2000</y></vertex><vertex><x>0</x><y>2000</y></vertex>"
            "</polygon></main_shape><holes><hole><circle><center_x>1500</center_x><center_y>1000</center_y>"
            "<radius>50</radius></circle></hole></holes></shape><length>3000</length><width>2000</width>"
            "<quantity>10</quantity><material>steel</material><use_it>1</use_it></row></stock>\n"
            "<technical_parameters><true_shape><optimization_level>1</optimization_level>"
            "<num_threads>4</num_threads></true_shape></technical_parameters>\n</data>\n";
    return text;
}

struct t_long_list_case {
    const char* name;
    double stop_after_seconds;  // 0: the stop file exists before the run
};

void PrintTo(const t_long_list_case& c, std::ostream* out) { *out << c.name; }

class BatchLongPartsList : public ::testing::TestWithParam<t_long_list_case> {};

TEST_P(BatchLongPartsList, TenThousandRowsRoundTrip) {
    const t_long_list_case& c = GetParam();
    const std::string project = project_of_10000_rows();
    t_scratch_dir dir;
    write_file(dir / "in.xml", project);
    if (c.stop_after_seconds == 0.0) write_file(dir / "stop.flag", "");
    t_child_process child({"in.xml", "out.xml", "stop.flag"}, dir.path());
    if (c.stop_after_seconds > 0.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(c.stop_after_seconds);
        while (child.running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
        write_file(dir / "stop.flag", "");
    }
    const t_process_result result = child.wait(120.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_EQ(result.exit_code, 0) << result.describe();
    EXPECT_FALSE(result.sanitizer_report()) << result.describe();
    EXPECT_NE(result.out.find(" of 10000 pieces placed"), std::string::npos) << result.out;

    const t_loaded_project out = load_project_file(dir / "out.xml");
    ASSERT_TRUE(out.ok);
    const t_parts_list& parts = out.manager->parts;
    ASSERT_EQ(parts.count(), 10000);
    EXPECT_EQ(parts.items.front().label.to_utf8(), "P0");
    EXPECT_EQ(parts.items.back().label.to_utf8(), "P9999");
    EXPECT_EQ(parts.items.back().length.to_double(), 10.0 + 9999 % 50);
    EXPECT_EQ(quantity_demanded(parts), 10000);
    const std::vector<std::string> problems =
        invalid_sheets(out.manager->true_shape_results, out.manager->technical_parameters);
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
    EXPECT_EQ(read_file(dir / "in.xml"), project);
}

INSTANTIATE_TEST_SUITE_P(Table, BatchLongPartsList,
                         ::testing::Values(t_long_list_case{"stopped_before_the_run", 0.0},
                                           t_long_list_case{"stopped_during_the_run", 5.0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// ---- thread counts beyond this machine, interface settings ----

// A thread count beyond the processors here runs with as many threads as there are processors,
// said on standard error, and the output keeps the count the input gives (a project goes on to
// other machines); earlier releases wrote the lowered count into the output without a word. The
// interface settings an input carries are read by the one rule of whole numbers, a flag of 300
// named. The output opens again without a word.
struct t_threads_case {
    const char* name;
    const char* example;  // in examples/
    const char* replace;
    const char* with;
    const char* summary;  // on standard output
    std::string said;     // all of standard error
    const char* written;  // in the output
};

void PrintTo(const t_threads_case& c, std::ostream* out) { *out << c.name; }

class BatchThreadsAndSettings : public ::testing::TestWithParam<t_threads_case> {};

// The line of a thread count lowered to this machine's processors.
std::string threads_line(const char* group, int32_t read)
{
    const std::string run = std::to_string(processor_count());
    return std::string("velmora: technical_parameters: ") + group + " num_threads " + std::to_string(read) +
           " is more than the " + run + " processors here; the run uses " + run + ", the output project keeps " +
           std::to_string(read) + "\n";
}

TEST_P(BatchThreadsAndSettings, RunsWithinTheMachineAndKeepsWhatWasRead) {
    const t_threads_case& c = GetParam();
    const std::string project = replace_once(read_file(examples_dir() / c.example), c.replace, c.with);
    t_scratch_dir dir;
    std::string out;
    ASSERT_NO_FATAL_FAILURE(run_saying(dir, project, 240.0, c.summary, c.said, out));
    EXPECT_NE(out.find(c.written), std::string::npos) << out;
    expect_opens_without_a_word(dir / "out.xml");
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchThreadsAndSettings,
    ::testing::Values(
        t_threads_case{"true_shape_threads_300", "true_shape_demo.xml",
                       "<num_threads>4</num_threads>\n\t\t</true_shape>",
                       "<num_threads>300</num_threads>\n\t\t</true_shape>", " 46 of 46 pieces placed",
                       threads_line("true_shape", 300), "<num_threads>300</num_threads>\n\t\t</true_shape>"},
        t_threads_case{"rectangular_threads_300", "rectangular_demo.xml",
                       "<num_threads>2</num_threads>\n\t\t</rectangular>",
                       "<num_threads>300</num_threads>\n\t\t</rectangular>", " 37 of 37 pieces placed",
                       threads_line("rectangular", 300), "<num_threads>300</num_threads>\n\t\t</rectangular>"},
        t_threads_case{"rectangular_threads_within_the_machine", "rectangular_demo.xml",
                       "<num_threads>2</num_threads>\n\t\t</rectangular>",
                       "<num_threads>1.0</num_threads>\n\t\t</rectangular>", " 37 of 37 pieces placed", "",
                       "<num_threads>1</num_threads>\n\t\t</rectangular>"},
        t_threads_case{"interface_flag_300", "rectangular_demo.xml", "</technical_parameters>",
                       "</technical_parameters><interface_settings><mirror>300</mirror><show_info_2d>"
                       "<show_cut_index>6.0</show_cut_index></show_info_2d><line_thickness_cuts>1.5"
                       "</line_thickness_cuts></interface_settings>",
                       " 37 of 37 pieces placed",
                       "velmora: interface_settings/line_thickness_cuts 1.5 taken as 1\n"
                       "velmora: interface_settings/show_info_2d/show_cut_index 6.0 taken as 0\n"
                       "velmora: interface_settings/mirror 300 taken as 1\n",
                       "<num_threads>2</num_threads>\n\t\t</rectangular>"}),
    [](const auto& info) { return std::string(info.param.name); });
