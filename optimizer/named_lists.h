#pragma once
// Small lists of amounts kept per name (edge-band names): what the stock holds, what is
// booked and what is pending. Accepting results subtracts what they use; undoing the
// acceptance brings back the copies taken before. Names compare character for character.
#include <cstdint>
#include <vector>

#include "core/mixed_number.h"
#include "core/wide_string.h"

struct t_named_quantity {
    t_wide_string name;
    t_mixed_number amount;
    t_mixed_number second_amount;
    uint8_t flag = 1;  // 0 once something was subtracted from it
};

struct t_named_quantity_list {
    std::vector<t_named_quantity> entries;
    uint8_t changed = 0;  // 1: an entry was added by a subtraction

    int32_t count() const { return static_cast<int32_t>(entries.size()); }
    // The entry named `name` loses `amount`; a name not yet listed is appended with the
    // negated amount (as a plain decimal) and the list counts as changed.
    void subtract(const t_wide_string& name, const t_mixed_number& amount);
    void clear() {
        entries.clear();
        changed = 0;
    }
};

struct t_named_amount {
    t_wide_string name;
    t_wide_string second_text;
    int64_t further_value = 0;
    t_mixed_number amount;
    uint8_t flag = 0;
};

struct t_named_amount_list {
    std::vector<t_named_amount> entries;
    uint8_t changed = 0;

    int32_t count() const { return static_cast<int32_t>(entries.size()); }
};

struct t_named_count {
    uint8_t flag = 0;  // 1 on a copy
    t_wide_string name;
    t_mixed_number amount;
};

struct t_named_count_list {
    std::vector<t_named_count> entries;
    uint8_t unchanged = 1;

    int32_t count() const { return static_cast<int32_t>(entries.size()); }
};

// As t_named_quantity_list::subtract, on a list of amounts.
void subtract_named_amount(t_named_amount_list& list, const t_wide_string& name, const t_mixed_number& amount);
// Empties the list; it stays unchanged only when it was already empty and unchanged.
void clear_named_counts(t_named_count_list& list);
// A copy of the entry, marked as a copy.
t_named_count copy_named_amount(const t_named_count& source);
