// The GUI tests' leak check catches a leak made in an event handler. The toolkit's system
// libraries are exempt from it (lsan.supp), and LeakSanitizer exempts a leak when any frame of
// its allocation stack lies in an exempt module; a handler runs above the toolkit's event loop,
// GTK and GLib frames, so its leaks must still be reported. A program that only leaks, once from
// a timer, once from a menu command and once from a button (leak_canary_program.cpp), runs under
// the options the shards run with; each of its three leaks must be in the report and the
// program must end with the sanitizers' status. It runs twice: with the stacks the sanitizer
// records by default, which stop where the system libraries (built without frame pointers)
// begin, and with complete stacks, through GTK and GLib down to main, as a system whose
// libraries keep their frame pointers gives them.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/gui/process_support.h"

namespace {

using namespace gui_test;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool k_leak_check_built = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool k_leak_check_built = true;
#else
constexpr bool k_leak_check_built = false;
#endif
#else
constexpr bool k_leak_check_built = false;
#endif

// The canary started on the test display with this program's environment, its sanitizer
// options and `extra_leak_options` after them; its standard error goes to `report`.
pid_t start_canary(const std::filesystem::path& report, const std::string& extra_leak_options)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        const std::string name = variable.substr(0, variable.find('='));
        if (name != "ASAN_OPTIONS" && name != "LSAN_OPTIONS" && name != "GDK_BACKEND")
            environment.push_back(variable);
    }
    const char* asan = std::getenv("ASAN_OPTIONS");
    const char* lsan = std::getenv("LSAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                          ":exitcode=" + std::to_string(sanitizer_exit_status));
    environment.push_back(std::string("LSAN_OPTIONS=") + (lsan ? lsan : "") + extra_leak_options);
    environment.push_back("GDK_BACKEND=x11");
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = VELMORA_LEAK_CANARY;
    char* argv[] = {program.data(), nullptr};
    const std::string report_path = report.string();

    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(report_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, 2) < 0)
            _exit(126);
        execve(program.c_str(), argv, envp.data());
        _exit(127);
    }
    return pid;
}

// Sends the canary its menu command and its button click until it has ended (an input sent
// before the window takes it is lost; each handler leaks only once). Its exit status, -2 for a
// signal, -1 when it still ran after `seconds` (it is then killed).
int drive_canary_to_its_end(pid_t pid, const std::string& window, double seconds)
{
    int status = 0;
    bool ended = false;
    poll_until(
        [&] {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended && !window.empty()) {
                send_keys(window, "ctrl+l");
                click(window, 160, 150);
            }
            return ended;
        },
        seconds, std::chrono::milliseconds(500));
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

struct t_stack_case {
    const char* name;
    const char* extra_leak_options;
};

class leak_check : public testing::TestWithParam<t_stack_case> {};

}  // namespace

TEST_P(leak_check, reports_leaks_made_in_event_handlers)
{
    if (!k_leak_check_built)
        GTEST_SKIP() << "built without AddressSanitizer: there is no leak check";
    // The options in force are those of the CTest entry of the shards.
    const char* options = std::getenv("LSAN_OPTIONS");
    ASSERT_NE(options, nullptr) << "run through CTest: LSAN_OPTIONS names the suppressions";
    ASSERT_NE(std::string(options).find(std::string("suppressions=") + VELMORA_LSAN_SUPPRESSIONS), std::string::npos)
        << options;

    t_program_home home(std::string("leak_canary_") + GetParam().name);
    const std::filesystem::path report = home.path() / "report.txt";
    const pid_t pid = start_canary(report, GetParam().extra_leak_options);
    ASSERT_GT(pid, 0);
    const std::string window = wait_for_title(pid, "Leak canary", 60);
    const int status = drive_canary_to_its_end(pid, window, 120);
    const std::string text = bytes_of(report);
    ASSERT_FALSE(window.empty()) << "the canary's window did not come up\n" << text;
    EXPECT_EQ(status, sanitizer_exit_status) << text;
    for (const char* leak : {"Direct leak of 1111 byte(s)", "Direct leak of 2222 byte(s)", "Direct leak of 3333 byte(s)"})
        EXPECT_NE(text.find(leak), std::string::npos) << leak << " (timer, menu command, button) missing in:\n" << text;
}

INSTANTIATE_TEST_SUITE_P(stacks, leak_check,
                         testing::Values(t_stack_case{"as_recorded", ""},
                                         t_stack_case{"complete", ":fast_unwind_on_malloc=0"}),
                         [](const testing::TestParamInfo<t_stack_case>& info) { return std::string(info.param.name); });
