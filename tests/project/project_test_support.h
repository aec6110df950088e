#pragma once
// Small builders and file helpers shared by the project tests.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>

#include "core/geometry.h"
#include "core/mixed_number.h"
#include "core/platform/c_locale.h"
#include "core/polygon_operations.h"
#include "core/wide_string.h"

// Readable failure output for texts.
inline void PrintTo(const t_wide_string& text, std::ostream* out) { *out << '"' << text.to_utf8() << '"'; }

namespace project_test {

inline t_wide_string w(const char* utf8) { return t_wide_string::from_utf8(utf8); }

inline t_mixed_number d(double v) { return t_mixed_number::from_double(v); }

// A polygon with straight edges through the points, its box filled.
inline t_polygon make_polygon(std::initializer_list<t_point> points)
{
    t_polygon polygon(static_cast<int32_t>(points.size()));
    size_t i = 0;
    for (const t_point& p : points) {
        polygon.vertices[i].x = p.x;
        polygon.vertices[i].y = p.y;
        ++i;
    }
    polygon.update_edges();
    polygon.update_bounding_box();
    return polygon;
}

inline t_shape polygon_shape(const t_polygon& polygon)
{
    t_shape shape;
    shape.polygon = polygon;
    return shape;
}

inline t_shape circle_shape(double cx, double cy, double r)
{
    t_shape shape;
    shape.circle.emplace();
    shape.circle->centre_x = cx;
    shape.circle->centre_y = cy;
    shape.circle->radius = r;
    shape.circle->update_bounding_box();
    return shape;
}

inline t_part_shape polygon_part(const t_polygon& polygon)
{
    t_part_shape shape;
    shape.main_shape = project_test::polygon_shape(polygon);
    return shape;
}

inline t_part_shape circle_part(double cx, double cy, double r)
{
    t_part_shape shape;
    shape.main_shape = project_test::circle_shape(cx, cy, r);
    return shape;
}

// A counter-clockwise axis-parallel rectangle from (x0, y0) to (x1, y1).
inline t_polygon rectangle(double x0, double y0, double x1, double y1)
{
    return make_polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// A disc of n straight edges whose every coordinate writes 308 characters ("%lf" of a number
// from 1e300 to 3e300): an outline that takes hundreds of megabytes in a project file from a
// few tens in memory, where the size of what is written alone is tested.
inline t_polygon far_disc(int n)
{
    t_polygon polygon(n);
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        polygon.vertices[static_cast<size_t>(i)] = {1e300 * (2 + std::cos(a)), 1e300 * (2 + std::sin(a))};
    }
    polygon.update_edges();
    polygon.update_bounding_box();
    return polygon;
}

// A project file of one part row and one sheet whose outline is a circle of `radius` made of
// `vertices` outward arcs, each given by its bulge alone, as a hand-made or foreign file gives
// them: some 90 bytes a vertex, which the program writes back with each arc's record, some
// 500 bytes a vertex when the radius is as far as an outline may reach (k_max_coordinate).
inline std::string arc_circle_project(int vertices, double radius)
{
    std::string text = "<?xml version=\"1.0\"?>\n<data><parts><row><shape><main_shape><polygon>";
    text.reserve(static_cast<size_t>(vertices) * 70 + 512);
    char line[160];
    for (int i = 0; i < vertices; ++i) {
        const double a = 6.283185307179586 * i / vertices;
        std::snprintf(line, sizeof line, "<vertex><x>%.17g</x><y>%.17g</y><bulge>0.3</bulge></vertex>",
                      radius * std::cos(a), radius * std::sin(a));
        text += line;
    }
    return text + "</polygon></main_shape></shape><quantity>1</quantity></row></parts>"
                  "<stock><row><length>1000</length><width>1000</width><quantity>1</quantity></row></stock>"
                  "</data>\n";
}

// A unique folder under the system's temporary folder, removed with everything in it.
class t_temp_dir {
public:
    t_temp_dir()
    {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("velmora_project_test_" + std::to_string(seed()) + "_" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~t_temp_dir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    t_temp_dir(const t_temp_dir&) = delete;
    t_temp_dir& operator=(const t_temp_dir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string read_file(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const std::string& name, const std::string& text)
{
    std::ofstream out(name, std::ios::binary);
    out << text;
}

inline std::string data_file(const std::string& name)
{
    return std::string(VELMORA_TEST_DATA_DIR) + "/project/" + name;
}

// The decimal separator of the user's numeric locale (',' under LC_ALL=de_DE.UTF-8).
inline std::string user_decimal_point()
{
    t_scoped_user_numeric_locale user_locale;
    return std::localeconv()->decimal_point;
}

// Number texts as the ';' files write them in the user's locale.
inline std::string user_text(const char* c_locale_text)
{
    std::string text = c_locale_text;
    const std::string point = user_decimal_point();
    const size_t at = text.find('.');
    if (at != std::string::npos)
        text.replace(at, 1, point);
    return text;
}

inline std::string describe(const t_mixed_number& v)
{
    return "{" + std::to_string(v.numerator) + ", " + std::to_string(v.denominator) + ", " +
           std::to_string(v.whole) + "}";
}

// The three fields exactly (what a file round trip must keep).
inline ::testing::AssertionResult same_fields(const t_mixed_number& actual, const t_mixed_number& expected)
{
    if (actual.numerator == expected.numerator && actual.denominator == expected.denominator &&
        actual.whole == expected.whole)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << describe(actual) << ", expected " << describe(expected);
}

}  // namespace project_test
