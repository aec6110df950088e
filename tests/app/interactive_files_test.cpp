// The windowed program's files without a display: the product folders, which settings file
// each record comes from, and writes that fail without harming the old files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <pugixml.hpp>

#include "app/interactive_files.h"
#include "optimizer/optimization_manager.h"
#include "project/record_files.h"
#include "settings/interface_settings_file.h"
#include "ui_texts/language.h"

namespace {

namespace fs = std::filesystem;

std::string bytes_of(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class interactive_files : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("velmora_interactive_" + std::to_string(getpid()) + "_" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        folders_ = product_folders(root_.string());
        create_product_folders(folders_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // A combined file of the older layout: settings and parameters side by side.
    void write_old_combined_file(const char* language, int seed)
    {
        write_text(folders_.old_combined_file,
                   std::string("<?xml version=\"1.0\"?><data><interface_settings><language>") + language +
                       "</language></interface_settings><technical_parameters><true_shape><random_seed>" +
                       std::to_string(seed) + "</random_seed></true_shape></technical_parameters></data>");
    }

    fs::path root_;
    t_product_folders folders_;
};

}  // namespace

TEST_F(interactive_files, folders_are_made_under_the_root)
{
    EXPECT_EQ(folders_.settings_dir, root_.string() + "/corvane/velmora/settings/");
    EXPECT_EQ(folders_.interface_file, folders_.settings_dir + "interface.xml");
    EXPECT_EQ(folders_.stock_file, root_.string() + "/corvane/velmora/stock.xml");
    EXPECT_TRUE(fs::is_directory(folders_.settings_dir));
    EXPECT_TRUE(fs::is_directory(folders_.backup_dir));
    EXPECT_EQ(product_folders("").settings_dir, "corvane/velmora/settings/") << "no root: the working folder";
}

TEST_F(interactive_files, only_the_old_combined_file_gives_both_records)
{
    write_old_combined_file("Deutsch", 77);
    t_app_state state;
    create_start_up_layout(state);
    t_technical_parameters parameters;
    read_settings_files(state, parameters, folders_);
    EXPECT_EQ(state.interface_settings.language, "Deutsch");
    EXPECT_EQ(parameters.true_shape.random_seed, 77);
    EXPECT_TRUE(state.interface_settings.font.name.empty()) << "no font in the file: left to the system";

    const std::string old_file = bytes_of(folders_.old_combined_file);
    const t_settings_save_result saved = write_settings_files(state, parameters, folders_);
    EXPECT_TRUE(saved.interface_saved && saved.technical_saved);
    EXPECT_TRUE(fs::exists(folders_.interface_file));
    EXPECT_TRUE(fs::exists(folders_.technical_file));
    EXPECT_EQ(bytes_of(folders_.old_combined_file), old_file);
}

TEST_F(interactive_files, each_record_comes_from_its_own_file_first)
{
    write_old_combined_file("Deutsch", 77);
    t_app_state written;
    written.interface_settings.language = "Polski";
    ASSERT_TRUE(save_interface_settings(written, folders_.interface_file));

    t_app_state state;
    t_technical_parameters parameters;
    read_settings_files(state, parameters, folders_);
    EXPECT_EQ(state.interface_settings.language, "Polski");
    EXPECT_EQ(parameters.true_shape.random_seed, 77) << "technical.xml is missing: tolq.xml";
    EXPECT_EQ(state.interface_settings.font.name, "Times New Roman") << "the file named a face";

    t_technical_parameters own;
    own.true_shape.random_seed = 5;
    ASSERT_TRUE(save_technical_parameters(own, folders_.technical_file));
    read_settings_files(state, parameters, folders_);
    EXPECT_EQ(parameters.true_shape.random_seed, 5);
}

TEST_F(interactive_files, no_settings_file_keeps_the_defaults)
{
    t_app_state state;
    t_technical_parameters parameters;
    const t_technical_parameters defaults;
    read_settings_files(state, parameters, folders_);
    EXPECT_EQ(state.interface_settings.language, "English");
    EXPECT_EQ(parameters.true_shape.random_seed, defaults.true_shape.random_seed);
}

TEST_F(interactive_files, failed_writes_keep_the_old_files)
{
    t_app_state state;
    t_technical_parameters parameters;
    ASSERT_TRUE(write_settings_files(state, parameters, folders_).technical_saved);
    const std::string interface_before = bytes_of(folders_.interface_file);
    const std::string technical_before = bytes_of(folders_.technical_file);
    // Files nobody may write: the writer refuses them, for root too.
    const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(folders_.interface_file, read_only);
    fs::permissions(folders_.technical_file, read_only);
    state.interface_settings.language = "Changed";
    parameters.true_shape.random_seed = 999;
    const t_settings_save_result saved = write_settings_files(state, parameters, folders_);
    EXPECT_FALSE(saved.interface_saved);
    EXPECT_FALSE(saved.technical_saved);
    EXPECT_EQ(bytes_of(folders_.interface_file), interface_before);
    EXPECT_EQ(bytes_of(folders_.technical_file), technical_before);
}

namespace {

// Every number a parameters file holds as this program writes it: the elements without element
// children under "technical_parameters", at any depth.
std::vector<pugi::xml_node> parameter_elements(const pugi::xml_node& section)
{
    std::vector<pugi::xml_node> elements;
    for (pugi::xml_node child : section.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (child.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; }))
            for (const pugi::xml_node& inner : parameter_elements(child))
                elements.push_back(inner);
        else
            elements.push_back(child);
    }
    return elements;
}

std::string parameter_path(const pugi::xml_node& element)
{
    const std::string parent = element.parent().name();
    return parent == "technical_parameters" ? element.name() : parent + "/" + element.name();
}

// The parameters as a project holds them, to compare two records by what a save keeps.
std::string written_parameters(const t_technical_parameters& parameters)
{
    pugi::xml_document document;
    write_technical_parameters_xml(parameters, document.append_child("technical_parameters"));
    std::ostringstream text;
    document.save(text);
    return text.str();
}

struct t_bad_text_case {
    const char* name;
    const char* text;
};

class technical_file_values : public interactive_files, public testing::WithParamInterface<t_bad_text_case> {};

}  // namespace

// A hand-edited parameters file, one value out of bounds in any of its elements: what the
// start-up takes from it is saved in a project that opens again and reads back as saved.
TEST_P(technical_file_values, give_projects_that_open_again)
{
    const char* bad = GetParam().text;
    ASSERT_TRUE(save_technical_parameters(t_technical_parameters{}, folders_.technical_file));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(folders_.technical_file.c_str()));
    const std::vector<pugi::xml_node> elements = parameter_elements(document.child("data").child("technical_parameters"));
    ASSERT_GT(elements.size(), 50U);
    const std::string project = (root_ / "saved.xml").string();
    int32_t refused = 0;
    for (pugi::xml_node element : elements) {
        const std::string kept = element.text().get();
        element.text().set(bad);
        ASSERT_TRUE(document.save_file(folders_.technical_file.c_str()));
        element.text().set(kept.c_str());

        t_app_state state;
        t_technical_parameters parameters;
        const t_technical_file_read read = read_settings_files(state, parameters, folders_);
        refused += static_cast<int32_t>(read.check.refused.size());
        const t_parts_list parts;
        const t_stock_list stock;
        ASSERT_TRUE(save_project(project, parts, true, stock, true, parameters, true, nullptr, nullptr, nullptr, false,
                                 nullptr, nullptr));
        t_parts_list parts_read;
        t_stock_list stock_read;
        t_technical_parameters reopened;
        t_rectangular_sheet_list rectangular;
        t_bar_result_list linear;
        t_nested_sheet_list true_shape;
        t_project_read_result detail;
        EXPECT_EQ(load_project(project, parts_read, true, stock_read, true, reopened, true, rectangular, true, linear,
                               true_shape, true, nullptr, false, &detail),
                  1)
            << parameter_path(element) << " " << bad << ": " << refused_value_place(detail.refused);
        // Every value reads back as saved, the settings stored as one digit too (earlier
        // releases read "nan" as 62, saved it so and read it back as 6).
        EXPECT_EQ(written_parameters(reopened), written_parameters(parameters)) << parameter_path(element) << " " << bad;
        EXPECT_TRUE(detail.clamped.empty()) << parameter_path(element) << " " << bad << ": opens without a word";
    }
    // Each value refused is named once, for the message.
    RecordProperty("refused", refused);
}

INSTANTIATE_TEST_SUITE_P(cases, technical_file_values,
                         testing::Values(t_bad_text_case{"minus_three", "-3"}, t_bad_text_case{"nan", "nan"},
                                         t_bad_text_case{"inf", "inf"}, t_bad_text_case{"minus_inf", "-inf"},
                                         t_bad_text_case{"below_int32", "-2147483649"},
                                         t_bad_text_case{"above_int32", "2147483648"},
                                         t_bad_text_case{"huge", "1e999"}, t_bad_text_case{"tiny_negative", "-1e-300"}),
                         [](const testing::TestParamInfo<t_bad_text_case>& info) { return info.param.name; });

// The start-up names each value it did not take as written, with what it used instead, and
// takes the defaults and the slider's bounds: the values a project load refuses are not saved.
TEST_F(interactive_files, values_out_of_bounds_are_named_and_replaced)
{
    write_text(folders_.technical_file,
               "<?xml version=\"1.0\"?>\n<data><technical_parameters><rectangular>"
               "<cutter_thickness>-2147483649</cutter_thickness><optimization_level>0</optimization_level>"
               "</rectangular><linear><cutter_thickness>4</cutter_thickness></linear><true_shape>"
               "<cutter_diameter>-3</cutter_diameter><cutter_diameter>nan</cutter_diameter>"
               "<precision>0.01</precision><resolution>inf</resolution>"
               "<optimization_level>2147483648</optimization_level><cutter_type>nan</cutter_type>"
               "<starting_corner>4</starting_corner></true_shape></technical_parameters></data>\n");
    t_app_state state;
    t_technical_parameters parameters;
    parameters.true_shape.cutter_diameter = 7.0;
    parameters.true_shape.cutter_type = 1;
    parameters.true_shape.starting_corner = 2;
    const t_technical_file_read read = read_settings_files(state, parameters, folders_);
    ASSERT_TRUE(read);
    EXPECT_EQ(parameters.rectangular.cutter_thickness.to_double(), 0.0);
    EXPECT_EQ(parameters.linear.cutter_thickness.to_double(), 4.0) << "the other group's value of the name stays";
    EXPECT_EQ(parameters.true_shape.cutter_diameter, 0.0) << "the second element of the name is refused as well";
    EXPECT_EQ(parameters.true_shape.precision, 0.01);
    EXPECT_EQ(parameters.true_shape.resolution, 1.0);
    EXPECT_EQ(parameters.true_shape.optimization_level, 200);
    EXPECT_EQ(parameters.rectangular.optimization_level, 1);
    EXPECT_EQ(parameters.true_shape.cutter_type, 0) << "nan names no cutter type: the default";
    EXPECT_EQ(parameters.true_shape.starting_corner, 0) << "there are four corners, 0 to 3";

    set_language("English");
    EXPECT_EQ(technical_file_message(read),
              folders_.technical_file +
                  "\nInvalid number: Technical| cutter_thickness: -2147483649; The default value is used"
                  "\nInvalid number: Technical| cutter_diameter: -3; The default value is used"
                  "\nInvalid number: Technical| resolution: inf; The default value is used"
                  "\nInvalid number: Technical| cutter_diameter: nan; The default value is used"
                  "\nInvalid number: Technical| optimization_level: 0; The nearest value is used: 1"
                  "\nInvalid number: Technical| optimization_level: 2147483648; The nearest value is used: 200"
                  "\nInvalid number: Technical| starting_corner: 4; The default value is used"
                  "\nInvalid number: Technical| cutter_type: nan; The default value is used");
    set_language("Polish");
    EXPECT_NE(technical_file_message(read).find("Użyto wartości domyślnej"), std::string::npos);
    set_language("English");

    // A file within bounds says nothing.
    ASSERT_TRUE(save_technical_parameters(parameters, folders_.technical_file));
    EXPECT_FALSE(read_settings_files(state, parameters, folders_));
}

TEST(interactive_messages, name_the_support_address)
{
    EXPECT_EQ(cannot_save_interface_message("a@b"), "Cannot save interface settings! Please contact us at a@b");
    EXPECT_EQ(cannot_save_technical_message("a@b"), "Cannot save technical settings! Please contact us at a@b");
    EXPECT_EQ(missing_documents_message("a@b"), "Documents path does not exist. Please contact us at a@b");
}

namespace {

struct t_thread_cap_case {
    const char* name;
    int32_t stored;
    int processors;
    int32_t expected;
};

class start_up_project_threads : public testing::TestWithParam<t_thread_cap_case> {};

}  // namespace

// A project opened at start-up never asks for more parallel computations than the machine has.
TEST_P(start_up_project_threads, are_capped_at_the_processor_count)
{
    const t_thread_cap_case& c = GetParam();
    std::string text = bytes_of(fs::path(VELMORA_EXAMPLES_DIR) / "sample_project.xml");
    std::size_t at = 0;
    while ((at = text.find("<num_threads>", at)) != std::string::npos) {
        const std::size_t end = text.find("</num_threads>", at);
        text.replace(at, end - at, "<num_threads>" + std::to_string(c.stored));
        at = end;
    }
    const fs::path path = fs::temp_directory_path() / ("velmora_threads_" + std::to_string(getpid()) + ".xml");
    write_text(path, text);
    t_optimization_manager manager;
    ASSERT_TRUE(open_start_up_project(manager, path.string(), c.processors));
    fs::remove(path);
    EXPECT_EQ(manager.technical_parameters.rectangular.num_threads, c.expected);
    EXPECT_EQ(manager.technical_parameters.true_shape.num_threads, c.expected);
    EXPECT_GT(manager.parts.count(), 0);
    EXPECT_TRUE(manager.is_stopped());
}

INSTANTIATE_TEST_SUITE_P(cases, start_up_project_threads,
                         testing::Values(t_thread_cap_case{"many_on_eight", 64, 8, 8},
                                         t_thread_cap_case{"few_stay", 4, 8, 4},
                                         t_thread_cap_case{"unknown_count_is_two", 64, -1, 2}),
                         [](const testing::TestParamInfo<t_thread_cap_case>& info) { return info.param.name; });

// Results read with the project come with their summaries, as if the run had just ended.
TEST(start_up_project, rebuilds_the_summaries_of_both_sheet_kinds)
{
    t_optimization_manager manager;
    ASSERT_TRUE(open_start_up_project(
        manager, (fs::path(VELMORA_TEST_DATA_DIR) / "project_file" / "golden_project.xml").string(), 8));
    ASSERT_FALSE(manager.rectangular_results.empty());
    ASSERT_FALSE(manager.true_shape_results.empty());
    EXPECT_FALSE(manager.rectangular_material_summaries.empty());
    EXPECT_FALSE(manager.true_shape_material_summaries.empty());
    EXPECT_TRUE(manager.linear_results.empty()) << "bars are never read from a project";
}

TEST(start_up_project, a_missing_file_changes_nothing)
{
    t_optimization_manager manager;
    manager.technical_parameters.true_shape.num_threads = 64;
    const t_start_up_project opened = open_start_up_project(manager, "/nonexistent/velmora/project.xml", 8);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(opened.unreadable) << "a missing file is not reported";
    EXPECT_EQ(manager.technical_parameters.true_shape.num_threads, 64);
    EXPECT_EQ(manager.parts.count(), 0);
}

// A file that is there but holds no project is unreadable, for the start-up to report as the
// Load command does: an empty file as much as a damaged one, a folder or a device.
TEST(start_up_project, a_file_without_a_project_is_unreadable_and_changes_nothing)
{
    const fs::path folder = fs::temp_directory_path() / ("velmora_start_up_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "empty.xml").flush();
    std::ofstream(folder / "damaged.xml") << "<data><parts><row>";
    for (const fs::path& path : {folder / "empty.xml", folder / "damaged.xml", folder, fs::path("/dev/zero")}) {
        t_optimization_manager manager;
        manager.technical_parameters.true_shape.num_threads = 64;
        const t_start_up_project opened = open_start_up_project(manager, path.string(), 8);
        EXPECT_FALSE(opened) << path;
        EXPECT_TRUE(opened.unreadable) << path;
        EXPECT_EQ(manager.technical_parameters.true_shape.num_threads, 64) << path;
    }
    fs::remove_all(folder);
}

// An unreadable project says why, as the Load command is told: the row and element of a value
// the reader refuses (here a circle without its radius), the size of a file too large.
TEST(start_up_project, an_unreadable_file_tells_why)
{
    const fs::path folder = fs::temp_directory_path() / ("velmora_start_up_why_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "no_radius.xml")
        << "<?xml version=\"1.0\"?>\n<data><parts><row><shape><main_shape><circle><center_x>5</center_x>"
           "<center_y>5</center_y></circle></main_shape></shape><quantity>1</quantity></row></parts></data>\n";
    std::ofstream(folder / "large.xml") << "<data/>";
    fs::resize_file(folder / "large.xml", std::uintmax_t{283} << 20);

    t_optimization_manager manager;
    t_start_up_project opened = open_start_up_project(manager, (folder / "no_radius.xml").string(), 8);
    EXPECT_TRUE(opened.unreadable);
    EXPECT_EQ(opened.read.status, t_project_read_status::value_refused);
    EXPECT_EQ(opened.read.refused.section, "parts");
    EXPECT_EQ(opened.read.refused.row, 1);
    EXPECT_EQ(opened.read.refused.key, "radius");
    EXPECT_TRUE(opened.read.refused.missing);

    opened = open_start_up_project(manager, (folder / "large.xml").string(), 8);
    EXPECT_TRUE(opened.unreadable);
    EXPECT_EQ(opened.read.status, t_project_read_status::file_too_large);
    EXPECT_EQ(opened.read.file_size, std::uintmax_t{283} << 20);
    EXPECT_EQ(manager.parts.count(), 0);
    fs::remove_all(folder);
}
