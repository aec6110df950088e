// Every writer of the project files where the file cannot or must not be replaced: on a full
// disk, on a file nobody may write, and beside a link planted under the sibling's name. The
// failure is reported, the file that was there stays byte for byte, and no sibling is left. And
// where it may, though the folder cannot be read: the file is written and no sibling is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "project/parts_csv.h"
#include "project/project_file.h"
#include "project/record_files.h"
#include "project_test_support.h"
#include "tests/support/other_user.h"
#include "tests/support/save_siblings.h"
#include "tests/support/sibling_tags/scripted_sibling_tags.h"
#include "tests/support/small_disk.h"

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

class writers_replace_safely : public testing::TestWithParam<t_writer_case> {};

// The disk is a file system of 64 KB that the old file and a filler fill.
TEST_P(writers_replace_safely, on_a_full_disk_report_it_and_keep_the_old_file)
{
    t_temp_dir dir;
    const fs::path disk_folder = dir.file("disk");
    small_disk::t_small_disk disk(disk_folder);
    if (!disk.refusal().empty())
        GTEST_SKIP() << disk.refusal();
    const std::string target = (disk_folder / "file").string();
    const std::string old_bytes = "<?xml version=\"1.0\"?>\n<data>the user's old file</data>\n";
    write_file(target, old_bytes);
    ASSERT_TRUE(disk.fill());

    EXPECT_FALSE(GetParam().write(target));
    EXPECT_EQ(read_file(target), old_bytes);
    EXPECT_EQ(save_siblings::left_beside(target), std::vector<std::string>{}) << "a sibling is left";

    // With room (the written file outgrows the small disk) the same writer replaces the file.
    const std::string roomy = dir.file("roomy");
    write_file(roomy, old_bytes);
    EXPECT_TRUE(GetParam().write(roomy));
    EXPECT_NE(read_file(roomy), old_bytes);
}

// A file of mode 0444 is refused, also for root: it keeps its bytes and its mode.
TEST_P(writers_replace_safely, refuse_a_file_nobody_may_write)
{
    t_temp_dir dir;
    const std::string target = dir.file("file");
    const std::string old_bytes = "<?xml version=\"1.0\"?>\n<data>the user's old file</data>\n";
    write_file(target, old_bytes);
    const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(target, read_only);

    EXPECT_FALSE(GetParam().write(target));
    EXPECT_EQ(read_file(target), old_bytes);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, read_only);
    EXPECT_EQ(save_siblings::left_beside(target), std::vector<std::string>{}) << "a sibling is left";
}

// A folder one may write but not read (a drop folder, mode 0333) cannot be opened to be synced
// after the rename: each writer makes its file there all the same and reports it done. The writer
// runs as a user who is not root, whom every folder lets open it.
TEST_P(writers_replace_safely, write_into_a_folder_one_may_write_but_not_read)
{
    t_temp_dir dir;
    const fs::path drop = dir.file("drop");
    fs::create_directory(drop);
    fs::permissions(drop, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                              fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec);
    other_user::open_the_way(drop.parent_path(), fs::temp_directory_path());
    const std::string target = (drop / "file").string();

    const auto& write = GetParam().write;
    EXPECT_EQ(other_user::exit_code_of([&write, &target] { return write(target) ? 0 : 1; }), 0)
        << "1: the write failed";
    fs::permissions(drop, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_NE(read_file(target), "");
    EXPECT_EQ(save_siblings::left_beside(target), std::vector<std::string>{}) << "a sibling is left";
}

// A link planted under the name the save gives its sibling (its tag scripted, so the test knows
// the name before the save) is not written through, nor removed (it may be another write's):
// the save takes the next name, the file the link names keeps its bytes, and the target becomes
// a file of its own with the new content.
TEST_P(writers_replace_safely, never_write_through_a_planted_sibling_link)
{
    t_temp_dir dir;
    const std::string target = dir.file("file");
    const std::string victim = dir.file("victim");
    write_file(target, "old");
    write_file(victim, "the victim's own bytes");
    const t_scripted_sibling_tags tags(42);
    const std::string planted = tags.name(target, 0);
    fs::create_symlink(victim, planted);

    EXPECT_TRUE(GetParam().write(target));
    EXPECT_EQ(tags.given(), 2) << "the planted name, then one of the save's own";
    EXPECT_EQ(read_file(victim), "the victim's own bytes");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_NE(read_file(target), "old");
    EXPECT_EQ(fs::read_symlink(planted), fs::path(victim)) << "the planted link stays";
    fs::remove(planted);
    EXPECT_EQ(save_siblings::left_beside(target), std::vector<std::string>{}) << "a sibling is left";
}

INSTANTIATE_TEST_SUITE_P(
    every_writer, writers_replace_safely,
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
