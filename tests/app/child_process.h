#pragma once
// A program started as a child process without a display and waited for, its output read back:
// the batch-run tests start the built program this way, and the tools that measure a program's
// runs start whichever build they are given. Nothing here depends on GoogleTest.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace batch_test {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct t_process_result {
    bool exited = false;  // ended by itself (not by a signal, not killed at the timeout)
    int exit_code = -1;
    int signal = 0;
    bool timed_out = false;
    std::string out;
    std::string err;
    double seconds = 0.0;

    // Whether anything a sanitizer or the C++ runtime prints on a fault is on standard error.
    bool sanitizer_report() const {
        return err.find("AddressSanitizer") != std::string::npos || err.find("LeakSanitizer") != std::string::npos ||
               err.find("runtime error:") != std::string::npos || err.find("terminate called") != std::string::npos;
    }
    std::string describe() const {
        std::ostringstream text;
        text << "exited " << exited << ", code " << exit_code << ", signal " << signal << ", timed out " << timed_out
             << ", " << seconds << " s\n--- stdout ---\n"
             << out << "--- stderr ---\n"
             << err.substr(0, 4000);
        return text.str();
    }
};

// A program running as a child process in a folder of its own, with the environment of this
// process minus every display variable (plus the given overrides), so that it has no display.
// Standard output and error go to temporary files that are read when it has ended.
class t_program_process {
public:
    t_program_process(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& folder,
                      const std::map<std::string, std::string>& environment = {}) {
        out_path_ = temporary_file();
        err_path_ = temporary_file();
        std::vector<std::string> argv_text{program.string()};
        argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
        std::vector<std::string> env_text;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('='));
            if (key == "DISPLAY" || key == "WAYLAND_DISPLAY" || environment.count(key) != 0) continue;
            env_text.push_back(entry);
        }
        for (const auto& [key, value] : environment) env_text.push_back(key + "=" + value);
        std::vector<char*> argv;
        for (std::string& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env_text) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string folder_text = folder.string();
        const int out_fd = ::open(out_path_.c_str(), O_WRONLY | O_TRUNC);
        const int err_fd = ::open(err_path_.c_str(), O_WRONLY | O_TRUNC);
        start_ = std::chrono::steady_clock::now();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls between fork and exec.
            if (::chdir(folder_text.c_str()) != 0) _exit(126);
            ::dup2(out_fd, 1);
            ::dup2(err_fd, 2);
            ::execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        ::close(out_fd);
        ::close(err_fd);
    }

    ~t_program_process() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        std::error_code error;
        fs::remove(out_path_, error);
        fs::remove(err_path_, error);
    }
    t_program_process(const t_program_process&) = delete;
    t_program_process& operator=(const t_program_process&) = delete;

    // Whether the child process could be made (fork succeeded).
    bool started() const { return pid_ > 0; }

    // Whether the child is still running (reaps it when it has ended).
    bool running() {
        if (pid_ <= 0 || reaped_) return false;
        const pid_t done = ::waitpid(pid_, &status_, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            end_ = std::chrono::steady_clock::now();
            return false;
        }
        return true;
    }

    // Waits until the child ends; kills it when it runs longer than `timeout_seconds` more.
    t_process_result wait(double timeout_seconds) {
        t_process_result result;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
        while (running()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status_, 0);
                reaped_ = true;
                end_ = std::chrono::steady_clock::now();
                result.timed_out = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (pid_ > 0 && !result.timed_out) {
            if (WIFEXITED(status_)) {
                result.exited = true;
                result.exit_code = WEXITSTATUS(status_);
            } else if (WIFSIGNALED(status_)) {
                result.signal = WTERMSIG(status_);
            }
        }
        result.seconds = std::chrono::duration<double>(end_ - start_).count();
        result.out = read_file(out_path_);
        result.err = read_file(err_path_);
        return result;
    }

    // When the child ended (valid once running() returned false).
    std::chrono::steady_clock::time_point end_time() const { return end_; }

private:
    static std::string temporary_file() {
        std::string pattern = (fs::temp_directory_path() / "velmora_app_test_stream_XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) ::close(fd);
        return pattern;
    }

    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
    std::string out_path_;
    std::string err_path_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point end_;
};

// Runs `program` to its end (killed after `timeout_seconds`).
inline t_process_result run_program(const fs::path& program, const std::vector<std::string>& arguments,
                                    const fs::path& folder, double timeout_seconds,
                                    const std::map<std::string, std::string>& environment = {}) {
    t_program_process child(program, arguments, folder, environment);
    return child.wait(timeout_seconds);
}

}  // namespace batch_test
