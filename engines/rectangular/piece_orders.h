#pragma once
// The orders that drive the rectangular engine: the order in which stock sheets are offered,
// the order in which a run holds its pieces, the initial piece orders of the strategies'
// searches, the random shuffle of groups of identical pieces, and the generator every random
// decision of the engine draws from.
//
// All sorts are one quicksort (middle pivot, strict scans): where keys tie, the engine's
// results depend on the order it leaves, so no library sort may replace it.
#include <cstdint>

#include "engines/rectangular/rect_layout.h"

// L'Ecuyer's combined Tausworthe generator LFSR113 (four 32-bit words).
struct t_lfsr113 {
    uint32_t z1 = 0, z2 = 0, z3 = 0, z4 = 0;
};

// All four words := value (no lower bounds on the seeds: 0 gives 0 forever).
void seed_lfsr113(t_lfsr113& generator, uint32_t value);
// The next value in [0, 1).
double lfsr113_next(t_lfsr113& generator);
// The value a strategy seeds its generator with: seed x 1000000 + 987654321 in uint32.
uint32_t strategy_seed(int32_t seed);

// Priority ascending, then area ascending (1e-4), then input index.
void sort_sheets(t_rect_input_sheet* sheets, int32_t first, int32_t last);
// Fits ascending, then area descending (0.001).
void sort_working_pieces(t_rect_input_piece* pieces, int32_t first, int32_t last);
// Value ascending (0.01), the companions moving along.
void sort_areas_ascending(double* areas, int32_t* companions, int32_t first, int32_t last);

// Initial orders: permute `order` (positions into `entries`) between first and last. The turned
// flags are part of the callers' interface but no order reads them.
void order_by_fits_and_area(const t_rect_input_piece* entries, int32_t* order,
                            const uint8_t* turned, int32_t first, int32_t last);
void order_by_fits_and_long_side(const t_rect_input_piece* entries, int32_t* order,
                                 const uint8_t* turned, int32_t first, int32_t last);
void order_by_fits_and_short_side(const t_rect_input_piece* entries, int32_t* order,
                                  const uint8_t* turned, int32_t first, int32_t last);
// Set the order of n entries themselves: runs of identical entries, bubbled by total area
// (strictly larger first) or by count, then total area.
void order_by_group_area(const t_rect_input_piece* entries, int32_t* order,
                         const uint8_t* turned, int32_t n);
void order_by_group_size(const t_rect_input_piece* entries, int32_t* order,
                         const uint8_t* turned, int32_t n);
// Identity order, then b (b - 1) / 2 random swaps of neighbouring runs of identical entries.
void random_group_order(const t_rect_input_piece* entries, int32_t* order, int32_t n,
                        t_lfsr113& generator);
