#pragma once
// Helpers of the process tests: the real windowed program started as a child process on the
// test display with a HOME of its own, its windows found and photographed by asking the X server
// (x_window_watch.h) and driven through xdotool. Every wait polls for the state it needs with a bound
// generous enough for the sanitised build on a loaded machine; a window that is not there yet
// only means "not yet", never an error.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "tests/gui/x_window_watch.h"

extern char** environ;

namespace gui_test {

// What a shell command prints on its standard output.
inline std::string command_output(const std::string& command)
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

// Runs a shell command whose outcome the caller checks by looking at the display or the files.
inline void run_command(const std::string& command)
{
    if (std::system(command.c_str()) == -1)
        ADD_FAILURE() << "cannot run: " << command;
}

// The non-empty lines of a text.
inline std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// Asks `ready` until it answers true or `seconds` have passed; asks at least once, also with no
// time left. Whether it answered true.
template <class t_ready>
bool poll_until(t_ready&& ready, double seconds, std::chrono::milliseconds every = std::chrono::milliseconds(100))
{
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        if (ready())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(every);
    }
}

// ---- windows ----

// The visible windows of process `pid` whose title matches the anchored pattern (xdotool's
// regular expression, as xdotool's --name search takes it; ASCII titles only, as there).
// Searches never look beyond the program under test: a window another process left on the
// display (a stray test window titled like the program's) would otherwise be taken for its own.
inline std::vector<std::string> windows_named(pid_t pid, const std::string& pattern)
{
    const std::string anchored = "^" + pattern + "$";
    return x_visible_windows(pid, &anchored);
}

// The first visible window of `pid` whose title matches `pattern`, polled until `seconds` have
// passed (empty when none appears). Each poll is a fresh search: a window that closes while it is
// looked at (a box just dismissed) is only not found.
inline std::string wait_for_title(pid_t pid, const std::string& pattern, double seconds)
{
    std::string found;
    poll_until(
        [&] {
            const std::vector<std::string> windows = windows_named(pid, pattern);
            found = windows.empty() ? std::string() : windows.front();
            return !found.empty();
        },
        seconds);
    return found;
}

// Whether no visible window of `pid` whose title matches `pattern` is left (with `id`: the
// window `id` is no longer among them), polled until `seconds` have passed.
inline bool wait_for_title_gone(pid_t pid, const std::string& pattern, double seconds, const std::string& id = {})
{
    return poll_until(
        [&] {
            const std::vector<std::string> windows = windows_named(pid, pattern);
            return id.empty() ? windows.empty() : std::find(windows.begin(), windows.end(), id) == windows.end();
        },
        seconds);
}

// The X id of `window` as xdotool and xprop print it (decimal, or hexadecimal after 0x); 0, which
// names no window of a program, for a text that is not a whole number.
inline std::uint64_t window_id(const std::string& window)
{
    char* end = nullptr;
    const std::uint64_t id = std::strtoull(window.c_str(), &end, 0);
    return end == window.c_str() || *end != '\0' ? 0 : id;
}

// A window's title as UTF-8, whatever the script (_NET_WM_NAME, as the toolkit sets it).
inline std::string window_title(const std::string& window)
{
    const std::uint64_t id = window_id(window);
    return id == 0 ? std::string() : x_window_title(id);
}

// The visible windows of process `pid`: its main window, dialogs and boxes.
inline std::vector<std::string> windows_of(pid_t pid)
{
    return x_visible_windows(pid);
}

// The first visible window of process `pid` titled exactly `title` (compared as UTF-8, so any
// script), polled until `seconds` have passed; empty when none appears.
inline std::string wait_for_title_of(pid_t pid, const std::string& title, double seconds)
{
    std::string found;
    poll_until(
        [&] {
            for (const std::string& window : windows_of(pid))
                if (window_title(window) == title) {
                    found = window;
                    return true;
                }
            return false;
        },
        seconds);
    return found;
}

// Whether no visible window of `pid` is titled `title` any more, polled until `seconds` have
// passed.
inline bool wait_for_title_of_gone(pid_t pid, const std::string& title, double seconds)
{
    return poll_until(
        [&] {
            const std::vector<std::string> windows = windows_of(pid);
            return std::none_of(windows.begin(), windows.end(),
                                [&](const std::string& window) { return window_title(window) == title; });
        },
        seconds);
}

// Whether `window` is no longer visible, polled until `seconds` have passed.
inline bool wait_for_window_gone(pid_t pid, const std::string& window, double seconds)
{
    return poll_until(
        [&] {
            const std::vector<std::string> windows = windows_of(pid);
            return std::find(windows.begin(), windows.end(), window) == windows.end();
        },
        seconds);
}

inline bool window_manager_running()
{
    return command_output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
}

// Whether the window manager shows `window` maximised, polled until `seconds` have passed.
inline bool wait_until_maximised(const std::string& window, double seconds)
{
    const std::uint64_t id = window_id(window);
    return id != 0 && poll_until([&] { return x_window_maximised(id); }, seconds);
}

// Activates `window` and types the xdotool key sequence into it.
inline void send_keys(const std::string& window, const std::string& keys)
{
    run_command("xdotool windowactivate --sync " + window + " key --clearmodifiers " + keys);
}

// A click of the left button at (x, y) of the window.
inline void click(const std::string& window, int x, int y)
{
    run_command("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// Clicks (x, y) of `window` until a window of the program titled `title` shows, and returns it
// (empty when none does in two minutes): a click while a loaded machine still lays the window
// out is lost.
inline std::string click_until_titled(pid_t pid, const std::string& window, int x, int y, const std::string& title)
{
    std::string shown;
    poll_until(
        [&] {
            click(window, x, y);
            shown = wait_for_title(pid, title, 10);
            return !shown.empty();
        },
        120);
    return shown;
}

// ---- screenshots (to be looked at; nothing asserted depends on them) ----

// The whole screen as it is now.
inline void screenshot_of_screen(const std::string& name)
{
    save_screen_picture(screenshot_path(name));
}

// The whole screen once two captures in a row agree: the windows have finished laying out and
// painting (the last capture after `seconds` when the screen never rests). The captures are
// compared in memory.
inline t_x_picture settled_screen(double seconds = 30)
{
    t_x_picture previous;
    t_x_picture now;
    poll_until(
        [&] {
            previous = std::move(now);
            now = x_picture();
            return !now.empty() && now.same_as(previous);
        },
        seconds, std::chrono::milliseconds(150));
    return now;
}

// `picture` of the screen written; when it is empty (the capture failed), the screen as it is now.
inline void save_screen(const t_x_picture& picture, const std::string& name)
{
    if (!save_x_picture(picture, screenshot_path(name)))
        screenshot_of_screen(name);
}

// The whole screen once it rests (settled_screen), written.
inline void settled_screenshot(const std::string& name, double seconds = 30)
{
    save_screen(settled_screen(seconds), name);
}

inline bool mostly_light(const wxImage& image)
{
    long light = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            light += is_dark(image, x, y) ? 0 : 1;
    return 2 * light > static_cast<long>(image.GetWidth()) * image.GetHeight();
}

// The pixels of `window` as the X server shows them now; an invalid image when the server does
// not hand them over (the window is gone or partly off the screen).
inline wxImage window_image(const std::string& window)
{
    const std::uint64_t id = window_id(window);
    return id == 0 ? wxImage() : x_picture(id).image();
}

// `image`, the pixels of `window`, written as a PNG file at `path` and returned; when it is invalid
// (the server would not hand the window over: partly off the screen), the window as the screen
// shows it, photographed by ImageMagick and read back.
inline wxImage write_window_picture(const std::string& window, const wxImage& image, const std::string& path)
{
    if (save_png_picture(image, path))
        return image;
    run_command("import -window " + window + " " + path + " 2>/dev/null");
    wxImage shown;
    shown.LoadFile(path, wxBITMAP_TYPE_PNG);
    return shown;
}

// A picture of `window` once the program has painted it (a freshly mapped window is black for a
// moment), polled until `seconds` have passed.
inline void screenshot_when_painted(const std::string& window, const std::string& name, double seconds = 30)
{
    wxImage image;
    poll_until(
        [&] {
            image = window_image(window);
            return image.IsOk() && mostly_light(image);
        },
        seconds, std::chrono::milliseconds(200));
    write_window_picture(window, image, screenshot_path(name));
}

// ---- GTK file choosers ----

// Into the GTK file chooser `dialog` of `pid`, as a user types it: Ctrl+L, the whole location
// replaced by `path`, Return; `typed` (a screenshot, say) runs once the path stands typed, just
// before the first Return. Whether the chooser has closed (or another dialog has come up).
//
// While the location's completion popup stands (it comes and goes as the path is typed, late on
// a loaded machine), a Return only closes the popup: Return waits while a popup of the program
// stands, for 15 s at most (a popup of another kind may stay). A Return can still leave the
// chooser up, so it is pressed again, but only once the chooser has had ample time to close: a
// Return sent while the program still works through the one before is not lost, GTK hands it to
// the next modal dialog (a save question would take it as its Yes).
template <class t_typed = void (*)()>
bool type_path_into_chooser(pid_t pid, const std::string& dialog, const std::string& path, t_typed&& typed = [] {})
{
    std::vector<std::string> before = windows_of(pid);
    std::sort(before.begin(), before.end());
    send_keys(dialog, "ctrl+l");
    send_keys(dialog, "ctrl+a");
    run_command("xdotool windowactivate --sync " + dialog + " type --delay 30 --clearmodifiers '" + path + "'");
    const auto popups_waited_for = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    bool first = true;
    return poll_until(
        [&] {
            const std::vector<std::string> now = windows_of(pid);
            if (std::find(now.begin(), now.end(), dialog) == now.end())
                return true;
            bool popup = false;
            for (const std::string& window : now) {
                if (std::binary_search(before.begin(), before.end(), window))
                    continue;
                if (!x_window_is_popup(window_id(window)))
                    return true;
                popup = true;
            }
            if (popup && std::chrono::steady_clock::now() < popups_waited_for)
                return false;
            if (first) {
                settled_screen();
                typed();
                first = false;
            }
            send_keys(dialog, "Return");
            return wait_for_window_gone(pid, dialog, 30);
        },
        120, std::chrono::milliseconds(250));
}

// Clicks Start, the first button of `main`'s top toolbar, and waits until the run it starts has
// ended; false when no click started a run or the run did not end within two minutes. A fast run
// may end before a poll sees its progress dialog (titled `progress_title`): the run has ended
// once that dialog is gone, or once the screen has changed while no such dialog stands. A slow
// start may still be laying the frame out at the first click, so Start is clicked again while
// nothing changes. `stem` names the screenshot of the screen before the run, written only when
// the run did not end.
inline bool start_run_and_wait_for_its_end(pid_t pid, const std::string& main, const std::string& progress_title,
                                           const std::string& stem)
{
    // The ids of the progress dialogs standing now; every one of them must close.
    const auto progress_dialogs_end = [&] {
        for (const std::string& id : windows_of(pid))
            if (id != main && window_title(id) == progress_title && !wait_for_window_gone(pid, id, 120))
                return false;
        return true;
    };
    // The screen before the click, once the start-up has finished painting it.
    const t_x_picture before = settled_screen();
    bool ended = false;
    for (int attempt = 0; attempt < 3 && !ended; ++attempt) {
        click(main, 30, 30);
        bool run_ends = true;
        poll_until(
            [&] {
                bool dialog = false;
                for (const std::string& id : windows_of(pid))
                    if (id != main && window_title(id) == progress_title) {
                        dialog = true;
                        run_ends = run_ends && wait_for_window_gone(pid, id, 120);
                    }
                const t_x_picture now = x_picture();
                ended = !dialog && !now.empty() && !now.same_as(before);
                return ended || !run_ends;
            },
            10, std::chrono::milliseconds(200));
        if (!run_ends || (!ended && attempt == 2))
            save_screen(before, stem + "_before_run.png");
        if (!run_ends)
            return false;
    }
    if (!ended)
        return false;
    // Should the dialog have come up only after the screen changed, the run ends with it.
    bool late_run_ends = true;
    poll_until(
        [&] {
            late_run_ends = progress_dialogs_end();
            return !late_run_ends;
        },
        2);
    return late_run_ends;
}

// ---- the program as a child process ----

// A HOME of its own for one test's program, emptied at the start and removed at the end. The
// process id in the name keeps test programs that run side by side (on other displays) apart.
class t_program_home {
public:
    explicit t_program_home(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / ("velmora_" + name + "_" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~t_program_home()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    t_program_home(const t_program_home&) = delete;
    t_program_home& operator=(const t_program_home&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The settings folder of a start that finds its configuration root in HOME.
    std::filesystem::path settings() const { return path_ / ".config/corvane/velmora/settings"; }

private:
    std::filesystem::path path_;
};

// Settings of a start that is not the first, in English: no language question comes before the
// main window.
inline void write_later_start_settings(const std::filesystem::path& settings)
{
    std::filesystem::create_directories(settings);
    std::ofstream(settings / "interface.xml", std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<data><interface_settings><language>English</language>"
           "</interface_settings><first_start>0</first_start></data>\n";
}

// The exit status with which the sanitizers (ASan, UBSan, LeakSanitizer) end the child program on
// a report: one that the program itself never returns, so a fault in the child fails the test
// even where the test ends the program itself afterwards and never asks how it ended. The report
// is on the test program's standard error (the child's is the same).
inline constexpr int sanitizer_exit_status = 86;

// The windowed program started as a child process on the test display. A program still running
// when the object ends is killed, so a failed test leaves nothing behind on the display; one
// that a sanitizer ended fails the test.
class t_program {
public:
    t_program() = default;
    ~t_program() { kill_now(); }
    t_program(const t_program&) = delete;
    t_program& operator=(const t_program&) = delete;

    // Starts the program with `arguments` and HOME at `home`. `empty_root`: the start-up finds
    // no configuration folder (an empty VELMORA_CONFIG_ROOT) and works in `home` as its working
    // folder. The environment is built before the fork: the child only changes folder and
    // executes.
    void start(const std::filesystem::path& home, const std::vector<std::string>& arguments = {},
               bool empty_root = false)
    {
        kill_now();
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string variable(*entry);
            const std::string name = variable.substr(0, variable.find('='));
            if (name != "HOME" && name != "XDG_CONFIG_HOME" && name != "VELMORA_CONFIG_ROOT" && name != "GDK_BACKEND" &&
                name != "ASAN_OPTIONS")
                environment.push_back(variable);
        }
        // The test program's own sanitizer options, with the exit status of a report (one
        // runtime serves ASan, UBSan and LeakSanitizer; none reads this without a sanitizer).
        const char* asan_options = std::getenv("ASAN_OPTIONS");
        environment.push_back(std::string("ASAN_OPTIONS=") + (asan_options != nullptr ? asan_options : "") +
                              ":exitcode=" + std::to_string(sanitizer_exit_status));
        environment.push_back("HOME=" + home.string());
        environment.push_back("GDK_BACKEND=x11");
        if (empty_root)
            environment.push_back("VELMORA_CONFIG_ROOT=");
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::vector<std::string> words{VELMORA_BINARY};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const std::string folder = home.string();

        pid_ = fork();
        ASSERT_GE(pid_, 0) << "cannot start the program";
        if (pid_ == 0) {
            if (empty_root && chdir(folder.c_str()) != 0)
                _exit(126);
            execve(VELMORA_BINARY, argv.data(), envp.data());
            _exit(127);
        }
    }

    pid_t pid() const { return pid_; }
    bool running()
    {
        if (pid_ <= 0)
            return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_)
            return true;
        pid_ = -1;
        last_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        EXPECT_NE(last_status_, sanitizer_exit_status) << "a sanitizer ended the program: its report is on standard error";
        return false;
    }

    // The exit status once the program has ended (-2 when a signal ended it), or -1 when it
    // still runs after `seconds`.
    int wait_for_exit(double seconds)
    {
        if (pid_ <= 0 && last_status_ == -1)
            return -1;
        if (!poll_until([&] { return !running(); }, seconds, std::chrono::milliseconds(50)))
            return -1;
        return last_status_;
    }

private:
    void kill_now()
    {
        // How a program that has already ended did end (a sanitizer report fails the test).
        if (running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        last_status_ = -1;
    }

    pid_t pid_ = -1;
    int last_status_ = -1;
};

}  // namespace gui_test
