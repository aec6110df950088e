/*
 * Checks the instance reader in two ways: against three benchmark files on disk with known
 * figures, and against small JSON texts written inline. The parameterized tests run once per file,
 * first comparing counts, heights and areas, then passing each polygon through the layout
 * validator as an independent check of the geometry. The inline tests cover the strip height
 * correction, the status and place reported for malformed input, the closing point and the failure
 * to open a file. The file-based tests need the VELMORA_BENCH_DATA_DIR definition, since
 * nesting_instance_path is declared only with it.
 */
#include "tests/support/nesting_instance.h"
#include "tests/support/nesting_validator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Expected figures for one file. `name` serves as file name, as expected "name" field and as test
// name suffix; `kinds` counts the items, `pieces` sums their demands, and the `first_` fields
// describe the first item only.
struct t_shared_case {
    const char* name;
    size_t kinds;
    int pieces;
    double file_strip_height;
    std::vector<double> first_orientations;
    size_t first_polygon_size;
    double total_area;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of t_shared_case. Without it a failing case would be printed as raw bytes.
void PrintTo(const t_shared_case& c, std::ostream* os) { *os << c.name; }

class shared_instance : public ::testing::TestWithParam<t_shared_case> {};

TEST_P(shared_instance, loads_with_the_published_counts)
{
    const t_shared_case& c = GetParam();
    t_nesting_instance instance;
    const t_instance_read_result result =
        read_nesting_instance(nesting_instance_path(c.name), instance);
    // Has to be an ASSERT: a failed read leaves `items` empty, and the front() calls below would
    // then be undefined.
    ASSERT_TRUE(result) << instance_status_name(result.status) << " at " << result.where << ": "
                        << result.detail;
    EXPECT_EQ(instance.name, c.name);
    EXPECT_EQ(instance.items.size(), c.kinds);
    EXPECT_EQ(instance.piece_count(), c.pieces);
    // Exact comparison works for the widened files too, because the reader returns the rounded
    // whole number and not the quotient. The same 40 is expected for file values of 40.004 and
    // 40.0.
    EXPECT_EQ(instance.strip_height, 40.0);
    EXPECT_EQ(instance.file_strip_height, c.file_strip_height);
    EXPECT_EQ(instance.items.front().allowed_orientations, c.first_orientations);
    EXPECT_EQ(instance.items.front().polygon.size(), c.first_polygon_size);
    EXPECT_NEAR(instance.total_area(), c.total_area, 1e-9);
}

// Every item, turned into a piece, is a valid simple region without its closing point: the
// reader must neither keep the repeated point nor scramble the vertex order.
TEST_P(shared_instance, every_item_is_a_simple_polygon_without_closing_point)
{
    const t_shared_case& c = GetParam();
    t_nesting_instance instance;
    ASSERT_TRUE(read_nesting_instance(nesting_instance_path(c.name), instance));
    for (const t_instance_item& item : instance.items) {
        const t_instance_point& first = item.polygon.front();
        const t_instance_point& last = item.polygon.back();
        EXPECT_FALSE(first.x == last.x && first.y == last.y) << c.name << " item " << item.id;
        std::vector<t_layout_point> points;
        for (const t_instance_point& p : item.polygon) points.push_back({p.x, p.y});
        t_layout_piece piece;
        piece.outline = t_layout_shape::polygon(points);
        EXPECT_NEAR(layout_piece_area(piece), item.area(), 1e-9) << c.name << " item " << item.id;
        // area() drops the sign, so the comparison above cannot tell the direction of the outline;
        // this line checks it separately.
        EXPECT_GT(layout_shape_signed_area(piece.outline), 0.0) << c.name << " item " << item.id;
        // The outline keeps the file's coordinates and is not shifted to the origin, so the sheet
        // is given negative corner values and a generous size. With a single piece there is no
        // neighbour to collide with, and a failure points to the outline itself.
        const t_layout_sheet sheet{t_layout_shape::rectangle(-1000, -1000, 2000, 2000), {}};
        const t_validation_report report = validate_nesting(sheet, {piece});
        EXPECT_TRUE(report.valid()) << c.name << " item " << item.id << ": " << report.describe();
    }
}

// The polygon sizes are those after the closing point is dropped. The lambda turns the file name
// into the test name suffix, so a new entry needs a unique name made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(
    shared, shared_instance,
    ::testing::Values(t_shared_case{"jakobs1", 25, 25, 40.004, {0.0, 90.0, 180.0, 270.0}, 3, 392.0},
                      t_shared_case{"shapes0", 4, 43, 40.004, {0.0}, 8, 1596.0},
                      t_shared_case{"shirts", 8, 99, 40.0, {0.0, 180.0}, 8, 2160.0}),
    [](const ::testing::TestParamInfo<t_shared_case>& info) { return std::string(info.param.name); });

struct t_strip_case {
    const char* name;
    double file_value;
    double used;
};

TEST(nesting_instance, undoes_the_strip_widening_only_when_it_gives_a_whole_number)
{
    // The kept values fail the whole-number test in different ways. Dividing by 1.0001 turns 40.5
    // into about 40.496 and 40.0041 into about 40.0001, both too far from 40, while 0.25 becomes
    // about 0.24998 and would round to 0.
    const t_strip_case cases[] = {
        {"widened_forty", 40.004, 40.0}, {"plain_forty", 40.0, 40.0},
        {"widened_ten", 10.001, 10.0},   {"widened_hundred", 100.01, 100.0},
        {"fraction_kept", 40.5, 40.5},   {"near_miss_kept", 40.0041, 40.0041},
        {"small_kept", 0.25, 0.25},
    };
    for (const t_strip_case& c : cases) {
        // std::to_string writes six decimals, so a value added to the table must not need more, or
        // the comparison with file_value would fail. The empty item list is valid input, which
        // lets the test look at the height alone.
        const std::string text =
            R"({"name":"x","strip_height":)" + std::to_string(c.file_value) + R"(,"items":[]})";
        t_nesting_instance instance;
        ASSERT_TRUE(read_nesting_instance_text(text, instance)) << c.name;
        EXPECT_DOUBLE_EQ(instance.strip_height, c.used) << c.name;
        EXPECT_DOUBLE_EQ(instance.file_strip_height, c.file_value) << c.name;
    }
}

// The argument is pasted in unchecked between the brackets, so it may be several items joined by
// commas, or something that is no item at all, such as 3. Everything around it is valid, so a
// failure must come from the item text.
std::string instance_with_item(const std::string& item)
{
    return R"({"name":"t","strip_height":40,"items":[)" + item + "]}";
}

// A right triangle of area 0.5, listed with its closing point: four entries in the text, three
// vertices once read.
const std::string k_good_item =
    R"({"id":0,"demand":2,"allowed_orientations":[0,90],"shape":{"type":"simple_polygon","data":[[0,0],[1,0],[0,1],[0,0]]}})";

// `where` is the exact path the reader must report; it is empty when the fault concerns the
// document as a whole.
struct t_bad_case {
    const char* name;
    std::string text;
    t_instance_status status;
    const char* where;
};

// Many texts stop right after the faulty key, which works because the reader returns at the first
// fault: the negative demand case has no orientations, yet must report the demand. Changing the
// order of the checks in the reader can therefore change the expected places. The last case puts a
// good item before the bad one, so it also shows that items already read are thrown away.
TEST(nesting_instance, malformed_input_fails_cleanly_with_the_place)
{
    const t_bad_case cases[] = {
        {"not_json", "{\"items\": [", t_instance_status::syntax_error, ""},
        {"empty_text", "", t_instance_status::syntax_error, ""},
        {"top_level_array", "[]", t_instance_status::bad_value, ""},
        {"no_strip_height", R"({"items":[]})", t_instance_status::missing_field, "strip_height"},
        {"strip_height_text", R"({"strip_height":"40","items":[]})", t_instance_status::bad_value,
         "strip_height"},
        {"strip_height_zero", R"({"strip_height":0,"items":[]})", t_instance_status::bad_value,
         "strip_height"},
        {"no_items", R"({"strip_height":40})", t_instance_status::missing_field, "items"},
        {"items_not_array", R"({"strip_height":40,"items":{}})", t_instance_status::bad_value, "items"},
        {"name_not_text", R"({"name":3,"strip_height":40,"items":[]})", t_instance_status::bad_value, "name"},
        {"item_not_object", instance_with_item("3"), t_instance_status::bad_value, "items[0]"},
        {"no_id", instance_with_item(R"({"demand":1})"), t_instance_status::missing_field, "items[0].id"},
        {"fractional_id", instance_with_item(R"({"id":0.5,"demand":1})"), t_instance_status::bad_value,
         "items[0].id"},
        {"negative_demand", instance_with_item(R"({"id":0,"demand":-1})"), t_instance_status::bad_value,
         "items[0].demand"},
        {"huge_demand", instance_with_item(R"({"id":0,"demand":1e12})"), t_instance_status::bad_value,
         "items[0].demand"},
        {"no_orientations", instance_with_item(R"({"id":0,"demand":1,"shape":{}})"),
         t_instance_status::missing_field, "items[0].allowed_orientations"},
        {"empty_orientations", instance_with_item(R"({"id":0,"demand":1,"allowed_orientations":[]})"),
         t_instance_status::bad_value, "items[0].allowed_orientations"},
        {"orientation_text", instance_with_item(R"({"id":0,"demand":1,"allowed_orientations":[0,"x"]})"),
         t_instance_status::bad_value, "items[0].allowed_orientations[1]"},
        {"no_shape", instance_with_item(R"({"id":0,"demand":1,"allowed_orientations":[0]})"),
         t_instance_status::missing_field, "items[0].shape"},
        {"other_shape_type",
         instance_with_item(
             R"({"id":0,"demand":1,"allowed_orientations":[0],"shape":{"type":"polygon","data":[]}})"),
         t_instance_status::unsupported_shape, "items[0].shape.type"},
        {"no_data",
         instance_with_item(
             R"({"id":0,"demand":1,"allowed_orientations":[0],"shape":{"type":"simple_polygon"}})"),
         t_instance_status::missing_field, "items[0].shape.data"},
        {"point_with_three_numbers",
         instance_with_item(
             R"({"id":0,"demand":1,"allowed_orientations":[0],"shape":{"type":"simple_polygon","data":[[0,0],[1,0,2],[0,1]]}})"),
         t_instance_status::bad_value, "items[0].shape.data[1]"},
        {"point_with_text",
         instance_with_item(
             R"({"id":0,"demand":1,"allowed_orientations":[0],"shape":{"type":"simple_polygon","data":[[0,0],[1,0],[0,"1"]]}})"),
         t_instance_status::bad_value, "items[0].shape.data[2]"},
        {"two_points_and_closing",
         instance_with_item(
             R"({"id":0,"demand":1,"allowed_orientations":[0],"shape":{"type":"simple_polygon","data":[[0,0],[1,0],[0,0]]}})"),
         t_instance_status::bad_value, "items[0].shape.data"},
        {"second_item_bad", instance_with_item(k_good_item + "," + R"({"id":1})"),
         t_instance_status::missing_field, "items[1].demand"},
    };
    for (const t_bad_case& c : cases) {
        t_nesting_instance instance;
        // The instance starts with old content, so the two checks at the end of the loop prove
        // that a failed read clears it and not merely that it adds nothing.
        instance.name = "stale";
        instance.items.resize(3);
        const t_instance_read_result result = read_nesting_instance_text(c.text, instance);
        EXPECT_FALSE(result) << c.name;
        EXPECT_EQ(result.status, c.status) << c.name << ": " << instance_status_name(result.status);
        EXPECT_EQ(result.where, c.where) << c.name;
        // A failed read leaves nothing half-filled behind.
        EXPECT_TRUE(instance.items.empty()) << c.name;
        EXPECT_TRUE(instance.name.empty()) << c.name;
    }
}

// The two items differ in how their outline ends: the triangle repeats (0,0) and shrinks from four
// points to three, while the rectangle ends at (0,1) and keeps its four.
TEST(nesting_instance, reads_an_item_and_drops_only_a_repeated_closing_point)
{
    const std::string open_item =
        R"({"id":7,"demand":3,"allowed_orientations":[0,180],"shape":{"type":"simple_polygon","data":[[0,0],[2,0],[2,1],[0,1]]}})";
    t_nesting_instance instance;
    ASSERT_TRUE(read_nesting_instance_text(instance_with_item(k_good_item + "," + open_item), instance));
    ASSERT_EQ(instance.items.size(), 2u);
    EXPECT_EQ(instance.items[0].polygon.size(), 3u);
    EXPECT_EQ(instance.items[0].demand, 2);
    EXPECT_EQ(instance.items[1].id, 7);
    EXPECT_EQ(instance.items[1].polygon.size(), 4u);  // no closing point to drop
    EXPECT_EQ(instance.items[1].allowed_orientations, (std::vector<double>{0.0, 180.0}));
    // The shoelace terms of the 2 by 1 rectangle are 0, 2, 2 and 0, half of which is 2. With
    // demands 2 and 3, the piece count is 5 and the total area 2 * 0.5 + 3 * 2 = 7.
    EXPECT_DOUBLE_EQ(instance.items[1].area(), 2.0);
    EXPECT_EQ(instance.piece_count(), 5);
    EXPECT_DOUBLE_EQ(instance.total_area(), 2 * 0.5 + 3 * 2.0);
}

TEST(nesting_instance, a_missing_file_cannot_be_opened_and_a_default_result_is_a_failure)
{
    // A result that was never assigned must not pass for a success, which is why its default
    // status is not_read and not ok.
    EXPECT_FALSE(t_instance_read_result{});
    EXPECT_EQ(t_instance_read_result{}.status, t_instance_status::not_read);
    t_nesting_instance instance;
    const t_instance_read_result result = read_nesting_instance("/nonexistent/velmora/none.json", instance);
    EXPECT_EQ(result.status, t_instance_status::cannot_open);
    // When the file cannot be opened, `where` carries the file path, unlike the JSON paths of the
    // other failures.
    EXPECT_EQ(result.where, "/nonexistent/velmora/none.json");
}

}  // namespace
