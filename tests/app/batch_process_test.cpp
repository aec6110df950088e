// The batch run as another program uses it: the built program started in a folder of its own,
// with no display, its exit status, its standard streams and the files it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "app/batch_run.h"
#include "tests/app/batch_test_support.h"
#include "tests/support/linear_checker.h"
#include "tests/support/project_records.h"
#include "tests/support/small_disk.h"

using namespace batch_test;
using namespace std::chrono_literals;

namespace {

// A scratch folder holding a copy of an input project as "in.xml"; the program runs there.
class BatchProcessTest : public ::testing::Test {
protected:
    void use_input(const fs::path& source) { use_input_text(read_file(source)); }
    void use_input_text(const std::string& text) {
        input_text_ = text;
        write_file(dir_ / "in.xml", text);
    }

    t_process_result run(std::vector<std::string> further, double timeout = 300.0,
                         const std::map<std::string, std::string>& environment = {}) {
        further.insert(further.begin(), "in.xml");
        return run_velmora(further, dir_.path(), timeout, environment);
    }

    void expect_input_unchanged() { EXPECT_EQ(read_file(dir_ / "in.xml"), input_text_) << "the input was modified"; }

    t_scratch_dir dir_;
    std::string input_text_;
};

// ---- which argument names the output ----

// An output named through a folder that is not there, the parent step spelt on its own (a path
// of the checkout never is; scripts/check_paths.sh).
const std::string k_missing_up_in = "missing/" + std::string("..") + "/in.xml";
const std::string k_over_input_through_missing =
    "the output project \"" + k_missing_up_in + "\" is the input project \"in.xml\"";

struct t_output_case {
    const char* name;
    std::vector<std::string> further;
    const char* written;  // "" when nothing may be written
    // Why the arguments are refused, as standard error gives it between "velmora: " and "; nothing
    // is run or written. Usage: ..."; null when the run takes place. Every file in the folder is
    // then left as it was: the input, and a file of the user's under each further name.
    const char* refused = nullptr;
    const char* input = nullptr;  // the input's text; null: small_project.xml
    const char* link_to_input = nullptr;  // a symbolic link made to the input under this name
};

void PrintTo(const t_output_case& c, std::ostream* out) { *out << c.name; }

class BatchOutputChoice : public BatchProcessTest, public ::testing::WithParamInterface<t_output_case> {};

// The names and texts of the files in the folder, links told apart from what they point to.
std::map<std::string, std::string> folder_files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        files[name] = entry.is_symlink() ? "link to " + fs::read_symlink(entry.path()).string() : read_file(entry.path());
    }
    return files;
}

TEST_P(BatchOutputChoice, OnlyOneXmlArgumentIsWritten) {
    const t_output_case& c = GetParam();
    if (c.input != nullptr)
        use_input_text(c.input);
    else
        use_input(data_dir() / "small_project.xml");
    if (c.link_to_input != nullptr) fs::create_symlink("in.xml", dir_ / c.link_to_input);
    if (c.refused != nullptr) {
        // A file of the user's under every further name that is not there yet (and can be made).
        for (const std::string& argument : c.further) {
            std::error_code error;
            if (!fs::exists(dir_ / argument, error)) write_file(dir_ / argument, "the user's own notes\n");
        }
    }
    const std::map<std::string, std::string> before = folder_files(dir_.path());
    const t_process_result result = run(c.further, 120.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_FALSE(result.sanitizer_report()) << result.describe();

    if (c.refused != nullptr) {
        // Refused before anything is read: no run, no error file, no output.
        EXPECT_EQ(result.exit_code, 1) << result.describe();
        EXPECT_EQ(result.err, std::string("velmora: ") + c.refused +
                                  "; nothing is run or written. Usage: velmora input.xml output.xml [stopfile]\n");
        EXPECT_EQ(result.out, "") << "no run, no summary";
        EXPECT_EQ(folder_files(dir_.path()), before);
        expect_input_unchanged();
        return;
    }

    EXPECT_EQ(result.exit_code, 0) << result.describe();
    EXPECT_TRUE(result.err.empty()) << result.err;
    EXPECT_EQ(count_of(result.out, "\n"), 1u) << result.out;
    EXPECT_NE(result.out.find("9 of 9 pieces placed"), std::string::npos) << result.out;

    std::vector<std::string> expected{"in.xml"};
    if (*c.written != '\0') expected.push_back(c.written);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir_.entries(), expected);
    expect_input_unchanged();
    if (*c.written != '\0') {
        const t_loaded_project output = load_project_file(dir_ / c.written);
        ASSERT_TRUE(output.ok);
        EXPECT_EQ(output.manager->parts.count(), 3);
        EXPECT_EQ(output.manager->stock.count(), 1);
        EXPECT_EQ(pieces_on_sheets(output.manager->true_shape_results), 9);
    }
}

#define NO_OUTPUT(stop) "no output project (an argument ending in .xml) was named; \"" stop "\" was taken as the stop file"
#define OUTPUTS "more than one output project (an argument ending in .xml) was named: "
#define STOP_FILES "more than one stop file (an argument not ending in .xml) was named: "
#define OVER_INPUT(output) "the output project \"" output "\" is the input project \"in.xml\""

INSTANTIATE_TEST_SUITE_P(
    Table, BatchOutputChoice,
    ::testing::Values(t_output_case{"lower_case", {"result.xml"}, "result.xml"},
                      t_output_case{"upper_case", {"result.XML"}, "result.XML"},
                      t_output_case{"upper_case_name", {"RESULT.XML"}, "RESULT.XML"},
                      t_output_case{"mixed_case", {"Result.xMl"}, "Result.xMl"},
                      t_output_case{"stop_file_first", {"stop.flag", "result.xml"}, "result.xml"},
                      t_output_case{"stop_file_without_extension_last", {"result.xml", "stop"}, "result.xml"},
                      t_output_case{"hidden_xml_name_is_a_stop_file", {".xml", "out.xml"}, "out.xml"},
                      t_output_case{"backup_name_is_a_stop_file", {"result.xml.bak", "result.xml"}, "result.xml"},
                      // No output project: the run's layouts would go nowhere.
                      t_output_case{"other_extension", {"result.out"}, "", NO_OUTPUT("result.out")},
                      t_output_case{"stop_file_only", {"stop.flag"}, "", NO_OUTPUT("stop.flag")},
                      t_output_case{"stop_file_only_upper_case", {"STOP"}, "", NO_OUTPUT("STOP")},
                      t_output_case{"longer_extension_is_a_stop_file", {"result.xmlx"}, "", NO_OUTPUT("result.xmlx")},
                      t_output_case{"backup_name_alone", {"result.xml.bak"}, "", NO_OUTPUT("result.xml.bak")},
                      t_output_case{"hidden_xml_name_alone", {".xml"}, "", NO_OUTPUT(".xml")},
                      // An input that cannot be read gets no error file over the user's file.
                      t_output_case{"unreadable_input", {"result.txt"}, "", NO_OUTPUT("result.txt"), ""},
                      // Two outputs: the run would write one and leave the other as it was.
                      t_output_case{"two_outputs", {"a.xml", "b.xml"}, "", OUTPUTS "\"a.xml\", \"b.xml\""},
                      t_output_case{"second_output_where_the_stop_file_goes",
                                    {"out.xml", "stop.xml"},
                                    "",
                                    OUTPUTS "\"out.xml\", \"stop.xml\""},
                      t_output_case{"two_outputs_and_a_stop_file",
                                    {"out.xml", "stop", "stop.xml"},
                                    "",
                                    OUTPUTS "\"out.xml\", \"stop.xml\""},
                      t_output_case{"second_output_names_the_input",
                                    {"out.xml", "in.xml"},
                                    "",
                                    OUTPUTS "\"out.xml\", \"in.xml\""},
                      t_output_case{"two_outputs_of_an_unreadable_input",
                                    {"a.xml", "b.xml"},
                                    "",
                                    OUTPUTS "\"a.xml\", \"b.xml\"",
                                    "<data><parts>"},
                      // Two stop files: the run would watch one of them only.
                      t_output_case{"two_stop_files", {"out.xml", "stop", "extra"}, "", STOP_FILES "\"stop\", \"extra\""},
                      t_output_case{"two_stop_files_before_the_output",
                                    {"stop", "extra", "out.xml"},
                                    "",
                                    STOP_FILES "\"stop\", \"extra\""},
                      t_output_case{"two_others", {"a.out", "b.out"}, "", STOP_FILES "\"a.out\", \"b.out\""},
                      // The output names the input, which the run would replace.
                      t_output_case{"output_is_the_input", {"in.xml"}, "", OVER_INPUT("in.xml")},
                      t_output_case{"output_is_the_input_with_a_stop_file",
                                    {"stop", "in.xml"},
                                    "",
                                    OVER_INPUT("in.xml")},
                      t_output_case{"output_is_the_input_spelt_with_a_dot", {"./in.xml"}, "", OVER_INPUT("./in.xml")},
                      // Through a folder that is not there: no file could be opened so, but the
                      // name, as it resolves, is the input's.
                      t_output_case{"output_is_the_input_through_a_missing_folder",
                                    {k_missing_up_in},
                                    "",
                                    k_over_input_through_missing.c_str()},
                      t_output_case{"output_is_a_link_to_the_input",
                                    {"link.xml"},
                                    "",
                                    OVER_INPUT("link.xml"),
                                    nullptr,
                                    "link.xml"},
                      t_output_case{"output_is_an_unreadable_input",
                                    {"./in.xml"},
                                    "",
                                    OVER_INPUT("./in.xml"),
                                    "<?xml version=\"1.0\"?>\n<data>\n\t<parts>\n"}),
    [](const auto& info) { return std::string(info.param.name); });

#undef NO_OUTPUT
#undef OUTPUTS
#undef STOP_FILES
#undef OVER_INPUT

// ---- a stop file that names the input or the output ----

struct t_stop_file_case {
    const char* name;
    std::vector<std::string> arguments;  // the whole command line after the program
    // A symbolic link made before the run: its name and what it points to ("" for none).
    std::string link;
    std::string link_target;
    const char* refused;  // between "velmora: " and "; nothing is run ...", null when the run takes place
};

void PrintTo(const t_stop_file_case& c, std::ostream* out) { *out << c.name; }

class BatchStopFileChoice : public ::testing::TestWithParam<t_stop_file_case> {};

// A stop file that is the input, or the output, as written or as it resolves, exists from the
// start: the run would stop at once and write an empty result, over the earlier result when the
// stop file is a link to the output. Such arguments are refused before anything is read, as an
// output that names the input is, and every file is left as it was; a stop file of its own is
// watched as before.
TEST_P(BatchStopFileChoice, ThatNamesTheInputOrTheOutputIsRefused) {
    const t_stop_file_case& c = GetParam();
    t_scratch_dir dir;
    const std::string project = read_file(data_dir() / "small_project.xml");
    write_file(dir / c.arguments[0], project);
    // An earlier result the run must not replace by an empty one.
    write_file(dir / "old.xml", project);
    if (!c.link.empty()) fs::create_symlink(c.link_target, dir / c.link);
    const std::map<std::string, std::string> before = folder_files(dir.path());
    const t_process_result result = run_velmora(c.arguments, dir.path(), 120.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_FALSE(result.sanitizer_report()) << result.describe();
    if (c.refused != nullptr) {
        EXPECT_EQ(result.exit_code, 1) << result.describe();
        EXPECT_EQ(result.err, std::string("velmora: ") + c.refused +
                                  "; nothing is run or written. Usage: velmora input.xml output.xml [stopfile]\n");
        EXPECT_EQ(result.out, "") << "no run, no summary";
        EXPECT_EQ(folder_files(dir.path()), before);
        return;
    }
    EXPECT_EQ(result.exit_code, 0) << result.describe();
    EXPECT_NE(result.out.find("9 of 9 pieces placed"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("stopped by the stop file"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchStopFileChoice,
    ::testing::Values(
        t_stop_file_case{"stop_file_is_the_input",
                         {"in.dat", "out.xml", "in.dat"},
                         "",
                         "",
                         "the stop file \"in.dat\" is the input project \"in.dat\""},
        t_stop_file_case{"stop_file_is_the_input_before_the_output",
                         {"in.dat", "in.dat", "out.xml"},
                         "",
                         "",
                         "the stop file \"in.dat\" is the input project \"in.dat\""},
        t_stop_file_case{"stop_file_is_the_input_spelt_with_a_dot",
                         {"in.dat", "out.xml", "./in.dat"},
                         "",
                         "",
                         "the stop file \"./in.dat\" is the input project \"in.dat\""},
        t_stop_file_case{"stop_file_is_a_link_to_the_input",
                         {"in.xml", "out.xml", "stop"},
                         "stop",
                         "in.xml",
                         "the stop file \"stop\" is the input project \"in.xml\""},
        t_stop_file_case{"stop_file_is_a_link_to_the_output",
                         {"in.xml", "old.xml", "stop"},
                         "stop",
                         "old.xml",
                         "the stop file \"stop\" is the output project \"old.xml\""},
        t_stop_file_case{"stop_file_is_a_link_to_the_output_given_first",
                         {"in.xml", "stop", "old.xml"},
                         "stop",
                         "old.xml",
                         "the stop file \"stop\" is the output project \"old.xml\""},
        // A stop file of its own, not there: the run takes place.
        t_stop_file_case{"stop_file_of_its_own", {"in.dat", "out.xml", "stop"}, "", "", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what the output holds ----

TEST_F(BatchProcessTest, OutputHoldsTheInputsRowsParametersAndResultsOnly) {
    std::string project = read_file(data_dir() / "small_project.xml");
    project = replace_once(project, "</data>",
                           "\t<interface_settings><language>German</language></interface_settings>\n"
                           "\t<demand_file_name>parts.xml</demand_file_name>\n\t<version>1.0</version>\n"
                           "\t<comments>Order 17</comments>\n</data>");
    use_input_text(project);
    const t_process_result result = run({"out.xml"}, 120.0);
    ASSERT_EQ(result.exit_code, 0) << result.describe();
    const std::string output = read_file(dir_ / "out.xml");
    for (const char* written : {"<data>", "<parts>", "<stock>", "<technical_parameters>", "<results>", "<true_shape>"})
        EXPECT_NE(output.find(written), std::string::npos) << written;
    for (const char* absent : {"<interface_settings", "<comments", "<version", "<creation_time", "<demand_file_name",
                               "<inventory_file_name", "<working_dir"})
        EXPECT_EQ(output.find(absent), std::string::npos) << absent;
    pugi::xml_document written;
    ASSERT_TRUE(written.load_string(output.c_str()));
    EXPECT_FALSE(written.child("data").child("results").child("linear")) << "no bars were cut";

    const t_loaded_project in = load_project_file(dir_ / "in.xml");
    const t_loaded_project out = load_project_file(dir_ / "out.xml");
    ASSERT_TRUE(in.ok && out.ok);
    ASSERT_EQ(out.manager->parts.count(), in.manager->parts.count());
    for (size_t i = 0; i < in.manager->parts.items.size(); ++i) {
        EXPECT_TRUE(out.manager->parts.items[i].equals(in.manager->parts.items[i])) << "part row " << i;
        EXPECT_EQ(out.manager->parts.items[i].quantity, in.manager->parts.items[i].quantity) << "part row " << i;
    }
    ASSERT_EQ(out.manager->stock.count(), in.manager->stock.count());
    EXPECT_TRUE(out.manager->stock.items[0].equals(in.manager->stock.items[0]));
    EXPECT_EQ(out.manager->technical_parameters.true_shape.optimization_level, 1);
    expect_input_unchanged();
}

TEST_F(BatchProcessTest, BarPartsLeaveTheirBarsInTheOutput) {
    std::string project = read_file(data_dir() / "small_project.xml");
    project = replace_once(project, "\t</parts>",
                           "\t\t<row><length>400</length><width>0</width><quantity>5</quantity><material>tube</material>"
                           "<use_it>1</use_it></row>\n\t</parts>");
    project = replace_once(project, "\t</stock>",
                           "\t\t<row><length>2000</length><width>0</width><quantity>3</quantity><material>tube</material>"
                           "<use_it>1</use_it></row>\n\t</stock>");
    use_input_text(project);
    const t_process_result result = run({"out.xml"}, 120.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_EQ(result.exit_code, 0) << result.describe();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((dir_ / "out.xml").c_str()));
    int64_t pieces_on_bars = 0;
    for (const pugi::xml_node bar : document.child("data").child("results").child("linear").children("bar"))
        pieces_on_bars += bar.child("num_pieces").text().as_llong() * bar.child("quantity").text().as_llong();
    EXPECT_EQ(pieces_on_bars, 5) << "the five bar pieces are in the output";
    const t_loaded_project out = load_project_file(dir_ / "out.xml");
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.manager->parts.count(), 4) << "the bar piece row itself is kept";
    EXPECT_EQ(pieces_on_sheets(out.manager->true_shape_results), 9);
    EXPECT_TRUE(out.manager->linear_results.empty()) << "a project load never reads bars back";
}

// The output holds every field the input gave: the rows and parameters of a project whose every
// field differs from what a missing key reads as come back the same from the output.
TEST_F(BatchProcessTest, OutputKeepsEveryFieldOfTheInput) {
    use_input(fs::path(VELMORA_TEST_DATA_DIR) / "project_file" / "every_field_project.xml");
    const t_process_result result = run({"out.xml"}, 120.0);
    ASSERT_TRUE(result.exited) << result.describe();
    ASSERT_EQ(result.exit_code, 0) << result.describe();
    const t_loaded_project in = load_project_file(dir_ / "in.xml");
    const t_loaded_project out = load_project_file(dir_ / "out.xml");
    ASSERT_TRUE(in.ok && out.ok);
    EXPECT_EQ(project_records::differences(in.manager->parts, in.manager->stock, in.manager->technical_parameters,
                                           out.manager->parts, out.manager->stock, out.manager->technical_parameters),
              std::vector<std::string>{});
    expect_input_unchanged();
}

// The bar example run through the batch, and its output run again: the second run reads the
// parameters the first one used and cuts the same bars.
TEST_F(BatchProcessTest, ASecondRunOfTheOutputCutsTheSameBars) {
    use_input(examples_dir() / "bar_project.xml");
    ASSERT_EQ(run({"out.xml"}).exit_code, 0);
    const t_process_result again = run_velmora({"out.xml", "again.xml"}, dir_.path(), 300.0);
    ASSERT_EQ(again.exit_code, 0) << again.describe();
    const auto bars_of = [](const fs::path& path) {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_file(path.c_str())) << path;
        std::ostringstream text;
        document.child("data").child("results").child("linear").print(text);
        return text.str();
    };
    const std::string first = bars_of(dir_ / "out.xml");
    EXPECT_NE(first.find("<bar>"), std::string::npos) << "the first run cut bars";
    EXPECT_EQ(bars_of(dir_ / "again.xml"), first);
}

namespace {

// A size as the project file writes it: a decimal, or a whole number, a blank and a fraction.
double size_value(const char* text) {
    double whole = 0.0;
    long numerator = 0;
    long denominator = 0;
    if (std::sscanf(text, "%lf %ld/%ld", &whole, &numerator, &denominator) == 3 && denominator != 0)
        return whole + static_cast<double>(numerator) / static_cast<double>(denominator);
    if (std::sscanf(text, "%ld/%ld", &numerator, &denominator) == 2 && denominator != 0)
        return static_cast<double>(numerator) / static_cast<double>(denominator);
    return std::strtod(text, nullptr);
}

double size_of(const pugi::xml_node& node, const char* key) { return size_value(node.child_value(key)); }

}  // namespace

// A bar user's cutting plan: the output of the bar example holds every bar the run cut, each
// with its pieces. The bars are read here from the XML itself (the project reader never reads
// them back) and pass the independent check: every demanded piece cut exactly once, inside
// the bar's length less its trims, a kerf between neighbours; no stock bar used more often
// than the stock holds it.
TEST_F(BatchProcessTest, BarExampleOutputHoldsEveryBarWithItsPieces) {
    use_input(examples_dir() / "bar_project.xml");
    const t_process_result result = run({"out.xml"});
    ASSERT_EQ(result.exit_code, 0) << result.describe();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((dir_ / "out.xml").c_str()));
    const pugi::xml_node data = document.child("data");

    t_linear_check_problem problem;
    std::map<std::string, int32_t> kind_of_label;
    for (const pugi::xml_node row : data.child("parts").children("row")) {
        kind_of_label[row.child_value("label")] = static_cast<int32_t>(problem.demand.size());
        problem.demand.push_back(row.child("quantity").text().as_llong());
    }
    ASSERT_EQ(problem.demand.size(), 4u);
    // The kerf as the example states it (the input, not the output, is the reference).
    pugi::xml_document input;
    ASSERT_TRUE(input.load_file((examples_dir() / "bar_project.xml").c_str()));
    problem.kerf = size_of(input.child("data").child("technical_parameters").child("linear"), "cutter_thickness");
    ASSERT_EQ(problem.kerf, 3.0);

    struct t_stock_bar {
        double length, trim_left, trim_right;
        int64_t left;
    };
    std::map<std::string, t_stock_bar> stock;
    for (const pugi::xml_node row : data.child("stock").children("row"))
        stock[row.child_value("label")] = {size_of(row, "length"), size_of(row.child("trim"), "left_thick"),
                                           size_of(row.child("trim"), "right_thick"),
                                           row.child("quantity").text().as_llong()};

    std::vector<t_checked_bar> bars;
    int64_t bars_cut = 0;
    for (const pugi::xml_node bar : data.child("results").child("linear").children("bar")) {
        const auto from = stock.find(bar.child_value("label"));
        ASSERT_NE(from, stock.end()) << "a bar of no stock row: " << bar.child_value("label");
        t_stock_bar& source = from->second;
        EXPECT_EQ(size_of(bar, "length"), source.length);
        EXPECT_EQ(size_of(bar.child("trim"), "left_thick"), source.trim_left);
        EXPECT_EQ(size_of(bar.child("trim"), "right_thick"), source.trim_right);
        t_checked_bar checked;
        checked.usable_length = source.length - source.trim_left - source.trim_right;
        checked.quantity = bar.child("quantity").text().as_int();
        source.left -= checked.quantity;
        bars_cut += checked.quantity;
        for (const pugi::xml_node piece : bar.child("pieces").children("piece")) {
            const auto kind = kind_of_label.find(piece.child_value("label"));
            ASSERT_NE(kind, kind_of_label.end()) << "a piece of no part row: " << piece.child_value("label");
            checked.pieces.push_back({kind->second, size_of(piece, "start_x"), size_of(piece, "length"),
                                      piece.child("a1").text().as_double(), piece.child("a2").text().as_double()});
        }
        EXPECT_EQ(bar.child("num_pieces").text().as_int(), static_cast<int>(checked.pieces.size()));
        bars.push_back(std::move(checked));
    }
    ASSERT_FALSE(bars.empty()) << "the output holds no bar";
    for (const auto& [label, source] : stock)
        EXPECT_GE(source.left, 0) << "more bars of " << label << " than the stock holds";
    const std::vector<std::string> faults = check_linear_bars(problem, bars);
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
    EXPECT_NE(result.out.find(", " + std::to_string(bars_cut) + " bars"), std::string::npos)
        << "the summary counts the bars the output holds: " << result.out;
}

// A full disk: the output project lies on a file system of 64 KB that its old version and a
// filler already fill. The run reports that the output cannot be written (exit status 3), the
// old output stays byte for byte and no sibling is left. The file system is mounted in a mount
// namespace of this test program's own, so it vanishes with it; where mounting is not allowed
// the test is skipped.
TEST_F(BatchProcessTest, AFullDiskKeepsTheOldOutput) {
    const fs::path disk_folder = dir_ / "disk";
    small_disk::t_small_disk disk(disk_folder);
    if (!disk.refusal().empty()) GTEST_SKIP() << disk.refusal();

    use_input(data_dir() / "small_project.xml");
    const std::string old_output = input_text_;
    write_file(disk_folder / "out.xml", old_output);
    ASSERT_TRUE(disk.fill());
    ASSERT_EQ(read_file(disk_folder / "out.xml"), old_output);

    const t_process_result result = run({"disk/out.xml"}, 120.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_EQ(result.exit_code, 3) << result.describe();
    EXPECT_EQ(result.err, "velmora: cannot write the output project: disk/out.xml\n");
    EXPECT_EQ(read_file(disk_folder / "out.xml"), old_output) << "the old output was damaged";
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(disk_folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"filler", "out.xml"})) << "a sibling is left";
    expect_input_unchanged();
}

// An output nobody may write (mode 0444) in a folder the run may write: refused like a full
// disk (exit status 3), also when the run has root's rights, and the file keeps its bytes and
// its mode.
TEST_F(BatchProcessTest, AReadOnlyOutputIsRefused) {
    use_input(data_dir() / "small_project.xml");
    const std::string old_output = "<?xml version=\"1.0\"?>\n<data>the user's old output</data>\n";
    write_file(dir_ / "out.xml", old_output);
    const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(dir_ / "out.xml", read_only);

    const t_process_result result = run({"out.xml"}, 120.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_EQ(result.exit_code, 3) << result.describe();
    EXPECT_EQ(result.err, "velmora: cannot write the output project: out.xml\n");
    EXPECT_EQ(read_file(dir_ / "out.xml"), old_output) << "the read-only output was replaced";
    EXPECT_EQ(fs::status(dir_ / "out.xml").permissions() & fs::perms::all, read_only);
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"in.xml", "out.xml"})) << "a sibling is left";
    expect_input_unchanged();
}

// A quantity the grid accepts (2147483647) but no memory holds, from a file that came from
// elsewhere: the run is refused before it allocates, with an error line and exit status 4, and
// no output is written.
TEST_F(BatchProcessTest, ARunLargerThanMemoryAllowsIsRefused) {
    use_input(data_dir() / "too_large_project.xml");
    const t_process_result result = run({"out.xml"});
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_EQ(result.exit_code, 4) << result.describe();
    EXPECT_EQ(result.err,
              "velmora: The run is too large: 2147483647 pieces, at most 10000000 at once. Lower the quantities.\n");
    EXPECT_TRUE(result.out.empty()) << result.out;
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"in.xml"}) << "nothing is written";
    expect_input_unchanged();
}

// ---- the thread cap ----

struct t_thread_case {
    const char* name;
    int32_t true_shape;   // -1: the processor count; -2: one more than it
    int32_t rectangular;
    bool true_shape_lowered;   // the run uses the processor count, said on standard error
    bool rectangular_lowered;
};

void PrintTo(const t_thread_case& c, std::ostream* out) { *out << c.name; }

class BatchThreadCap : public BatchProcessTest, public ::testing::WithParamInterface<t_thread_case> {};

// A run asks for no more threads than the processors here, and says so of each count it lowers;
// the output keeps the counts the input gives, for the machine the project goes to next.
TEST_P(BatchThreadCap, RunIsCappedAtTheProcessorCountAndTheOutputKeepsTheCount) {
    const t_thread_case& c = GetParam();
    const int32_t processors = processor_count();
    auto actual = [&](int32_t v) { return v == -1 ? processors : v == -2 ? processors + 1 : v; };
    std::string project = read_file(data_dir() / "small_project.xml");
    project = replace_once(project, "<num_threads>2</num_threads>\n\t\t</true_shape>",
                           "<num_threads>" + std::to_string(actual(c.true_shape)) + "</num_threads>\n\t\t</true_shape>");
    project = replace_once(project, "<num_threads>2</num_threads>\n\t\t</rectangular>",
                           "<num_threads>" + std::to_string(actual(c.rectangular)) + "</num_threads>\n\t\t</rectangular>");
    use_input_text(project);
    const t_process_result result = run({"out.xml"}, 120.0);
    ASSERT_EQ(result.exit_code, 0) << result.describe();
    const t_loaded_project out = load_project_file(dir_ / "out.xml");
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.manager->technical_parameters.true_shape.num_threads, actual(c.true_shape));
    EXPECT_EQ(out.manager->technical_parameters.rectangular.num_threads, actual(c.rectangular));
    std::string said;
    const auto line = [&](const char* group, int32_t read) {
        return std::string("velmora: technical_parameters: ") + group + " num_threads " + std::to_string(read) +
               " is more than the " + std::to_string(processors) + " processors here; the run uses " +
               std::to_string(processors) + ", the output project keeps " + std::to_string(read) + "\n";
    };
    if (c.rectangular_lowered)
        said += line("rectangular", actual(c.rectangular));
    if (c.true_shape_lowered)
        said += line("true_shape", actual(c.true_shape));
    EXPECT_EQ(result.err, said);
    expect_input_unchanged();
}

INSTANTIATE_TEST_SUITE_P(Table, BatchThreadCap,
                         ::testing::Values(t_thread_case{"far_above", 1000, 1000, true, true},
                                           t_thread_case{"one_above", -2, -2, true, true},
                                           t_thread_case{"at_the_count", -1, -1, false, false},
                                           t_thread_case{"one_thread", 1, 1, false, false},
                                           t_thread_case{"only_one_group_above", 1000, 1, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the stop file ----

TEST_F(BatchProcessTest, StopFileBeforeTheRunEndsItAtTheFirstReport) {
    use_input(data_dir() / "long_project.xml");
    write_file(dir_ / "stop.flag", "");
    // Without the stop file this search runs for many minutes.
    const t_process_result result = run({"stop.flag", "result.xml"}, 120.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_EQ(result.exit_code, 0) << result.describe();
    EXPECT_LT(result.seconds, 30.0);
    EXPECT_NE(result.out.find("(stopped by the stop file)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("0 of 310 pieces placed"), std::string::npos) << result.out;
    const t_loaded_project out = load_project_file(dir_ / "result.xml");
    ASSERT_TRUE(out.ok) << "the output is still written";
    EXPECT_EQ(out.manager->parts.count(), 6);
    EXPECT_EQ(out.manager->stock.count(), 3);
    EXPECT_TRUE(out.manager->true_shape_results.empty());
    EXPECT_EQ(read_file(dir_ / "stop.flag"), "") << "the stop file is left as it was";
    expect_input_unchanged();
}

// The stop file ends a run that would take many minutes. The bound is one a loaded machine
// always meets; how fast a stop ends a run is measured by velmora_bench_stop_latency, and the
// seconds seen here are recorded with the test's result.
TEST_F(BatchProcessTest, StopFileCreatedDuringALongRunEndsIt) {
    use_input(data_dir() / "long_project.xml");
    t_child_process child({"in.xml", "result.xml", "stop.flag"}, dir_.path());
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(child.running()) << "the run ended before the stop file was created: " << child.wait(1).describe();
    write_file(dir_ / "stop.flag", "");
    const auto created = std::chrono::steady_clock::now();
    const t_process_result result = child.wait(60.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_EQ(result.exit_code, 0) << result.describe();
    const double latency = std::chrono::duration<double>(child.end_time() - created).count();
    RecordProperty("stop_latency_ms", static_cast<int>(latency * 1000.0));
    EXPECT_LT(latency, 30.0) << "seconds from the stop file to the end of the program";
    EXPECT_NE(result.out.find("(stopped by the stop file)"), std::string::npos) << result.out;

    // What the run had found by then is written, and it is a valid layout.
    const t_loaded_project out = load_project_file(dir_ / "result.xml");
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.manager->parts.count(), 6);
    const std::vector<std::string> problems =
        invalid_sheets(out.manager->true_shape_results, out.manager->technical_parameters);
    EXPECT_TRUE(problems.empty()) << problems.front();
    expect_input_unchanged();
}

// ---- failures reach the caller ----

struct t_unreadable_input_case {
    const char* name;
    const char* input;  // nullptr: no input file at all
    std::vector<std::string> further;
    const char* error_file;  // receives the two lines; "" when it cannot be written
    std::vector<std::string> entries;  // the folder afterwards
};

void PrintTo(const t_unreadable_input_case& c, std::ostream* out) { *out << c.name; }

class BatchProcessUnreadableInput : public BatchProcessTest, public ::testing::WithParamInterface<t_unreadable_input_case> {};

TEST_P(BatchProcessUnreadableInput, ErrorFileGoesToTheSecondArgumentAndTheExitStatusIsTwo) {
    const t_unreadable_input_case& c = GetParam();
    if (c.input != nullptr) use_input_text(c.input);
    const t_process_result result = run(c.further, 60.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_EQ(result.exit_code, 2) << result.describe();
    EXPECT_TRUE(result.out.empty()) << "no run, no summary: " << result.out;
    EXPECT_EQ(count_of(result.err, "\n"), 1u) << result.err;
    EXPECT_NE(result.err.find("cannot read the input project"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("in.xml"), std::string::npos) << result.err;
    if (*c.error_file != '\0') {
        EXPECT_EQ(read_file(dir_ / c.error_file), k_error_file_text);
    } else {
        EXPECT_NE(result.err.find("error file cannot be written"), std::string::npos) << result.err;
    }
    EXPECT_EQ(dir_.entries(), c.entries);
    if (c.input != nullptr) expect_input_unchanged();
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchProcessUnreadableInput,
    ::testing::Values(
        t_unreadable_input_case{"missing_input", nullptr, {"result.xml"}, "result.xml", {"result.xml"}},
        t_unreadable_input_case{"error_lines_go_to_the_stop_file",
                          nullptr,
                          {"stop.flag", "result.xml"},
                          "stop.flag",
                          {"stop.flag"}},
        t_unreadable_input_case{"upper_case_output", "<data><parts><row>", {"result.XML"}, "result.XML",
                          {"in.xml", "result.XML"}},
        t_unreadable_input_case{"no_data_root", "<?xml version=\"1.0\"?>\n<project/>\n", {"out.xml", "stop"}, "out.xml",
                          {"in.xml", "out.xml"}},
        t_unreadable_input_case{"empty_input", "", {"result.txt", "out.xml"}, "result.txt", {"in.xml", "result.txt"}},
        t_unreadable_input_case{"error_file_in_a_missing_folder", nullptr, {"missing/result.xml"}, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The error lines would go to the second argument, here a stop file's name that is another name
// of the damaged input: a stop file that names the input is refused before the input is read, as
// an output project that names it is.
TEST_F(BatchProcessTest, DamagedInputNamedAsTheErrorFileIsKept) {
    use_input_text("<?xml version=\"1.0\"?>\n<data>\n\t<parts>\n");
    fs::create_hard_link(dir_ / "in.xml", dir_ / "in.copy");
    const t_process_result result = run({"in.copy", "out.xml"}, 60.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_EQ(result.exit_code, 1) << result.describe();
    EXPECT_NE(result.err.find("the stop file \"in.copy\" is the input project \"in.xml\""), std::string::npos)
        << result.err;
    expect_input_unchanged();
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"in.copy", "in.xml"}));
}

TEST_F(BatchProcessTest, ErrorFileReplacesAnExistingFile) {
    write_file(dir_ / "result.xml", std::string(10000, '#'));
    const t_process_result result = run({"result.xml"}, 60.0);
    EXPECT_EQ(result.exit_code, 2) << result.describe();
    EXPECT_EQ(read_file(dir_ / "result.xml"), k_error_file_text);
}

TEST_F(BatchProcessTest, UnwritableOutputExitsThreeAfterTheRun) {
    use_input(data_dir() / "small_project.xml");
    const t_process_result result = run({"missing/out.xml"}, 120.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_EQ(result.exit_code, 3) << result.describe();
    EXPECT_EQ(result.err, "velmora: cannot write the output project: missing/out.xml\n");
    EXPECT_NE(result.out.find("9 of 9 pieces placed"), std::string::npos) << result.out;
    EXPECT_EQ(dir_.entries(), std::vector<std::string>{"in.xml"});
}

struct t_code_case {
    const char* name;
    const char* replace;
    const char* with;
    int code;
};

void PrintTo(const t_code_case& c, std::ostream* out) { *out << c.name; }

class BatchResultCode : public BatchProcessTest, public ::testing::WithParamInterface<t_code_case> {};

TEST_P(BatchResultCode, IsReportedButTheOutputIsWrittenAndTheRunSucceeds) {
    const t_code_case& c = GetParam();
    use_input_text(replace_once(read_file(data_dir() / "small_project.xml"), c.replace, c.with));
    const t_process_result result = run({"out.xml"}, 120.0);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_EQ(result.exit_code, 0) << result.describe();
    EXPECT_EQ(count_of(result.err, "\n"), 1u) << result.err;
    EXPECT_NE(result.err.find("result code " + std::to_string(c.code) + ": "), std::string::npos) << result.err;
    EXPECT_EQ(count_of(result.out, "\n"), 1u) << result.out;
    EXPECT_TRUE(load_project_file(dir_ / "out.xml").ok);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchResultCode,
    ::testing::Values(t_code_case{"material_without_stock", "<material>steel</material>\n\t\t\t<use_it>1</use_it>\n\t\t</row>\n\t</stock>",
                                  "<material>copper</material>\n\t\t\t<use_it>1</use_it>\n\t\t</row>\n\t</stock>", 9},
                      t_code_case{"part_larger_than_the_sheet", "<x>40</x>", "<x>400</x>", 9},
                      t_code_case{"decimal_and_fractional_sizes", "<length>30</length>\n\t\t\t<width>20</width>",
                                  "<length>30 1/2</length>\n\t\t\t<width>20.25</width>", 10}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- nothing but the input and the output ----

TEST_F(BatchProcessTest, RunsWithoutDisplayAndTouchesNoSettings) {
    use_input(data_dir() / "small_project.xml");
    const fs::path home = dir_ / "home";
    fs::create_directory(home);
    const t_process_result result =
        run({"out.xml"}, 120.0,
            {{"HOME", home.string()},
             {"XDG_CONFIG_HOME", (home / ".config").string()},
             {"XDG_DATA_HOME", (home / ".local").string()},
             {"XDG_DOCUMENTS_DIR", (home / "Documents").string()}});
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_EQ(result.exit_code, 0) << result.describe();
    EXPECT_TRUE(fs::is_empty(home)) << "no settings folder or file is created";
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"home", "in.xml", "out.xml"}));
}

}  // namespace
