#pragma once
// The search states of the three sheet strategies, which the sheet optimiser holds. Each is a
// population of genomes decoded by the strategy's filler; only the best candidates carry
// geometry, the population carries genomes and measures. The progress relay sets their stop
// bytes (atomics: a stop may be asked for from another thread).
#include <atomic>
#include <cstdint>
#include <vector>

#include "engines/rectangular/rect_layout.h"

struct t_edge_candidate {
    int32_t sheet_length = 0;
    int32_t sheet_width = 0;
    int32_t piece_count = 0;  // n, entries of the piece list
    std::vector<t_rect_piece> pieces;
    int32_t placed_count = 0;
    std::vector<t_rect_cut> cuts;
    int32_t cut_count = 0;
    std::vector<t_free_rect> free_rects;
    int32_t free_rect_count = 0;
    uint8_t waste_type = 0;
    int32_t capacity = 0;
    std::vector<int32_t> order;
    std::vector<uint8_t> turned;  // per list entry: lay it turned against its list orientation
    std::vector<int8_t> placed;   // per list entry: -1 not placed, 0 placed
    double used_area = 0.0;
    double utilisation = 0.0;
    double free_area = 0.0;
    double largest_free_area = 0.0;
    double second_free_area = 0.0;
    double third_free_area = 0.0;
    int32_t extent_x = 0;
    int32_t extent_y = 0;
    std::vector<int32_t> runs;           // per order position
    std::vector<int32_t> turnable_runs;  // per order position
    std::vector<uint8_t> cut_direction;  // per list entry: 0 first cut along x, 1 along y
    uint8_t try_both = 0;
    uint8_t scorer = 0;  // 1: rate_block_auto_direction, else rate_block_gene_direction
};

struct t_edge_to_edge_search {
    uint8_t free_best_after = 1;
    t_edge_candidate best;
    std::atomic<uint8_t> stop{0};
    std::vector<t_edge_candidate> population;
    t_guillotine_parameters parameters;
    int32_t patience = 1;
    double mutation_rate = 0.1;
};

// One candidate of the strategy "Multiple stages": a genome (order, turned flags) and what a
// strip filler decoded from it. Only the best holds geometry.
struct t_stage_candidate {
    int32_t sheet_length = 0;
    int32_t sheet_width = 0;
    int32_t piece_count = 0;
    std::vector<t_rect_piece> pieces;
    int32_t placed_count = 0;
    std::vector<t_rect_cut> cuts;
    int32_t cut_count = 0;
    std::vector<t_free_rect> free_rects;
    int32_t free_rect_count = 0;
    uint8_t waste_type = 0;
    int32_t capacity = 0;
    std::vector<int32_t> order;
    std::vector<uint8_t> turned;  // per list entry
    std::vector<int8_t> placed;   // per list entry: 0 placed, -1 not
    double used_area = 0.0;
    double largest_free = 0.0;
    double second_free = 0.0;
    double third_free = 0.0;
    int32_t extent_x = 0;
    int32_t extent_y = 0;
    std::vector<int32_t> run_same;      // per order position
    std::vector<int32_t> run_turnable;  // per order position
    uint8_t try_turned = 0;
    uint8_t first_direction = 0;
};

struct t_multi_stage_search {
    std::vector<t_stage_candidate> population;
    t_stage_candidate best;
    t_guillotine_parameters parameters;
    std::atomic<uint8_t> stop{0};
    int32_t patience = 1;
    double mutation_rate = 0.1;
};

// One layout of the strategy "Follow the contour of the pieces": a genome (order, which
// orientation to try first) and the pieces pushed along the contour, with waste rectangles
// instead of cuts. Only the bests hold geometry.
struct t_contour_candidate {
    int32_t sheet_length = 0;
    int32_t sheet_width = 0;
    int32_t piece_count = 0;
    std::vector<t_rect_piece> pieces;
    int32_t placed_count = 0;
    std::vector<t_rect_cut> cuts;  // never filled
    int32_t cut_count = 0;
    std::vector<t_free_rect> free_rects;
    int32_t free_rect_count = 0;
    uint8_t waste_type = 0;
    int32_t capacity = 0;
    std::vector<int32_t> order;
    std::vector<uint8_t> turned;
    std::vector<int8_t> placed;
    double used_area = 0.0;
    double free_area = 0.0;
    double largest_free_area = 0.0;
    double second_free_area = 0.0;
    double third_free_area = 0.0;
    int32_t extent_x = 0;
    int32_t extent_y = 0;
    int32_t bottom_segments = 0;
    int32_t left_segments = 0;
};

struct t_contour_search {
    std::vector<t_contour_candidate> population;
    t_contour_candidate best_transposed;
    t_contour_candidate compacted;
    t_contour_candidate best;
    t_guillotine_parameters parameters;
    std::atomic<uint8_t> stop{1};
    int32_t patience = 1;
    double mutation_rate = 0.1;
};
