/*
 * Computes a dialog's position from plain integers: one function chooses the frame size to count,
 * the other centres the box and pushes it back onto the screen area.
 */
#include "windows/dialogs/state/dialog_placement.h"

#include <algorithm>

t_frame_extra frame_for_centring(int outer_width, int outer_height, int inside_width, int inside_height,
                                 t_frame_extra remembered)
{
    const t_frame_extra counted{outer_width - inside_width, outer_height - inside_height};
    if (counted.width > 0 || counted.height > 0)
        return counted;
    return remembered;
}

// An owner at x 100 and 800 wide puts a 300 wide dialog at 100 + 250 = 350.
t_screen_box centred_over(const t_screen_box& owner, int width, int height, const t_screen_box& area)
{
    t_screen_box placed{owner.x + (owner.width - width) / 2, owner.y + (owner.height - height) / 2, width, height};
    // Off the right or bottom edge first, then the left and top edges win.
    placed.x = std::max(area.x, std::min(placed.x, area.x + area.width - width));
    placed.y = std::max(area.y, std::min(placed.y, area.y + area.height - height));
    return placed;
}
