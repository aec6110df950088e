/*
 * Judges bar layouts by geometry and by count, collecting messages instead of stopping at the
 * first fault. Each bar's pieces are sorted by start, turned into corner positions on the lower
 * and upper edge, and compared with the bar's ends and the previous piece. Cut counts build up
 * over all bars and are compared with the demand last. Placing the angles of a turned piece is a
 * separate helper that the check does not call.
 */
#include "tests/support/linear_checker.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr double k_pi = 3.141592653589793;

// Horizontal reach of an end cut over the height: positive when the lower edge reaches
// further out than the upper edge.
double reach(double inner_angle, double height) {
    // A square end gives exactly zero without going through the tangent. With height 100, 45
    // degrees gives a reach of 100 and 135 degrees gives -100.
    if (std::fabs(inner_angle - 90.0) < 1e-9) return 0.0;
    return height / std::tan(inner_angle * k_pi / 180.0);
}

struct t_edges {
    double bottom_left, top_left, bottom_right, top_right;
};

t_edges edges_of(const t_checked_piece& p, double h) {
    const double r1 = reach(p.a1, h);
    const double r2 = reach(p.a2, h);
    t_edges e{};
    // Whichever corner lies further left lands on `start`: a reach of -100 moves the lower corner
    // 100 to the right and leaves the upper one at `start`.
    e.bottom_left = p.start + std::max(0.0, -r1);
    e.top_left = e.bottom_left + r1;
    // The tip to tip length ends at the farther of the two right corners.
    const double right = p.start + p.length;
    // For start 0, length 500 and a right angle of 135 at height 100, the lower corner is at 400
    // and the upper one at 500.
    e.bottom_right = right - std::max(0.0, -r2);
    e.top_right = e.bottom_right - r2;
    return e;
}

}  // namespace

void placed_angles(double a1, double a2, bool about_x, bool about_y, bool about_z, double& left,
                   double& right) {
    if (about_x) {
        a1 = 180.0 - a1;
        a2 = 180.0 - a2;
    }
    if (about_y) {
        // Turning end for end swaps the ends and mirrors each angle, so (90, 135) becomes (45,
        // 90). The new left angle waits in `turned` until the old one has been used.
        const double turned = 180.0 - a2;
        a2 = 180.0 - a1;
        a1 = turned;
    }
    if (about_z) std::swap(a1, a2);
    left = a1;
    right = a2;
}

std::vector<std::string> check_linear_bars(const t_linear_check_problem& problem,
                                           const std::vector<t_checked_bar>& bars) {
    std::vector<std::string> faults;
    auto fault = [&](const std::string& text) { faults.push_back(text); };
    std::vector<int64_t> cut(problem.demand.size(), 0);
    const double tol = problem.tolerance;
    for (size_t b = 0; b < bars.size(); ++b) {
        const t_checked_bar& bar = bars[b];
        // Sorting works on a copy, so piece numbers in the messages follow the order along the
        // bar, not the caller's order.
        std::vector<t_checked_piece> pieces = bar.pieces;
        for (const t_checked_piece& p : pieces) {
            if (p.kind < 0 || static_cast<size_t>(p.kind) >= cut.size()) {
                fault("bar " + std::to_string(b) + ": piece of unknown kind " + std::to_string(p.kind));
                // Only the count is skipped; the piece still takes part in the position checks
                // below.
                continue;
            }
            // One record stands for `quantity` equal bars, so two pieces of a kind on a record of
            // 3 count as 6.
            cut[static_cast<size_t>(p.kind)] += bar.quantity;
        }
        std::sort(pieces.begin(), pieces.end(),
                  [](const t_checked_piece& x, const t_checked_piece& y) { return x.start < y.start; });
        for (size_t i = 0; i < pieces.size(); ++i) {
            const t_edges e = edges_of(pieces[i], problem.height);
            std::ostringstream where;
            where << "bar " << b << ", piece " << i << " (start " << pieces[i].start << ", length "
                  << pieces[i].length << ")";
            if (std::min(e.bottom_left, e.top_left) < -tol) fault(where.str() + ": starts before the bar");
            if (std::max(e.bottom_right, e.top_right) > bar.usable_length + tol)
                fault(where.str() + ": ends after the usable length " + std::to_string(bar.usable_length));
            if (e.bottom_right < e.bottom_left - tol || e.top_right < e.top_left - tol)
                fault(where.str() + ": too short for its end cuts");
            if (i == 0) continue;
            const t_edges before = edges_of(pieces[i - 1], problem.height);
            const double gap = std::min(e.bottom_left - before.bottom_right, e.top_left - before.top_right);
            if (gap < problem.kerf - tol) {
                std::ostringstream text;
                text << where.str() << ": gap " << gap << " to the piece before is below the kerf "
                     << problem.kerf;
                fault(text.str());
            }
        }
    }
    for (size_t k = 0; k < cut.size(); ++k) {
        // Cutting too many is a fault even when `all_cut` is false; that flag only governs
        // shortfalls.
        if (cut[k] > problem.demand[k])
            fault("kind " + std::to_string(k) + " cut " + std::to_string(cut[k]) + " times, asked " +
                  std::to_string(problem.demand[k]));
        else if (problem.all_cut && cut[k] < problem.demand[k])
            fault("kind " + std::to_string(k) + " cut " + std::to_string(cut[k]) + " times, asked " +
                  std::to_string(problem.demand[k]));
    }
    return faults;
}
