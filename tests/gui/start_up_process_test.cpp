// The real windowed program, started as a child process on the test display with a fresh
// HOME and driven with xdotool: first start, settings files at exit, the older combined file,
// runs and the cut menu of a run's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/gui/process_support.h"
#include "tests/support/save_siblings.h"

namespace {

namespace fs = std::filesystem;
using namespace gui_test;

class velmora_process : public testing::Test {
protected:
    void start(const std::vector<std::string>& arguments = {}, bool empty_root = false)
    {
        program_.start(home_.path(), arguments, empty_root);
    }

    // The program's main window, once it is shown (empty when it never appears in 60 s). A
    // first start asks for the language before the window shows: the chooser is closed with
    // Escape, which keeps its selection ("English").
    std::string wait_for_window()
    {
        std::string window;
        poll_until(
            [&] {
                window = wait_for_title(program_.pid(), "Velmora", 1);
                if (window.empty())
                    if (const std::string chooser = wait_for_title(program_.pid(), "Language", 0); !chooser.empty())
                        answer_language_chooser(chooser);
                return !window.empty();
            },
            60);
        return window;
    }

    void answer_language_chooser(const std::string& chooser) { send_keys(chooser, "Escape"); }

    // A box captioned "Error", once it is shown (empty when none appears in 30 s).
    std::string wait_for_error_box() { return wait_for_title(program_.pid(), "Error", 30); }

    struct t_geometry {
        int x = 0, y = 0, width = 0, height = 0;
        int centre_x() const { return x + width / 2; }
        int centre_y() const { return y + height / 2; }
    };
    static t_geometry geometry(const std::string& window)
    {
        t_geometry g;
        const std::string shell = command_output("xdotool getwindowgeometry --shell " + window + " 2>/dev/null");
        const auto value = [&shell](const std::string& key) {
            const size_t at = shell.find(key + "=");
            return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + key.size() + 1);
        };
        g.x = value("X");
        g.y = value("Y");
        g.width = value("WIDTH");
        g.height = value("HEIGHT");
        return g;
    }

    // Alt+F4 to the window, and No when the close asks to save unsaved parts (the sample project
    // of a first start, a project argument); the exit status, or -1 when the program does not
    // end in 60 s.
    int close_with_alt_f4(const std::string& window)
    {
        send_keys(window, "alt+F4");
        // Whichever comes first, the end or the question: a program built with the sanitizers
        // takes seconds to end on its own, and waiting out one before looking for the other
        // costs that much again.
        int status = -1;
        std::string question;
        poll_until(
            [&] {
                status = wait_for_exit(0);
                if (status == -1)
                    question = wait_for_title(program_.pid(), "Info", 0);
                return status != -1 || !question.empty();
            },
            60);
        if (status != -1)
            return status;
        if (!question.empty())
            send_keys(question, "alt+n");
        return wait_for_exit(60);
    }

    int wait_for_exit(double seconds) { return program_.wait_for_exit(seconds); }

    t_program_home home_{std::string("home_") + testing::UnitTest::GetInstance()->current_test_info()->name()};
    const fs::path settings_ = home_.settings();
    t_program program_;
};

}  // namespace

TEST_F(velmora_process, first_start_makes_the_folders_and_exit_writes_both_settings_files)
{
    start();
    // The language question comes before the main window.
    const std::string chooser = wait_for_title(program_.pid(), "Language", 60);
    ASSERT_FALSE(chooser.empty()) << "the first start asks for the language";
    EXPECT_TRUE(windows_named(program_.pid(), "Velmora").empty());
    screenshot_when_painted(chooser, "first_start_language.png");
    answer_language_chooser(chooser);
    const std::string window = wait_for_title(program_.pid(), "Velmora", 60);
    ASSERT_FALSE(window.empty()) << "no window named Velmora";
    EXPECT_TRUE(fs::is_directory(settings_));
    EXPECT_TRUE(fs::is_directory(home_.path() / ".config/corvane/velmora/backup"));
    if (window_manager_running())
        EXPECT_TRUE(wait_until_maximised(window, 30));
    else
        ADD_FAILURE() << "no window manager: run the gui tests with openbox (scripts/run_tests.sh)";
    settled_screenshot("first_start.png");

    ASSERT_EQ(close_with_alt_f4(window), 0);
    const std::string interface_file = bytes_of(settings_ / "interface.xml");
    EXPECT_NE(interface_file.find("<first_start>0</first_start>"), std::string::npos);
    EXPECT_NE(interface_file.find("<language>English</language>"), std::string::npos);
    EXPECT_NE(bytes_of(settings_ / "technical.xml").find("<technical_parameters>"), std::string::npos);
    EXPECT_EQ(save_siblings::left_in(settings_), std::vector<std::string>{});

    // The second start asks no more.
    start();
    const std::string second = wait_for_title(program_.pid(), "Velmora", 60);
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(wait_for_title(program_.pid(), "Language", 0).empty()) << "the question is asked once";
    ASSERT_EQ(close_with_alt_f4(second), 0);
}

TEST_F(velmora_process, the_older_combined_file_fills_both_records_and_stays_untouched)
{
    fs::create_directories(settings_);
    const std::string combined =
        "<?xml version=\"1.0\"?>\n<data><interface_settings><language>English</language>"
        "<mirror>0</mirror></interface_settings><first_start>0</first_start>"
        "<technical_parameters><true_shape><random_seed>4242</random_seed></true_shape></technical_parameters>"
        "</data>\n";
    std::ofstream(settings_ / "tolq.xml", std::ios::binary) << combined;
    start();
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    ASSERT_EQ(close_with_alt_f4(window), 0);
    EXPECT_EQ(bytes_of(settings_ / "tolq.xml"), combined);
    EXPECT_NE(bytes_of(settings_ / "interface.xml").find("<mirror>0</mirror>"), std::string::npos);
    EXPECT_NE(bytes_of(settings_ / "technical.xml").find("<random_seed>4242</random_seed>"), std::string::npos);
}

TEST_F(velmora_process, a_missing_project_argument_starts_normally)
{
    start({(home_.path() / "no_such_project.xml").string()});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty()) << "no window, or a message box instead";
    EXPECT_EQ(close_with_alt_f4(window), 0);
}

// One argument naming a file that holds no project (an empty file): the window opens and a box
// captioned "Error" says "Cannot open file: <path>", as the Load command does for any project
// it cannot read (the text is looked at in the screenshot).
TEST_F(velmora_process, an_empty_project_argument_is_reported)
{
    const fs::path empty = home_.path() / "empty.xml";
    std::ofstream(empty, std::ios::binary).flush();
    start({empty.string()});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    const std::string box = wait_for_error_box();
    ASSERT_FALSE(box.empty()) << "no message about the empty project";
    settled_screenshot("empty_project_argument.png");
    send_keys(box, "Return");
    EXPECT_TRUE(wait_for_title_gone(program_.pid(), "Error", 30, box));
    EXPECT_EQ(close_with_alt_f4(window), 0);
}

// A project argument the reader refuses says why, as Project, Open does: a circle without its
// radius is named by its row ("Missing value: PIECES| row 1| radius"), and a file larger than a
// project may be by its size ("The file is larger than a project may be: 283 MB > 256 MB"),
// told from its size before it is read, so the box comes at once (both looked at in the
// screenshots; project_file_name_test holds the texts). The window starts empty.
TEST_F(velmora_process, a_refused_project_argument_says_why)
{
    write_later_start_settings(settings_);
    const fs::path no_radius = home_.path() / "no_radius.xml";
    std::ofstream(no_radius, std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<data><parts><row><shape><main_shape><circle><center_x>5</center_x>"
           "<center_y>5</center_y></circle></main_shape></shape><quantity>1</quantity></row></parts></data>\n";
    const fs::path large = home_.path() / "large.xml";
    std::ofstream(large, std::ios::binary) << "<data/>";
    fs::resize_file(large, std::uintmax_t{283} << 20);
    const struct {
        fs::path project;
        const char* screenshot;
    } cases[] = {
        {no_radius, "project_argument_missing_radius.png"},
        {large, "project_argument_too_large.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project.string());
        start({c.project.string()});
        const std::string window = wait_for_window();
        ASSERT_FALSE(window.empty());
        const std::string box = wait_for_error_box();
        ASSERT_FALSE(box.empty()) << "no message about the refused project";
        settled_screenshot(c.screenshot);
        send_keys(box, "Return");
        EXPECT_TRUE(wait_for_title_gone(program_.pid(), "Error", 30, box));
        EXPECT_EQ(close_with_alt_f4(window), 0);
    }
}

// A radius that shape dialogs once took and the writer wrote with all its digits (1e300 as "%f":
// 301 digits and six decimals) is refused by the reader, which quotes the text. The box breaks
// the quoted number into lines: it stands within a screen of 1,024 pixels, its button on it
// (looked at in the screenshot), where the number on one line made it 2,530 pixels wide.
TEST_F(velmora_process, a_refusal_quoting_a_number_of_301_digits_stays_within_the_screen)
{
    write_later_start_settings(settings_);
    const fs::path project = home_.path() / "radius_1e300.xml";
    std::ofstream(project, std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<data><parts><row><shape><main_shape><circle><center_x>5</center_x>"
           "<center_y>5</center_y><radius>1"
        << std::string(300, '0')
        << ".000000</radius></circle></main_shape></shape><quantity>1</quantity><label>Disc</label></row></parts>"
           "</data>\n";
    start({project.string()});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    const std::string box = wait_for_error_box();
    ASSERT_FALSE(box.empty()) << "no message about the refused radius";
    settled_screenshot("project_argument_radius_of_301_digits.png");
    const t_geometry place = geometry(box);
    const t_x_picture screen = x_picture();
    EXPECT_GT(place.width, 0);
    EXPECT_LE(place.width, 1024) << "the box is wider than a screen of 1,024 pixels";
    EXPECT_LE(place.height, 768) << "the box is higher than a screen of 768 pixels";
    EXPECT_GE(place.x, 0);
    EXPECT_GE(place.y, 0);
    EXPECT_LE(place.x + place.width, screen.width);
    EXPECT_LE(place.y + place.height, screen.height);
    send_keys(box, "Return");
    EXPECT_TRUE(wait_for_title_gone(program_.pid(), "Error", 30, box));
    EXPECT_EQ(close_with_alt_f4(window), 0);
}

// A stock list whose sheet outline lacks a value is not taken: a box captioned "Error" names the
// file, the row and the element ("Cannot open file: <path>", "Missing value: STOCK| row 1|
// radius", looked at in the screenshot), the stock grid stays empty, and a plain close leaves
// the file as it was for the user to mend.
TEST_F(velmora_process, a_stock_list_with_an_outline_it_cannot_read_is_reported)
{
    write_later_start_settings(settings_);
    const fs::path stock = home_.path() / ".config/corvane/velmora/stock.xml";
    const std::string text =
        "<?xml version=\"1.0\"?>\n<data><stock><row><shape><main_shape><circle><center_x>500</center_x>"
        "<center_y>500</center_y></circle></main_shape></shape><length>1000</length><width>1000</width>"
        "<quantity>3</quantity><label>Disc</label></row></stock></data>\n";
    std::ofstream(stock, std::ios::binary) << text;
    start();
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    const std::string box = wait_for_error_box();
    ASSERT_FALSE(box.empty()) << "no message about the stock list";
    settled_screenshot("stock_list_outline_refused.png");
    send_keys(box, "Return");
    EXPECT_TRUE(wait_for_title_gone(program_.pid(), "Error", 30, box));
    EXPECT_EQ(close_with_alt_f4(window), 0);
    EXPECT_EQ(bytes_of(stock), text);
}

// A hand-edited "technical.xml" with values a project load refuses or a level beyond the slider:
// a box captioned "Error" names each with what is used instead ("Invalid number: Technical|
// cutter_diameter: -3; The default value is used", looked at in the screenshot), and the
// parameters the program holds, and writes at exit as it would into a saved project, are the
// default and the bound.
TEST_F(velmora_process, technical_settings_out_of_bounds_are_named_and_replaced)
{
    write_later_start_settings(settings_);
    std::ofstream(settings_ / "technical.xml", std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<data><technical_parameters><true_shape><cutter_diameter>-3</cutter_diameter>"
           "<optimization_level>2147483648</optimization_level><random_seed>4242</random_seed></true_shape>"
           "</technical_parameters></data>\n";
    start();
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    const std::string box = wait_for_error_box();
    ASSERT_FALSE(box.empty()) << "no message about the technical settings";
    settled_screenshot("technical_settings_out_of_bounds.png");
    send_keys(box, "Return");
    EXPECT_TRUE(wait_for_title_gone(program_.pid(), "Error", 30, box));
    EXPECT_EQ(close_with_alt_f4(window), 0);
    const std::string written = bytes_of(settings_ / "technical.xml");
    EXPECT_NE(written.find("<cutter_diameter>0.000000</cutter_diameter>"), std::string::npos) << written;
    EXPECT_NE(written.find("<optimization_level>200</optimization_level>"), std::string::npos) << written;
    EXPECT_NE(written.find("<random_seed>4242</random_seed>"), std::string::npos) << "the other values stay";
}

// With a fresh settings folder, the toolbar's Settings opens with the cut thickness drawn
// selected: the 2 the user types lands there, Return takes it as OK, and the exit writes it.
TEST_F(velmora_process, the_cut_thickness_typed_at_the_first_opening_of_the_settings_is_taken)
{
    start();
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(wait_until_maximised(window, 30));
    settled_screen();
    const std::string dialog = click_until_titled(program_.pid(), window, 212, 30, "Settings");
    ASSERT_FALSE(dialog.empty()) << "the toolbar's Settings opens the settings";
    settled_screenshot("first_start_settings.png");
    send_keys(dialog, "2 Return");
    ASSERT_TRUE(wait_for_title_gone(program_.pid(), "Settings", 30)) << "Return left the settings open";
    ASSERT_EQ(close_with_alt_f4(window), 0);
    const std::string written = bytes_of(settings_ / "technical.xml");
    EXPECT_NE(written.find("<cutter_diameter>2.000000</cutter_diameter>"), std::string::npos) << written;
}

// Settings that cannot be written at exit: two boxes captioned "Error", one per file, then a
// normal exit that leaves the old files whole.
TEST_F(velmora_process, unwritable_settings_are_reported_at_exit)
{
    fs::create_directories(settings_);
    const std::string old_interface = "<?xml version=\"1.0\"?>\n<data><first_start>0</first_start></data>\n";
    const std::string old_technical = "<?xml version=\"1.0\"?>\n<data><technical_parameters/></data>\n";
    std::ofstream(settings_ / "interface.xml", std::ios::binary) << old_interface;
    std::ofstream(settings_ / "technical.xml", std::ios::binary) << old_technical;
    // Files nobody may write: the writer refuses them, for root too.
    const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(settings_ / "interface.xml", read_only);
    fs::permissions(settings_ / "technical.xml", read_only);
    start();
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    send_keys(window, "alt+F4");

    for (int box = 0; box < 2; ++box) {
        const std::string id = wait_for_error_box();
        ASSERT_FALSE(id.empty()) << "box " << box << " did not appear";
        if (box == 0)
            settled_screenshot("cannot_save_settings.png");
        send_keys(id, "Return");
        // The next box has the same caption: wait for this one.
        EXPECT_TRUE(wait_for_title_gone(program_.pid(), "Error", 30, id)) << "box " << box << " stays after Return";
    }
    EXPECT_EQ(wait_for_exit(60), 0);
    EXPECT_EQ(bytes_of(settings_ / "interface.xml"), old_interface);
    EXPECT_EQ(bytes_of(settings_ / "technical.xml"), old_technical);
    EXPECT_EQ(save_siblings::left_in(settings_), std::vector<std::string>{});
}

// One argument opens that project: the window shows its rows (looked at in the screenshot).
TEST_F(velmora_process, a_project_argument_opens_the_project)
{
    start({std::string(VELMORA_EXAMPLES_DIR) + "/sample_project.xml"});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    settled_screenshot("project_argument.png");
    EXPECT_EQ(close_with_alt_f4(window), 0);
}

// A project argument whose parameters hold a level beyond the settings slider and a cutter type
// that names none ("nan"): the window opens and a box captioned "Info" names both with what was
// taken ("Invalid number: Technical| optimization_level: 2147483648; The nearest value is used:
// 200", "... cutter_type: nan; The default value is used", looked at in the screenshot), as
// Project, Open does; the parameters the program then holds, and writes at exit, are those.
TEST_F(velmora_process, a_project_argument_names_the_values_taken_otherwise)
{
    write_later_start_settings(settings_);
    const fs::path project = home_.path() / "beyond_the_slider.xml";
    std::ofstream(project, std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<data><technical_parameters><true_shape>"
           "<optimization_level>2147483648</optimization_level><cutter_type>nan</cutter_type>"
           "<random_seed>4242</random_seed></true_shape></technical_parameters></data>\n";
    start({project.string()});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    const std::string box = wait_for_title(program_.pid(), "Info", 30);
    ASSERT_FALSE(box.empty()) << "no message about the values taken";
    screenshot_when_painted(box, "project_argument_values_taken.png");
    send_keys(box, "Return");
    EXPECT_TRUE(wait_for_title_gone(program_.pid(), "Info", 30, box));
    EXPECT_EQ(close_with_alt_f4(window), 0);
    const std::string written = bytes_of(settings_ / "technical.xml");
    EXPECT_NE(written.find("<random_seed>4242</random_seed>"), std::string::npos) << "the project's parameters";
    EXPECT_NE(written.find("<optimization_level>200</optimization_level>"), std::string::npos) << written;
    EXPECT_NE(written.find("<cutter_type>0</cutter_type>"), std::string::npos) << written;
}

// No configuration folder: the box "Documents path does not exist." (caption "Error"), then a
// normal start whose product folder lies in the working folder.
TEST_F(velmora_process, a_missing_configuration_folder_is_reported_and_the_working_folder_serves)
{
    start({}, true);
    const std::string box = wait_for_error_box();
    ASSERT_FALSE(box.empty()) << "no box captioned Error";
    EXPECT_TRUE(windows_named(program_.pid(), "Velmora").empty())
        << "the box comes before the main window";
    settled_screenshot("documents_path_missing.png");
    send_keys(box, "Return");
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(fs::is_directory(home_.path() / "corvane/velmora/settings"));
    EXPECT_FALSE(fs::exists(home_.path() / ".config/corvane"));
    ASSERT_EQ(close_with_alt_f4(window), 0);
    EXPECT_TRUE(fs::exists(home_.path() / "corvane/velmora/settings/interface.xml"));
}

// A project with result sheets: the results buttons are enabled, Accept is not (looked at in
// the screenshot), and the program ends normally.
TEST_F(velmora_process, a_project_with_results_opens_with_its_summaries)
{
    start({std::string(VELMORA_TEST_DATA_DIR) + "/project_file/golden_project.xml"});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    settled_screenshot("project_with_results.png");
    EXPECT_EQ(close_with_alt_f4(window), 0);
}

namespace {

// The close of the real program: the window arrangement stored at close and restored at the
// next start, and a close answered No after a run.
class velmora_close_process : public velmora_process {
protected:
    // `settings`: elements of the interface settings beside the language.
    void write_interface_file(const std::string& layout, const std::string& settings = {})
    {
        fs::create_directories(settings_);
        std::ofstream(settings_ / "interface.xml", std::ios::binary)
            << "<?xml version=\"1.0\"?>\n<data><interface_settings><language>English</language>" << settings
            << "</interface_settings><interface_layout>"
            << layout << "</interface_layout><first_start>0</first_start></data>\n";
    }

    std::string stored_interface() const { return bytes_of(settings_ / "interface.xml"); }

    // A right click at `at` of `window`: the menu it opened (a window of the program not among
    // `known`), or empty after 20 s.
    std::string right_click_menu(const std::string& window, const wxPoint& at, const std::vector<std::string>& known)
    {
        run_command("xdotool mousemove --window " + window + " " + std::to_string(at.x) + " " + std::to_string(at.y) +
                    " click 3");
        std::string menu;
        poll_until(
            [&] {
                for (const std::string& shown : windows_of(program_.pid()))
                    if (std::find(known.begin(), known.end(), shown) == known.end())
                        menu = shown;
                return !menu.empty();
            },
            20);
        return menu;
    }

    // Clicks Start (the first button of the top toolbar, at the top left of the frame's client
    // area) until a window titled `expected` appears; a slow (sanitised) start may still be
    // laying the frame out at the first click. Its id, or empty.
    std::string click_start_until(const std::string& window, const std::string& expected)
    {
        std::string shown;
        for (int attempt = 0; attempt < 3 && shown.empty(); ++attempt) {
            click(window, 30, 30);
            shown = wait_for_title(program_.pid(), expected, 20);
        }
        return shown;
    }

};

bool holds(const std::string& text, const std::string& element, const std::string& value)
{
    return text.find("<" + element + ">" + value + "</" + element + ">") != std::string::npos;
}

}  // namespace

// What the close stores is read from the controls, so a value the start-up did not restore
// would come back changed. Check boxes start unticked in the toolkit: the flags stored as 1
// show that the start restored them; the sash comes from the splitter itself.
TEST_F(velmora_close_process, sashes_check_boxes_and_two_panels_are_restored_at_the_next_start)
{
    write_interface_file("<two_panels>0</two_panels><PartsPanelHeight>310</PartsPanelHeight>"
                         "<BasicDataWidth>620</BasicDataWidth><show_parts_mirror_column>1</show_parts_mirror_column>"
                         "<show_parts_use_it_column>1</show_parts_use_it_column>"
                         "<show_parts_color_column>0</show_parts_color_column>"
                         "<show_stock_priority_column>1</show_stock_priority_column>"
                         "<show_stock_use_it_column>1</show_stock_use_it_column>");
    start();
    std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(window_manager_running()) << "run the gui tests with openbox";
    ASSERT_TRUE(wait_until_maximised(window, 30));
    // The sashes are placed after the maximise: the screen comes to rest once they are.
    settled_screenshot("restored_sashes.png");
    ASSERT_EQ(close_with_alt_f4(window), 0);
    std::string stored = stored_interface();
    EXPECT_TRUE(holds(stored, "BasicDataWidth", "620")) << stored;
    EXPECT_TRUE(holds(stored, "PartsPanelHeight", "310"));
    EXPECT_TRUE(holds(stored, "show_parts_mirror_column", "1"));
    EXPECT_TRUE(holds(stored, "show_parts_use_it_column", "1"));
    EXPECT_TRUE(holds(stored, "show_parts_color_column", "0"));
    EXPECT_TRUE(holds(stored, "show_stock_priority_column", "1"));
    EXPECT_TRUE(holds(stored, "show_stock_use_it_column", "1"));
    EXPECT_TRUE(holds(stored, "two_panels", "0"));
    const fs::path backup = home_.path() / ".config/corvane/velmora/backup";
    EXPECT_EQ(std::distance(fs::directory_iterator(backup), fs::directory_iterator()), 1) << "one backup copy per close";

    // The next start with the two-panel arrangement and another data sash.
    write_interface_file("<two_panels>1</two_panels><PartsPanelHeight>260</PartsPanelHeight>"
                         "<show_parts_mirror_column>1</show_parts_mirror_column>");
    start();
    window = wait_for_window();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(wait_until_maximised(window, 30));
    settled_screenshot("restored_two_panels.png");
    ASSERT_EQ(close_with_alt_f4(window), 0);
    stored = stored_interface();
    EXPECT_TRUE(holds(stored, "two_panels", "1")) << stored;
    EXPECT_TRUE(holds(stored, "PartsPanelHeight", "260"));
    EXPECT_TRUE(holds(stored, "show_parts_mirror_column", "1"));
}

// A run started and stopped, then Alt+F4 and No to the parts question: the program ends. How
// fast a stop and a close during a run end is measured by velmora_bench_stop_latency; here the
// bound is one a loaded machine always meets.
TEST_F(velmora_close_process, start_stop_alt_f4_no_exits)
{
    write_interface_file("<two_panels>0</two_panels>");
    start({VELMORA_TEST_DATA_DIR "/app/long_project.xml"});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(window_manager_running()) << "run the gui tests with openbox";
    ASSERT_TRUE(wait_until_maximised(window, 30));
    const std::string progress = click_start_until(window, "Optimizing \\.\\.\\. please wait\\.");
    ASSERT_FALSE(progress.empty()) << "Start shows the progress dialog";
    // Centred over the main window (the window manager places it; poll until it has).
    const t_geometry frame = geometry(window);
    t_geometry dialog;
    const auto centred = [&] {
        dialog = geometry(progress);
        return std::abs(dialog.centre_x() - frame.centre_x()) <= 40 && std::abs(dialog.centre_y() - frame.centre_y()) <= 40;
    };
    const bool is_centred = poll_until(centred, 30);
    EXPECT_TRUE(is_centred) << "dialog at " << dialog.x << "," << dialog.y << " " << dialog.width << "x" << dialog.height
                            << ", main window at " << frame.x << "," << frame.y << " " << frame.width << "x"
                            << frame.height;
    // The gauge moves all through the run, so the screen never rests: the picture waits only
    // for the dialog to be painted.
    screenshot_when_painted(progress, "long_run_progress_dialog.png");
    screenshot_of_screen("long_run_progress.png");
    // Stop fills the bottom of the dialog, below the gauge. A click that comes while a loaded
    // machine still lays the dialog out is lost, so Stop is clicked again until the dialog goes.
    EXPECT_TRUE(poll_until(
        [&] {
            click(progress, 275, 295);
            return wait_for_title_gone(program_.pid(), "Optimizing \\.\\.\\. please wait\\.", 10);
        },
        120))
        << "Stop closes the dialog";
    // A run stopped early leaves parts unplaced: its end reports that in a box captioned Info.
    if (const std::string report = wait_for_title(program_.pid(), "Info", 30); !report.empty()) {
        settled_screenshot("long_run_stopped.png");
        send_keys(report, "Return");
        EXPECT_TRUE(wait_for_title_gone(program_.pid(), "Info", 30)) << "the report stays after Return";
    }
    send_keys(window, "alt+F4");
    const std::string question = wait_for_title(program_.pid(), "Info", 30);
    ASSERT_FALSE(question.empty()) << "the long project's parts are unsaved: the close asks";
    settled_screenshot("close_question.png");
    send_keys(question, "alt+n");
    EXPECT_EQ(wait_for_exit(60), 0);
}

// The grids' check refuses the bar example's width 0 at Start: its box carries the caption
// "Message" in its title bar (the toolkit leaves that caption out unless told).
TEST_F(velmora_close_process, a_validation_box_shows_its_caption)
{
    write_interface_file("<two_panels>0</two_panels>");
    start({std::string(VELMORA_EXAMPLES_DIR) + "/bar_project.xml"});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(window_manager_running()) << "run the gui tests with openbox";
    ASSERT_TRUE(wait_until_maximised(window, 30));
    const std::string box = click_start_until(window, "Message");
    ASSERT_FALSE(box.empty()) << "no window titled Message";
    settled_screenshot("validation_box_caption.png");
    send_keys(box, "Return");
    EXPECT_TRUE(wait_for_title_gone(program_.pid(), "Message", 30));
    EXPECT_EQ(close_with_alt_f4(window), 0);
}

// One bound for a shape and its row, across a restart. Stock -> Shape on the stock grid's first
// row, Circle, a radius of 1e15 (each coordinate within the largest coordinate, the circle 2e15
// wide, a row the stock checks refuse): the circle dialog refuses it in a box captioned Message.
// A radius of 5e14 (as wide as the bound) is taken, the editor's OK writes the sheet into the
// row, and the close keeps it in "stock.xml": the next start of the program with the same
// settings folder shows it, and its close keeps it again. Before, the circle of 1e15 was taken,
// its row showed 2e+15, and the close dropped the row without a word.
TEST_F(velmora_close_process, a_stock_sheet_drawn_at_the_bound_is_kept_across_a_restart)
{
    write_interface_file("<two_panels>0</two_panels>");
    const fs::path stock = home_.path() / ".config/corvane/velmora/stock.xml";
    start();
    std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(window_manager_running()) << "run the gui tests with openbox";
    ASSERT_TRUE(wait_until_maximised(window, 30));
    settled_screen();
    // The maximised 1600x1000 window, in window coordinates: the stock grid's first Length cell,
    // then the stock toolbar's Shape button; the Circle button and OK of the editor in its own.
    // A click while a loaded machine still lays the window out is lost: clicked again.
    std::string editor;
    poll_until(
        [&] {
            click(window, 127, 585);
            click(window, 115, 482);
            editor = wait_for_title(program_.pid(), "Manual Draw", 10);
            return !editor.empty();
        },
        120);
    ASSERT_FALSE(editor.empty()) << "Stock -> Shape opens the shape editor";
    const std::string circle = click_until_titled(program_.pid(), editor, 42, 79, "Manual Circle");
    ASSERT_FALSE(circle.empty()) << "the editor's Circle opens the circle dialog";
    settled_screen();
    // The focus comes to Center X: two Tabs to the radius, its text replaced, Return for OK.
    send_keys(circle, "Tab Tab ctrl+a");
    run_command("xdotool windowactivate --sync " + circle + " type --delay 30 --clearmodifiers 1e15");
    send_keys(circle, "Return");
    const std::string box = wait_for_title(program_.pid(), "Message", 30);
    ASSERT_FALSE(box.empty()) << "a radius of 1e15 was taken";
    settled_screenshot("stock_circle_1e15_refused.png");
    send_keys(box, "Return");
    EXPECT_TRUE(wait_for_title_gone(program_.pid(), "Message", 30, box));
    ASSERT_FALSE(windows_named(program_.pid(), "Manual Circle").empty()) << "the circle dialog stays open";
    // The focus is back in the radius, its text kept: replaced by 5e14, which OK takes.
    send_keys(circle, "ctrl+a");
    run_command("xdotool windowactivate --sync " + circle + " type --delay 30 --clearmodifiers 5e14");
    send_keys(circle, "Return");
    ASSERT_TRUE(wait_for_title_gone(program_.pid(), "Manual Circle", 30)) << "a radius of 5e14 is taken";
    EXPECT_TRUE(wait_for_title(program_.pid(), "Message", 3).empty()) << "no refusal of the circle at the bound";
    settled_screen();
    poll_until(
        [&] {
            click(editor, 738, 590);
            return wait_for_title_gone(program_.pid(), "Manual Draw", 10);
        },
        120);
    ASSERT_TRUE(windows_named(program_.pid(), "Manual Draw").empty()) << "the editor's OK";
    settled_screenshot("stock_sheet_at_the_bound_drawn.png");
    ASSERT_EQ(close_with_alt_f4(window), 0);
    std::string kept = bytes_of(stock);
    EXPECT_NE(kept.find("<radius>500000000000000"), std::string::npos) << kept;
    EXPECT_NE(kept.find("<length>1000000000000000"), std::string::npos) << kept;

    // The restart: the same settings folder, the sheet in the grid, and kept again at its close.
    start();
    window = wait_for_window();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(wait_until_maximised(window, 30));
    EXPECT_TRUE(wait_for_title(program_.pid(), "Error", 3).empty()) << "the start names nothing";
    settled_screenshot("stock_sheet_at_the_bound_after_a_restart.png");
    ASSERT_EQ(close_with_alt_f4(window), 0);
    EXPECT_EQ(bytes_of(stock), kept) << "the sheet is kept as it was read";
}

// A quantity that no memory holds (2147483647 parts of 100 x 50): Start reports the refused run
// in a box captioned Info, nothing is allocated, and the program stays up and closes normally.
TEST_F(velmora_close_process, a_run_larger_than_memory_allows_is_refused_and_the_program_stays_up)
{
    write_interface_file("<two_panels>0</two_panels>");
    start({VELMORA_TEST_DATA_DIR "/app/too_large_project.xml"});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(window_manager_running()) << "run the gui tests with openbox";
    ASSERT_TRUE(wait_until_maximised(window, 30));
    const std::string report = click_start_until(window, "Info");
    ASSERT_FALSE(report.empty()) << "no report of the refused run";
    settled_screenshot("run_too_large.png");
    send_keys(report, "Return");
    EXPECT_TRUE(wait_for_title_gone(program_.pid(), "Info", 30));
    EXPECT_TRUE(program_.running()) << "the program is still running";
    EXPECT_EQ(close_with_alt_f4(window), 0);
}

namespace {

// Where the result canvas draws cuts: the middles of the green runs of a window picture, at
// least `least` pixels long, along x (rows) and along y (columns).
std::vector<wxPoint> drawn_cut_middles(const wxImage& image, int least)
{
    const auto green = [&image](int x, int y) {
        return image.GetGreen(x, y) > 150 && image.GetRed(x, y) < 110 && image.GetBlue(x, y) < 110;
    };
    std::vector<wxPoint> middles;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0, run = 0; x <= image.GetWidth(); ++x) {
            if (x < image.GetWidth() && green(x, y)) {
                ++run;
                continue;
            }
            if (run >= least)
                middles.emplace_back(x - run / 2, y);
            run = 0;
        }
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = 0, run = 0; y <= image.GetHeight(); ++y) {
            if (y < image.GetHeight() && green(x, y)) {
                ++run;
                continue;
            }
            if (run >= least)
                middles.emplace_back(x, y - run / 2);
            run = 0;
        }
    return middles;
}

wxImage window_picture(const std::string& window, const std::string& name)
{
    return write_window_picture(window, window_image(window), screenshot_path(name));
}

}  // namespace

// The rectangular demo run in the program, then right clicks of the mouse on cuts where the
// canvas draws them: each opens the cut menu (a popup window of the program), also on the cuts
// that allow no command, and Down and Return there make the first command the cut allows; a
// cut turned or deleted changes the drawing.
TEST_F(velmora_close_process, right_clicks_on_the_demos_drawn_cuts_open_the_cut_menu)
{
    write_interface_file("<two_panels>0</two_panels>", "<move_pieces>1</move_pieces>");  // "Move piece" ticked
    fs::copy_file(fs::path(VELMORA_EXAMPLES_DIR) / "rectangular_demo.xml", home_.path() / "rectangular_demo.xml");
    start({(home_.path() / "rectangular_demo.xml").string()});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(window_manager_running()) << "run the gui tests with openbox";
    ASSERT_TRUE(wait_until_maximised(window, 30));
    // Start until the run's sheet is drawn (a click while a loaded machine still lays the frame
    // out is lost).
    std::vector<wxPoint> cuts;
    ASSERT_TRUE(poll_until(
        [&] {
            click(window, 30, 30);
            return poll_until(
                [&] {
                    cuts = drawn_cut_middles(window_picture(window, "demo_cuts_before.png"), 30);
                    return cuts.size() >= 4;
                },
                30, std::chrono::milliseconds(500));
        },
        120))
        << "no sheet with cuts drawn after Start";
    settled_screenshot("demo_cuts_before_screen.png");
    const std::vector<std::string> main_windows = windows_of(program_.pid());
    const auto right_click = [&](const wxPoint& at) { return right_click_menu(window, at, main_windows); };
    // Every cut answers, most of them with both commands greyed: Escape closes those.
    const size_t probed = std::min<size_t>(cuts.size(), 8);
    for (size_t i = 0; i < probed; ++i) {
        const std::string menu = right_click(cuts[i]);
        if (menu.empty()) {
            ADD_FAILURE() << "no menu for the cut drawn at " << cuts[i].x << "," << cuts[i].y;
            continue;
        }
        if (i == 0)
            screenshot_of_screen("demo_cut_menu.png");
        run_command("xdotool key --clearmodifiers Escape");
        EXPECT_TRUE(wait_for_window_gone(program_.pid(), menu, 20));
    }
    // Down and Return take the first command the cut allows, until one changes the drawing.
    int menus = 0;
    bool changed = false;
    for (size_t i = 0; i < cuts.size() && i < 12 && !changed; ++i) {
        const std::vector<wxPoint> drawn_before = drawn_cut_middles(window_picture(window, "demo_cuts_probe.png"), 30);
        const std::string menu = right_click(cuts[i]);
        if (menu.empty())
            continue;
        ++menus;
        run_command("xdotool key --clearmodifiers Down Return");
        if (!wait_for_window_gone(program_.pid(), menu, 5)) {
            run_command("xdotool key --clearmodifiers Escape");  // a cut that allows neither command
            EXPECT_TRUE(wait_for_window_gone(program_.pid(), menu, 20));
        }
        changed = poll_until(
            [&] { return drawn_cut_middles(window_picture(window, "demo_cuts_after.png"), 30) != drawn_before; }, 5);
    }
    EXPECT_GT(menus, 0);
    EXPECT_TRUE(changed) << "no command of the cut menu changed the drawing";
    settled_screenshot("demo_cut_changed_screen.png");
    send_keys(window, "alt+F4");
    if (const std::string question = wait_for_title(program_.pid(), "Info", 30); !question.empty())
        send_keys(question, "alt+n");
    EXPECT_EQ(wait_for_exit(60), 0);
}

// Properties as the user opens it in the program: "Move piece" ticked, the true-shape demo run,
// a right click on a drawn piece and the menu's second command. The window manager maps the
// dialog where it likes unless the program keeps it centred over the main window.
TEST_F(velmora_close_process, properties_of_a_right_clicked_piece_open_centred_over_the_main_window)
{
    write_interface_file("<two_panels>0</two_panels>", "<move_pieces>1</move_pieces>");  // "Move piece" ticked
    fs::copy_file(fs::path(VELMORA_EXAMPLES_DIR) / "true_shape_demo.xml", home_.path() / "true_shape_demo.xml");
    start({(home_.path() / "true_shape_demo.xml").string()});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(window_manager_running()) << "run the gui tests with openbox";
    ASSERT_TRUE(wait_until_maximised(window, 30));
    // A piece filled in red (the demo's flanges) once the run is done: Start until one shows.
    wxPoint on_piece(-1, -1);
    const auto red_piece = [&] {
        const wxImage image = window_picture(window, "properties_demo_run.png");
        const auto red = [&image](int x, int y) {
            return x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight() && image.GetRed(x, y) > 200 &&
                   image.GetGreen(x, y) < 60 && image.GetBlue(x, y) < 60;
        };
        const int d = 6;  // inside a filled piece, not on a red outline
        for (int y = image.GetHeight() / 4; y < image.GetHeight() && on_piece.x < 0; y += 3)
            for (int x = image.GetWidth() / 3; x < image.GetWidth() && on_piece.x < 0; x += 3)
                if (red(x, y) && red(x - d, y) && red(x + d, y) && red(x, y - d) && red(x, y + d))
                    on_piece = wxPoint(x, y);
        return on_piece.x >= 0;
    };
    ASSERT_TRUE(poll_until(
        [&] {
            click(window, 30, 30);
            return poll_until(red_piece, 30, std::chrono::milliseconds(500));
        },
        120))
        << "no piece drawn after Start";
    // The menu once it is up, then its second command.
    const std::vector<std::string> main_windows = windows_of(program_.pid());
    std::string dialog;
    ASSERT_TRUE(poll_until(
        [&] {
            const std::string menu = right_click_menu(window, on_piece, main_windows);
            if (menu.empty())
                return false;
            run_command("xdotool key --clearmodifiers Down Down Return");
            dialog = wait_for_title(program_.pid(), "Properties", 10);
            if (dialog.empty() && !wait_for_window_gone(program_.pid(), menu, 5)) {
                run_command("xdotool key --clearmodifiers Escape");
                wait_for_window_gone(program_.pid(), menu, 20);
            }
            return !dialog.empty();
        },
        90))
        << "Properties did not open";
    // The window manager maps it where it likes and the program centres it once it is up: polled
    // until it rests centred, the same place at two looks half a second apart. The toolkit
    // centres by the frames it expects around both windows, so the height of the main window's
    // title bar may stand between the two centres.
    const t_geometry owner = geometry(window);
    t_geometry placed;
    bool looked = false;
    const bool rests_centred = poll_until(
        [&] {
            const t_geometry before = placed;
            placed = geometry(dialog);
            const bool rests = looked && placed.x == before.x && placed.y == before.y;
            looked = true;
            return rests && std::abs(placed.centre_x() - owner.centre_x()) <= 16 &&
                   std::abs(placed.centre_y() - owner.centre_y()) <= 40;
        },
        30, std::chrono::milliseconds(500));
    screenshot_of_screen("properties_over_main_window.png");
    EXPECT_TRUE(rests_centred) << "Properties at " << placed.x << "," << placed.y << " " << placed.width << "x"
                               << placed.height << ", main window at " << owner.x << "," << owner.y << " "
                               << owner.width << "x" << owner.height;
    send_keys(dialog, "Escape");
    EXPECT_TRUE(wait_for_window_gone(program_.pid(), dialog, 20));
    send_keys(window, "alt+F4");
    if (const std::string question = wait_for_title(program_.pid(), "Info", 30); !question.empty())
        send_keys(question, "alt+n");
    EXPECT_EQ(wait_for_exit(60), 0);
}
