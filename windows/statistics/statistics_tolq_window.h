#pragma once
// The statistics of the last run: seven read-only tables on the pages of a notebook (Utilized
// parts, Utilized sheets, Cuts, Reused waste, Disposed scrap, the totals per material, Other
// statistics), with Save (the chosen tables as a CSV file) and Print (the shown table).
//
// A modal dialog under the main window, created once and kept. Every showing sets all texts
// from the text catalogue and rebuilds every table from the optimisation manager's results
// (windows/statistics/tables/); the column widths come from the interface layout, and the
// main window's column check boxes hide the optional columns. The selected page stays as the
// user left it. GUI thread only.
#include <array>
#include <memory>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/simplebook.h>

#include "settings/column_settings.h"
#include "windows/statistics/printout_grid_window.h"
#include "windows/statistics/tables/statistics_tables.h"

// The command of the Cuts table's Copy item.
inline constexpr int k_statistics_copy_command = 2001;

class t_statistics_tolq_window : public wxDialog {
public:
    // The parent is the main window (g_main_window); a test may pass another or none.
    t_statistics_tolq_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size);
    ~t_statistics_tolq_window() override;

    void set_texts();
    // Texts, fonts and every table from the manager's results (none without a manager), then
    // the stored widths and the shown columns of the layout (when it exists).
    void fill_statistics();
    // Row label and column widths of the seven tables into the layout; a hidden column stores 0.
    void store_statistics_column_widths(t_interface_layout& layout) const;

    wxGrid* grid(t_statistics_table table) const { return grids_[static_cast<std::size_t>(table)]; }
    // The tables as the grids hold them (texts, labels) with the columns whose width is above 0.
    t_statistics_tables tables_from_grids() const;
    t_statistics_visible_columns visible_columns() const;
    // The printout of the shown page, titled with its tab text; null when its table has no rows.
    std::unique_ptr<t_printout_grid_window> printout_of_shown_page();

    // Save as the user runs it: the options dialog, the file dialog, the file; the message
    // "Cannot save the file" when it cannot be written.
    void OnSaveClicked(wxCommandEvent& event);
    void OnPrintClicked(wxCommandEvent& event);

    wxButton* save_button = nullptr;
    wxButton* print_button = nullptr;
    std::unique_ptr<wxMenu> context_menu;
    wxMenuItem* copy_item = nullptr;
    // The pages, chosen in the list of their titles at their left: seven tabs side by side are
    // wider than most screens in most languages, tabs one above the other turn their titles on
    // end, and a drop-down shows one title at a time. The list is as wide as the longest title.
    wxSimplebook* notebook = nullptr;
    wxListBox* page_list = nullptr;
    // The Cuts cell last right-clicked; Copy takes its text.
    int copy_row = 0;
    int copy_column = 0;

private:
    void create_controls();
    void clear_tables();
    void fill_grid(t_statistics_table table, const t_statistics_grid& contents);
    void apply_column_widths(t_interface_layout& layout);
    void show_optional_columns(const t_interface_layout& layout);
    // Each table's row-label column as wide as its longest label, and never below its stored width.
    void fit_row_labels();
    void auto_size_cuts_rows();

    void on_show(wxShowEvent& event);
    void on_size(wxSizeEvent& event);
    void on_page_chosen(wxCommandEvent& event);
    void on_page_changed(wxBookCtrlEvent& event);
    void on_cuts_column_size(wxGridSizeEvent& event);
    void on_cuts_right_click(wxGridEvent& event);
    void on_copy(wxCommandEvent& event);

    std::array<wxGrid*, k_statistics_table_count> grids_{};
    // The row-label widths of the layout (the grids' own before any is applied), which the
    // grids widen to their labels and OK stores unchanged.
    std::array<int, k_statistics_table_count> stored_row_labels_ = [] {
        std::array<int, k_statistics_table_count> widths{};
        widths.fill(35);
        return widths;
    }();
};

// Created by the main window's Statistics command on first use and kept (a child of the main
// window, gone with it).
extern t_statistics_tolq_window* g_statistics_window;
