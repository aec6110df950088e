/*
 * Keeps one running length per edge-band name in a plain list, searched from the front by name, so
 * a name's total stays in the entry that first used it.
 */
#include "optimizer/rectangular_named_totals.h"

void t_named_total_array::append(const t_wide_string& name, const t_mixed_number& amount) {
    t_named_total& entry = entries.emplace_back();
    entry.name = name;
    entry.amount = amount;
    entry.value = 0.0;
}

void t_named_total_array::add_edge_bands(const t_edge_band& bands, const t_mixed_number& length,
                                         const t_mixed_number& width, int32_t count) {
    const std::pair<const t_wide_string*, const t_mixed_number*> sides[] = {
        {&bands.top_name, &length},
        {&bands.bottom_name, &length},
        {&bands.left_name, &width},
        {&bands.right_name, &width},
    };
    for (const auto& [name, size] : sides) {
        if (name->is_empty()) continue;
        bool found = false;
        for (t_named_total& entry : entries) {
            if (entry.name != *name) continue;
            // With 600 x 400, count 2 and one band name on all four sides, the first side appends
            // 1200 and the others raise that entry to 2400, 3200 and 4000.
            entry.amount = t_mixed_number::from_double(entry.amount.to_double() +
                                                       size->to_double() * count);
            found = true;
            break;
        }
        if (!found) append(*name, count == 1 ? *size : size->multiply_by_int(count));
    }
}
