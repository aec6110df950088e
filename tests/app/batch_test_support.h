#pragma once
// Helpers of the batch-run tests: a scratch folder per test, the built program started as a
// child process without a display, files read back, projects loaded back and the nested
// sheets of a project checked with the independent validator.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "optimizer/optimization_manager.h"
#include "project/project_file.h"
#include "tests/support/nesting_validator.h"

extern char** environ;

namespace batch_test {

namespace fs = std::filesystem;

// The error file a batch run writes when it cannot read its input project.
inline constexpr const char* k_error_file_text = "2023.2.1.0.beta\nERROR: Cannot open input file!\n";

inline fs::path velmora_binary() { return fs::path(VELMORA_BINARY); }
inline fs::path examples_dir() { return fs::path(VELMORA_EXAMPLES_DIR); }
inline fs::path data_dir() { return fs::path(VELMORA_TEST_DATA_DIR) / "app"; }

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Replaces the first occurrence of `from`; fails the test when there is none.
inline std::string replace_once(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "not found: " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

inline size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// A fresh empty folder under the system's temporary folder, removed with everything in it.
class t_scratch_dir {
public:
    t_scratch_dir() {
        std::string pattern = (fs::temp_directory_path() / "velmora_app_test_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a scratch folder";
        path_ = pattern;
    }
    ~t_scratch_dir() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    t_scratch_dir(const t_scratch_dir&) = delete;
    t_scratch_dir& operator=(const t_scratch_dir&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

    // The names of the entries of the folder, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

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

// The program running as a child process in a folder of its own, with the environment of the
// tests minus every display variable (plus the given overrides), so that it has no display.
// Standard output and error go to temporary files that are read when it has ended.
class t_child_process {
public:
    t_child_process(const std::vector<std::string>& arguments, const fs::path& folder,
                    const std::map<std::string, std::string>& environment = {}) {
        out_path_ = temporary_file();
        err_path_ = temporary_file();
        std::vector<std::string> argv_text{velmora_binary().string()};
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
        if (pid_ < 0) ADD_FAILURE() << "cannot start " << argv_text[0];
    }

    ~t_child_process() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        std::error_code error;
        fs::remove(out_path_, error);
        fs::remove(err_path_, error);
    }
    t_child_process(const t_child_process&) = delete;
    t_child_process& operator=(const t_child_process&) = delete;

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

// Runs the program to its end (killed after `timeout_seconds`).
inline t_process_result run_velmora(const std::vector<std::string>& arguments, const fs::path& folder,
                                    double timeout_seconds = 300.0,
                                    const std::map<std::string, std::string>& environment = {}) {
    t_child_process child(arguments, folder, environment);
    return child.wait(timeout_seconds);
}

// A project read back with every section the batch writes (parts, stock, parameters and both
// kinds of sheet results).
struct t_loaded_project {
    bool ok = false;
    std::unique_ptr<t_optimization_manager> manager = std::make_unique<t_optimization_manager>();
};

inline t_loaded_project load_project_file(const fs::path& path) {
    t_loaded_project loaded;
    t_optimization_manager& m = *loaded.manager;
    loaded.ok = load_project(path.string(), m.parts, true, m.stock, true, m.technical_parameters, true,
                             m.rectangular_results, true, m.linear_results, m.true_shape_results, true, nullptr,
                             false) == 1;
    return loaded;
}

inline int64_t pieces_on_sheets(const t_nested_sheet_list& sheets) {
    int64_t total = 0;
    for (const t_nested_sheet& sheet : sheets) total += static_cast<int64_t>(sheet.num_pieces()) * sheet.quantity;
    return total;
}

// Runs the batch from `in` to `out` in `folder`, expecting it to end well and to place all
// `pieces`, and reads the output back; when it reads, its sheets must hold every piece. The
// caller judges the sheets.
inline t_loaded_project run_placing_every_piece(const fs::path& folder, const std::string& in, const std::string& out,
                                                int64_t pieces) {
    const t_process_result run = run_velmora({in, out}, folder, 300.0);
    EXPECT_TRUE(run.exited && run.exit_code == 0) << run.describe();
    const std::string placed = std::to_string(pieces) + " of " + std::to_string(pieces) + " pieces placed";
    EXPECT_NE(run.out.find(placed), std::string::npos) << run.out;
    t_loaded_project loaded = load_project_file(folder / out);
    EXPECT_TRUE(loaded.ok) << out;
    if (loaded.ok) EXPECT_EQ(pieces_on_sheets(loaded.manager->true_shape_results), pieces) << out;
    return loaded;
}

inline int64_t quantity_demanded(const t_parts_list& parts) {
    int64_t total = 0;
    for (const t_part_row& row : parts.items)
        if (row.use_it != 0 && row.quantity > 0) total += row.quantity;
    return total;
}

// The sample project keeps one arc as it was typed, with an end point that does not lie on
// its circle (its part with the arc corner). The program reads such an arc with the radius of
// its start point and the angle of its end point: it runs along that circle to the point at the
// end's angle, and the outline goes on straight from there to the end vertex. The validator,
// which refuses an arc that does not close, gets exactly that path.
inline void split_arcs_that_miss_their_end(t_layout_shape& shape) {
    if (shape.kind != t_layout_shape::t_kind::polygon || shape.edges.empty()) return;
    std::vector<t_layout_point> vertices;
    std::vector<t_layout_edge> edges;
    const size_t n = shape.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const t_layout_point& a = shape.vertices[i];
        const t_layout_point& b = shape.vertices[(i + 1) % n];
        const t_layout_edge& edge = shape.edges[i];
        vertices.push_back(a);
        edges.push_back(edge);
        if (!edge.is_arc) continue;
        const double ra = std::hypot(a.x - edge.centre.x, a.y - edge.centre.y);
        const double rb = std::hypot(b.x - edge.centre.x, b.y - edge.centre.y);
        if (std::fabs(ra - rb) <= 1e-6 || rb <= 0.0) continue;
        vertices.push_back({edge.centre.x + (b.x - edge.centre.x) * ra / rb,
                            edge.centre.y + (b.y - edge.centre.y) * ra / rb});
        edges.push_back(t_layout_edge{});
    }
    shape.vertices = std::move(vertices);
    shape.edges = std::move(edges);
}

// Every nested sheet checked by the validator: pieces inside the sheet and outside its holes,
// no overlaps, piece holes open to other pieces as the parameters allow, and the gaps the
// cutter settings promise. Returns one text per invalid sheet.
// Arcs are checked as polylines within `arc_deviation` of the true arc, on the conservative side
// (an overlap or an excess that is there is never missed). The default 1e-5 keeps a run of the
// validator over a whole example within seconds under the sanitizers (its finest setting takes
// minutes there); measured gaps may then read up to 2e-5 short, so the gap tolerance allows
// that much. With `judge_layout_only`,
// pieces whose own outline cannot be measured (an empty polygon or a circle without radius
// read from a hostile file) are not reported: only how the pieces lie is judged.
inline std::vector<std::string> invalid_sheets(const t_nested_sheet_list& sheets,
                                               const t_technical_parameters& parameters,
                                               bool judge_layout_only = false, double arc_deviation = 1e-5) {
    std::vector<std::string> problems;
    const t_true_shape_parameters& ts = parameters.true_shape;
    t_validation_options options = cutter_gap_options(ts.cutter_type, ts.cutter_diameter);
    options.arc_deviation = arc_deviation;
    options.gap_tolerance = std::max(options.gap_tolerance, 2.0 * arc_deviation + 1e-6);
    for (size_t i = 0; i < sheets.size(); ++i) {
        const t_nested_sheet& sheet = sheets[i];
        std::vector<t_layout_piece> pieces;
        for (const t_nested_piece& piece : sheet.pieces) {
            std::vector<t_hole> holes = piece.holes;
            for (t_hole& hole : holes) hole.parts_inside_allowed = ts.allow_part_in_part;
            t_layout_piece layout = layout_piece_from(piece.main_shape, holes);
            split_arcs_that_miss_their_end(layout.outline);
            for (t_layout_hole& hole : layout.holes) split_arcs_that_miss_their_end(hole.shape);
            pieces.push_back(std::move(layout));
        }
        t_layout_sheet layout_sheet = layout_sheet_from(sheet.main_shape, sheet.holes);
        split_arcs_that_miss_their_end(layout_sheet.outline);
        for (t_layout_shape& hole : layout_sheet.holes) split_arcs_that_miss_their_end(hole);
        t_validation_report report = validate_nesting(layout_sheet, pieces, options);
        if (judge_layout_only) {
            std::erase_if(report.violations, [](const t_violation& v) {
                return v.kind == t_violation_kind::invalid_shape && v.piece >= 0;
            });
        }
        if (!report.valid()) problems.push_back("sheet " + std::to_string(i) + ": " + report.describe());
    }
    return problems;
}

}  // namespace batch_test
