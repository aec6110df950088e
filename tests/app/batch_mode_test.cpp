// The application's global objects and the batch run inside the test process: start-up and
// exit of the globals, what the run reads, what it writes, how a stop file ends it and what
// happens to an unreadable input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/batch_app.h"
#include "app/batch_run.h"
#include "optimizer/sample_project.h"
#include "tests/app/batch_test_support.h"

using namespace batch_test;

namespace {

// The globals as start-up leaves them before a batch run; freed again afterwards.
class BatchModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        construct_application(application_);
        init_application_common(application_);
    }
    void TearDown() override { exit_application_common(application_); }

    t_optimization_manager& manager() { return *g_optimization_manager; }

    t_batch_outcome run(const std::vector<std::string>& arguments) { return run_batch_mode(arguments); }

    t_application application_;
    t_scratch_dir dir_;
};

TEST(ApplicationLifecycle, GlobalsFromConstructionToExit) {
    g_stop_file_path = "left over";
    t_application application;
    construct_application(application);
    ASSERT_NE(g_app_state, nullptr);
    EXPECT_EQ(g_app_state, application.app_state.get());
    EXPECT_EQ(g_app_state->version, "2023.2.1.0");
    EXPECT_EQ(g_app_state->layout, nullptr);
    EXPECT_TRUE(g_app_state->first_start);
    EXPECT_EQ(application.batch_mode, 0);

    init_application_common(application);
    EXPECT_TRUE(g_stop_file_path.empty());
    EXPECT_EQ(g_app_state->version, "2023.2.1.0.beta");
    ASSERT_NE(g_project_info, nullptr);
    EXPECT_EQ(g_project_info->version.to_utf8(), "2023.2.1.0.beta");
    EXPECT_TRUE(g_project_info->comments.to_utf8().empty());
    EXPECT_GT(g_project_info->creation_time.year, 100) << "the local time of start-up (years since 1900)";
    ASSERT_NE(g_optimization_manager, nullptr);
    EXPECT_EQ(g_optimization_manager->stopped.load(), 1) << "idle";

    exit_application_common(application);
    EXPECT_EQ(g_optimization_manager, nullptr);
    EXPECT_EQ(g_project_info, nullptr);
    EXPECT_EQ(g_app_state, nullptr);
    exit_application_common(application);  // a second exit finds nothing left to free
}

TEST_F(BatchModeTest, TooFewArgumentsDoNothing) {
    build_sample_project(manager());
    const t_batch_outcome outcome = run({(data_dir() / "small_project.xml").string()});
    EXPECT_EQ(outcome.status, t_batch_status::not_run);
    EXPECT_EQ(manager().parts.count(), 6) << "nothing was loaded";
    EXPECT_NE(batch_exit_code(outcome), 0);
}

TEST_F(BatchModeTest, ReadsInterfaceSettingsAndCommentsButWritesNeither) {
    std::string project = read_file(data_dir() / "small_project.xml");
    project = replace_once(project, "</data>",
                           "\t<interface_settings><language>German</language></interface_settings>\n"
                           "\t<comments>Job 42</comments>\n\t<version>1.0</version>\n</data>");
    write_file(dir_ / "in.xml", project);
    const t_batch_outcome outcome = run({(dir_ / "in.xml").string(), (dir_ / "out.xml").string()});
    ASSERT_EQ(outcome.status, t_batch_status::ok);
    EXPECT_EQ(g_batch_input_path, (dir_ / "in.xml").string());
    EXPECT_EQ(g_app_state->interface_settings.language, "German");
    EXPECT_EQ(g_project_info->comments.to_utf8(), "Job 42");

    const std::string output = read_file(dir_ / "out.xml");
    for (const char* written : {"<parts>", "<stock>", "<technical_parameters>", "<results>", "<true_shape>"})
        EXPECT_NE(output.find(written), std::string::npos) << written;
    for (const char* absent : {"<interface_settings", "<comments", "<version", "<creation_time", "<demand_file_name",
                               "<adhesive_labels"})
        EXPECT_EQ(output.find(absent), std::string::npos) << absent;
    EXPECT_EQ(output.find("<bar>"), std::string::npos) << "no bars were cut";
    EXPECT_EQ(read_file(dir_ / "in.xml"), project) << "the input is not changed";
}

TEST_F(BatchModeTest, CapsThreadCountsAtTheProcessorCount) {
    std::string project = read_file(data_dir() / "small_project.xml");
    project = replace_once(project, "<num_threads>2</num_threads>\n\t\t</true_shape>",
                           "<num_threads>100000</num_threads>\n\t\t</true_shape>");
    project = replace_once(project, "<num_threads>2</num_threads>\n\t\t</rectangular>",
                           "<num_threads>100000</num_threads>\n\t\t</rectangular>");
    write_file(dir_ / "in.xml", project);
    const t_batch_outcome outcome = run({(dir_ / "in.xml").string(), (dir_ / "stop"), (dir_ / "out.xml")});
    ASSERT_EQ(outcome.status, t_batch_status::ok);
    // The run asked for as many threads as there are processors; the project keeps what it says.
    ASSERT_EQ(outcome.threads_lowered.size(), 2U);
    EXPECT_EQ(outcome.threads_lowered[0].group, "rectangular");
    EXPECT_EQ(outcome.threads_lowered[1].group, "true_shape");
    for (const auto& lowered : outcome.threads_lowered) {
        EXPECT_EQ(lowered.read, 100000);
        EXPECT_EQ(lowered.run, processor_count());
    }
    EXPECT_EQ(manager().technical_parameters.true_shape.num_threads, 100000);
    EXPECT_EQ(manager().technical_parameters.rectangular.num_threads, 100000);
    EXPECT_EQ(count_of(read_file(dir_ / "out.xml"), "<num_threads>100000</num_threads>"), 2U);
}

// ---- the stop file ----

enum class t_stop_kind { none, regular_file, directory, link_to_file, dangling_link };

struct t_stop_case {
    const char* name;
    t_stop_kind kind;
    bool stops;
};

void PrintTo(const t_stop_case& c, std::ostream* out) { *out << c.name; }

class BatchStopFile : public BatchModeTest, public ::testing::WithParamInterface<t_stop_case> {};

TEST_P(BatchStopFile, OnlyAnExistingRegularFileStopsTheRun) {
    const t_stop_case& c = GetParam();
    const fs::path stop = dir_ / "stop.flag";
    switch (c.kind) {
    case t_stop_kind::none:
        break;
    case t_stop_kind::regular_file:
        write_file(stop, "");
        break;
    case t_stop_kind::directory:
        fs::create_directory(stop);
        break;
    case t_stop_kind::link_to_file:
        write_file(dir_ / "target", "");
        fs::create_symlink(dir_ / "target", stop);
        break;
    case t_stop_kind::dangling_link:
        fs::create_symlink(dir_ / "missing", stop);
        break;
    }
    const t_batch_outcome outcome =
        run({(data_dir() / "small_project.xml").string(), stop.string(), (dir_ / "out.xml").string()});
    ASSERT_EQ(outcome.status, t_batch_status::ok);
    EXPECT_EQ(outcome.arguments.stop_file_path, stop.string());
    EXPECT_EQ(g_stop_file_path, stop.string());
    EXPECT_EQ(outcome.stopped_by_stop_file, c.stops);
    EXPECT_EQ(batch_stop_file_seen(), c.stops);
    EXPECT_EQ(manager().stopped.load(), 1) << "idle after the run";
    // Stopped at its first report, the run placed nothing; otherwise it places all 9 pieces.
    EXPECT_EQ(pieces_on_sheets(manager().true_shape_results), c.stops ? 0 : 9);
    EXPECT_TRUE(fs::exists(dir_ / "out.xml")) << "the output is written either way";
}

INSTANTIATE_TEST_SUITE_P(Table, BatchStopFile,
                         ::testing::Values(t_stop_case{"absent", t_stop_kind::none, false},
                                           t_stop_case{"regular_file", t_stop_kind::regular_file, true},
                                           t_stop_case{"directory", t_stop_kind::directory, false},
                                           t_stop_case{"link_to_a_file", t_stop_kind::link_to_file, true},
                                           t_stop_case{"dangling_link", t_stop_kind::dangling_link, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchModeTest, CallbackWithoutAStopFileNeverStops) {
    // A run without a stop-file argument: the callback must not look at any file.
    write_file(dir_ / "stop", "");
    ASSERT_EQ(run({(data_dir() / "small_project.xml").string(), (dir_ / "out.xml").string()}).status,
              t_batch_status::ok);
    EXPECT_TRUE(g_stop_file_path.empty());
    manager().stopped.store(0);
    batch_progress_callback();
    EXPECT_EQ(manager().stopped.load(), 0);
    manager().stopped.store(1);
}

// ---- unreadable input ----

enum class t_input_kind { missing, folder, text };

struct t_unreadable_case {
    const char* name;
    t_input_kind kind;
    const char* text;
    t_project_read_status status;
};

void PrintTo(const t_unreadable_case& c, std::ostream* out) { *out << c.name; }

class BatchUnreadableInput : public BatchModeTest, public ::testing::WithParamInterface<t_unreadable_case> {};

TEST_P(BatchUnreadableInput, WritesTheErrorFileAndChangesNothing) {
    const t_unreadable_case& c = GetParam();
    const fs::path input = dir_ / "in.xml";
    if (c.kind == t_input_kind::folder) fs::create_directory(input);
    if (c.kind == t_input_kind::text) write_file(input, c.text);
    build_sample_project(manager());
    manager().technical_parameters.true_shape.num_threads = 1000;

    const t_batch_outcome outcome = run({input.string(), (dir_ / "stop.flag").string(), (dir_ / "out.xml").string()});
    EXPECT_EQ(outcome.status, t_batch_status::input_unreadable);
    EXPECT_EQ(outcome.input_read.status, c.status);
    EXPECT_TRUE(outcome.error_file_written);
    EXPECT_EQ(batch_exit_code(outcome), 2);
    // The error lines go to the second argument whatever its extension; nothing else is written.
    EXPECT_EQ(read_file(dir_ / "stop.flag"), "2023.2.1.0.beta\nERROR: Cannot open input file!\n");
    EXPECT_FALSE(fs::exists(dir_ / "out.xml"));
    // Nothing was loaded, capped or run.
    EXPECT_EQ(manager().parts.count(), 6);
    EXPECT_EQ(manager().stock.count(), 3);
    EXPECT_EQ(manager().technical_parameters.true_shape.num_threads, 1000);
    if (c.kind == t_input_kind::text) {
        EXPECT_EQ(read_file(input), c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchUnreadableInput,
    ::testing::Values(
        t_unreadable_case{"missing", t_input_kind::missing, "", t_project_read_status::cannot_open},
        t_unreadable_case{"folder", t_input_kind::folder, "", t_project_read_status::cannot_open},
        t_unreadable_case{"empty", t_input_kind::text, "", t_project_read_status::cannot_open},
        t_unreadable_case{"truncated", t_input_kind::text, "<?xml version=\"1.0\"?>\n<data>\n\t<parts>\n\t\t<row>",
                          t_project_read_status::malformed},
        t_unreadable_case{"not_xml", t_input_kind::text, "length;width;quantity\n1;2;3\n",
                          t_project_read_status::malformed},
        t_unreadable_case{"other_root", t_input_kind::text, "<?xml version=\"1.0\"?>\n<project><parts/></project>\n",
                          t_project_read_status::no_data_root}),
    [](const auto& info) { return std::string(info.param.name); });

// The input named again by another argument, in the ways one file may be named twice.
enum class t_second_name { same_text, other_spelling, hard_link, symbolic_link };

struct t_same_file_case {
    const char* name;
    t_second_name second;
};

void PrintTo(const t_same_file_case& c, std::ostream* out) { *out << c.name; }

const t_same_file_case k_same_file_cases[] = {{"same_text", t_second_name::same_text},
                                              {"other_spelling", t_second_name::other_spelling},
                                              {"hard_link", t_second_name::hard_link},
                                              {"symbolic_link", t_second_name::symbolic_link}};

// `input` named again: its own text, another spelling of it, or a link to it made at `link`.
std::string named_again(const fs::path& input, t_second_name second, const fs::path& link) {
    switch (second) {
    case t_second_name::same_text:
        return input.string();
    case t_second_name::other_spelling:
        return (input.parent_path() / "." / input.filename()).string();
    case t_second_name::hard_link:
        fs::create_hard_link(input, link);
        return link.string();
    case t_second_name::symbolic_link:
        fs::create_symlink(input, link);
        return link.string();
    }
    return {};
}

// A damaged project named again as the second argument, a stop file's name where the error lines
// would go, must not be replaced by the two error lines: it may still be repaired by hand. A stop
// file that names the input is refused with the arguments, before the input is read.
class BatchErrorFileOverInput : public BatchModeTest, public ::testing::WithParamInterface<t_same_file_case> {};

TEST_P(BatchErrorFileOverInput, LeavesTheDamagedInputAlone) {
    const t_same_file_case& c = GetParam();
    const std::string damaged = "<?xml version=\"1.0\"?>\n<data>\n\t<parts>\n\t\t<row><length>12";
    const fs::path input = dir_ / "in.dat";
    write_file(input, damaged);
    const std::string second = named_again(input, c.second, dir_ / "link");
    const t_batch_outcome outcome = run({input.string(), second, (dir_ / "out.xml").string()});
    EXPECT_EQ(outcome.status, t_batch_status::stop_file_is_input);
    EXPECT_FALSE(outcome.error_file_written);
    EXPECT_EQ(batch_exit_code(outcome), 1);
    EXPECT_EQ(read_file(input), damaged);
    EXPECT_FALSE(fs::exists(dir_ / "out.xml"));
    EXPECT_EQ(batch_diagnostic_lines(outcome), "velmora: the stop file \"" + second + "\" is the input project \"" +
                                                   input.string() +
                                                   "\"; nothing is run or written. Usage: velmora input.xml "
                                                   "output.xml [stopfile]\n");
}

INSTANTIATE_TEST_SUITE_P(Table, BatchErrorFileOverInput, ::testing::ValuesIn(k_same_file_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// An output project that names the input, which the run would replace with its result (or, for
// an input it cannot read, with the error lines), is refused before anything is read.
class BatchOutputOverInput : public BatchModeTest, public ::testing::WithParamInterface<t_same_file_case> {};

TEST_P(BatchOutputOverInput, IsRefusedBeforeAnythingIsRead) {
    const t_same_file_case& c = GetParam();
    const fs::path input = dir_ / "in.xml";
    const std::string project = read_file(data_dir() / "small_project.xml");
    write_file(input, project);
    const std::string output = named_again(input, c.second, dir_ / "link.xml");
    build_sample_project(manager());
    const t_batch_outcome outcome = run({input.string(), output});
    EXPECT_EQ(outcome.status, t_batch_status::output_is_input);
    EXPECT_EQ(batch_exit_code(outcome), 1);
    EXPECT_EQ(manager().parts.count(), 6) << "nothing was loaded";
    EXPECT_EQ(read_file(input), project);
    EXPECT_EQ(batch_diagnostic_lines(outcome), "velmora: the output project \"" + output +
                                                   "\" is the input project \"" + input.string() +
                                                   "\"; nothing is run or written. Usage: velmora input.xml "
                                                   "output.xml [stopfile]\n");
}

INSTANTIATE_TEST_SUITE_P(Table, BatchOutputOverInput, ::testing::ValuesIn(k_same_file_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchModeTest, MissingInputNamedTwiceIsRefused) {
    // The stop file names the input: refused with the arguments, whether the input is there or
    // not, so nothing is written under its name (a run would have stopped at once).
    const fs::path input = dir_ / "in.dat";
    const t_batch_outcome outcome = run({input.string(), input.string(), (dir_ / "out.xml").string()});
    EXPECT_EQ(outcome.status, t_batch_status::stop_file_is_input);
    EXPECT_EQ(batch_exit_code(outcome), 1);
    EXPECT_FALSE(fs::exists(input));
    EXPECT_FALSE(fs::exists(dir_ / "out.xml"));
}

TEST_F(BatchModeTest, UnwritableErrorFileIsReported) {
    const t_batch_outcome outcome =
        run({(dir_ / "missing.xml").string(), (dir_ / "no_such_folder" / "result.xml").string()});
    EXPECT_EQ(outcome.status, t_batch_status::input_unreadable);
    EXPECT_FALSE(outcome.error_file_written);
    EXPECT_EQ(batch_exit_code(outcome), 2);
    EXPECT_TRUE(dir_.entries().empty());
}

TEST_F(BatchModeTest, UnwritableOutputIsAFailureAfterTheRun) {
    const t_batch_outcome outcome =
        run({(data_dir() / "small_project.xml").string(), (dir_ / "no_such_folder" / "out.xml").string()});
    EXPECT_EQ(outcome.status, t_batch_status::output_unwritable);
    EXPECT_EQ(batch_exit_code(outcome), 3);
    EXPECT_EQ(outcome.summary.pieces_placed, 9) << "the run itself took place";
}

}  // namespace
