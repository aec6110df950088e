// Engine driver: reads a nesting instance, runs the true-shape engine once and prints, per
// result sheet, every placed piece (part index, item, angle, mirroring and placement), then a
// summary; every sheet is checked by the independent geometric validator.
//
//   velmora_nesting_driver [options] [instance]
//     instance           a name in bench/data/nesting (jakobs1, shapes0, shirts) or a JSON path;
//                        default jakobs1
//     --mode bins|strip  many sheets of strip height x 1.5 x the longest part side (default),
//                        or one long sheet of strip-height width (strip length = highest y)
//     --level N          optimisation level (default 1)
//     --threads N        evaluation threads (default 4)
//     --seed N           random seed (default 0)
//     --rows N           resolution = strip height / N (default 250)
//     --resolution R     the row height itself (overrides --rows)
//     --cutter D         cutter diameter (default 0)
//     --cutter-type T    0 or 1 (default 0)
//     --corner C         start corner 0..3, --direction D 0 or 1
//     --mirror           allow mirrored pieces
//     --quiet            no per-piece lines
//     --csv              one CSV line (header with --csv-header) instead of the text report
//
// Exit status: 0 when the run's layout is valid, 1 when the validator found a violation,
// 2 for bad arguments or an unreadable instance.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engines/true_shape/true_shape_optimizer.h"
#include "tests/engines/true_shape/nesting_run.h"
#include "tests/support/nesting_instance.h"

namespace {

// Turns command-line options into one timed engine run and reports what that run placed. Options
// select the instance, the sheet plan and the resolution, which are handed to the engine together
// with the cutter, corner and search settings. A capture object is attached before the engine
// starts, and afterwards the validator, the utilisation figure and both report formats read the
// sheets from that object. The engine itself is asked only for its evaluation count and its own
// timings.
struct t_options {
    std::string instance = "jakobs1";
    bool strip = false;
    int level = 1;
    int threads = 4;
    int seed = 0;
    double rows = 250.0;
    double resolution = 0.0;
    double cutter = 0.0;
    int cutter_type = 0;
    int corner = 0;
    int direction = 0;
    bool mirror = false;
    bool quiet = false;
    bool csv = false;
    bool csv_header = false;
};

// Accepts the text only if all of it is a number: "12" passes, "12mm" stops at the m, and an empty
// text leaves end at its start. The value is overwritten even when the result is false.
bool parse_number(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end && *end == '\0' && end != text;
}

// Stops at the first argument it can't accept and may leave options partly filled, so they must
// not be used after false. When an option is repeated, the last one wins.
bool parse_options(int argc, char** argv, t_options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves the loop's own i onto the value, so the loop doesn't see it again as an argument.
        // That is also why a negative value such as --seed -5 isn't taken for an unknown option.
        auto next = [&](double& value) {
            return i + 1 < argc && parse_number(argv[++i], value);
        };
        double v = 0.0;
        // Without a following value this test fails, and the argument runs down the chain to the
        // final else, which rejects it.
        if (arg == "--mode" && i + 1 < argc) {
            const std::string mode = argv[++i];
            if (mode != "bins" && mode != "strip") return false;
            options.strip = mode == "strip";
        } else if (arg == "--level") {
            if (!next(v)) return false;
            // Whole-number options are parsed as double and cut toward zero, so --level 2.7 gives
            // 2.
            options.level = static_cast<int>(v);
        } else if (arg == "--threads") {
            if (!next(v)) return false;
            options.threads = static_cast<int>(v);
        } else if (arg == "--seed") {
            if (!next(v)) return false;
            options.seed = static_cast<int>(v);
        } else if (arg == "--rows") {
            // Written as a negated comparison so that NaN, which strtod can return, is rejected
            // too; a test for <= 0 would let it through. The value is later a divisor.
            if (!next(options.rows) || !(options.rows > 0)) return false;
        } else if (arg == "--resolution") {
            // Since only positive values get in, the initial 0 keeps meaning "not given", and main
            // then derives the resolution from the row count.
            if (!next(options.resolution) || !(options.resolution > 0)) return false;
        } else if (arg == "--cutter") {
            if (!next(options.cutter)) return false;
        } else if (arg == "--cutter-type") {
            if (!next(v)) return false;
            options.cutter_type = static_cast<int>(v);
        } else if (arg == "--corner") {
            if (!next(v)) return false;
            options.corner = static_cast<int>(v);
        } else if (arg == "--direction") {
            if (!next(v)) return false;
            options.direction = static_cast<int>(v);
        } else if (arg == "--mirror") {
            options.mirror = true;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--csv") {
            options.csv = true;
        } else if (arg == "--csv-header") {
            // Asking for the header switches CSV output on as well, so --csv needn't be given with
            // it.
            options.csv = true;
            options.csv_header = true;
        } else if (!arg.empty() && arg[0] != '-') {
            // Reached only by arguments without a leading dash that weren't consumed as a value.
            // If several are given, the last one is used.
            options.instance = arg;
        } else {
            return false;
        }
    }
    return true;
}

std::string instance_path(const std::string& name) { return nesting_instance_path(name); }

}  // namespace

int main(int argc, char** argv) {
    t_options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--mode bins|strip] [--level N] [--threads N] [--seed N] "
                             "[--rows N | --resolution R] [--cutter D] [--cutter-type T] "
                             "[--corner C] [--direction D] [--mirror] [--quiet] [--csv] "
                             "[instance]\n",
                     argv[0]);
        return 2;
    }
    t_nesting_instance instance;
    const t_instance_read_result read = read_nesting_instance(instance_path(options.instance), instance);
    // The result converts to false on failure and then carries the status, the place and the
    // detail of the problem. An unreadable instance shares status 2 with bad arguments, which
    // keeps 1 for layouts that fail validation.
    if (!read) {
        std::fprintf(stderr, "cannot read %s: %s at %s: %s\n", options.instance.c_str(),
                     instance_status_name(read.status), read.where.c_str(), read.detail.c_str());
        return 2;
    }
    const nesting_run::t_sheet_plan plan =
        options.strip ? nesting_run::strip_plan(instance) : nesting_run::bin_plan(instance);
    // An explicit resolution wins over the row count. Otherwise a strip height of 40 with the
    // default 250 rows gives 40 / 250 = 0.16.
    const double resolution =
        options.resolution > 0 ? options.resolution : instance.strip_height / options.rows;

    t_true_shape_optimizer engine;
    nesting_run::t_captured_run run;
    // Must come before optimize(), because everything reported about sheets and pieces below is
    // read from run.
    nesting_run::attach_capture(engine, run);
    engine.set_optimization_level(options.level);
    engine.set_num_threads(options.threads);
    engine.set_random_seed(options.seed);
    engine.set_resolution(resolution);
    engine.set_cutter_diameter(options.cutter);
    engine.set_cutter_type(static_cast<uint8_t>(options.cutter_type));
    engine.set_starting_corner(static_cast<uint8_t>(options.corner));
    engine.set_starting_direction(static_cast<uint8_t>(options.direction));
    nesting_run::describe_instance(engine, instance, plan, options.mirror ? 1 : 0);

    // Reset right before the run, so that reading the instance and setting up the engine don't
    // count toward the peak.
    nesting_run::reset_peak_memory();
    // A steady clock never runs backwards, so a change of the system time can't distort the
    // measured duration.
    const auto start = std::chrono::steady_clock::now();
    engine.optimize();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Read before validation and reporting, so that their memory isn't charged to the engine.
    const long peak_kib = nesting_run::peak_memory_kib();

    // The gap to be checked is derived from the same cutter type and diameter the engine was
    // given; changing one side alone would judge the layout by a different rule.
    const t_validation_options validation =
        cutter_gap_options(options.cutter_type, options.cutter);
    const std::string verdict = nesting_run::validate_run(run, validation);
    // Any other text describes what was wrong. The comparison is exact, so the wording has to
    // match what validate_run returns.
    const bool valid = verdict == "valid";
    const int64_t evaluations = engine.solver.evaluation_count;
    // Measured only in strip mode; in bins mode the CSV column shows 0.
    const double strip_length = options.strip ? nesting_run::highest_placed_y(run) : 0.0;

    if (options.csv) {
        if (options.csv_header)
            std::printf("instance,mode,level,threads,seed,resolution,cutter_type,cutter,sheets,"
                        "pieces,piece_total,utilisation,strip_length,seconds,evaluations,"
                        "evaluations_per_second,peak_kib,valid\n");
        // The 18 values follow the order of the header above, so a new column has to be added at
        // the same position in both. The rate is evaluations per second, for example 5000 in 2.5 s
        // gives 2000.0, and is reported as 0 when the measured time is 0, which avoids a division
        // by zero.
        std::printf("%s,%s,%d,%d,%d,%g,%d,%g,%zu,%d,%d,%.6f,%.6f,%.3f,%lld,%.1f,%ld,%d\n",
                    instance.name.c_str(), options.strip ? "strip" : "bins", options.level,
                    options.threads, options.seed, resolution, options.cutter_type, options.cutter,
                    run.sheets.size(), run.placed_piece_count, instance.piece_count(),
                    nesting_run::utilisation(run), strip_length, seconds,
                    static_cast<long long>(evaluations),
                    seconds > 0 ? static_cast<double>(evaluations) / seconds : 0.0, peak_kib,
                    valid ? 1 : 0);
    } else {
        std::printf("instance %s: %d pieces, strip height %g; %s of %g x %g, resolution %g\n",
                    instance.name.c_str(), instance.piece_count(), instance.strip_height,
                    options.strip ? "one long sheet" : "sheets", plan.sheet_width,
                    plan.sheet_height, resolution);
        for (size_t i = 0; i < run.sheets.size(); ++i) {
            const nesting_run::t_captured_sheet& sheet = run.sheets[i];
            // The first number is the position in the captured run, the second the index the
            // engine recorded for the sheet.
            std::printf("sheet %zu (sheet record %d): %d pieces, placed area %g\n", i,
                        sheet.result.sheet_index, sheet.result.piece_count,
                        sheet.result.placed_area);
            // Comes after the sheet line, so quiet output still lists every sheet and drops only
            // its pieces.
            if (options.quiet) continue;
            for (const t_result_piece& piece : sheet.pieces) {
                std::printf("  part %3d  item %2d  angle %6.1f  mirrored %d  offset (%.6f, %.6f)\n",
                            piece.part_index, piece.part_tag, piece.angle, piece.mirrored,
                            piece.offset_x, piece.offset_y);
            }
        }
        // Ends without a newline so that the strip length can join the same line; the next printf
        // begins with the line break.
        std::printf("sheets used %zu, pieces placed %d of %d, utilisation %.4f", run.sheets.size(),
                    run.placed_piece_count, instance.piece_count(), nesting_run::utilisation(run));
        if (options.strip) std::printf(", strip length %.4f", strip_length);
        std::printf("\nwall time %.3f s, %lld evaluations (%.1f per second), peak memory %ld KiB\n",
                    seconds, static_cast<long long>(evaluations),
                    seconds > 0 ? static_cast<double>(evaluations) / seconds : 0.0, peak_kib);
        // These two times are the engine's own figures, whereas the wall time above is measured
        // around the whole optimize() call.
        std::printf("preparation %.3f s, search %.3f s\n", engine.solver.preparation_seconds,
                    engine.solver.search_seconds);
        // Prints the full verdict, so a violation is described here, while the CSV line reduces it
        // to 0 or 1.
        std::printf("validator: %s\n", verdict.c_str());
    }
    return valid ? 0 : 1;
}
