// The real program in languages of the first tables, one for each script and the one with the
// longest captions: started with the language in its interface settings and the sample project,
// a run of the sample, and screenshots of the main window before and after (to be looked at:
// every script drawn, no caption cut that English does not cut). And the installed fonts hold a
// glyph for every character of the tables from Afrikaans to Estonian.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/gui/gui_test_support.h"
#include "tests/ui_texts/slot_table.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"

namespace {

namespace fs = std::filesystem;

std::string command_output(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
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

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// The code points of a UTF-8 text (the tables are checked to be well-formed elsewhere).
std::u32string code_points(std::string_view text)
{
    std::u32string decoded;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        decoded.push_back(c);
        i += length;
    }
    return decoded;
}

struct t_language_case {
    const char* language;  // as the interface settings store it
};

void PrintTo(const t_language_case& c, std::ostream* out) { *out << c.language; }

std::string file_name(std::string_view language)
{
    std::string name;
    for (char c : language)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return name;
}

class velmora_language_process : public testing::TestWithParam<t_language_case> {
protected:
    void SetUp() override
    {
        home_ = fs::temp_directory_path() / ("velmora_language_" + std::to_string(getpid()) + "_" +
                                             file_name(GetParam().language));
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

    void write_interface_file(const std::string& language)
    {
        std::ofstream(settings_ / "interface.xml", std::ios::binary)
            << "<?xml version=\"1.0\"?>\n<data><interface_settings><language>" << language
            << "</language></interface_settings><first_start>0</first_start></data>\n";
    }

    void start(const std::vector<std::string>& arguments)
    {
        child_ = fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            setenv("HOME", home_.c_str(), 1);
            unsetenv("XDG_CONFIG_HOME");
            unsetenv("VELMORA_CONFIG_ROOT");
            setenv("GDK_BACKEND", "x11", 1);
            std::vector<char*> argv{const_cast<char*>(VELMORA_BINARY)};
            for (const std::string& a : arguments)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(VELMORA_BINARY, argv.data());
            _exit(127);
        }
    }

    // The program's visible windows other than `main`: its dialogs and boxes, found by class,
    // since their titles are in the language under test.
    static std::vector<std::string> other_windows(const std::string& main)
    {
        std::vector<std::string> others;
        for (const std::string& id : lines_of(command_output("xdotool search --onlyvisible --class velmora 2>/dev/null")))
            if (id != main)
                others.push_back(id);
        return others;
    }

    // A window's title as UTF-8, whatever the script.
    static std::string title_of(const std::string& window)
    {
        const std::string line = command_output("LC_ALL=C.UTF-8 xprop -id " + window + " -notype _NET_WM_NAME 2>/dev/null");
        const std::size_t first = line.find('"');
        const std::size_t last = line.rfind('"');
        return first == std::string::npos || last <= first ? std::string() : line.substr(first + 1, last - first - 1);
    }

    // Polls until `window` is no longer visible; false when it still is after `seconds`.
    static bool wait_until_gone(const std::string& main, const std::string& window, int seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<std::string> windows = other_windows(main);
            if (std::find(windows.begin(), windows.end(), window) == windows.end())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // A window other than `main` and not titled `except`, polled for up to `seconds`.
    static std::string wait_for_box(const std::string& main, const std::string& except, int seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        do {
            for (const std::string& id : other_windows(main))
                if (title_of(id) != except)
                    return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (std::chrono::steady_clock::now() < deadline);
        return {};
    }

    // The main window, titled "Velmora" in every language, once shown and maximised.
    std::string wait_for_main_window() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            std::string id = command_output("xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | head -1");
            id = id.substr(0, id.find('\n'));
            if (!id.empty() &&
                command_output("xprop -id " + id + " _NET_WM_STATE").find("_NET_WM_STATE_MAXIMIZED_HORZ") !=
                    std::string::npos)
                return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    // A screenshot of the screen once two captures in a row agree: the windows have finished
    // laying out and painting.
    static void settled_screenshot(const std::string& name)
    {
        const std::string path = gui_test::screenshot_path(name);
        const std::string previous = path + ".previous.png";
        for (int attempt = 0; attempt < 40; ++attempt) {
            std::system(("import -window root " + path + " 2>/dev/null").c_str());
            if (attempt > 0 && bytes_of(path) == bytes_of(previous))
                break;
            fs::copy_file(path, previous, fs::copy_options::overwrite_existing);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        fs::remove(previous);
    }

    static void keys(const std::string& window, const std::string& sequence)
    {
        std::system(("xdotool windowactivate --sync " + window + " key --clearmodifiers " + sequence).c_str());
    }

    // Alt+F4, then No to every question the close asks; the exit status, -1 when still running.
    int close(const std::string& main)
    {
        keys(main, "alt+F4");
        for (int question = 0; question < 3; ++question) {
            if (const int status = wait_for_exit(2); status != -1)
                return status;
            const std::string box = wait_for_box(main, {}, 5);
            if (!box.empty())
                keys(box, "alt+n");
        }
        return wait_for_exit(20);
    }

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

TEST_P(velmora_language_process, shows_the_main_window_and_a_run_of_the_sample_in_the_language)
{
    const std::string language = GetParam().language;
    const std::string stem = "language_" + file_name(language);
    write_interface_file(language);
    start({std::string(VELMORA_EXAMPLES_DIR) + "/sample_project.xml"});
    const std::string main = wait_for_main_window();
    ASSERT_FALSE(main.empty()) << "no maximised main window";
    settled_screenshot(stem + "_start.png");

    // The title of the progress dialog, and the look of the screen before the run.
    apply_language(language.c_str());
    const std::string progress_title(ui_text_utf8(txt_optimizing_please_wait));
    apply_language("English");
    const std::string before = gui_test::screenshot_path(stem + "_before_run.png");
    std::system(("import -window root " + before + " 2>/dev/null").c_str());

    // Start is the first button of the top toolbar. The sample's run may end before a poll
    // sees its progress dialog: the run has ended once that dialog is gone, or the screen has
    // changed and no dialog stands; a slow start may still be laying the frame out at the
    // first click, so click again while nothing changes.
    const std::string now = gui_test::screenshot_path(stem + "_during_run.png");
    bool ended = false;
    for (int attempt = 0; attempt < 3 && !ended; ++attempt) {
        std::system(("xdotool mousemove --window " + main + " 30 30 click 1").c_str());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            bool dialog = false;
            for (const std::string& id : other_windows(main)) {
                if (title_of(id) == progress_title) {
                    dialog = true;
                    ASSERT_TRUE(wait_until_gone(main, id, 120)) << "the run of the sample ends";
                }
            }
            std::system(("import -window root " + now + " 2>/dev/null").c_str());
            ended = !dialog && bytes_of(now) != bytes_of(before);
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    fs::remove(before);
    fs::remove(now);
    ASSERT_TRUE(ended) << "Start ran the sample";
    // Should the dialog have come up only after the screen changed, the run ends with it.
    const auto late = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < late) {
        for (const std::string& id : other_windows(main)) {
            if (title_of(id) == progress_title) {
                ASSERT_TRUE(wait_until_gone(main, id, 120)) << "the run of the sample ends";
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A run that leaves pieces unplaced says so in a box, which comes at once after the run.
    if (const std::string report = wait_for_box(main, progress_title, 3); !report.empty()) {
        settled_screenshot(stem + "_run_report.png");
        keys(report, "Return");
        ASSERT_TRUE(wait_until_gone(main, report, 10));
    }
    settled_screenshot(stem + "_results.png");
    EXPECT_EQ(close(main), 0);
    // The language stays chosen for the next start.
    EXPECT_NE(bytes_of(settings_ / "interface.xml").find("<language>" + language + "</language>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    translations_1, velmora_language_process,
    testing::Values(t_language_case{"Arabic"}, t_language_case{"Bulgarian"}, t_language_case{"Chinese (Simplified)"},
                    t_language_case{"Czech"}),
    [](const testing::TestParamInfo<t_language_case>& info) { return file_name(info.param.language); });

INSTANTIATE_TEST_SUITE_P(
    translations_3, velmora_language_process,
    testing::Values(t_language_case{"Korean"}, t_language_case{"Polish"}, t_language_case{"Russian"}),
    [](const testing::TestParamInfo<t_language_case>& info) { return file_name(info.param.language); });

// Thai (a script of stacked marks without word spaces), Ukrainian (Cyrillic) and Vietnamese (Latin
// with two marks on one letter).
INSTANTIATE_TEST_SUITE_P(
    translations_4, velmora_language_process,
    testing::Values(t_language_case{"Thai"}, t_language_case{"Ukrainian"}, t_language_case{"Vietnamese"}),
    [](const testing::TestParamInfo<t_language_case>& info) { return file_name(info.param.language); });

// Every character of these tables has a glyph in at least one installed font, so the toolkit
// never draws a box for it. Invisible format characters (the zero-width space) need none.
TEST(translation_fonts, cover_every_character_of_the_tables)
{
    std::vector<std::pair<char32_t, char32_t>> covered;
    for (const std::string& line : lines_of(command_output("fc-list --format '%{charset}\\n' 2>/dev/null"))) {
        std::istringstream ranges(line);
        for (std::string range; ranges >> range;) {
            const std::size_t dash = range.find('-');
            const auto first = static_cast<char32_t>(std::stoul(range.substr(0, dash), nullptr, 16));
            const auto last =
                dash == std::string::npos ? first : static_cast<char32_t>(std::stoul(range.substr(dash + 1), nullptr, 16));
            covered.emplace_back(first, last);
        }
    }
    ASSERT_FALSE(covered.empty()) << "fc-list lists no font";
    const auto has_glyph = [&](char32_t c) {
        return std::any_of(covered.begin(), covered.end(), [c](const auto& r) { return c >= r.first && c <= r.second; });
    };
    // Every name the language selection knows, Hindi included.
    for (const t_language_entry& entry : g_language_loaders) {
        const std::string language(entry.name);
        apply_language(language.c_str());
        std::set<char32_t> missing;
        for (const t_slot_row& row : k_slot_rows)
            for (char32_t c : code_points(slot_text(row)))
                if (c != 0x200B && !has_glyph(c))
                    missing.insert(c);
        for (char32_t c : missing)
            ADD_FAILURE() << language << ": no installed font has U+" << std::hex << static_cast<unsigned>(c);
    }
    apply_language("English");
}

}  // namespace
