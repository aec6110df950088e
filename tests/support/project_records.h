/*
 * Walks two projects' parts, stock and linear parameters in step and gathers one line of text for
 * each mismatch. `differences` creates a single collector and passes it to the `compare` overload
 * that fits each pair of records; the overloads go through a macro to the collector's `same`,
 * which picks the kind of equality by type. A mismatch stops nothing, so one run reports them all,
 * in the order compared, and an empty result means that no comparison failed.
 */
#pragma once
// The records a project file holds, compared field by field for the round-trip tests: every
// field the project readers read, each difference named (rows by their index), so that a field
// a writer drops shows by name.
#include <string>
#include <vector>

#include "project/part_row.h"
#include "project/stock_row.h"
#include "project/technical_parameters.h"

namespace project_records {

class t_differences {
public:
    // The fallback for types that have ==. Floating-point fields must match exactly, with no
    // tolerance, and a NaN differs even from itself.
    template <typename T>
    void same(const std::string& where, const char* field, const T& a, const T& b)
    {
        if (!(a == b))
            found_.push_back(where + field);
    }
    // Overload resolution prefers this non-template to the template above, so mixed numbers are
    // judged by their own is_equal.
    void same(const std::string& where, const char* field, const t_mixed_number& a, const t_mixed_number& b)
    {
        if (!a.is_equal(b))
            found_.push_back(where + field);
    }
    // Equality here is that of the UTF-8 bytes both sides convert to.
    void same(const std::string& where, const char* field, const t_wide_string& a, const t_wide_string& b)
    {
        if (a.to_utf8() != b.to_utf8())
            found_.push_back(where + field);
    }
    // For findings that belong to no single field, such as unequal counts or a failed `equals`.
    void add(const std::string& difference) { found_.push_back(difference); }
    const std::vector<std::string>& found() const { return found_; }

private:
    std::vector<std::string> found_;
};

// Works only where `differences`, `where`, `a` and `b` are in scope under those names. #field
// turns the argument into text, so edge_band.top_name in the first part reads "part 0
// edge_band.top_name". It expands to an expression without a semicolon, which lets commas join
// several uses.
#define VELMORA_SAME(field) differences.same(where, #field, a.field, b.field)

// `where` must end with a space, as names are appended directly. The row's own `equals` is asked
// last, so "part 3 equals" standing alone means it saw a difference the listed fields did not.
inline void compare(t_differences& differences, const std::string& where, const t_part_row& a, const t_part_row& b)
{
    VELMORA_SAME(length), VELMORA_SAME(width), VELMORA_SAME(quantity), VELMORA_SAME(grain);
    VELMORA_SAME(allow_rotation), VELMORA_SAME(label), VELMORA_SAME(id), VELMORA_SAME(material);
    VELMORA_SAME(use_it), VELMORA_SAME(customer), VELMORA_SAME(angle_1), VELMORA_SAME(angle_2);
    VELMORA_SAME(rotation_step), VELMORA_SAME(rotation_table), VELMORA_SAME(allow_mirror), VELMORA_SAME(color);
    VELMORA_SAME(utilized_in_optimization);
    VELMORA_SAME(edge_band.top_name), VELMORA_SAME(edge_band.left_name), VELMORA_SAME(edge_band.bottom_name);
    VELMORA_SAME(edge_band.right_name), VELMORA_SAME(edge_band.top_thick), VELMORA_SAME(edge_band.left_thick);
    VELMORA_SAME(edge_band.bottom_thick), VELMORA_SAME(edge_band.right_thick);
    VELMORA_SAME(grinding.top_thick), VELMORA_SAME(grinding.left_thick), VELMORA_SAME(grinding.bottom_thick);
    VELMORA_SAME(grinding.right_thick);
    if (!a.equals(b))
        differences.add(where + "equals");
}

inline void compare(t_differences& differences, const std::string& where, const t_stock_row& a, const t_stock_row& b)
{
    VELMORA_SAME(length), VELMORA_SAME(width), VELMORA_SAME(quantity), VELMORA_SAME(grain), VELMORA_SAME(label);
    VELMORA_SAME(id), VELMORA_SAME(material), VELMORA_SAME(price), VELMORA_SAME(trim_top), VELMORA_SAME(trim_left);
    VELMORA_SAME(trim_bottom), VELMORA_SAME(trim_right), VELMORA_SAME(priority), VELMORA_SAME(use_it);
    if (!a.equals(b))
        differences.add(where + "equals");
}

// No whole-record `equals` backs this list: a field left out of it goes unnoticed.
inline void compare(t_differences& differences, const std::string& where, const t_linear_parameters& a,
                    const t_linear_parameters& b)
{
    VELMORA_SAME(optimization_level), VELMORA_SAME(cutter_thickness);
    VELMORA_SAME(use_the_same_cutter_thickness_for_all_materials), VELMORA_SAME(max_pieces_per_bar);
    VELMORA_SAME(minimal_useful_size), VELMORA_SAME(waste_less_equal_to), VELMORA_SAME(waste_greater_equal_to);
    VELMORA_SAME(precision), VELMORA_SAME(subtract_band_thickness_from_part_size);
    VELMORA_SAME(add_grinding_thickness_to_part_size), VELMORA_SAME(force_waste_to_fractional);
    VELMORA_SAME(optimization_type), VELMORA_SAME(random_seed), VELMORA_SAME(ox_rotation_allowed);
    VELMORA_SAME(oy_rotation_allowed), VELMORA_SAME(oz_rotation_allowed);
    VELMORA_SAME(use_global_rotation_for_all_materials), VELMORA_SAME(num_threads);
}

#undef VELMORA_SAME

// Every difference between the two projects' parts, stock and linear parameters.
inline std::vector<std::string> differences(const t_parts_list& parts_a, const t_stock_list& stock_a,
                                            const t_technical_parameters& parameters_a, const t_parts_list& parts_b,
                                            const t_stock_list& stock_b, const t_technical_parameters& parameters_b)
{
    t_differences differences;
    if (parts_a.count() != parts_b.count())
        differences.add("parts count");
    // Stops at the shorter list: with 3 parts against 5, rows 0 to 2 are compared and the other
    // two show only as "parts count".
    for (int i = 0; i < parts_a.count() && i < parts_b.count(); ++i)
        compare(differences, "part " + std::to_string(i) + " ", parts_a.items[i], parts_b.items[i]);
    if (stock_a.items.size() != stock_b.items.size())
        differences.add("stock count");
    for (std::size_t i = 0; i < stock_a.items.size() && i < stock_b.items.size(); ++i)
        compare(differences, "stock " + std::to_string(i) + " ", stock_a.items[i], stock_b.items[i]);
    compare(differences, "linear ", parameters_a.linear, parameters_b.linear);
    // Returned by value, so the list is copied out before the local collector is destroyed.
    return differences.found();
}

}  // namespace project_records
