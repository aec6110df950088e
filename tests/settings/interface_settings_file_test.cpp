// The interface settings file: its golden form, locale independence, the reading rules of
// the old combined file and the failures that must change nothing.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "settings/app_state.h"
#include "settings/interface_settings_file.h"
#include "tests/support/save_siblings.h"

namespace {

namespace fs = std::filesystem;

// Both sides of each golden comparison come through here. Binary mode keeps line endings as
// stored, so a difference in them counts. A file that cannot be opened gives an empty string and
// no error, which is why callers assert that the save succeeded before they compare.
std::string read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_bytes(const fs::path& path, const std::string& bytes)
{
    // The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed
    // and the file closed before a test loads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The state the windowed start-up has before it reads the file.
t_app_state start_up_state()
{
    // A fresh state has a null layout. create_start_up_layout supplies the record, without which
    // no interface_layout element would be written and the golden comparison would fail.
    t_app_state state;
    create_start_up_layout(state);
    return state;
}

class interface_settings_file : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name together keep tests that run at the same time out of
        // each other's folder.
        folder_ = fs::temp_directory_path() /
                  ("velmora_settings_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown may have left a folder of the same name, and its files
        // would falsify the checks, so it is cleared before being created anew.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    // GoogleTest calls this after a failed ASSERT or a skip in the test body as well, so tests
    // need no cleanup of their own.
    void TearDown() override { fs::remove_all(folder_); }

    fs::path path(const char* name) const { return folder_ / name; }

    fs::path folder_;
};

// Compared byte for byte with what the writer produces and also parsed on its own below. A
// deliberate change of element names, order or number format must therefore change this file too.
const fs::path k_golden = fs::path(VELMORA_TEST_DATA_DIR) / "settings" / "interface_defaults.xml";

}  // namespace

TEST_F(interface_settings_file, start_up_defaults_match_the_golden_file)
{
    const t_app_state state = start_up_state();
    ASSERT_TRUE(save_interface_settings(state, path("interface.xml").string()));
    EXPECT_EQ(read_bytes(path("interface.xml")), read_bytes(k_golden));
    EXPECT_EQ(save_siblings::left_beside(path("interface.xml")), std::vector<std::string>{});
}

// Only the golden file is examined here, and no writer runs. Together with the byte comparison
// above this pins the written form twice: a golden file changed to follow a writer that reordered
// its elements still fails here.
TEST_F(interface_settings_file, layout_of_the_root_and_of_the_settings_element)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(k_golden.c_str()));
    std::vector<std::string> root;
    for (pugi::xml_node child : document.child("data").children())
        root.push_back(child.name());
    EXPECT_EQ(root, (std::vector<std::string>{"interface_settings", "interface_layout", "columns", "first_start"}));
    std::vector<std::string> settings;
    for (pugi::xml_node child : document.child("data").child("interface_settings").children())
        settings.push_back(child.name());
    // An ASSERT, because the lines below index up to 34 and would read past the end of a shorter
    // list. The 35 are the 34 elements the settings writer produces plus adhesive_labels at the
    // end.
    ASSERT_EQ(settings.size(), 35u);
    EXPECT_EQ(settings[0], "line_thickness_cuts");
    EXPECT_EQ(settings[33], "dxf_export_options");
    EXPECT_EQ(settings[34], "adhesive_labels");
    // Doubles carry six decimals in the file, so 100 is stored as 100.000000, while first_start is
    // a plain 1.
    EXPECT_STREQ(document.child("data").child("interface_settings").child("print_options").child_value(
                     "print_magnification"),
                 "100.000000");
    EXPECT_STREQ(document.child("data").child_value("first_start"), "1");
}

// Numbers are written with '.' whatever the user's locale, and the process locale stays.
TEST_F(interface_settings_file, the_same_bytes_under_a_comma_locale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // With a null locale name setlocale only reports the current one, in storage that a later call
    // may overwrite. The name is copied before the switch so that it can be restored.
    const std::string saved = previous ? previous : "C";
    // A null result means that the locale could not be set and the old one still stands, so
    // skipping here needs no restoring.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const t_app_state state = start_up_state();
    // The result is kept and asserted only after the locale is back. An ASSERT at this point would
    // return from the test and leave the whole process in the German locale.
    const bool written = save_interface_settings(state, path("interface.xml").string());
    char decimal[8];
    // Formatting 1.5 through the C library shows which locale is in force after the save. The text
    // 1,5 proves both that the comma locale was really active and that the save did not leave
    // another one behind.
    std::snprintf(decimal, sizeof decimal, "%.1f", 1.5);
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(written);
    EXPECT_STREQ(decimal, "1,5") << "the process locale was switched";
    EXPECT_EQ(read_bytes(path("interface.xml")), read_bytes(k_golden));
}

TEST_F(interface_settings_file, save_load_save_is_identical)
{
    // The values set below differ from the start-up ones, so a key that the reader misses comes
    // back as its start-up value and shows in the second file. They include a zero column width, a
    // -1 in an order and text outside ASCII.
    t_app_state state = start_up_state();
    state.first_start = false;
    state.interface_settings.language = "Deutsch";
    state.interface_settings.font = t_font_spec{"DejaVu Sans", 9, true, false};
    state.interface_settings.print_options.print_magnification = 12.5;
    state.layout->two_panels = true;
    state.layout->PartsColsWidth.entries[3] = 0;
    state.column_settings.import_stock_order = {4, -1, 2};
    state.demand_labels.text1 = t_wide_string::from_utf8("Größe");
    state.inventory_labels.num_rows = 11;
    ASSERT_TRUE(save_interface_settings(state, path("first.xml").string()));

    t_app_state read = start_up_state();
    ASSERT_TRUE(load_interface_settings(read, path("first.xml").string()));
    EXPECT_FALSE(read.first_start);
    EXPECT_EQ(read.interface_settings.font, state.interface_settings.font);
    EXPECT_EQ(read.column_settings.import_stock_order, state.column_settings.import_stock_order);
    EXPECT_EQ(read.demand_labels.text1, state.demand_labels.text1);
    EXPECT_EQ(read.inventory_labels.num_rows, 11);
    EXPECT_EQ(read.layout->PartsColsWidth, state.layout->PartsColsWidth);
    ASSERT_TRUE(save_interface_settings(read, path("second.xml").string()));
    // Comparing the files covers the written fields that have no check of their own above, such as
    // two_panels and the print magnification of 12.5.
    EXPECT_EQ(read_bytes(path("first.xml")), read_bytes(path("second.xml")));
}

TEST_F(interface_settings_file, another_root_or_a_broken_file_changes_nothing)
{
    // Well-formed XML with familiar elements under the wrong root. Had they been read, first_start
    // would be false and the language X.
    write_bytes(path("parts.xml"), "<?xml version=\"1.0\"?><parts><first_start>0</first_start>"
                                   "<interface_settings><language>X</language></interface_settings></parts>");
    // The text breaks off after a complete first_start of 0, so a loader that applied values
    // before the whole file had parsed would be caught. The third name in the loop, missing.xml,
    // is not created at all.
    write_bytes(path("broken.xml"), "<data><first_start>0</first_start><interface_settings>");
    for (const char* name : {"parts.xml", "broken.xml", "missing.xml"}) {
        t_app_state state = start_up_state();
        // The record itself is copied, because state.layout is a pointer and comparing pointers
        // would not reveal a change made inside the record.
        const t_interface_layout layout_before = *state.layout;
        EXPECT_FALSE(load_interface_settings(state, path(name).string())) << name;
        EXPECT_TRUE(state.first_start) << name;
        EXPECT_EQ(state.interface_settings, t_interface_settings{}) << name;
        EXPECT_EQ(*state.layout, layout_before) << name;
    }
}

TEST_F(interface_settings_file, old_combined_file_fills_settings_and_orders)
{
    // The label elements stand at two depths on purpose: demand_labels directly in
    // interface_settings is ignored and keeps 8 rows, while inventory_labels inside
    // adhesive_labels gives 5. The import order is a child of the root here and lists its entries
    // as i0 and i1 after a count of 2, giving 3 and 4.
    write_bytes(path("tolq.xml"),
                "<data><technical_parameters><x>1</x></technical_parameters>"
                "<interface_settings><language>Polski</language><mirror>0</mirror>"
                "<demand_labels><num_rows>99</num_rows></demand_labels>"
                "<adhesive_labels><inventory_labels><num_rows>5</num_rows></inventory_labels></adhesive_labels>"
                "</interface_settings>"
                "<import_stock_order><count>2</count><i0>3</i0><i1>4</i1></import_stock_order></data>");
    t_app_state state = start_up_state();
    ASSERT_TRUE(load_interface_settings(state, path("tolq.xml").string()));
    EXPECT_EQ(state.interface_settings.language, "Polski");
    EXPECT_FALSE(state.interface_settings.mirror);
    EXPECT_EQ(state.column_settings.import_stock_order, (std::vector<int32_t>{3, 4}));
    // The file has no element for this order, and the result is eighteen zeros, not an empty list.
    EXPECT_EQ(state.column_settings.import_parts_order, std::vector<int32_t>(18, 0));
    EXPECT_EQ(state.demand_labels.num_rows, 8) << "labels outside adhesive_labels are not read";
    EXPECT_EQ(state.inventory_labels.num_rows, 5);
    EXPECT_TRUE(state.first_start) << "no first_start: unchanged";
}

TEST_F(interface_settings_file, without_a_layout_record_no_layout_is_written_or_read)
{
    // Not start_up_state(): the layout must stay null here, and the save has to succeed all the
    // same and leave the element out.
    t_app_state state;
    ASSERT_TRUE(save_interface_settings(state, path("interface.xml").string()));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(path("interface.xml").c_str()));
    EXPECT_FALSE(document.child("data").child("interface_layout"));

    ASSERT_TRUE(save_interface_settings(start_up_state(), path("with_layout.xml").string()));
    t_app_state reader;
    // The file does hold a layout, but the reading state has no record to take it. The load still
    // succeeds and must not create one.
    ASSERT_TRUE(load_interface_settings(reader, path("with_layout.xml").string()));
    EXPECT_EQ(reader.layout, nullptr);
}

// A write that cannot complete must leave the previous file whole.
TEST_F(interface_settings_file, failed_write_keeps_the_old_file)
{
    t_app_state state = start_up_state();
    ASSERT_TRUE(save_interface_settings(state, path("interface.xml").string()));
    const std::string before = read_bytes(path("interface.xml"));
    // A file nobody may write: the writer refuses it, for root too.
    fs::permissions(path("interface.xml"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    state.interface_settings.language = "Changed";
    EXPECT_FALSE(save_interface_settings(state, path("interface.xml").string()));
    EXPECT_EQ(read_bytes(path("interface.xml")), before);
    // The second kind of failure: the target folder does not exist, so the save must report false.
    EXPECT_FALSE(save_interface_settings(state, (folder_ / "no_such_folder" / "interface.xml").string()));
}

TEST(interface_settings_file_globals, operations_on_a_missing_state_fail)
{
    // The overloads that take only a path work on g_app_state. It is put back at the end so that
    // other tests see the state they expect, and the checks between are EXPECTs because an ASSERT
    // would return before that.
    t_app_state* const saved = g_app_state;
    g_app_state = nullptr;
    EXPECT_FALSE(save_interface_settings("/tmp/velmora_never_written.xml"));
    EXPECT_FALSE(load_interface_settings("/tmp/velmora_never_written.xml"));
    g_app_state = saved;
}
