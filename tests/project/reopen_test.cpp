// No file is refused that the program wrote: whatever a reader takes (a project, a parts file,
// a stock file) is saved as the window saves it and opened again, over every XML file the tests
// and the examples hold, and the records the program makes without a file (results with a sheet,
// a piece or a hole of no outline, rows whose outline is a polygon of no vertex) are saved and
// opened again too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "project/outline_predicates.h"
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
    return text.str();
}

// The length of the decimal number ("-12.5") that starts at text[i], or 0.
size_t decimal_at(const std::string& text, size_t i)
{
    size_t j = i + (i < text.size() && text[i] == '-' ? 1 : 0);
    const size_t digits = j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
        ++j;
    if (j == digits || j + 1 >= text.size() || text[j] != '.' || !std::isdigit(static_cast<unsigned char>(text[j + 1])))
        return 0;
    ++j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
        ++j;
    return j - i;
}

// Whether the number at text[i] is one of an arc's angles: the value of a start_angle, end_angle
// or sweep_angle element within an arc record. (A piece's rotated_angle is no arc's: it is written
// as it was read.)
bool arc_angle_at(const std::string& text, size_t i)
{
    const size_t open = text.rfind('<', i);
    if (open == std::string::npos)
        return false;
    const size_t close = text.find('>', open);
    const std::string name = text.substr(open + 1, close == std::string::npos ? 0 : close - open - 1);
    if (name != "start_angle" && name != "end_angle" && name != "sweep_angle")
        return false;
    const size_t arc = text.rfind("<arc>", open);
    return arc != std::string::npos && text.find("</arc>", arc) > open;
}

// Where two texts part, or "" when they read alike: every decimal number within 1e-4 of the
// other's, everything else the same. An arc's centre, put back onto the bisector of its chord as
// it is read, may move in the sixth decimal (rounding both to four would part them where such a
// move crosses a rounding), and its angles with it, by that move over the radius: on an arc of
// radius 0.01 a move of 1e-6 turns an angle by 0.006 degrees, so an arc's angles are held to
// 1e-2. Every other angle, a piece's rotation among them, is held to 1e-4 as any number is.
std::string where_they_part(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const size_t na = decimal_at(a, i);
        const size_t nb = decimal_at(b, j);
        if (na > 0 && nb > 0) {
            const double x = std::strtod(a.substr(i, na).c_str(), nullptr);
            const double y = std::strtod(b.substr(j, nb).c_str(), nullptr);
            if (std::fabs(x - y) > (arc_angle_at(a, i) ? 1e-2 : 1e-4))
                return a.substr(i, na) + " against " + b.substr(j, nb) + " after \"" +
                       a.substr(i >= 200 ? i - 200 : 0, std::min<size_t>(i, 200)) + "\"";
            i += na;
            j += nb;
            continue;
        }
        if (a[i] != b[j])
            return "\"" + a.substr(i, 40) + "\" against \"" + b.substr(j, 40) + "\"";
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return "one text ends before the other";
    return "";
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
    EXPECT_EQ(where_they_part(rows_and_results(second), rows_and_results(first)), "")
        << "a save and a reopen change the project";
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

// Files as the program writes them are saved again as they are: every number within 1e-4 of the
// file's, only an arc's angles, which follow its centre as it is read, within 1e-2. The batch
// run's output of six half discs on a sheet of 300 x 120 at a rotation step of 360/7 degrees
// holds pieces turned by 51.428571 and 308.571426 degrees, and the arcs of the turned pieces.
TEST(saved_as_written, only_an_arcs_angles_may_move)
{
    const fs::path files[] = {
        fs::path(VELMORA_EXAMPLES_DIR) / "true_shape_demo.xml",
        fs::path(VELMORA_EXAMPLES_DIR) / "bar_project.xml",
        fs::path(VELMORA_TEST_DATA_DIR) / "project_file" / "rotated_pieces.xml",
    };
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const t_reopened_project project = open_project(file.string());
        ASSERT_TRUE(project.opened) << why(project);
        t_temp_dir folder;
        const std::string saved = folder.file("saved.xml");
        ASSERT_TRUE(save(saved, project));
        EXPECT_EQ(where_they_part(rows_and_results(saved), rows_and_results(file.string())), "");
    }
}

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
// as they did then: the rectangle of the row's sizes, in a project, a parts file and a stock file;
// but one with holes beside it keeps them, as the outline of nothing (0 x 0) that a run refuses.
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
        EXPECT_TRUE(is_outline_of_nothing(list->items[1].shape)) << "the holes are not cut as the rectangle's";
        ASSERT_TRUE(list->items[1].shape.has_value());
        EXPECT_EQ(list->items[1].shape->hole_count(), 1U);
        EXPECT_EQ(list->items[1].length.to_double(), 0.0);
        EXPECT_EQ(list->items[1].width.to_double(), 0.0);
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

// ---- polygons of no vertex, as earlier releases wrote them ----

std::string polygon_text(const t_shape& shape)
{
    std::string text;
    if (shape.polygon)
        text += "polygon of " + std::to_string(shape.polygon->vertices.size()) + " (" +
                decimals_to_four(std::to_string(shape.polygon->width)) + " x " +
                decimals_to_four(std::to_string(shape.polygon->height)) + ")";
    if (shape.circle)
        text += std::string(text.empty() ? "" : " and ") + "circle";
    return text.empty() ? "nothing" : text;
}

std::string holes_text(const std::vector<t_shape>& holes)
{
    std::string text = "holes [";
    for (const t_shape& hole : holes)
        text += polygon_text(hole) + ";";
    return text + "]";
}

std::string holes_text(const std::vector<t_hole>& holes)
{
    std::vector<t_shape> shapes;
    for (const t_hole& hole : holes)
        shapes.push_back(hole.shape);
    return holes_text(shapes);
}

// A row as the readers took it: its sizes and its outline.
template <class t_row>
std::string row_text(const t_row& row)
{
    std::string text = decimals_to_four(std::to_string(row.length.to_double())) + " x " +
                       decimals_to_four(std::to_string(row.width.to_double())) + ", ";
    if (!row.shape)
        return text + "no outline";
    text += "outline " + (row.shape->main_shape ? polygon_text(*row.shape->main_shape) : "absent");
    return text + ", " + (row.shape->holes ? holes_text(*row.shape->holes) : "no hole list");
}

std::string piece_text(const t_nested_piece& piece)
{
    return "outline " + polygon_text(piece.main_shape) + ", " + holes_text(piece.holes);
}

std::string sheet_text(const t_nested_sheet& sheet)
{
    return "outline " + polygon_text(sheet.main_shape) + ", " + holes_text(sheet.holes);
}

// One place of a project that holds a polygon of no vertex, and what the release that wrote
// such files read there: the expected texts were taken from that release's reader, run on the
// same documents.
struct t_no_vertex_case {
    const char* name;
    const char* parts;     // the rows of "parts"
    const char* stock;     // the rows of "stock"
    const char* results;   // the sheets of "results"/"true_shape"
    std::function<std::string(const t_reopened_project&)> read;
    const char* expected;
};

void PrintTo(const t_no_vertex_case& c, std::ostream* out) { *out << c.name; }

#define NO_VERTEX "<polygon><num_vertices>0</num_vertices></polygon>"
#define RECTANGLE(x0, y0, x1, y1)                                                                                   \
    "<polygon><num_vertices>4</num_vertices><vertex><x>" #x0 "</x><y>" #y0 "</y></vertex><vertex><x>" #x1          \
    "</x><y>" #y0 "</y></vertex><vertex><x>" #x1 "</x><y>" #y1 "</y></vertex><vertex><x>" #x0 "</x><y>" #y1       \
    "</y></vertex></polygon>"
#define PART_ROW(shape) "<row><shape>" shape "</shape><length>300</length><width>200</width><quantity>1</quantity></row>"
#define STOCK_ROW(shape) "<row><shape>" shape "</shape><length>1000</length><width>500</width><quantity>3</quantity></row>"
#define PIECE(main, holes)                                                                                          \
    "<piece><main_shape>" main "</main_shape><holes><count>1</count>" holes "</holes><index>0</index></piece>"
#define SHEET(main, holes, pieces)                                                                                  \
    "<sheet_true_shape><main_shape>" main "</main_shape><holes><count>1</count>" holes                             \
    "</holes><pieces>" pieces "</pieces><quantity>1</quantity><index>0</index></sheet_true_shape>"

constexpr const char* k_plain_part = PART_ROW("<main_shape>" RECTANGLE(0, 0, 50, 40) "</main_shape>");
constexpr const char* k_plain_stock = STOCK_ROW("<main_shape>" RECTANGLE(0, 0, 1000, 500) "</main_shape>");

class polygons_of_no_vertex : public ::testing::TestWithParam<t_no_vertex_case> {};

// Each place that earlier releases wrote a polygon of no vertex in opens, and reads as those
// releases read it (a row then takes the sizes of the empty polygon's box, 0 x 0, as it always
// did); the project opens again after a save.
TEST_P(polygons_of_no_vertex, read_as_the_releases_that_wrote_them_read_them)
{
    const t_no_vertex_case& c = GetParam();
    t_temp_dir folder;
    const std::string path = folder.file("earlier.xml");
    write_file(path, std::string("<?xml version=\"1.0\"?>\n<data><parts>") + c.parts + "</parts><stock>" + c.stock +
                         "</stock><results><true_shape>" + c.results + "</true_shape></results></data>\n");
    const t_reopened_project project = open_project(path);
    ASSERT_TRUE(project.opened) << why(project);
    EXPECT_EQ(c.read(project), c.expected);
    expect_saved_project_reopens(project, folder);
}

const t_no_vertex_case k_no_vertex_cases[] = {
    {"part_outline", PART_ROW("<main_shape>" NO_VERTEX "</main_shape>"), k_plain_stock, "",
     [](const t_reopened_project& p) { return row_text(p.parts.items.at(0)); },
     "0.0000 x 0.0000, outline polygon of 0 (0.0000 x 0.0000), no hole list"},
    {"part_outline_with_a_hole",
     PART_ROW("<main_shape>" NO_VERTEX "</main_shape><holes><hole>" RECTANGLE(10, 10, 20, 20) "</hole></holes>"),
     k_plain_stock, "", [](const t_reopened_project& p) { return row_text(p.parts.items.at(0)); },
     "0.0000 x 0.0000, outline polygon of 0 (0.0000 x 0.0000), holes [polygon of 4 (10.0000 x 10.0000);]"},
    {"part_hole",
     PART_ROW("<main_shape>" RECTANGLE(0, 0, 50, 40) "</main_shape><holes><hole>" NO_VERTEX "</hole></holes>"),
     k_plain_stock, "", [](const t_reopened_project& p) { return row_text(p.parts.items.at(0)); },
     "50.0000 x 40.0000, outline polygon of 4 (50.0000 x 40.0000), holes [polygon of 0 (0.0000 x 0.0000);]"},
    {"stock_outline", k_plain_part, STOCK_ROW("<main_shape>" NO_VERTEX "</main_shape>"), "",
     [](const t_reopened_project& p) { return row_text(p.stock.items.at(0)); },
     "0.0000 x 0.0000, outline polygon of 0 (0.0000 x 0.0000), no hole list"},
    {"stock_hole", k_plain_part,
     STOCK_ROW("<main_shape>" RECTANGLE(0, 0, 1000, 500) "</main_shape><holes><hole>" NO_VERTEX "</hole></holes>"), "",
     [](const t_reopened_project& p) { return row_text(p.stock.items.at(0)); },
     "1000.0000 x 500.0000, outline polygon of 4 (1000.0000 x 500.0000), holes [polygon of 0 (0.0000 x 0.0000);]"},
    {"sheet_outline", k_plain_part, k_plain_stock, SHEET(NO_VERTEX, "", PIECE(RECTANGLE(10, 10, 60, 50), "")),
     [](const t_reopened_project& p) { return sheet_text(p.nested.at(0)); },
     "outline polygon of 0 (0.0000 x 0.0000), holes []"},
    {"sheet_hole", k_plain_part, k_plain_stock,
     SHEET(RECTANGLE(0, 0, 1000, 500), "<hole>" NO_VERTEX "</hole>", PIECE(RECTANGLE(10, 10, 60, 50), "")),
     [](const t_reopened_project& p) { return sheet_text(p.nested.at(0)); },
     "outline polygon of 4 (1000.0000 x 500.0000), holes [polygon of 0 (0.0000 x 0.0000);]"},
    {"piece_outline", k_plain_part, k_plain_stock,
     SHEET(RECTANGLE(0, 0, 1000, 500), "", PIECE(NO_VERTEX, "") PIECE(RECTANGLE(100, 100, 150, 140), "")),
     [](const t_reopened_project& p) { return piece_text(p.nested.at(0).pieces.at(0)); },
     "outline polygon of 0 (0.0000 x 0.0000), holes []"},
    {"piece_hole", k_plain_part, k_plain_stock,
     SHEET(RECTANGLE(0, 0, 1000, 500), "", PIECE(RECTANGLE(10, 10, 60, 50), "<hole>" NO_VERTEX "</hole>")),
     [](const t_reopened_project& p) { return piece_text(p.nested.at(0).pieces.at(0)); },
     "outline polygon of 4 (50.0000 x 40.0000), holes [polygon of 0 (0.0000 x 0.0000);]"},
};

INSTANTIATE_TEST_SUITE_P(places, polygons_of_no_vertex, ::testing::ValuesIn(k_no_vertex_cases),
                         [](const ::testing::TestParamInfo<t_no_vertex_case>& info) { return std::string(info.param.name); });

// A row whose outline is a polygon of no vertex is saved as it was read, its outline of nothing
// and its holes kept, by each pair of writer and reader a row passes through: the project, the
// parts file and the stock file. (Saved as the rectangle of its sizes, 0 x 0, the row would lose
// its holes, and a run would take the project without it instead of refusing it.)
TEST(rows_of_no_vertex_saved, read_back_as_they_were_read)
{
    struct t_case {
        const char* name;
        const char* parts;
        const char* stock;
        bool stock_row;
        const char* read;
    };
    const t_case cases[] = {
        {"part_outline", PART_ROW("<main_shape>" NO_VERTEX "</main_shape>"), k_plain_stock, false,
         "0.0000 x 0.0000, outline polygon of 0 (0.0000 x 0.0000), no hole list"},
        {"part_outline_with_holes",
         PART_ROW("<main_shape>" NO_VERTEX "</main_shape><holes><hole>" RECTANGLE(10, 10, 20, 20)
                      "</hole><hole><circle><center_x>40</center_x><center_y>30</center_y><radius>5</radius>"
                      "</circle></hole></holes>"),
         k_plain_stock, false,
         "0.0000 x 0.0000, outline polygon of 0 (0.0000 x 0.0000), holes [polygon of 4 (10.0000 x 10.0000);circle;]"},
        {"stock_outline_with_a_hole", k_plain_part,
         STOCK_ROW("<main_shape>" NO_VERTEX "</main_shape><holes><hole>" RECTANGLE(100, 100, 300, 200) "</hole></holes>"),
         true, "0.0000 x 0.0000, outline polygon of 0 (0.0000 x 0.0000), holes [polygon of 4 (200.0000 x 100.0000);]"},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        t_temp_dir folder;
        const std::string path = folder.file("earlier.xml");
        write_file(path, std::string("<?xml version=\"1.0\"?>\n<data><parts>") + c.parts + "</parts><stock>" +
                             c.stock + "</stock></data>\n");
        const t_reopened_project project = open_project(path);
        ASSERT_TRUE(project.opened) << why(project);
        const auto row_of = [&](const t_parts_list& parts, const t_stock_list& stock) {
            return c.stock_row ? row_text(stock.items.at(0)) : row_text(parts.items.at(0));
        };
        ASSERT_EQ(row_of(project.parts, project.stock), c.read);

        const std::string saved = folder.file("saved.xml");
        ASSERT_TRUE(save(saved, project));
        const t_reopened_project reopened = open_project(saved);
        ASSERT_TRUE(reopened.opened) << why(reopened);
        EXPECT_EQ(row_of(reopened.parts, reopened.stock), c.read) << "as a project";

        t_parts_list parts = project.parts;
        t_stock_list stock = project.stock;
        const std::string file = folder.file("rows.xml");
        ASSERT_TRUE(c.stock_row ? save_stock_file(stock, file) : export_parts_file(parts, file));
        t_parts_list parts_again;
        t_stock_list stock_again;
        t_refused_value refused;
        ASSERT_TRUE(c.stock_row ? load_stock_file(stock_again, file, &refused)
                                : import_parts_file(parts_again, file, &refused))
            << refused_value_place(refused);
        EXPECT_EQ(row_of(parts_again, stock_again), c.read) << "as a parts or stock file";
    }
}

// Polygons without a vertex that no release wrote, and that the release that wrote the empty
// ones could not read (a count that more vertices should follow) or that say no count of 0, stay
// refused, naming the element.
TEST(polygons_of_no_vertex_refused, unless_written_as_the_releases_wrote_them)
{
    struct t_case {
        const char* name;
        const char* parts;
        const char* results;
        const char* place;
    };
    const t_case cases[] = {
        {"part_count_without_its_vertices", PART_ROW("<main_shape><polygon><num_vertices>2</num_vertices></polygon></main_shape>"), "",
         "parts row 1: num_vertices 2"},
        {"sheet_count_without_its_vertices", k_plain_part,
         SHEET("<polygon><num_vertices>2</num_vertices></polygon>", "", ""), "results sheet 1: num_vertices 2"},
        {"part_negative_count", PART_ROW("<main_shape><polygon><num_vertices>-1</num_vertices></polygon></main_shape>"), "",
         "parts row 1: num_vertices -1"},
        {"part_count_no_number", PART_ROW("<main_shape><polygon><num_vertices>abc</num_vertices></polygon></main_shape>"),
         "", "parts row 1: vertex missing"},
        {"part_without_a_count", PART_ROW("<main_shape><polygon/></main_shape>"), "", "parts row 1: vertex missing"},
        {"piece_without_a_count", k_plain_part, SHEET(RECTANGLE(0, 0, 1000, 500), "", PIECE("<polygon/>", "")),
         "results sheet 1: vertex missing"},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        t_temp_dir folder;
        const std::string path = folder.file("refused.xml");
        write_file(path, std::string("<?xml version=\"1.0\"?>\n<data><parts>") + c.parts + "</parts><stock>" +
                             k_plain_stock + "</stock><results><true_shape>" + c.results +
                             "</true_shape></results></data>\n");
        const t_reopened_project project = open_project(path);
        EXPECT_FALSE(project.opened);
        EXPECT_EQ(refused_value_place(project.detail.refused), c.place);
    }
}

// The project an earlier release saved with every such place (tests/data/project_file) opens
// as that release read it, also through the parts and stock files' readers.
TEST(polygons_of_no_vertex_file, reads_as_the_release_that_wrote_it_read_it)
{
    const std::string path = std::string(VELMORA_TEST_DATA_DIR) + "/project_file/polygons_of_no_vertex.xml";
    const t_reopened_project project = open_project(path);
    ASSERT_TRUE(project.opened) << why(project);
    t_parts_list parts;
    t_stock_list stock;
    ASSERT_TRUE(import_parts_file(parts, path));
    ASSERT_TRUE(load_stock_file(stock, path));
    for (const t_parts_list* list : {&project.parts, static_cast<const t_parts_list*>(&parts)}) {
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(row_text(list->items[0]), "0.0000 x 0.0000, outline polygon of 0 (0.0000 x 0.0000), no hole list");
        EXPECT_EQ(row_text(list->items[1]),
                  "50.0000 x 40.0000, outline polygon of 4 (50.0000 x 40.0000), holes [polygon of 0 (0.0000 x 0.0000);]");
    }
    for (const t_stock_list* list : {&project.stock, static_cast<const t_stock_list*>(&stock)}) {
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(row_text(list->items[0]), "0.0000 x 0.0000, outline polygon of 0 (0.0000 x 0.0000), no hole list");
        EXPECT_EQ(row_text(list->items[1]), "1000.0000 x 500.0000, outline polygon of 4 (1000.0000 x 500.0000), holes "
                                            "[polygon of 0 (0.0000 x 0.0000);]");
    }
    ASSERT_EQ(project.nested.size(), 2u);
    const std::string no_vertex = "polygon of 0 (0.0000 x 0.0000)";
    EXPECT_EQ(sheet_text(project.nested[0]), "outline " + no_vertex + ", holes [" + no_vertex + ";]");
    ASSERT_EQ(project.nested[0].pieces.size(), 2u);
    EXPECT_EQ(piece_text(project.nested[0].pieces[0]), "outline " + no_vertex + ", holes [" + no_vertex + ";]");
    EXPECT_EQ(piece_text(project.nested[0].pieces[1]),
              "outline polygon of 4 (50.0000 x 40.0000), holes [" + no_vertex + ";]");
    EXPECT_EQ(sheet_text(project.nested[1]), "outline polygon of 4 (1000.0000 x 500.0000), holes [" + no_vertex + ";]");
    ASSERT_EQ(project.nested[1].pieces.size(), 2u);
    EXPECT_EQ(piece_text(project.nested[1].pieces[0]), "outline " + no_vertex + ", holes []");
    EXPECT_EQ(piece_text(project.nested[1].pieces[1]),
              "outline polygon of 4 (50.0000 x 40.0000), holes [" + no_vertex + ";]");
}

// ---- the largest values each reader takes ----

// A square of side 10 whose first edge is the arc its bulge gives, as a hand-made file gives
// it: the larger the bulge, the nearer the arc comes to a full circle, and the farther its
// centre from the square (some 2.5 the side times the bulge).
std::string bulged_square_row(double bulge)
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "<row><shape><main_shape><polygon><vertex><x>0</x><y>0</y><bulge>%.17g</bulge></vertex>"
                  "<vertex><x>10</x><y>0</y></vertex><vertex><x>10</x><y>10</y></vertex>"
                  "<vertex><x>0</x><y>10</y></vertex></polygon></main_shape></shape><quantity>1</quantity></row>",
                  bulge);
    return text;
}

bool parts_row_taken(const std::string& row)
{
    pugi::xml_document document;
    const std::string text = "<parts>" + row + "</parts>";
    return document.load_string(text.c_str()) && !refused_parts_value(document.child("parts"));
}

// The largest bulge of bulged_square_row the readers take (up to 1e16), halving the gap.
double largest_taken_bulge()
{
    double taken = 1.0;
    double refused = 1e16;
    if (parts_row_taken(bulged_square_row(refused)))
        return refused;
    for (int i = 0; i < 200 && refused - taken > taken * 1e-15; ++i) {
        const double middle = taken + (refused - taken) / 2.0;
        (parts_row_taken(bulged_square_row(middle)) ? taken : refused) = middle;
    }
    return taken;
}

// Rows whose every value lies at the bound its reader holds it to: vertices and an arc's centre
// at +-k_max_coordinate (1e15), a circle of that radius round a centre there, and the largest
// bulge a reader takes. The program writes them (each arc with its record: its centre, radius
// and angles) as a project, a parts file and a stock file, and opens each again. A bulge near a
// full turn once gave an arc centre past the bound that the reader then refused.
TEST(largest_values, are_written_so_that_they_open_again)
{
    const double bulge = largest_taken_bulge();
    ASSERT_GT(bulge, 1e3) << "a bulge of some size is taken";
    EXPECT_LT(bulge, 1e16) << "a bulge whose arc's centre lies past the bound is refused";
    const std::string far_square =
        "<row><shape><main_shape><polygon><vertex><x>-1e15</x><y>-1e15</y></vertex><vertex><x>1e15</x><y>-1e15</y>"
        "</vertex><vertex><x>1e15</x><y>1e15</y></vertex><vertex><x>-1e15</x><y>1e15</y></vertex></polygon>"
        "</main_shape><holes><hole><circle><center_x>0</center_x><center_y>0</center_y><radius>1e15</radius>"
        "</circle></hole></holes></shape><quantity>1</quantity></row>";
    const std::string far_circle = "<row><shape><main_shape><circle><center_x>1e15</center_x><center_y>-1e15</center_y>"
                                   "<radius>1e15</radius></circle></main_shape></shape><quantity>1</quantity></row>";
    // A quarter arc round (1e15, 0) from (999999999999990, 0) to (1e15, 10), its record given.
    const std::string far_arc =
        "<row><shape><main_shape><polygon><vertex><x>999999999999990</x><y>0</y><is_arc>1</is_arc><arc>"
        "<direction>1</direction><center_x>1e15</center_x><center_y>0</center_y><radius>10</radius>"
        "<start_angle>180</start_angle><end_angle>90</end_angle><sweep_angle>90</sweep_angle></arc></vertex>"
        "<vertex><x>1e15</x><y>10</y></vertex><vertex><x>999999999999990</x><y>10</y></vertex></polygon>"
        "</main_shape></shape><quantity>1</quantity></row>";
    const std::string rows = far_square + far_circle + far_arc + bulged_square_row(bulge);
    t_temp_dir folder;
    const std::string path = folder.file("largest.xml");
    write_file(path, "<?xml version=\"1.0\"?>\n<data><parts>" + rows + "</parts><stock>" + rows + "</stock></data>\n");

    const t_reopened_project project = open_project(path);
    ASSERT_TRUE(project.opened) << why(project);
    ASSERT_EQ(project.parts.count(), 4);
    ASSERT_EQ(project.stock.count(), 4);
    expect_saved_project_reopens(project, folder);

    t_parts_list parts;
    ASSERT_TRUE(import_parts_file(parts, path));
    ASSERT_TRUE(export_parts_file(parts, folder.file("parts.xml")));
    t_parts_list parts_again;
    t_refused_value refused;
    EXPECT_TRUE(import_parts_file(parts_again, folder.file("parts.xml"), &refused)) << refused_value_place(refused);
    t_stock_list stock;
    ASSERT_TRUE(load_stock_file(stock, path));
    ASSERT_TRUE(save_stock_file(stock, folder.file("stock.xml")));
    t_stock_list stock_again;
    EXPECT_TRUE(load_stock_file(stock_again, folder.file("stock.xml"), &refused)) << refused_value_place(refused);
}

// A bulge whose arc's centre would lie past the bound is refused as the file opens, naming the
// row, the bulge and its vertex, as any value out of bounds is; below that bound it is taken.
TEST(largest_values, a_bulge_near_a_full_turn_is_refused_naming_its_vertex)
{
    t_temp_dir folder;
    const std::string path = folder.file("bulge.xml");
    write_file(path, "<?xml version=\"1.0\"?>\n<data><parts>" + bulged_square_row(1.0) + bulged_square_row(1e15) +
                         "</parts><stock>" + bulged_square_row(1e15) + "</stock></data>\n");
    const t_reopened_project project = open_project(path);
    EXPECT_FALSE(project.opened);
    EXPECT_EQ(why(project), "status " + std::to_string(static_cast<int>(t_project_read_status::value_refused)) +
                                " parts row 2: bulge 1000000000000000 (vertex 1)");
    t_parts_list parts;
    t_refused_value refused;
    EXPECT_FALSE(import_parts_file(parts, path, &refused));
    EXPECT_EQ(refused_value_place(refused), "parts row 2: bulge 1000000000000000 (vertex 1)");
    t_stock_list stock;
    EXPECT_FALSE(load_stock_file(stock, path, &refused));
    EXPECT_EQ(refused_value_place(refused), "stock row 1: bulge 1000000000000000 (vertex 1)");
    EXPECT_TRUE(parts_row_taken(bulged_square_row(1e13)));
}

}  // namespace
