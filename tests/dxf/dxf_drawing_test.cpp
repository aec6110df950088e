// The export document and its writer: golden entity bytes, handles, bulges, the view, the
// template around them, hostile texts, locale independence and failing writes.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <clocale>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "dxf/dxf_drawing.h"
#include "dxf/dxf_template.h"
#include "dxf_written_files.h"
#include "tests/support/save_siblings.h"
#include "tests/support/scratch_folder.h"

namespace {

// A failed conversion is recorded as a non-fatal test failure, so the caller still gets whatever
// is in out and its own checks run too.
std::string text_of(const t_dxf_drawing& d) {
    std::string out;
    EXPECT_TRUE(dxf_text(d, out));
    return out;
}

// The ENTITIES section's content.
std::string entities_of(const t_dxf_drawing& d) {
    // The search for ENDSEC starts after the ENTITIES heading, because the same marker also closes
    // other sections and an earlier hit would give the wrong range.
    const std::string all = text_of(d);
    const std::string begin = "0\nSECTION\n2\nENTITIES\n";
    const size_t from = all.find(begin) + begin.size();
    return all.substr(from, all.find("0\nENDSEC\n", from) - from);
}

// Coordinates and bulge are passed as text rather than as doubles, so the comparison covers the
// exact digits written and not just the value.
std::string vertex(const char* x, const char* y, const char* bulge = "0.000000") {
    return std::string("10\n") + x + "\n20\n" + y + "\n30\n0.000000\n42\n" + bulge + "\n";
}

TEST(Writer, GoldenRectangle) {
    t_dxf_drawing d;
    // The arguments are left, top, right, bottom. The expected vertices start at the top left
    // corner (0, 10) and run counter-clockwise: (0, 0), (20, 0), (20, 10).
    d.add_rectangle("0", 0, 10, 20, 0);
    EXPECT_EQ(entities_of(d),
              "0\nLWPOLYLINE\n5\n292\n8\n0\n62\n0\n370\n-1\n6\nBYLAYER\n100\nAcDbEntity\n100\nAcDbPolyline\n90\n4\n"
              "70\n1\n" +
                  vertex("0.000000", "10.000000") + vertex("0.000000", "0.000000") + vertex("20.000000", "0.000000") +
                  vertex("20.000000", "10.000000"));
}

TEST(Writer, GoldenCircleAndText) {
    t_dxf_drawing d;
    d.add_circle("C", 1.5, -2, 3, 5);
    d.add_text("T", "A1;3x", 0, 60.25, 50, 0);
    EXPECT_EQ(entities_of(d),
              "0\nCIRCLE\n5\n292\n100\nAcDbEntity\n100\nAcDbCircle\n8\nC\n62\n5\n370\n-1\n6\nBYLAYER\n"
              "10\n1.500000\n20\n-2.000000\n30\n0.0\n40\n3.000000\n"
              "0\nTEXT\n5\n293\n100\nAcDbEntity\n8\nT\n100\nAcDbText\n10\n0.000000\n20\n60.250000\n30\n0.0\n"
              "40\n50.000000\n1\nA1;3x\n50\n0.000000\n100\nAcDbText\n");
}

// Handles follow the order of writing, not the order of adding. The text is added first but
// written last: two polylines take 292 and 293, six circles take 294 to 299, and the text gets 292
// + 8 = 29a in hexadecimal.
TEST(Writer, HandlesRunPolylinesThenCirclesThenTexts) {
    t_dxf_drawing d;
    d.add_text("0", "t", 0, 0, 1, 0);
    d.add_circle("0", 0, 0, 1, 0);
    d.add_rectangle("0", 0, 0, 1, 1);
    d.add_rectangle("0", 0, 0, 2, 2);
    for (int k = 0; k < 5; ++k) d.add_circle("0", k, 0, 1, 0);
    const std::string e = entities_of(d);
    const size_t first = e.find("LWPOLYLINE\n5\n292\n");
    const size_t second = e.find("LWPOLYLINE\n5\n293\n");
    const size_t circle = e.find("CIRCLE\n5\n294\n");
    const size_t text = e.find("TEXT\n5\n29a\n");  // the 9th entity
    EXPECT_NE(first, std::string::npos);
    // A missing entity gives npos, the largest size_t, which fails as the left side of a less-than
    // check. As the last link, text could be npos and still pass, so it needs its own check below.
    EXPECT_LT(first, second);
    EXPECT_LT(second, circle);
    EXPECT_LT(circle, text);
    EXPECT_NE(text, std::string::npos);
}

// One arc or straight segment with the exact bulge text expected for it. The angles are in
// degrees, and name becomes the test's suffix, so it must be unique and use only characters that
// googletest accepts.
struct t_bulge_case {
    const char* name;
    bool is_arc, clockwise;
    double start, end;
    const char* bulge;
};

class Bulge : public ::testing::TestWithParam<t_bulge_case> {};

TEST_P(Bulge, WrittenFromTheSweep) {
    const t_bulge_case& c = GetParam();
    t_dxf_drawing d;
    d.add_polyline("0", 0);
    d.add_vertex(0, 0, c.is_arc, c.clockwise, c.start, c.end);
    // The line breaks on both sides of the value make this a match of the whole number, so a bulge
    // of -1.000000 can't pass for 1.000000.
    EXPECT_NE(entities_of(d).find(std::string("42\n") + c.bulge + "\n"), std::string::npos) << entities_of(d);
}

// The bulge is the tangent of a quarter of the sweep, negative when clockwise. A half circle gives
// tan(45°) = 1. From 315 to 45 the sweep wraps through zero to 90 degrees, giving tan(22.5°) =
// 0.414213562373095. Equal start and end angles are written as 0.
INSTANTIATE_TEST_SUITE_P(Writer, Bulge,
                         ::testing::Values(t_bulge_case{"half_ccw", true, false, 0, 180, "1.000000"},
                                           t_bulge_case{"half_cw", true, true, 180, 0, "-1.000000"},
                                           t_bulge_case{"straight", false, false, 0, 0, "0.000000"},
                                           t_bulge_case{"full_turn_written_straight", true, false, 30, 30, "0.000000"},
                                           t_bulge_case{"quarter_across_zero", true, false, 315, 45, "0.414213562373095"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Writer, AddVertexWithoutPolylineDoesNothing) {
    t_dxf_drawing d;
    d.add_vertex(1, 2, false, false, 0, 0);
    EXPECT_TRUE(d.polylines.empty());
}

TEST(Writer, ViewFromTheBounds) {
    t_dxf_drawing d;
    d.max_x = 1000;
    d.max_y = 500;
    const std::string t = text_of(d);
    // The height is 500 * 1.2 = 600 and the ratio is 1000 / 500 = 2. The centre is the middle of
    // the bounds divided by 1.05: 500 / 1.05 = 476.190476 and 250 / 1.05 = 238.095238.
    EXPECT_NE(t.find("17\n476.190476\n27\n238.095238\n37\n0.0\n40\n600.000000\n41\n2.000000\n"), std::string::npos);
    // No height: the width stands in; nothing at all: 1.
    d.max_y = 0;
    EXPECT_NE(text_of(d).find("40\n1200.000000\n41\n1.000000\n"), std::string::npos);
    d.max_x = 0;
    EXPECT_NE(text_of(d).find("40\n1.200000\n41\n1.000000\n"), std::string::npos);
}

TEST(Writer, EmptyDocumentIsTheTemplateWithEmptyEntities) {
    t_dxf_drawing d;
    d.units = 4;
    const std::string t = text_of(d);
    const t_dxf_template_parts& parts = dxf_ac1021_template();
    EXPECT_EQ(t, std::string(parts.header_before_units) + "$INSUNITS\n\t\t70\n\t\t4\n\t\t9\n" +
                     std::string(parts.header_after_units) +
                     "17\n0.000000\n27\n0.000000\n37\n0.0\n40\n1.200000\n41\n1.000000\n" +
                     std::string(parts.tables_and_blocks) + "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n" +
                     std::string(parts.objects));
    EXPECT_EQ(t.substr(t.size() - 4), "\nEOF");
    // With a start position of 0, rfind can match only at the very beginning, so this checks that
    // the text doesn't start with an unindented SECTION group.
    EXPECT_EQ(t.rfind("0\nSECTION\n", 0), std::string::npos);  // the template's own indentation
}

// The seed is the next free handle, 0x292 plus the entity count, but never below 0x100000. For
// 2000000 entities that is 0x1e8480 + 0x292 = 0x1e8712.
TEST(Writer, HandleSeedStaysAboveEveryHandle) {
    EXPECT_EQ(dxf_handle_seed(0), "100000");
    EXPECT_EQ(dxf_handle_seed(0x100000 - 0x292), "100000");  // last handle fffff
    EXPECT_EQ(dxf_handle_seed(0x100000 - 0x292 + 1), "100001");
    EXPECT_EQ(dxf_handle_seed(2000000), "1e8712");
    t_dxf_drawing d;
    EXPECT_NE(text_of(d).find("$HANDSEED\n  5\n100000\n"), std::string::npos);
}

TEST(Writer, UnitsOutsideTheReleaseCodesAreWrittenAsZero) {
    t_dxf_drawing d;
    for (int units : {-1, 21, 1000}) {
        d.units = units;
        EXPECT_NE(text_of(d).find("$INSUNITS\n\t\t70\n\t\t0\n"), std::string::npos) << units;
    }
}

// A line break inside a value would start a new group, and a text could then end the document
// early with its own EOF. Control characters become one space each, characters not allowed in
// layer names become one underscore each, and a layer of nothing but spaces falls back to "0".
TEST(Writer, HostileTextsAndLayersCannotBreakTheGroups) {
    t_dxf_drawing d;
    d.add_text("a\nb<c>/\\\":;?*|=`d", "line\n0\nEOF\r\x01", 0, 0, 1, 0);
    d.add_circle("  ", 0, 0, 1, 0);
    const std::string e = entities_of(d);
    EXPECT_NE(e.find("8\na b_c___________d\n"), std::string::npos) << e;
    EXPECT_NE(e.find("1\nline 0 EOF  \n"), std::string::npos);
    EXPECT_NE(e.find("8\n0\n62\n0"), std::string::npos);
}

TEST(Writer, NumbersKeepTheirPointUnderACommaLocale) {
    t_dxf_drawing d;
    d.add_circle("0", 1.5, 2.25, 0.125, 0);
    d.add_text("0", "Grüße", 0, 0, 2.5, 0);
    // The result must be copied into a string, because the next setlocale call may overwrite the
    // buffer it points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const std::string e = entities_of(d);
    // The locale belongs to the whole process, so it is put back before the checks and doesn't
    // leak into later tests.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_NE(e.find("10\n1.500000\n20\n2.250000\n"), std::string::npos);
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and "e" is one.
    EXPECT_NE(e.find("1\nGr\xc3\xbc\xc3\x9f" "e\n"), std::string::npos);
}

TEST(Writer, WideFormsConvertAndReplaceLoneSurrogates) {
    t_dxf_drawing d;
    // The array is spelled out unit by unit to hold a surrogate without its partner. It comes out
    // as U+FFFD, the bytes ef bf bd, while its neighbours A and B survive.
    const char16_t label[] = {u'A', 0xD800, u'B', 0};
    d.add_text(u"L\u00e4", label, 0, 0, 1, 0);
    EXPECT_EQ(d.texts[0].layer, "L\xc3\xa4");
    EXPECT_EQ(d.texts[0].text, "A\xef\xbf\xbd" "B");
}

TEST(Writer, NonFiniteNumbersAreRefused) {
    t_dxf_drawing d;
    d.add_circle("0", std::nan(""), 0, 1, 0);
    std::string out;
    EXPECT_FALSE(dxf_text(d, out));
    const std::string path = scratch::in_run_folder("velmora_nan.dxf").string();
    // A file left by an earlier run would make the existence check below fail even though nothing
    // was written.
    std::remove(path.c_str());
    EXPECT_FALSE(write_dxf(d, path));
    EXPECT_FALSE(std::filesystem::exists(path));
    // Each bound is finite by itself, but the width 1.7e308 + 1.7e308 exceeds the largest double
    // and becomes infinite, so checking only the inputs would not be enough.
    t_dxf_drawing huge;
    huge.max_x = 1.7e308;
    huge.min_x = -1.7e308;
    huge.max_y = 1.7e308;
    EXPECT_FALSE(dxf_text(huge, out));  // the view's numbers overflow
}

TEST(Writer, WritesAndReplacesAFile) {
    // The inner block closes the old file, and so flushes it, before write_dxf replaces it.
    const std::string path = scratch::in_run_folder("velmora_written.dxf").string();
    {
        std::ofstream old(path);
        old << "old";
    }
    t_dxf_drawing d;
    d.add_rectangle("0", 0, 0, 5, 5);
    ASSERT_TRUE(write_dxf(d, path));
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written, text_of(d));
    EXPECT_FALSE(write_dxf(d, "/nonexistent/velmora/x.dxf"));
}

TEST(Writer, FailedWriteKeepsThePreviousFile) {
    const std::string path = scratch::in_run_folder("velmora_limited.dxf").string();
    {
        std::ofstream old(path);
        old << "previous";
    }
    t_dxf_drawing d;
    // Enough circles to take the output well past the 4096 byte limit set below.
    for (int k = 0; k < 2000; ++k) d.add_circle("0", k, k, 1, 0);
    // A file-size limit makes the write fail midway.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit limit = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    limit.rlim_cur = 4096;
    // By default SIGXFSZ ends the process. When it is ignored, the write beyond the limit returns
    // an error that write_dxf can report.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool ok = write_dxf(d, path);
    // The limit covers every file the process writes, so it is lifted before any check can produce
    // output.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(ok);
    std::ifstream in(path);
    const std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "previous");
    // A failed save must also leave no partial file of its own behind in the run folder.
    EXPECT_EQ(save_siblings::left_in(scratch::run_folder()), std::vector<std::string>{});
}

// Files for the independent reader (tests/dxf/check_written_dxf.py).
TEST(Writer, FilesForTheIndependentReader) {
    t_dxf_drawing empty;
    empty.units = 4;
    write_checked_file("empty", empty);

    t_dxf_drawing rectangle;
    rectangle.add_rectangle("0", 0, 10, 20, 0);
    write_checked_file("golden_rectangle", rectangle);

    t_dxf_drawing handles;
    handles.max_x = 1000, handles.max_y = 500;
    handles.add_text("0", "t", 0, 0, 1, 0);
    handles.add_rectangle("0", 0, 0, 1, 1);
    handles.add_rectangle("0", 0, 0, 2, 2);
    // Ten entities in total, so the handles run from 292 to 29b and cross from a decimal digit to
    // a letter at 29a.
    for (int k = 0; k < 6; ++k) handles.add_circle("0", k, 0, 1, 0);
    handles.add_polyline("0", 3);
    handles.add_vertex(0, 0, true, false, 0, 180);
    handles.add_vertex(10, 0, true, true, 180, 0);
    handles.add_vertex(10, 10, true, false, 30, 30);  // full turn: written straight
    write_checked_file("handles_and_bulges", handles);

    t_dxf_drawing d;
    d.units = 1;
    d.min_x = -10, d.min_y = -10, d.max_x = 120, d.max_y = 60;
    d.add_rectangle("SHEET", 0, 50, 100, 0);
    d.add_polyline("PARTS", 0);
    d.add_vertex(10, 10, false, false, 0, 0);
    // The arc runs from (30, 10) to (30, 30) around (30, 20), passing through (40, 20), so it
    // bulges out of the shape.
    d.add_vertex(30, 10, true, false, 270, 90);  // half circle to the right, counter-clockwise
    d.add_vertex(30, 30, false, false, 0, 0);
    // Going clockwise from 90 to 270 degrees around (10, 20) passes through (20, 20), so this arc
    // cuts into the shape.
    d.add_vertex(10, 30, true, true, 90, 270);  // half circle clockwise
    d.add_circle("HOLES", 60, 25, 5, 5);
    d.add_circle("0", 80, 25, 5, 1);
    d.add_text("TEXT", "Größe 2800x2070;A1;3x", 0, 55, 5, 0);
    // Carries a forbidden layer name, line breaks and a false EOF into a real file, together with
    // a rotation of 90 degrees.
    d.add_text("bad<layer>", "hostile\n0\nEOF", 0, 65, 5, 90);
    write_checked_file("mixed", d);
}

}  // namespace
