#pragma once
// The arithmetic of printing a layout on a page, without the toolkit: which result sheet a
// page of the sheet printout shows, and how a drawing is fitted to a page upright or turned by
// a quarter turn. The printouts (windows/statistics/printout_sheets_window.h,
// printout_cad_window.h) read the page size and resolutions from their device context and draw
// what these functions decide with the renderers of drawing/wx/renderer.h.
//
// Fitting: a page of `width` × `height` device pixels keeps a free band at every edge of one
// line of the print font (the height of a "W") plus 10 pixels, and the drawing's bounds fill
// the rest as far as their proportions allow. Texts and line widths scale from the screen to
// the page by the ratio of the resolutions (600 dpi from a 96 dpi screen: 6.25).
#include <cstddef>
#include <cstdint>

#include "drawing/drawing.h"
#include "drawing/text_measurer.h"

// How a layout is turned on the page; the values are the items of the direction dialog, in
// its order.
enum class t_print_direction : int32_t {
    as_it_is = 0,   // the layout's x axis along the page width
    rotated = 1,    // the layout's x axis down the page height
    automatic = 2,  // whichever of the two gives the larger zoom; upright on a tie
};

// The direction for a selection index of the dialog; an index outside it (no selection)
// is automatic.
t_print_direction print_direction_from_index(int32_t index);

// Pixels kept free beyond the print font's line at each edge of a printed layout.
inline constexpr int32_t k_print_margin_extra = 10;

// What one page offers: its size in device pixels and the resolutions in pixels per inch. The
// device's vertical resolution is the printer's on paper; a preview draws the same page into a
// smaller picture, whose resolution is the printer's in the picture's proportion to the page.
struct t_print_page_metrics {
    int32_t width = 0;
    int32_t height = 0;
    double device_ppi_y = 0.0;
    int32_t screen_ppi_x = 0;
    int32_t screen_ppi_y = 0;
};

// One way of putting a drawing on the page. With `printable` false the drawing has no extent
// to fit (no width and no height, or an empty drawing) or the page has no room inside its
// margins: nothing is drawn for it.
struct t_print_fit {
    bool turned = false;
    bool printable = false;
    double text_scale = 0.0;  // font sizes and the margin's line are multiplied by it
    int32_t margin = 0;       // device pixels: the line of "W" at text_scale, plus 10
    double zoom = 0.0;        // device pixels per layout unit; meaningful when printable
    // Upright: added to the device x and y. Turned: the first runs across the page (layout y),
    // the second down the page (layout x). Meaningful when printable.
    int32_t offset_x = 0;
    int32_t offset_y = 0;
    // The second offset for a renderer that counts down the page from its bottom edge (y up
    // upright, or turned with the layout's x running up the page): the layout keeps the same
    // place on the page, its far end `margin` pixels below the page's top.
    int32_t offset_y_from_bottom = 0;
};

// Upright: text scale device ppi ÷ screen's vertical ppi, zoom the smaller of
// (width − 2 margin) ÷ extent x and (height − 2 margin) ÷ extent y, the drawing's smallest
// corner `margin` pixels in from the page's corner.
t_print_fit upright_print_fit(const t_drawing& drawing, const t_print_page_metrics& page, t_text_measurer& measurer,
                              const t_font_spec& print_font);
// Turned: text scale device ppi ÷ screen's horizontal ppi, the extent x measured against the
// page height and the extent y against its width.
t_print_fit turned_print_fit(const t_drawing& drawing, const t_print_page_metrics& page, t_text_measurer& measurer,
                             const t_font_spec& print_font);
// The fit the direction asks for; automatic takes the turned one only when its zoom is larger
// (a layout that fits neither way stays upright and unprintable).
const t_print_fit& chosen_print_fit(t_print_direction direction, const t_print_fit& upright,
                                    const t_print_fit& turned);

// The sheet a page of the sheet printout shows: every true-shape sheet first, then every
// rectangular one, one page each (a true-shape entry standing for several identical sheets
// is one page). Bars are never printed.
enum class t_sheet_page_kind { none, nested, rectangular };
struct t_sheet_page {
    t_sheet_page_kind kind = t_sheet_page_kind::none;
    std::size_t index = 0;  // from 0 in its own list
};
std::size_t sheet_page_count(std::size_t nested_sheets, std::size_t rectangular_sheets);
// Kind none for a page outside 1 … sheet_page_count.
t_sheet_page sheet_page(int32_t page, std::size_t nested_sheets, std::size_t rectangular_sheets);
