#pragma once
// Guarding dxflib against hostile files. dxflib sizes arrays from counts the file states
// (LWPOLYLINE 90, SPLINE 72/73/74, LEADER 76) and trusts them: a huge count overflows or
// exhausts memory, a wrong one drops vertices or repeats the previous entity's, and a bulge
// before the first vertex is written in front of its array. Its stream reader also loops for
// ever on a line of 1023 bytes or more.
//
// normalize_dxf_text rewrites the file's group pairs into text dxflib reads safely: every
// count it sizes an array from equals the items the entity holds (stated once, first), stray
// LWPOLYLINE bulges are dropped, lines end in "\n", values are cut to a length dxflib reads,
// and nothing after the EOF record is kept. Everything else reaches dxflib as the file holds
// it, so a well-formed file reads exactly as before.
#include <string>
#include <string_view>

// False when the bytes are not DXF text: empty, holding a NUL byte (binary DXF or other
// binary data), a group-code line that is not an integer, or no group with code 0. `out` is
// unspecified after a failure.
bool normalize_dxf_text(std::string_view bytes, std::string& out);

// Longest value line handed to dxflib (its reader needs lines below 1023 bytes).
inline constexpr size_t k_dxf_max_value_length = 1000;
