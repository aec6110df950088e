// Runs the rectangular engine on the classic bin-packing instances of bench/data/rect/ through
// the optimisation manager, as the batch run does, and judges every layout with the independent
// validator: the engine's layouts (integer units) through a wrapper of the results hook, and the
// result sheets (real units, board frame) after the run.
//
//   velmora_rect_driver [options] INSTANCE...     e.g. berkey1987/Class_01.2bp_20_1
//   velmora_rect_driver [options] --all --csv out.csv
// Options: --strategy N (0), --stages N (3), --direction N (0), --single (strips of one piece),
// --strips-first (cut all strips first), --level N (1), --seed N (0), --kerf X (0), --trim X (0, all four
// sides), --rotate (allow turning), --stop-after-ms T (ask for a stop T ms into each run),
// --data DIR (default: the repository's bench/data/rect/data/rectangle), --limit N (first N).
// Prints one line per instance and a summary; exit code 1 when any layout is invalid.
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "optimizer/optimization_manager.h"
#include "optimizer/rectangular_feeding.h"
#include "optimizer/run_driver.h"
#include "tests/support/rect_layout_validator.h"
#include "tests/support/rect_result_layouts.h"

namespace {

using t_clock = std::chrono::steady_clock;

// Settings of one invocation, shared by every instance. In stop_after_ms and limit a negative
// value means the option is off, so 0 stays usable: it asks for a stop at the first poll, or keeps
// no instances.
struct t_options {
    int strategy = 0;
    int stages = 3;
    int direction = 0;
    bool single = false;
    bool strips_first = false;
    int level = 1;
    int seed = 0;
    double kerf = 0;
    double trim = 0;
    bool rotate = false;
    double stop_after_ms = -1;
    int limit = -1;
    bool all = false;
    std::string csv;
    // Two parent_path calls climb from tools/rect_driver.cpp to the repository root. __FILE__ is
    // fixed when the tool is compiled, so a tool used without that source tree needs --data.
    std::filesystem::path data = std::filesystem::path(__FILE__).parent_path().parent_path() / "bench" / "data" /
                                 "rect" / "data" / "rectangle";
    std::vector<std::string> instances;
};

struct t_item {
    long width = 0;   // along x
    long height = 0;  // along y
};

// Appends the data rows to rows and returns false only when the file cannot be opened. The first
// line is dropped as the header whatever it holds, and fields are split at each comma with no
// handling of quotes.
bool read_csv_rows(const std::filesystem::path& path, std::vector<std::vector<std::string>>& rows) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF file on the line, where it would become
        // part of the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (header) {
            header = false;
            continue;
        }
        if (line.empty()) continue;
        std::vector<std::string> fields;
        // Splitting this way yields no field after a trailing comma: "a,b," gives two fields, not
        // three. The size checks of the callers count on what is really there.
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, ',')) fields.push_back(field);
        rows.push_back(fields);
    }
    return true;
}

// Serves both the items and the bins file. Column 0 is ignored, columns 1 and 2 become width and
// height, and rows with fewer than three fields are skipped.
bool read_items(const std::filesystem::path& path, std::vector<t_item>& items) {
    std::vector<std::vector<std::string>> rows;
    if (!read_csv_rows(path, rows)) return false;
    for (const auto& r : rows)
        if (r.size() >= 3) items.push_back({std::stol(r[1]), std::stol(r[2])});
    return true;
}

// Maps instance names to the best known sheet counts, keeping only names that contain "2bp". The
// map is sorted, so --all runs its instances in name order, and the last of any repeated rows
// wins.
std::map<std::string, long> read_best(const std::filesystem::path& path) {
    std::map<std::string, long> best;
    std::vector<std::vector<std::string>> rows;
    // The result is not checked: a table that cannot be opened leaves the map empty, and main then
    // shows -1 for its values.
    read_csv_rows(path, rows);
    for (const auto& r : rows)
        if (r.size() >= 2 && r[0].find("2bp") != std::string::npos) best[r[0]] = std::stol(r[1]);
    return best;
}

// What main prints and totals for one instance. Any entry in violations makes the instance invalid
// and the exit code 1, while entries in unordered are reported without changing it.
struct t_outcome {
    std::string instance;
    int items = 0;
    long sheets = 0;
    long area_bound = 0;
    int placed = 0;
    double seconds = 0;
    // Stays -1 when no latency was measured, which keeps the instance out of the mean and maximum.
    double stop_latency_ms = -1;
    std::vector<std::string> violations;
    std::vector<std::string> unordered;
    int max_stages = 0;          // strategy 2: the most stages any sheet needs
    int sheets_over_stages = 0;  // strategy 2: sheets needing more than the stages asked for
};

// What the results-hook wrapper of one run sees.
struct t_probe {
    // Not owned. The manager and the probe are both locals of run_instance, and the hook reaches
    // them through raw pointers, so both have to outlive the run.
    t_optimization_manager* manager = nullptr;
    int stages = 0;
    bool first_along_x = true;
    int max_stages = 0;
    int sheets_over_stages = 0;
    // Both times start at the clock's epoch, so a hook that was never called cannot compare as
    // later than a stop request.
    t_clock::time_point stop_requested{};
    t_clock::time_point hook_called{};
    bool stop_sent = false;
    t_rv_report engine_report;
};

// Results hook of the engine; user_data must be the t_probe of the current run. It copies the
// engine's integer layouts into the validator's types, judges them, and only then hands control to
// the manager's own results handler, so the judgement sees the layouts before the manager converts
// them.
void judge_then_convert(void* user_data) {
    t_probe& probe = *static_cast<t_probe*>(user_data);
    // Taken before any copying or judging, so that the validator's work is not counted as stop
    // latency.
    probe.hook_called = t_clock::now();
    t_rectangular_optimizer& engine = *probe.manager->rectangular_engine;
    t_rv_problem problem;
    problem.kerf = engine.parameters.kerf;
    // One demand per engine piece, in the engine's order. Equal parts are not merged again here.
    for (const t_rect_input_piece& p : engine.pieces)
        problem.demands.push_back({double(p.length), double(p.width), p.can_rotate, p.grain, 1});
    std::vector<t_rv_layout> layouts;
    for (int32_t j = 0; j < engine.layout_count(); ++j) {
        const t_rect_layout& l = *engine.layout(j);
        const t_rect_input_sheet& s = *engine.layout_sheet(l);
        // The sheet is filled by position: length, width, then the trims as left, bottom, right,
        // top. Reordering them would shift the area the layout is judged against without a compile
        // error.
        t_rv_layout v;
        v.sheet = {double(s.length), double(s.width), double(s.trim_left), double(s.trim_bottom),
                   double(s.trim_right), double(s.trim_top), s.grain, {}};
        for (const t_rect_piece& p : l.pieces)
            v.pieces.push_back({{double(p.x1), double(p.y1), double(p.x2), double(p.y2)}, p.index, p.rotated != 0});
        for (const t_rect_cut& c : l.cuts)
            v.cuts.push_back({double(c.x1), double(c.y1), double(c.x2), double(c.y2), double(c.thickness)});
        for (const t_free_rect& r : l.free_rects) v.free_rects.push_back({double(r.x1), double(r.y1), double(r.x2), double(r.y2)});
        v.cuts_ordered = l.cuts_ordered != 0;
        v.has_cuts = !engine.follow_contour;  // contour layouts have no cuts
        // The stages are worked out from the placed rectangles and the kerf, not taken from the
        // engine's own claim. With 3 stages asked and sheets needing 2, 3 and 4, max_stages
        // becomes 4 and sheets_over_stages 1.
        if (engine.multi_stage) {
            std::vector<t_rv_rect> rects;
            for (const t_rv_piece& p : v.pieces) rects.push_back(p.rect);
            const int32_t need = least_stages(rects, probe.first_along_x, double(engine.parameters.kerf), 0);
            probe.max_stages = std::max(probe.max_stages, need);
            if (need > probe.stages) ++probe.sheets_over_stages;
        }
        layouts.push_back(std::move(v));
    }
    probe.engine_report = validate_rect_layouts(problem, layouts);
    // This hook occupies the engine's only results_hook slot, so the manager's handler has to be
    // called from here; run_instance reads the manager's result sheets afterwards.
    on_rectangular_results(probe.manager);
}

// Runs one instance from its two CSV files to a judged outcome. It builds parts, one stock row and
// parameters in a fresh manager, installs the hook, runs, and then adds a second judgement of the
// result sheets to the one the hook made. Nothing carries over between instances.
t_outcome run_instance(const t_options& o, const std::string& name) {
    t_outcome out;
    out.instance = name;
    std::vector<t_item> items, bins;
    // An unreadable instance is reported as a violation, so it counts as invalid instead of being
    // passed over. The check for empty bins also protects the uses of bins[0] below.
    if (!read_items(o.data / (name + "_items.csv"), items) || !read_items(o.data / (name + "_bins.csv"), bins) ||
        bins.empty()) {
        out.violations.push_back("cannot read the instance");
        return out;
    }
    out.items = static_cast<int>(items.size());
    double area = 0;
    for (const t_item& it : items) area += double(it.width) * it.height;
    // Lower bound on sheets from area alone, ignoring kerf and using the first bin. Items covering
    // 250 on bins of 10 by 10 give 2.5, so 3 sheets. The 1e-9 keeps a quotient that rounding left
    // a hair above a whole number from being raised to the next one.
    out.area_bound = static_cast<long>(std::ceil(area / (double(bins[0].width) * bins[0].height) - 1e-9));

    t_optimization_manager m;
    // Equal sizes become one part row with a quantity, and order keeps first appearance, which the
    // sorted map would lose. Items 30x20, 10x40, 30x20 give a row 30x20 with quantity 2, then
    // 10x40 with quantity 1. A 20x30 item stays a row of its own, even with --rotate.
    std::map<std::pair<long, long>, int> merged;
    std::vector<std::pair<long, long>> order;
    for (const t_item& it : items) {
        const auto key = std::make_pair(it.width, it.height);
        // The postfix increment yields the count before this item, and a new key starts at 0, so a
        // size enters order only once.
        if (merged[key]++ == 0) order.push_back(key);
    }
    for (const auto& key : order) {
        t_part_row row;
        row.material = t_wide_string::from_utf8("bench");
        row.length = t_mixed_number::from_double(double(key.first));
        row.width = t_mixed_number::from_double(double(key.second));
        row.quantity = merged[key];
        row.allow_rotation = o.rotate ? 1 : 0;
        // Read before push_back, so it equals the position the row is about to take.
        row.row_index = static_cast<int32_t>(m.parts.items.size());
        m.parts.items.push_back(row);
    }
    t_stock_row sheet;
    sheet.material = t_wide_string::from_utf8("bench");
    // The sheet is enlarged by the trim on both sides so that the usable area stays the size of
    // the bin. A bin width of 100 with a trim of 5 becomes a sheet length of 110.
    sheet.length = t_mixed_number::from_double(double(bins[0].width) + 2 * o.trim);
    sheet.width = t_mixed_number::from_double(double(bins[0].height) + 2 * o.trim);
    sheet.trim_top = sheet.trim_left = sheet.trim_bottom = sheet.trim_right = t_mixed_number::from_double(o.trim);
    // One sheet per item is enough stock whenever each item fits the bin, so the sheet count is
    // not capped by supply.
    sheet.quantity = static_cast<int32_t>(items.size());
    sheet.row_index = 0;
    m.stock.items.push_back(sheet);
    t_rectangular_parameters& r = m.technical_parameters.rectangular;
    r.which_optimization_engine = o.strategy;
    r.optimization_level = o.level;
    r.random_seed = o.seed;
    r.cutter_thickness = t_mixed_number::from_double(o.kerf);
    r.number_of_stages = o.stages;
    r.first_direction_multi_stages = static_cast<int8_t>(o.direction);
    r.single_piece_strips = o.single ? 1 : 0;
    r.cut_all_strips_first = o.strips_first ? 1 : 0;

    t_probe probe;
    probe.manager = &m;
    probe.stages = o.stages;
    // Only direction 1 starts across x; any other value is judged as starting along x.
    probe.first_along_x = o.direction != 1;
    // Has to be in place before run_optimization, since the layouts are judged only through this
    // hook.
    m.rectangular_engine->results_hook = {judge_then_convert, &probe};
    const t_clock::time_point start = t_clock::now();
    // The callback is polled during the run, so a stop goes out at the first poll at or after the
    // asked time, not exactly on it. stop_sent limits it to one request.
    run_optimization(m, [&] {
        if (o.stop_after_ms < 0 || probe.stop_sent) return;
        const double ms = std::chrono::duration<double, std::milli>(t_clock::now() - start).count();
        if (ms >= o.stop_after_ms) {
            probe.stop_sent = true;
            // Stamped before the request, so the latency includes the request call itself.
            probe.stop_requested = t_clock::now();
            m.request_stop();
        }
    });
    out.seconds = std::chrono::duration<double>(t_clock::now() - start).count();
    // A hook that ran before the stop request says nothing about how fast the engine reacts, so
    // the latency then stays -1.
    if (probe.stop_sent && probe.hook_called > probe.stop_requested)
        out.stop_latency_ms = std::chrono::duration<double, std::milli>(probe.hook_called - probe.stop_requested).count();
    // One result entry can stand for several equal sheets: entries with quantities 3 and 1 count
    // as 4 sheets.
    for (const t_rectangular_sheet_result& s : m.rectangular_results) out.sheets += s.quantity;
    out.max_stages = probe.max_stages;
    out.sheets_over_stages = probe.sheets_over_stages;
    out.violations = probe.engine_report.violations;
    out.unordered = probe.engine_report.unordered;
    // The result sheets in real units; a replay finding there repeats the engine's (reported apart).
    std::vector<t_rv_layout> results;
    for (const t_rectangular_sheet_result& s : m.rectangular_results) {
        results.push_back(rect_results::layout_of(s, false));
        // The order of cuts was already judged on the engine's layouts, so it is not claimed again
        // here.
        results.back().cuts_ordered = false;
        results.back().has_cuts = o.strategy != 1;
    }
    const t_rv_report real = validate_rect_layouts(rect_results::problem_of(m.parts.items, o.kerf), results);
    // The prefix tells a fault of the converted sheets from one found in the engine's own layouts.
    for (const std::string& v : real.violations) out.violations.push_back("result sheets: " + v);
    out.placed = real.placed;
    return out;
}

// Takes the two characters after "Class_", so berkey1987/Class_01.2bp_20_1 gives "01". Names
// without that marker are grouped under "?".
std::string class_of(const std::string& name) {
    const size_t at = name.find("Class_");
    return at == std::string::npos ? "?" : name.substr(at + 6, 2);
}

}  // namespace

int main(int argc, char** argv) {
    t_options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances i past the value, so the loop does not read it again as an option or an
        // instance name.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--strategy") o.strategy = std::atoi(next().c_str());
        else if (a == "--stages") o.stages = std::atoi(next().c_str());
        else if (a == "--direction") o.direction = std::atoi(next().c_str());
        else if (a == "--single") o.single = true;
        else if (a == "--strips-first") o.strips_first = true;
        else if (a == "--level") o.level = std::atoi(next().c_str());
        else if (a == "--seed") o.seed = std::atoi(next().c_str());
        else if (a == "--kerf") o.kerf = std::atof(next().c_str());
        else if (a == "--trim") o.trim = std::atof(next().c_str());
        else if (a == "--rotate") o.rotate = true;
        else if (a == "--stop-after-ms") o.stop_after_ms = std::atof(next().c_str());
        else if (a == "--limit") o.limit = std::atoi(next().c_str());
        else if (a == "--all") o.all = true;
        else if (a == "--csv") o.csv = next();
        else if (a == "--data") o.data = next();
        else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        } else o.instances.push_back(a);
    }
    // Turning pieces can lower the sheet count, so --rotate compares against different reference
    // tables.
    const auto best_guillotine = read_best(o.data / (o.rotate ? "data_bin_packing_3nhr.csv" : "data_bin_packing_3nho.csv"));
    const auto best_free = read_best(o.data / (o.rotate ? "data_bin_packing_rotation.csv" : "data_bin_packing_oriented.csv"));
    if (o.all)
        for (const auto& [name, value] : best_guillotine) o.instances.push_back(name);
    // Applied after --all has added its names, so the limit covers named and added instances
    // together.
    if (o.limit >= 0 && static_cast<size_t>(o.limit) < o.instances.size()) o.instances.resize(static_cast<size_t>(o.limit));

    std::FILE* csv = o.csv.empty() ? nullptr : std::fopen(o.csv.c_str(), "w");
    if (csv)
        std::fprintf(csv, "instance,class,items,sheets,best_guillotine,best_free,area_bound,placed,seconds,stop_latency_ms,valid,unordered\n");
    struct t_totals {
        long sheets = 0, guillotine = 0, free = 0, bound = 0, items = 0, placed = 0, instances = 0;
        double seconds = 0;
    };
    std::map<std::string, t_totals> per_class;
    t_totals total;
    int invalid = 0, unordered = 0, most_stages = 0, over_stages = 0;
    double max_latency = -1, sum_latency = 0;
    int latencies = 0;
    for (const std::string& name : o.instances) {
        const t_outcome out = run_instance(o, name);
        // -1 marks an instance the reference table does not list.
        const long g = best_guillotine.count(name) ? best_guillotine.at(name) : -1;
        const long f = best_free.count(name) ? best_free.at(name) : -1;
        const bool valid = out.violations.empty();
        invalid += valid ? 0 : 1;
        most_stages = std::max(most_stages, out.max_stages);
        over_stages += out.sheets_over_stages;
        unordered += out.unordered.empty() ? 0 : 1;
        std::printf("%-40s items %4d sheets %4ld best %4ld free %4ld bound %4ld placed %4d %8.3f s%s%s\n", name.c_str(),
                    out.items, out.sheets, g, f, out.area_bound, out.placed, out.seconds, valid ? "" : "  INVALID",
                    out.unordered.empty() ? "" : "  (cuts unordered)");
        for (const std::string& v : out.violations) std::printf("    %s\n", v.c_str());
        for (const std::string& v : out.unordered) std::printf("    unordered: %s\n", v.c_str());
        if (out.stop_latency_ms >= 0) {
            max_latency = std::max(max_latency, out.stop_latency_ms);
            sum_latency += out.stop_latency_ms;
            ++latencies;
        }
        if (csv)
            std::fprintf(csv, "%s,%s,%d,%ld,%ld,%ld,%ld,%d,%.4f,%.3f,%d,%d\n", name.c_str(), class_of(name).c_str(), out.items,
                         out.sheets, g, f, out.area_bound, out.placed, out.seconds, out.stop_latency_ms, valid ? 1 : 0,
                         out.unordered.empty() ? 0 : 1);
        // The same sums go to the class and to the grand total, so the two cannot drift apart.
        for (t_totals* t : {&per_class[class_of(name)], &total}) {
            t->sheets += out.sheets;
            t->guillotine += g;
            t->free += f;
            t->bound += out.area_bound;
            t->items += out.items;
            t->placed += out.placed;
            t->seconds += out.seconds;
            ++t->instances;
        }
    }
    if (csv) std::fclose(csv);
    std::printf("\n%-6s %9s %7s %9s %7s %7s %9s %10s\n", "class", "instances", "sheets", "guillotine", "free", "bound",
                "placed", "seconds");
    for (const auto& [c, t] : per_class)
        std::printf("%-6s %9ld %7ld %9ld %7ld %7ld %4ld/%-4ld %10.2f\n", c.c_str(), t.instances, t.sheets, t.guillotine, t.free,
                    t.bound, t.placed, t.items, t.seconds);
    std::printf("%-6s %9ld %7ld %9ld %7ld %7ld %4ld/%-4ld %10.2f\n", "total", total.instances, total.sheets, total.guillotine,
                total.free, total.bound, total.placed, total.items, total.seconds);
    // The peak covers the whole process, so it reflects the most demanding instance rather than
    // the last. Linux gives ru_maxrss in KiB, hence the division by 1024 for MiB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("invalid layouts: %d, instances with unordered cuts: %d, peak memory %.1f MiB\n", invalid, unordered,
                usage.ru_maxrss / 1024.0);
    if (o.strategy == 2)
        std::printf("stages: the most any sheet needs %d (asked %d); layouts needing more: %d\n", most_stages, o.stages,
                    over_stages);
    // Also keeps the mean from dividing by zero when no stop was measured.
    if (latencies > 0)
        std::printf("stop latency: mean %.3f ms, max %.3f ms over %d runs\n", sum_latency / latencies, max_latency, latencies);
    return invalid == 0 ? 0 : 1;
}
