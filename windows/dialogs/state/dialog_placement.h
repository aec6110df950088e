#pragma once
// Where a dialog kept for reuse stands when it is centred over the window it belongs to, without
// the toolkit. The window manager frames a dialog (title bar, borders) only while it is shown,
// and takes the frame away when the dialog is hidden; wxGTK then counts the hidden dialog's size
// as its inside alone. A dialog centred before it is up again would be centred as if it had no
// title bar, and would come up half a title bar lower than at its first showing (and, had the
// toolkit learnt the frame again before a later centring, jump up once shown). Centred with the
// frame it had when it was last up, it comes up where it stood then.

// A rectangle on the screen, in pixels.
struct t_screen_box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What a window's frame adds to its inside, in width and height.
struct t_frame_extra {
    int width = 0;
    int height = 0;
};

// The frame to centre a dialog with: the one the toolkit counts now (`outer` minus the inside),
// or, while the toolkit counts none, `remembered` (the frame the dialog had when it was last up;
// none before its first showing).
t_frame_extra frame_for_centring(int outer_width, int outer_height, int inside_width, int inside_height,
                                 t_frame_extra remembered);

// The top left corner of a window `width` x `height` (frame included) centred over `owner` (its
// frame included, as the toolkit centres), moved onto `area` (the display's working area) where
// it would stand off it; a window larger than `area` keeps its top left corner on it.
t_screen_box centred_over(const t_screen_box& owner, int width, int height, const t_screen_box& area);
