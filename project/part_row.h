#pragma once
// Part rows and the parts list: what the user wants cut.
//
// A part row is one line of the parts table: sizes, quantity, material, texts, an optional
// true shape and the rules for turning and mirroring it. The parts list is the array of
// rows that the optimisation manager owns and that the parts grid, the parts files and the
// project file fill. The XML form of a row is in project/row_xml.h.
//
// Sides of four-sided records are always taken in the order top, left, bottom, right; a
// part's length runs from its left to its right side, its width from top to bottom.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "core/mixed_number.h"
#include "core/wide_string.h"

struct t_stock_list;
struct t_technical_parameters;

// Edge bands glued onto the four sides of a part.
struct t_edge_band {
    t_wide_string top_name;  // "" = no band on that side
    t_wide_string left_name;
    t_wide_string bottom_name;
    t_wide_string right_name;
    t_mixed_number top_thick;
    t_mixed_number left_thick;
    t_mixed_number bottom_thick;
    t_mixed_number right_thick;
    uint8_t rotated = 0;  // 1: the bands were turned with a part turned by 90 degrees

    void assign(const t_edge_band& other) { *this = other; }
    // The four names compared exactly; thicknesses and `rotated` are not compared.
    bool equals(const t_edge_band& other) const;
    // Turns the bands with the part: a non-zero flag moves every side one step along
    // top -> left -> bottom -> right -> top (new top = old right), 0 turns back. Nothing
    // happens when `flag` already equals `rotated`.
    void set_rotated(uint8_t flag);
    // The source turned as by set_rotated with a non-zero flag, with `rotated` = 1 whatever
    // the source's flag: serves to compare a part row with a placed part the engine turned.
    static t_edge_band rotated_copy(const t_edge_band& source);
};

// Grinding allowances on the four sides of a part.
struct t_grinding {
    t_mixed_number top_thick;
    t_mixed_number left_thick;
    t_mixed_number bottom_thick;
    t_mixed_number right_thick;
    uint8_t rotated = 0;  // as t_edge_band::rotated

    void assign(const t_grinding& other) { *this = other; }
    // Any of the four thicknesses differs beyond 1e-6; `rotated` is not compared.
    bool differs(const t_grinding& other) const;
};

struct t_part_row {
    uint8_t kind = 2;  // 1 = linear piece (cut from bars); 2 = any other part
    t_mixed_number length;
    t_mixed_number width;
    int32_t quantity = 1;
    uint8_t grain = 255;           // grain code for the rectangular engine; 255 = none
    uint8_t allow_rotation = 255;  // 1 may turn by 90 degrees, 0 may not, 255 not stated
    t_wide_string label;
    int32_t row_index = -1;  // position in the list it was loaded into; results refer to it
    int32_t id = -1;
    t_wide_string material;  // parts are cut only from stock of exactly this material
    uint8_t use_it = 1;      // 0: the row takes no part in a run
    t_wide_string customer;
    t_edge_band edge_band;
    double angle_1 = 90.0;  // cut angles (degrees) at the two ends of a linear piece
    double angle_2 = 90.0;
    t_grinding grinding;
    std::optional<t_part_shape> shape;  // true shape of the part; absent for a plain rectangle
    double rotation_step = 0.0;         // allowed rotations every this many degrees
    std::vector<double> rotation_table; // explicit allowed angles (degrees); empty = no table
    uint8_t allow_mirror = 0;
    uint32_t color = 0xFFFFFF;  // red in the lowest byte, then green, then blue
    uint8_t utilized_in_optimization = 0;

    int32_t rotation_count() const { return static_cast<int32_t>(rotation_table.size()); }
    // The row has a shape whose main shape is present.
    bool has_main_shape() const { return shape.has_value() && shape->main_shape.has_value(); }

    void assign(const t_part_row& other) { *this = other; }

    // Sizes, grain, allow_rotation, use_it, texts, edge band names, grinding, mirroring,
    // rotation step and table, end angles, colour and shape agree (sizes and angles within
    // 1e-6). kind, quantity, row_index, id, utilized_in_optimization and the `rotated` flags
    // are not compared: rows that differ only there are the same part.
    bool equals(const t_part_row& other) const;

    // The rectangular engine may take the part: not linear, and either a shape that is an
    // axis-parallel 4-vertex polygon without arcs and holes, or no shape and both sizes
    // positive (within 1e-6 of 0 counts as 0); in both cases a rotation step of 0, 90, 180,
    // 270 or 360 (within 1e-6).
    bool is_rectangular_piece() const;
    // is_rectangular_piece without the rotation-step condition.
    bool is_rectangular_shape() const;
    // The true-shape engine may take the part: not linear, and a main shape or two sizes
    // that are exactly non-zero.
    bool is_nestable() const;
    // In use, not linear, a main shape or two exactly non-zero sizes, and no rectangular
    // piece: the part's material needs the true-shape engine.
    bool is_shaped_piece() const;
};

// Destroys every row in array order and releases the array.
void delete_part_rows(std::vector<t_part_row>& rows);

struct t_parts_list {
    std::vector<t_part_row> items;  // no spare rows: items.size() is the count
    uint8_t unchanged = 1;          // 1: nothing in the list needs saving

    int32_t count() const { return static_cast<int32_t>(items.size()); }

    // Destroys all rows; `unchanged` becomes 0 when the list held rows (and stays 0).
    void clear();
    // Copies the other list's rows; `unchanged` := 0. Assigning a list to itself changes
    // nothing.
    void assign(const t_parts_list& other);
    // Adds n pieces of `row`: the first row that equals it gains n in quantity; otherwise a
    // copy with quantity n (not row.quantity) is appended. Returns the index of the row that
    // now holds the part; `unchanged` := 0.
    int32_t add(const t_part_row& row, int32_t n);
    // Some row in use of exactly this material, not linear, with a main shape or two
    // exactly non-zero sizes, is no rectangular piece: the material needs the true-shape
    // engine.
    bool has_shaped_part(const t_wide_string& material) const;

    // The power of ten that makes every size a run of one engine needs whole, for engine
    // type 1 (linear) or 2 (rectangular). The sizes, in this order: each part row in use
    // with a non-zero quantity (length, width, and for type 2 the band thicknesses and the
    // grinding allowances when the rectangular parameters subtract/add them), each such
    // stock row (length, width, trims top, left, right, bottom), then the engine group's
    // parameters. True with scale = 10^digits; false with the first size that cannot be
    // scaled in `offending` and the scale and digits reached so far.
    bool find_integer_scale(const t_stock_list& stock, const t_technical_parameters& parameters,
                            int engine_type, double& scale, int& digits,
                            t_mixed_number& offending) const;
};
