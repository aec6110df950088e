#include "core/file_io.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/folder_sync/scripted_folder_sync.h"
#include "tests/support/other_user.h"
#include "tests/support/save_siblings.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sibling_tags/scripted_sibling_tags.h"
#include "tests/support/small_disk.h"

namespace {

std::filesystem::path scratch_dir()
{
    return scratch::run_folder();
}

TEST(file_io, xml_document_round_trips_through_a_file)
{
    const std::string path = (scratch_dir() / "round_trip.xml").string();
    pugi::xml_document document;
    document.append_child("data").append_child("value").text().set("1.500000");
    ASSERT_TRUE(replace_with_xml_document(document, path));

    std::string bytes;
    ASSERT_TRUE(read_whole_file(path, bytes));
    EXPECT_EQ(bytes, "<?xml version=\"1.0\"?>\n<data>\n\t<value>1.500000</value>\n</data>\n");

    pugi::xml_document read;
    ASSERT_TRUE(load_xml_document(read, path));
    EXPECT_STREQ(read.child("data").child("value").text().get(), "1.500000");
}

// Paths that open but are not files, or do not open at all, fail cleanly: a folder once made
// the parser allocate from a nonsense size.
TEST(file_io, what_is_not_a_readable_file_fails_cleanly)
{
    const std::string cases[] = {
        scratch_dir().string(),
        (scratch_dir() / "missing.xml").string(),
        "",
    };
    for (const std::string& path : cases) {
        pugi::xml_document document;
        EXPECT_FALSE(load_xml_document(document, path)) << path;
    }
}

TEST(file_io, a_full_disk_is_reported)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    pugi::xml_document document;
    document.append_child("data").text().set(std::string(100000, 'x').c_str());
    EXPECT_FALSE(replace_with_xml_document(document, "/dev/full"));
}

TEST(file_io, malformed_xml_is_refused)
{
    const std::string path = (scratch_dir() / "truncated.xml").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("<data><parts><row>", file);
    std::fclose(file);
    pugi::xml_document document;
    EXPECT_FALSE(load_xml_document(document, path));
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A fresh folder of its own per test, removed with what it holds.
class file_io_folder : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = scratch_dir() / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    static void write(const std::string& path, const std::string& bytes) { ASSERT_TRUE(replace_with_text(path, bytes)); }

    static std::string bytes_of(const std::string& path)
    {
        std::string bytes;
        EXPECT_TRUE(read_whole_file(path, bytes)) << path;
        return bytes;
    }

    // The names in the folder, sorted: no sibling may be left behind.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    // The names in the folder that a sibling has: none may be left after a write has ended.
    std::vector<std::string> siblings_left() const { return save_siblings::left_in(folder_); }

    fs::path folder_;
};

// ---- reading: only a regular file within the bound ----

TEST_F(file_io_folder, only_a_regular_file_within_the_bound_is_read)
{
    write(path("small.xml"), "<data/>");
    fs::create_symlink("small.xml", path("link.xml"));
    write(path("empty.xml"), "");
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    {
        // Sparse: one byte over the bound costs no disk.
        std::FILE* file = std::fopen(path("huge.xml").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        fs::resize_file(path("huge.xml"), k_largest_read_file + 1);
    }
    struct t_case {
        std::string path;
        bool read;
        std::string bytes;
    };
    const t_case cases[] = {
        {path("small.xml"), true, "<data/>"},
        {path("link.xml"), true, "<data/>"},
        {path("empty.xml"), true, ""},
        {folder_.string(), false, ""},
        {path("pipe"), false, ""},  // refused without waiting for a writer
        {path("huge.xml"), false, ""},
        {"/dev/zero", false, ""},  // would never end
        {path("missing.xml"), false, ""},
    };
    for (const t_case& c : cases) {
        std::string bytes = "before";
        EXPECT_EQ(read_whole_file(c.path, bytes), c.read) << c.path;
        EXPECT_EQ(bytes, c.bytes) << c.path;
    }
}

// A refusal tells why, and a file too large tells its size: decided by the size alone, before a
// byte is read (the sparse files here hold no data a read could reach in time otherwise).
TEST_F(file_io_folder, a_refused_read_tells_why_and_a_file_too_large_its_size)
{
    const auto sparse = [this](const char* name, std::uintmax_t size) {
        std::FILE* file = std::fopen(path(name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        fs::resize_file(path(name), size);
    };
    sparse("at_the_bound.xml", k_largest_read_file);
    sparse("283_mb.xml", std::uintmax_t{283} << 20);
    sparse("one_byte_over.xml", k_largest_read_file + 1);
    fs::create_symlink("283_mb.xml", path("link_to_large.xml"));
    struct t_case {
        std::string path;
        t_file_read_status status;
        std::uintmax_t size;
    };
    const t_case cases[] = {
        {path("at_the_bound.xml"), t_file_read_status::ok, k_largest_read_file},
        {path("283_mb.xml"), t_file_read_status::too_large, std::uintmax_t{283} << 20},
        {path("one_byte_over.xml"), t_file_read_status::too_large, k_largest_read_file + 1},
        {path("link_to_large.xml"), t_file_read_status::too_large, std::uintmax_t{283} << 20},
        {path("missing.xml"), t_file_read_status::cannot_open, 0},
        {folder_.string(), t_file_read_status::not_a_file, 0},
        {"/dev/zero", t_file_read_status::not_a_file, 0},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string bytes = "before";
        const t_file_read_result read = read_file(c.path, bytes);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.size, c.size);
        EXPECT_EQ(bytes.size(), c.status == t_file_read_status::ok ? c.size : 0u);
    }
    EXPECT_FALSE(t_file_read_result{}) << "a default result is a failure";
}

// ---- writing: the target is replaced only by a complete file ----

// A writer that fails after writing part of the file, a target that is a folder: each reports
// the failure, leaves the old file byte for byte and no sibling.
TEST_F(file_io_folder, a_failed_write_keeps_the_old_file_and_leaves_no_sibling)
{
    const std::string old_bytes = "<data>old</data>\n";
    const std::string target = path("project.xml");
    write(target, old_bytes);

    EXPECT_FALSE(replace_file_by_sibling(target, [](std::FILE* file) {
        std::fputs("<data>half", file);
        return false;
    }));
    EXPECT_EQ(bytes_of(target), old_bytes);
    EXPECT_EQ(names(), std::vector<std::string>{"project.xml"});

    fs::create_directory(path("folder.xml"));
    EXPECT_FALSE(replace_with_text(path("folder.xml"), "new"));
    EXPECT_TRUE(fs::is_directory(path("folder.xml")));
    EXPECT_EQ(names(), (std::vector<std::string>{"folder.xml", "project.xml"}));
}

// A full disk of 64 KB holding the old file: the text writer and the XML writer, whose
// failure shows only when the stream is flushed or closed, report it; the old file stays byte
// for byte and no sibling is left.
TEST_F(file_io_folder, a_full_disk_keeps_the_old_file_and_leaves_no_sibling)
{
    const fs::path disk_folder = folder_ / "disk";
    small_disk::t_small_disk disk(disk_folder);
    if (!disk.refusal().empty())
        GTEST_SKIP() << disk.refusal();
    const std::string old_bytes = "<data>old</data>\n";
    const std::string target = (disk_folder / "project.xml").string();
    write(target, old_bytes);
    ASSERT_TRUE(disk.fill());

    pugi::xml_document document;
    document.append_child("data").text().set("new");
    EXPECT_FALSE(replace_with_xml_document(document, target));
    EXPECT_EQ(bytes_of(target), old_bytes);
    EXPECT_FALSE(replace_with_text(target, std::string(100000, 'x')));
    EXPECT_EQ(bytes_of(target), old_bytes);
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(disk_folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"filler", "project.xml"}));
}

// Whatever goes by a name beside the target that a save's sibling takes (planted in a shared
// folder, or left by a write that never ended) is neither written through nor removed: it may be
// another write's sibling. The entries are planted under the very names the save tries first
// (its tags scripted), so the save must find each one taken and try the next tag: the file a
// planted link names keeps its bytes, a device stays a device, and the target becomes a file of
// its own with the new content, written through the third name. A save that opened its sibling
// without O_EXCL would write through the links and the left file, or fail on the folder.
TEST_F(file_io_folder, a_planted_sibling_is_never_written_through)
{
    fs::create_directory(path("elsewhere"));
    write(path("elsewhere/victim.xml"), "the victim's own bytes");
    struct t_case {
        const char* name;
        std::function<void(const std::string& sibling)> plant;
    };
    const t_case cases[] = {
        {"link_to_a_file", [this](const std::string& s) { fs::create_symlink(path("elsewhere/victim.xml"), s); }},
        {"link_to_nothing", [this](const std::string& s) { fs::create_symlink(path("elsewhere/new.xml"), s); }},
        {"link_to_a_device", [](const std::string& s) { fs::create_symlink("/dev/full", s); }},
        {"left_file", [](const std::string& s) { std::ofstream(s, std::ios::binary) << "a half file"; }},
        {"folder", [](const std::string& s) { fs::create_directory(s); }},
    };
    constexpr int k_planted = 2;
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = path(std::string(c.name) + ".xml");
        write(target, "old");
        const t_scripted_sibling_tags tags(42);
        std::vector<std::string> planted;
        for (int k = 0; k < k_planted; ++k)
            planted.push_back(tags.name(target, k));
        for (const std::string& entry : planted)
            c.plant(entry);
        const auto planted_type = fs::symlink_status(planted[0]).type();
        EXPECT_TRUE(replace_with_text(target, "new"));
        EXPECT_EQ(tags.given(), k_planted + 1) << "a tag for each name taken, and one for the sibling written";
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(bytes_of(target), "new");
        for (const std::string& entry : planted) {
            EXPECT_EQ(fs::symlink_status(entry).type(), planted_type) << "the planted entry stays as it was";
            if (planted_type == fs::file_type::regular)
                EXPECT_EQ(bytes_of(entry), "a half file");
            fs::remove(entry);
        }
        EXPECT_EQ(siblings_left(), std::vector<std::string>{});
    }
    EXPECT_EQ(bytes_of(path("elsewhere/victim.xml")), "the victim's own bytes");
    EXPECT_FALSE(fs::exists(path("elsewhere/new.xml")));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// A save whose every try finds its sibling's name taken gives up after a bound of tries (a
// folder where that happens has something else wrong with it): it fails, the target keeps its
// bytes, and what was planted stays.
TEST_F(file_io_folder, a_save_that_finds_every_name_taken_fails_and_changes_nothing)
{
    const std::string target = path("project.xml");
    write(target, "old");
    const t_scripted_sibling_tags tags(7);
    std::vector<std::string> planted;
    for (int k = 0; k < 64; ++k) {
        planted.push_back(tags.name(target, k));
        std::ofstream(planted.back(), std::ios::binary) << "a half file";
    }
    EXPECT_FALSE(replace_with_text(target, "new"));
    EXPECT_GT(tags.given(), 1) << "the save tried more than one name";
    EXPECT_LT(tags.given(), 64) << "the save gave up within its bound";
    EXPECT_EQ(bytes_of(target), "old");
    for (const std::string& entry : planted)
        EXPECT_EQ(bytes_of(entry), "a half file");
    EXPECT_EQ(siblings_left().size(), planted.size());
}

// A file nobody may write (mode 0444 or 0400, also at the end of a link) is refused like any
// other failed write, also for root, whom the kernel would let write it: the file keeps its
// bytes and mode and no sibling is left. A file with a write bit is replaced and keeps its mode.
TEST_F(file_io_folder, a_file_without_a_write_bit_is_refused_untouched)
{
    struct t_case {
        const char* name;
        fs::perms mode;
        bool through_link;
        bool replaced;
    };
    const fs::perms read_all = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const t_case cases[] = {
        {"read_only_for_all", read_all, false, false},
        {"read_only_for_the_owner", fs::perms::owner_read, false, false},
        {"read_only_through_a_link", read_all, true, false},
        {"writable_by_the_owner", read_all | fs::perms::owner_write, false, true},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path(std::string(c.name) + ".xml");
        write(file, "old");
        fs::permissions(file, c.mode);
        std::string target = file;
        if (c.through_link) {
            target = path(std::string(c.name) + "_link.xml");
            fs::create_symlink(file, target);
        }
        EXPECT_EQ(replace_with_text(target, "new"), c.replaced);
        EXPECT_EQ(bytes_of(file), c.replaced ? "new" : "old");
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, c.mode);
        EXPECT_EQ(siblings_left(), std::vector<std::string>{});
    }
}

// A user who may write the folder but not the file (root's file of mode 0644 in a folder open
// to all) gets the write refused, though the rename alone would succeed. Needs root to become
// another user; the writer runs in a child process that drops to "nobody".
TEST_F(file_io_folder, a_file_another_user_owns_is_refused_untouched)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the writer as another user";
    // The run's folder is the owner's alone (mkdtemp): the other user may pass through it.
    fs::permissions(folder_.parent_path(), fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(folder_, fs::perms::all);
    const std::string target = path("out.xml");
    write(target, "root's file");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t k_nobody = 65534;
        if (::setgid(k_nobody) != 0 || ::setuid(k_nobody) != 0)
            ::_exit(2);
        // The folder is open to this user: a new file of its own may be made there.
        const bool other_file = replace_with_text(path("nobody.xml"), "mine");
        ::_exit(replace_with_text(target, "replaced") ? 1 : (other_file ? 0 : 3));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the file was replaced; 2: no such user; 3: the folder refused a new file";
    EXPECT_EQ(bytes_of(target), "root's file");
    EXPECT_EQ(names(), (std::vector<std::string>{"nobody.xml", "out.xml"}));
}

// A folder one may write but not read (a drop folder, mode 0333; with the sticky bit, 1733, each
// user's files stay that user's) cannot be opened to be synced after the rename: the save goes on
// without that sync, the file itself synced, and reports done, making the file new and replacing
// it. The writer runs as a user who is not root, whom every folder lets open it.
TEST_F(file_io_folder, a_save_into_a_folder_one_may_write_but_not_read_is_done)
{
    struct t_case {
        const char* name;
        fs::perms mode;
        bool old_file;  // a file the test made, open to all, is there before the saves
    };
    const fs::perms write_only = fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                                 fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec;
    const t_case cases[] = {
        {"drop_folder", write_only, false},
        {"drop_folder_with_a_file_open_to_all", write_only, true},
        {"sticky_drop_folder", write_only | fs::perms::sticky_bit, false},
    };
    other_user::open_the_way(folder_, scratch_dir().parent_path());
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path drop = folder_ / c.name;
        fs::create_directory(drop);
        const std::string target = (drop / "out.xml").string();
        if (c.old_file) {
            write(target, "the old file");
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
        }
        fs::permissions(drop, c.mode);
        const int saves = other_user::exit_code_of([&target] {
            if (!replace_with_text(target, "the first save"))
                return 1;
            return replace_with_text(target, "the second save") ? 0 : 2;
        });
        EXPECT_EQ(saves, 0) << "1: the first save failed; 2: the second save failed";
        fs::permissions(drop, fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(bytes_of(target), "the second save");
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(drop))
            found.push_back(entry.path().filename().string());
        EXPECT_EQ(found, std::vector<std::string>{"out.xml"});
    }
}

// The folder's sync after the rename, answered as file systems answer it. One that does not offer
// it (EINVAL or ENOTSUP, as some network and FUSE mounts answer) counts as done; one that fails
// (an I/O error, a full disk) is reported, since a power loss may still bring back the old file.
// Either way the new file has replaced the old and no sibling is left. The test program answers
// the folder's sync itself (tests/support/folder_sync); the file's own sync reaches the kernel.
TEST_F(file_io_folder, a_folder_sync_the_file_system_does_not_offer_counts_as_done)
{
    struct t_case {
        const char* name;
        int error;  // 0: the kernel syncs the folder
        bool done;
    };
    const t_case cases[] = {
        {"synced", 0, true},
        {"not_offered_einval", EINVAL, true},
        {"not_offered_enotsup", ENOTSUP, true},  // EOPNOTSUPP on Linux
        {"io_error", EIO, false},
        {"full_disk", ENOSPC, false},
        {"quota", EDQUOT, false},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = path(std::string(c.name) + ".xml");
        write(target, "the old file");
        {
            const t_scripted_folder_sync sync(c.error);
            EXPECT_EQ(replace_with_text(target, "the new file"), c.done);
            EXPECT_EQ(sync.asked(), 1) << "the folder is synced once after the rename";
        }
        EXPECT_EQ(bytes_of(target), "the new file");
        EXPECT_EQ(siblings_left(), std::vector<std::string>{});
    }
}

// A device cannot be replaced: it is written as it is, and /dev/full reports the full disk.
TEST_F(file_io_folder, a_device_is_written_as_it_is_and_stays)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(replace_with_text("/dev/full", std::string(100000, 'x')));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_EQ(save_siblings::left_beside("/dev/full"), std::vector<std::string>{});
}

// A link stays a link (also through a chain and relative to its own folder); the file at its
// end gets the new content and keeps its permission bits.
TEST_F(file_io_folder, a_link_stays_and_the_file_it_names_is_replaced)
{
    fs::create_directory(path("real"));
    write(path("real/project.xml"), "old");
    fs::permissions(path("real/project.xml"), fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real/project.xml", path("first.xml"));
    fs::create_symlink(path("first.xml"), path("second.xml"));

    ASSERT_TRUE(replace_with_text(path("second.xml"), "new"));
    EXPECT_TRUE(fs::is_symlink(path("first.xml")));
    EXPECT_TRUE(fs::is_symlink(path("second.xml")));
    EXPECT_EQ(fs::read_symlink(path("first.xml")), fs::path("real/project.xml"));
    EXPECT_EQ(bytes_of(path("real/project.xml")), "new");
    EXPECT_EQ(fs::status(path("real/project.xml")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(names(), (std::vector<std::string>{"first.xml", "real", "second.xml"}));
    std::vector<std::string> in_real;
    for (const fs::directory_entry& entry : fs::directory_iterator(path("real")))
        in_real.push_back(entry.path().filename().string());
    EXPECT_EQ(in_real, std::vector<std::string>{"project.xml"});

    // A link to a file not there yet makes that file.
    fs::create_symlink("real/new.xml", path("dangling.xml"));
    ASSERT_TRUE(replace_with_text(path("dangling.xml"), "made"));
    EXPECT_TRUE(fs::is_symlink(path("dangling.xml")));
    EXPECT_EQ(bytes_of(path("real/new.xml")), "made");
}

// ---- the writers keep to the readers' bound ----

// The size the writers judge a document by is the size of the file they write.
TEST_F(file_io_folder, the_counted_size_of_a_document_is_its_written_size)
{
    pugi::xml_document empty;
    pugi::xml_document plain;
    plain.append_child("data").append_child("value").text().set("1.500000");
    pugi::xml_document escaped;
    pugi::xml_node row = escaped.append_child("data").append_child("row");
    row.append_attribute("note").set_value("\"<&>\"");
    row.append_child("label").text().set("a < b & \xc3\xa9t\xc3\xa9 \xe2\x80\x94 \"c\"");
    row.append_child(pugi::node_comment).set_value("written by hand");
    for (const pugi::xml_document* document : {&empty, &plain, &escaped}) {
        ASSERT_TRUE(replace_with_xml_document(*document, path("sized.xml")));
        EXPECT_EQ(xml_document_size(*document), fs::file_size(path("sized.xml")));
    }
}

// A file of exactly k_largest_read_file bytes is written, one byte more is refused before
// anything is written: the old file stays as it was, and no sibling is left. The files at the
// bound go to /dev/null (a device is written as it is), so the test costs no disk; the text
// lies in zero pages that are never touched, and the document is a chain of nested elements,
// whose indentation makes its text far larger than the document itself.
TEST_F(file_io_folder, every_file_written_is_within_the_read_bound)
{
    const std::size_t mapped = static_cast<std::size_t>(k_largest_read_file) + 1;
    void* zeros = ::mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(zeros, MAP_FAILED);
    const auto text_of = [zeros](std::uintmax_t bytes) {
        return std::string_view(static_cast<const char*>(zeros), static_cast<std::size_t>(bytes));
    };

    // Elements nested `depth` deep, the innermost holding `text` characters.
    const auto nested = [](pugi::xml_document& document, int depth, std::size_t text) {
        document.reset();
        pugi::xml_node node = document;
        for (int level = 0; level < depth; ++level)
            node = node.append_child("e");
        if (text > 0)
            node.text().set(std::string(text, 'a').c_str());
    };
    // The one of `bytes` bytes in all: as deep as fits, the rest made up by the text. The size
    // grows with the square of the depth (each line is indented by its depth); three shallow
    // chains give the parabola.
    const auto document_of = [&nested](std::uintmax_t bytes, pugi::xml_document& document) {
        double sizes[3];
        for (int k = 0; k < 3; ++k) {
            nested(document, 10 * (k + 1), 1);
            sizes[k] = static_cast<double>(xml_document_size(document));
        }
        const double a = (sizes[2] - 2 * sizes[1] + sizes[0]) / 200.0;
        const double b = (sizes[1] - sizes[0]) / 10.0 - 30.0 * a;
        const double c = sizes[0] - 100.0 * a - 10.0 * b;
        // A few levels less than the root, so that the text makes up the rest.
        const int depth = static_cast<int>((-b + std::sqrt(b * b - 4 * a * (c - static_cast<double>(bytes)))) / (2 * a)) - 2;
        nested(document, depth, 1);
        nested(document, depth, static_cast<std::size_t>(1 + bytes - xml_document_size(document)));
    };

    struct t_writer {
        const char* name;
        std::function<bool(const std::string& path, std::uintmax_t bytes)> write;
    };
    const t_writer writers[] = {
        {"text", [&](const std::string& target, std::uintmax_t bytes) {
             return replace_with_text(target, text_of(bytes));
         }},
        {"xml", [&](const std::string& target, std::uintmax_t bytes) {
             pugi::xml_document document;
             document_of(bytes, document);
             EXPECT_EQ(xml_document_size(document), bytes);
             return replace_with_xml_document(document, target);
         }},
    };
    const std::string old_bytes = "<data>old</data>\n";
    const std::string target = path("project.xml");
    write(target, old_bytes);
    for (const t_writer& writer : writers) {
        if (fs::exists("/dev/null")) {
            EXPECT_TRUE(writer.write("/dev/null", k_largest_read_file)) << writer.name;
        }
        EXPECT_FALSE(writer.write(target, k_largest_read_file + 1)) << writer.name;
        EXPECT_EQ(bytes_of(target), old_bytes) << writer.name;
        EXPECT_EQ(names(), std::vector<std::string>{"project.xml"}) << writer.name;
    }
    ::munmap(zeros, mapped);
}

// ---- two writes of one file at once ----

// The content writer `writer` saves in its round `round`: a header that says so and its size,
// then as many bytes of its own letter, so that a file made of two writes, or cut short, shows.
// The sizes differ from writer to writer, up to a few hundred KB, so that writes overlap.
std::string written_by(int writer, int round)
{
    const std::size_t size = 40000 + 37000 * static_cast<std::size_t>(writer) + 911 * static_cast<std::size_t>(round);
    std::string header = std::to_string(writer) + " " + std::to_string(round) + " " + std::to_string(size) + "\n";
    return header + std::string(size, static_cast<char>('a' + writer % 26)) + "\nend\n";
}

// Whether `bytes` is one whole content of written_by.
bool is_whole(const std::string& bytes)
{
    int writer = -1;
    int round = -1;
    std::size_t size = 0;
    if (std::sscanf(bytes.c_str(), "%d %d %zu", &writer, &round, &size) != 3 || writer < 0 || round < 0)
        return false;
    return bytes == written_by(writer, round);
}

// Threads that save one path at once, round after round, while another reads it: every save
// reports success, every read finds one whole file, the last save's file stays whole, and no
// sibling is left. With one sibling name for all, one save renamed another's half-written
// sibling over the target, and that other's rename failed.
TEST_F(file_io_folder, threads_saving_one_file_at_once_each_leave_a_whole_file)
{
    constexpr int k_writers = 8;
    constexpr int k_rounds = 25;
    const std::string target = path("shared.xml");
    write(target, written_by(0, 0));
    std::atomic<int> failed_saves{0};
    std::atomic<int> broken_reads{0};
    std::atomic<bool> writing{true};
    std::atomic<int> ready{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < k_writers; ++w) {
        writers.emplace_back([&, w] {
            ready.fetch_add(1);
            while (ready.load() < k_writers) {
            }
            for (int round = 0; round < k_rounds; ++round)
                if (!replace_with_text(target, written_by(w, round)))
                    failed_saves.fetch_add(1);
        });
    }
    std::thread reader([&] {
        std::string bytes;
        while (writing.load())
            if (!read_whole_file(target, bytes) || !is_whole(bytes))
                broken_reads.fetch_add(1);
    });
    for (std::thread& writer : writers)
        writer.join();
    writing.store(false);
    reader.join();
    EXPECT_EQ(failed_saves.load(), 0) << "of " << k_writers * k_rounds << " saves";
    EXPECT_EQ(broken_reads.load(), 0);
    EXPECT_TRUE(is_whole(bytes_of(target)));
    EXPECT_EQ(names(), std::vector<std::string>{"shared.xml"});
}

// The same between processes, as two windows on one project or two batch runs with one output
// do: each child saves round after round and exits 0 when every save succeeded and every file
// it read back between saves was whole.
TEST_F(file_io_folder, processes_saving_one_file_at_once_each_leave_a_whole_file)
{
    constexpr int k_processes = 6;
    constexpr int k_rounds = 20;
    const std::string target = path("shared.xml");
    write(target, written_by(0, 0));
    // The children wait for one byte each, so that they start together.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < k_processes; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(start[1]);
            char go = 0;
            if (::read(start[0], &go, 1) != 1)
                ::_exit(2);
            int code = 0;
            std::string bytes;
            for (int round = 0; round < k_rounds; ++round) {
                if (!replace_with_text(target, written_by(p, round)))
                    code |= 4;
                if (!read_whole_file(target, bytes) || !is_whole(bytes))
                    code |= 8;
            }
            ::_exit(code);
        }
        children.push_back(child);
    }
    ::close(start[0]);
    const std::string go(k_processes, 'g');
    ASSERT_EQ(::write(start[1], go.data(), go.size()), static_cast<ssize_t>(go.size()));
    ::close(start[1]);
    for (int p = 0; p < k_processes; ++p) {
        int status = 0;
        ASSERT_EQ(::waitpid(children[static_cast<std::size_t>(p)], &status, 0), children[static_cast<std::size_t>(p)]);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "process " << p << " (4: a save failed; 8: a read found a broken file)";
    }
    EXPECT_TRUE(is_whole(bytes_of(target)));
    EXPECT_EQ(names(), std::vector<std::string>{"shared.xml"});
}

// A sibling's name keeps within the bound of a name's length: the target of the longest name a
// folder takes (255 bytes, here of two-byte characters with an odd count of ASCII first, so the
// cut falls inside a character) is replaced like any other.
TEST_F(file_io_folder, the_longest_name_gets_a_sibling_of_its_own)
{
    std::string name = "abc";
    while (name.size() + 2 <= 255 - 4)
        name += "\xc3\xa9";
    name += ".xml";
    ASSERT_LE(name.size(), 255u);
    const std::string target = path(name);
    write(target, "old");
    EXPECT_TRUE(replace_with_text(target, "new"));
    EXPECT_EQ(bytes_of(target), "new");
    EXPECT_EQ(names(), std::vector<std::string>{name});
}

}  // namespace
