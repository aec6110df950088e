#pragma once
// Scan-line rasters: the grid form of one shape with its holes, on which the true-shape
// engine tests and places pieces instead of comparing outlines.
//
// Coordinates (the caller usually moves the shape so that its box starts at (0, 0)):
//   - scan line i lies at y = min_y + i * row_step (min_y: bottom of the shape's box); row r is
//     the strip between scan lines r and r + 1;
//   - column c stands for x = c / column_scale; x is not shifted by the box. An x becomes
//     column floor(column_scale * x + 0.5) (halves go up), see raster_column();
//   - intervals are closed column ranges [start, end]; two intervals where one ends at the
//     column where the other starts are one interval, intervals one column apart are two.
//
// Two fill modes:
//   - part form (k_raster_part_form): a row lists the columns the material covers; only the
//     holes whose rasterise_flag is set stay open;
//   - sheet form (k_raster_sheet_form): a row lists the columns that are *not* available inside
//     the shape's box: outside the outline and inside every hole. Every row of a sheet raster
//     therefore ends with a blocked interval at the right edge of the box.
//
// A row reaches as far as the shape does within its strip: each interval spans the whole x
// extent of one piece of the shape (or, in the sheet form, of what lies outside it) clipped to
// the strip, wherever in the strip that extent is reached (between the scan lines, on an arc's
// side, on a chain that reaches back over the crossings before it).
//
// The part form is conservative: every point of the material lies in an interval of its row,
// and so does every point of a stretch the outline runs out and back over (a spike), which the
// cutter runs along though it covers no area;
// the sheet form never marks a point outside the outline or inside a hole as free. Pieces
// rasterised in part form and merged into a sheet raster therefore never overlap.
//
// Columns are int32. Every column the rasteriser computes is clamped to
// [-k_raster_column_limit, k_raster_column_limit], so a part far wider than the widest sheet
// (or an infinite scale from a zero-width sheet) cannot overflow; the sum of two clamped
// columns still fits in int32.
//
// Threads: nothing here touches shared state. Distinct rasters may be used on different
// threads at once; a raster must not be changed while another thread reads it.
#include <cstdint>
#include <span>
#include <vector>

#include "core/geometry.h"

inline constexpr int k_raster_sheet_form = 0;
inline constexpr int k_raster_part_form = 1;

// 2^29: far beyond the 1e8 columns the widest sheet spans, and two of them add up without
// overflowing int32.
inline constexpr int32_t k_raster_column_limit = 536870912;

// The column of x: floor(scale * x + 0.5), clamped to +-k_raster_column_limit (NaN gives 0).
int32_t raster_column(double x, double scale);

struct t_raster_interval {
    int32_t start = 0;
    int32_t end = 0;

    friend bool operator==(const t_raster_interval&, const t_raster_interval&) = default;
};

// The intervals of one row strip: ascending start with no neighbours that overlap or touch.
struct t_raster_row {
    std::vector<t_raster_interval> intervals;

    int32_t count() const { return static_cast<int32_t>(intervals.size()); }
    bool empty() const { return intervals.empty(); }
    void clear() { intervals.clear(); }

    // New interval at the tail.
    void append(int32_t start, int32_t end) { intervals.push_back({start, end}); }
    // Inserts (start + offset, end + offset) before the interval at the 0-based position; at
    // the tail when position >= count (a negative position inserts at the head).
    void insert_at(int32_t position, t_raster_interval interval, int32_t offset);
    // Merges each interval with its successor while they overlap or touch
    // (end >= successor.start), walking from the head once.
    void coalesce();
    // Inserts every source interval shifted by offset in order of start (an interval of this
    // row with an equal start stays first), then coalesces. No allocation when the row has the
    // capacity already. The source may be this row.
    void merge_shifted(const t_raster_row& source, int32_t offset);
};

// Destroys every row of the array and frees it.
void delete_raster_rows(std::vector<t_raster_row>& rows);

// Quick-test cell of one vertex of the outer contour: the row is trunc(y / row_step), or -1
// when the vertex lies on a scan line within the tolerance (the line nearest it, below or
// above: the row a cell names holds the cell's column); the column is raster_column(x).
struct t_vertex_cell {
    int32_t row = 0;
    int32_t column = 0;

    friend bool operator==(const t_vertex_cell&, const t_vertex_cell&) = default;
};

struct t_raster_shape {
    std::vector<t_raster_row> rows;          // rows.size() == row_count()
    int32_t width = 0;                       // trunc(column_scale * shape width), clamped
    std::vector<t_vertex_cell> vertex_cells; // one per outer vertex (four for a circle)
    double row_step = 1.0;                   // height of one row strip, drawing units
    double column_scale = 1.0;               // columns per drawing unit
    // Largest end column over the last intervals of the rows. The rasteriser leaves it alone;
    // the engine fills it after rasterising a part. assign() copies it, the mirrors do not.
    int32_t max_end_column = 0;
    // The row holding the longest covered interval and that interval's length: a sheet row
    // without a gap that long cannot take this row of the piece at any column. widest_row is -1
    // when unknown (also when an interval starts left of column 0). Filled by the engine like
    // max_end_column; assign() copies both, the mirrors do not.
    int32_t widest_row = -1;
    int32_t widest_length = 0;

    int32_t row_count() const { return static_cast<int32_t>(rows.size()); }
    int32_t vertex_cell_count() const { return static_cast<int32_t>(vertex_cells.size()); }

    // Frees the rows and the vertex cells; row_step = 1.0. width, column_scale,
    // max_end_column and the widest row keep their values.
    void clear();
    // Deep copy of everything, max_end_column and the widest row included. Rows are reused when the counts agree.
    void assign(const t_raster_shape& other);
    // This = other mirrored left-right: interval [s, e] becomes [width - e, width - s] and
    // cell column c becomes width - c. max_end_column keeps this raster's value.
    void mirror_from_x(const t_raster_shape& other);
    // This = other mirrored top-bottom: row r is other's row (row_count - 1 - r) and a cell row
    // r becomes row_count - 1 - r (-1 stays -1). max_end_column keeps this raster's value.
    void mirror_from_y(const t_raster_shape& other);
};

// More rows than this are refused: 1e8 strips of a sheet are far beyond any resolution in use,
// and a raster that large could not be allocated.
inline constexpr int32_t k_raster_row_limit = 100000000;

// The scan takes the caller's tolerance (the engine's precision) only up to this fraction of a
// row step. Each of its decisions (a vertex on a scan line, a chain reaching a band's edge, the
// rows a shape's height needs) can misplace the outline by its tolerance, and some of them
// decide whole chains: a coarse precision taken as is would leave material out of a row, or a
// row empty, far beyond the precision itself. A millionth of a row is the engine's default
// precision at its default row height, and lies far above the rounding of any coordinate.
inline constexpr double k_raster_tolerance_per_row = 1e-6;

// Nor does the scan go below this many units in the last place of the heights it compares:
// the lowest point of an arc is worked out twice (the box's bottom from the arc's radius, the
// split contour's from its start's distance to the centre) and the two may differ by a unit in
// the last place; at a tolerance of 0 such a bottom lies above the scan line through the box's
// bottom, meets no line, and a row of the shape comes out empty.
inline constexpr double k_raster_tolerance_ulps = 8.0;

// The tolerance the scan works with: tol, bounded by k_raster_tolerance_per_row rows (a
// negative or NaN tol is taken at that bound), and at least k_raster_tolerance_ulps units in
// the last place of the larger of the row step and `magnitude`, the largest |y| of the shape
// and its scan lines (the floor wins should it lie above the bound: no tolerance finer than
// the rounding of the heights themselves decides anything).
double raster_scan_tolerance(double tol, double row_step, double magnitude = 0.0);

// Replaces the raster by the raster of one shape with its holes. The shape is *circle when
// is_circle is 1, else *polygon (the other pointer may be null); its bounding box fields must
// be up to date, and arc edges need consistent centre, radius, direction and end points.
// fill_mode is k_raster_sheet_form (every hole counts) or k_raster_part_form (only holes with
// rasterise_flag). The tolerance (bounded by raster_scan_tolerance) decides when a point lies on
// a scan line. max_end_column is left as it was.
//
// Returns false and leaves the raster empty (no rows, no cells; row_step and column_scale
// set) when there is nothing to scan: no shape of the stated kind, a row step that is not a
// positive finite number, a column scale that is not finite and positive (1e8 divided by the
// width of a zero-width sheet), a shape box that is not finite, or a height of more than
// k_raster_row_limit rows. Otherwise true.
bool rasterize_shape(t_raster_shape& raster, const t_polygon* polygon, const t_circle* circle,
                     int is_circle, std::span<const t_hole> holes, double row_step, double tol,
                     int fill_mode, double column_scale);

inline bool rasterize_shape(t_raster_shape& raster, const t_polygon* polygon,
                            const t_circle* circle, int is_circle, const t_hole* holes,
                            int32_t n_holes, double row_step, double tol, int fill_mode,
                            double column_scale) {
    return rasterize_shape(raster, polygon, circle, is_circle,
                           std::span<const t_hole>(holes, holes && n_holes > 0
                                                              ? static_cast<size_t>(n_holes)
                                                              : 0u),
                           row_step, tol, fill_mode, column_scale);
}
