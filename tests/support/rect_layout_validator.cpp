/*
 * Checks layouts of rectangles by plain geometry and gathers what breaks a rule as lines of text
 * in a report. validate_rect_layouts takes the layouts one by one: pieces on their own, pieces
 * against each other and the waste, then, where there are cuts, the separation of the pieces, the
 * cuts themselves and their replay on a list of plates. The replay runs only when the cuts passed
 * their own checks. Placements per demand add up over all layouts and are judged after the last
 * one. pieces_are_guillotine and least_stages also work alone, from the gaps between pieces and
 * without a cut list.
 */
#include "tests/support/rect_layout_validator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// %g keeps six significant digits, so two coordinates that differ by little more than a small eps
// can print alike in a message.
std::string describe(const t_rv_rect& r) {
    char text[160];
    std::snprintf(text, sizeof text, "(%g,%g)-(%g,%g)", r.x1, r.y1, r.x2, r.y2);
    return text;
}

std::string describe(const t_rv_cut& c) {
    char text[160];
    std::snprintf(text, sizeof text, "cut (%g,%g)-(%g,%g) t %g", c.x1, c.y1, c.x2, c.y2, c.thickness);
    return text;
}

// Interiors overlap (touching is no overlap).
bool overlap(const t_rv_rect& a, const t_rv_rect& b, double eps) {
    // The shared extent on an axis is the smaller end less the larger start, and it must exceed
    // eps on both axes. Edges that meet at 400 give 400 - 400 = 0, which is no overlap.
    return std::min(a.x2, b.x2) - std::max(a.x1, b.x1) > eps &&
           std::min(a.y2, b.y2) - std::max(a.y1, b.y1) > eps;
}

// The comparison is exact, without eps. A cut whose two ends coincide counts as along x, so
// callers test c.x1 != c.x2 only after this is false.
bool along_x(const t_rv_cut& c) { return c.y1 == c.y2; }

// One level of the recursive separation: a line with a free strip of kerf width beside it,
// pieces on both sides.
bool split_by_gap(const std::vector<t_rv_rect>& pieces, bool vertical, double kerf, double eps,
                  std::vector<t_rv_rect>& low, std::vector<t_rv_rect>& high) {
    // Works on a sorted copy and needs at least one piece, since it reads front(). On false, low
    // and high stay untouched, so the caller can pass the same vectors for the other direction.
    std::vector<t_rv_rect> sorted = pieces;
    auto start = [&](const t_rv_rect& r) { return vertical ? r.x1 : r.y1; };
    auto end = [&](const t_rv_rect& r) { return vertical ? r.x2 : r.y2; };
    std::sort(sorted.begin(), sorted.end(),
              [&](const t_rv_rect& a, const t_rv_rect& b) { return start(a) < start(b); });
    // The furthest end of all pieces so far, not the end of the previous one: a long piece that
    // starts early can reach past several later ones and close their gaps.
    double reach = end(sorted.front());
    for (size_t i = 1; i < sorted.size(); ++i) {
        // Splits at the first gap wide enough. As i runs from 1 to size - 1, both sides get at
        // least one piece, so groups shrink with each split and the caller's loop ends.
        if (start(sorted[i]) - reach >= kerf - eps) {
            low.assign(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(i));
            high.assign(sorted.begin() + static_cast<std::ptrdiff_t>(i), sorted.end());
            return true;
        }
        reach = std::max(reach, end(sorted[i]));
    }
    return false;
}

struct t_plate {
    t_rv_rect rect;
};

}  // namespace

bool pieces_are_guillotine(const std::vector<t_rv_rect>& pieces, double kerf, double eps) {
    // An explicit stack takes the place of recursion. Any gap found may be cut at once without
    // trying others first: taking pieces out of a group never closes a gap between those that
    // remain, so an early split cannot spoil a later one.
    std::vector<std::vector<t_rv_rect>> stack{pieces};
    while (!stack.empty()) {
        std::vector<t_rv_rect> group = std::move(stack.back());
        stack.pop_back();
        // A lone piece needs no separation, and an empty list passes as well. This also keeps
        // split_by_gap from being called with nothing.
        if (group.size() <= 1) continue;
        std::vector<t_rv_rect> low, high;
        if (!split_by_gap(group, true, kerf, eps, low, high) &&
            !split_by_gap(group, false, kerf, eps, low, high))
            return false;
        stack.push_back(std::move(low));
        stack.push_back(std::move(high));
    }
    return true;
}

namespace {

// All strips one stage cuts: the pieces grouped by the kerf-wide gaps across `vertical` cuts.
std::vector<std::vector<t_rv_rect>> strips_of(const std::vector<t_rv_rect>& pieces, bool vertical, double kerf,
                                               double eps) {
    std::vector<t_rv_rect> sorted = pieces;
    auto start = [&](const t_rv_rect& r) { return vertical ? r.x1 : r.y1; };
    auto end = [&](const t_rv_rect& r) { return vertical ? r.x2 : r.y2; };
    std::sort(sorted.begin(), sorted.end(), [&](const t_rv_rect& a, const t_rv_rect& b) { return start(a) < start(b); });
    // Unlike split_by_gap, which stops at the first gap, this opens a new strip at each one,
    // because a single stage may make many parallel cuts. It needs a non-empty list.
    std::vector<std::vector<t_rv_rect>> strips(1);
    double reach = end(sorted.front());
    strips.back().push_back(sorted.front());
    for (size_t i = 1; i < sorted.size(); ++i) {
        if (start(sorted[i]) - reach >= kerf - eps) strips.emplace_back();
        strips.back().push_back(sorted[i]);
        reach = std::max(reach, end(sorted[i]));
    }
    return strips;
}

// Returns the stages needed when the next one cuts in the given direction, or -1. other_failed
// says that the same pieces have just shown no gap in the other direction.
int32_t stages_from(const std::vector<t_rv_rect>& pieces, bool along_x, double kerf, double eps, bool other_failed) {
    if (pieces.size() <= 1) return 0;
    // Cuts along x separate pieces by gaps along y.
    const auto strips = strips_of(pieces, !along_x, kerf, eps);
    // One strip means this stage cuts nothing. The other direction gets one try with the same
    // pieces, and the idle stage is added to its count. If that finds no gap either, the pieces
    // cannot be separated, and without the flag the two directions would call each other forever.
    if (strips.size() == 1) {
        if (other_failed) return -1;
        const int32_t rest = stages_from(pieces, !along_x, kerf, eps, true);
        return rest < 0 ? -1 : rest + 1;
    }
    // One stage cuts all strips, so the strip that needs the most further stages sets the count
    // rather than their sum: strips needing 1 and 0 more make 1 + 1 = 2.
    int32_t most = 0;
    for (const auto& strip : strips) {
        const int32_t inner = stages_from(strip, !along_x, kerf, eps, false);
        if (inner < 0) return -1;
        most = std::max(most, inner);
    }
    return most + 1;
}

}  // namespace

int32_t least_stages(const std::vector<t_rv_rect>& pieces, bool first_along_x, double kerf, double eps) {
    return stages_from(pieces, first_along_x, kerf, eps, false);
}

t_rv_report validate_rect_layouts(const t_rv_problem& problem, const std::vector<t_rv_layout>& layouts) {
    t_rv_report report;
    const double eps = problem.eps;
    const double kerf = problem.kerf;
    // Lives outside the loop so that the same demand placed on different sheets adds up.
    std::vector<int64_t> used(problem.demands.size(), 0);
    for (size_t li = 0; li < layouts.size(); ++li) {
        const t_rv_layout& layout = layouts[li];
        const t_rv_sheet& s = layout.sheet;
        const std::string where = "sheet " + std::to_string(li) + ": ";
        // Records a finding and goes on, so one fault can bring several messages for a layout.
        auto fail = [&](const std::string& text) { report.violations.push_back(where + text); };
        const t_rv_rect usable{s.trim_x0, s.trim_y0, s.length - s.trim_xl, s.width - s.trim_yw};
        std::vector<t_rv_rect> rects;
        for (const t_rv_piece& piece : layout.pieces) {
            const t_rv_rect& r = piece.rect;
            // Stored before the demand is checked, so a piece of no demand still counts in the
            // overlap, kerf and cut checks below.
            rects.push_back(r);
            report.placed += layout.quantity;
            if (piece.demand < 0 || static_cast<size_t>(piece.demand) >= problem.demands.size()) {
                fail("piece " + describe(r) + " of no demand");
                continue;
            }
            const t_rv_demand& d = problem.demands[static_cast<size_t>(piece.demand)];
            used[static_cast<size_t>(piece.demand)] += layout.quantity;
            const double w = r.x2 - r.x1;
            const double h = r.y2 - r.y1;
            const double want_w = piece.rotated ? d.width : d.length;
            const double want_h = piece.rotated ? d.length : d.width;
            if (std::fabs(w - want_w) > eps || std::fabs(h - want_h) > eps)
                fail("piece " + describe(r) + " is not of its size");
            // A piece whose sides are equal within eps is left out of the rotation and grain
            // rules.
            if (piece.rotated && std::fabs(d.length - d.width) > eps) {
                bool allowed = false;
                const uint8_t g = s.grain;
                const uint8_t pg = d.grain;
                // Where neither grain is 0 or 255, a turned piece needs a grain that differs from
                // the sheet's, the reverse of the check for unturned pieces below: grain 1 on a
                // sheet of grain 2 must be turned, on a sheet of grain 1 it must not.
                if (g == 255 || (pg == 255 && g != 0)) allowed = d.can_rotate != 0;
                else if (pg == 0 || g == 0) allowed = true;
                else allowed = pg != g;
                if (!allowed) fail("piece " + describe(r) + " is turned against its rotation or grain");
            }
            if (!piece.rotated && std::fabs(d.length - d.width) > eps && s.grain != 255 &&
                d.grain != 255 && d.grain != 0 && s.grain != 0 && d.grain != s.grain)
                fail("piece " + describe(r) + " lies along the sheet's grain against its own");
            if (r.x1 < usable.x1 - eps || r.y1 < usable.y1 - eps || r.x2 > usable.x2 + eps ||
                r.y2 > usable.y2 + eps)
                fail("piece " + describe(r) + " is outside the sheet or in a trim");
        }
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const t_rv_rect& a = rects[i];
                const t_rv_rect& b = rects[j];
                // A positive gap is the distance on that axis, a negative one the depth of
                // overlap. Being apart on one axis is enough, so both gaps must fall short for a
                // finding. Pieces ending at 400 and starting at 402 on the same height have gap_x
                // 2 and a negative gap_y: with kerf 4 they are too close, yet do not overlap.
                const double gap_x = std::max(a.x1, b.x1) - std::min(a.x2, b.x2);
                const double gap_y = std::max(a.y1, b.y1) - std::min(a.y2, b.y2);
                if (gap_x < -eps && gap_y < -eps)
                    fail("pieces " + describe(a) + " and " + describe(b) + " overlap");
                else if (gap_x < kerf - eps && gap_y < kerf - eps)
                    fail("pieces " + describe(a) + " and " + describe(b) + " are closer than the kerf");
            }
        for (const t_rv_rect& f : layout.free_rects)
            for (const t_rv_rect& r : rects)
                if (overlap(f, r, eps)) fail("free rectangle " + describe(f) + " overlaps piece " + describe(r));
        // Leaves only this layout's cut checks out; its placements still count towards the demand
        // totals.
        if (!layout.has_cuts) continue;

        if (!pieces_are_guillotine(rects, kerf, eps)) fail("the pieces cannot be cut apart edge to edge");
        bool cuts_sound = true;
        for (const t_rv_cut& c : layout.cuts) {
            const bool is_x = along_x(c);
            if (!is_x && c.x1 != c.x2) {
                fail(describe(c) + " is not axis-parallel");
                cuts_sound = false;
                continue;
            }
            // The cut's coordinates are the low edge of the strip it removes, and the thickness
            // goes towards higher values: a cut at y = 300 of thickness 4 takes 300 to 304.
            const t_rv_rect strip = is_x ? t_rv_rect{c.x1, c.y1, c.x2, c.y1 + c.thickness}
                                         : t_rv_rect{c.x1, c.y1, c.x1 + c.thickness, c.y2};
            // Measured against the whole sheet and not `usable`, since cuts may run through the
            // trims.
            if (strip.x1 < -eps || strip.y1 < -eps || strip.x2 > s.length + eps || strip.y2 > s.width + eps ||
                c.thickness < -eps) {
                fail(describe(c) + " leaves the sheet");
                cuts_sound = false;
            }
            // A strip no thicker than eps can never pass overlap(), so such a cut is tested as a
            // line. It may run along a piece's edge, but not deeper inside than eps.
            for (const t_rv_rect& r : rects) {
                // A cut of no thickness still must not run through a piece's interior.
                const bool crosses =
                    c.thickness > eps
                        ? overlap(strip, r, eps)
                        : (is_x ? (c.y1 > r.y1 + eps && c.y1 < r.y2 - eps &&
                                   std::min(c.x2, r.x2) - std::max(c.x1, r.x1) > eps)
                                : (c.x1 > r.x1 + eps && c.x1 < r.x2 - eps &&
                                   std::min(c.y2, r.y2) - std::max(c.y1, r.y1) > eps));
                if (crosses) {
                    fail(describe(c) + " crosses piece " + describe(r));
                    cuts_sound = false;
                }
            }
        }
        if (!cuts_sound) continue;

        // Replay: each cut must span exactly one current plate and split it.
        t_rv_rect region = s.cut_region;
        // A cut_region left at its zeros has no extent on either axis and stands for the whole
        // sheet.
        if (region.x2 <= region.x1 && region.y2 <= region.y1) region = {0, 0, s.length, s.width};
        std::vector<t_rv_rect> plates{region};
        std::vector<std::string> replay;
        for (const t_rv_cut& c : layout.cuts) {
            const bool is_x = along_x(c);
            bool done = false;
            for (size_t p = 0; p < plates.size() && !done; ++p) {
                // A copy, because plates[p] is overwritten and push_back may move the vector's
                // storage while the old bounds are still needed.
                const t_rv_rect plate = plates[p];
                if (is_x) {
                    // Both ends must meet the plate's edges, which is what makes the cut edge to
                    // edge.
                    if (std::fabs(c.x1 - plate.x1) > eps || std::fabs(c.x2 - plate.x2) > eps) continue;
                    if (c.y1 < plate.y1 - eps || c.y1 + c.thickness > plate.y2 + eps) continue;
                    // The low part takes the plate's place and the part beyond the kerf is added.
                    // A plate 0 to 500 high cut at 300 with thickness 4 leaves 0 to 300 and 304 to
                    // 500.
                    plates[p] = {plate.x1, plate.y1, plate.x2, c.y1};
                    plates.push_back({plate.x1, c.y1 + c.thickness, plate.x2, plate.y2});
                } else {
                    if (std::fabs(c.y1 - plate.y1) > eps || std::fabs(c.y2 - plate.y2) > eps) continue;
                    if (c.x1 < plate.x1 - eps || c.x1 + c.thickness > plate.x2 + eps) continue;
                    plates[p] = {plate.x1, plate.y1, c.x1, plate.y2};
                    plates.push_back({c.x1 + c.thickness, plate.y1, plate.x2, plate.y2});
                }
                done = true;
            }
            // The plates stay as they were, so later cuts are replayed as if this one had not been
            // made.
            if (!done) replay.push_back(describe(c) + " spans no plate exactly");
        }
        // Counted only after a full replay: a cut that was not made would leave pieces together
        // and only repeat the first finding.
        if (replay.empty())
            for (const t_rv_rect& plate : plates) {
                int inside = 0;
                for (const t_rv_rect& r : rects)
                    if (overlap(plate, r, eps)) ++inside;
                if (inside > 1) replay.push_back("plate " + describe(plate) + " keeps " + std::to_string(inside) + " pieces");
            }
        for (const std::string& text : replay) {
            if (layout.cuts_ordered) fail(text);
            else report.unordered.push_back(where + text);
        }
    }
    // Only too many placements are a violation; a demand placed less often than asked passes.
    for (size_t d = 0; d < used.size(); ++d)
        if (used[d] > problem.demands[d].quantity)
            report.violations.push_back("demand " + std::to_string(d) + " placed " + std::to_string(used[d]) +
                                        " times, " + std::to_string(problem.demands[d].quantity) + " asked");
    return report;
}
