// The real GTK file dialogs of the real program, driven as a user drives them: Ctrl+L and a
// full path typed into a folder other than the one the dialog shows. The program reads or
// writes exactly that file, whatever folder the dialog had open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "project/record_files.h"
#include "tests/gui/process_support.h"

namespace {

namespace fs = std::filesystem;
using namespace gui_test;

class file_dialog_process : public testing::Test {
protected:
    void SetUp() override
    {
        write_later_start_settings(settings_);
        fs::create_directories(elsewhere_);
    }

    // The main window once shown (empty when it never appears in 60 s).
    std::string wait_for_main_window() const { return wait_for_title(program_.pid(), "Velmora", 60); }

    // Into the GTK file dialog `dialog`: the whole location replaced by `path` (pictured as
    // `screenshot`), confirmed.
    void type_path(const std::string& dialog, const fs::path& path, const std::string& screenshot)
    {
        type_path_into_chooser(program_.pid(), dialog, path.string(), [&] { settled_screenshot(screenshot); });
    }

    t_program_home home_{std::string("file_dialog_") + testing::UnitTest::GetInstance()->current_test_info()->name()};
    const fs::path settings_ = home_.settings();
    // A folder the dialog does not show: the path typed there must be taken whole.
    const fs::path elsewhere_ = home_.path() / "elsewhere";
    t_program program_;
};

}  // namespace

// Save: the close asks to save the parts of the project it was given; the parts dialog gets a
// full path typed in another folder, and the parts are written there.
TEST_F(file_dialog_process, save_writes_the_full_path_typed_into_the_dialog)
{
    program_.start(home_.path(), {std::string(VELMORA_EXAMPLES_DIR) + "/sample_project.xml"});
    const std::string window = wait_for_main_window();
    ASSERT_FALSE(window.empty());
    send_keys(window, "alt+F4");
    const std::string question = wait_for_title(program_.pid(), "Info", 30);
    ASSERT_FALSE(question.empty()) << "the close asks to save the parts";
    send_keys(question, "alt+y");
    const std::string dialog = wait_for_title(program_.pid(), "Save parts", 30);
    ASSERT_FALSE(dialog.empty()) << "the parts save dialog";
    const fs::path target = elsewhere_ / "typed_parts.xml";
    type_path(dialog, target, "file_dialog_save_typed_path.png");
    ASSERT_EQ(program_.wait_for_exit(60), 0);
    t_parts_list written;
    ASSERT_TRUE(import_parts_file(written, target.string())) << target;
    EXPECT_GT(written.count(), 0);
}

// Open: Project, Load, and the project's full path typed in another folder. The load takes
// the project's stock over, and the stock auto-save writes it into the product folder.
TEST_F(file_dialog_process, open_reads_the_full_path_typed_into_the_dialog)
{
    const fs::path golden = fs::path(VELMORA_TEST_DATA_DIR) / "project_file/golden_project.xml";
    const fs::path project = elsewhere_ / "typed_project.xml";
    fs::copy_file(golden, project);
    program_.start(home_.path());
    const std::string window = wait_for_main_window();
    ASSERT_FALSE(window.empty());
    // The Project button stands right of Start at the top left (Start is about 85 pixels wide
    // in English); a click while a loaded machine still lays the frame out is lost, so it is
    // clicked again until the selector shows.
    EXPECT_TRUE(wait_until_maximised(window, 30));
    settled_screenshot("file_dialog_open_start.png");
    const std::string selector = click_until_titled(program_.pid(), window, 125, 30, "Project");
    ASSERT_FALSE(selector.empty()) << "the project selector";
    send_keys(selector, "Return");  // Load, its first choice
    const std::string dialog = wait_for_title(program_.pid(), "Open files", 30);
    ASSERT_FALSE(dialog.empty()) << "the project open dialog";
    type_path(dialog, project, "file_dialog_open_typed_path.png");
    const std::string sections = wait_for_title(program_.pid(), "Options", 30);
    ASSERT_FALSE(sections.empty()) << "the sections dialog of a readable project (an error box instead: "
                                   << !wait_for_title(program_.pid(), "Error", 0).empty() << ")";
    send_keys(sections, "Return");

    t_stock_list expected;
    ASSERT_TRUE(load_stock_file(expected, golden.string()));
    const fs::path stock_file = home_.path() / ".config/corvane/velmora/stock.xml";
    t_stock_list saved;
    EXPECT_TRUE(poll_until(
        [&] {
            saved = t_stock_list{};
            return load_stock_file(saved, stock_file.string()) && saved.count() == expected.count();
        },
        60))
        << "the loaded stock is saved";
    ASSERT_EQ(saved.count(), expected.count());
    for (std::size_t row = 0; row < saved.items.size(); ++row)
        EXPECT_EQ(saved.items[row].label.to_utf8(), expected.items[row].label.to_utf8()) << row;

    // The loaded parts have no file yet: the close asks, No ends the program.
    send_keys(window, "alt+F4");
    if (const std::string question = wait_for_title(program_.pid(), "Info", 30); !question.empty())
        send_keys(question, "alt+n");
    EXPECT_EQ(program_.wait_for_exit(60), 0);
}

// Project, Open with a file larger than a project may be: a box captioned "Error" says so with
// its size ("The file is larger than a project may be: 283 MB > 256 MB", looked at in the
// screenshot), told from its size before it is read, so it comes at once and no sections dialog
// comes first; the program then ends without asking anything.
TEST_F(file_dialog_process, open_names_the_size_of_a_file_too_large)
{
    const fs::path project = elsewhere_ / "large_project.xml";
    std::ofstream(project, std::ios::binary) << "<data/>";
    fs::resize_file(project, std::uintmax_t{283} << 20);
    program_.start(home_.path());
    const std::string window = wait_for_main_window();
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(wait_until_maximised(window, 30));
    const std::string selector = click_until_titled(program_.pid(), window, 125, 30, "Project");
    ASSERT_FALSE(selector.empty()) << "the project selector";
    send_keys(selector, "Return");  // Load, its first choice
    const std::string dialog = wait_for_title(program_.pid(), "Open files", 30);
    ASSERT_FALSE(dialog.empty()) << "the project open dialog";
    type_path(dialog, project, "file_dialog_open_large_typed_path.png");
    const std::string box = wait_for_title(program_.pid(), "Error", 30);
    ASSERT_FALSE(box.empty()) << "no message about the file too large (a sections dialog instead: "
                              << !wait_for_title(program_.pid(), "Options", 0).empty() << ")";
    settled_screenshot("file_dialog_open_too_large.png");
    send_keys(box, "Return");
    EXPECT_TRUE(wait_for_title_gone(program_.pid(), "Error", 30, box));
    send_keys(window, "alt+F4");
    EXPECT_EQ(program_.wait_for_exit(60), 0);
}

// Parts Open with a parts file whose outline lacks a coordinate: a box captioned "Error" names
// the file, the row and the element as a project load does ("Missing value: PIECES| row 2| y",
// looked at in the screenshot), and the grid keeps what it had.
TEST_F(file_dialog_process, open_parts_names_an_outline_it_cannot_read)
{
    const fs::path parts = elsewhere_ / "parts_without_y.xml";
    std::ofstream(parts, std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<data><parts><row><length>100</length><width>50</width>"
           "<quantity>2</quantity></row><row><shape><main_shape><polygon><num_vertices>3</num_vertices>"
           "<vertex><x>0</x><y>0</y></vertex><vertex><x>80</x></vertex><vertex><x>0</x><y>60</y></vertex>"
           "</polygon></main_shape></shape><quantity>1</quantity></row></parts></data>\n";
    program_.start(home_.path());
    const std::string window = wait_for_main_window();
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(wait_until_maximised(window, 30));
    // The parts panel's Open button, in the maximised window (as the save question test clicks it).
    const std::string dialog = click_until_titled(program_.pid(), window, 280, 78, "Load parts");
    ASSERT_FALSE(dialog.empty()) << "the parts open dialog";
    type_path(dialog, parts, "file_dialog_open_parts_typed_path.png");
    const std::string box = wait_for_title(program_.pid(), "Error", 30);
    ASSERT_FALSE(box.empty()) << "no message about the parts file";
    settled_screenshot("file_dialog_open_parts_outline_refused.png");
    send_keys(box, "Return");
    EXPECT_TRUE(wait_for_title_gone(program_.pid(), "Error", 30, box));
    send_keys(window, "alt+F4");
    EXPECT_EQ(program_.wait_for_exit(60), 0) << "nothing was taken, so nothing asks to be saved";
}
