#pragma once
// The numeric conventions of the whole program, written down once.
//
// Units: sizes are in the user's length unit (whatever the user types: mm, inch …);
// nothing converts units. Axes: x to the right, y up. Angles are in degrees,
// counter-clockwise from the positive x axis. A positive signed area means a
// counter-clockwise outline; outer outlines handed to the offset and the rasteriser are
// counter-clockwise.

// Sizes and shapes compare equal within this: it absorbs the rounding of sizes typed as
// decimals and of six-decimal texts in files.
inline constexpr double k_size_tolerance = 1e-6;

// An arc whose two vertices lie on circles about its centre whose radii differ by at most this
// is one arc whose numbers were rounded: a project file keeps the centre and both vertices to
// six decimals, up to 7.1e-7 off each, so they may miss one circle by 2.9e-6. Such an arc is
// taken about the nearest centre on which both vertices lie, unless that moves the arc itself
// by more than this (a near-full circle, whose centre would move by about the miss times the
// radius over the chord): it keeps its centre and ends in its end vertex's direction, joined
// straight to it. An end vertex farther off is an arc typed that way, kept as it was typed.
inline constexpr double k_arc_rounding_tolerance = 1e-5;

// The text form of a mixed number treats a whole part this close to an integer as integral,
// so 2.9999999 prints as 3 and not as 2.999999 plus noise.
inline constexpr double k_text_integral_tolerance = 1e-7;

// Two drawings of one outline in a file written with six decimals lie within this of each
// other. The rounding moves each coordinate by up to 5e-7, so a vertex or a circle's centre by
// up to 7.1e-7 and a radius by up to 5e-7: a circle's points lie within 1.21e-6 of where they
// were meant and a vertex meant on it within 7.1e-7, so the two part by up to 1.91e-6 (two
// outlines of vertices alone by 1.41e-6). The rest is room for working out arcs and distances
// in doubles; two outlines two millionths apart stay apart.
inline constexpr double k_drawing_tolerance = 1.95e-6;

// What lies inside another contour may touch it, or stand out of it, within this, and two
// contours within it of each other everywhere are one drawn twice: an island inscribed in its
// window, a circle inscribed in a nut's hexagon or a hole drawn once as a circle and again as
// arcs must keep its meaning whichever way the file's last digits rounded, or one area would
// become two parts.
inline constexpr double k_containment_tolerance = k_drawing_tolerance;

// An empty bounding box. Deliberately not the largest double: the value is written to and
// read back from files and must survive arithmetic such as max - min without overflowing.
inline constexpr double k_empty_box_min = 1.79769e307;
inline constexpr double k_empty_box_max = -1.79769e307;
