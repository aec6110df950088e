#pragma once
// Helpers of the batch-run tests: a scratch folder per test, the built program started as a
// child process without a display (child_process.h), files read back, projects loaded back and
// the nested sheets of a project checked with the independent validator (the judgement of a
// layout within a tolerance is layout_judgement.h).
#include <gtest/gtest.h>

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
#include "tests/app/child_process.h"
#include "tests/app/layout_judgement.h"
#include "tests/support/nesting_validator.h"

namespace batch_test {

namespace fs = std::filesystem;

// The error file a batch run writes when it cannot read its input project.
inline constexpr const char* k_error_file_text = "2023.2.1.0.beta\nERROR: Cannot open input file!\n";

inline fs::path velmora_binary() { return fs::path(VELMORA_BINARY); }
inline fs::path examples_dir() { return fs::path(VELMORA_EXAMPLES_DIR); }
inline fs::path data_dir() { return fs::path(VELMORA_TEST_DATA_DIR) / "app"; }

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

// The built program as a child process (see t_program_process).
class t_child_process : public t_program_process {
public:
    t_child_process(const std::vector<std::string>& arguments, const fs::path& folder,
                    const std::map<std::string, std::string>& environment = {})
        : t_program_process(velmora_binary(), arguments, folder, environment) {
        if (!started()) ADD_FAILURE() << "cannot start " << velmora_binary();
    }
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
        for (const t_nested_piece& piece : sheet.pieces) pieces.push_back(layout_piece_of(piece, ts.allow_part_in_part != 0));
        t_validation_report report = validate_nesting(layout_sheet_of(sheet), pieces, options);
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
