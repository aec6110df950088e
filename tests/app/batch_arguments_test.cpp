// The pieces of the batch run that work without a process: sorting the arguments by
// extension, the thread cap, the error file, the summary and the diagnostics, and how the exit
// status follows from an outcome.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/batch_run.h"
#include "tests/app/batch_test_support.h"

using namespace batch_test;

namespace {

// ---- extensions and the kind of each argument ----

struct t_extension_case {
    // Becomes the last part of the test's name through the lambda at the end of the table, so it
    // must be unique within the table and hold only letters, digits and underscores.
    const char* name;
    const char* path;
    // Without the dot and in the letter case of the path; "" when the name has no extension.
    const char* extension;
    bool output;  // names the output project
};

// GoogleTest finds this overload by the type of its argument. Without it a failure would show the
// parameter as a dump of the struct's bytes. It has to stay in the namespace of the struct for the
// lookup to work.
void PrintTo(const t_extension_case& c, std::ostream* out) { *out << c.name; }

class FileNameExtension : public ::testing::TestWithParam<t_extension_case> {};

// Both functions get the same path, so the table ties them together: the extension keeps its
// letters as written while the question of the output project ignores case. "result.XML" gives
// "XML" and still names an output; "result.xmlx" gives "xmlx" and does not.
TEST_P(FileNameExtension, SplitsTheLastDotOfTheName) {
    const t_extension_case& c = GetParam();
    EXPECT_EQ(file_name_extension(c.path), c.extension) << c.path;
    EXPECT_EQ(names_output_project(c.path), c.output) << c.path;
}

// The edge rows fix what counts as a name. Only the part after the last separator is looked at, so
// "jobs.xml/stop" and "jobs.xml/" have no extension. A dot that opens the name belongs to the
// name, so ".xml" has none either, and "result." has nothing behind its dot.
INSTANTIATE_TEST_SUITE_P(
    Table, FileNameExtension,
    ::testing::Values(t_extension_case{"lower", "result.xml", "xml", true},
                      t_extension_case{"upper", "result.XML", "XML", true},
                      t_extension_case{"mixed_case", "Result.xMl", "xMl", true},
                      t_extension_case{"dots_in_name", "res.ult.xml", "xml", true},
                      t_extension_case{"absolute_path", "/srv/jobs/out.Xml", "Xml", true},
                      t_extension_case{"dotted_folder", "jobs.v2/out.xml", "xml", true},
                      t_extension_case{"flag", "stop.flag", "flag", false},
                      t_extension_case{"no_extension", "stop", "", false},
                      t_extension_case{"bare_xml_word", "xml", "", false},
                      t_extension_case{"longer_extension", "result.xmlx", "xmlx", false},
                      t_extension_case{"shorter_extension", "result.xm", "xm", false},
                      t_extension_case{"backup_of_xml", "result.xml.bak", "bak", false},
                      t_extension_case{"hidden_file", ".xml", "", false},
                      t_extension_case{"hidden_file_in_folder", "jobs/.xml", "", false},
                      t_extension_case{"folder_with_xml_extension", "jobs.xml/stop", "", false},
                      t_extension_case{"trailing_dot", "result.", "", false},
                      t_extension_case{"trailing_separator", "jobs.xml/", "", false},
                      t_extension_case{"dot", ".", "", false},
                      t_extension_case{"dot_dot", "..", "", false},
                      t_extension_case{"empty", "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct t_sort_case {
    const char* name;
    // The arguments in the order given; the sorting must keep that order within each of the two
    // lists below.
    std::vector<std::string> further;
    // Expected: the arguments whose extension is xml in any letter case. Everything else belongs
    // in stop_files, so the two lists together hold as many entries as `further`.
    std::vector<std::string> outputs;
    std::vector<std::string> stop_files;
    const char* output;  // the one output project, "" unless exactly one argument names one
    const char* stop;    // the one stop file, "" unless exactly one argument names one
};

void PrintTo(const t_sort_case& c, std::ostream* out) { *out << c.name; }

class SortBatchArguments : public ::testing::TestWithParam<t_sort_case> {};

// The lists are checked beside the single paths because they answer different questions: a list
// keeps every name, for the message that refuses the run, while a path is filled only when its
// list has exactly one entry. The kinds are counted apart: "out.xml", "stop", "stop.xml" give two
// outputs and so no output path, yet the stop file is still "stop".
TEST_P(SortBatchArguments, KeepsEveryArgumentOfEachKindInOrder) {
    const t_sort_case& c = GetParam();
    const t_batch_arguments sorted = sort_batch_arguments(c.further);
    EXPECT_EQ(sorted.outputs, c.outputs);
    EXPECT_EQ(sorted.stop_files, c.stop_files);
    EXPECT_EQ(sorted.output_path, c.output);
    EXPECT_EQ(sorted.stop_file_path, c.stop);
}

// An empty path stands for both "none" and "several"; only the list's length tells them apart, as
// the rows "stop_only" and "two_outputs" show for the output. The row with ".xml" follows from the
// extension table: a name that is all extension has none, so it sorts as a stop file.
INSTANTIATE_TEST_SUITE_P(
    Table, SortBatchArguments,
    ::testing::Values(
        t_sort_case{"output_only", {"result.xml"}, {"result.xml"}, {}, "result.xml", ""},
        t_sort_case{"output_upper_case", {"result.XML"}, {"result.XML"}, {}, "result.XML", ""},
        t_sort_case{"stop_only", {"stop.flag"}, {}, {"stop.flag"}, "", "stop.flag"},
        t_sort_case{"stop_then_output", {"stop.flag", "result.xml"}, {"result.xml"}, {"stop.flag"}, "result.xml",
                    "stop.flag"},
        t_sort_case{"output_then_stop", {"result.xml", "stop"}, {"result.xml"}, {"stop"}, "result.xml", "stop"},
        // More than one of a kind names none: the run is refused.
        t_sort_case{"two_outputs", {"a.xml", "b.xml"}, {"a.xml", "b.xml"}, {}, "", ""},
        t_sort_case{"two_stops", {"s1", "s2.flag"}, {}, {"s1", "s2.flag"}, "", ""},
        t_sort_case{"interleaved", {"a.xml", "s1", "b.XML", "s2"}, {"a.xml", "b.XML"}, {"s1", "s2"}, "", ""},
        t_sort_case{"two_outputs_one_stop", {"out.xml", "stop", "stop.xml"}, {"out.xml", "stop.xml"}, {"stop"}, "",
                    "stop"},
        t_sort_case{"hidden_xml_is_a_stop_file", {".xml", "out.xml"}, {"out.xml"}, {".xml"}, "out.xml", ".xml"},
        t_sort_case{"nothing", {}, {}, {}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- an output that names the input ----

enum class t_second_path { as_given, absolute_of_relative, hard_link, symbolic_link };

// Names that step up out of a folder, the parent step spelt on its own (a path of the checkout
// never is; scripts/check_paths.sh).
const std::string k_up = "..";
// The cases below keep only the c_str() pointer of these strings, so they must be objects that
// live as long as the tests do; a temporary would leave the pointer dangling. This one leads into
// "jobs" and out again, to the scratch folder's own "in.xml".
const std::string k_jobs_up_in = "jobs/" + k_up + "/in.xml";
// The same file as the name above, with an empty step between two separators that has to be
// dropped before the parent step is applied.
const std::string k_jobs_twice_up_in = "jobs//" + k_up + "/in.xml";
// Tells resolving from text editing: cancelling "deep_link" against ".." in the text would give
// "in.xml", while following the link to "jobs/deep" first gives "jobs/in.xml".
const std::string k_deep_link_up_in = "deep_link/" + k_up + "/in.xml";

struct t_same_file_case {
    const char* name;
    // When false the first file is not created, so the answer cannot come from comparing two files
    // on disk and has to come from the paths and the folders that do exist.
    bool first_exists;
    const char* first;   // below the scratch folder
    const char* second;  // below the scratch folder, or (absolute_of_relative) relative to it
    // How the second name is made: used as it stands, turned into a relative path, or created on
    // disk as a link to the first file. The link kinds need first_exists to be true.
    t_second_path how;
    // The expected answer, which must hold in both argument orders.
    bool same;
};

void PrintTo(const t_same_file_case& c, std::ostream* out) { *out << c.name; }

class NamesSameFile : public ::testing::TestWithParam<t_same_file_case> {};

// Two names of one file, whether it is there or not, and names of two files. The scratch folder
// holds "jobs/deep/", "linked" (a link to "jobs"), "deep_link" (a link to "jobs/deep"),
// "other.xml" and, where a case asks for them, the first file and a link to it.
TEST_P(NamesSameFile, AsWrittenOrAsResolved) {
    const t_same_file_case& c = GetParam();
    t_scratch_dir dir;
    fs::create_directories(dir / "jobs" / "deep");
    // The folder links exist in every case, also in those that do not go through them, so one
    // layout serves the whole table. The folders have to be made first because "linked" and
    // "deep_link" point at them.
    fs::create_directory_symlink(dir / "jobs", dir / "linked");
    fs::create_directory_symlink(dir / "jobs" / "deep", dir / "deep_link");
    write_file(dir / "other.xml", "another file");
    const fs::path first = dir / c.first;
    // Written before the links below: a hard link can only be made to a file that is already
    // there.
    if (c.first_exists) write_file(first, "the input");
    std::string second = (dir / c.second).string();
    if (c.how == t_second_path::hard_link) fs::create_hard_link(first, second);
    if (c.how == t_second_path::symbolic_link) fs::create_symlink(first, second);
    if (c.how == t_second_path::absolute_of_relative) {
        // A relative name against the current folder, beside the absolute one.
        const fs::path relative = fs::relative(dir / c.second, fs::current_path());
        // fs::relative returns an empty path when no relative route exists, for instance between
        // different roots. Going on would compare the empty name with the first file and test
        // something else.
        ASSERT_FALSE(relative.empty());
        second = relative.string();
    }
    // Asked in both orders, since a function that resolved only one of its arguments could pass in
    // one order and fail in the other.
    EXPECT_EQ(names_same_file(first.string(), second), c.same) << first << " and " << second;
    EXPECT_EQ(names_same_file(second, first.string()), c.same) << second << " and " << first;
}

// Many rows come in pairs, with the file present and with it missing, because an output project
// usually does not exist yet when its name is checked. The negative rows guard the other side:
// "IN.XML" is not "in.xml", and the same file name in another folder, present or missing, is
// another file.
INSTANTIATE_TEST_SUITE_P(
    Table, NamesSameFile,
    ::testing::Values(
        t_same_file_case{"same_text", true, "in.xml", "in.xml", t_second_path::as_given, true},
        t_same_file_case{"same_text_missing", false, "in.xml", "in.xml", t_second_path::as_given, true},
        t_same_file_case{"dot", true, "in.xml", "./in.xml", t_second_path::as_given, true},
        t_same_file_case{"dot_missing", false, "in.xml", "./in.xml", t_second_path::as_given, true},
        t_same_file_case{"dot_dot", true, "in.xml", k_jobs_up_in.c_str(), t_second_path::as_given, true},
        t_same_file_case{"dot_dot_missing", false, "in.xml", k_jobs_up_in.c_str(), t_second_path::as_given, true},
        t_same_file_case{"doubled_separator", true, "in.xml", k_jobs_twice_up_in.c_str(), t_second_path::as_given, true},
        t_same_file_case{"relative_and_absolute", true, "in.xml", "in.xml", t_second_path::absolute_of_relative,
                         true},
        t_same_file_case{"relative_and_absolute_missing", false, "in.xml", "in.xml",
                         t_second_path::absolute_of_relative, true},
        t_same_file_case{"hard_link", true, "in.xml", "copy.xml", t_second_path::hard_link, true},
        t_same_file_case{"symbolic_link", true, "in.xml", "link.xml", t_second_path::symbolic_link, true},
        t_same_file_case{"through_a_linked_folder", true, "jobs/in.xml", "linked/in.xml", t_second_path::as_given,
                         true},
        t_same_file_case{"through_a_linked_folder_missing", false, "jobs/in.xml", "linked/in.xml",
                         t_second_path::as_given, true},
        // ".." of a linked folder is the parent of the folder it links to ("jobs"), not the folder
        // that holds the link.
        t_same_file_case{"up_from_a_linked_folder", true, "jobs/in.xml", k_deep_link_up_in.c_str(),
                         t_second_path::as_given, true},
        t_same_file_case{"up_from_a_linked_folder_missing", false, "jobs/in.xml", k_deep_link_up_in.c_str(),
                         t_second_path::as_given, true},
        t_same_file_case{"up_from_a_linked_folder_is_not_beside_it", false, "in.xml", k_deep_link_up_in.c_str(),
                         t_second_path::as_given, false},
        t_same_file_case{"another_file", true, "in.xml", "other.xml", t_second_path::as_given, false},
        t_same_file_case{"another_missing_file", false, "in.xml", "out.xml", t_second_path::as_given, false},
        t_same_file_case{"another_letter_case", false, "in.xml", "IN.XML", t_second_path::as_given, false},
        t_same_file_case{"same_name_in_another_folder", false, "in.xml", "jobs/in.xml", t_second_path::as_given,
                         false},
        t_same_file_case{"in_a_missing_folder", false, "in.xml", "missing/in.xml", t_second_path::as_given, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the thread cap ----

struct t_cap_case {
    const char* name;
    // The three counts as read from a project, then `processors`, the upper bound passed to
    // cap_thread_counts.
    int32_t rectangular, true_shape, linear, processors;
    // There is no expected value for the linear group: it must come out equal to its input.
    int32_t expected_rectangular, expected_true_shape;
};

void PrintTo(const t_cap_case& c, std::ostream* out) { *out << c.name; }

class CapThreadCounts : public ::testing::TestWithParam<t_cap_case> {};

// For the two capped groups the result is the smaller of the count and the number of processors.
// In "one_above" the bound is 8: rectangular 8 stays, true_shape 9 becomes 8, and linear 100
// remains 100.
TEST_P(CapThreadCounts, LowersOnlyLargerCountsOfTwoGroups) {
    const t_cap_case& c = GetParam();
    t_technical_parameters parameters;
    parameters.rectangular.num_threads = c.rectangular;
    parameters.true_shape.num_threads = c.true_shape;
    parameters.linear.num_threads = c.linear;
    cap_thread_counts(parameters, c.processors);
    EXPECT_EQ(parameters.rectangular.num_threads, c.expected_rectangular);
    EXPECT_EQ(parameters.true_shape.num_threads, c.expected_true_shape);
    EXPECT_EQ(parameters.linear.num_threads, c.linear) << "the linear group stays as read";
}

// Zero and negative counts lie below any bound used here and must pass through: the cap lowers
// counts and does not repair them, so -3 with 8 processors stays -3. INT32_MAX checks that the
// comparison holds at the top of the range.
INSTANTIATE_TEST_SUITE_P(Table, CapThreadCounts,
                         ::testing::Values(t_cap_case{"both_above", 64, 64, 64, 8, 8, 8},
                                           t_cap_case{"both_below", 4, 4, 4, 8, 4, 4},
                                           t_cap_case{"equal_stays", 8, 8, 8, 8, 8, 8},
                                           t_cap_case{"one_above", 8, 9, 100, 8, 8, 8},
                                           t_cap_case{"zero_and_negative_stay", 0, -3, -3, 8, 0, -3},
                                           t_cap_case{"largest_int", INT32_MAX, INT32_MAX, INT32_MAX, 2, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessorCount, IsTheHardwareCountOrTwo) {
    // The standard allows 0 here when the number cannot be determined; processor_count has to give
    // 2 then, so that the cap never becomes 0.
    const unsigned hardware = std::thread::hardware_concurrency();
    EXPECT_EQ(processor_count(), hardware == 0 ? 2 : static_cast<int32_t>(hardware));
}

// ---- the error file ----

TEST(BatchErrorFile, HoldsExactlyTheVersionAndTheErrorLine) {
    t_scratch_dir dir;
    const fs::path path = dir / "result.xml";
    write_file(path, std::string(5000, 'x'));  // longer old contents are replaced, not overwritten in part
    // The version is passed in and must appear letter for letter as the first line, so any text
    // will do here.
    ASSERT_TRUE(write_batch_error_file(path.string(), "2023.2.1.0.beta"));
    // The whole file is compared, so one leftover "x", a missing last newline or an extra line
    // would fail the test.
    EXPECT_EQ(read_file(path), "2023.2.1.0.beta\nERROR: Cannot open input file!\n");
}

// Two ways for the file not to open: its folder is missing, which must not be created on the way,
// and a folder already has its name. Both must be told by the return value, since the outcome
// records whether the error file was written.
TEST(BatchErrorFile, FailsWhereNoFileCanBeCreated) {
    t_scratch_dir dir;
    EXPECT_FALSE(write_batch_error_file((dir / "missing" / "result.xml").string(), "v"));
    fs::create_directory(dir / "folder.xml");
    EXPECT_FALSE(write_batch_error_file((dir / "folder.xml").string(), "v"));
    // The failed write must leave the folder in place and not replace it by a file.
    EXPECT_TRUE(fs::is_directory(dir / "folder.xml"));
}

// ---- outcome, exit status and the lines on the standard streams ----

struct t_report_case {
    const char* name;
    t_batch_status status;
    // The run's own result code, separate from the process's exit status: a code of 8, 9 or 10
    // adds a diagnostic line but leaves the exit status as the batch status sets it.
    int32_t run_code;
    bool error_file_written;
    // In this table 0 means that the output was written, 1 that the call was refused as wrong
    // usage, 2 that the input was refused and 3 that the output could not be written.
    int exit_code;
    // True where a run took place, even if its output could not be written; a refused call or
    // input prints nothing on standard output.
    bool summary_printed;
    std::vector<std::string> error_parts;  // each must appear on standard error; none when empty
    // Counted by newlines, so a long message is still one line. Two are expected when an
    // unwritable output meets a run with a result code of its own.
    size_t error_lines;
    std::uintmax_t output_size = 0;  // an output refused for its size: at least these bytes
};

void PrintTo(const t_report_case& c, std::ostream* out) { *out << c.name; }

class BatchReport : public ::testing::TestWithParam<t_report_case> {};

// Builds an outcome by hand, without running anything, and checks three views of it: the exit
// status, the diagnostic text, and what report_batch_outcome sends to each stream. Details that a
// status does not use are filled in as well, so a message that picked up a foreign detail would
// show in the line count or in the texts compared.
TEST_P(BatchReport, ExitStatusAndStreams) {
    const t_report_case& c = GetParam();
    t_batch_outcome outcome;
    outcome.status = c.status;
    outcome.input_path = "/jobs/in.xml";
    outcome.error_file_path = "/jobs/result.xml";
    outcome.error_file_written = c.error_file_written;
    // Set in every case, though only the unreadable input is to mention it, as "near byte 1234".
    outcome.input_read.status = t_project_read_status::malformed;
    outcome.input_read.offset = 1234;
    outcome.arguments.output_path = "/jobs/out.xml";
    // The braces follow the order outputs, stop_files, output_path, stop_file_path, and must agree
    // with what sort_batch_arguments would give: "/jobs/result.out" does not end in .xml, so it
    // stands as the one stop file and the output path is empty.
    if (c.status == t_batch_status::no_output_named) outcome.arguments = {{}, {"/jobs/result.out"}, "", "/jobs/result.out"};
    // With two outputs the single path stays empty, so the message has to take its names from the
    // list.
    if (c.status == t_batch_status::several_outputs_named)
        outcome.arguments = {{"/jobs/out.xml", "/jobs/stop.xml"}, {}, "", ""};
    if (c.status == t_batch_status::several_stop_files_named)
        outcome.arguments = {{"/jobs/out.xml"}, {"/jobs/stop", "/jobs/extra"}, "/jobs/out.xml", ""};
    // Spelt differently from the input path on purpose: the message must quote both names as the
    // user gave them, not a resolved form.
    if (c.status == t_batch_status::output_is_input)
        outcome.arguments = {{"/jobs/./in.xml"}, {}, "/jobs/./in.xml", ""};
    // A parts row with no outline and 2 holes, present in every case. The braces give: stock or
    // parts, the row counted from 1, the label, a size, the number of holes, then the kind of
    // fault and the hole it concerns, 0 for none.
    outcome.refused_row = {false, 2, "Bracket", t_mixed_number{}, 2, {t_outline_fault_kind::nothing, 0}};
    // Two cases share this status, so the name of the case picks the row. Renaming it in the table
    // without changing it here would leave the parts row in place and fail that case.
    if (c.status == t_batch_status::row_outline_at_fault && std::string(c.name) == "row_with_a_hole_outside")
        outcome.refused_row = {true, 1, "Sheet", t_mixed_number::from_double(1000.0), 1,
                               {t_outline_fault_kind::hole_outside, 1}};
    if (c.status == t_batch_status::stop_file_is_input)
        outcome.arguments = {{"/jobs/out.xml"}, {"/jobs/in.xml"}, "/jobs/out.xml", "/jobs/in.xml"};
    // The two names have nothing in common as text, as with a link. The report must go by the
    // status and not compare the names again.
    if (c.status == t_batch_status::stop_file_is_output)
        outcome.arguments = {{"/jobs/old.xml"}, {"/jobs/stop"}, "/jobs/old.xml", "/jobs/stop"};
    outcome.run.code = c.run_code;
    outcome.output_size = c.output_size;
    // The place of the largest outline is filled only beside a size. A size of 0 stands for an
    // output that failed for another reason, and its message then has no part in brackets.
    if (c.output_size > 0) outcome.output_largest = {"results", 3, "num_vertices", "20000"};
    EXPECT_EQ(batch_exit_code(outcome), c.exit_code);

    const std::string errors = batch_diagnostic_lines(outcome);
    // Newlines are counted in the whole text, so an expected count of 0 also shows that no full
    // diagnostic line was produced for a successful run.
    EXPECT_EQ(count_of(errors, "\n"), c.error_lines) << errors;
    for (const std::string& part : c.error_parts) EXPECT_NE(errors.find(part), std::string::npos) << errors;

    t_scratch_dir dir;
    // Files stand in for the standard streams, so that what reaches each of them can be read back
    // separately.
    std::FILE* out = std::fopen((dir / "out.txt").c_str(), "w");
    std::FILE* err = std::fopen((dir / "err.txt").c_str(), "w");
    report_batch_outcome(outcome, out, err);
    // Closing writes out what the stream still holds in its buffer; reading the files before this
    // could find them empty.
    std::fclose(out);
    std::fclose(err);
    const std::string printed = read_file(dir / "out.txt");
    EXPECT_EQ(printed.empty(), !c.summary_printed) << printed;
    if (c.summary_printed) {
        EXPECT_EQ(count_of(printed, "\n"), 1u) << "one summary line";
    }
    // Standard error must carry exactly the diagnostic text checked above, so the summary cannot
    // stray into it.
    EXPECT_EQ(read_file(dir / "err.txt"), errors);
}

// The rows with codes 8, 9 and 10 exit with 0: the run finished and its result was written, and
// the code is told only in words. Where a row gives a full sentence up to the newline, the wording
// is fixed, the usage hint included; the shorter rows fix only fragments. The too large output
// shows 273611516 bytes against the bound of 268435456.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchReport,
    ::testing::Values(
        t_report_case{"success", t_batch_status::ok, 0, false, 0, true, {}, 0},
        t_report_case{"scale_failed", t_batch_status::ok, 8, false, 0, true, {"result code 8: ", "scaled"}, 1},
        t_report_case{"not_all_placed", t_batch_status::ok, 9, false, 0, true, {"result code 9: ", "not all parts"}, 1},
        t_report_case{"mixed_units", t_batch_status::ok, 10, false, 0, true, {"result code 10: ", "fractional"}, 1},
        t_report_case{"input_unreadable",
                      t_batch_status::input_unreadable,
                      0,
                      true,
                      2,
                      false,
                      {"cannot read the input project", "near byte 1234", "/jobs/in.xml"},
                      1},
        t_report_case{"input_and_error_file_unwritable",
                      t_batch_status::input_unreadable,
                      0,
                      false,
                      2,
                      false,
                      {"/jobs/in.xml", "error file cannot be written", "/jobs/result.xml"},
                      1},
        t_report_case{"output_unwritable",
                      t_batch_status::output_unwritable,
                      0,
                      false,
                      3,
                      true,
                      {"cannot write the output project: /jobs/out.xml"},
                      1},
        // A result larger than a project file may hold is told after the run with its size,
        // the bound and where the bulk lies, as an input that could not be saved again is.
        t_report_case{"output_too_large",
                      t_batch_status::output_unwritable,
                      0,
                      false,
                      3,
                      true,
                      {"velmora: cannot write the output project (it would take at least 273611516 bytes, more than "
                       "the 268435456 a project file may hold; the largest outline: results sheet 3: num_vertices "
                       "20000): /jobs/out.xml\n"},
                      1,
                      273611516},
        t_report_case{"output_unwritable_with_a_result_code",
                      t_batch_status::output_unwritable,
                      9,
                      false,
                      3,
                      true,
                      {"/jobs/out.xml", "result code 9"},
                      2},
        t_report_case{"not_run", t_batch_status::not_run, 0, false, 1, false, {"needs an input project"}, 1},
        // Refused before the input is read: nothing ran, and a usage error exits as one.
        t_report_case{"no_output_named",
                      t_batch_status::no_output_named,
                      0,
                      false,
                      1,
                      false,
                      {"no output project (an argument ending in .xml) was named",
                       "\"/jobs/result.out\" was taken as the stop file", "velmora input.xml output.xml [stopfile]"},
                      1},
        t_report_case{"several_outputs_named",
                      t_batch_status::several_outputs_named,
                      0,
                      false,
                      1,
                      false,
                      {"velmora: more than one output project (an argument ending in .xml) was named: "
                       "\"/jobs/out.xml\", \"/jobs/stop.xml\"; nothing is run or written. Usage: velmora input.xml "
                       "output.xml [stopfile]\n"},
                      1},
        t_report_case{"several_stop_files_named",
                      t_batch_status::several_stop_files_named,
                      0,
                      false,
                      1,
                      false,
                      {"velmora: more than one stop file (an argument not ending in .xml) was named: \"/jobs/stop\", "
                       "\"/jobs/extra\"; nothing is run or written. Usage: velmora input.xml output.xml [stopfile]\n"},
                      1},
        t_report_case{"output_is_input",
                      t_batch_status::output_is_input,
                      0,
                      false,
                      1,
                      false,
                      {"velmora: the output project \"/jobs/./in.xml\" is the input project \"/jobs/in.xml\"; nothing "
                       "is run or written. Usage: velmora input.xml output.xml [stopfile]\n"},
                      1},
        // A stop file that exists from the start: the run would stop at once and write an empty
        // result, over the earlier one where it is the output.
        t_report_case{"stop_file_is_input",
                      t_batch_status::stop_file_is_input,
                      0,
                      false,
                      1,
                      false,
                      {"velmora: the stop file \"/jobs/in.xml\" is the input project \"/jobs/in.xml\"; nothing "
                       "is run or written. Usage: velmora input.xml output.xml [stopfile]\n"},
                      1},
        t_report_case{"stop_file_is_output",
                      t_batch_status::stop_file_is_output,
                      0,
                      false,
                      1,
                      false,
                      {"velmora: the stop file \"/jobs/stop\" is the output project \"/jobs/old.xml\"; nothing "
                       "is run or written. Usage: velmora input.xml output.xml [stopfile]\n"},
                      1},
        // Refused as bad input, after it was read and before anything ran.
        t_report_case{"row_without_outline",
                      t_batch_status::row_outline_at_fault,
                      0,
                      false,
                      2,
                      false,
                      {"(parts row 2 \"Bracket\" has no outline, only 2 holes); nothing is run or written: "
                       "/jobs/in.xml\n"},
                      1},
        t_report_case{"row_with_a_hole_outside",
                      t_batch_status::row_outline_at_fault,
                      0,
                      false,
                      2,
                      false,
                      {"(stock row 1 \"Sheet\" has hole 1 of 1 outside its outline or across it); nothing is run "
                       "or written: /jobs/in.xml\n"},
                      1}),
    [](const auto& info) { return std::string(info.param.name); });

// Pieces a strategy setting outside 0 to 2 left out are blamed on the setting, not the stock.
TEST(BatchReportMeaning, Code9OfAStrategyThatSelectsNoneNamesTheSetting) {
    t_batch_outcome outcome;
    outcome.status = t_batch_status::ok;
    outcome.run.code = k_run_not_all_placed;
    // For code 9 the first index holds the reason and the second the value of the setting, here 3,
    // which lies outside the strategies 0 to 2.
    outcome.run.indices[0] = k_unplaced_no_strategy;
    outcome.run.indices[1] = 3;
    EXPECT_EQ(batch_diagnostic_lines(outcome),
              "velmora: result code 9: the rectangular setting which_optimization_engine is 3, which selects no "
              "strategy (0, 1 or 2): no rectangular group was run\n");
    // Only the reason changes; the 3 stays in the second index. The general message must therefore
    // ignore that value unless the reason says that no strategy was selected.
    outcome.run.indices[0] = k_unplaced_pieces;
    EXPECT_EQ(batch_diagnostic_lines(outcome),
              "velmora: result code 9: a material has no stock, or not all parts were placed\n");
}

// An outcome that nobody filled in must not pass for a success, or a run that ended early would
// tell the calling script that its result is there.
TEST(BatchReport, DefaultOutcomeIsAFailure) {
    EXPECT_NE(batch_exit_code(t_batch_outcome{}), 0);
}

struct t_summary_case {
    const char* name;
    // The braces in the table give sheets, bars, pieces placed, pieces demanded, the utilisation
    // as a fraction of 1, and seconds. Sheets and bars stand side by side, so swapping them would
    // still compile.
    t_batch_summary summary;
    bool stopped;
    const char* line;
};

void PrintTo(const t_summary_case& c, std::ostream* out) { *out << c.name; }

class BatchSummaryLine : public ::testing::TestWithParam<t_summary_case> {};

// Checks the whole line, rounding included: 0.5432 is shown as 54.3% and 0.274 seconds as 0.27 s.
TEST_P(BatchSummaryLine, Text) {
    const t_summary_case& c = GetParam();
    t_batch_outcome outcome;
    outcome.status = t_batch_status::ok;
    outcome.summary = c.summary;
    outcome.stopped_by_stop_file = c.stopped;
    EXPECT_EQ(batch_summary_line(outcome), c.line);
}

// The rows cover what changes in the wording: "1 sheet" but "0 sheets", bars named at the end and
// only when there are some, and the remark on the stop file last. The last row asks for 4294967294
// pieces, twice the largest int32, so the count must be kept and printed in a wider type.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchSummaryLine,
    ::testing::Values(
        t_summary_case{"sheets", {4, 0, 155, 155, 0.5432, 0.274}, false,
                       "velmora: 4 sheets, 155 of 155 pieces placed, utilisation 54.3%, 0.27 s"},
        t_summary_case{"one_sheet", {1, 0, 9, 12, 0.1, 12.5}, false,
                       "velmora: 1 sheet, 9 of 12 pieces placed, utilisation 10.0%, 12.50 s"},
        t_summary_case{"nothing", {0, 0, 0, 3, 0.0, 0.0}, false,
                       "velmora: 0 sheets, 0 of 3 pieces placed, utilisation 0.0%, 0.00 s"},
        t_summary_case{"bars", {2, 3, 20, 20, 0.75, 1.0}, false,
                       "velmora: 2 sheets, 20 of 20 pieces placed, utilisation 75.0%, 1.00 s, 3 bars"},
        t_summary_case{"stopped", {1, 0, 5, 9, 0.5, 2.0}, true,
                       "velmora: 1 sheet, 5 of 9 pieces placed, utilisation 50.0%, 2.00 s (stopped by the stop file)"},
        t_summary_case{"more_than_int32_demanded", {0, 0, 0, 4294967294LL, 0.0, 0.0}, false,
                       "velmora: 0 sheets, 0 of 4294967294 pieces placed, utilisation 0.0%, 0.00 s"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- rows without an outline ----

t_part_shape polygon_outline(int vertices) {
    // A default shape already has a main shape, one that draws nothing; giving it a polygon is
    // what makes it an outline.
    t_part_shape shape;
    shape.main_shape->polygon.emplace();
    // The points go up in pairs: three of them are (0,0), (1,0) and (0,1), a triangle of area 0.5.
    // One vertex is a lone point, and 0 leaves a polygon that is present but empty, which the
    // table needs as a case of its own.
    for (int i = 0; i < vertices; ++i) shape.main_shape->polygon->vertices.push_back({double(i % 2), double(i / 2)});
    // One edge for each vertex, the last one leading back to the first. Both lists have their full
    // length before update_edges is called.
    shape.main_shape->polygon->edges.assign(static_cast<size_t>(vertices), t_arc{});
    shape.main_shape->polygon->update_edges();
    return shape;
}

t_part_shape circle_outline() {
    t_part_shape shape;
    shape.main_shape->circle.emplace();
    shape.main_shape->circle->radius = 5.0;
    return shape;
}

// Takes the shape by value, so the caller's own copy keeps its holes. The holes are equal circles
// in the same place: they are there to be counted, not to be a layout that could be cut.
t_part_shape with_holes(t_part_shape shape, int holes) {
    for (int i = 0; i < holes; ++i) shape.holes->push_back(circle_outline().main_shape.value());
    return shape;
}

// Has no main shape at all, which differs from t_part_shape{}, whose main shape exists and draws
// nothing. The first is accepted as a rectangle of the row's sizes, the second refused, so the
// table needs both.
t_part_shape without_main_shape() {
    t_part_shape shape = with_holes(t_part_shape{}, 1);
    shape.main_shape.reset();
    return shape;
}

// The main shape holds an empty polygon and a circle at once. The circle is enough to make it an
// outline, so a check that looked at the polygon alone would refuse this row wrongly.
t_part_shape polygon_of_nothing_beside_a_circle() {
    t_part_shape shape = circle_outline();
    shape.main_shape->polygon.emplace();
    return shape;
}

struct t_outline_row_case {
    const char* name;
    // Without a value the row has no shape of its own.
    std::optional<t_part_shape> shape;
    bool without_outline;
};

void PrintTo(const t_outline_row_case& c, std::ostream* out) { *out << c.name; }

class FirstRowWithoutOutline : public ::testing::TestWithParam<t_outline_row_case> {};

// A row is refused only where its main shape draws nothing or encloses no area (a hole outside the
// outline: RowOutlineFault of the project tests); a row without a shape, or whose shape states no
// main shape, is the rectangle of its sizes.
TEST_P(FirstRowWithoutOutline, OnlyAMainShapeThatDrawsNothing) {
    // Each case runs twice, once with the shape in the parts list and once in the stock list. The
    // other list then has a second row without a shape, which must not be refused.
    const t_outline_row_case& c = GetParam();
    for (const bool stock : {false, true}) {
        SCOPED_TRACE(stock ? "stock" : "parts");
        t_parts_list parts;
        t_stock_list stock_list;
        parts.items.resize(2);
        stock_list.items.resize(2);
        // The first row of both lists has a good outline, so the search must go past it, and a
        // refusal has to name row 2: rows are counted from 1, while the index here is 1.
        parts.items[0].shape = polygon_outline(3);
        stock_list.items[0].shape = circle_outline();
        if (stock) {
            stock_list.items[1].shape = c.shape;
            stock_list.items[1].label = t_wide_string::from_utf8("Offcut");
        } else {
            parts.items[1].shape = c.shape;
            parts.items[1].label = t_wide_string::from_utf8("Bracket");
        }
        const t_refused_row found = first_refused_row(parts, stock_list);
        EXPECT_EQ(static_cast<bool>(found), c.without_outline);
        // For an accepted shape the result converts to false and its other fields carry nothing to
        // compare.
        if (!c.without_outline) continue;
        EXPECT_EQ(found.stock, stock);
        EXPECT_EQ(found.row, 2);
        EXPECT_EQ(found.label, stock ? "Offcut" : "Bracket");
        // Reading c.shape is in order here: the one case without a shape expects no refusal and
        // has left the loop body above. The expected counts are 0, 2 and 1 holes, depending on the
        // case.
        EXPECT_EQ(found.holes, c.shape->hole_count());
    }
}

// What decides is the main shape, not the holes: holes without a stated main shape are accepted,
// while holes in a main shape that draws nothing are refused, and the count goes into the message.
INSTANTIATE_TEST_SUITE_P(
    Table, FirstRowWithoutOutline,
    ::testing::Values(t_outline_row_case{"no_shape", std::nullopt, false},
                      t_outline_row_case{"polygon", polygon_outline(4), false},
                      // A polygon of one vertex encloses no area: it is refused as an outline of nothing is.
                      t_outline_row_case{"one_vertex", polygon_outline(1), true},
                      t_outline_row_case{"circle", circle_outline(), false},
                      t_outline_row_case{"circle_beside_a_polygon_of_no_vertex", polygon_of_nothing_beside_a_circle(),
                                         false},
                      t_outline_row_case{"holes_without_a_main_shape", without_main_shape(), false},
                      t_outline_row_case{"polygon_of_no_vertex", polygon_outline(0), true},
                      t_outline_row_case{"polygon_of_no_vertex_with_holes", with_holes(polygon_outline(0), 2), true},
                      t_outline_row_case{"main_shape_of_nothing_with_a_hole", with_holes(t_part_shape{}, 1), true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what the summary counts ----

t_nested_sheet nested_sheet(int32_t quantity, int32_t pieces, double covered, double net_area) {
    t_nested_sheet sheet;
    sheet.quantity = quantity;
    // The pieces are left at their defaults, since the summary needs only how many there are.
    sheet.pieces.resize(static_cast<size_t>(pieces));
    // For this kind of sheet the covered part is a fraction of the area: 0.5 with a net area of
    // 100 stands for 50 covered.
    sheet.area_covered = covered;
    sheet.sheet_reference_value = net_area;
    return sheet;
}

TEST(SummarizeBatchResults, WeighsSheetsByAreaAndQuantity) {
    t_optimization_manager m;
    // 2 sheets of 100 half covered and 1 sheet of 200 a quarter covered: (100 + 50) / 400.
    m.true_shape_results.push_back(nested_sheet(2, 3, 0.5, 100.0));
    m.true_shape_results.push_back(nested_sheet(1, 2, 0.25, 200.0));
    // One rectangular board of 10 x 20 with 50 covered, twice: + 100 of + 400.
    t_rectangular_sheet_result board;
    // The quantity multiplies everything the layout holds: 4 pieces on 2 boards are 8 pieces
    // placed, and the area counts twice as well.
    board.quantity = 2;
    board.pieces.resize(4);
    board.board.length = t_mixed_number::from_double(10);
    board.board.width = t_mixed_number::from_double(20);
    // An area here, unlike the fraction of the nested sheets above: 50 of 10 x 20 = 200. Treating
    // both alike would put the utilisation far off.
    board.area_covered = t_mixed_number::from_double(50);
    m.rectangular_results.push_back(board);
    t_bar_result bar;
    // Bars are counted apart from sheets. Their 3 x 2 = 6 pieces count as placed, but they add
    // neither covered nor total area to the utilisation.
    bar.quantity = 3;
    bar.pieces.resize(2);
    m.linear_results.push_back(bar);
    // Demand: rows in use with a positive quantity.
    for (auto [quantity, use_it] : {std::pair{5, 1}, std::pair{7, 0}, std::pair{-4, 1}, std::pair{6, 1}}) {
        // Of the four rows, 5 and 6 count. The 7 is not in use, and the -4 must be left out, not
        // subtracted: the demand is 11, neither 7 nor 18.
        t_part_row row;
        row.quantity = quantity;
        row.use_it = static_cast<uint8_t>(use_it);
        m.parts.items.push_back(row);
    }
    const t_batch_summary s = summarize_batch_results(m);
    EXPECT_EQ(s.sheets, 2 + 1 + 2);
    EXPECT_EQ(s.bars, 3);
    // 6 and 2 from the nested sheets, 8 from the boards and 6 from the bars make 22. That is more
    // than the 11 demanded, so the count must not be cut down to the demand.
    EXPECT_EQ(s.pieces_placed, 2 * 3 + 2 + 2 * 4 + 3 * 2);
    EXPECT_EQ(s.pieces_demanded, 11);
    // 250 / 800 = 0.3125. An average of the three layouts' shares without weights, (0.5 + 0.25 +
    // 0.25) / 3, would give about 0.333, so the numbers tell the two methods apart. The tolerance
    // allows for rounding in the sums.
    EXPECT_NEAR(s.utilisation, (100.0 + 50.0 + 100.0) / (400.0 + 400.0), 1e-12);
}

TEST(SummarizeBatchResults, NoSheetsNoUtilisation) {
    t_optimization_manager m;
    const t_batch_summary s = summarize_batch_results(m);
    EXPECT_EQ(s.sheets, 0);
    EXPECT_EQ(s.pieces_placed, 0);
    // With no sheets the total area is 0 and a plain division would give NaN, which compares equal
    // to nothing; the summary has to give exactly 0.
    EXPECT_EQ(s.utilisation, 0.0);
}

}  // namespace
