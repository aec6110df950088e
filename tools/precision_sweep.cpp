// Precision sweep: runs a build of the program in batch mode on projects at a series of
// true-shape precisions and measures each written layout on its outlines as written
// (tests/app/layout_judgement.h, the judgement of tests/app/batch_precision_test.cpp): the
// pairs of pieces deeper in each other than the precision and the deepest, the pieces in a
// sheet's hole and off their sheet, the least gaps between pieces and to the sheet beside the
// gaps the cutter asks, and the pairs whose cut paths run into each other (how much path, how
// deep its deepest point).
//
//   velmora_precision_sweep <velmora> [--precisions P,P,...] [--csv] [project.xml ...]
//     <velmora>       the program to run (any build: a release of today's code, one of a fix)
//     --precisions    the precisions to set (default 1.1e-8,1e-6,1e-4,1e-3,1e-2,0.05,0.1)
//     --csv           one CSV line per run instead of the table
//     project.xml     the projects (default: the six of the test, from tests/data)
//
// Gaps up to 1 mm wider than asked are measured; a wider least gap prints as "-". Counts are
// of faults beyond the precision (plus the validator's 2e-5 for its chords); the depths and gaps
// are as measured. Exit status: 0 when every layout holds, 1 when one does not, 2 for bad
// arguments or a run that could not be read.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "optimizer/optimization_manager.h"
#include "project/project_file.h"
#include "tests/app/child_process.h"
#include "tests/app/layout_judgement.h"

namespace fs = std::filesystem;
using namespace batch_test;

namespace {

struct t_options {
    fs::path program;
    std::vector<double> precisions{1.1e-8, 1e-6, 1e-4, 1e-3, 1e-2, 0.05, 0.1};
    bool csv = false;
    std::vector<fs::path> projects;
};

void usage() {
    std::fprintf(stderr, "usage: velmora_precision_sweep <velmora> [--precisions P,P,...] [--csv] [project.xml ...]\n");
}

std::optional<t_options> parse(int argc, char** argv) {
    t_options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--csv") {
            options.csv = true;
        } else if (a == "--precisions" && i + 1 < argc) {
            options.precisions.clear();
            std::string list = argv[++i];
            for (size_t at = 0; at <= list.size();) {
                const size_t comma = std::min(list.find(',', at), list.size());
                char* end = nullptr;
                const std::string item = list.substr(at, comma - at);
                const double value = std::strtod(item.c_str(), &end);
                if (item.empty() || *end != '\0') return std::nullopt;
                options.precisions.push_back(value);
                at = comma + 1;
            }
        } else if (a.rfind("--", 0) == 0) {
            return std::nullopt;
        } else if (options.program.empty()) {
            options.program = fs::absolute(a);
        } else {
            options.projects.push_back(fs::absolute(a));
        }
    }
    if (options.program.empty()) return std::nullopt;
    if (options.projects.empty()) {
        const fs::path data(VELMORA_TEST_DATA_DIR);
        for (const char* name : {"app/many_arcs_disc.xml", "app/many_arcs_sheet_hole.xml", "app/small_slots.xml",
                                 "app/small_outline.xml", "optimizer/crossing_arcs_corner.xml",
                                 "app/ring_arc_records.xml"})
            options.projects.push_back(data / name);
    }
    return options;
}

// A fresh folder under the system's temporary folder, removed with what it holds.
class t_run_folder {
public:
    t_run_folder() {
        std::string pattern = (fs::temp_directory_path() / "velmora_precision_sweep_XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~t_run_folder() {
        std::error_code error;
        if (!path_.empty()) fs::remove_all(path_, error);
    }
    t_run_folder(const t_run_folder&) = delete;
    t_run_folder& operator=(const t_run_folder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string number(double value, const char* format = "%.4g") {
    if (!std::isfinite(value)) return "-";
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<t_options> parsed = parse(argc, argv);
    if (!parsed) {
        usage();
        return 2;
    }
    const t_options& options = *parsed;
    if (options.csv) {
        std::printf("project,precision,placed,overlapping_pairs,deepest_overlap,pieces_in_sheet_hole,pieces_off_sheet,"
                    "deepest_excess,least_piece_gap,piece_gap_asked,least_sheet_gap,sheet_gap_asked,short_gaps,"
                    "pairs_cutting_into_each_other,longest_path_inside,deepest_path_inside,run_seconds\n");
    } else {
        std::printf("%-22s %9s %9s %14s %7s %7s %17s %17s %6s %20s %7s\n", "project", "precision", "placed",
                    "overlaps(deep)", "in_hole", "off", "piece_gap/asked", "sheet_gap/asked", "short", "paths(len,deep)",
                    "run_s");
    }
    int status = 0;
    const std::regex placed_line(R"((\d+) of (\d+) pieces placed)");
    for (const fs::path& project : options.projects) {
        const std::string text = read_file(project);
        for (const double precision : options.precisions) {
            const std::string name = project.stem().string();
            const std::string input = with_true_shape_precision(text, precision);
            t_run_folder folder;
            if (input.empty() || folder.path().empty()) {
                std::fprintf(stderr, "%s: cannot be read as a project\n", project.c_str());
                return 2;
            }
            {
                std::ofstream out(folder.path() / "in.xml", std::ios::binary);
                out << input;
            }
            const t_process_result run = run_program(options.program, {"in.xml", "out.xml"}, folder.path(), 1800.0);
            std::smatch found;
            const std::string placed =
                std::regex_search(run.out, found, placed_line) ? found[1].str() + "/" + found[2].str() : "?";
            t_optimization_manager m;
            const bool loaded = run.exited && run.exit_code == 0 &&
                                load_project((folder.path() / "out.xml").string(), m.parts, true, m.stock, true,
                                             m.technical_parameters, true, m.rectangular_results, true,
                                             m.linear_results, m.true_shape_results, true, nullptr, false) == 1;
            if (!loaded) {
                std::fprintf(stderr, "%s at %g: the run failed or its output cannot be read\n%s\n", name.c_str(),
                             precision, run.describe().c_str());
                status = 2;
                continue;
            }
            t_layout_judge judge;
            judge.tolerance = precision;
            judge.gap_reach = 1.0;
            const t_layout_measures r = judge_layout(m.true_shape_results, m.technical_parameters, judge);
            if (!r.valid() && status == 0) status = 1;
            const int short_gaps = r.short_piece_gaps + r.short_sheet_gaps;
            if (options.csv) {
                std::printf("%s,%g,%s,%d,%s,%d,%d,%s,%s,%g,%s,%g,%d,%d,%s,%s,%.2f\n", name.c_str(), precision,
                            placed.c_str(), r.overlapping_pairs, number(r.worst_overlap_depth).c_str(),
                            r.pieces_in_sheet_hole, r.pieces_off_sheet, number(r.worst_excess_depth).c_str(),
                            number(r.least_piece_gap).c_str(), r.piece_gap_asked, number(r.least_sheet_gap).c_str(),
                            r.sheet_gap_asked, short_gaps, r.pairs_cutting_in, number(r.longest_path_inside).c_str(),
                            number(r.deepest_path_inside).c_str(), run.seconds);
            } else {
                const std::string overlaps =
                    std::to_string(r.overlapping_pairs) + " (" + number(r.worst_overlap_depth) + ")";
                const std::string piece_gap = number(r.least_piece_gap) + " / " + number(r.piece_gap_asked, "%g");
                const std::string sheet_gap = number(r.least_sheet_gap) + " / " + number(r.sheet_gap_asked, "%g");
                const std::string paths = std::to_string(r.pairs_cutting_in) + " (" +
                                          number(r.longest_path_inside, "%.3g") + ", " +
                                          number(r.deepest_path_inside, "%.3g") + ")";
                std::printf("%-22s %9g %9s %14s %7d %7d %17s %17s %6d %20s %7.2f\n", name.c_str(), precision,
                            placed.c_str(), overlaps.c_str(), r.pieces_in_sheet_hole, r.pieces_off_sheet,
                            piece_gap.c_str(), sheet_gap.c_str(), short_gaps, paths.c_str(), run.seconds);
            }
            std::fflush(stdout);
        }
    }
    return status;
}
