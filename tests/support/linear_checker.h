#pragma once
// Independent checker of bar cutting results, sharing no code with the engine: every piece
// cut at most (or exactly) as often as asked, and on every bar the pieces lie inside the
// usable length with at least one kerf between neighbours.
//
// A piece is the quadrilateral its two end cuts make across the bar's width h: an end angle is
// the inner angle at the bar's lower edge (90 square; below 90 the lower edge reaches further
// out), `start` is the leftmost point and `length` the length tip to tip. Both ends are
// straight, so the gap between two neighbours is smallest at the lower or the upper edge:
// checking those two heights checks every height.
#include <cstdint>
#include <string>
#include <vector>

struct t_checked_piece {
    int32_t kind = 0;  // which demand the piece counts against
    double start = 0.0;
    double length = 0.0;
    double a1 = 90.0;  // left end, as the piece lies
    double a2 = 90.0;  // right end
};

struct t_checked_bar {
    double usable_length = 0.0;  // positions run from 0 to this
    int32_t quantity = 1;        // identical bars this record stands for
    std::vector<t_checked_piece> pieces;
};

struct t_linear_check_problem {
    std::vector<int64_t> demand;  // per kind
    double kerf = 0.0;
    double height = 0.0;  // the bar's width, the height of angled cuts
    bool all_cut = true;  // every demanded piece must be cut
    double tolerance = 1e-6;
};

// The end angles (left, right) of a piece of end angles a1, a2 as it lies after its turns,
// applied in this order: about x (both angles a become 180 - a), about y (end for end), about
// z (the two angles exchange).
void placed_angles(double a1, double a2, bool about_x, bool about_y, bool about_z, double& left,
                   double& right);

// One message per fault; empty when the bars pass.
std::vector<std::string> check_linear_bars(const t_linear_check_problem& problem,
                                           const std::vector<t_checked_bar>& bars);
