#pragma once
// Start rules of the population search: which orientations of a part a piece tries first.
//
// A mask holds one byte per orientation entry of the part: the placer tries the entries whose
// byte is 1 in its first pass and the others only in its second pass. The search gives
// individual j of its first population the masks of rule j mod 21, so that it starts from 21
// different sensible choices:
//   0/1    flattest rotation (least height), without / with its mirror twin
//   2/3    narrowest rotation (least width), without / with twin
//   4/5    most compact rotation (least box area), without / with twin
//   6..11  the same three, each with its half turn (+180), without / with twins
//   12..17 the same three, each with its quarter-turn chain (+90, +180, +270), without / with
//          twins
//   18     every unmirrored entry
//   19     every entry
//   20     a random choice (lowest bit of one draw per entry)
// Any other rule leaves the mask unchanged.
//
// The entries must be in the order the orientation builder lists them: by kept rotation (the
// caller's angle order), the mirrored entry of a rotation right after the unmirrored one. The
// half- and quarter-turn searches walk forward and stop at the first greater angle, so with an
// unsorted rotation table they can miss a matching entry; the chain never wraps past 360.
#include <cstdint>
#include <span>

#include "core/platform/crt_random.h"
#include "engines/true_shape/true_shape_records.h"

inline constexpr int32_t k_start_rule_count = 21;

// Fills the mask (at most orientation_count bytes are written) of one piece of `part` by
// `rule`. Rule 20 draws from `random`, the run's generator, on the engine's thread.
void set_start_mask(const t_true_shape_part& part, int32_t rule, double tolerance,
                    std::span<uint8_t> mask, t_crt_random& random);
