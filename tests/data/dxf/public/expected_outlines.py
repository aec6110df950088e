#!/usr/bin/env python3
"""The outlines a cutting import should find in the public drawings beside this script,
computed without our importer: ezdxf reads each drawing (model space only, blocks expanded
with their whole transform, extrusions applied), shapely nodes the line work of the entities
an outline can be made of and finds the faces it closes; faces at even depth are parts, the
faces right inside them their holes.

Prints, per drawing, each part as (net area, outline area, hole count), sorted by net area.
Arcs and circles are cut into chords at most 1e-9 of the drawing's size from the curve, so
areas agree with exact ones to far better than 1e-6 relative.

Usage: expected_outlines.py [drawing ...]   (default: every .dxf below this folder)
"""
import math
import pathlib
import sys

from ezdxf import recover
from ezdxf.disassemble import recursive_decompose
from ezdxf.math import Matrix44, OCS, Vec3
from shapely.geometry import Polygon


def bulge_points(p, q, bulge, step):
    """Points of the edge from p to q with this bulge, q excluded."""
    if abs(bulge) <= 1e-5:
        return [p]
    chord = math.dist(p, q)
    if chord <= 1e-12:
        return [p]
    sweep = 4 * math.atan(bulge)  # signed, counter-clockwise positive
    radius = chord / (2 * math.sin(abs(sweep) / 2))
    mid = ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
    # The centre lies to the left of the chord for a counter-clockwise arc under 180 degrees.
    d = math.sqrt(max(radius * radius - chord * chord / 4, 0.0))
    nx, ny = -(q[1] - p[1]) / chord, (q[0] - p[0]) / chord
    sign = 1 if (bulge > 0) == (abs(sweep) < math.pi) else -1
    c = (mid[0] + sign * d * nx, mid[1] + sign * d * ny)
    a0 = math.atan2(p[1] - c[1], p[0] - c[0])
    n = max(2, int(math.ceil(abs(sweep) / step(radius))))
    return [(c[0] + radius * math.cos(a0 + sweep * k / n), c[1] + radius * math.sin(a0 + sweep * k / n))
            for k in range(n)]


def arc_points(c, r, a0, a1, step):
    """Counter-clockwise from a0 to a1 (degrees), both ends included."""
    sweep = (a1 - a0) % 360.0
    if sweep == 0:
        sweep = 360.0
    n = max(2, int(math.ceil(math.radians(sweep) / step(r))))
    return [(c[0] + r * math.cos(math.radians(a0 + sweep * k / n)),
             c[1] + r * math.sin(math.radians(a0 + sweep * k / n))) for k in range(n + 1)]


def chains(doc):
    """Open and closed point chains in world coordinates, in model space only."""
    out = []
    entities = list(recursive_decompose(doc.modelspace()))
    size = 1.0
    probe = []
    for e in entities:
        t = e.dxftype()
        if t == "LINE":
            probe += [e.dxf.start, e.dxf.end]
        elif t in ("ARC", "CIRCLE"):
            probe += [Vec3(e.dxf.center) + Vec3(e.dxf.radius, e.dxf.radius), Vec3(e.dxf.center) - Vec3(e.dxf.radius, e.dxf.radius)]
        elif t == "LWPOLYLINE":
            probe += [Vec3(p[0], p[1]) for p in e.get_points("xy")]
    if probe:
        size = max(max(p.x for p in probe) - min(p.x for p in probe),
                   max(p.y for p in probe) - min(p.y for p in probe), 1e-9)
    sagitta = 1e-9 * size

    def step(r):
        return 2 * math.sqrt(2 * sagitta / r) if r > sagitta else math.pi / 2

    for e in entities:
        t = e.dxftype()
        if t == "LINE":
            out.append(([(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)], False))
        elif t in ("ARC", "CIRCLE"):
            ocs = OCS(e.dxf.extrusion)
            c = e.dxf.center
            r = e.dxf.radius
            if r <= 0:
                continue
            a0, a1 = (e.dxf.start_angle, e.dxf.end_angle) if t == "ARC" else (0.0, 360.0)
            pts = [ocs.to_wcs(Vec3(x, y, c.z)) for x, y in arc_points((c.x, c.y), r, a0, a1, step)]
            pts = [(p.x, p.y) for p in pts]
            if t == "CIRCLE":
                out.append((pts[:-1], True))
            else:
                out.append((pts, False))
        elif t == "LWPOLYLINE":
            ocs = OCS(e.dxf.extrusion)
            pts = list(e.get_points("xyb"))
            closed = bool(e.dxf.flags & 1)
            flat = []
            n = len(pts)
            for k in range(n if closed else n - 1):
                p, q = pts[k], pts[(k + 1) % n]
                flat += bulge_points((p[0], p[1]), (q[0], q[1]), p[2], step)
            if not closed and n:
                flat.append((pts[-1][0], pts[-1][1]))
            flat = [ocs.to_wcs(Vec3(x, y, e.dxf.elevation)) for x, y in flat]
            out.append(([(p.x, p.y) for p in flat], closed))
        elif t == "SPLINE":
            flags = e.dxf.flags
            if flags < 1024:
                continue
            fit = [(p[0], p[1]) for p in e.fit_points]
            pts = fit if len(fit) >= 3 else [(p[0], p[1]) for p in e.control_points]
            out.append((pts, bool(flags & 1)))
    return out, size


def tags_of(path):
    lines = pathlib.Path(path).read_text().splitlines()
    return [(int(lines[i]), lines[i + 1].strip()) for i in range(0, len(lines) - 1, 2)]


def lwpolylines_by_tags(path):
    """For drawings ezdxf refuses: the LWPOLYLINEs of the entities section read tag by tag."""
    found = []
    current = None
    for code, value in tags_of(path):
        if code == 0:
            current = None
            if value == "LWPOLYLINE":
                current = {"points": [], "closed": False}
                found.append(current)
        elif current is not None:
            if code == 70:
                current["closed"] = bool(int(value) & 1)
            elif code == 10:
                current["points"].append([float(value), 0.0, 0.0])
            elif code == 20:
                current["points"][-1][1] = float(value)
            elif code == 42:
                current["points"][-1][2] = float(value)
    return found


def chains_by_tags(path):
    polylines = lwpolylines_by_tags(path)
    xs = [p[0] for pl in polylines for p in pl["points"]]
    ys = [p[1] for pl in polylines for p in pl["points"]]
    size = max(max(xs) - min(xs), max(ys) - min(ys), 1e-9)
    sagitta = 1e-9 * size

    def step(r):
        return 2 * math.sqrt(2 * sagitta / r) if r > sagitta else math.pi / 2

    out = []
    for pl in polylines:
        pts, closed = pl["points"], pl["closed"]
        n = len(pts)
        flat = []
        for k in range(n if closed else n - 1):
            p, q = pts[k], pts[(k + 1) % n]
            flat += bulge_points((p[0], p[1]), (q[0], q[1]), p[2], step)
        if not closed and n:
            flat.append((pts[-1][0], pts[-1][1]))
        out.append((flat, closed))
    return out, size


ambiguous = False  # the last drawing had ends where more than two pieces meet


def rings_of(found, size):
    """Closed outlines: closed chains as they are, and open chains whose ends meet in pairs
    (every meeting point joins exactly two ends) walked round their cycle."""
    reach = 1e-9 * size
    rings = [pts for pts, closed in found if closed and len(pts) >= 2]
    open_chains = [pts for pts, closed in found if not closed and len(pts) >= 2]
    nodes = []  # meeting points

    def node_of(p):
        for i, q in enumerate(nodes):
            if math.dist(p, q) <= reach:
                return i
        nodes.append(p)
        return len(nodes) - 1

    ends = [(node_of(c[0]), node_of(c[-1])) for c in open_chains]
    at = {}
    for k, (a, b) in enumerate(ends):
        at.setdefault(a, []).append(k)
        at.setdefault(b, []).append(k)
    global ambiguous
    ambiguous = any(len(v) > 2 for v in at.values())
    used = set()
    for start in range(len(open_chains)):
        if start in used:
            continue
        # Walk from the chain's end; a cycle needs every node on it to join two ends.
        cycle, pts, node, k, ok = [start], list(open_chains[start]), ends[start][1], start, True
        while True:
            if len(at[node]) != 2:
                ok = False
                break
            nxt = at[node][0] if at[node][1] == k and at[node][0] != k else at[node][1]
            if nxt == k and at[node][0] == at[node][1]:
                nxt = k  # a chain closing on itself
            if nxt == start and node == ends[start][0]:
                break
            if nxt in cycle:
                ok = False
                break
            c = open_chains[nxt]
            if ends[nxt][0] == node:
                pts += c[1:]
                node = ends[nxt][1]
            else:
                pts += list(reversed(c))[1:]
                node = ends[nxt][0]
            cycle.append(nxt)
            k = nxt
        if ok:
            used.update(cycle)
            rings.append(pts[:-1] if len(pts) > 1 and math.dist(pts[0], pts[-1]) <= reach else pts)
    return rings


def parts_of(path):
    global ambiguous
    ambiguous = False
    try:
        doc, _ = recover.readfile(str(path))
    except Exception:
        doc = None
    # Drawings of LWPOLYLINEs alone are read tag by tag: ezdxf 0.18 (recover mode) reads the
    # flags of one of them (group 70 = 129, closed) as 0.
    plain = {code_value[1] for code_value in tags_of(path) if code_value[0] == 0} <= {
        "SECTION", "ENDSEC", "EOF", "LWPOLYLINE"}
    try:
        found, size = chains(doc) if doc and not plain else chains_by_tags(path)
    except RecursionError:
        return []  # a block that inserts itself draws nothing
    shells = []
    for ring in rings_of(found, size):
        if len(ring) < 3:
            continue
        poly = Polygon(ring)
        if poly.is_valid and poly.area > 1e-12 * size * size:
            shells.append(poly)
    depth = []
    for i, s in enumerate(shells):
        inside = s.representative_point()
        depth.append(sum(1 for j, o in enumerate(shells) if j != i and o.area > s.area and o.contains(inside)))
    parts = []
    for i, s in enumerate(shells):
        if depth[i] % 2:
            continue
        holes = [h for j, h in enumerate(shells)
                 if depth[j] == depth[i] + 1 and s.contains(h.representative_point())]
        parts.append((s.area - sum(h.area for h in holes), s.area, len(holes)))
    return sorted(parts)


def main():
    here = pathlib.Path(__file__).parent
    paths = [pathlib.Path(a) for a in sys.argv[1:]] or sorted(here.glob("*/*.dxf"))
    for path in paths:
        parts = parts_of(path)
        name = path.relative_to(here) if path.is_relative_to(here) else path
        note = " (ends where more than two pieces meet: outlines not defined)" if ambiguous else ""
        print(f"{name}: {len(parts)} parts{note}")
        for net, outline, holes in parts:
            print(f"    net {net:.12g}  outline {outline:.12g}  holes {holes}")


if __name__ == "__main__":
    main()
