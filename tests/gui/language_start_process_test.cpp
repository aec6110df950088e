// The real windowed program started with a language named in "interface.xml": the texts of that
// language are in force from the first window on, a run of the sample project shows them in the
// main window (screenshots, looked at for missing glyphs and clipped captions), and the name is
// stored again at exit. Hindi, which no language list offers, is reached this way only.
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

// The title of a window as the toolkit sets it (_NET_WM_NAME, UTF-8). xdotool's own name search
// cannot be used: it finds no window whose title is beyond ASCII.
std::string window_title(const std::string& window)
{
    const std::string property = command_output("xprop -id " + window + " _NET_WM_NAME 2>/dev/null");
    const std::size_t open = property.find(" = \"");
    const std::size_t close = property.rfind('"');
    if (open == std::string::npos || close == std::string::npos || close < open + 4)
        return {};
    return property.substr(open + 4, close - open - 4);
}

// The first visible window of process `pid` whose title is exactly `title`, looked for at least
// once and then until `seconds` have passed; empty when none appears.
std::string wait_for_title(pid_t pid, const std::string& title, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
        std::istringstream windows(
            command_output("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
        for (std::string window; std::getline(windows, window);)
            if (!window.empty() && window_title(window) == title)
                return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

// True once no visible window of `pid` has the title, polled for `seconds`.
bool wait_until_gone(pid_t pid, const std::string& title, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (wait_for_title(pid, title, 0).empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void send_keys(const std::string& window, const std::string& keys)
{
    std::system(("xdotool windowactivate --sync " + window + " key --clearmodifiers " + keys).c_str());
}

void screenshot(const std::string& name)
{
    std::system(("import -window root " + gui_test::screenshot_path(name) + " 2>/dev/null").c_str());
}

std::string bytes_of(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string k_progress_title = "Optimizing ... please wait.";

struct t_language_start_case {
    const char* name;
    std::string stored_language;  // the "language" element of "interface.xml"
    std::string info_caption;     // the caption of the close question in the language shown
    bool run_the_sample;          // run and take a screenshot of the main window
};

void PrintTo(const t_language_start_case& c, std::ostream* out) { *out << c.name; }

class t_language_start_process : public testing::TestWithParam<t_language_start_case> {
protected:
    void SetUp() override
    {
        home_ = fs::temp_directory_path() /
                ("velmora_language_" + std::to_string(getpid()) + "_" + std::string(GetParam().name));
        fs::remove_all(home_);
        settings_ = home_ / ".config/corvane/velmora/settings";
        fs::create_directories(settings_);
    }
    void TearDown() override
    {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        fs::remove_all(home_);
    }

    void start(const std::string& project)
    {
        child_ = fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            setenv("HOME", home_.c_str(), 1);
            unsetenv("XDG_CONFIG_HOME");
            unsetenv("VELMORA_CONFIG_ROOT");
            setenv("GDK_BACKEND", "x11", 1);
            execl(VELMORA_BINARY, VELMORA_BINARY, project.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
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

TEST_P(t_language_start_process, the_stored_language_is_shown_from_the_start_and_stored_again)
{
    const t_language_start_case& c = GetParam();
    std::ofstream(settings_ / "interface.xml", std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<data><interface_settings><language>" << c.stored_language
        << "</language></interface_settings><interface_layout><two_panels>0</two_panels></interface_layout>"
           "<first_start>0</first_start></data>\n";
    start(std::string(VELMORA_EXAMPLES_DIR) + "/sample_project.xml");
    const std::string window = wait_for_title(child_, "Velmora", 30);
    ASSERT_FALSE(window.empty()) << "no window named Velmora";

    if (c.run_the_sample) {
        // Start is the first button of the top toolbar; a slow (sanitised) start may still be
        // laying the frame out at the first click, so click again until the run shows.
        std::string progress;
        for (int attempt = 0; attempt < 5 && progress.empty(); ++attempt) {
            std::system(("xdotool mousemove --window " + window + " 30 30 click 1").c_str());
            progress = wait_for_title(child_, k_progress_title, 5);
        }
        ASSERT_FALSE(progress.empty()) << "Start shows the progress dialog";
        ASSERT_TRUE(wait_until_gone(child_, k_progress_title, 120)) << "the sample's run does not end";
        // A run that leaves pieces unplaced reports it in a box with the Info caption.
        if (const std::string report = wait_for_title(child_, c.info_caption, 3); !report.empty()) {
            screenshot(std::string("language_") + c.name + "_run_report.png");
            send_keys(report, "Return");
            ASSERT_TRUE(wait_until_gone(child_, c.info_caption, 10));
        }
        // The result sheet is drawn on the next paint after the run's end; the picture only
        // waits for it, nothing asserted depends on it.
        std::system(("xdotool windowactivate --sync " + window).c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        screenshot(std::string("language_") + c.name + "_main_window.png");
    }

    // The sample's parts are unsaved: the close asks, in a box whose caption is the language's.
    send_keys(window, "alt+F4");
    const std::string question = wait_for_title(child_, c.info_caption, 20);
    ASSERT_FALSE(question.empty()) << "no close question captioned \"" << c.info_caption << "\"";
    screenshot(std::string("language_") + c.name + "_close_question.png");
    send_keys(question, "alt+n");
    ASSERT_EQ(wait_for_exit(20), 0);

    const std::string stored = bytes_of(settings_ / "interface.xml");
    EXPECT_NE(stored.find("<language>" + c.stored_language + "</language>"), std::string::npos) << stored;
}

INSTANTIATE_TEST_SUITE_P(
    languages, t_language_start_process,
    testing::Values(t_language_start_case{"German", "German", "Hinweis", true},
                    t_language_start_case{"Greek", "Greek", "Πληροφορίες", true},
                    t_language_start_case{"Hindi", "Hindi", "जानकारी", true},
                    // The name is compared whole and in its letter case: anything else is English.
                    t_language_start_case{"Hindi_in_lower_case", "hindi", "Info", false}),
    [](const testing::TestParamInfo<t_language_start_case>& info) { return std::string(info.param.name); });
