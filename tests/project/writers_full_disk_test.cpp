// Every writer of the project files on a full disk: the failure is reported, the file that was
// there stays byte for byte, and no sibling is left beside it. The disk is made full by leading
// the writer's sibling file to /dev/full, where every write fails as on a full file system.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "project/parts_csv.h"
#include "project/project_file.h"
#include "project/record_files.h"
#include "project_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace project_test;

struct t_writer_case {
    const char* name;
    std::function<bool(const std::string& path)> write;
};

void PrintTo(const t_writer_case& c, std::ostream* out) { *out << c.name; }

// Enough rows that the text outgrows the C library's buffer, so the failure also shows before
// the file is closed.
t_parts_list many_parts()
{
    t_parts_list parts;
    parts.items.resize(400);
    for (t_part_row& row : parts.items) {
        row.length = d(500);
        row.width = d(300);
        row.label = w("a part with a label long enough");
    }
    return parts;
}

class writers_on_a_full_disk : public testing::TestWithParam<t_writer_case> {};

TEST_P(writers_on_a_full_disk, report_it_and_keep_the_old_file)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    t_temp_dir dir;
    const std::string target = dir.file("file");
    const std::string old_bytes = "<?xml version=\"1.0\"?>\n<data>the user's old file</data>\n";
    write_file(target, old_bytes);
    fs::create_symlink("/dev/full", target + ".partial");

    EXPECT_FALSE(GetParam().write(target));
    EXPECT_EQ(read_file(target), old_bytes);
    EXPECT_FALSE(fs::exists(fs::symlink_status(target + ".partial"))) << "a sibling is left";
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

    // With room on the disk the same writer replaces the file.
    EXPECT_TRUE(GetParam().write(target));
    EXPECT_NE(read_file(target), old_bytes);
}

INSTANTIATE_TEST_SUITE_P(
    every_writer, writers_on_a_full_disk,
    testing::Values(
        t_writer_case{"project",
                      [](const std::string& path) {
                          const t_parts_list parts = many_parts();
                          return save_project(path, parts, true, t_stock_list{}, true, t_technical_parameters{}, true,
                                              nullptr, nullptr, nullptr, true, nullptr, nullptr);
                      }},
        t_writer_case{"parts_xml",
                      [](const std::string& path) {
                          t_parts_list parts = many_parts();
                          return export_parts_file(parts, path);
                      }},
        t_writer_case{"parts_csv", [](const std::string& path) { return export_parts_csv(many_parts(), path); }},
        t_writer_case{"stock",
                      [](const std::string& path) {
                          t_stock_list stock;
                          stock.items.resize(400);
                          return save_stock_file(stock, path);
                      }},
        t_writer_case{"technical_parameters",
                      [](const std::string& path) { return save_technical_parameters(t_technical_parameters{}, path); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
