/*
 * Checks the code that writes and reads parts lists, stock lists and technical parameters as XML
 * files, each under its own section of a data root. Saves are compared byte for byte with golden
 * files, and loads are checked field by field, including the unchanged flag that each list
 * carries. Parameterized tests feed files that have to be refused and look at three results: the
 * return value, the records, which stay as they were, and the place named in the refusal. Further
 * tests read truncated, randomly damaged and extreme input, where the readers may answer true or
 * false but must come back. Most tests write into a temporary folder and take their reference
 * files from data_file.
 */
#include "project/record_files.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <locale.h>

#include "project/row_xml.h"
#include "project_test_support.h"

namespace {

using namespace project_test;

class record_files : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object, and with it a new folder, for each test. A name such
    // as stock.xml can therefore be used again in several tests.
    t_temp_dir folder;
};

// The row the golden parts file holds.
t_parts_list golden_parts()
{
    t_part_row r;
    // The braces give numerator, denominator and whole part, so this length is 500 1/2. A fraction
    // is used here and a decimal for the width, so the golden text covers both ways of writing a
    // number.
    r.length = t_mixed_number{1, 2, 500.0};
    r.width = d(300.25);
    r.quantity = 3;
    r.label = w("Door");
    r.material = w("MDF 18");
    r.allow_mirror = 1;
    r.rotation_step = 90;
    r.rotation_table = {0, 90, 180, 270};
    // The ampersand and angle brackets have to be escaped in XML, which brings the writer's
    // escaping into the golden comparison and its decoding into the read.
    r.customer = w("Smith & Co <x>");
    r.color = 255;
    r.id = 7;
    t_parts_list list;
    list.items.push_back(r);
    return list;
}

t_stock_list golden_stock()
{
    t_stock_row s;
    s.length = d(2800);
    s.width = d(2070);
    s.quantity = 5;
    s.label = w("Board");
    s.material = w("MDF 18");
    s.price = 12.5;
    s.priority = 2;
    s.id = 4;
    s.trim_top = d(10);
    // A trim of 5 1/2. The bottom trim and the grain are not set in this row, so the golden file
    // also shows how their constructed values are written.
    s.trim_left = t_mixed_number{1, 2, 5.0};
    s.trim_right = d(0.5);
    t_stock_list list;
    list.items.push_back(s);
    return list;
}

// ---- golden files: element names, order and number texts ----

TEST_F(record_files, parts_file_matches_the_golden_text_and_reads_back)
{
    t_parts_list list = golden_parts();
    // Start from 0, so that the 1 expected after the export can come from nothing but the export
    // itself.
    list.unchanged = 0;
    const std::string name = folder.file("parts.xml");
    ASSERT_TRUE(export_parts_file(list, name));
    EXPECT_EQ(list.unchanged, 1);
    EXPECT_EQ(read_file(name), read_file(data_file("golden_parts.xml")));

    // The golden file is read here, not the one just written. A mistake made alike in writer and
    // reader therefore cannot cancel itself out.
    t_parts_list back;
    back.unchanged = 0;
    ASSERT_TRUE(import_parts_file(back, data_file("golden_parts.xml")));
    EXPECT_EQ(back.unchanged, 1);
    ASSERT_EQ(back.count(), 1);
    t_part_row expected = list.items[0];
    // The source row leaves allow_rotation as constructed, while the reader derives it from the
    // rotation step. The expected copy needs the derived value before the two rows are compared.
    expected.allow_rotation = 1;  // rotation step 90: turnable
    EXPECT_TRUE(back.items[0].equals(expected));
    // Quantity, id and row index are checked by themselves, so the test does not rely on equals
    // covering them. The row index is the row's zero-based position.
    EXPECT_EQ(back.items[0].quantity, 3);
    EXPECT_EQ(back.items[0].id, 7);
    EXPECT_EQ(back.items[0].row_index, 0);
}

TEST_F(record_files, stock_file_matches_the_golden_text_and_reads_back_equal)
{
    t_stock_list list = golden_stock();
    const std::string name = folder.file("stock.xml");
    ASSERT_TRUE(save_stock_file(list, name));
    EXPECT_EQ(list.unchanged, 1);
    EXPECT_EQ(read_file(name), read_file(data_file("golden_stock.xml")));

    t_stock_list back;
    // Set to 0 to tell the two loaders apart: importing parts raises this flag to 1, while loading
    // stock leaves it alone.
    back.unchanged = 0;
    ASSERT_TRUE(load_stock_file(back, name));
    EXPECT_EQ(back.unchanged, 0) << "loading the stock leaves the flag as it was";
    ASSERT_EQ(back.count(), 1);
    EXPECT_TRUE(back.items[0].equals(list.items[0]));
    EXPECT_TRUE(same_fields(back.items[0].trim_left, t_mixed_number{1, 2, 5.0}));
    // golden_stock does not set a grain, and 255 is the byte that stands for none.
    EXPECT_EQ(back.items[0].grain, 255);
}

TEST_F(record_files, default_parameters_match_the_golden_text)
{
    const t_technical_parameters defaults;
    const std::string name = folder.file("technical.xml");
    ASSERT_TRUE(save_technical_parameters(defaults, name));
    EXPECT_EQ(read_file(name), read_file(data_file("golden_technical_parameters.xml")));

    t_technical_parameters back;
    // A value other than the default 4, so the 4 expected below has to come from the file and not
    // from the constructor.
    back.true_shape.num_threads = 1;
    ASSERT_TRUE(load_technical_parameters(back, name));
    EXPECT_EQ(back.true_shape.num_threads, 4);
    EXPECT_EQ(back.rectangular.number_of_stages, 1);
    EXPECT_EQ(back.rectangular.optimization_level, 100);
    EXPECT_EQ(back.linear.optimization_level, 100) << "the linear group is written too";
}

// ---- documents and sections ----

TEST_F(record_files, empty_parts_list_round_trips)
{
    t_parts_list empty;
    const std::string name = folder.file("empty.xml");
    ASSERT_TRUE(export_parts_file(empty, name));
    // The exact bytes matter: declaration, tab indentation, a parts element without children and a
    // final line break. An empty list still writes its section, because a file without that
    // section would be refused on import.
    EXPECT_EQ(read_file(name), "<?xml version=\"1.0\"?>\n<data>\n\t<parts />\n</data>\n");
    t_parts_list back;
    // Three rows are put in first to show that an import replaces the list. An empty section is a
    // success with zero rows, not a failure that keeps the old ones.
    back.items.resize(3);
    EXPECT_TRUE(import_parts_file(back, name));
    EXPECT_EQ(back.count(), 0);
}

TEST_F(record_files, each_reader_takes_its_own_section_of_a_project_file)
{
    // One project file holds all the sections. Each of the three readers gets the whole file and
    // has to pick out its own part, undisturbed by the others.
    const std::string project = data_file("sample_project.xml");
    t_parts_list parts;
    ASSERT_TRUE(import_parts_file(parts, project));
    ASSERT_EQ(parts.count(), 2);
    EXPECT_EQ(parts.items[0].label, w("Side"));
    EXPECT_TRUE(same_fields(parts.items[0].width, t_mixed_number{1, 2, 400.0}));
    EXPECT_EQ(parts.items[0].allow_rotation, 1);
    ASSERT_TRUE(parts.items[1].has_main_shape());
    EXPECT_TRUE(same_fields(parts.items[1].length, d(300)));
    EXPECT_TRUE(same_fields(parts.items[1].width, d(200)));
    // The two rotation fields are independent on this row: rotation is not allowed, yet its table
    // of three angles is kept.
    EXPECT_EQ(parts.items[1].allow_rotation, 0);
    EXPECT_EQ(parts.items[1].rotation_count(), 3);
    EXPECT_EQ(parts.items[1].row_index, 1);

    t_stock_list stock;
    ASSERT_TRUE(load_stock_file(stock, project));
    ASSERT_EQ(stock.count(), 2);
    EXPECT_EQ(stock.items[0].grain, 1);
    EXPECT_TRUE(same_fields(stock.items[0].trim_right, t_mixed_number{1, 2, 5.0}));
    EXPECT_DOUBLE_EQ(stock.items[0].price, 48.9);
    EXPECT_TRUE(stock.items[1].is_bar());
    EXPECT_EQ(stock.items[1].use_it, 0);

    t_technical_parameters parameters;
    ASSERT_TRUE(load_technical_parameters(parameters, project));
    EXPECT_EQ(parameters.price_per_what, 1);
    EXPECT_EQ(parameters.round_to_fractional_index, 2);
    EXPECT_TRUE(same_fields(parameters.rectangular.cutter_thickness, d(4)));
    EXPECT_EQ(parameters.rectangular.number_of_stages, 4);
    EXPECT_DOUBLE_EQ(parameters.true_shape.resolution, 0.5);
    EXPECT_EQ(parameters.true_shape.num_threads, 6);
    EXPECT_DOUBLE_EQ(parameters.dxf.linking_distance, 0.01) << "no dxf element: kept";
}

// One input that the parts, stock and parameter readers must all refuse. The name becomes the
// suffix of the test's name, so it may hold just letters, digits and underscores.
struct t_bad_file_case {
    const char* name;
    const char* text;  // null: the file does not exist
};

class unreadable_files : public ::testing::TestWithParam<t_bad_file_case> {};

TEST_P(unreadable_files, fail_cleanly_and_leave_the_records_as_they_were)
{
    const t_bad_file_case& c = GetParam();
    t_temp_dir folder;
    const std::string name = folder.file("input.xml");
    // With a null text nothing is written and the readers meet a path that does not exist. An
    // empty string does create a file, one of zero bytes, which is a separate case.
    if (c.text != nullptr)
        write_file(name, c.text);

    t_parts_list parts;
    // Two rows, a label and a cleared flag mark the state before the call, so any partial change
    // made by a refused import shows up.
    parts.items.resize(2);
    parts.items[0].label = w("kept");
    parts.unchanged = 0;
    EXPECT_FALSE(import_parts_file(parts, name));
    EXPECT_EQ(parts.count(), 2);
    EXPECT_EQ(parts.items[0].label, w("kept"));
    // A refused import still raises the parts flag from 0 to 1, as a successful one does. The
    // stock flag below stays 0, as it does after a successful load.
    EXPECT_EQ(parts.unchanged, 1);

    t_stock_list stock;
    stock.items.resize(1);
    stock.unchanged = 0;
    EXPECT_FALSE(load_stock_file(stock, name));
    EXPECT_EQ(stock.count(), 1);
    EXPECT_EQ(stock.unchanged, 0);

    t_technical_parameters parameters;
    // 42 differs from the default of 100, so a loader that reset the parameters before failing
    // would be noticed.
    parameters.rectangular.optimization_level = 42;
    EXPECT_FALSE(load_technical_parameters(parameters, name));
    EXPECT_EQ(parameters.rectangular.optimization_level, 42);
}

// The wrong_root, root_case and sections_too_deep texts contain all three sections, so the refusal
// is due to their place alone. The root must be called data in lower case, and a section must be
// its direct child. The malformed case closes parts while its row is still open.
INSTANTIATE_TEST_SUITE_P(
    cases, unreadable_files,
    ::testing::Values(t_bad_file_case{"missing_file", nullptr}, t_bad_file_case{"empty_file", ""},
                      t_bad_file_case{"not_xml", "length;width;\n500;300;\n"},
                      t_bad_file_case{"malformed", "<data><parts><row><length>5</row></parts></data>"},
                      t_bad_file_case{"wrong_root", "<project><parts><row/></parts><stock/><technical_parameters/></project>"},
                      t_bad_file_case{"root_case", "<Data><parts/><stock/><technical_parameters/></Data>"},
                      t_bad_file_case{"no_sections", "<data><other/></data>"},
                      t_bad_file_case{"sections_too_deep", "<data><x><parts/><stock/><technical_parameters/></x></data>"}),
    [](const ::testing::TestParamInfo<t_bad_file_case>& info) { return std::string(info.param.name); });

TEST_F(record_files, a_failed_save_marks_the_list_for_the_next_automatic_save)
{
    // The parent folder is not created, so the file cannot be opened for writing.
    const std::string nowhere = folder.file("no_such_folder/stock.xml");
    t_stock_list stock = golden_stock();
    // Start from 1: a failed save has to clear the flag to 0, otherwise the list would look saved
    // although nothing reached the disk.
    stock.unchanged = 1;
    EXPECT_FALSE(save_stock_file(stock, nowhere));
    EXPECT_EQ(stock.unchanged, 0);

    t_parts_list parts = golden_parts();
    parts.unchanged = 1;
    EXPECT_FALSE(export_parts_file(parts, nowhere));
    EXPECT_EQ(parts.unchanged, 0);

    EXPECT_FALSE(save_technical_parameters(t_technical_parameters{}, nowhere));
}

TEST_F(record_files, a_full_disk_is_a_failed_save)
{
    // On Linux, /dev/full can be opened but refuses written data for lack of space. Because output
    // is usually buffered, the error may appear as late as the flush or close, so a save that
    // checks only the opening would report success here.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    t_stock_list stock = golden_stock();
    EXPECT_FALSE(save_stock_file(stock, "/dev/full"));
    EXPECT_EQ(stock.unchanged, 0);
}

TEST_F(record_files, a_comma_locale_changes_neither_the_files_nor_the_callers_locale)
{
    // Only the numeric category becomes German, which turns the decimal point into a comma; the
    // other categories come from the copy of the global locale. On success newlocale takes over
    // that copy, so the result is the one object to free.
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", duplocale(LC_GLOBAL_LOCALE));
    if (german == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (the install script generates it)";
    // uselocale switches the calling thread alone and returns what was in force before, which is
    // needed to switch back.
    const locale_t previous = uselocale(german);

    t_stock_list stock = golden_stock();
    t_technical_parameters parameters;
    // The outcomes are stored, not asserted on the spot. A fatal assertion here would leave the
    // test with the German locale still active for whatever runs next on this thread.
    const bool saved = save_stock_file(stock, folder.file("stock.xml")) &&
                       save_technical_parameters(parameters, folder.file("technical.xml"));
    // Read right after the save, while German is still selected: a comma shows that the writer put
    // back the caller's locale if it changed it.
    const std::string after_save = std::localeconv()->decimal_point;
    t_stock_list back;
    const bool loaded = load_stock_file(back, folder.file("stock.xml"));
    const std::string after_load = std::localeconv()->decimal_point;

    // Restore before freeing, since a locale object must not be freed while a thread is still
    // using it.
    uselocale(previous);
    freelocale(german);

    ASSERT_TRUE(saved && loaded);
    EXPECT_EQ(read_file(folder.file("stock.xml")), read_file(data_file("golden_stock.xml")));
    EXPECT_EQ(read_file(folder.file("technical.xml")), read_file(data_file("golden_technical_parameters.xml")));
    // A reader that followed the comma locale would stop at the point in 12.5 and yield 12.
    EXPECT_DOUBLE_EQ(back.items.at(0).price, 12.5);
    EXPECT_TRUE(same_fields(back.items.at(0).trim_right, d(0.5)));
    EXPECT_EQ(after_save, ",");
    EXPECT_EQ(after_load, ",");
}

// ---- hostile files ----

// Every reader on one file: the answer is a clean true or false, never a crash.
void read_with_every_reader(const std::string& name)
{
    // The return values are ignored on purpose, as damaged input may still be readable in part.
    // What counts is that each call returns.
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters parameters;
    import_parts_file(parts, name);
    load_stock_file(stock, name);
    load_technical_parameters(parameters, name);
    // Asking each row for its kind also exercises code that works on half-filled rows and
    // outlines.
    for (const t_part_row& row : parts.items)
        (void)row.is_rectangular_piece(), (void)row.is_nestable();
    for (const t_stock_row& row : stock.items)
        (void)row.is_bar(), (void)row.is_rectangular_sheet();
}

TEST_F(record_files, every_prefix_of_a_project_file_reads_cleanly)
{
    const std::string text = read_file(data_file("sample_project.xml"));
    ASSERT_FALSE(text.empty());
    const std::string name = folder.file("prefix.xml");
    // The upper bound is inclusive, so the run goes from the empty file to the complete one and
    // cuts the text inside every tag, name and number on the way.
    for (size_t length = 0; length <= text.size(); ++length) {
        write_file(name, text.substr(0, length));
        SCOPED_TRACE("prefix of " + std::to_string(length) + " bytes");
        read_with_every_reader(name);
    }
}

TEST_F(record_files, randomly_damaged_files_read_cleanly)
{
    const std::string original = read_file(data_file("sample_project.xml"));
    const std::string name = folder.file("damaged.xml");
    // Markup characters, digits and lower-case letters make edits that are likely to hit tags,
    // entities and numbers. The picks below use sizeof minus 1 to leave out the terminating zero.
    const char alphabet[] = "<>/&;0123456789-.e \n\"abcdefghijklmnopqrstuvwxyz_";
    // The fixed seed gives the same sequence on every run, so a round number is enough to repeat a
    // failure with the same sample file.
    std::mt19937 rng(42);
    for (int round = 0; round < 300; ++round) {
        std::string text = original;
        // Between 1 and 8 edits per round, each overwriting one character, erasing up to 20 or
        // inserting one.
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % text.size();
            switch (rng() % 3) {
            case 0: text[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
            case 1: text.erase(at, 1 + rng() % 20); break;
            default: text.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
            }
            // The next edit takes a position modulo the text's size, so an emptied text would mean
            // a division by zero.
            if (text.empty())
                text = "<";
        }
        write_file(name, text);
        SCOPED_TRACE("seed 42, round " + std::to_string(round));
        read_with_every_reader(name);
    }
}

TEST_F(record_files, hostile_contents_give_clean_values)
{
    const std::string huge_label(10 * 1024 * 1024, 'x');
    // Each row holds its own extremes: a label of 10 MiB; a polygon of one vertex with a quantity
    // in exponent form; an empty hole and a circle of radius 0; angles that are huge, not finite
    // or hexadecimal, with bytes that are not valid UTF-8. The stock row adds a fraction with
    // denominator 0 and a price too large for a double.
    const std::string text =
        "<data><parts>"
        "<row><label>" + huge_label + "</label><length>5</length><width>5</width></row>"
        "<row><shape><main_shape><polygon><num_vertices>1</num_vertices>"
        "<vertex><x>0</x><y>0</y></vertex></polygon></main_shape></shape><quantity>1e9</quantity></row>"
        "<row><shape><main_shape><polygon><num_vertices> 1.0 </num_vertices><vertex><x>1</x><y>2</y></vertex></polygon>"
        "</main_shape><holes><hole/><hole><circle><center_x>0</center_x><center_y>0</center_y><radius>0</radius>"
        "</circle></hole></holes></shape></row>"
        "<row><rotation_table>1e308 -1e308 nan inf 0x10</rotation_table><length>\xff\xfe</length>"
        "<label>\xc3\x28 bad utf-8</label><grain>999999999999</grain></row>"
        "</parts><stock><row><trim><top_thick>1/0</top_thick></trim><width>-</width><price>1e400</price></row>"
        "</stock></data>";
    const std::string name = folder.file("hostile.xml");
    write_file(name, text);

    // A quantity that is no whole number is refused as a project load refuses it (its first
    // digit, 1, was taken for "1.5e0"); with a whole one, "1e9" as another program writes it,
    // the rest reads cleanly.
    t_parts_list parts;
    t_refused_value refused;
    std::string fraction_quantity = text;
    // The file has a single 1e9, the quantity of the second row. Places in messages count rows
    // from 1, hence row 2 in the expected text.
    fraction_quantity.replace(fraction_quantity.find("1e9"), 3, "1.5e0");
    write_file(name, fraction_quantity);
    EXPECT_FALSE(import_parts_file(parts, name, &refused));
    EXPECT_EQ(refused_value_place(refused), "parts row 2: quantity 1.5e0");
    // Writes the first text back under the same name, so the next read sees the whole-number
    // quantity again.
    write_file(name, text);
    ASSERT_TRUE(import_parts_file(parts, name));
    ASSERT_EQ(parts.count(), 4);
    EXPECT_EQ(parts.items[0].label.length(), huge_label.size());
    EXPECT_EQ(parts.items[1].quantity, 1000000000);
    // Both holes are kept, the empty one and the one of radius 0, so code that uses holes has to
    // cope with such entries.
    EXPECT_EQ(parts.items[2].shape->holes->size(), 2u);
    EXPECT_EQ(parts.items[3].rotation_count(), 5);
    // 999999999999 lies beyond 32 bits and ends as byte 255, the grain that stands for none.
    EXPECT_EQ(parts.items[3].grain, static_cast<uint8_t>(0xFF));
    EXPECT_FALSE(parts.items[3].label.is_empty());
    for (const t_part_row& row : parts.items)
        EXPECT_NE(row.length.denominator, 0);

    // A price beyond every double is refused as a project load refuses it; with a finite price
    // the rest reads cleanly.
    t_stock_list stock;
    EXPECT_FALSE(load_stock_file(stock, name, &refused));
    EXPECT_EQ(refused_value_place(refused), "stock row 1: price 1e400");
    std::string finite_price = text;
    // 1e300 still fits a double, whose largest value is about 1.8e308, while 1e400 does not. With
    // the price out of the way, the test reaches the 1/0 trim.
    finite_price.replace(finite_price.find("1e400"), 5, "1e300");
    write_file(name, finite_price);
    ASSERT_TRUE(load_stock_file(stock, name));
    ASSERT_EQ(stock.count(), 1);
    EXPECT_NE(stock.items[0].trim_top.denominator, 0);
}

TEST_F(record_files, many_rows_are_counted_from_the_elements_present)
{
    std::string text = "<data><stock>";
    // Each length equals its row's position, so checking the last row shows both that none was
    // lost and that the order was kept.
    for (int i = 0; i < 20000; ++i)
        text += "<row><length>" + std::to_string(i) + "</length><width>1</width></row>";
    text += "</stock></data>";
    const std::string name = folder.file("many.xml");
    write_file(name, text);
    t_stock_list stock;
    ASSERT_TRUE(load_stock_file(stock, name));
    ASSERT_EQ(stock.count(), 20000);
    EXPECT_EQ(stock.items[19999].row_index, 19999);
    EXPECT_DOUBLE_EQ(stock.items[19999].length.to_double(), 19999);
}

// The parts and stock files are held to the checks a project's rows are held to
// (refused_parts_value, refused_stock_value): a file whose outline would be read as another shape, or as none, is
// refused naming its row and element, and the list stays as it was.
struct t_outline_file_case {
    const char* name;
    const char* shape;  // the "shape" of the second row
    const char* key;
    const char* text;
    // Tells an absent element from one with unusable text. When it is true the expected text is
    // empty and the message ends in "missing".
    bool missing;
};

// GoogleTest finds this function by argument-dependent lookup and prints the case's name, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const t_outline_file_case& c, std::ostream* out) { *out << c.name; }

class outline_files : public ::testing::TestWithParam<t_outline_file_case> {};

std::string file_with_shape(const char* section, const char* shape)
{
    // The first row is a plain rectangle, which puts the outline into row 2. A message that named
    // row 1 or a zero-based index would be caught.
    return std::string("<data><") + section +
           "><row><length>10</length><width>5</width></row>"
           "<row><shape>" + shape + "</shape><length>80</length><width>90</width><quantity>1</quantity></row></" +
           section + "></data>";
}

TEST_P(outline_files, are_refused_naming_the_row_and_element)
{
    const t_outline_file_case& c = GetParam();
    t_temp_dir folder;
    const std::string parts_name = folder.file("parts.xml");
    write_file(parts_name, file_with_shape("parts", c.shape));
    t_parts_list parts;
    parts.items.resize(3);
    // Filled with junk, so that a field the import forgot to set would show up in the comparisons
    // below.
    t_refused_value refused{"x", 9, "y", "z"};
    EXPECT_FALSE(import_parts_file(parts, parts_name, &refused));
    EXPECT_EQ(parts.count(), 3);
    EXPECT_EQ(refused.section, "parts");
    EXPECT_EQ(refused.row, 2);
    EXPECT_EQ(refused.key, c.key);
    EXPECT_EQ(refused.text, c.text);
    EXPECT_EQ(refused.missing, c.missing);

    const std::string stock_name = folder.file("stock.xml");
    write_file(stock_name, file_with_shape("stock", c.shape));
    t_stock_list stock;
    stock.items.resize(1);
    // The refusal from the parts file is passed in again and has to be replaced completely.
    EXPECT_FALSE(load_stock_file(stock, stock_name, &refused));
    EXPECT_EQ(stock.count(), 1);
    EXPECT_EQ(refused_value_place(refused), "stock row 2: " + std::string(c.key) + (c.missing ? " missing" : " " + std::string(c.text)));

    // Without the caller asking why, the answer is the same.
    EXPECT_FALSE(import_parts_file(parts, parts_name));
    EXPECT_FALSE(load_stock_file(stock, stock_name));
}

// Each outline has one flaw. The stated count of 9 is checked against the 8 vertices present, the
// coordinate 8O ends in the letter O, and in the last case the main circle is sound, which shows
// that holes are checked as well.
INSTANTIATE_TEST_SUITE_P(
    cases, outline_files,
    ::testing::Values(
        t_outline_file_case{"vertex_without_y",
                            "<main_shape><polygon><num_vertices>3</num_vertices><vertex><x>0</x><y>0</y></vertex>"
                            "<vertex><x>80</x></vertex><vertex><x>0</x><y>90</y></vertex></polygon></main_shape>",
                            "y", "", true},
        t_outline_file_case{"count_nine_with_eight_vertices",
                            "<main_shape><polygon><num_vertices>9</num_vertices>"
                            "<vertex><x>0</x><y>0</y></vertex><vertex><x>10</x><y>0</y></vertex>"
                            "<vertex><x>20</x><y>0</y></vertex><vertex><x>80</x><y>0</y></vertex>"
                            "<vertex><x>80</x><y>90</y></vertex><vertex><x>40</x><y>90</y></vertex>"
                            "<vertex><x>20</x><y>90</y></vertex><vertex><x>0</x><y>90</y></vertex>"
                            "</polygon></main_shape>",
                            "num_vertices", "9", false},
        t_outline_file_case{"circle_without_radius",
                            "<main_shape><circle><center_x>40</center_x><center_y>45</center_y></circle></main_shape>",
                            "radius", "", true},
        t_outline_file_case{"polygon_without_vertices", "<main_shape><polygon/></main_shape>", "vertex", "", true},
        t_outline_file_case{"coordinate_no_number",
                            "<main_shape><polygon><vertex><x>0</x><y>0</y></vertex><vertex><x>8O</x><y>0</y></vertex>"
                            "<vertex><x>0</x><y>90</y></vertex></polygon></main_shape>",
                            "x", "8O", false},
        t_outline_file_case{"hole_centre_infinite",
                            "<main_shape><circle><center_x>40</center_x><center_y>45</center_y><radius>40</radius>"
                            "</circle></main_shape><holes><hole><circle><center_x>inf</center_x><center_y>45</center_y>"
                            "<radius>4</radius></circle></hole></holes>",
                            "center_x", "inf", false}),
    [](const ::testing::TestParamInfo<t_outline_file_case>& info) { return std::string(info.param.name); });

// The parts and stock files are read by the rows' own reader: a quantity that is no whole
// number is refused naming its row and element, the list as it was; a flag, a grain or a
// quantity that the reader takes otherwise than written is given to the caller to name.
struct t_row_value_file_case {
    const char* name;
    const char* element;  // of the second row
    bool refused;
    // Empty means that nothing is named. The two files can differ: a quantity of -3 is taken as 0
    // and named for parts, while the stock reader accepts it without naming it.
    std::optional<int32_t> part_taken;   // of the value named, when the parts file names one
    std::optional<int32_t> stock_taken;  // the same of the stock file
};

void PrintTo(const t_row_value_file_case& c, std::ostream* out) { *out << c.name; }

class row_value_files : public ::testing::TestWithParam<t_row_value_file_case> {};

TEST_P(row_value_files, are_refused_or_named_as_taken)
{
    const t_row_value_file_case& c = GetParam();
    // The element is parsed on its own to get its name and text for the expected messages. The
    // node is a handle into this document, which therefore has to outlive the loop.
    pugi::xml_document element_document;
    ASSERT_TRUE(element_document.load_string(c.element));
    const pugi::xml_node element = element_document.first_child();
    t_temp_dir folder;
    for (const char* section : {"parts", "stock"}) {
        const std::string name = folder.file(std::string(section) + ".xml");
        write_file(name, std::string("<data><") + section +
                             "><row><length>10</length><width>5</width></row><row><length>80</length><width>90"
                             "</width>" + c.element + "</row></" + section + "></data>");
        t_refused_value refused;
        // An entry from before the call shows whether the reader clears the list first.
        std::vector<t_clamped_value> taken{{"earlier", "x"}};
        t_parts_list parts;
        // Both lists start with three rows and only one is loaded per pass, so a refusal must
        // leave 6 rows in total, whichever section is being read.
        parts.items.resize(3);
        t_stock_list stock;
        stock.items.resize(3);
        const bool read = std::string(section) == "parts" ? import_parts_file(parts, name, &refused, &taken)
                                                          : load_stock_file(stock, name, &refused, &taken);
        EXPECT_EQ(read, !c.refused) << section;
        if (c.refused) {
            EXPECT_EQ(parts.count() + stock.count(), 6) << "nothing is taken";
            EXPECT_EQ(refused_value_place(refused),
                      std::string(section) + " row 2: " + element.name() + " " + element.text().get());
            continue;
        }
        EXPECT_FALSE(refused);
        const std::optional<int32_t> expected = std::string(section) == "parts" ? c.part_taken : c.stock_taken;
        if (!expected) {
            EXPECT_TRUE(taken.empty()) << section << ": the list is cleared first";
            continue;
        }
        ASSERT_EQ(taken.size(), 1U) << section;
        EXPECT_EQ(clamped_value_place(taken[0]),
                  std::string(section) + " row 2: " + element.name() + " " + element.text().get());
        EXPECT_EQ(taken[0].taken, *expected) << section;
    }
}

// Text that gives no finite whole number is refused, whereas 2147483648, one more than 32 bits can
// hold, is taken as 2147483647 and named. The word true is taken as 1 and named, but a zero after
// a blank counts as written properly.
INSTANTIATE_TEST_SUITE_P(
    cases, row_value_files,
    ::testing::Values(
        t_row_value_file_case{"quantity_no_number", "<quantity>abc</quantity>", true, {}, {}},
        t_row_value_file_case{"quantity_not_a_number", "<quantity>nan</quantity>", true, {}, {}},
        t_row_value_file_case{"quantity_infinite", "<quantity>inf</quantity>", true, {}, {}},
        t_row_value_file_case{"quantity_empty", "<quantity></quantity>", true, {}, {}},
        t_row_value_file_case{"quantity_beyond_every_double", "<quantity>1e999</quantity>", true, {}, {}},
        t_row_value_file_case{"quantity_beyond_32_bits", "<quantity>2147483648</quantity>", false, 2147483647,
                              2147483647},
        t_row_value_file_case{"quantity_below_zero", "<quantity>-3</quantity>", false, 0, {}},
        t_row_value_file_case{"use_it_true", "<use_it>true</use_it>", false, 1, 1},
        t_row_value_file_case{"use_it_zero_after_a_blank", "<use_it> 0</use_it>", false, {}, {}},
        t_row_value_file_case{"grain_beyond_32_bits", "<grain>2147483648</grain>", false, -1, -1}),
    [](const ::testing::TestParamInfo<t_row_value_file_case>& info) { return std::string(info.param.name); });

// A row of a parts or stock file whose holes stand beside a main shape of nothing keeps them
// (as the outline of nothing, 0 x 0, which a run refuses) rather than being its rectangle.
TEST_F(record_files, holes_beside_a_main_shape_of_nothing_are_kept)
{
    const char* const shape = "<main_shape/><holes><hole><circle><center_x>40</center_x><center_y>45</center_y>"
                              "<radius>4</radius></circle></hole></holes>";
    // Default arguments do not carry over to a function passed as a value, so the two optional
    // outputs are given as null. A fatal assertion inside the lambda leaves just the lambda, and
    // the second section is still tried.
    const auto expect_kept = [&](const char* section, auto list, auto load) {
        const std::string name = folder.file(std::string(section) + ".xml");
        write_file(name, file_with_shape(section, shape));
        ASSERT_TRUE(load(list, name, nullptr, nullptr)) << section;
        ASSERT_EQ(list.count(), 2) << section;
        ASSERT_TRUE(list.items[1].shape.has_value()) << section;
        EXPECT_EQ(list.items[1].shape->hole_count(), 1U) << section;
        // The row states 80 x 90, but the empty outline decides the size.
        EXPECT_EQ(list.items[1].length.to_double(), 0.0) << section;
        EXPECT_EQ(list.items[1].width.to_double(), 0.0) << section;
    };
    expect_kept("parts", t_parts_list{}, import_parts_file);
    expect_kept("stock", t_stock_list{}, load_stock_file);
}

// A file whose rows hold no outline, or whole ones, leaves nothing to name.
TEST_F(record_files, a_readable_file_names_nothing)
{
    const std::string name = folder.file("fine.xml");
    write_file(name, file_with_shape("parts", "<main_shape><circle><center_x>40</center_x><center_y>45</center_y>"
                                              "<radius>40</radius></circle></main_shape>"));
    t_parts_list parts;
    // Starts as a refusal, so the check below proves that a successful import resets it.
    t_refused_value refused{"parts", 1, "x", "abc"};
    ASSERT_TRUE(import_parts_file(parts, name, &refused));
    EXPECT_FALSE(refused);
    ASSERT_EQ(parts.count(), 2);
    ASSERT_TRUE(parts.items[1].has_main_shape());
    EXPECT_EQ(parts.items[1].shape->main_shape->circle->radius, 40.0);
}

}  // namespace
