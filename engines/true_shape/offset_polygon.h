#pragma once
// Growing a part outline by the cutter: the exact outward offset of a polygon with arc edges.
//
// Straight edges move parallel to themselves, arc edges become concentric arcs, and every
// corner becomes a true circular arc of the offset distance around the input vertex; nothing
// is approximated by short segments. Where the grown outline overlaps itself (concave corners,
// slots narrower than twice the distance) the loops are cut away by walking the outer
// boundary from its lowest point; concave corners come out sharp. The bounding rectangle grown
// by the distance takes its place for an outline whose edges meet (one that crosses itself, or
// a spike running back over an edge) when the walk's outline comes nearer than the distance to
// any edge of it: a lobe that runs the other way is grown inward, and the walk may close round
// the rest of the outline without it. Of every outline, the walk's outline stands
// only when it keeps the whole part inside it at the distance less the tolerance (a check of
// runs of edges against runs, about n log n): where grown edges run the other way along one
// line within a rounding (a channel exactly twice the distance wide, turned off the axes) the
// walk may turn the wrong way and leave a tab of the part out, and where two corner arcs and the
// grown edges between them meet at one point (a flat zig-zag) it may go below the arcs or run
// one of them round a full turn through the part. Such an outline, and one whose walk does not
// close or gives an outline smaller than the grown bounding box (as the walk along coinciding
// edges may), is walked again farther out (from four tolerances up to a hundredth of the
// distance), and where no such walk keeps the part either, the grown box stands in.
//
// The input is meant to be a simple counter-clockwise outline (interior to the left of each
// edge); the result is counter-clockwise too. Cost: each step of the walk first tests only the edges
// that pass near a short stretch of its edge ahead (a grid over the edge boxes finds them and
// a distance test keeps the ones that come near), widening the stretch only while that cannot
// settle the step; the result is the one the test of every edge gives. The parts of grown
// edges that lie closer to an input vertex than the distance are inside the grown region, where
// the boundary never passes, and the look-ups leave them out: where thousands of tiny inward arcs
// grow into arcs of the cutter's size and pile up, only a short piece of each corner arc is left.
// An outline of n small edges takes about n log n. It belongs in run preparation, never inside
// the search.
#include <atomic>
#include <cstdint>

#include "core/engine_callback.h"
#include "core/geometry.h"

// Asked now and then by the walk, which calls no hook for long on an outline of many vertices:
// calls the run's progress hook, then reads the stop byte it may have set. A default poll never
// stops.
struct t_offset_poll {
    t_engine_callback progress;
    const std::atomic<uint8_t>* stop = nullptr;

    bool stopped() const {
        progress();
        return asked();
    }
    // Whether the stop byte is set, without a report: a walk that ended at the stop is not
    // walked again.
    bool asked() const { return stop != nullptr && stop->load(std::memory_order_relaxed) != 0; }
};

// Which outline a growth took: the walk's at the distance; the walk's farther out (by four
// tolerances up to a hundredth of the distance), where the first walk did not close, fell short
// of the grown box, left a piece of the part out or came nearer to it than the distance less the
// tolerance; or the grown bounding rectangle, for an outline no walk could grow (or a stopped
// growth). Only the last is no true growth of the outline.
enum class t_growth_route : uint8_t { walked, walked_farther, grown_box };

// Replaces the polygon's vertices, edges and count by its outline at distance d outside it.
// `precision` is the run's: the growth's own tests take it only up to the size tolerance
// (core/tolerances.h), so that a coarse precision never brings the grown outline nearer to the
// part than d, and nothing happens when d < 0 or d is within that tolerance of 0. `second_tol`
// is the sweep (degrees) within which the clean-up of degenerate edges takes an arc of about
// no turn or a full turn as straight; a nearly straight arc that bows off its chord by more
// than the tolerance stays an arc. The polygon's area and bounding box fields are left as they
// were: the caller refreshes them. A growth the poll stops gives the grown bounding rectangle,
// which the stopped run throws away. Returns the route the growth took (grown_box for the grown
// bounding rectangle standing in). Whatever the route, the grown outline keeps the whole part,
// as the program cuts it, inside it and no nearer to its edges than d less the growth's
// tolerance: a walked outline is taken only when a check after the walk finds it so. The walk
// grows the outline the clean-up leaves, which drops a vertex of a straight run only where the
// chord that replaces it keeps near it and every vertex dropped before it; the clean-ups of the
// outline, of the raw offset and of the walked outline share the tolerance toward the part
// (each may take the whole of it away from the part), and two offset edges that turn outward
// by a hair meet where their lines do instead of along a corner arc's chord: the growth of an
// outline drawn as a dense polyline keeps the part at d less that tolerance, whatever the
// length of its edges and the rounding of its vertices.
t_growth_route offset_polygon(t_polygon& polygon, double distance, double precision, double second_tol,
                              const t_offset_poll& poll = {});

// The offset outline of `polygon` (not changed) as a new polygon, with its bounding box
// refreshed. `raw_outline` receives the raw offset (for each input edge k its offset edge at
// 2k followed by the arc around vertex k + 1 at 2k + 1, after the clean-up), which the walk
// reduced to the result.
t_polygon build_offset_outline(const t_polygon& polygon, double distance, double precision,
                               double second_tol, t_polygon& raw_outline, const t_offset_poll& poll = {});

// The walk's crossing test for a straight current edge p1 -> p2, the walk standing at `pos` on
// it, against the other edge q1 -> q2 (straight or arc `other`). True when a crossing lies in
// the box from pos to p2 (and on the other edge); `out` is the crossing nearest pos and, for
// an arc, `out_angle` its angle on that arc.
bool intersect_segment_with_edge(const t_point& p1, const t_point& p2, const t_point& q1,
                                 const t_point& q2, const t_point& pos, const t_arc& other,
                                 t_point& out, double& out_angle, double tol);

// The walk's crossing test for an arc current edge `cur`, the walk standing at angle
// `current_angle` on it, against the other edge q1 -> q2 (straight or arc `other`). True when
// a crossing lies on cur between current_angle and its end angle and on the other edge; `out`
// is the one that comes first along cur, `out_angle_current` its angle on cur and (other an
// arc) `out_angle_other` its angle on other.
bool intersect_arc_with_edge(const t_point& q1, const t_point& q2, const t_arc& cur,
                             double current_angle, const t_arc& other, t_point& out,
                             double& out_angle_current, double& out_angle_other, double tol);
