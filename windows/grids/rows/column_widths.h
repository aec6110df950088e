#pragma once
// The widths of the grids' columns: the one minimum a shown column gets, what a hidden column
// keeps for its return, and where the cursor can go when columns are hidden.
#include <map>
#include <vector>

// The narrowest shown column of the parts and stock grids. A stored width of 0 (how the
// layout records a hidden column) or a few pixels would leave a column the user cannot see
// or grab; both grids and the stored layout use this one value.
inline constexpr int k_minimum_column_width = 30;

// A stored or remembered width as a shown column gets it.
int shown_column_width(int width);

// The widths of a grid's hidden columns, remembered when they are hidden so that showing them
// gives the same width back. A column hidden before this record knew it (hidden by the stored
// layout at start-up) comes back at the minimum.
class t_hidden_column_widths {
public:
    // `width` is the column's width at the moment it is hidden. A column already hidden keeps
    // the width it had before the first hiding.
    void hide(int column, int width);
    // The width the column gets back, and it is no longer remembered as hidden.
    int show(int column);
    bool is_hidden(int column) const { return widths_.count(column) != 0; }

private:
    std::map<int, int> widths_;
};

// The leftmost column whose width is not 0 (hidden columns have width 0); -1 when every
// column is hidden or there is none.
int first_shown_column(const std::vector<int>& widths);
