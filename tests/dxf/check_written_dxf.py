#!/usr/bin/python3
"""Reads every DXF file the export tests wrote with an independent reader (ezdxf) and checks
it against the <name>.expect.json written beside it: the file opens in recover mode and
audits with no error and no fix; $ACADVER is AC1021 and $INSUNITS the unit written; the
header holds 198 variables; no handle is used twice and the template's handles lie below
292 (hexadecimal); the model space holds the expected entities in order with their types,
handles, layers, colours, points, bulges, closed flags and texts.

Usage: check_written_dxf.py <folder>. Exit 77 (skipped) when ezdxf is missing outside CI.
"""
import json
import math
import os
import pathlib
import sys

try:
    import ezdxf
    from ezdxf import recover
except ImportError:
    if os.environ.get("CI"):
        print("ezdxf is missing (install python3-ezdxf)")
        sys.exit(1)
    print("ezdxf is missing: skipped")
    sys.exit(77)

FIRST_ENTITY_HANDLE = 0x292
FORBIDDEN = set('<>/\\":;?*|=`')


def clean_text(text):
    return "".join(" " if ord(c) < 0x20 or ord(c) == 0x7F else c for c in text)


def clean_layer(layer):
    name = "".join("_" if c in FORBIDDEN else c for c in clean_text(layer))
    return "0" if name.strip(" ") == "" else name


def expected_bulge(vertex):
    x, y, is_arc, clockwise, start, end = vertex
    if not is_arc:
        return 0.0
    if clockwise:
        sweep = start - end if start > end else 360.0 - end + start
    else:
        sweep = end - start if end > start else end + 360.0 - start
    if abs(sweep) <= 1e-6 or sweep >= 360.0 - 1e-9:
        return 0.0
    bulge = math.tan(math.radians(sweep) / 4.0)
    return -bulge if clockwise else bulge


def raw_pairs(path):
    lines = pathlib.Path(path).read_text(encoding="utf-8").split("\n")
    return [(int(lines[i].strip()), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def close(a, b, tol=1e-6):
    return abs(a - b) <= tol


def check(path, expect, problems):
    def fail(message):
        problems.append(f"{path.name}: {message}")

    doc, auditor = recover.readfile(str(path))
    for entry in auditor.errors:
        fail(f"recover/audit error: {entry.message}")
    for entry in auditor.fixes:
        fail(f"recover/audit fix: {entry.message}")
    again = doc.audit()
    for entry in list(again.errors) + list(again.fixes):
        fail(f"audit: {entry.message}")
    if doc.header.get("$ACADVER") != "AC1021":
        fail(f"$ACADVER {doc.header.get('$ACADVER')}")
    units = expect["units"] if 0 <= expect["units"] <= 20 else 0
    if doc.header.get("$INSUNITS") != units:
        fail(f"$INSUNITS {doc.header.get('$INSUNITS')} != {units}")

    pairs = raw_pairs(path)
    header_end = next(i for i, p in enumerate(pairs) if p == (0, "ENDSEC"))
    variables = [v for c, v in pairs[:header_end] if c == 9]
    if len(variables) != 198 or len(set(variables)) != 198:
        fail(f"{len(variables)} header variables ({len(set(variables))} distinct)")
    handles = {}
    entities_start = pairs.index((2, "ENTITIES"))
    entities_end = next(i for i in range(entities_start, len(pairs)) if pairs[i] == (0, "ENDSEC"))
    for i, (code, value) in enumerate(pairs):
        if code in (5, 105) and not (i < header_end):
            if value in handles:
                fail(f"handle {value} used twice")
            handles[value] = i
            in_entities = entities_start < i < entities_end
            if not in_entities and int(value, 16) >= FIRST_ENTITY_HANDLE:
                fail(f"template handle {value} not below 292")
            if in_entities and int(value, 16) < FIRST_ENTITY_HANDLE:
                fail(f"entity handle {value} below 292")

    entities = list(doc.modelspace())
    if len(entities) != len(expect["entities"]):
        fail(f"{len(entities)} entities, expected {len(expect['entities'])}")
        return
    for k, (entity, want) in enumerate(zip(entities, expect["entities"])):
        where = f"entity {k} ({want['type']})"
        if entity.dxftype() != want["type"]:
            fail(f"{where}: type {entity.dxftype()}")
            continue
        if entity.dxf.handle.lower() != format(FIRST_ENTITY_HANDLE + k, "x"):
            fail(f"{where}: handle {entity.dxf.handle}")
        if entity.dxf.layer != clean_layer(want["layer"]):
            fail(f"{where}: layer {entity.dxf.layer!r} != {clean_layer(want['layer'])!r}")
        if want["type"] == "LWPOLYLINE":
            if entity.dxf.color != want["colour"]:
                fail(f"{where}: colour {entity.dxf.color}")
            if not entity.closed:
                fail(f"{where}: not closed")
            points = entity.get_points("xyb")
            if len(points) != len(want["vertices"]):
                fail(f"{where}: {len(points)} vertices")
                continue
            for (x, y, bulge), vertex in zip(points, want["vertices"]):
                if not (close(x, vertex[0]) and close(y, vertex[1]) and close(bulge, expected_bulge(vertex))):
                    fail(f"{where}: vertex {(x, y, bulge)} != {vertex}")
        elif want["type"] == "CIRCLE":
            if entity.dxf.color != want["colour"]:
                fail(f"{where}: colour {entity.dxf.color}")
            c = entity.dxf.center
            if not (close(c.x, want["centre"][0]) and close(c.y, want["centre"][1])
                    and close(entity.dxf.radius, want["radius"])):
                fail(f"{where}: circle {c} r {entity.dxf.radius}")
        else:
            if entity.dxf.text != clean_text(want["text"]):
                fail(f"{where}: text {entity.dxf.text!r} != {clean_text(want['text'])!r}")
            p = entity.dxf.insert
            if not (close(p.x, want["insert"][0]) and close(p.y, want["insert"][1])
                    and close(entity.dxf.height, want["height"]) and close(entity.dxf.rotation, want["rotation"])):
                fail(f"{where}: text at {p} h {entity.dxf.height} rotation {entity.dxf.rotation}")


def main():
    folder = pathlib.Path(sys.argv[1])
    files = sorted(folder.glob("*.dxf"))
    if not files:
        print(f"no DXF files in {folder}")
        return 1
    problems = []
    checked = 0
    for path in files:
        expect_path = path.with_suffix(".expect.json")
        if not expect_path.exists():
            continue
        check(path, json.loads(expect_path.read_text(encoding="utf-8")), problems)
        checked += 1
    for p in problems:
        print(p)
    print(f"{checked} files checked, {len(problems)} problems")
    return 1 if problems or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
