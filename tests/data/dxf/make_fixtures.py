#!/usr/bin/python3
"""Writes the DXF drawings the import tests read: the same plate as an R12 and an R2007 file.

Run with Debian's python3 and its python3-ezdxf package, from this folder:
    /usr/bin/python3 make_fixtures.py

Layer PLATE holds a 100 x 100 plate of four LINEs with a circle hole and a closed bulged
slot, a part of two lines, an arc and a line, and a washer: a block circle inserted with
scale 2. $INSUNITS is 4 (millimetres) where the release has it.
"""
import ezdxf


def build(version, name):
    doc = ezdxf.new(version)
    doc.header["$INSUNITS"] = 4
    doc.layers.add("PLATE")
    washer = doc.blocks.new(name="WASHER")
    washer.add_circle((0, 0), 10)
    msp = doc.modelspace()
    plate = {"layer": "PLATE"}
    for a, b in [((0, 0), (100, 0)), ((100, 0), (100, 100)), ((100, 100), (0, 100)), ((0, 100), (0, 0))]:
        msp.add_line(a, b, dxfattribs=plate)
    msp.add_circle((30, 50), 10, dxfattribs=plate)
    slot = [(60, 40, 0), (80, 40, 1), (80, 60, 0), (60, 60, 1)]
    if version == "R12":
        polyline = msp.add_polyline2d([(x, y) for x, y, _ in slot], close=True, dxfattribs=plate)
        for vertex, (_, _, bulge) in zip(polyline.vertices, slot):
            vertex.dxf.bulge = bulge
    else:
        msp.add_lwpolyline([(x, y, 0, 0, b) for x, y, b in slot], format="xyseb", close=True, dxfattribs=plate)
    msp.add_line((200, 0), (260, 0), dxfattribs=plate)
    msp.add_arc((260, 20), 20, 270, 90, dxfattribs=plate)
    msp.add_line((260, 40), (200, 40), dxfattribs=plate)
    msp.add_line((200, 40), (200, 0), dxfattribs=plate)
    msp.add_blockref("WASHER", (150, 50), dxfattribs={"layer": "PLATE", "xscale": 2, "yscale": 2})
    doc.saveas(name)


build("R12", "plate_r12.dxf")
build("R2007", "plate_r2007.dxf")
