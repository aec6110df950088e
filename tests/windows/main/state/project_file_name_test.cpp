// The default project name and what a failed load or save says.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <unistd.h>

#include "core/file_io.h"
#include "project/project_file.h"

#include "ui_texts/language.h"
#include "windows/main/state/project_file_name.h"

namespace {

TEST(project_sections, default_name_carries_the_project_text_and_the_time_stamp)
{
    std::tm time{};
    ASSERT_NE(strptime("2024-03-05 14:07:09", "%Y-%m-%d %H:%M:%S", &time), nullptr);
    EXPECT_EQ(default_project_file_name("Project", time), "Project_TOLQ_2024_03_05_14_07_09");
    EXPECT_EQ(default_project_file_name("Projekt", time), "Projekt_TOLQ_2024_03_05_14_07_09");
}

// A load refused for a value names it as the grids name a cell they refuse; a file that is no
// project says only that the file cannot be opened.
TEST(project_load_failure, a_refused_load_names_the_value_and_its_row)
{
    set_language("English");
    t_project_read_result read;
    read.status = t_project_read_status::malformed;
    EXPECT_EQ(project_load_failure_message("/p/x.xml", read), "Cannot open file: /p/x.xml");
    read.status = t_project_read_status::value_refused;
    read.refused = {"parts", 2, "num_vertices", "9"};
    EXPECT_EQ(project_load_failure_message("/p/x.xml", read),
              "Cannot open file: /p/x.xml\nInvalid number: PIECES| row 2| num_vertices: 9");
    read.refused = {"stock", 1, "width", "nan"};
    EXPECT_EQ(project_load_failure_message("/p/x.xml", read),
              "Cannot open file: /p/x.xml\nInvalid number: STOCK| row 1| width: nan");
    read.refused = {"technical_parameters", 0, "resolution", "1e-7"};
    EXPECT_EQ(project_load_failure_message("/p/x.xml", read),
              "Cannot open file: /p/x.xml\nInvalid number: Technical| resolution: 1e-7");
    // The results name the sheet whose outline they cannot take; an element the file lacks is
    // called missing, with nothing left dangling after a colon.
    read.refused = {"results", 2, "y", "", true};
    EXPECT_EQ(project_load_failure_message("/p/x.xml", read),
              "Cannot open file: /p/x.xml\nMissing value: Results| Sheet 2| y");
    read.refused = {"parts", 1, "radius", "", true};
    EXPECT_EQ(project_load_failure_message("/p/x.xml", read),
              "Cannot open file: /p/x.xml\nMissing value: PIECES| row 1| radius");
}

// A file larger than a project may be says so with its size and the bound, in megabytes
// rounded up (a byte over the bound is 257 MB, never 256), whatever language is chosen.
TEST(project_load_failure, a_file_larger_than_a_project_may_be_says_so_with_its_size)
{
    set_language("English");
    t_project_read_result read;
    read.status = t_project_read_status::file_too_large;
    const struct {
        std::uintmax_t size;
        const char* shown;
    } cases[] = {
        {std::uintmax_t{283} << 20, "283 MB"},
        {(std::uintmax_t{270} << 20) - 1, "270 MB"},
        {k_largest_read_file + 1, "257 MB"},
        {std::uintmax_t{352} << 20, "352 MB"},
    };
    for (const auto& c : cases) {
        read.file_size = c.size;
        EXPECT_EQ(project_load_failure_message("/p/big.xml", read),
                  std::string("Cannot open file: /p/big.xml\nThe file is larger than a project may be: ") + c.shown +
                      " > 256 MB");
    }
    set_language("German");
    read.file_size = std::uintmax_t{283} << 20;
    EXPECT_EQ(project_load_failure_message("/p/big.xml", read),
              "Cannot open file: /p/big.xml\nDie Datei ist größer, als ein Projekt sein darf: 283 MB > 256 MB");
    set_language("English");
}

// A project too large to be saved says so, with the megabytes it would write at least and the
// bound, and names where the bulk of its outlines lies by its vertex count, a count that is no
// invalid number: a part or stock row as the grids name it, a result sheet as its button does.
// A project whose bulk no row or sheet holds still says what is wrong.
TEST(project_load_failure, a_project_too_large_to_save_says_so_and_names_its_largest_outlines)
{
    set_language("English");
    t_project_read_result read;
    read.status = t_project_read_status::too_large_to_save;
    read.written_size = (std::uintmax_t{300} << 20) + 1;
    read.refused = {"parts", 1, "num_vertices", "1000000"};
    EXPECT_EQ(project_load_failure_message("/p/x.xml", read),
              "Cannot open file: /p/x.xml\nThe project is too large to be saved: 301 MB > 256 MB\n"
              "PIECES| row 1| Number of vertices: 1000000");
    read.refused = {"results", 2, "num_vertices", "3000000"};
    EXPECT_EQ(project_load_failure_message("/p/x.xml", read),
              "Cannot open file: /p/x.xml\nThe project is too large to be saved: 301 MB > 256 MB\n"
              "Results| Sheet 2| Number of vertices: 3000000");
    read.refused = {};
    read.written_size = k_largest_read_file + 1;
    EXPECT_EQ(project_load_failure_message("/p/x.xml", read),
              "Cannot open file: /p/x.xml\nThe project is too large to be saved: 257 MB > 256 MB");
    // In another language the texts follow it; the numbers stay.
    set_language("German");
    read.refused = {"stock", 3, "num_vertices", "12"};
    const std::string german = project_load_failure_message("/p/x.xml", read);
    EXPECT_NE(german.find("Das Projekt ist zu groß zum Speichern: 257 MB > 256 MB\n"), std::string::npos) << german;
    set_language("English");
}

// A save refused because the project would take more than a project file may hold (a result
// kept in the window to be viewed, printed and exported) says why, as a load of such a project
// does, in the language's texts; any other failed save says only that the file cannot be saved.
TEST(project_save_failure, a_project_too_large_to_save_says_so_with_its_size_and_largest_outline)
{
    set_language("English");
    EXPECT_EQ(project_save_failure_message("/p/x.xml", 0, {}), "Cannot save the file: /p/x.xml");
    const std::uintmax_t size = 273611516;
    EXPECT_EQ(project_save_failure_message("/p/x.xml", size, {"results", 3, "num_vertices", "40004"}),
              "Cannot save the file: /p/x.xml\nThe project is too large to be saved: 261 MB > 256 MB\n"
              "Results| Sheet 3| Number of vertices: 40004");
    EXPECT_EQ(project_save_failure_message("/p/x.xml", k_largest_read_file + 1, {}),
              "Cannot save the file: /p/x.xml\nThe project is too large to be saved: 257 MB > 256 MB");
    set_language("German");
    EXPECT_EQ(project_save_failure_message("/p/x.xml", size, {"parts", 1, "num_vertices", "100000"}),
              "Die Datei kann nicht gespeichert werden: /p/x.xml\nDas Projekt ist zu groß zum Speichern: 261 MB > "
              "256 MB\nTEILE| Zeile 1| Anzahl der Eckpunkte: 100000");
    set_language("English");
}

// A parts or stock file refused for an outline says so as a project does; one refused for any
// other reason says only that it cannot be opened.
TEST(project_load_failure, a_refused_file_names_the_value_as_a_project_does)
{
    set_language("English");
    EXPECT_EQ(refused_file_message("/p/parts.xml", {}), "Cannot open file: /p/parts.xml");
    EXPECT_EQ(refused_file_message("/p/parts.xml", {"parts", 3, "radius", "", true}),
              "Cannot open file: /p/parts.xml\nMissing value: PIECES| row 3| radius");
    EXPECT_EQ(refused_file_message("/p/stock.xml", {"stock", 1, "x", "abc"}),
              "Cannot open file: /p/stock.xml\nInvalid number: STOCK| row 1| x: abc");
}

// The parts Open and the stock Import name a file of another kind (one that opens but lacks
// their section) as such; a file that cannot be read or parsed, or that holds the section and
// was refused all the same, cannot be opened.
struct t_record_file_case {
    const char* name;
    const char* file;  // under the test data folder
    const char* section;
    const char* shown;  // the message's start, the path following
};
void PrintTo(const t_record_file_case& c, std::ostream* out) { *out << c.name; }

class record_file_failure : public testing::TestWithParam<t_record_file_case> {};

TEST_P(record_file_failure, names_a_file_of_another_kind_and_one_that_cannot_be_opened)
{
    set_language("English");
    const t_record_file_case& c = GetParam();
    const std::string path = std::string(VELMORA_TEST_DATA_DIR) + "/" + c.file;
    EXPECT_EQ(record_file_failure_message(path, {}, c.section), c.shown + path);
}

INSTANTIATE_TEST_SUITE_P(
    all, record_file_failure,
    testing::Values(
        t_record_file_case{"parts_file_to_the_stock_import", "project/golden_parts.xml", "stock", "Not a stock file: "},
        t_record_file_case{"stock_file_to_the_parts_open", "project/golden_stock.xml", "parts", "Not a parts file: "},
        t_record_file_case{"settings_file_to_the_stock_import", "project/golden_technical_parameters.xml", "stock",
                           "Not a stock file: "},
        t_record_file_case{"project_to_the_stock_import", "project/sample_project.xml", "stock",
                           "Cannot open file: "},
        t_record_file_case{"stock_file_to_the_stock_import", "project/golden_stock.xml", "stock",
                           "Cannot open file: "},
        t_record_file_case{"missing_file", "project/no_such_file.xml", "stock", "Cannot open file: "},
        t_record_file_case{"text_that_is_no_xml", "windows/README.md", "parts", "Cannot open file: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(record_file_failure_value, a_refused_value_is_named_whatever_the_file)
{
    set_language("English");
    const std::string path = std::string(VELMORA_TEST_DATA_DIR) + "/project/golden_parts.xml";
    EXPECT_EQ(record_file_failure_message(path, {"parts", 2, "length", "-1"}, "parts"),
              "Cannot open file: " + path + "\nInvalid number: PIECES| row 2| length: -1");
}

}  // namespace

// A level the reader took at the slider's bound is named with what the file held and what was
// taken, in the words the start-up uses for the technical parameters file; nothing to say when
// every value was taken as written.
TEST(project_clamped_values, a_value_taken_at_its_bound_is_named_with_the_value_taken)
{
    set_language("English");
    t_project_read_result read;
    EXPECT_EQ(project_clamped_values_message("/p/x.xml", read), "");
    read.clamped = {{"true_shape", "optimization_level", "2147483648", 200},
                    {"rectangular", "optimization_level", "-5", 1},
                    {"true_shape", "cutter_type", "nan", 0, true}};
    EXPECT_EQ(project_clamped_values_message("/p/x.xml", read),
              "/p/x.xml\nInvalid number: Technical| optimization_level: 2147483648; The nearest value is used: 200"
              "\nInvalid number: Technical| optimization_level: -5; The nearest value is used: 1"
              "\nInvalid number: Technical| cutter_type: nan; The default value is used");
}

// A row's value is named with its list and row as the grids name a refused one; a parts or
// stock file says so in the same words.
TEST(project_clamped_values, a_rows_value_is_named_with_its_list_and_row)
{
    set_language("English");
    EXPECT_EQ(values_taken_message("/p/stock.xml", {}), "");
    const std::vector<t_clamped_value> taken = {{"parts", "use_it", " true", 1, true, 6},
                                                {"parts", "quantity", "-3", 0, false, 7},
                                                {"stock", "grain", "256", -1, true, 1}};
    EXPECT_EQ(values_taken_message("/p/parts.xml", taken),
              "/p/parts.xml\nInvalid number: PIECES| row 6| use_it:  true; The default value is used"
              "\nInvalid number: PIECES| row 7| quantity: -3; The nearest value is used: 0"
              "\nInvalid number: STOCK| row 1| grain: 256; The default value is used");
}

// What a project's Open says of the values its readers took otherwise than written, read from a
// real file: a setting and a row's integer read by their first digits until now, and an arc's
// direction beyond its two values, each in the words of the window.
TEST(project_clamped_values, values_read_by_their_first_digits_until_now_are_named_on_open)
{
    set_language("English");
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("velmora_first_digits_" + std::to_string(::getpid()) + ".xml"))
                                 .string();
    std::ofstream(path, std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<data><stock><row><shape><main_shape><polygon>"
           "<vertex><x>0</x><y>0</y></vertex><vertex><x>1000</x><y>0</y><is_arc>1</is_arc><arc>"
           "<direction>6.0</direction><center_x>1000</center_x><center_y>300</center_y><radius>300</radius>"
           "<start_angle>270</start_angle><end_angle>90</end_angle><sweep_angle>180</sweep_angle></arc></vertex>"
           "<vertex><x>1000</x><y>600</y></vertex><vertex><x>0</x><y>600</y></vertex></polygon></main_shape>"
           "</shape><quantity>1</quantity><priority>1.5</priority></row></stock><technical_parameters>"
           "<rectangular><cut_all_strips_first>1.5</cut_all_strips_first><num_threads>abc</num_threads>"
           "</rectangular><true_shape><allow_part_in_part>300</allow_part_in_part></true_shape>"
           "</technical_parameters></data>\n";
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters parameters;
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list nested;
    t_project_read_result read;
    ASSERT_EQ(load_project(path, parts, true, stock, true, parameters, true, rectangular, true, linear, nested, true,
                           nullptr, false, &read),
              1);
    std::filesystem::remove(path);
    EXPECT_EQ(project_clamped_values_message(path, read),
              path + "\nInvalid number: STOCK| row 1| direction: 6.0; The nearest value is used: 1"
                     "\nInvalid number: STOCK| row 1| priority: 1.5; The default value is used"
                     "\nInvalid number: Technical| cut_all_strips_first: 1.5; The default value is used"
                     "\nInvalid number: Technical| num_threads: abc; The default value is used"
                     "\nInvalid number: Technical| allow_part_in_part: 300; The default value is used");
}
