#pragma once
// The results of a linear run: one t_bar_result per distinct cutting pattern (the stock bar
// used, the pieces cut from it in order along the bar, the used length, the waste and how
// many identical bars to cut) with one t_bar_piece per piece.
//
// The linear results hook fills them and merges identical bars (merge_bar_result); the
// manager keeps them in a t_bar_result_list; the project file writes them as "bar" elements
// under "results"/"linear". No reader exists: loading a project leaves the bars empty.
//
// Records are values: copies are deep. Sizes and positions are mixed numbers in real units.
#include <cstdint>
#include <vector>

#include <pugixml.hpp>

#include "core/mixed_number.h"
#include "core/wide_string.h"

struct t_bar_piece {
    t_mixed_number length;
    t_wide_string label;
    double original_a1 = 90.0;  // end angles (degrees) of the part row
    double original_a2 = 90.0;
    double a1 = 90.0;           // end angles as the piece lies on the bar
    double a2 = 90.0;
    uint8_t rotated_ox = 0;     // turn flags about the x, y and z axes (1 = turned)
    uint8_t rotated_oy = 0;
    uint8_t rotated_oz = 0;
    t_wide_string customer;
    int32_t priority = 0;
    int32_t row_index = -1;  // the part row in the parts list the run used; not written
    int32_t id = -1;
    int32_t color = 0xFFFFFF;
    t_mixed_number start_x;  // where the piece starts along the bar

    t_bar_piece& assign(const t_bar_piece& source)
    {
        if (this != &source)
            *this = source;
        return *this;
    }
};

struct t_bar_result {
    t_mixed_number utilized_length;  // sum of the pieces' lengths
    t_mixed_number waste;
    std::vector<t_bar_piece> pieces;  // in order along the bar
    t_mixed_number garbage_waste;     // the waste when below the minimal useful size, else 0
    int32_t quantity = 0;             // identical bars this record stands for (1 for a new bar)
    uint8_t applied = 0;              // 1 while the result is applied to stock and parts; not written
    t_mixed_number length;            // of the stock bar
    t_mixed_number width;
    t_wide_string material;
    double solution_cost = 0.0;
    double bar_price = 0.0;
    t_wide_string label;
    int32_t priority = 0;
    int32_t stock_index = -1;  // the stock row in the stock list the run used; not written
    int32_t id = -1;
    t_mixed_number trim_top;
    t_mixed_number trim_left;
    t_mixed_number trim_bottom;
    t_mixed_number trim_right;
    int32_t pattern_value = -1;  // the engine's further value of the pattern; not written

    int32_t num_pieces() const { return static_cast<int32_t>(pieces.size()); }

    t_bar_result& assign(const t_bar_result& source)
    {
        if (this != &source)
            *this = source;
        return *this;
    }

    // Same material, length, width, utilized_length (within 1e-6), piece count, label, trims
    // (t_mixed_number::is_equal), bar_price (within 1e-6), and piece i like the other's
    // piece i for every i (length, a1, a2 within 1e-6; label, customer, row index). Waste,
    // garbage_waste, quantity, solution_cost, priority, id and the pieces' start_x, original
    // angles, turn flags, priority, id and colour do not count.
    bool equals(const t_bar_result& other) const;
};

// The manager's list of bars, in the order they were found.
using t_bar_result_list = std::vector<t_bar_result>;

// Adds a new bar the way a run keeps its results: the first bar of the list that equals it
// gains one in quantity and `bar` is dropped; otherwise `bar` is appended unchanged.
// Returns the index of the record that now stands for the bar.
int32_t merge_bar_result(t_bar_result_list& list, t_bar_result&& bar);

// "bar": "length", "width", "num_pieces", "pieces" (one "piece" each), "utilized_length",
// "quantity", "material" and "label" (each only when not empty), "priority", "waste",
// "garbage_waste", "bar_price", "solution_cost", "id", "trim". Returns true.
bool write_bar_result_xml(const t_bar_result& bar, pugi::xml_node element);
// "piece": "length", "a1", "original_a1", "a2", "original_a2", "rotated_ox", "rotated_oy",
// "rotated_oz", "priority", "label", "customer" (both always), "color", "id", "start_x".
// Returns true.
bool write_bar_piece_xml(const t_bar_piece& piece, pugi::xml_node element);
