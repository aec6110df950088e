// Runs the bar engine over the benchmark instances in bench/data/linear and prints one CSV
// row per instance (name, set, bars, optimum, ffd, seconds, winning step, checker faults) and
// a summary per set: instances, optimal, within one bar, Σ bars against Σ optimum and
// Σ first-fit decreasing, seconds.
//
//   velmora_linear_driver [--level N] [--set TEXT] [--name TEXT] [--data FOLDER] [--quiet]
//   velmora_linear_driver --project FILE [--out FILE]
//   velmora_linear_driver --generated [--level N]
//
// --stop-after S asks every run to stop S seconds in (from the engine's progress hooks) and
// reports the stop latency. --generated runs two generated sets instead of the files: perfect
// fits with a kerf (bars of 6000 cut into 2 to 6 pieces with Σ + (k − 1)·kerf = 6000, so the
// optimum is known by construction) and mitred pieces (45/135 and 45/45, width 50, kerf 3).
//
// --set and --name keep the instances whose set or name contains the text. --project runs a
// whole project through the manager (all phases), checks its bars and prints them; --out
// saves the project with its bar results.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "optimizer/run_driver.h"
#include "project/project_file.h"
#include "tests/optimizer/linear_results_check.h"
#include "tests/support/linear_instance_run.h"

namespace {

// Reduces benchmark instances, read from files or generated, to one common entry form, runs them
// one after another and folds each result into a tally for its set. The set tallies are then
// folded into a grand total in the same way, and that total decides the exit status. A project
// file takes a separate path that returns before any entry is built. The first-fit decreasing
// count travels with each entry, so that a run needing more bars than this simple method can be
// counted as a failure.
std::string default_data_folder() { return std::string(VELMORA_BENCH_DATA_DIR) + "/linear"; }

// First-fit decreasing with a kerf between neighbours, square ends: the yardstick of the
// generated sets.
int32_t first_fit_decreasing(const t_generated_instance& g) {
    // Quantities are expanded to single pieces, because copies of one row may land on different
    // bars.
    std::vector<int32_t> lengths;
    for (const auto& r : g.rows)
        for (int32_t q = 0; q < r.quantity; ++q) lengths.push_back(r.length);
    // Sorting through reverse iterators puts the longest piece first.
    std::sort(lengths.rbegin(), lengths.rend());
    // One element per open bar: the length consumed so far, with the kerfs between its pieces but
    // none after the last one.
    std::vector<int64_t> used;
    for (int32_t l : lengths) {
        bool placed = false;
        // Bars are tried in the order they were opened and the first with room wins. With capacity
        // 6000 and kerf 4, a bar holding 3000 still takes a piece of 2996 (3000 + 4 + 2996 = 6000)
        // but not one of 2997.
        for (int64_t& u : used)
            if (u + g.kerf + l <= g.capacity) {
                u += g.kerf + l;
                placed = true;
                break;
            }
        if (!placed) used.push_back(l);
    }
    return static_cast<int32_t>(used.size());
}

// Both sets draw from one generator with a fixed seed, so adding, removing or reordering a draw
// changes the instances that come after it.
std::vector<std::pair<std::string, t_generated_instance>> generated_instances() {
    std::vector<std::pair<std::string, t_generated_instance>> out;
    t_crt_random random;
    random.seed(2026);
    // Joins two random values into one with a wider range, then reduces it to 0 .. below − 1. The
    // argument is a divisor and has to be positive.
    auto draw = [&](int32_t below) { return static_cast<int32_t>((random.next() * 32768 + random.next()) % below); };
    for (int i = 0; i < 20; ++i) {
        t_generated_instance g;
        g.name = "perfect_kerf_" + std::to_string(i);
        g.capacity = 6000;
        g.kerf = 4;
        // Between 10 and 40 bars. If one kerf is counted with each piece, every generated bar adds
        // up to 6000 + 4 = 6004, the most any bar can hold, so no cutting plan can use fewer bars.
        g.optimum = 10 + draw(31);
        for (int32_t b = 0; b < g.optimum; ++b) {
            const int32_t k = 2 + draw(5);
            // Length left for the pieces once the cuts between them are taken off: 3 pieces need 2
            // cuts, so 6000 − 2·4 = 5992.
            int32_t left = static_cast<int32_t>(g.capacity) - (k - 1) * g.kerf;
            for (int32_t p = 0; p < k; ++p) {
                // The last piece takes the whole remainder, which makes the fit exact. Earlier
                // ones are at least 100 long and leave more than 100 for each piece still to come:
                // with k = 3 and left = 5992 the first draw is below 5692, so the piece is at most
                // 5791 and 201 remain for the other two. The max keeps the divisor of draw
                // positive.
                const int32_t piece = p + 1 == k ? left : 100 + draw(std::max(1, left - 100 * (k - p)));
                g.rows.push_back({piece, 1, 90.0, 90.0});
                left -= piece;
            }
        }
        out.emplace_back("perfect-fit kerf", g);
    }
    for (int i = 0; i < 20; ++i) {
        t_generated_instance g;
        g.name = "mitre_" + std::to_string(i);
        g.capacity = 6000;
        g.kerf = 3;
        g.width = 50;
        const int kinds = 3 + draw(6);
        // Lengths run from 300 to 2499 and quantities from 1 to 8. Every third kind gets 45/45
        // ends and the others 45/135; as there are at least 3 kinds, each instance has both
        // shapes. The braces evaluate left to right, so the length is drawn before the quantity.
        for (int k = 0; k < kinds; ++k)
            g.rows.push_back({300 + draw(2200), 1 + draw(8), 45.0, k % 3 == 2 ? 45.0 : 135.0});
        out.emplace_back("mitre", g);
    }
    return out;
}

// Serves as the tally of one instance, of a set and of the whole run, so the same add() is used at
// both levels.
struct t_set_total {
    int instances = 0;
    int optimal = 0;
    int within_one = 0;
    int64_t bars = 0;
    int64_t optimum = 0;
    int64_t ffd = 0;
    int above_ffd = 0;
    // Counts instances with at least one fault, not the faults themselves.
    int faulty = 0;
    double seconds = 0.0;
    // The negative start lets any latency from 0 up replace it in the max of add().
    double worst_latency = -1.0;

    // A new field must be added here too, or it stays at its initial value in the summary.
    // Everything is summed except the latency, where the largest value counts.
    void add(const t_set_total& t) {
        instances += t.instances;
        optimal += t.optimal;
        within_one += t.within_one;
        bars += t.bars;
        optimum += t.optimum;
        ffd += t.ffd;
        above_ffd += t.above_ffd;
        faulty += t.faulty;
        seconds += t.seconds;
        worst_latency = std::max(worst_latency, t.worst_latency);
    }
};

// Returns 1 when the project can't be read, the output can't be written or the checker finds a
// fault, otherwise 0.
int run_project(const std::string& path, const std::string& out) {
    t_optimization_manager m;
    t_rectangular_sheet_list rectangular;
    t_nested_sheet_list nested;
    // Only a return value of exactly 1 counts as a successful load.
    if (load_project(path, m.parts, true, m.stock, true, m.technical_parameters, true, rectangular, false,
                     m.linear_results, nested, false, nullptr, false) != 1) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    m.stopped.store(0);
    const t_run_result r = run_optimization(m, nullptr);
    std::printf("code %d, %.3f s\n", r.code, m.linear_seconds);
    std::printf("quantity,length,label,waste,pieces (label@start_x)\n");
    for (const t_bar_result& b : m.linear_results) {
        std::printf("%d,%s,%s,%s,", b.quantity, mixed_number_to_text(b.length).c_str(), b.label.to_utf8().c_str(),
                    mixed_number_to_text(b.waste).c_str());
        // The pieces share the fifth column, each led by a space instead of a comma.
        for (const t_bar_piece& p : b.pieces)
            std::printf(" %s@%s", p.label.to_utf8().c_str(), mixed_number_to_text(p.start_x).c_str());
        std::printf("\n");
    }
    // The check works with a single width, taken from the first part. An empty list has no front
    // element, hence the 0.
    const double width = m.parts.items.empty() ? 0.0 : m.parts.items.front().width.to_double();
    const auto faults = check_linear_bars(bar_problem(m, width, r.code == 0), checked_bar_results(m.linear_results));
    for (const std::string& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
    // Faults don't prevent saving: the bars are written all the same, and the faults show in
    // stderr and the exit status.
    if (!out.empty() && !save_project(out, m.parts, true, m.stock, true, m.technical_parameters, true, nullptr,
                                      &m.linear_results, nullptr, true, nullptr, nullptr)) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    return faults.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    int level = 1;
    std::string set_filter;
    std::string name_filter;
    std::string folder = default_data_folder();
    bool quiet = false;
    std::string project;
    std::string out;
    // A negative value means that no stop is requested; the comparison with first-fit decreasing
    // below relies on this.
    double stop_after = -1.0;
    bool generated = false;
    // An option that needs a value but stands last fails its i + 1 < argc test and falls through
    // to the usage message with status 2. Numbers go through atoi and atof, which turn text
    // without a number into 0.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--project" && i + 1 < argc) {
            project = argv[++i];
            continue;
        }
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
            continue;
        }
        if (a == "--stop-after" && i + 1 < argc) {
            stop_after = std::atof(argv[++i]);
            continue;
        }
        if (a == "--generated") {
            generated = true;
            continue;
        }
        if (a == "--level" && i + 1 < argc) level = std::atoi(argv[++i]);
        else if (a == "--set" && i + 1 < argc) set_filter = argv[++i];
        else if (a == "--name" && i + 1 < argc) name_filter = argv[++i];
        else if (a == "--data" && i + 1 < argc) folder = argv[++i];
        else if (a == "--quiet") quiet = true;
        else {
            std::fprintf(stderr, "usage: %s [--level N] [--set TEXT] [--name TEXT] [--data FOLDER] [--quiet]\n", argv[0]);
            return 2;
        }
    }
    // A project takes precedence over the benchmark options, which are parsed but have no effect
    // on it.
    if (!project.empty()) return run_project(project, out);
    struct t_entry {
        std::string set;
        t_generated_instance instance;
        int32_t ffd = 0;
    };
    std::vector<t_entry> entries;
    if (generated) {
        // The yardstick looks only at length and quantity, so for the mitred set it ignores angles
        // and width.
        for (auto& [set, g] : generated_instances()) entries.push_back({set, g, first_fit_decreasing(g)});
    } else {
        std::vector<t_linear_instance> index = read_linear_index(folder + "/instances.csv");
        if (index.empty()) {
            std::fprintf(stderr, "no instances under %s\n", folder.c_str());
            return 1;
        }
        for (t_linear_instance& instance : index) {
            // An unset filter keeps everything, because find locates empty text at position 0.
            // Filtering comes before reading, so skipped instances aren't loaded, while one
            // unreadable instance that was kept ends the program before any run starts.
            if (instance.set.find(set_filter) == std::string::npos) continue;
            if (instance.name.find(name_filter) == std::string::npos) continue;
            if (!read_linear_instance(folder, instance)) {
                std::fprintf(stderr, "cannot read %s\n", instance.name.c_str());
                return 1;
            }
            t_generated_instance g;
            g.name = instance.name;
            g.capacity = instance.capacity;
            g.optimum = instance.optimum;
            // Benchmark rows carry only length and quantity, so both ends are set square.
            for (const auto& row : instance.rows)
                g.rows.push_back({static_cast<int32_t>(row.first), row.second, 90.0, 90.0});
            entries.push_back({instance.set, g, instance.ffd});
        }
    }
    std::map<std::string, t_set_total> totals;
    // The map sorts by set name; this list keeps the order of first appearance for the summary.
    std::vector<std::string> order;
    if (!quiet) std::printf("name,set,bars,optimum,ffd,seconds,winning_step,faults,stop_latency\n");
    for (const t_entry& entry : entries) {
        const t_generated_instance& instance = entry.instance;
        const t_linear_instance_result r = run_generated_instance(instance, level, stop_after);
        if (!quiet)
            std::printf("%s,%s,%d,%d,%d,%.3f,%s,%zu,%.4f\n", instance.name.c_str(), entry.set.c_str(), r.bars,
                        instance.optimum, entry.ffd, r.seconds, r.winning_step.c_str(), r.faults.size(),
                        r.stop_latency);
        for (const std::string& f : r.faults) std::fprintf(stderr, "%s: %s\n", instance.name.c_str(), f.c_str());
        // Has to come before totals[entry.set], which creates the missing element and would make
        // every set look known.
        if (!totals.count(entry.set)) order.push_back(entry.set);
        t_set_total& t = totals[entry.set];
        t_set_total one;
        one.instances = 1;
        one.optimal = r.bars == instance.optimum ? 1 : 0;
        // Includes the optimal ones. With an optimum of 20, a result of 20 counts in both columns,
        // 21 only here and 22 in neither.
        one.within_one = r.bars <= instance.optimum + 1 ? 1 : 0;
        one.bars = r.bars;
        one.optimum = instance.optimum;
        one.ffd = entry.ffd;
        // Not counted when a stop was requested, as an interrupted run may well end with more
        // bars.
        one.above_ffd = stop_after < 0.0 && r.bars > entry.ffd ? 1 : 0;
        one.faulty = r.faults.empty() ? 0 : 1;
        one.seconds = r.seconds;
        one.worst_latency = r.stop_latency;
        t.add(one);
        // Lets finished rows appear at once even when stdout goes to a file or pipe, where it is
        // normally buffered.
        std::fflush(stdout);
    }
    std::printf("\nlevel %d\n| set | instances | optimal | within one | Σ bars | Σ optimum | Σ ffd | above ffd | checker faults | seconds | worst stop latency |\n|---|---|---|---|---|---|---|---|---|---|---|\n", level);
    t_set_total all;
    for (const std::string& s : order) {
        const t_set_total& t = totals[s];
        // The casts match %lld on platforms where int64_t is not long long.
        std::printf("| %s | %d | %d | %d | %lld | %lld | %lld | %d | %d | %.2f | %.4f |\n", s.c_str(), t.instances,
                    t.optimal, t.within_one, static_cast<long long>(t.bars),
                    static_cast<long long>(t.optimum), static_cast<long long>(t.ffd), t.above_ffd,
                    t.faulty, t.seconds, t.worst_latency);
        all.add(t);
    }
    std::printf("| all | %d | %d | %d | %lld | %lld | %lld | %d | %d | %.2f | %.4f |\n", all.instances, all.optimal,
                all.within_one, static_cast<long long>(all.bars), static_cast<long long>(all.optimum),
                static_cast<long long>(all.ffd), all.above_ffd, all.faulty, all.seconds, all.worst_latency);
    // Missing the optimum is no failure; only checker faults and results worse than first-fit
    // decreasing are.
    return all.faulty == 0 && all.above_ffd == 0 ? 0 : 1;
}
