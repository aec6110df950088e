#pragma once
// The XML form of outlines, shared by the part and stock rows, the nested results and the
// polygon file. Every value is the text of a child element (never an attribute).
//
// Polygon:    "num_vertices", then one "vertex" per vertex: "x", "y", "bulge" (only when
//             |bulge| > 1e-6), and for an arc edge "is_arc" (1) and "arc" holding
//             "direction", "center_x", "center_y", "radius", "start_angle", "end_angle",
//             "sweep_angle". Arc end points are not stored; they follow from the vertices.
// Circle:     "center_x", "center_y", "radius".
// Shape:      "polygon" and/or "circle".
// Part shape: "main_shape" (a shape) when present; "holes" with one "hole" (a shape) per hole,
//             only when the hole list exists and is not empty.
//
// Writers append to the element their caller created, and leave out a polygon without a
// vertex (a shape holding only such a polygon is written as a shape of nothing); readers read the element they are
// given (a null element reads as empty). Numbers are written with "%d" / "%lf" and read like
// atof, integers as parse_int_text (core/xml_values.h: "1.0" as 1, else like atoi), always under the "C" numeric locale (the functions switch the calling thread's
// numeric locale themselves; callers may hold their own guard too).
#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/geometry.h"
#include "core/xml_values.h"

// Whether the shape holds neither a circle nor a polygon with a vertex: what write_shape_xml
// writes of it is an element of nothing, which readers take as no outline.
bool shape_without_outline(const t_shape& shape);

bool write_polygon_xml(const t_polygon& polygon, pugi::xml_node element);
bool write_circle_xml(const t_circle& circle, pugi::xml_node element);
bool write_shape_xml(const t_shape& shape, pugi::xml_node element);
bool write_part_shape_xml(const t_part_shape& part_shape, pugi::xml_node element);

// No more than the bytes of the children write_polygon_xml gives a polygon element, as
// save_xml_document lays them out (core/file_io.h) when the polygon element lies at `depth`
// (the root element at 0): what the vertices cost a saved file at least, known without
// building its document or formatting its numbers. Exact but for a few numbers, each one
// character short at most: magnitudes at a power of ten of 24 digits or more, "-nan", and
// values that round up to the next power of ten in six decimals.
std::uintmax_t least_polygon_xml_size(const t_polygon& polygon, int depth);

// Replaces the polygon's vertices and edges by the polygon stored in `element` and sets its
// box, width and height; the radius and angles of arcs are recomputed from the centres and
// the vertices, and a zero bulge of an arc is filled from its sweep. An arc edge whose "arc"
// is missing or lacks one of its seven values is the arc its "bulge" describes. Without
// "num_vertices" every "vertex" element is read. The area is not touched.
// False when a vertex cannot be read (see missing_vertex_element) or when fewer "vertex"
// elements are present than "num_vertices" says; the polygon then has no vertices (empty
// box). A negative count reads as 0. A null element gives an empty polygon and true.
bool read_polygon_xml(t_polygon& polygon, pugi::xml_node element);

// The vertex count a polygon element declares, as read_polygon_xml reads it: parse_int_text of
// its first "num_vertices" text ("4" and "4.0" alike), clamped to the int range; 0 when there is none or the element is null.
int declared_vertex_count(pugi::xml_node element);

// The element a "vertex" lacks for read_polygon_xml to read it: "x" or "y" when that
// coordinate is missing, "arc" for an arc edge ("is_arc" above 0) whose "arc" is missing or
// incomplete and whose bulge (|bulge| > 1e-6) cannot stand in for it; null when it reads.
const char* missing_vertex_element(pugi::xml_node vertex);

// What keeps an outline element from standing for the outline it would be read as: the check
// every reader of outlines in files applies before it reads (the project's rows and results,
// the parts and stock files, the polygon file), so that none takes a shape that is not the
// file's. Empty (false) when nothing does. `key` is the file's own name of the element at
// fault, `text` its text as the file has it ("" for an element that is missing, which
// `missing` says).
struct t_outline_fault {
    std::string key;
    std::string text;
    bool missing = false;
    int32_t vertex = 0;  // of a bulge whose arc lies beyond the bounds, its vertex (1 for the first); else 0

    explicit operator bool() const { return !key.empty(); }
};

// The first fault of a polygon element, in document order: a "num_vertices" that is present
// and does not say how many "vertex" elements follow (its text; a whole number,
// whole_number_value, core/xml_values.h), no vertex at all ("vertex"
// missing: an outline of nothing; the shape check lets the empty polygon of earlier releases
// pass, the polygon file does not), a vertex without "x" or "y", a number that is not one whole
// number text (blanks around it aside) or out of bounds: "x", "y" and an arc's "center_x" and
// "center_y" (coordinate_within_bounds, core/value_bounds.h), "bulge" (finite); "is_arc" and
// an arc's "direction" that are no whole number ("1.5", "0x10": see k_vertex_flag_field); then an arc edge that neither its record nor its bulge describes ("arc"
// missing, as missing_vertex_element); then an edge the reader takes from its bulge whose arc's
// centre lies beyond coordinate_within_bounds ("bulge", with its vertex: the writer would write
// that centre). An arc's radius and angles are not looked at: the reader takes them from the
// centre and the vertices.
t_outline_fault polygon_xml_fault(pugi::xml_node polygon);

// The first fault of a circle element: "center_x", "center_y" or "radius" missing, or not a
// whole number text within its bounds (coordinates; a radius within radius_within_bounds).
t_outline_fault circle_xml_fault(pugi::xml_node circle);

// Whether a shape element holds no element at all ("<main_shape/>"): what the writers of
// earlier releases wrote for a shape of nothing, and what a shape of nothing reads from.
bool shape_xml_states_nothing(pugi::xml_node shape);

// Whether a polygon element is a polygon of no vertex as earlier releases wrote it for an
// outline an edit or a run had emptied: no "vertex", and a "num_vertices" whose text is the
// whole number 0 ("<polygon><num_vertices>0</num_vertices></polygon>"). read_polygon_xml
// reads it as the empty polygon.
bool polygon_xml_of_no_vertex(pugi::xml_node polygon);

// The first fault of a shape element: of its first "polygon", then of its first "circle" (the
// children read_shape_xml reads). A polygon of no vertex as earlier releases wrote it
// (polygon_xml_of_no_vertex) passes, as the main shape of a row, a sheet or a piece and as a
// hole: it reads as the empty polygon it always has (a row then takes the sizes of its empty
// box); any other polygon without a vertex is polygon_xml_fault's. With `outline_required` (a
// main shape: the part, sheet or piece itself) a shape that holds other elements but neither
// is "polygon" missing: an outline the reader would not see. An element that holds nothing
// (shape_xml_states_nothing) passes: it reads as no outline, as it always has (a row is then
// the rectangle of its sizes). Without `outline_required` (a hole) a shape with neither is the
// empty hole it has always read as.
t_outline_fault shape_xml_fault(pugi::xml_node shape, bool outline_required);

// The first fault of a part shape element, as read_part_shape_xml reads it: its first
// "main_shape" (an outline required), then every "hole" of its first "holes".
t_outline_fault part_shape_xml_fault(pugi::xml_node part_shape);

// A vertex's "is_arc" and an arc's "direction" (1 clockwise): 0 or 1, and a whole number beyond
// them at the nearer, as the reader has always taken one (a direction of 6 clockwise, of -1
// counter-clockwise); polygon_xml_fault refuses any other text.
inline constexpr t_whole_field k_vertex_flag_field = {0, 1, 0};

// An "is_arc" or a "direction" the reader takes otherwise than written: a whole number other than
// 0 or 1 ("6.0", "-1"), taken at the nearer of them; `vertex` is its vertex in its outline (1 for
// the first). A direction counts only where the reader takes the arc from its record.
struct t_vertex_flag_taken {
    std::string key;
    std::string text;
    int32_t taken = 0;
    int32_t vertex = 0;
};
// Those of the outlines read_part_shape_xml reads from a part shape element (its main shape's
// and its holes' first polygon), in document order, for a row reader to name them.
std::vector<t_vertex_flag_taken> part_shape_flags_taken(pugi::xml_node part_shape);
// Those of one polygon element, as read_polygon_xml reads it.
std::vector<t_vertex_flag_taken> polygon_flags_taken(pugi::xml_node polygon);

// Clears the shape, then reads the first "circle" child and the first "polygon" child.
// A circle reads its values in order and stops at the first one missing ("center_x",
// "center_y", "radius"), keeping the zeros of the rest. False when the polygon could not be
// read (the shape then holds no polygon) or the circle is incomplete.
bool read_shape_xml(t_shape& shape, pugi::xml_node element);

// Clears the part shape, then reads "main_shape" (absent element: no main shape) and "holes"
// (absent element: no hole list, distinct from an empty one). False when any shape was
// malformed: a main shape that failed keeps what read_shape_xml left; a hole that failed and
// holds nothing usable is left out of the list.
bool read_part_shape_xml(t_part_shape& part_shape, pugi::xml_node element);

// The polygon file: an XML document whose top-level "data" element holds a "polygon". Reads
// the first "polygon" of the first "data" into `polygon` (as read_polygon_xml; the area is
// kept). False, with the polygon unchanged, when there is no such element or the polygon in
// it has a fault (polygon_xml_fault). t_polygon::load_polygon_file parses the file and calls
// this. Of a polygon read, an "is_arc" or an arc's "direction" that is a whole number other than
// 0 or 1 (polygon_flags_taken: "6", "-1", "2.0"), taken at the nearer of them, goes to `taken`
// when given (cleared first), for the shape editor to name it.
bool read_polygon_document(t_polygon& polygon, const pugi::xml_document& document,
                           std::vector<t_vertex_flag_taken>* taken = nullptr);

// The polygon file held in memory: parses the bytes and reads them as load_polygon_file does.
// False, with the polygon unchanged, when the bytes are not a well-formed XML document or
// hold no readable polygon.
bool load_polygon_buffer(t_polygon& polygon, const void* data, size_t size,
                         std::vector<t_vertex_flag_taken>* taken = nullptr);
