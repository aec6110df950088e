/*
 * Keeps balances by name with a linear search in which the first match wins. Nothing stops a
 * balance at zero: 5 less 8 leaves -3, and an unknown name starts at -8.
 */
#include "optimizer/named_lists.h"

namespace {

// The entry of `entries` named `name` loses `amount`, or a new one holds its negation.
// True when an entry was appended.
template <typename t_entry>
bool subtract_from(std::vector<t_entry>& entries, const t_wide_string& name, const t_mixed_number& amount) {
    for (t_entry& entry : entries) {
        if (entry.name != name) continue;
        entry.amount = entry.amount.subtract(amount);
        entry.flag = 0;
        // False tells the callers to leave their changed mark as it is, since only an append sets
        // it.
        return false;
    }
    t_entry& added = entries.emplace_back();
    added.name = name;
    added.amount = t_mixed_number::from_double(-amount.to_double());
    added.flag = 0;
    return true;
}

}  // namespace

void t_named_quantity_list::subtract(const t_wide_string& name, const t_mixed_number& amount) {
    if (subtract_from(entries, name, amount)) changed = 1;
}

void subtract_named_amount(t_named_amount_list& list, const t_wide_string& name, const t_mixed_number& amount) {
    if (subtract_from(list.entries, name, amount)) list.changed = 1;
}

void clear_named_counts(t_named_count_list& list) {
    // This must be worked out before the entries are cleared, or the list would look empty every
    // time.
    list.unchanged = (list.entries.empty() && list.unchanged) ? 1 : 0;
    list.entries.clear();
}

t_named_count copy_named_amount(const t_named_count& source) {
    t_named_count copy = source;
    copy.flag = 1;
    return copy;
}
