#pragma once
// An independent validator of rectangular (guillotine) layouts, written from plain geometry:
// it shares no code with the rectangular engine (not even its fit test). It serves engine
// layouts (integer units, trims at the sheet edges) and result sheets (real units, board frame)
// alike: coordinates are doubles compared with a tolerance `eps` (0 for integer units).
//
// A layout is valid when
// - every piece has its demanded size (turned only where its rotation and the grains allow),
//   lies inside the sheet and outside the trims, and no piece is placed twice;
// - any two pieces are apart by at least the kerf along x or along y (so none overlap);
// - no free rectangle overlaps a piece;
// - with cuts: the pieces alone can be separated by recursive edge-to-edge cuts leaving
//   kerf-wide strips; every cut is axis-parallel, inside the sheet and crosses no piece; and,
//   replayed in list order from the cut region, every cut spans exactly the plate it divides
//   and no plate ends with two pieces.
// A layout whose cuts its maker declared unordered is not failed for its replay: the replay's
// finding is reported apart (`unordered`).
#include <cstdint>
#include <string>
#include <vector>

struct t_rv_rect {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct t_rv_piece {
    t_rv_rect rect;
    int32_t demand = -1;  // index into t_rv_problem::demands
    bool rotated = false;
};

struct t_rv_cut {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double thickness = 0;
};

struct t_rv_demand {
    double length = 0;  // along x when not rotated
    double width = 0;
    uint8_t can_rotate = 0;  // 0 may not turn; anything else may (255 = the grain decides)
    uint8_t grain = 255;     // 255 = the piece carries can_rotate instead
    int32_t quantity = 1;    // how many placements of this demand are allowed in all
};

struct t_rv_sheet {
    double length = 0;
    double width = 0;
    // Trims at x = 0, y = 0, x = length, y = width.
    double trim_x0 = 0, trim_y0 = 0, trim_xl = 0, trim_yw = 0;
    uint8_t grain = 255;
    // The area the cuts start from (the sheet less what was trimmed before cutting); empty =
    // the whole sheet.
    t_rv_rect cut_region;
};

struct t_rv_layout {
    t_rv_sheet sheet;
    std::vector<t_rv_piece> pieces;
    std::vector<t_rv_cut> cuts;
    std::vector<t_rv_rect> free_rects;
    bool has_cuts = true;       // false: a layout without cuts (guillotine checks skipped)
    bool cuts_ordered = true;   // false: its maker could not put the cuts in cutting order
    int32_t quantity = 1;       // identical sheets this layout stands for
};

struct t_rv_problem {
    std::vector<t_rv_demand> demands;
    double kerf = 0;
    double eps = 0;  // coordinate tolerance
};

struct t_rv_report {
    std::vector<std::string> violations;  // empty = valid
    std::vector<std::string> unordered;   // replay findings of layouts declared unordered
    int32_t placed = 0;                   // placements, sheets counted by their quantity

    bool valid() const { return violations.empty(); }
};

// Validates a set of layouts of one problem (placements are counted across all of them).
t_rv_report validate_rect_layouts(const t_rv_problem& problem, const std::vector<t_rv_layout>& layouts);

// Whether the pieces can be separated by recursive edge-to-edge cuts leaving kerf-wide strips.
bool pieces_are_guillotine(const std::vector<t_rv_rect>& pieces, double kerf, double eps);

// The least number of stages that separate the pieces, the first stage cutting along x
// (first_along_x: its cuts run along x, so it splits the plate into strips stacked along y) or
// along y; each stage cuts every plate of the previous one with cuts of one direction, the
// directions alternating. A stage that cannot cut still counts when a later one must. Trimming
// a piece out of its last plate is not counted. -1 when the pieces are not guillotine.
int32_t least_stages(const std::vector<t_rv_rect>& pieces, bool first_along_x, double kerf, double eps);
