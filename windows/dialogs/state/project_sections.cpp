/*
 * Works out which section boxes are enabled and checked, and reads the choice back. The opening
 * state is built from the available flags and then put through the Results rule, which edits the
 * boxes in place.
 */
#include "windows/dialogs/state/project_sections.h"

namespace {

bool flag(const t_section_flags& flags, int index)
{
    switch (index) {
    case k_section_parts:
        return flags.parts;
    case k_section_stock:
        return flags.stock;
    case k_section_parameters:
        return flags.parameters;
    default:
        return flags.results;
    }
}

}  // namespace

void apply_results_rule(t_section_boxes& boxes, const t_section_flags& available)
{
    const bool results_checked = boxes[k_section_results].checked;
    for (int i = k_section_parts; i < k_section_results; ++i) {
        t_section_box& box = boxes[static_cast<std::size_t>(i)];
        if (results_checked) {
            // The check must be taken from enabled before enabled is cleared. A second call with
            // Results still checked would find all three boxes disabled and clear their checks.
            box.checked = box.enabled;
            box.enabled = false;
        } else {
            box.enabled = flag(available, i);
        }
    }
}

t_section_boxes initial_section_boxes(const t_section_flags& available)
{
    t_section_boxes boxes;
    for (int i = k_section_parts; i <= k_section_results; ++i)
        boxes[static_cast<std::size_t>(i)] = t_section_box{flag(available, i), flag(available, i)};
    apply_results_rule(boxes, available);
    return boxes;
}

t_section_flags checked_sections(const t_section_boxes& boxes)
{
    return t_section_flags{boxes[k_section_parts].checked, boxes[k_section_stock].checked,
                           boxes[k_section_parameters].checked, boxes[k_section_results].checked};
}
