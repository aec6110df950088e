/*
 * Shows the figures of the optimisation as one grid per table, on pages chosen from a list, and
 * saves them as CSV or prints the shown page. The constructor builds the grids; each showing runs
 * fill_statistics, which sets texts and fonts, refills the tables, applies the layout's widths and
 * hides optional columns. Saving and printing read the grids, not the results. Changed widths
 * reach a layout through store_statistics_column_widths, which the window itself does not call.
 * The value of t_statistics_table is the common index of grids, pages, list items and stored label
 * widths.
 */
#include "windows/statistics/statistics_tolq_window.h"

#include <algorithm>
#include <string>

#include <wx/artprov.h>
#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "core/number_text.h"
#include "optimizer/optimization_manager.h"
#include "settings/app_state.h"
#include "settings/own_column_width.h"
#include "settings/wx/font_conversion.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/file_dialog_answer.h"
#include "windows/dialogs/fit_to_texts.h"
#include "windows/grids/header_widths.h"
#include "windows/grids/shape_cell_renderer.h"
#include "windows/statistics/print_statistics_options_window.h"
#include "windows/statistics/tables/statistics_layout.h"

t_statistics_tolq_window* g_statistics_window = nullptr;

namespace {

wxString text(const char* slot) { return wxString::FromUTF8(slot); }

// Positions count from 0 and have to match the order of the columns and rows that
// build_statistics_tables delivers.
constexpr int k_mirroring_column = 6;
constexpr int k_color_column = 9;
constexpr int k_cuts_column = 5;
constexpr int k_other_statistics_rows = 8;

t_statistics_table table_at(std::size_t index) { return static_cast<t_statistics_table>(index); }

// A list table is emptied and gets new rows at each filling. The other one keeps its fixed rows,
// and only their texts are rewritten.
bool is_list_table(t_statistics_table table) { return table != t_statistics_table::other_statistics; }

// The settings Save writes its choices into; a window built without the application's state
// (tests) writes a record of its own.
t_statistics_print_options& export_options()
{
    static t_interface_settings without_state;
    // Both sides are lvalues of one type, so no copy is made: what the caller writes through the
    // returned reference lands in the settings themselves.
    return (g_app_state ? g_app_state->interface_settings : without_state).print_statistics_options_2d;
}

// Colours are kept with red in the low byte.
wxColour colour_of(uint32_t value)
{
    // For example 0x00FF8000 gives red 0, green 128 and blue 255; the top byte is not used.
    return wxColour(static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF),
                    static_cast<unsigned char>((value >> 16) & 0xFF));
}

std::string trimmed(const wxString& value)
{
    wxString copy = value;
    // Cuts white space at the right end only; leading spaces stay.
    copy.Trim(true);
    return copy.utf8_string();
}

}  // namespace

t_statistics_tolq_window::t_statistics_tolq_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                                   const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
    // Only the direct parent is looked at: a parent that is not a top-level window passes on no
    // icons.
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(parent); frame != nullptr && !frame->GetIcons().IsEmpty())
        SetIcons(frame->GetIcons());
    create_controls();
    Bind(wxEVT_SHOW, &t_statistics_tolq_window::on_show, this);
    // Bound after create_controls because on_size goes straight to the cuts grid, which has to
    // exist by then.
    Bind(wxEVT_SIZE, &t_statistics_tolq_window::on_size, this);
}

t_statistics_tolq_window::~t_statistics_tolq_window()
{
    // A window that the global does not point at leaves it alone.
    if (g_statistics_window == this)
        g_statistics_window = nullptr;
}

void t_statistics_tolq_window::create_controls()
{
    const wxSize icon(16, 16);
    save_button = new wxButton(this, wxID_ANY, " ");
    save_button->SetBitmap(wxArtProvider::GetBitmap(wxART_FILE_SAVE, wxART_BUTTON, icon), wxLEFT);
    print_button = new wxButton(this, wxID_ANY, " ");
    print_button->SetBitmap(wxArtProvider::GetBitmap(wxART_PRINT, wxART_BUTTON, icon), wxLEFT);
    save_button->Bind(wxEVT_BUTTON, &t_statistics_tolq_window::OnSaveClicked, this);
    print_button->Bind(wxEVT_BUTTON, &t_statistics_tolq_window::OnPrintClicked, this);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(save_button);
    buttons->Add(print_button);

    page_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    page_list->Bind(wxEVT_LISTBOX, &t_statistics_tolq_window::on_page_chosen, this);
    // Room for the widest table's first columns beside the longest title, within a 1024 px screen.
    notebook = new wxSimplebook(this, wxID_ANY, wxDefaultPosition, wxSize(600, 560));
    for (std::size_t i = 0; i < k_statistics_table_count; ++i) {
        const t_statistics_table table = table_at(i);
        auto* grid = new wxGrid(notebook, wxID_ANY);
        // List tables start without rows, since fill_grid appends as many as the results need. The
        // fixed table gets its rows here once.
        grid->CreateGrid(is_list_table(table) ? 0 : k_other_statistics_rows, statistics_column_count(table));
        grid->EnableEditing(false);
        grid->SetDefaultRowSize(65);
        grid->EnableDragColMove(false);
        grid->SetRowLabelSize(stored_row_labels_[i]);
        grid->SetRowMinimalAcceptableHeight(30);
        grid->SetColMinimalAcceptableWidth(20);
        // A text longer than its column (a part's label) ends in "..." inside its cell instead
        // of running on over the grid line; the user drags the column wider to read it all.
        grid->SetDefaultCellFitMode(wxGridFitMode::Ellipsize());
        // The grid, its notebook page and its list item are added in the same pass, which is what
        // makes one index valid for all three.
        grids_[i] = grid;
        notebook->AddPage(grid, " ", i == 0);
        page_list->Append(" ");
    }
    page_list->SetSelection(0);
    // Bound once every page has its item: adding the first page selects it.
    notebook->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &t_statistics_tolq_window::on_page_changed, this);
    // The cells are drawn as check boxes while their values stay text, which is what the export
    // reads. t_printout_grid_window passes over such cells when it looks for the last row with
    // content.
    grid(t_statistics_table::utilized_parts)->SetColFormatBool(k_mirroring_column);
    wxGrid* cuts = grid(t_statistics_table::cuts);
    auto* wrapping = new wxGridCellAttr;
    wrapping->SetRenderer(new wxGridCellAutoWrapStringRenderer);
    // The grid takes over the attribute, and the attribute its renderer, so neither is deleted
    // here.
    cuts->SetColAttr(k_cuts_column, wrapping);
    cuts->Bind(wxEVT_GRID_COL_SIZE, &t_statistics_tolq_window::on_cuts_column_size, this);
    cuts->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &t_statistics_tolq_window::on_cuts_right_click, this);

    context_menu = std::make_unique<wxMenu>();
    copy_item = new wxMenuItem(context_menu.get(), k_statistics_copy_command, "Copy");
    copy_item->SetBitmap(wxArtProvider::GetBitmap(wxART_COPY, wxART_MENU, icon));
    // From here on the menu owns the item; copy_item only points at it and is valid as long as
    // context_menu lives.
    context_menu->Append(copy_item);
    // The menu pops up on the cuts grid, and its command event climbs through the parents to this
    // dialog, so the handler can be bound here.
    Bind(wxEVT_MENU, &t_statistics_tolq_window::on_copy, this, k_statistics_copy_command);

    auto* pages = new wxBoxSizer(wxHORIZONTAL);
    pages->Add(page_list, 0, wxEXPAND | wxRIGHT, 5);
    pages->Add(notebook, 1, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(buttons, 0, wxEXPAND);
    sizer->Add(pages, 1, wxEXPAND | wxTOP, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
}

void t_statistics_tolq_window::set_texts()
{
    SetTitle(text(txt_statistics));
    save_button->SetLabel(text(txt_save));
    print_button->SetLabel(text(txt_print));
    const auto titles = statistics_page_titles();
    for (std::size_t i = 0; i < k_statistics_table_count; ++i) {
        notebook->SetPageText(i, wxString::FromUTF8(titles[i]));
        page_list->SetString(static_cast<unsigned int>(i), wxString::FromUTF8(titles[i]));
    }
    // The list as wide as the longest title in this language (fill_statistics fits the dialog).
    page_list->InvalidateBestSize();
    // Column and row labels come with the tables (fill_grid), in the same language.
}

void t_statistics_tolq_window::clear_tables()
{
    for (std::size_t i = 0; i < k_statistics_table_count; ++i) {
        wxGrid* shown = grids_[i];
        if (is_list_table(table_at(i))) {
            // Position 0 is not valid in a table without rows, and wxGrid asserts on it, hence the
            // check. Deleting rows also drops their renderers and background colours, so the next
            // filling starts with plain cells.
            if (shown->GetNumberRows() > 0)
                shown->DeleteRows(0, shown->GetNumberRows());
        } else {
            for (int row = 0; row < shown->GetNumberRows(); ++row)
                shown->SetCellValue(row, 0, wxString());
        }
    }
}

void t_statistics_tolq_window::fill_grid(t_statistics_table table, const t_statistics_grid& contents)
{
    wxGrid* shown = grid(table);
    for (std::size_t column = 0; column < contents.column_labels.size(); ++column)
        shown->SetColLabelValue(static_cast<int>(column), wxString::FromUTF8(contents.column_labels[column]));
    const int rows = static_cast<int>(contents.cells.size());
    if (!is_list_table(table)) {
        // Bounded by the contents and by the grid: with 10 rows of contents and 8 in the grid, the
        // last 2 are not shown. Each row needs at least one cell, since the first is read
        // unchecked.
        for (int row = 0; row < rows && row < shown->GetNumberRows(); ++row) {
            shown->SetRowLabelValue(row, wxString::FromUTF8(contents.row_labels[static_cast<std::size_t>(row)]));
            shown->SetCellValue(row, 0, wxString::FromUTF8(contents.cells[static_cast<std::size_t>(row)][0]));
        }
        return;
    }
    // Holds back repainting until EndBatch. The return for the fixed table lies before it, so the
    // two calls stay paired.
    shown->BeginBatch();
    // Relies on clear_tables having run: with old rows still there, the new ones would be appended
    // behind them while the loop below writes from row 0.
    if (rows > 0)
        shown->AppendRows(rows);
    for (int row = 0; row < rows; ++row) {
        const auto& cells = contents.cells[static_cast<std::size_t>(row)];
        for (std::size_t column = 0; column < cells.size(); ++column)
            shown->SetCellValue(row, static_cast<int>(column), wxString::FromUTF8(cells[column]));
    }
    if (table == t_statistics_table::utilized_parts || table == t_statistics_table::utilized_sheets) {
        // Every row draws its own copy of the shape: the results may change while the
        // window is closed, and a cell must never point into them.
        const auto shapes = g_optimization_manager ? statistics_row_shapes(*g_optimization_manager, table)
                                                   : std::vector<const t_part_shape*>{};
        // Shapes belong to rows by position. A row without a shape, or beyond the end of the list,
        // gets a renderer holding null. The grid owns the renderers.
        for (int row = 0; row < rows; ++row) {
            const t_part_shape* shape = static_cast<std::size_t>(row) < shapes.size() ? shapes[static_cast<std::size_t>(row)] : nullptr;
            shown->SetCellRenderer(row, 0,
                                   new MyGridCellRenderer(shape ? std::make_unique<t_part_shape>(*shape) : nullptr));
        }
    }
    // There may be fewer colours than rows; the rows left over keep the default background.
    if (table == t_statistics_table::utilized_parts)
        for (int row = 0; row < rows && static_cast<std::size_t>(row) < contents.row_colors.size(); ++row)
            shown->SetCellBackgroundColour(row, k_color_column, colour_of(contents.row_colors[static_cast<std::size_t>(row)]));
    shown->EndBatch();
    // Heights are measured from the contents, so this waits until values and renderers are in
    // place. The argument also makes the fitted heights the minimum for the rows.
    shown->AutoSizeRows(true);
}

void t_statistics_tolq_window::fill_statistics()
{
    set_texts();
    wxFont font;
    font_spec_to_wxfont(font, current_interface_settings().font_grid);
    // The fonts are set before the tables are filled, because fill_grid fits the row heights to
    // the text.
    for (wxGrid* shown : grids_) {
        shown->SetLabelFont(font);
        shown->SetDefaultCellFont(font);
        shown->AutoSizeRows(false);
    }
    clear_tables();
    // Without a manager the tables are built from an empty one, so the grids still go through the
    // same filling.
    const t_statistics_tables tables = g_optimization_manager ? build_statistics_tables(*g_optimization_manager)
                                                              : build_statistics_tables(t_optimization_manager());
    // Sheets before parts, as the tables were always filled; the order shows nowhere else.
    const t_statistics_table order[] = {t_statistics_table::utilized_sheets, t_statistics_table::utilized_parts,
                                        t_statistics_table::cuts,            t_statistics_table::reused_waste,
                                        t_statistics_table::disposed_scrap,  t_statistics_table::materials,
                                        t_statistics_table::other_statistics};
    for (const t_statistics_table table : order)
        fill_grid(table, tables[static_cast<std::size_t>(table)]);
    // Comes after the filling, because the column widths are worked out from grids that already
    // have their labels. Without a layout the columns keep their present widths and none is
    // hidden.
    if (g_app_state && g_app_state->layout) {
        apply_column_widths(*g_app_state->layout);
        show_optional_columns(*g_app_state->layout);
    }
    // Needs the row labels from fill_grid and the stored label widths from apply_column_widths, so
    // it follows both.
    fit_row_labels();
    fit_dialog_to_texts(*this);
}

namespace {

// A column's width in a fresh layout: the one a stored width must differ from to be the user's.
int standard_width(t_statistics_table table, int column)
{
    // Built on the first call and kept, so the defaults are not set up again for each column.
    static const t_interface_layout fresh = [] {
        t_interface_layout layout;
        set_default_layout(layout);
        return layout;
    }();
    const t_column_widths& list = statistics_width_list(fresh, table);
    // The widths of the columns start at entry 1: column 0 reads entry 1 and column 5 reads entry
    // 6. A column beyond the list's count or capacity gives 0.
    const int entry = column + 1;
    return entry < std::min(list.count, list.capacity()) ? list.entries[static_cast<std::size_t>(entry)] : 0;
}

// Depends on the grid as it stands, so the result can change with its header; both the showing and
// the storing of widths ask for it anew.
int own_width(const wxGrid& grid, t_statistics_table table, int column)
{
    return header_fitted_width(grid, column, standard_width(table, column));
}

}  // namespace

void t_statistics_tolq_window::apply_column_widths(t_interface_layout& layout)
{
    for (std::size_t i = 0; i < k_statistics_table_count; ++i) {
        const t_statistics_table table = table_at(i);
        const t_statistics_widths widths =
            apply_statistics_widths(statistics_width_list(layout, table), statistics_column_count(table));
        // Remembers the width from the layout, not the one finally shown; fit_row_labels starts
        // from it and store_statistics_column_widths writes it back.
        stored_row_labels_[i] = widths.row_label;
        for (std::size_t column = 0; column < widths.columns.size(); ++column) {
            const int c = static_cast<int>(column);
            grids_[i]->SetColSize(c, column_width_to_show(widths.columns[column], standard_width(table, c),
                                                          own_width(*grids_[i], table, c)));
        }
    }
}

void t_statistics_tolq_window::fit_row_labels()
{
    // stored_row_labels_ is only read here. A label width fitted to the present texts therefore
    // never gets into the layout as if it had been stored.
    for (std::size_t i = 0; i < k_statistics_table_count; ++i)
        grids_[i]->SetRowLabelSize(
            statistics_row_label_width(stored_row_labels_[i], row_label_fitted_width(*grids_[i], 0)));
}

void t_statistics_tolq_window::show_optional_columns(const t_interface_layout& layout)
{
    for (const t_statistics_table table : {t_statistics_table::utilized_parts, t_statistics_table::utilized_sheets}) {
        wxGrid* shown = grid(table);
        const std::vector<bool> columns = statistics_shown_columns(layout, table);
        // The widths were just applied, so every column is shown: only hiding is left to do.
        for (std::size_t column = 0; column < columns.size(); ++column)
            if (!columns[column] && shown->IsColShown(static_cast<int>(column)))
                shown->HideCol(static_cast<int>(column));
    }
}

void t_statistics_tolq_window::store_statistics_column_widths(t_interface_layout& layout) const
{
    for (std::size_t i = 0; i < k_statistics_table_count; ++i) {
        const t_statistics_table table = table_at(i);
        std::vector<int> columns;
        // The counterpart of apply_column_widths: the same standard and header-fitted widths go
        // in, so a width that was only fitted can be told from one the user set. A hidden column
        // arrives here as 0, because that is the size wxGrid reports for it.
        for (int column = 0; column < grids_[i]->GetNumberCols(); ++column)
            columns.push_back(column_width_to_store(grids_[i]->GetColSize(column), standard_width(table, column),
                                                    own_width(*grids_[i], table, column)));
        store_statistics_widths(statistics_width_list(layout, table_at(i)), stored_row_labels_[i], columns);
    }
}

t_statistics_tables t_statistics_tolq_window::tables_from_grids() const
{
    t_statistics_tables tables;
    for (std::size_t i = 0; i < k_statistics_table_count; ++i) {
        const wxGrid& shown = *grids_[i];
        t_statistics_grid& contents = tables[i];
        // Hidden columns are read as well, so positions match those in visible_columns, which
        // tells the export what to leave out. row_colors is not filled.
        for (int column = 0; column < shown.GetNumberCols(); ++column)
            contents.column_labels.push_back(trimmed(shown.GetColLabelValue(column)));
        for (int row = 0; row < shown.GetNumberRows(); ++row) {
            contents.row_labels.push_back(trimmed(shown.GetRowLabelValue(row)));
            std::vector<std::string> cells;
            for (int column = 0; column < shown.GetNumberCols(); ++column)
                cells.push_back(trimmed(shown.GetCellValue(row, column)));
            contents.cells.push_back(std::move(cells));
        }
    }
    return tables;
}

t_statistics_visible_columns t_statistics_tolq_window::visible_columns() const
{
    t_statistics_visible_columns visible;
    for (std::size_t i = 0; i < k_statistics_table_count; ++i)
        for (int column = 0; column < grids_[i]->GetNumberCols(); ++column)
            visible[i].push_back(grids_[i]->GetColSize(column) > 0);
    return visible;
}

std::unique_ptr<t_printout_grid_window> t_statistics_tolq_window::printout_of_shown_page()
{
    const int page = notebook->GetSelection();
    // No selected page gives -1, which is refused before it is turned into an index. The caller
    // has to expect null here and for a grid without rows.
    if (page < 0 || static_cast<std::size_t>(page) >= k_statistics_table_count)
        return nullptr;
    wxGrid& shown = *grids_[static_cast<std::size_t>(page)];
    if (shown.GetNumberRows() == 0)
        return nullptr;
    // The printout keeps a reference to the grid, so it must not outlive this window.
    return std::make_unique<t_printout_grid_window>(shown, notebook->GetPageText(static_cast<std::size_t>(page)));
}

void t_statistics_tolq_window::OnSaveClicked(wxCommandEvent&)
{
    // Created at the first save and used again afterwards. As a child of this window it is
    // destroyed with it, and its destructor then clears the global, so a later window makes a new
    // one.
    if (!g_print_statistics_options_window)
        g_print_statistics_options_window =
            new t_print_statistics_options_window(this, "Print Statistics Options", wxPoint(50, 50), wxSize(450, 340));
    t_print_statistics_options_window& options_dialog = *g_print_statistics_options_window;
    t_statistics_print_options& options = export_options();
    options_dialog.show_options(options);
    options_dialog.Centre(wxBOTH);
    if (options_dialog.ShowModal() != wxID_OK)
        return;
    // The choices are taken over before a file is chosen, so they stay even when the file dialog
    // is cancelled.
    options_dialog.read_options(options);

    wxFileDialog file_dialog(this, "Save files", wxString(), text(txt_statistics) + "_" + wxString::FromUTF8(timestamp_text()),
                             "CSV files (.csv)|*.csv", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (file_dialog.ShowModal() != wxID_OK)
        return;
    const std::optional<std::string> path = saved_path(file_dialog, this);
    if (!path)
        return;
    bool written = false;
    {
        // The inner block ends the busy cursor before a message box can appear.
        wxBusyCursor busy;
        written = export_statistics_csv(tables_from_grids(), options, visible_columns(), *path);
    }
    if (!written)
        wxMessageBox(text(txt_cannot_save_the_file), text(txt_info), wxOK, this);
}

void t_statistics_tolq_window::OnPrintClicked(wxCommandEvent&)
{
    // Print settings live for this command only: a choice made in the print dialog does not
    // carry over to the next print.
    wxPrintDialogData print_dialog_data{wxPrintData()};
    wxPrinter printer(&print_dialog_data);
    const std::unique_ptr<t_printout_grid_window> printout = printout_of_shown_page();
    if (!printout)
        return;
    // Print also returns false when the user cancels, so only a real printer error is reported.
    // The printout stays owned by the pointer above.
    if (!printer.Print(this, printout.get(), true) && wxPrinter::GetLastError() == wxPRINTER_ERROR)
        wxLogError("There was a problem printing. Perhaps your current printer is not set correctly?");
}

void t_statistics_tolq_window::auto_size_cuts_rows() { grid(t_statistics_table::cuts)->AutoSizeRows(true); }

void t_statistics_tolq_window::on_show(wxShowEvent& event)
{
    if (event.IsShown())
        fill_statistics();
    event.Skip();
}

void t_statistics_tolq_window::on_size(wxSizeEvent& event)
{
    auto_size_cuts_rows();
    // Passing the event on lets wxWidgets lay out the sizer; without it the controls would not
    // follow the new size.
    event.Skip();
}

void t_statistics_tolq_window::on_page_chosen(wxCommandEvent& event)
{
    // Changing the page raises on_page_changed, which finds the list already on this entry and
    // leaves it.
    if (event.GetSelection() >= 0)
        notebook->SetSelection(static_cast<std::size_t>(event.GetSelection()));
}

// The list follows a page chosen in code as well.
void t_statistics_tolq_window::on_page_changed(wxBookCtrlEvent& event)
{
    // Setting the selection of a list box in code sends no wxEVT_LISTBOX, so the two handlers
    // cannot call each other in a circle.
    if (event.GetSelection() >= 0 && page_list->GetSelection() != event.GetSelection())
        page_list->SetSelection(event.GetSelection());
    event.Skip();
}

void t_statistics_tolq_window::on_cuts_column_size(wxGridSizeEvent& event)
{
    // Only this column wraps its text, so only its width changes how many lines a row needs.
    if (event.GetRowOrCol() == k_cuts_column)
        auto_size_cuts_rows();
    event.Skip();
}

void t_statistics_tolq_window::on_cuts_right_click(wxGridEvent& event)
{
    // The menu command does not carry a cell, so the clicked one is remembered for on_copy.
    copy_row = event.GetRow();
    copy_column = event.GetCol();
    wxGrid* cuts = grid(t_statistics_table::cuts);
    // The mouse position is in screen coordinates, while PopupMenu expects those of the window it
    // is called on.
    cuts->PopupMenu(context_menu.get(), cuts->ScreenToClient(wxGetMousePosition()));
}

void t_statistics_tolq_window::on_copy(wxCommandEvent&)
{
    const wxGrid* cuts = grid(t_statistics_table::cuts);
    // A cell remembered from an earlier showing may no longer exist.
    if (copy_row < 0 || copy_column < 0 || copy_row >= cuts->GetNumberRows() || copy_column >= cuts->GetNumberCols())
        return;
    // Opening fails when the clipboard cannot be had at the moment; nothing is copied then.
    if (!wxTheClipboard->Open())
        return;
    // The clipboard takes over the data object, so it is not deleted here. Close has to follow, or
    // the clipboard would stay held by this program.
    wxTheClipboard->SetData(new wxTextDataObject(cuts->GetCellValue(copy_row, copy_column)));
    wxTheClipboard->Close();
}
