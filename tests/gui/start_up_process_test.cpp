// The real windowed program, started as a child process on the test display with a fresh
// HOME and driven with xdotool: first start, settings files at exit, the older combined file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/gui/gui_test_support.h"

namespace {

namespace fs = std::filesystem;

std::string command_output(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    return output;
}

std::string bytes_of(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class velmora_process : public testing::Test {
protected:
    void SetUp() override
    {
        home_ = fs::temp_directory_path() / ("velmora_home_" + std::to_string(getpid()) + "_" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home_);
        fs::create_directories(home_);
        settings_ = home_ / ".config/corvane/velmora/settings";
    }
    void TearDown() override
    {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        fs::remove_all(home_);
    }

    // `empty_root`: the start-up finds no configuration folder and works in HOME.
    void start(const std::vector<std::string>& arguments = {}, bool empty_root = false)
    {
        child_ = fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            setenv("HOME", home_.c_str(), 1);
            unsetenv("XDG_CONFIG_HOME");
            if (empty_root) {
                setenv("VELMORA_CONFIG_ROOT", "", 1);
                if (chdir(home_.c_str()) != 0)
                    _exit(126);
            } else {
                unsetenv("VELMORA_CONFIG_ROOT");
            }
            setenv("GDK_BACKEND", "x11", 1);
            std::vector<char*> argv{const_cast<char*>(VELMORA_BINARY)};
            for (const std::string& a : arguments)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(VELMORA_BINARY, argv.data());
            _exit(127);
        }
    }

    // The first visible window whose title is exactly `title`, polled until `seconds` have
    // passed (empty when none appears). xdotool's own --sync wait gives up with an X error when a
    // window it is looking at closes meanwhile (a box just dismissed), so each poll is a fresh
    // search and a failed one only means "not yet".
    static std::string wait_for_title(const std::string& title, int seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {  // looks at least once, also with no time left
            std::string id =
                command_output("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null | head -1");
            id = id.substr(0, id.find('\n'));
            while (!id.empty() && id.back() == ' ')
                id.pop_back();
            if (!id.empty())
                return id;
            if (std::chrono::steady_clock::now() >= deadline)
                return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // The program's main window, once it is shown (empty when it never appears in 60 s). A
    // first start asks for the language before the window shows: the chooser is closed with
    // Escape, which keeps its selection ("English").
    std::string wait_for_window()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::string window = wait_for_title("Velmora", 1); !window.empty())
                return window;
            if (const std::string chooser = wait_for_title("Language", 0); !chooser.empty())
                answer_language_chooser(chooser);
        }
        return {};
    }

    static bool mostly_light(const wxImage& image)
    {
        long light = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                light += gui_test::is_dark(image, x, y) ? 0 : 1;
        return 2 * light > static_cast<long>(image.GetWidth()) * image.GetHeight();
    }

    // A picture of `window` once the program has painted it (a freshly mapped window is black
    // for a moment), polled for up to 10 s.
    static void screenshot_when_painted(const std::string& window, const std::string& name)
    {
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        const std::string path = gui_test::screenshot_path(name);
        for (int attempt = 0; attempt < 50; ++attempt) {
            std::system(("import -window " + window + " " + path + " 2>/dev/null").c_str());
            wxImage image;
            if (image.LoadFile(path, wxBITMAP_TYPE_PNG) && mostly_light(image))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }

    static void answer_language_chooser(const std::string& chooser)
    {
        std::system(("xdotool windowactivate --sync " + chooser + " key --clearmodifiers Escape").c_str());
    }

    // Whether no visible window is titled exactly `title` any more (with `id`: the window `id`
    // is no longer among them), polled until `seconds` have passed.
    static bool wait_for_title_gone(const std::string& title, int seconds, const std::string& id = {})
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string shown =
                command_output("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
            if (id.empty() ? shown.empty() : ("\n" + shown).find("\n" + id + "\n") == std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // A box captioned "Error", once it is shown (empty when none appears in 30 s).
    static std::string wait_for_error_box() { return wait_for_title("Error", 30); }

    static bool window_manager_running()
    {
        return command_output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
    }

    static bool maximised(const std::string& window)
    {
        for (int attempt = 0; attempt < 300; ++attempt) {
            const std::string state = command_output("xprop -id " + window + " _NET_WM_STATE");
            if (state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
                state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Alt+F4 to the window, and No when the close asks to save unsaved parts (the sample project
    // of a first start, a project argument); the exit status, or -1 when the program does not
    // end in 60 s.
    int close_with_alt_f4(const std::string& window)
    {
        std::system(("xdotool windowactivate --sync " + window + " key --clearmodifiers alt+F4").c_str());
        if (const int status = wait_for_exit(2); status != -1)
            return status;
        const std::string question = wait_for_title("Info", 20);
        if (!question.empty())
            std::system(("xdotool windowactivate --sync " + question + " key --clearmodifiers alt+n").c_str());
        return wait_for_exit(60);
    }

    // The exit status once the program has ended, or -1 when it still runs after `seconds`.
    int wait_for_exit(int seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(child_, &status, WNOHANG) == child_) {
                child_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

    fs::path home_;
    fs::path settings_;
    pid_t child_ = -1;
};

}  // namespace

TEST_F(velmora_process, first_start_makes_the_folders_and_exit_writes_both_settings_files)
{
    start();
    // The language question comes before the main window.
    const std::string chooser = wait_for_title("Language", 60);
    ASSERT_FALSE(chooser.empty()) << "the first start asks for the language";
    EXPECT_TRUE(command_output("xdotool search --onlyvisible --name '^Velmora$'").empty());
    screenshot_when_painted(chooser, "first_start_language.png");
    answer_language_chooser(chooser);
    const std::string window = wait_for_title("Velmora", 60);
    ASSERT_FALSE(window.empty()) << "no window named Velmora";
    EXPECT_TRUE(fs::is_directory(settings_));
    EXPECT_TRUE(fs::is_directory(home_ / ".config/corvane/velmora/backup"));
    if (window_manager_running())
        EXPECT_TRUE(maximised(window));
    else
        ADD_FAILURE() << "no window manager: run the gui tests with openbox (scripts/run_tests.sh)";
    std::system(("import -window root " + gui_test::screenshot_path("first_start.png") + " 2>/dev/null").c_str());

    ASSERT_EQ(close_with_alt_f4(window), 0);
    const std::string interface_file = bytes_of(settings_ / "interface.xml");
    EXPECT_NE(interface_file.find("<first_start>0</first_start>"), std::string::npos);
    EXPECT_NE(interface_file.find("<language>English</language>"), std::string::npos);
    EXPECT_NE(bytes_of(settings_ / "technical.xml").find("<technical_parameters>"), std::string::npos);
    EXPECT_FALSE(fs::exists(settings_ / "interface.xml.partial"));

    // The second start asks no more.
    start();
    const std::string second = wait_for_title("Velmora", 60);
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(wait_for_title("Language", 0).empty()) << "the question is asked once";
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
    start({(home_ / "no_such_project.xml").string()});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty()) << "no window, or a message box instead";
    EXPECT_EQ(close_with_alt_f4(window), 0);
}

// Settings that cannot be written at exit: two boxes captioned "Error", one per file, then a
// normal exit that leaves the old files whole.
TEST_F(velmora_process, unwritable_settings_are_reported_at_exit)
{
    fs::create_directories(settings_);
    const std::string old_interface = "<?xml version=\"1.0\"?>\n<data><first_start>0</first_start></data>\n";
    std::ofstream(settings_ / "interface.xml", std::ios::binary) << old_interface;
    // The sibling files the complete writes go to cannot be created.
    fs::create_directories(settings_ / "interface.xml.partial");
    fs::create_directories(settings_ / "technical.xml.partial");
    start();
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    std::system(("xdotool windowactivate --sync " + window + " key --clearmodifiers alt+F4").c_str());

    for (int box = 0; box < 2; ++box) {
        const std::string id = wait_for_error_box();
        ASSERT_FALSE(id.empty()) << "box " << box << " did not appear";
        if (box == 0)
            std::system(("import -window root " + gui_test::screenshot_path("cannot_save_settings.png") + " 2>/dev/null")
                            .c_str());
        std::system(("xdotool windowactivate --sync " + id + " key Return").c_str());
        // The next box has the same caption: wait for this one.
        EXPECT_TRUE(wait_for_title_gone("Error", 30, id)) << "box " << box << " stays after Return";
    }
    EXPECT_EQ(wait_for_exit(60), 0);
    EXPECT_EQ(bytes_of(settings_ / "interface.xml"), old_interface);
    EXPECT_FALSE(fs::exists(settings_ / "technical.xml"));
}

// One argument opens that project: the window shows its rows (looked at in the screenshot).
TEST_F(velmora_process, a_project_argument_opens_the_project)
{
    start({std::string(VELMORA_EXAMPLES_DIR) + "/sample_project.xml"});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::system(("import -window root " + gui_test::screenshot_path("project_argument.png") + " 2>/dev/null").c_str());
    EXPECT_EQ(close_with_alt_f4(window), 0);
}

// No configuration folder: the box "Documents path does not exist." (caption "Error"), then a
// normal start whose product folder lies in the working folder.
TEST_F(velmora_process, a_missing_configuration_folder_is_reported_and_the_working_folder_serves)
{
    start({}, true);
    const std::string box = wait_for_error_box();
    ASSERT_FALSE(box.empty()) << "no box captioned Error";
    EXPECT_TRUE(command_output("xdotool search --onlyvisible --name '^Velmora$'").empty())
        << "the box comes before the main window";
    std::system(("import -window root " + gui_test::screenshot_path("documents_path_missing.png") + " 2>/dev/null").c_str());
    std::system(("xdotool windowactivate --sync " + box + " key Return").c_str());
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(fs::is_directory(home_ / "corvane/velmora/settings"));
    EXPECT_FALSE(fs::exists(home_ / ".config/corvane"));
    ASSERT_EQ(close_with_alt_f4(window), 0);
    EXPECT_TRUE(fs::exists(home_ / "corvane/velmora/settings/interface.xml"));
}

// A project with result sheets: the results buttons are enabled, Accept is not (looked at in
// the screenshot), and the program ends normally.
TEST_F(velmora_process, a_project_with_results_opens_with_its_summaries)
{
    start({std::string(VELMORA_TEST_DATA_DIR) + "/project_file/golden_project.xml"});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::system(("import -window root " + gui_test::screenshot_path("project_with_results.png") + " 2>/dev/null").c_str());
    EXPECT_EQ(close_with_alt_f4(window), 0);
}

namespace {

// The close of the real program: the window arrangement stored at close and restored at the
// next start, and a close answered No after a run.
class velmora_close_process : public velmora_process {
protected:
    void write_interface_file(const std::string& layout)
    {
        fs::create_directories(settings_);
        std::ofstream(settings_ / "interface.xml", std::ios::binary)
            << "<?xml version=\"1.0\"?>\n<data><interface_settings><language>English</language>"
               "</interface_settings><interface_layout>"
            << layout << "</interface_layout><first_start>0</first_start></data>\n";
    }

    static void send_keys(const std::string& window, const std::string& keys)
    {
        std::system(("xdotool windowactivate --sync " + window + " key --clearmodifiers " + keys).c_str());
    }

    std::string stored_interface() const { return bytes_of(settings_ / "interface.xml"); }

    // Clicks Start (the first button of the top toolbar, at the top left of the frame's client
    // area) until a window titled `expected` appears; a slow (sanitised) start may still be
    // laying the frame out at the first click. Its id, or empty.
    static std::string click_start_until(const std::string& window, const std::string& expected)
    {
        std::string shown;
        for (int attempt = 0; attempt < 3 && shown.empty(); ++attempt) {
            std::system(("xdotool mousemove --window " + window + " 30 30 click 1").c_str());
            shown = wait_for_title(expected, 20);
        }
        return shown;
    }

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
    ASSERT_TRUE(maximised(window));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the sashes are placed after the maximise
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
    const fs::path backup = home_ / ".config/corvane/velmora/backup";
    EXPECT_EQ(std::distance(fs::directory_iterator(backup), fs::directory_iterator()), 1) << "one backup copy per close";

    // The next start with the two-panel arrangement and another data sash.
    write_interface_file("<two_panels>1</two_panels><PartsPanelHeight>260</PartsPanelHeight>"
                         "<show_parts_mirror_column>1</show_parts_mirror_column>");
    start();
    window = wait_for_window();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(maximised(window));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::system(("import -window root " + gui_test::screenshot_path("restored_two_panels.png") + " 2>/dev/null").c_str());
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
    ASSERT_TRUE(maximised(window));
    const std::string progress = click_start_until(window, "Optimizing \\.\\.\\. please wait\\.");
    ASSERT_FALSE(progress.empty()) << "Start shows the progress dialog";
    // Centred over the main window (the window manager places it; poll until it has).
    const t_geometry frame = geometry(window);
    t_geometry dialog;
    const auto centred = [&] {
        dialog = geometry(progress);
        return std::abs(dialog.centre_x() - frame.centre_x()) <= 40 && std::abs(dialog.centre_y() - frame.centre_y()) <= 40;
    };
    bool is_centred = centred();
    for (int attempt = 0; attempt < 100 && !is_centred; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        is_centred = centred();
    }
    EXPECT_TRUE(is_centred) << "dialog at " << dialog.x << "," << dialog.y << " " << dialog.width << "x" << dialog.height
                            << ", main window at " << frame.x << "," << frame.y << " " << frame.width << "x"
                            << frame.height;
    std::system(("import -window root " + gui_test::screenshot_path("long_run_progress.png") + " 2>/dev/null").c_str());
    // Stop fills the bottom of the dialog, below the gauge.
    std::system(("xdotool mousemove --window " + progress + " 275 295 click 1").c_str());
    EXPECT_TRUE(wait_for_title_gone("Optimizing \\.\\.\\. please wait\\.", 60)) << "Stop closes the dialog";
    // A run stopped early leaves parts unplaced: its end reports that in a box captioned Info.
    if (const std::string report = wait_for_title("Info", 30); !report.empty()) {
        std::system(("import -window root " + gui_test::screenshot_path("long_run_stopped.png") + " 2>/dev/null").c_str());
        send_keys(report, "Return");
        EXPECT_TRUE(wait_for_title_gone("Info", 30)) << "the report stays after Return";
    }
    send_keys(window, "alt+F4");
    const std::string question = wait_for_title("Info", 30);
    ASSERT_FALSE(question.empty()) << "the long project's parts are unsaved: the close asks";
    std::system(("import -window root " + gui_test::screenshot_path("close_question.png") + " 2>/dev/null").c_str());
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
    ASSERT_TRUE(maximised(window));
    const std::string box = click_start_until(window, "Message");
    ASSERT_FALSE(box.empty()) << "no window titled Message";
    std::system(("import -window root " + gui_test::screenshot_path("validation_box_caption.png") + " 2>/dev/null").c_str());
    send_keys(box, "Return");
    EXPECT_TRUE(wait_for_title_gone("Message", 30));
    EXPECT_EQ(close_with_alt_f4(window), 0);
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
    ASSERT_TRUE(maximised(window));
    const std::string report = click_start_until(window, "Info");
    ASSERT_FALSE(report.empty()) << "no report of the refused run";
    std::system(("import -window root " + gui_test::screenshot_path("run_too_large.png") + " 2>/dev/null").c_str());
    send_keys(report, "Return");
    EXPECT_TRUE(wait_for_title_gone("Info", 30));
    EXPECT_EQ(waitpid(child_, nullptr, WNOHANG), 0) << "the program is still running";
    EXPECT_EQ(close_with_alt_f4(window), 0);
}
