// The cutting order of a layout: the order a saw can follow, and whether there is one.
#include "engines/rectangular/rect_layout_editor.h"

bool order_cuts_for_cutting(std::vector<t_rect_cut>& cuts, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    struct t_plate {
        int32_t x1, y1, x2, y2;
    };
    std::vector<t_plate> plates{{x1, y1, x2, y2}};
    std::vector<t_rect_cut> ordered;
    std::vector<uint8_t> taken(cuts.size(), 0);
    ordered.reserve(cuts.size());
    // Each round takes the first cut in the list that spans a plate exactly; cuts of different
    // plates never block each other, so this finds an order whenever there is one.
    for (bool progress = true; progress;) {
        progress = false;
        for (size_t j = 0; j < cuts.size() && !progress; ++j) {
            if (taken[j]) continue;
            const t_rect_cut& c = cuts[j];
            for (size_t q = 0; q < plates.size() && !progress; ++q) {
                const t_plate p = plates[q];
                t_plate high = p;
                if (cut_runs_along_x(c)) {
                    if (c.x1 != p.x1 || c.x2 != p.x2 || c.y1 < p.y1 || c.y1 + c.thickness > p.y2) continue;
                    plates[q].y2 = c.y1;
                    high.y1 = c.y1 + c.thickness;
                } else {
                    if (c.y1 != p.y1 || c.y2 != p.y2 || c.x1 < p.x1 || c.x1 + c.thickness > p.x2) continue;
                    plates[q].x2 = c.x1;
                    high.x1 = c.x1 + c.thickness;
                }
                plates.push_back(high);
                taken[j] = 1;
                ordered.push_back(c);
                progress = true;
            }
        }
    }
    const bool all = ordered.size() == cuts.size();
    for (size_t j = 0; j < cuts.size(); ++j)
        if (!taken[j]) ordered.push_back(cuts[j]);
    cuts = std::move(ordered);
    return all;
}

void layout_cut_region(const t_rect_layout& layout, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    x1 = y1 = x2 = y2 = 0;
    bool any = false;
    auto extend = [&](int32_t a1, int32_t b1, int32_t a2, int32_t b2) {
        if (!any) {
            x1 = a1, y1 = b1, x2 = a2, y2 = b2;
            any = true;
        }
        x1 = std::min(x1, a1), y1 = std::min(y1, b1), x2 = std::max(x2, a2), y2 = std::max(y2, b2);
    };
    for (const t_rect_piece& p : layout.pieces) extend(p.x1, p.y1, p.x2, p.y2);
    for (const t_free_rect& r : layout.free_rects)
        if (r.width > 0 && r.height > 0) extend(r.x1, r.y1, r.x2, r.y2);
    for (const t_rect_cut& c : layout.cuts)
        extend(c.x1, c.y1, cut_runs_along_x(c) ? c.x2 : c.x1 + c.thickness,
               cut_runs_along_x(c) ? c.y1 + c.thickness : c.y2);
}

bool order_layout_cuts_for_cutting(const t_rect_layout& layout, std::vector<t_rect_cut>& cuts) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    layout_cut_region(layout, x1, y1, x2, y2);
    cuts = layout.cuts;
    return order_cuts_for_cutting(cuts, x1, y1, x2, y2);
}

bool layout_cuts_are_guillotine(const t_rect_layout& layout) {
    if (layout.cuts.empty()) return true;
    // The cuts start either from what the layout covers (a sheet whose trims were taken off
    // before cutting) or from the whole sheet.
    std::vector<t_rect_cut> cuts;
    if (order_layout_cuts_for_cutting(layout, cuts)) return true;
    cuts = layout.cuts;
    return order_cuts_for_cutting(cuts, 0, 0, layout.sheet_length, layout.sheet_width);
}
