#pragma once
// The results of a rectangular (guillotine) run: one t_rectangular_sheet_result per distinct
// sheet layout, with the stock sheet used (t_board_stock), the parts placed on it
// (t_placed_part), the guillotine cuts (t_cut_record) and the waste rectangles
// (t_waste_record), in real units.
//
// The rectangular results hook fills them and merges identical sheets
// (merge_rectangular_sheet_result); the manager keeps them in a t_rectangular_sheet_list; the
// layout editor changes placed parts, cuts and wastes in place; the project file writes and
// reads them as "sheet" elements under "results"/"rectangular".
//
// Records are values: copies are deep and every record owns its texts and arrays. Counts
// are the sizes of the arrays (num_pieces(), num_cuts(), num_wastes()).
//
// XML: every value is the text of a child element. Sizes and corners are written in the
// mixed-number text form and read with its parser; "%d", "%ld" and "%lf" values are cut to
// at most 24 characters. One-byte values are written as signed integers and read back whole,
// so 255 ("not stated") survives as "-1". Readers look keys up by exact name, give every
// missing key a fixed value and never fail.
#include <cstdint>
#include <vector>

#include <pugixml.hpp>

#include "core/mixed_number.h"
#include "core/wide_string.h"
#include "project/part_row.h"
#include "project/value_checks.h"

struct t_technical_parameters;

// One guillotine cut: its rectangle's two corners, its width and its level in the cutting
// sequence as the engine reports it.
struct t_cut_record {
    t_mixed_point top;
    t_mixed_point bottom;
    t_mixed_number thickness;
    int32_t level = 0;
};

// Resets the two corners and the thickness to zero; the level stays.
void destroy_cut_record(t_cut_record& cut);

// One waste rectangle left on a sheet.
struct t_waste_record {
    t_mixed_number width;
    t_mixed_number length;
    t_mixed_point top;
    t_mixed_point bottom;
    t_wide_string label;
};

// One part placed on a rectangular result sheet, with what it carries over from its part row.
struct t_placed_part {
    t_mixed_number length;  // as placed: after a turn, the part row's width
    t_mixed_number width;
    t_mixed_point top;      // first corner of the part's rectangle on the sheet
    t_mixed_point bottom;   // opposite corner
    uint8_t grain = 0;
    uint8_t allow_rotation = 1;
    uint8_t rotated = 0;           // 1: turned by 90 degrees for this placement
    uint8_t manually_rotated = 0;  // the sheet view's turn flag while the user drags the part
    t_wide_string label;
    t_wide_string customer;
    t_edge_band edge_band;  // turned with the part when rotated
    t_grinding grinding;    // turned with the part when rotated
    int32_t color = 0xFFFFFF;
    int32_t row_index = -1;  // the part row in the parts list the run used; -1 = none

    t_placed_part& assign(const t_placed_part& source)
    {
        if (this != &source)
            *this = source;
        return *this;
    }
};

// The stock sheet a result sheet is cut from.
struct t_board_stock {
    t_mixed_number length;
    t_mixed_number width;
    t_mixed_point top;     // (0, 0)
    t_mixed_point bottom;  // (length, width)
    double sheet_price = 0.0;
    uint8_t grain = 255;
    t_mixed_number trim_top;
    t_mixed_number trim_left;
    t_mixed_number trim_bottom;
    t_mixed_number trim_right;
    int32_t priority = 0;
    t_wide_string label;
    t_wide_string material;
    int32_t stock_index = -1;  // the stock row in the stock list the run used; not written
    int32_t id = -1;
};

struct t_rectangular_sheet_result {
    t_mixed_number area_covered;  // total area of the placed parts
    std::vector<t_cut_record> cuts;
    std::vector<t_waste_record> wastes;
    std::vector<t_placed_part> pieces;
    t_board_stock board;
    int32_t quantity = 0;  // identical sheets this record stands for (1 for a new sheet)
    // 1 while the result is applied to the stock and parts: the sheet view then does not
    // let the user move or turn its parts. Not written.
    uint8_t applied = 0;
    double solution_cost = 0.0;
    t_mixed_number garbage_waste;  // area of the wastes below the minimal useful size
    t_mixed_number waste_surface;
    t_mixed_number cut_length;
    t_mixed_number cut_waste;      // 0 for sheets made by a run; kept through files

    int32_t num_pieces() const { return static_cast<int32_t>(pieces.size()); }
    int32_t num_cuts() const { return static_cast<int32_t>(cuts.size()); }
    int32_t num_wastes() const { return static_cast<int32_t>(wastes.size()); }

    t_rectangular_sheet_result& assign(const t_rectangular_sheet_result& source)
    {
        if (this != &source)
            *this = source;
        return *this;
    }

    // The same board (length, width, sheet_price within `tolerance`; material, label,
    // priority, grain exactly; trims within 1e-6 whatever the tolerance), the same numbers of
    // placed parts and cuts, every placed part of the other sheet matched by a distinct one
    // of this sheet in any order (corners within `tolerance`, band names, label, grinding,
    // customer, row_index) and likewise every cut (corners within `tolerance`). Wastes,
    // totals, quantity, solution_cost, ids and the parts' sizes, turns, grain and colour do
    // not count.
    bool equals(const t_rectangular_sheet_result& other, double tolerance) const;

    // The power-of-ten scale that makes every size of this sheet whole for the rectangular
    // engine: the board's length, width and trims (top, left, bottom, right), then per placed
    // part its width, length, band thicknesses and grinding allowances (top, left, bottom,
    // right), then the rectangular cutter thickness, minimal break width and length, size
    // tolerance, maximal cut length and minimal useful size. As search_integer_scale.
    bool find_integer_scale(const t_technical_parameters& parameters, double& scale, int& digits,
                            t_mixed_number& offending) const;
    // The same sizes, then the part row's length and width and, as the rectangular parameters
    // ask, its band thicknesses and grinding allowances: for a part about to be inserted.
    bool find_integer_scale_with_part(const t_part_row& row, const t_technical_parameters& parameters,
                                      double& scale, int& digits, t_mixed_number& offending) const;
};

// The manager's list of rectangular results, in the order they were found.
using t_rectangular_sheet_list = std::vector<t_rectangular_sheet_result>;

// Adds a new result sheet the way a run keeps its results: the first sheet of the list that
// equals it (tolerance 1e-6) gains one in quantity and `sheet` is dropped; otherwise `sheet`
// is appended unchanged. Returns the index of the record that now stands for the sheet.
int32_t merge_rectangular_sheet_result(t_rectangular_sheet_list& list, t_rectangular_sheet_result&& sheet);

// Whether the placed part was cut for `row`: sizes (swapped when rotated), band names and
// grinding (turned one side when rotated), grain, label, customer and colour agree.
// Band thicknesses, allow_rotation and row_index are not compared.
bool placed_part_matches_row(const t_placed_part& part, const t_part_row& row);

// Fills `row` (built by the caller) with the part a placed part stands for: sizes and
// bands turned back when rotated, quantity 1, id -1, use_it 1, kind 2, end angles 90. With
// `add_band` the band thicknesses are added to the sizes, with `remove_grinding` the grinding
// allowances are taken off: the opposite of what a run did to the part's sizes.
void placed_part_to_part_row(const t_placed_part& part, t_part_row& row, bool add_band, bool remove_grinding);

// ---- XML ----

// "sheet": "board", "num_pieces", "pieces", "num_cuts", "cuts", "num_wastes", "wastes",
// "area_covered", "quantity", "garbage_waste", "waste_surface", "cut_length", "cut_waste",
// "solution_cost". Returns true.
bool write_rectangular_sheet_xml(const t_rectangular_sheet_result& sheet, pugi::xml_node element);
// Reads into a freshly constructed sheet. The board comes from the "board" child, else from
// a "sheet" child, else from the element itself. The lists are the "piece", "cut" and
// "waste" children of "pieces", "cuts" and "wastes" (the "num_*" keys are not read).
// A grain of the board or of a piece that names no byte, and a flag of a piece that is none,
// go to `taken` (when given; group "results", row 0 for the caller to number the sheet), see
// read_board_stock_xml and read_placed_part_xml. "quantity", the board's "priority" and "id",
// and a piece's "color" and "row_index" are whole numbers in any form (read_result_int,
// project/xml_values.h: "2.0", "1e3"); any other text ("2.5", "abc") is the missing value but for
// a quantity, which is 1 (0 would drop the sheet's copies from the statistics), and goes to
// `taken` alike. A cut's "level" is still read by its first digits.
// Returns true.
bool read_rectangular_sheet_xml(t_rectangular_sheet_result& sheet, const pugi::xml_node& element,
                                std::vector<t_clamped_value>* taken = nullptr);

// "board": "length", "width", "trim", "grain", "material" and "label" (each only when not
// empty), "priority", "id", "sheet_price". Returns true.
bool write_board_stock_xml(const t_board_stock& board, pugi::xml_node element);
// Reads a board (a null element reads as missing keys). The corners are set from length and
// width. Trims come from "trim", or else from the flat keys "trim_top" … "trim_right".
// A missing or empty "grain" gives 255, a missing "id" -1. A grain is a whole number from -128
// to 255 (byte_text_value, project/xml_values.h); any other text ("300", "-129", "a", "1.5")
// gives the missing value too, and goes to `taken` when given (its default taken), so that the
// load names it. Returns true.
bool read_board_stock_xml(t_board_stock& board, const pugi::xml_node& element,
                          std::vector<t_clamped_value>* taken = nullptr);

// "top_thick", "left_thick", "bottom_thick", "right_thick" in the mixed-number text form.
bool write_trims_xml(const t_mixed_number& top, const t_mixed_number& left, const t_mixed_number& bottom,
                     const t_mixed_number& right, pugi::xml_node element);

// "cut": "top_x", "top_y", "bottom_x", "bottom_y", "thickness", "level".
bool write_cut_xml(const t_cut_record& cut, pugi::xml_node element);
bool read_cut_xml(t_cut_record& cut, const pugi::xml_node& element);

// "waste": "length", "width", "top_x", "top_y", "bottom_x", "bottom_y", "label".
bool write_waste_xml(const t_waste_record& waste, pugi::xml_node element);
bool read_waste_xml(t_waste_record& waste, const pugi::xml_node& element);

// "piece": "length", "width", "top_x", "top_y", "bottom_x", "bottom_y", "allow_rotation",
// "rotated", "label", "customer", "color", "row_index". The reader also takes "grain",
// "manually_rotated", "edge_band" and "grinding". Missing keys: "allow_rotation" 255,
// "color" 16777215, "row_index" -1, the other bytes 0; a missing "grain" is 0, so the grain
// of a part row does not come back through the file; one that names no byte, as the board's.
// "allow_rotation" is 0, 1 or not stated (255, "-1" as written), "rotated" and
// "manually_rotated" 0 or 1, each in any form of a whole number (flag_or_none_text_value,
// flag_text_value: project/xml_values.h); an empty text or any other ("2", "256", "300",
// "abc", which earlier releases wrapped to a byte or read as 0) is the key's missing value,
// which goes to `taken` when given (its default taken).
bool write_placed_part_xml(const t_placed_part& part, pugi::xml_node element);
bool read_placed_part_xml(t_placed_part& part, const pugi::xml_node& element,
                          std::vector<t_clamped_value>* taken = nullptr);
