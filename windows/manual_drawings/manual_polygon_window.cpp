/*
 * Runs the dialog in which a polygon is edited as a grid of vertices, with text as the common form
 * between grid, file and geometry. Data enters through set_rows, either from a t_polygon or from a
 * file of number pairs, and leaves through rows(), which feeds both the check behind OK and the
 * conversion back to a t_polygon. Cells are addressed by meaning through polygon_columns(), so
 * readers, writers and headers agree on the layout. The free functions at the end reach the one
 * dialog through g_manual_polygon_window and do nothing while it is null. An open cell editor has
 * to be closed before rows are read or removed, which the button handlers do first.
 */
#include "windows/manual_drawings/manual_polygon_window.h"

#include <algorithm>
#include <utility>

#include <wx/artprov.h>
#include <wx/sizer.h>

#include "core/message_sink.h"
#include "settings/app_state.h"
#include "ui_texts/ui_texts.h"
#include "windows/grids/header_widths.h"
#include "windows/grids/refused_cell.h"
#include "windows/manual_drawings/shape_dialog_support.h"

// The destructor resets this pointer, so the null tests in the free functions below also hold
// after the dialog has been destroyed.
t_manual_polygon_window* g_manual_polygon_window = nullptr;

namespace {

// The table's column positions (fixed at 0 to 5; the column settings hold them).
t_polygon_columns polygon_columns()
{
    return g_app_state != nullptr ? g_app_state->column_settings.polygon_columns : t_polygon_columns{};
}

// The table's column of a column the check names in t_polygon_columns' own order; -1 for none.
int table_column(int checked)
{
    // A default-constructed t_polygon_columns gives the numbering the check uses. Each pair joins
    // that number with the position the table uses for the same meaning, so a match on the first
    // yields the second. A number that matches none, such as -1, falls through to the final
    // return.
    const t_polygon_columns order;
    const t_polygon_columns c = polygon_columns();
    for (const auto& [own, placed] : {std::pair{order.x, c.x}, std::pair{order.y, c.y}, std::pair{order.is_arc, c.is_arc},
                                      std::pair{order.clockwise, c.clockwise}, std::pair{order.center_x, c.center_x},
                                      std::pair{order.center_y, c.center_y}})
        if (checked == own)
            return placed;
    return -1;
}

wxButton* new_button(wxWindow* parent, const wxArtID& icon)
{
    // The label stays empty here because update_labels writes it, at construction and again at
    // every showing, which lets the text follow the language.
    auto* button = new wxButton(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    const wxBitmap bitmap = wxArtProvider::GetBitmap(icon, wxART_BUTTON, wxSize(16, 16));
    // The art provider may have no bitmap for an icon; the button then shows its text alone.
    if (bitmap.IsOk()) {
        button->SetBitmap(bitmap);
        button->SetBitmapPosition(wxLEFT);
    }
    return button;
}

}  // namespace

// The order of the steps matters. CreateGrid comes before anything that addresses columns, the
// headers are written before own_column_widths measures them, and the widths are set before the
// sizer computes the dialog's size.
t_manual_polygon_window::t_manual_polygon_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                                 const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, position, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog")
{
    shape_dialog::take_parent_icon(*this, parent);
    append_button = new_button(this, wxART_PLUS);
    delete_button = new_button(this, wxART_DELETE);
    insert_button = new_button(this, wxART_GO_DOWN);
    clear_button = new_button(this, wxART_NEW);
    open_button = new_button(this, wxART_FILE_OPEN);
    append_button->Bind(wxEVT_BUTTON, &t_manual_polygon_window::on_append, this);
    delete_button->Bind(wxEVT_BUTTON, &t_manual_polygon_window::on_delete, this);
    insert_button->Bind(wxEVT_BUTTON, &t_manual_polygon_window::on_insert, this);
    clear_button->Bind(wxEVT_BUTTON, &t_manual_polygon_window::on_clear, this);
    open_button->Bind(wxEVT_BUTTON, &t_manual_polygon_window::load_polygon_vertices, this);

    table = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(600, 400), wxWANTS_CHARS, "grid");
    table->SetWindowVariant(wxWINDOW_VARIANT_LARGE);
    table->SetDefaultColSize(k_vertex_table_standard_width);
    table->CreateGrid(1, k_vertex_table_columns, wxGrid::wxGridSelectCells);
    // Needs the columns made by CreateGrid, since the attributes are attached to them.
    set_flag_columns_attributes();
    table->DisableDragColSize();
    table->DisableDragColMove();
    table->SetRowLabelSize(35);
    // The narrowest width the show applies to a stored width; the grid ignores a width below
    // this, so it may not be larger.
    table->SetColMinimalAcceptableWidth(k_vertex_table_min_width);
    table->SetRowMinimalAcceptableHeight(20);
    table->AutoSizeRows();
    // Bound on the grid, not on the dialog. Both grid handlers skip their events, so the grid's
    // own cursor movement and selection still take place.
    table->Bind(wxEVT_KEY_DOWN, &t_manual_polygon_window::on_grid_key_down, this);
    table->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &t_manual_polygon_window::on_grid_cell_left_click, this);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton* button : {append_button, insert_button, delete_button, clear_button, open_button})
        buttons->Add(button, 0, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(buttons, 0, wxEXPAND);
    column->Add(table, 1, wxEXPAND);
    if (wxSizer* ok_cancel = CreateSeparatedButtonSizer(wxOK | wxCANCEL); ok_cancel != nullptr)
        column->Add(ok_cancel, 0, wxEXPAND | wxALL, 5);
    // Must precede own_column_widths, which fits each column to the header text present at that
    // moment.
    update_labels();
    const t_vertex_table_column_widths own = own_column_widths();
    for (int i = 0; i < k_vertex_table_columns; ++i)
        table->SetColSize(i, own[static_cast<std::size_t>(i)]);
    SetSizer(column);
    // Makes the size the sizer needs the dialog's minimum; Fit then replaces the size passed to
    // the constructor.
    column->SetSizeHints(this);
    Fit();

    Bind(wxEVT_SHOW, &t_manual_polygon_window::on_show, this);
    // This handler runs before wxDialog's own treatment of OK and does not skip the event, so a
    // refused table keeps the dialog open.
    Bind(wxEVT_BUTTON, &t_manual_polygon_window::on_ok, this, wxID_OK);
    // A child of this dialog, so wxWidgets destroys it together with the dialog.
    file_dialog = new wxFileDialog(this, "Open files", "", "", "CSV (.csv)|*.csv|Text (.txt)|*.txt",
                                   wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
}

t_manual_polygon_window::~t_manual_polygon_window()
{
    // The test keeps the destruction of one instance from clearing a pointer that already refers
    // to another.
    if (g_manual_polygon_window == this)
        g_manual_polygon_window = nullptr;
}

// Shows the two flag columns as check boxes. The attributes belong to the columns, not to cells,
// so rows added later get them too and deleting rows does not lose them.
void t_manual_polygon_window::set_flag_columns_attributes()
{
    const t_polygon_columns columns = polygon_columns();
    for (const int32_t column : {columns.is_arc, columns.clockwise}) {
        // A new attribute for each column, because SetColAttr takes over the reference it is
        // given.
        auto* attribute = new wxGridCellAttr;
        attribute->SetRenderer(new wxGridCellBoolRenderer);
        attribute->SetEditor(new wxGridCellBoolEditor);
        // Read-only stops the grid from opening its own editor. The flag is changed by
        // on_grid_cell_left_click instead, as SetCellValue works on read-only cells.
        attribute->SetReadOnly(true);
        attribute->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        table->SetColAttr(column, attribute);
    }
}

// A count of zero or less is ignored, so set_rows can pass the size of an empty list.
void t_manual_polygon_window::append_rows(int count)
{
    if (count > 0)
        table->AppendRows(count);
}

void t_manual_polygon_window::clear_table()
{
    // Closing the editor first saves its text and detaches it from a cell that is about to vanish.
    table->DisableCellEditControl();
    if (table->GetNumberRows() > 0)
        table->DeleteRows(0, table->GetNumberRows());
    append_rows(1);
    table->AutoSizeRows();
}

// Returns the cell texts unparsed, one entry for every grid row, blank rows included. Text still
// in an open editor is not in the cell yet, so on_ok closes the editor before calling this.
std::vector<t_vertex_row> t_manual_polygon_window::rows() const
{
    const t_polygon_columns c = polygon_columns();
    std::vector<t_vertex_row> rows(static_cast<std::size_t>(table->GetNumberRows()));
    for (int r = 0; r < table->GetNumberRows(); ++r) {
        t_vertex_row& row = rows[static_cast<std::size_t>(r)];
        row.x = table->GetCellValue(r, c.x).utf8_string();
        row.y = table->GetCellValue(r, c.y).utf8_string();
        row.is_arc = table->GetCellValue(r, c.is_arc).utf8_string();
        row.clockwise = table->GetCellValue(r, c.clockwise).utf8_string();
        row.center_x = table->GetCellValue(r, c.center_x).utf8_string();
        row.center_y = table->GetCellValue(r, c.center_y).utf8_string();
    }
    return rows;
}

// Replaces the whole content: all old rows go first, then exactly rows.size() new ones are added,
// so entry i lands in grid row i. With three entries, rows 0 to 2 are filled and nothing of the
// earlier table remains.
void t_manual_polygon_window::set_rows(const std::vector<t_vertex_row>& rows)
{
    table->DisableCellEditControl();
    if (table->GetNumberRows() > 0)
        table->DeleteRows(0, table->GetNumberRows());
    append_rows(static_cast<int>(rows.size()));
    const t_polygon_columns c = polygon_columns();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i);
        const t_vertex_row& row = rows[i];
        table->SetCellValue(r, c.x, wxString::FromUTF8(row.x));
        table->SetCellValue(r, c.y, wxString::FromUTF8(row.y));
        table->SetCellValue(r, c.is_arc, wxString::FromUTF8(row.is_arc));
        table->SetCellValue(r, c.clockwise, wxString::FromUTF8(row.clockwise));
        table->SetCellValue(r, c.center_x, wxString::FromUTF8(row.center_x));
        table->SetCellValue(r, c.center_y, wxString::FromUTF8(row.center_y));
    }
    if (table->GetNumberRows() == 0)
        append_rows(1);
    table->AutoSizeRows();
}

void t_manual_polygon_window::on_show(wxShowEvent& event)
{
    // wxEVT_SHOW also arrives when the dialog is hidden; nothing has to be refreshed then.
    if (!event.IsShown()) {
        event.Skip();
        return;
    }
    update_labels();
    // The headers may have changed with the language: the own widths are measured anew.
    t_column_widths no_record(1);
    t_column_widths& stored =
        g_app_state != nullptr && g_app_state->layout ? g_app_state->layout->ManualPolygonColsWidth : no_record;
    const t_vertex_table_widths widths = vertex_table_widths_to_show(stored, own_column_widths());
    // Without a given width the row labels keep their present one, which is 35 until a showing
    // changes it.
    if (widths.row_label_given)
        table->SetRowLabelSize(widths.row_label);
    for (int i = 0; i < k_vertex_table_columns; ++i)
        table->SetColSize(i, widths.columns[static_cast<std::size_t>(i)]);
    // Puts the keyboard in the table, so typing and the arrow keys work at once.
    table->SetFocus();
    event.Skip();
}

// The column headers set here are also what own_column_widths measures, so call this before it
// whenever the language may have changed.
void t_manual_polygon_window::update_labels()
{
    append_button->SetLabel(wxString::FromUTF8(txt_append));
    delete_button->SetLabel(wxString::FromUTF8(txt_delete));
    insert_button->SetLabel(wxString::FromUTF8(txt_insert));
    clear_button->SetLabel(wxString::FromUTF8(txt_clear));
    open_button->SetLabel(wxString::FromUTF8(txt_open));
    const t_polygon_columns c = polygon_columns();
    table->SetColLabelValue(c.x, "X");
    table->SetColLabelValue(c.y, "Y");
    table->SetColLabelValue(c.is_arc, wxString::FromUTF8(txt_is_arc));
    table->SetColLabelValue(c.clockwise, wxString::FromUTF8(txt_clockwise) + "?");
    table->SetColLabelValue(c.center_x, wxString::FromUTF8(txt_center) + " X");
    table->SetColLabelValue(c.center_y, wxString::FromUTF8(txt_center) + " Y");
}

// Depends on the headers currently in the grid, not on the widths the columns have now.
t_vertex_table_column_widths t_manual_polygon_window::own_column_widths() const
{
    t_vertex_table_column_widths widths{};
    for (int i = 0; i < k_vertex_table_columns; ++i)
        widths[static_cast<std::size_t>(i)] = header_fitted_width(*table, i, k_vertex_table_standard_width);
    return widths;
}

void t_manual_polygon_window::on_append(wxCommandEvent&)
{
    table->DisableCellEditControl();
    append_rows(1);
    table->AutoSizeRows();
}

void t_manual_polygon_window::on_insert(wxCommandEvent&)
{
    table->DisableCellEditControl();
    const int row = table->GetGridCursorRow();
    // InsertRows places the new row at the cursor's index: with the cursor on row 2, the new row
    // becomes row 2 and the old one row 3. A grid without a cursor reports -1 and takes the other
    // branch.
    if (row >= 0 && row < table->GetNumberRows())
        table->InsertRows(row, 1);
    else
        append_rows(1);
    table->AutoSizeRows();
}

// Removes whole rows even when the block covers only some of their columns. Unlike clear_table it
// adds no row afterwards, so deleting every row leaves an empty grid, which Append, Insert or the
// Down key can fill again.
void t_manual_polygon_window::on_delete(wxCommandEvent&)
{
    table->DisableCellEditControl();
    const wxGridBlocks blocks = table->GetSelectedBlocks();
    const auto first = blocks.begin();
    if (first == blocks.end())
        return;
    // The bounds are copied out before deleting, because DeleteRows changes the selection the
    // block comes from.
    const int top = first->GetTopRow();
    const int bottom = first->GetBottomRow();
    if (top < 0 || bottom < top || bottom >= table->GetNumberRows())
        return;
    // Both bounds are inclusive, hence the + 1: a block from row 2 to row 4 removes 3 rows.
    table->DeleteRows(top, bottom - top + 1);
}

void t_manual_polygon_window::on_clear(wxCommandEvent&)
{
    clear_table();
}

void t_manual_polygon_window::load_polygon_vertices(wxCommandEvent&)
{
    if (file_dialog->ShowModal() != wxID_OK)
        return;
    load_polygon_vertices_from(file_dialog->GetPath());
}

// Both refusals return before set_rows is reached, so the table is replaced completely or not at
// all.
void t_manual_polygon_window::load_polygon_vertices_from(const wxString& path)
{
    const t_vertex_pairs read = read_vertex_pairs_file(path.utf8_string());
    if (!read.opened) {
        // The rows the user had stay: a file that cannot be read replaces nothing.
        show_message({std::string(ui_text_utf8(txt_error)), "Cannot open file: " + path.utf8_string(),
                      k_message_ok | k_message_centre});
        return;
    }
    if (const std::string why = vertex_pairs_message(read); !why.empty()) {
        // Nothing to take from it: the rows stay as they were.
        show_message({std::string(ui_text_utf8(txt_error)), why, k_message_ok | k_message_centre});
        return;
    }
    std::vector<t_vertex_row> rows;
    rows.reserve(read.pairs.size());
    for (const auto& pair : read.pairs) {
        // Only X and Y are taken from the pair; the arc fields keep the initial values of
        // t_vertex_row.
        t_vertex_row row;
        row.x = pair[0];
        row.y = pair[1];
        rows.push_back(std::move(row));
    }
    set_rows(rows);
}

void t_manual_polygon_window::on_grid_key_down(wxKeyEvent& event)
{
    // True on the last row: with 3 rows and the cursor on row 2, 3 == 2 + 1. The row is added
    // before the event is skipped, so the grid's own handling of Down finds a row to move to. In a
    // grid without rows the cursor is at -1, and 0 == 0 adds the first one.
    if (event.GetKeyCode() == WXK_DOWN && table->GetNumberRows() == table->GetGridCursorRow() + 1) {
        append_rows(1);
        table->AutoSizeRows();
    }
    event.Skip();
}

void t_manual_polygon_window::on_grid_cell_left_click(wxGridEvent& event)
{
    const t_polygon_columns c = polygon_columns();
    const int row = event.GetRow();
    const int column = event.GetCol();
    // The row and column are tested because clicks on ordinary cells arrive here too and must only
    // move the cursor.
    if (row >= 0 && row < table->GetNumberRows() && (column == c.is_arc || column == c.clockwise)) {
        const std::string now = table->GetCellValue(row, column).utf8_string();
        table->SetCellValue(row, column, wxString::FromUTF8(toggled_vertex_flag(now)));
    }
    event.Skip();
}

void t_manual_polygon_window::on_ok(wxCommandEvent&)
{
    // Saves the text still being typed into its cell; otherwise rows() would check the cell's
    // previous content.
    table->DisableCellEditControl();
    const t_vertex_table_check check = check_vertex_rows(rows());
    if (!check.accepted) {
        show_message({"Message", check.message, k_message_ok | k_message_centre});
        // Back to the table, on the refused cell (an outline refused as a whole names none: the
        // cursor stays), so that Return and the next text act there and not on OK again.
        point_at_cell(*table, check.row, table_column(check.column));
        return;
    }
    // EndModal is valid only for a dialog shown with ShowModal; one shown with Show is hidden
    // instead.
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}

bool polygon_to_vertex_table(const t_polygon* polygon)
{
    if (g_manual_polygon_window == nullptr)
        return false;
    // The polygon passes through the same t_vertex_row form that rows() returns, so the grid code
    // never handles geometry itself.
    g_manual_polygon_window->set_rows(polygon_to_vertex_rows(polygon));
    return true;
}

bool vertex_table_to_polygon(t_polygon& polygon)
{
    // With no dialog the target polygon is left untouched.
    if (g_manual_polygon_window == nullptr)
        return false;
    return vertex_rows_to_polygon(g_manual_polygon_window->rows(), polygon);
}

void store_polygon_table_column_widths(t_interface_layout& layout)
{
    if (g_manual_polygon_window == nullptr)
        return;
    const wxGrid* table = g_manual_polygon_window->table;
    t_vertex_table_column_widths columns{};
    for (int i = 0; i < k_vertex_table_columns; ++i)
        columns[static_cast<std::size_t>(i)] = table->GetColSize(i);
    // The own widths go along with the current ones, measured from the present headers, just as
    // on_show supplies them when it picks the widths to show.
    store_vertex_table_widths(layout.ManualPolygonColsWidth, table->GetRowLabelSize(), columns,
                              g_manual_polygon_window->own_column_widths());
}
