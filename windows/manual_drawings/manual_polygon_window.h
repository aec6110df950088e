#pragma once
// The vertex-table dialog of the shape editor: a free polygon as a table of vertices, one row
// per vertex, where a row can turn the edge to the next vertex into a circular arc (Is arc,
// Clockwise? and the arc's centre). Besides typing, Open fills X and Y from a text file of
// number pairs. The table's rules live in windows/dialogs/state/vertex_table.h.
//
// The shape editor fills the table before showing it (polygon_to_vertex_table, or
// clear_table for a new polygon) and, after wxID_OK, rebuilds its polygon with
// vertex_table_to_polygon and keeps the column widths with store_polygon_table_column_widths.
#include <array>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/grid.h>

#include "core/geometry.h"
#include "settings/column_settings.h"
#include "windows/dialogs/state/vertex_table.h"

class t_manual_polygon_window : public wxDialog {
public:
    // The shape editor passes itself, "Manual Polygon", (50, 50) and 650 x 340 or 450 x 340;
    // the dialog fits itself to its table either way. The table starts with one empty row.
    t_manual_polygon_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size);
    ~t_manual_polygon_window() override;

    // Every row deleted, then one empty row (the Clear button; also a new polygon's start).
    void clear_table();
    // The table's cells by meaning, and the table refilled from rows (at least one row is
    // kept: no rows leaves one empty row).
    std::vector<t_vertex_row> rows() const;
    void set_rows(const std::vector<t_vertex_row>& rows);
    // Each column's own width: the standard width, or its header's text in the grid's label
    // font where that is wider. A column takes it unless the layout holds a width of its own.
    t_vertex_table_column_widths own_column_widths() const;

    wxButton* append_button = nullptr;
    wxButton* delete_button = nullptr;
    wxButton* insert_button = nullptr;
    wxButton* clear_button = nullptr;
    wxButton* open_button = nullptr;
    wxGrid* table = nullptr;
    // Kept for the whole run, so it remembers the last folder and filter.
    wxFileDialog* file_dialog = nullptr;

    void on_append(wxCommandEvent& event);
    // An empty row before the cursor's row (at the end when there is no cursor).
    void on_insert(wxCommandEvent& event);
    // Deletes the rows of the first selected block; without a selected block nothing happens.
    void on_delete(wxCommandEvent& event);
    void on_clear(wxCommandEvent& event);
    // Open: the chosen file's number pairs replace the rows (X and Y only). A file that
    // cannot be opened is reported ("Cannot open file: " and the path) and the rows stay.
    void load_polygon_vertices(wxCommandEvent& event);
    // Reads the file at `path` as Open does after the chooser.
    void load_polygon_vertices_from(const wxString& path);
    void on_ok(wxCommandEvent& event);

private:
    void on_show(wxShowEvent& event);
    void update_labels();
    void on_grid_key_down(wxKeyEvent& event);
    void on_grid_cell_left_click(wxGridEvent& event);
    void set_flag_columns_attributes();
    void append_rows(int count);
};

// Created on first use by the shape editor (its child, so it goes with it); null before.
extern t_manual_polygon_window* g_manual_polygon_window;

// Fills the table of g_manual_polygon_window from `polygon` (null or without vertices: one
// empty row). Returns true; false only while the dialog does not exist.
bool polygon_to_vertex_table(const t_polygon* polygon);
// Clears `polygon` and rebuilds it from the table of g_manual_polygon_window; true when it has
// at least two vertices (the caller drops it otherwise). False while the dialog does not exist.
bool vertex_table_to_polygon(t_polygon& polygon);
// Copies the table's row-label width and column widths into the layout's
// ManualPolygonColsWidth. Nothing happens while the dialog does not exist.
void store_polygon_table_column_widths(t_interface_layout& layout);
