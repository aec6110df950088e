// No file is refused that the program wrote: whatever a reader takes (a project, a parts file,
// a stock file) is saved as the window saves it and opened again, over every XML file the tests
// and the examples hold, and the records the program makes without a file (results with a sheet,
// a piece or a hole of no outline, rows whose outline is a polygon of no vertex) are saved and
// opened again too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "project/project_file.h"
#include "project/record_files.h"
#include "project_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace project_test;

struct t_fixture {
    fs::path path;
    std::string name;  // the path below its folder, as a test name
    bool must_open;    // a project file that is meant to open (examples/, tests/data/project_file/)
};

void PrintTo(const t_fixture& fixture, std::ostream* out) { *out << fixture.path.string(); }

std::vector<t_fixture> xml_files_below(const fs::path& folder, const std::string& prefix, bool must_open)
{
    std::vector<t_fixture> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file() || it->path().extension() != ".xml")
            continue;
        std::string name = prefix + "_" + fs::relative(it->path(), folder).string();
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                        '_');
        files.push_back({it->path(), name, must_open});
    }
    std::sort(files.begin(), files.end(), [](const t_fixture& a, const t_fixture& b) { return a.name < b.name; });
    return files;
}

std::vector<t_fixture> fixtures()
{
    std::vector<t_fixture> files = xml_files_below(VELMORA_EXAMPLES_DIR, "examples", true);
    for (t_fixture& file : xml_files_below(VELMORA_TEST_DATA_DIR, "data", false)) {
        file.must_open = file.path.parent_path() == fs::path(VELMORA_TEST_DATA_DIR) / "project_file";
        files.push_back(std::move(file));
    }
    return files;
}

// Everything a project load takes, and the answer it gave.
struct t_reopened_project {
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters parameters;
    t_rectangular_sheet_list rectangular;
    t_bar_result_list linear;
    t_nested_sheet_list nested;
    t_interface_settings settings;
    t_project_read_result detail;
    bool opened = false;
};

t_reopened_project open_project(const std::string& path)
{
    t_reopened_project project;
    project.opened = load_project(path, project.parts, true, project.stock, true, project.parameters, true,
                                  project.rectangular, true, project.linear, project.nested, true, &project.settings,
                                  true, &project.detail) == 1;
    return project;
}

bool save(const std::string& path, const t_reopened_project& project)
{
    return save_project(path, project.parts, true, project.stock, true, project.parameters, true,
                        &project.rectangular, nullptr, &project.nested, true, nullptr, &project.settings);
}

std::string why(const t_reopened_project& project)
{
    return "status " + std::to_string(static_cast<int>(project.detail.status)) + " " +
           refused_value_place(project.detail.refused);
}

// The text with every decimal number ("%lf" writes six decimals) to four: an arc's centre and
// angles, put back onto the bisector of its chord as it is read, may move in the sixth.
std::string decimals_to_four(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        size_t j = i + (text[i] == '-' ? 1 : 0);
        const size_t digits = j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
            ++j;
        if (j > digits && j + 1 < text.size() && text[j] == '.' &&
            std::isdigit(static_cast<unsigned char>(text[j + 1]))) {
            ++j;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
                ++j;
            char rounded[64];
            const double value = std::strtod(text.substr(start, j - start).c_str(), nullptr);
            std::snprintf(rounded, sizeof rounded, "%.4f", value == 0.0 ? 0.0 : value);
            out += std::string(rounded) == "-0.0000" ? "0.0000" : rounded;
            i = j;
            continue;
        }
        out += text[i];
        i = start + 1;
    }
    return out;
}

// The rows and results of a saved project, as text: what a save and a reopen must keep. (The
// parameters are the window's own, whose reader has rules of its own for a few values.)
std::string rows_and_results(const std::string& path)
{
    pugi::xml_document document;
    if (!document.load_string(read_file(path).c_str()))
        return "not XML";
    std::ostringstream text;
    for (const char* section : {"parts", "stock", "results"})
        document.child("data").child(section).print(text);
    return decimals_to_four(text.str());
}

// The project saved, opened again and saved again: it opens, and the second save keeps the rows
// and results of the first.
void expect_saved_project_reopens(const t_reopened_project& project, const t_temp_dir& folder)
{
    const std::string first = folder.file("first.xml");
    ASSERT_TRUE(save(first, project));
    const t_reopened_project reopened = open_project(first);
    ASSERT_TRUE(reopened.opened) << "the saved project is refused: " << why(reopened);
    const std::string second = folder.file("second.xml");
    ASSERT_TRUE(save(second, reopened));
    EXPECT_EQ(rows_and_results(second), rows_and_results(first)) << "a save and a reopen change the project";
}

class reopen : public ::testing::TestWithParam<t_fixture> {
protected:
    t_temp_dir folder_;
};

TEST_P(reopen, what_a_reader_takes_is_saved_and_opens_again)
{
    const t_fixture& fixture = GetParam();
    const std::string path = fixture.path.string();

    const t_reopened_project project = open_project(path);
    if (fixture.must_open) {
        EXPECT_TRUE(project.opened) << why(project);
    }
    if (project.opened) {
        SCOPED_TRACE("as a project");
        expect_saved_project_reopens(project, folder_);
    }

    // The parts toolbar's Open and the stock import (and "stock.xml" at start-up) take their
    // section of any file; the window then saves them in a project, and in their own files.
    t_reopened_project window;
    const bool parts = import_parts_file(window.parts, path);
    const bool stock = load_stock_file(window.stock, path);
    if (parts) {
        SCOPED_TRACE("as a parts file");
        const std::string saved = folder_.file("parts.xml");
        ASSERT_TRUE(export_parts_file(window.parts, saved));
        t_parts_list again;
        t_refused_value refused;
        EXPECT_TRUE(import_parts_file(again, saved, &refused)) << refused_value_place(refused);
    }
    if (stock) {
        SCOPED_TRACE("as a stock file");
        const std::string saved = folder_.file("stock.xml");
        ASSERT_TRUE(save_stock_file(window.stock, saved));
        t_stock_list again;
        t_refused_value refused;
        EXPECT_TRUE(load_stock_file(again, saved, &refused)) << refused_value_place(refused);
    }
    if (parts || stock) {
        SCOPED_TRACE("its parts and stock saved in a project");
        expect_saved_project_reopens(window, folder_);
    }
}

INSTANTIATE_TEST_SUITE_P(fixtures, reopen, ::testing::ValuesIn(fixtures()),
                         [](const ::testing::TestParamInfo<t_fixture>& info) { return info.param.name; });

// The files of faults: each is refused as it opens, naming the row, the element and the text,
// so that nothing the window could save from it is refused later.
struct t_refused_file_case {
    const char* name;
    const char* file;  // below tests/data/project/reopen/
    bool parts;        // read with the parts reader, else the stock reader
    const char* place;
};

void PrintTo(const t_refused_file_case& c, std::ostream* out) { *out << c.name; }

class refused_files : public ::testing::TestWithParam<t_refused_file_case> {};

TEST_P(refused_files, name_the_row_element_and_text)
{
    const t_refused_file_case& c = GetParam();
    const std::string path = std::string(VELMORA_TEST_DATA_DIR) + "/project/reopen/" + c.file;
    t_refused_value refused;
    if (c.parts) {
        t_parts_list parts;
        EXPECT_FALSE(import_parts_file(parts, path, &refused));
        EXPECT_EQ(parts.count(), 0);
    } else {
        t_stock_list stock;
        EXPECT_FALSE(load_stock_file(stock, path, &refused));
        EXPECT_EQ(stock.count(), 0);
    }
    EXPECT_EQ(refused_value_place(refused), c.place);
}

INSTANTIATE_TEST_SUITE_P(
    cases, refused_files,
    ::testing::Values(t_refused_file_case{"negative_length", "parts_negative_length.xml", true, "parts row 1: length -3"},
                      t_refused_file_case{"infinite_length", "parts_length_infinite.xml", true,
                                          "parts row 2: length inf"},
                      t_refused_file_case{"price_not_a_number", "stock_price_nan.xml", false, "stock row 1: price nan"}),
    [](const ::testing::TestParamInfo<t_refused_file_case>& info) { return std::string(info.param.name); });

// Rows as earlier releases wrote a row without an outline ("<shape><main_shape/></shape>") read
// as they did then: the rectangle of the row's sizes, in a project, a parts file and a stock file.
TEST(reopen_rows_without_outline, read_as_the_rectangle_of_their_sizes)
{
    const std::string path = std::string(VELMORA_TEST_DATA_DIR) + "/project_file/rows_without_outline.xml";
    const t_reopened_project project = open_project(path);
    ASSERT_TRUE(project.opened) << why(project);
    t_parts_list parts;
    t_stock_list stock;
    ASSERT_TRUE(import_parts_file(parts, path));
    ASSERT_TRUE(load_stock_file(stock, path));
    for (const t_parts_list* list : {&project.parts, static_cast<const t_parts_list*>(&parts)}) {
        ASSERT_EQ(list->count(), 2);
        EXPECT_FALSE(list->items[0].shape.has_value());
        EXPECT_EQ(list->items[0].length.to_double(), 300.0);
        EXPECT_EQ(list->items[0].width.to_double(), 200.0);
        EXPECT_FALSE(list->items[1].shape.has_value()) << "the holes of no outline are no part's";
        EXPECT_EQ(list->items[1].length.to_double(), 120.0);
        EXPECT_EQ(list->items[1].width.to_double(), 80.0);
    }
    for (const t_stock_list* list : {&project.stock, static_cast<const t_stock_list*>(&stock)}) {
        ASSERT_EQ(list->count(), 1);
        EXPECT_FALSE(list->items[0].shape.has_value());
        EXPECT_EQ(list->items[0].length.to_double(), 2800.0);
        EXPECT_EQ(list->items[0].width.to_double(), 2070.0);
    }
}

// A result whose sheet, piece or hole has no outline, and rows whose outline or hole is a
// polygon without a vertex, as a run or an edit can leave them: saved, they open again, and
// read back as what they draw (nothing), the rows as the rectangles of their sizes.
TEST(reopen_records_without_outline, are_saved_as_no_outline_and_open_again)
{
    t_reopened_project project;
    t_part_row part;
    part.length = d(300);
    part.width = d(200);
    part.quantity = 1;
    part.shape.emplace();
    part.shape->main_shape->polygon.emplace();
    part.shape->holes->push_back(circle_shape(10, 10, 4));
    project.parts.items.push_back(part);
    t_part_row holed = part;
    holed.shape = polygon_part(rectangle(0, 0, 300, 200));
    holed.shape->holes.emplace();
    holed.shape->holes->emplace_back().polygon.emplace();
    project.parts.items.push_back(holed);
    t_stock_row sheet_row;
    sheet_row.length = d(1000);
    sheet_row.width = d(500);
    sheet_row.shape.emplace();
    sheet_row.shape->main_shape->polygon.emplace();
    project.stock.items.push_back(sheet_row);

    t_nested_sheet sheet;
    sheet.quantity = 1;
    sheet.main_shape.polygon.emplace();  // a polygon of no vertex
    sheet.holes.emplace_back().shape.polygon.emplace();
    t_nested_piece& piece = sheet.pieces.emplace_back();  // a piece of no outline at all
    piece.holes.emplace_back().shape = circle_shape(5, 5, 1);
    t_nested_piece& drawn = sheet.pieces.emplace_back();
    drawn.main_shape = polygon_shape(rectangle(0, 0, 50, 40));
    drawn.holes.emplace_back().shape.polygon.emplace();
    project.nested.push_back(sheet);

    t_temp_dir folder;
    const std::string path = folder.file("records.xml");
    ASSERT_TRUE(save(path, project));
    const t_reopened_project reopened = open_project(path);
    ASSERT_TRUE(reopened.opened) << why(reopened);
    expect_saved_project_reopens(reopened, folder);

    ASSERT_EQ(reopened.parts.count(), 2);
    EXPECT_FALSE(reopened.parts.items[0].shape.has_value());
    EXPECT_EQ(reopened.parts.items[0].length.to_double(), 300.0);
    ASSERT_TRUE(reopened.parts.items[1].has_main_shape());
    ASSERT_EQ(reopened.parts.items[1].shape->hole_count(), 1u);
    EXPECT_TRUE((*reopened.parts.items[1].shape->holes)[0].empty()) << "a hole of nothing";
    ASSERT_EQ(reopened.stock.count(), 1);
    EXPECT_FALSE(reopened.stock.items[0].shape.has_value());
    EXPECT_EQ(reopened.stock.items[0].width.to_double(), 500.0);

    ASSERT_EQ(reopened.nested.size(), 1u);
    const t_nested_sheet& back = reopened.nested[0];
    EXPECT_TRUE(back.main_shape.empty());
    ASSERT_EQ(back.holes.size(), 1u);
    EXPECT_TRUE(back.holes[0].shape.empty());
    ASSERT_EQ(back.pieces.size(), 2u);
    EXPECT_TRUE(back.pieces[0].main_shape.empty());
    ASSERT_EQ(back.pieces[0].holes.size(), 1u);
    EXPECT_TRUE(back.pieces[0].holes[0].shape.circle.has_value());
    ASSERT_TRUE(back.pieces[1].main_shape.polygon.has_value());
    EXPECT_EQ(back.pieces[1].main_shape.polygon->count(), 4);
    ASSERT_EQ(back.pieces[1].holes.size(), 1u);
    EXPECT_TRUE(back.pieces[1].holes[0].shape.empty());
}

}  // namespace
