/*
 * Checks how a project's header record is written to XML, what is read back from it, and how its
 * creation time is stamped. The writing tests fill a record, pass it with a root element to
 * write_project_info_xml, and compare either a flat path=text listing or the printed text. Reading
 * is deliberately narrower: read_project_comments_xml changes just the comments, so the reading
 * tests compare whole records or look at other fields to show they stay untouched. The remaining
 * tests cover the conversion from std::tm, clearing, and initialisation against the current clock.
 * Each test builds its own documents and records, so they can run in any order.
 */
#include "settings/project_info.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "settings_test_support.h"

using settings_test::flatten;

namespace {

// Leaves working_dir and settings_dir at their defaults, so the listing test also covers empty
// values. The other texts hold a space, a non-ASCII letter and markup characters to exercise
// encoding and escaping.
t_project_info sample_project_info()
{
    t_project_info info;
    info.demand_file_name.assign_utf8("/home/ana/parts é.xml");
    info.inventory_file_name.assign_utf8("stock.xml");
    info.version.assign_utf8("2023.2.1.0.beta");
    // The fields run year, mon, mday, hour, min, sec, isdst, so this is 17 May 2023, 09:05:30,
    // with daylight saving time in force.
    info.creation_time = t_date_time{123, 4, 17, 9, 5, 30, 1};
    info.comments.assign_utf8("cut <fast> & clean");
    return info;
}

TEST(ProjectInfo, HeaderFollowsTheSectionsInItsFixedOrder)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("data");
    // An earlier section must stay in front: the header is appended after the root's existing
    // children.
    root.append_child("parts");
    write_project_info_xml(sample_project_info(), root);

    const std::vector<std::string> expected = {
        "parts=",
        "demand_file_name=/home/ana/parts é.xml",
        "inventory_file_name=stock.xml",
        "version=2023.2.1.0.beta",
        "working_dir=",
        "settings_dir=",
        "creation_time/year=123",
        "creation_time/mon=4",
        "creation_time/mday=17",
        "creation_time/hour=9",
        "creation_time/min=5",
        "creation_time/sec=30",
        "creation_time/isdst=1",
        "comments=cut <fast> & clean",
    };
    EXPECT_EQ(flatten(root), expected);
}

TEST(ProjectInfo, EmptyTextsGiveElementsWithoutContent)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("data");
    write_project_info_xml(t_project_info{}, root);
    const std::string text = settings_test::saved_text(root);
    // pugixml's default format prints a childless element as a self-closing tag, so the open and
    // close pair shows that the writer adds a text node even for an empty string.
    EXPECT_NE(text.find("\t<working_dir></working_dir>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t<comments></comments>\n"), std::string::npos) << text;
}

TEST(ProjectInfo, WritingTwiceIntoOneRootKeepsOneHeader)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("data");
    t_project_info info = sample_project_info();
    write_project_info_xml(info, root);
    info.comments.assign_utf8("second");
    info.creation_time.year = 124;
    write_project_info_xml(info, root);

    std::vector<std::string> lines = flatten(root);
    // Five texts, seven time fields and the comments make 13 leaves; a second header appended to
    // the first would give 26. Index 5 is the year because the five texts come before it.
    EXPECT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines.back(), "comments=second");
    EXPECT_EQ(lines[5], "creation_time/year=124");
}

struct t_comments_case {
    const char* name;
    const char* xml;  // the project document; "" for none
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const t_comments_case& c, std::ostream* os) { *os << c.name; }

class ProjectComments : public ::testing::TestWithParam<t_comments_case> {};

// Only the comments come back; every other header field keeps its value.
TEST_P(ProjectComments, AreTheOnlyHeaderValueReadBack)
{
    pugi::xml_document doc;
    // pugixml reports a parse error for a text without a document element, so the "no_root" case
    // skips loading and passes a null node to the reader.
    if (*GetParam().xml != '\0') {
        ASSERT_TRUE(doc.load_string(GetParam().xml));
    }
    // Starting from non-empty comments makes the missing-element cases meaningful: they expect an
    // empty text, so the reader has to clear the old value, not merely leave it alone.
    t_project_info info = sample_project_info();
    read_project_comments_xml(info, doc.child("data"));

    t_project_info expected = sample_project_info();
    expected.comments.assign_utf8(GetParam().expected);
    EXPECT_EQ(info, expected);
}

// Each case name becomes part of a test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    ProjectInfo, ProjectComments,
    ::testing::Values(
        t_comments_case{"plain_text", "<data><comments>first run</comments></data>", "first run"},
        t_comments_case{"cdata", "<data><comments><![CDATA[a < b && c]]></comments></data>", "a < b && c"},
        t_comments_case{"escaped_text", "<data><comments>&lt;x&gt; &amp; ü</comments></data>", "<x> & ü"},
        t_comments_case{"missing_element", "<data><parts/></data>", ""},
        t_comments_case{"empty_element", "<data><comments/></data>", ""},
        t_comments_case{"first_of_two", "<data><comments>one</comments><comments>two</comments></data>", "one"},
        t_comments_case{"other_header_values_ignored",
                        "<data><version>9</version><demand_file_name>x</demand_file_name>"
                        "<creation_time><year>1</year></creation_time><comments>c</comments></data>",
                        "c"},
        t_comments_case{"no_root", "", ""},
        t_comments_case{"nested_comments_are_not_the_roots",
                        "<data><parts><comments>inner</comments></parts></data>", ""}),
    [](const ::testing::TestParamInfo<t_comments_case>& info) { return std::string(info.param.name); });

TEST(ProjectInfo, CommentsSurviveAFileRoundTrip)
{
    pugi::xml_document written;
    t_project_info info = sample_project_info();
    // Mixes a line break, quotes, and three- and four-byte UTF-8 characters, which must survive
    // both the saved text and the conversion to and from the record's string type.
    info.comments.assign_utf8("line 1\nline 2 \"quoted\" 漢字 😀");
    write_project_info_xml(info, written.append_child("data"));
    pugi::xml_document doc;
    ASSERT_TRUE(settings_test::reparse(written, doc));

    t_project_info read_back;
    read_project_comments_xml(read_back, doc.child("data"));
    EXPECT_EQ(read_back.comments, info.comments);
    // The saved file does contain a version and a creation time, so finding defaults here proves
    // the reader skipped them.
    EXPECT_TRUE(read_back.version.is_empty());
    EXPECT_EQ(read_back.creation_time, t_date_time{});
}

// The header stores the C library's broken-down time as it is: years since 1900, months
// from 0.
TEST(ProjectInfo, DateTimeKeepsTheBrokenDownFields)
{
    std::tm may_2023{};
    may_2023.tm_year = 123;
    may_2023.tm_mon = 4;
    may_2023.tm_mday = 17;
    may_2023.tm_hour = 23;
    may_2023.tm_min = 59;
    may_2023.tm_sec = 58;
    // A negative tm_isdst means that daylight saving is unknown; the conversion must carry it over
    // unchanged rather than resolve it to 0 or 1.
    may_2023.tm_isdst = -1;
    EXPECT_EQ(date_time_from_tm(may_2023), (t_date_time{123, 4, 17, 23, 59, 58, -1}));

    // Every field is non-zero, so one that clearing missed would break the comparison.
    t_date_time date_time{1, 2, 3, 4, 5, 6, 7};
    clear_date_time(date_time);
    EXPECT_EQ(date_time, t_date_time{});
}

TEST(ProjectInfo, InitialisedRecordHasEmptyTextsAndTheTimeNow)
{
    // The two clock readings bracket the call, so the stamp can be checked without knowing the
    // exact time.
    const std::time_t before = std::time(nullptr);
    const t_project_info info = init_project_info();
    const std::time_t after = std::time(nullptr);

    EXPECT_TRUE(info.demand_file_name.is_empty());
    EXPECT_TRUE(info.inventory_file_name.is_empty());
    EXPECT_TRUE(info.version.is_empty());
    EXPECT_TRUE(info.working_dir.is_empty());
    EXPECT_TRUE(info.settings_dir.is_empty());
    EXPECT_TRUE(info.comments.is_empty());

    std::tm as_tm{};
    as_tm.tm_year = info.creation_time.year;
    as_tm.tm_mon = info.creation_time.mon;
    as_tm.tm_mday = info.creation_time.mday;
    as_tm.tm_hour = info.creation_time.hour;
    as_tm.tm_min = info.creation_time.min;
    as_tm.tm_sec = info.creation_time.sec;
    as_tm.tm_isdst = info.creation_time.isdst;
    // mktime reads the fields as local time, so this holds only if the stamp is local too. Passing
    // isdst along settles which of the two repeated hours is meant when daylight saving ends.
    const std::time_t stamped = std::mktime(&as_tm);
    EXPECT_GE(stamped, before - 1);
    EXPECT_LE(stamped, after + 1);
    EXPECT_GE(info.creation_time.year, 123);
    // The month needs its own check because mktime normalises out-of-range values: month 12 of
    // year 123 would silently become January of year 124.
    EXPECT_GE(info.creation_time.mon, 0);
    EXPECT_LE(info.creation_time.mon, 11);
}

}  // namespace
