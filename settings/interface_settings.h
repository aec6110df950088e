#pragma once
// The interface settings: everything the user chooses about how the program looks, draws,
// prints and exports, as plain records that own their texts. A default-constructed record
// holds the program's defaults; copies are deep.
//
// Fields marked "stored only" are written and read back with the settings (and with every
// project saved with its interface settings) but no feature reads them; their values must
// survive a load and a save unchanged.
//
// Texts: `t_wide_string` fields hold UTF-16 and are written to files as UTF-8; `language`
// and the font face names are UTF-8 already. Only the GUI thread touches these records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/wide_string.h"
#include "settings/font_record.h"

// A language name read from a file is cut to at most this many bytes, at a character
// boundary; names of real languages are far shorter.
inline constexpr std::size_t k_language_max_bytes = 199;

// Texts drawn on rectangular and true-shape sheet layouts.
struct t_diagram_labels_2d {
    bool show_part_size_2d = true;       // "Sizes": part sizes inside the pieces
    bool show_part_label_2d = true;      // "Label": part labels
    bool show_customer_name_2d = false;  // "Customer": customer names
    bool show_edge_band = true;          // stored only
    bool show_color_pieces_2d = true;    // "Color": pieces filled with their part colour
    bool show_custom_text_for_parts = false;  // stored only; read from files, never written
    bool horizontal_labels_always = false;    // stored only
    t_wide_string custom_text_for_parts;      // stored only
    bool show_edge_band_color = false;        // stored only
    bool show_piece_index = false;            // stored only
    // "Waste": the sizes of waste areas are drawn while this is 0 and left out while it is 1.
    bool show_waste_size_2d = false;
    bool show_waste_label_2d = false;  // stored only
    bool show_cut_index = false;       // stored only
    bool show_cut_length = false;      // stored only

    friend bool operator==(const t_diagram_labels_2d&, const t_diagram_labels_2d&) = default;
};

// Labels of bar layouts; stored only.
struct t_diagram_labels_1d {
    bool show_part_size_1d = true;
    bool show_part_label_1d = true;
    bool show_customer_name_1d = false;
    bool group_identical_parts_1d = false;
    bool show_waste_size_1d = false;
    bool as_text = true;

    friend bool operator==(const t_diagram_labels_1d&, const t_diagram_labels_1d&) = default;
};

// The user's company; stored only.
struct t_company_info {
    t_wide_string name;
    t_wide_string address_line1;
    t_wide_string address_line2;
    t_wide_string city;
    t_wide_string zip;
    t_wide_string email;
    t_wide_string phone;

    friend bool operator==(const t_company_info&, const t_company_info&) = default;
};

// Page margins of printouts: absolute, then in percent of the page; stored only.
struct t_print_margins {
    int32_t top = 5;
    int32_t bottom = 5;
    int32_t left = 5;
    int32_t right = 5;
    int32_t top_percent = 5;
    int32_t bottom_percent = 5;
    int32_t left_percent = 5;
    int32_t right_percent = 5;

    friend bool operator==(const t_print_margins&, const t_print_margins&) = default;
};

// Options of printed layouts; stored only.
struct t_print_options {
    int32_t sheets_per_page_horizontal = 1;
    int32_t sheets_per_page_vertical = 1;
    double print_magnification = 100.0;
    bool print_only_usable_parts = false;
    bool fill_wastes = true;
    t_print_margins print_margins;

    friend bool operator==(const t_print_options&, const t_print_options&) = default;
};

// Which parts of the statistics are printed or exported. The flags of the 2D instance
// choose the title line and the tables of the statistics export.
struct t_statistics_print_options {
    bool title = false;
    bool edge_bands = true;
    bool extra_components = true;
    bool utilized_parts = true;
    bool utilized_stock = true;
    bool garbage_waste = true;
    bool reused_waste = true;
    bool materials = true;
    bool cuts = true;
    bool misc = true;
    bool summary = true;
    bool price = true;

    friend bool operator==(const t_statistics_print_options&, const t_statistics_print_options&) = default;
};

// Options of the DXF export of result layouts.
struct t_dxf_export_options {
    bool export_all_diagrams = false;
    bool export_all_diagrams_in_one_file = false;
    bool export_sheet_size = true;
    bool export_sheet_label = true;
    bool export_sheet = true;
    bool export_sheet_quantity = true;
    bool export_customer_name = false;
    bool export_parts_size = true;
    bool export_parts_label = false;
    int32_t measurement_unit = 4;  // the drawing-units code written into exported files
    double font_height = 50.0;     // text height in drawing units
    t_wide_string text_layer_name = t_wide_string::from_wide(u"0");
    t_wide_string parts_layer_name = t_wide_string::from_wide(u"0");
    t_wide_string sheet_layer_name = t_wide_string::from_wide(u"0");

    friend bool operator==(const t_dxf_export_options&, const t_dxf_export_options&) = default;
};

// A default-constructed record holds the defaults that reset_interface_settings gives.
struct t_interface_settings {
    std::string language = "English";  // UTF-8 English name of the interface language, <= 199 bytes
    t_diagram_labels_2d show_info_2d;
    t_diagram_labels_1d show_info_1d;          // stored only
    int32_t line_thickness_cuts = 1;           // stored only
    int32_t line_thickness_edge_bands = 1;     // stored only
    t_company_info my_company;                 // stored only
    t_font_spec font{k_default_font_face, 12, false, false};        // texts on drawn layouts
    t_font_spec font_grid{k_default_font_face, 14, false, false};   // the parts and stock grids
    t_font_spec font_print{k_default_font_face, 12, false, false};  // printed layouts
    bool group_similar_layout = true;                    // stored only
    bool show_edge_band_setting_in_new_window = false;   // stored only
    bool show_trim_setting_in_new_window = false;        // stored only
    bool group_parts_after_loading_from_file = false;    // stored only
    bool show_grinding_setting_in_new_window = false;    // stored only
    bool group_identical_parts_in_a_single_row = false;  // stored only
    bool same_grinding_for_all_edges = false;            // stored only
    bool same_edge_bands_for_all_edges = false;          // stored only
    bool same_trim_for_all_edges = false;                // stored only
    t_print_options print_options;                              // stored only
    t_statistics_print_options print_statistics_options_1d;     // stored only
    t_statistics_print_options print_statistics_options_2d;     // tables of the statistics export
    t_statistics_print_options print_statistics_options_true_shape;  // stored only
    t_statistics_print_options print_statistics_options_extra;       // stored only
    // Pixel margin around drawings on the canvas and in exported images; the GUI sets it
    // from the drawing font's height.
    int32_t image_margin_2d = 20;
    int32_t image_margin_1d = 20;  // stored only
    int32_t cell_margin = 1;       // stored only; written but never read back
    int32_t design_margin = 5;     // stored only; written but never read back
    bool mirror = true;            // direction of the Y axis of drawn layouts and shapes
    bool move_pieces = false;      // placed pieces may be dragged on the canvas
    bool display_the_size_for_small_waste = true;  // stored only
    int32_t image_size_to_file = 720;              // pixel height of exported sheet images
    bool save_all_images = false;                  // export all sheets, not just the shown one
    int32_t save_image_filter_index = 0;           // PNG, JPEG or BMP in the image save dialog
    t_dxf_export_options dxf_export_options;

    friend bool operator==(const t_interface_settings&, const t_interface_settings&) = default;
};

// Settings for printing adhesive labels of parts ("demand") or of stock ("inventory").
// No feature prints labels: both sets are stored only.
struct t_label_print_settings {
    bool print_1d = false;
    bool print_2d = true;
    int32_t num_rows = 8;  // label rows per page
    int32_t num_cols = 3;  // label columns per page
    int32_t distance_between_rows = 10;
    double paper_top_margin_percent = 1.0;
    double paper_left_margin_percent = 1.0;
    double paper_right_margin_percent = 1.0;
    double paper_bottom_margin_percent = 1.0;
    double label_margin_percent = 1.0;
    double paper_top_margin = 1.0;
    double paper_left_margin = 1.0;
    double paper_right_margin = 1.0;
    double paper_bottom_margin = 1.0;
    double label_margin = 0.1;
    bool show_company = true;
    bool show_customer = true;
    bool show_label = true;
    bool show_size = true;
    bool show_edge_band = true;
    bool show_material = true;
    bool show_date = true;
    bool show_custom_text1 = true;
    t_wide_string text1;  // custom text
    bool print_all_parts = true;
    t_font_spec font{k_default_font_face, 12, false, false};

    friend bool operator==(const t_label_print_settings&, const t_label_print_settings&) = default;
};

// Sets every field of `settings` to the defaults: language "English", the three fonts
// "Times New Roman" (drawing and print 12 pt, grid 14 pt, none bold or italic), empty
// company and custom texts, the default print, statistics and DXF options.
void reset_interface_settings(t_interface_settings& settings);

// Sets the seven company texts to "".
void clear_company_info(t_company_info& company);

// Sets the DXF export options to their defaults (layer names "0", unit 4, text height 50).
void reset_dxf_export_options(t_dxf_export_options& options);
