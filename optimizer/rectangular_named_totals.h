#pragma once
// Edge-band lengths used by the rectangular results of the last run, one total per band name.
#include <cstdint>
#include <vector>

#include "core/mixed_number.h"
#include "core/wide_string.h"
#include "project/part_row.h"

struct t_named_total {
    uint8_t flag = 0;
    t_wide_string name;
    t_mixed_number amount;
    t_mixed_number second_amount;
    double value = 0.0;
    t_wide_string text_1;
    t_wide_string text_2;
};

struct t_named_total_array {
    std::vector<t_named_total> entries;
    uint8_t flag = 0;

    int32_t count() const { return static_cast<int32_t>(entries.size()); }
    void clear() {
        entries.clear();
        flag = 0;
    }
    void append(const t_wide_string& name, const t_mixed_number& amount);
    // Adds a placed part's band lengths, for the sides top (length), bottom (length), left
    // (width), right (width), each times `count`. An empty band name adds nothing.
    void add_edge_bands(const t_edge_band& bands, const t_mixed_number& length,
                        const t_mixed_number& width, int32_t count);
};
