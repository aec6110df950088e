#pragma once
// The sections dialog's decisions that need no toolkit: the section choice that goes in and
// out of it and the rule that ties the Results box to the data it was made from.
#include <array>

// One flag per project section, in the order of the dialog's boxes.
struct t_section_flags {
    bool parts = false;
    bool stock = false;
    bool parameters = false;
    bool results = false;

    friend bool operator==(const t_section_flags&, const t_section_flags&) = default;
};

struct t_project_sections {
    t_section_flags chosen;     // out: the boxes' check states when the dialog was confirmed
    t_section_flags available;  // in: a box is enabled, and checked at first, when its flag is set
    // Room for further sections a project file may hold; this program's files have none, so
    // the probe leaves them clear and nothing reads them.
    std::array<bool, 4> further{};
    bool comment_editable = false;  // in: the comment can be edited
};

// What one check box shows.
struct t_section_box {
    bool enabled = false;
    bool checked = false;

    friend bool operator==(const t_section_box&, const t_section_box&) = default;
};

enum t_section_index : int { k_section_parts = 0, k_section_stock, k_section_parameters, k_section_results };

// Parts, stock, parameters, results.
using t_section_boxes = std::array<t_section_box, 4>;

// Results are loaded or saved only together with the data they were made from. A checked
// Results box checks each of the other three that is enabled, clears each that is not, and
// disables all three; a clear Results box enables them again by `available`, keeping their
// check states.
void apply_results_rule(t_section_boxes& boxes, const t_section_flags& available);

// The boxes a dialog opened with `available` shows: each enabled and checked by its flag,
// then the Results rule applied.
t_section_boxes initial_section_boxes(const t_section_flags& available);

// The check states of the four boxes.
t_section_flags checked_sections(const t_section_boxes& boxes);
