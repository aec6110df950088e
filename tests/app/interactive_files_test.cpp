// The windowed program's files without a display: the product folders, which settings file
// each record comes from, and writes that fail without harming the old files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <pugixml.hpp>

#include "app/interactive_files.h"
#include "optimizer/optimization_manager.h"
#include "project/project_file.h"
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

struct t_thread_count_case {
    const char* name;
    int32_t stored;
};

class start_up_project_threads : public interactive_files,
                                 public testing::WithParamInterface<t_thread_count_case> {};

}  // namespace

// A project opened at start-up keeps the thread counts it states, however many processors this
// machine has (a run here uses no more than there are, the feeding's business): saved again as
// a project, and as the settings file the exit writes, it says what it said. Earlier releases
// lowered a count beyond the processors as they read it, so that a Save wrote 8 where the file
// said 300, without a word.
TEST_P(start_up_project_threads, are_kept_as_the_project_states_them)
{
    const t_thread_count_case& c = GetParam();
    std::string text = bytes_of(fs::path(VELMORA_EXAMPLES_DIR) / "sample_project.xml");
    std::size_t at = 0;
    while ((at = text.find("<num_threads>", at)) != std::string::npos) {
        const std::size_t end = text.find("</num_threads>", at);
        text.replace(at, end - at, "<num_threads>" + std::to_string(c.stored));
        at = end;
    }
    const fs::path path = root_ / "threads.xml";
    write_text(path, text);
    t_optimization_manager manager;
    ASSERT_TRUE(open_start_up_project(manager, path.string()));
    EXPECT_EQ(manager.technical_parameters.rectangular.num_threads, c.stored);
    EXPECT_EQ(manager.technical_parameters.true_shape.num_threads, c.stored);
    EXPECT_GT(manager.parts.count(), 0);
    EXPECT_TRUE(manager.is_stopped());

    const fs::path saved = root_ / "saved.xml";
    ASSERT_TRUE(save_project(saved.string(), manager.parts, true, manager.stock, true, manager.technical_parameters,
                             true, nullptr, nullptr, nullptr, false, nullptr, nullptr));
    t_app_state state;
    ASSERT_TRUE(write_settings_files(state, manager.technical_parameters, folders_).technical_saved);
    t_optimization_manager reopened;
    ASSERT_EQ(load_project(saved.string(), reopened.parts, true, reopened.stock, true, reopened.technical_parameters,
                           true, reopened.rectangular_results, false, reopened.linear_results,
                           reopened.true_shape_results, false, nullptr, false),
              1);
    t_technical_parameters settings;
    ASSERT_TRUE(load_technical_parameters(settings, folders_.technical_file));
    for (const t_technical_parameters* read : {&reopened.technical_parameters, &settings}) {
        EXPECT_EQ(read->rectangular.num_threads, c.stored) << (read == &settings ? "technical.xml" : "saved.xml");
        EXPECT_EQ(read->true_shape.num_threads, c.stored) << (read == &settings ? "technical.xml" : "saved.xml");
    }
}

INSTANTIATE_TEST_SUITE_P(cases, start_up_project_threads,
                         testing::Values(t_thread_count_case{"beyond_any_processor_count", 300},
                                         t_thread_count_case{"few", 4}),
                         [](const testing::TestParamInfo<t_thread_count_case>& info) { return info.param.name; });

// Results read with the project come with their summaries, as if the run had just ended.
TEST(start_up_project, rebuilds_the_summaries_of_both_sheet_kinds)
{
    t_optimization_manager manager;
    ASSERT_TRUE(open_start_up_project(
        manager, (fs::path(VELMORA_TEST_DATA_DIR) / "project_file" / "golden_project.xml").string()));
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
    const t_start_up_project opened = open_start_up_project(manager, "/nonexistent/velmora/project.xml");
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
        const t_start_up_project opened = open_start_up_project(manager, path.string());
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
    t_start_up_project opened = open_start_up_project(manager, (folder / "no_radius.xml").string());
    EXPECT_TRUE(opened.unreadable);
    EXPECT_EQ(opened.read.status, t_project_read_status::value_refused);
    EXPECT_EQ(opened.read.refused.section, "parts");
    EXPECT_EQ(opened.read.refused.row, 1);
    EXPECT_EQ(opened.read.refused.key, "radius");
    EXPECT_TRUE(opened.read.refused.missing);

    opened = open_start_up_project(manager, (folder / "large.xml").string());
    EXPECT_TRUE(opened.unreadable);
    EXPECT_EQ(opened.read.status, t_project_read_status::file_too_large);
    EXPECT_EQ(opened.read.file_size, std::uintmax_t{283} << 20);
    EXPECT_EQ(manager.parts.count(), 0);
    fs::remove_all(folder);
}

// The interface settings file: an integer or a flag written as other programs write it is read by
// the one rule of whole numbers. A whole number is the number it spells; a flag other than 0 or
// 1, and any text that is no whole number, take the key's default and are named at start-up, in
// the window's words, with their place; the file written at exit holds them as taken and reads
// back without a word. Earlier releases read each by its first digits ("6.0", "1E3" and "300" as
// a flag of 1, "0x10" and "abc" as 0, a line thickness of "1.5" as 1), silently.
struct t_interface_spelling_case {
    const char* name;
    const char* place;  // below "data"
    const char* text;
    int32_t value;      // as read: a flag 0 or 1
    const char* line;   // the start-up's line; "" when read as written
};

void PrintTo(const t_interface_spelling_case& c, std::ostream* out) { *out << c.name; }

class interface_file_spellings : public interactive_files,
                                 public testing::WithParamInterface<t_interface_spelling_case> {};

// The value of the field at `place`, as an integer.
int32_t interface_value(const t_app_state& state, const std::string& place)
{
    const t_interface_settings& s = state.interface_settings;
    if (place == "interface_settings/line_thickness_cuts")
        return s.line_thickness_cuts;
    if (place == "interface_settings/image_size_to_file")
        return s.image_size_to_file;
    if (place == "interface_settings/move_pieces")
        return s.move_pieces;
    if (place == "interface_settings/mirror")
        return s.mirror;
    if (place == "interface_settings/show_info_2d/show_cut_index")
        return s.show_info_2d.show_cut_index;
    if (place == "interface_settings/print_options/print_margins/top_percent")
        return s.print_options.print_margins.top_percent;
    if (place == "interface_settings/adhesive_labels/demand_labels/show_date")
        return state.demand_labels.show_date;
    if (place == "first_start")
        return state.first_start;
    return -12345;
}

// An element at `place` below `root`, holding `text`.
void put_text(pugi::xml_node root, const std::string& place, const char* text)
{
    pugi::xml_node node = root;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = place.find('/', start);
        const std::string name = place.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        pugi::xml_node child = node.child(name.c_str());
        node = child ? child : node.append_child(name.c_str());
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    node.text().set(text);
}

TEST_P(interface_file_spellings, are_read_as_spelled_or_named_at_start_up)
{
    set_language("English");
    const t_interface_spelling_case& c = GetParam();
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("data");
    put_text(root, c.place, c.text);
    ASSERT_TRUE(document.save_file(folders_.interface_file.c_str()));

    t_app_state state;
    create_start_up_layout(state);
    t_technical_parameters parameters;
    const t_technical_file_read read = read_settings_files(state, parameters, folders_);
    EXPECT_EQ(interface_value(state, c.place), c.value);
    EXPECT_EQ(read.interface_path, folders_.interface_file);
    std::vector<std::string> lines;
    for (const t_clamped_value& taken : read.interface_taken)
        lines.push_back(clamped_value_line(taken));
    EXPECT_EQ(lines, c.line[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.line});
    EXPECT_FALSE(read) << "the technical settings file is another's";

    // Saved at exit as taken, it reads back the same, without a word.
    ASSERT_TRUE(write_settings_files(state, parameters, folders_).interface_saved);
    t_app_state again;
    create_start_up_layout(again);
    const t_technical_file_read reread = read_settings_files(again, parameters, folders_);
    EXPECT_EQ(interface_value(again, c.place), c.value);
    EXPECT_TRUE(reread.interface_taken.empty()) << clamped_value_line(reread.interface_taken.front());
}

INSTANTIATE_TEST_SUITE_P(
    cases, interface_file_spellings,
    testing::Values(
        t_interface_spelling_case{"thickness_whole_decimal", "interface_settings/line_thickness_cuts", "6.0", 6, ""},
        t_interface_spelling_case{"thickness_exponent", "interface_settings/line_thickness_cuts", "1E3", 1000, ""},
        t_interface_spelling_case{"thickness_fraction", "interface_settings/line_thickness_cuts", "1.5", 1,
                                  "Invalid number: Interface| interface_settings/line_thickness_cuts: 1.5; The "
                                  "default value is used"},
        t_interface_spelling_case{"thickness_hexadecimal", "interface_settings/line_thickness_cuts", "0x10", 1,
                                  "Invalid number: Interface| interface_settings/line_thickness_cuts: 0x10; The "
                                  "default value is used"},
        t_interface_spelling_case{"picture_size_beyond_32_bits", "interface_settings/image_size_to_file", "1e10",
                                  2147483647,
                                  "Invalid number: Interface| interface_settings/image_size_to_file: 1e10; The "
                                  "nearest value is used: 2147483647"},
        t_interface_spelling_case{"margin_word", "interface_settings/print_options/print_margins/top_percent", "abc",
                                  5,
                                  "Invalid number: Interface| interface_settings/print_options/print_margins/"
                                  "top_percent: abc; The default value is used"},
        t_interface_spelling_case{"flag_one_with_decimals", "interface_settings/move_pieces", "1.0", 1, ""},
        t_interface_spelling_case{"flag_whole_decimal", "interface_settings/move_pieces", "6.0", 0,
                                  "Invalid number: Interface| interface_settings/move_pieces: 6.0; The default value "
                                  "is used"},
        t_interface_spelling_case{"flag_exponent", "interface_settings/show_info_2d/show_cut_index", "1E3", 0,
                                  "Invalid number: Interface| interface_settings/show_info_2d/show_cut_index: 1E3; "
                                  "The default value is used"},
        t_interface_spelling_case{"flag_beyond", "interface_settings/show_info_2d/show_cut_index", "300", 0,
                                  "Invalid number: Interface| interface_settings/show_info_2d/show_cut_index: 300; "
                                  "The default value is used"},
        t_interface_spelling_case{"flag_hexadecimal", "interface_settings/mirror", "0x10", 1,
                                  "Invalid number: Interface| interface_settings/mirror: 0x10; The default value is "
                                  "used"},
        t_interface_spelling_case{"flag_word", "interface_settings/mirror", "abc", 1,
                                  "Invalid number: Interface| interface_settings/mirror: abc; The default value is "
                                  "used"},
        t_interface_spelling_case{"label_flag_word", "interface_settings/adhesive_labels/demand_labels/show_date", "yes",
                                  1,
                                  "Invalid number: Interface| interface_settings/adhesive_labels/demand_labels/"
                                  "show_date: yes; The default value is used"},
        t_interface_spelling_case{"first_start_beyond", "first_start", "2", 1,
                                  "Invalid number: Interface| first_start: 2; The default value is used"}),
    [](const testing::TestParamInfo<t_interface_spelling_case>& info) { return std::string(info.param.name); });

// Every integer and flag of the interface settings file, whatever reader takes it (the settings,
// the adhesive labels, the column orders, the window layout), is named when its text is no whole
// number, once, at its place; the file saved then reads back without a word.
TEST_F(interactive_files, every_integer_and_flag_of_the_interface_file_is_named_when_no_whole_number)
{
    t_app_state written;
    create_start_up_layout(written);
    ASSERT_TRUE(save_interface_settings(written, folders_.interface_file));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(folders_.interface_file.c_str()));
    std::vector<pugi::xml_node> integers;
    const std::function<void(pugi::xml_node)> collect = [&](pugi::xml_node node) {
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            const std::string text = child.text().get();
            const std::string name = child.name();
            // Written for other readers, never read back; texts that hold digits.
            const bool not_a_number = name == "cell_margin" || name == "design_margin" ||
                                      name.ends_with("_layer_name");
            if (child.first_child().type() == pugi::node_pcdata && !child.first_child().next_sibling()) {
                if (!not_a_number && !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos)
                    integers.push_back(child);
            } else {
                collect(child);
            }
        }
    };
    collect(document.child("data"));
    ASSERT_GT(integers.size(), 150U);
    for (const char* bad : {"0x10", "1.5"}) {
        for (pugi::xml_node element : integers) {
            const std::string kept = element.text().get();
            element.text().set(bad);
            ASSERT_TRUE(document.save_file(folders_.interface_file.c_str()));
            element.text().set(kept.c_str());
            const std::string place = element_place(element);
            SCOPED_TRACE(place + " " + bad);

            t_app_state state;
            create_start_up_layout(state);
            t_keys_taken taken;
            ASSERT_TRUE(load_interface_settings(state, folders_.interface_file, &taken));
            ASSERT_EQ(taken.size(), 1U);
            EXPECT_EQ(taken[0].key, place);
            EXPECT_EQ(taken[0].text, bad);
            EXPECT_TRUE(taken[0].at_default);

            ASSERT_TRUE(save_interface_settings(state, folders_.interface_file));
            t_app_state again;
            create_start_up_layout(again);
            ASSERT_TRUE(load_interface_settings(again, folders_.interface_file, &taken));
            EXPECT_TRUE(taken.empty()) << taken.front().key;
        }
    }
}
