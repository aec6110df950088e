// The data side of the main window: parts above stock in a splitter, each with its caption,
// toolbar, column check boxes and grid; the grids' popup menus and the parts and stock file
// dialogs.
#include <algorithm>

#include <wx/artprov.h>

#include "settings/app_state.h"
#include "windows/main/main_tolq_window.h"

namespace {

// The button is a child of `parent`, which destroys it, so the plain pointers kept by the callers
// need no delete. The icon comes from the toolkit's art provider at 16 by 16 and stands left of
// the label.
wxButton* small_button(wxWindow* parent, const char* label, const wxArtID& icon)
{
    auto* button = new wxButton(parent, wxID_ANY, label);
    button->SetBitmap(wxArtProvider::GetBitmap(icon, wxART_BUTTON, wxSize(16, 16)), wxLEFT);
    return button;
}

// The room between a section's caption and the window's edge: a caption at the very edge looks
// cut, and the first glyph of some scripts (Thai) reaches left of where its text starts.
constexpr int k_caption_margin = 6;

// GetFont hands back a copy: the bold weight reaches the control only through SetFont.
wxStaticText* bold_caption(wxWindow* parent, const char* label)
{
    auto* caption = new wxStaticText(parent, wxID_ANY, label);
    wxFont font = caption->GetFont();
    font.SetWeight(wxFONTWEIGHT_BOLD);
    caption->SetFont(font);
    return caption;
}

// A row of buttons or check boxes that goes on in a further row where the width runs out, so
// that none runs past the panel's edge however narrow the data side and however long the
// language's labels. Its minimum height is that of the rows it needed at the width it was last
// laid out at; when a new width needs another number of rows, the panel lays out once more, so
// the rows below make room.
class t_flow_row : public wxBoxSizer {
public:
    // The orientation is a formality, since both layout steps are overridden below and the base's
    // single line is never laid out.
    t_flow_row() : wxBoxSizer(wxHORIZONTAL) {}

    // The minimum width is that of the widest shown item alone, so the panel may shrink until each
    // row holds one item. The height comes from a trial run of `place` that moves nothing.
    wxSize CalcMin() override
    {
        int widest_item = 0;
        for (wxSizerItem* item : GetChildren())
            if (item->IsShown()) {
                // GetMinSizeWithBorder reads a stored size. Without this refresh a changed label
                // or font would be measured, here and in `place`, at its former size.
                item->CalcMin();
                widest_item = std::max(widest_item, item->GetMinSizeWithBorder().GetWidth());
            }
        // Before the first layout `width_` is 0, and everything is measured as one row.
        return wxSize(widest_item, place(width_ > 0 ? width_ : k_unbounded, wxPoint(), false).GetHeight());
    }

    // Works from `m_size` and `m_position`, the area the parent sizer has granted; the minimum
    // passed in is not needed. The items are placed even when the granted height does not fit, and
    // the correction follows in a later layout.
    void RepositionChildren(const wxSize&) override
    {
        width_ = m_size.GetWidth();
        const int needed = place(width_, m_position, true).GetHeight();
        wxWindow* panel = GetContainingWindow();
        // The width check ends the cycle: where the panel cannot grant the needed height, the
        // mismatch would remain after each layout and ask for another without end. One request is
        // made per new width. There is no panel as long as the sizer is not attached to a window.
        if (needed != m_size.GetHeight() && panel && width_ != relaid_at_width_) {
            relaid_at_width_ = width_;
            // Put off because the panel's own layout is usually still running here. In the later
            // one CalcMin already knows the new `width_` and reports the right height. The call is
            // queued on the panel itself, so it is dropped if the panel goes first.
            panel->CallAfter([panel] { panel->Layout(); });
        }
    }

private:
    // Over a million pixels: wide enough that a row of buttons never wraps, small enough that sums
    // with it stay far from overflow.
    static constexpr int k_unbounded = 1 << 20;

    // The rows' extent at `width`; with `move`, the items are put there from `origin`.
    wxSize place(int width, wxPoint origin, bool move)
    {
        // `x` and `y` are the next item's corner relative to `origin`. With width 200 and items
        // 80, 70 and 60 wide, all 30 high, the third would end at 210, so it goes to (0, 30) and
        // the result is 150 by 60.
        int x = 0;
        int y = 0;
        int row_height = 0;
        int widest_row = 0;
        for (wxSizerItem* item : GetChildren()) {
            if (!item->IsShown())
                continue;
            const wxSize size = item->GetMinSizeWithBorder();
            // The test for `x > 0` keeps an item wider than the whole row at the start of its row;
            // without it an empty row would be opened above such an item.
            if (x > 0 && x + size.GetWidth() > width) {
                y += row_height;
                x = 0;
                row_height = 0;
            }
            if (move)
                item->SetDimension(origin + wxPoint(x, y), size);
            x += size.GetWidth();
            row_height = std::max(row_height, size.GetHeight());
            widest_row = std::max(widest_row, x);
        }
        // The loop adds a row's height only when the next row begins, so the last row is added
        // here. With no shown item the extent is 0 by 0.
        return wxSize(widest_row, y + row_height);
    }

    // 0 until the first layout.
    int width_ = 0;
    // No real width is -1, so the first mismatch always gets its layout.
    int relaid_at_width_ = -1;
};

// The caller must add the row to another sizer or set it on a window, which then owns it.
wxBoxSizer* wrapping_row()
{
    return new t_flow_row;
}

}  // namespace

// The order of the list is the order on screen. The handlers run on `window`, not on the control.
// A null `sizer` only binds. In a t_flow_row wxEXPAND stretches nothing, as `place` gives each
// item its minimum size.
void t_main_tolq_window::bind_all(t_main_tolq_window* window, const wxEventTypeTag<wxCommandEvent>& type,
                                  std::initializer_list<t_control_handler> controls, wxSizer* sizer)
{
    for (const t_control_handler& control : controls) {
        control.control->Bind(type, control.handler, window);
        if (sizer)
            sizer->Add(control.control, 0, wxEXPAND, 0);
    }
}

// Needs `data_panel`. The two panels are made as children of the splitter and filled first, then
// put into its panes.
void t_main_tolq_window::build_data_side()
{
    data_splitter = new wxSplitterWindow(data_panel, wxID_ANY);
    data_splitter->SetSplitMode(wxSPLIT_HORIZONTAL);
    data_splitter->SetMinimumPaneSize(100);
    parts_panel = new wxPanel(data_splitter, wxID_ANY);
    stock_panel = new wxPanel(data_splitter, wxID_ANY);
    build_parts_toolbar();
    build_stock_toolbar();
    // The sash position is the height of the parts pane, the upper one; store_window_layout writes
    // it back on closing. 400 serves when no layout is loaded.
    const int sash = g_app_state && g_app_state->layout ? g_app_state->layout->PartsPanelHeight : 400;
    data_splitter->SplitHorizontally(parts_panel, stock_panel, sash);
    auto* data_sizer = new wxBoxSizer(wxVERTICAL);
    data_sizer->Add(data_splitter, 1, wxEXPAND, 0);
    data_panel->SetSizer(data_sizer);

    // A popup menu belongs to no window, so the main window must free both itself. The right-click
    // handlers set `context_row` before they show one.
    parts_menu = new wxMenu;
    parts_menu->Append(k_menu_parts_delete_row, "Delete row");
    parts_menu->Append(k_menu_parts_copy, "Copy");
    parts_menu->Append(k_menu_parts_paste, "Paste");
    stock_menu = new wxMenu;
    stock_menu->Append(k_menu_stock_delete_row, "Delete row");
    stock_menu->Append(k_menu_stock_copy, "Copy");
    stock_menu->Append(k_menu_stock_paste, "Paste");

    // The dialogs are children of the main window, built once and destroyed with it. The order of
    // the file types fixes their filter index: XML is 0, CSV is 1.
    parts_open_dialog = new wxFileDialog(this, "Load parts", "", "", "XML files (.xml)|*.xml|CSV files (.csv)|*.csv",
                                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    stock_import_dialog = new wxFileDialog(this, "Import stock", "", "", "XML files (.xml)|*.xml",
                                           wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    parts_save_dialog = new wxFileDialog(this, "Save parts", "", "", "XML files (.xml)|*.xml",
                                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}

// The caption stands left of a column with the buttons, the file label and the check boxes; the
// grid lies below. Controls must exist before they are listed for bind_all, which uses their
// pointers at once.
void t_main_tolq_window::build_parts_toolbar()
{
    auto* toolbar = parts_toolbar_sizer = wrapping_row();
    parts_shape_button = small_button(parts_panel, "Shape", wxART_NEW);
    parts_clear_button = small_button(parts_panel, "New", wxART_DELETE);
    parts_open_button = small_button(parts_panel, "Load", wxART_FILE_OPEN);
    parts_save_button = small_button(parts_panel, "Save", wxART_FILE_SAVE);
    parts_save_as_button = small_button(parts_panel, "Save as", wxART_FILE_SAVE_AS);
    parts_print_button = small_button(parts_panel, "Print", wxART_PRINT);
    bind_all(this, wxEVT_BUTTON,
             {{parts_shape_button, &t_main_tolq_window::on_parts_shape_button},
              {parts_clear_button, &t_main_tolq_window::on_parts_clear_button},
              {parts_open_button, &t_main_tolq_window::on_parts_open_button},
              {parts_save_button, &t_main_tolq_window::on_parts_save_button},
              {parts_save_as_button, &t_main_tolq_window::on_parts_save_as_button},
              {parts_print_button, &t_main_tolq_window::on_print_parts_button_clicked}},
             toolbar);
    parts_caption = bold_caption(parts_panel, "Parts");
    parts_caption->SetToolTip("");

    auto* checks = wrapping_row();
    parts_shape_check = new wxCheckBox(parts_panel, wxID_ANY, "Shape");
    parts_sizes_check = new wxCheckBox(parts_panel, wxID_ANY, "Size");
    parts_mirror_check = new wxCheckBox(parts_panel, wxID_ANY, "Mirror");
    parts_customer_check = new wxCheckBox(parts_panel, wxID_ANY, "Customer");
    parts_color_check = new wxCheckBox(parts_panel, wxID_ANY, "Color");
    parts_use_it_check = new wxCheckBox(parts_panel, wxID_ANY, "Use it");
    bind_all(this, wxEVT_CHECKBOX,
             {{parts_shape_check, &t_main_tolq_window::on_parts_shape_column_check},
              {parts_sizes_check, &t_main_tolq_window::on_parts_sizes_column_check},
              {parts_mirror_check, &t_main_tolq_window::on_parts_mirror_column_check},
              {parts_customer_check, &t_main_tolq_window::on_parts_customer_column_check},
              {parts_color_check, &t_main_tolq_window::on_parts_color_column_check},
              {parts_use_it_check, &t_main_tolq_window::on_parts_use_it_column_check}},
             checks);
    parts_file_label = new wxStaticText(parts_panel, wxID_ANY, " ");

    auto* commands = new wxBoxSizer(wxVERTICAL);
    commands->Add(toolbar, 0, wxEXPAND, 0);
    commands->Add(parts_file_label, 0, wxEXPAND, 0);
    commands->Add(checks, 0, wxEXPAND | wxTOP | wxBOTTOM, 10);
    auto* header = parts_header_sizer = new wxBoxSizer(wxHORIZONTAL);
    header->AddSpacer(parts_panel->FromDIP(k_caption_margin));
    header->Add(parts_caption, 0, wxRIGHT, 15);
    // Proportion 1 and wxEXPAND hand the flow rows all the width beside the caption, and that is
    // the width they wrap at.
    header->Add(commands, 1, wxEXPAND, 0);
    auto* panel_sizer = new wxBoxSizer(wxVERTICAL);
    panel_sizer->Add(header, 0, wxEXPAND, 0);

    parts_grid = new t_parts_grid(parts_panel, wxID_ANY);
    parts_grid->SetWindowStyle(wxBORDER_RAISED);
    parts_grid->setup_parts_grid();
    parts_grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &t_main_tolq_window::on_parts_cell_left_click, this);
    parts_grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &t_main_tolq_window::on_parts_cell_right_click, this);
    // Bound to CHANGING, not CHANGED, despite the handler's name: the event carries the new text
    // while the cell still holds the old one, and a veto can refuse it. take_cell_edit relies on
    // all of this.
    parts_grid->Bind(wxEVT_GRID_CELL_CHANGING, &t_main_tolq_window::on_parts_cell_changed, this);
    // This handler runs before the grid's own key handling, which sees a key only if the handler
    // skips the event.
    parts_grid->Bind(wxEVT_KEY_DOWN, &t_main_tolq_window::on_parts_grid_key, this);
    panel_sizer->Add(parts_grid, 1, wxEXPAND | wxALL, 0);
    parts_panel->SetSizer(panel_sizer);
}

// Built like the parts side, but without a file label, and with the check box row and the command
// column also kept in members.
void t_main_tolq_window::build_stock_toolbar()
{
    auto* toolbar = stock_toolbar_sizer = wrapping_row();
    stock_caption = bold_caption(stock_panel, "Stock");
    stock_shape_button = small_button(stock_panel, "Shape", wxART_NEW);
    stock_clear_button = small_button(stock_panel, "Clear", wxART_DELETE);
    stock_print_button = small_button(stock_panel, "Print", wxART_PRINT);
    stock_import_button = small_button(stock_panel, "Import", wxART_FILE_OPEN);
    bind_all(this, wxEVT_BUTTON,
             {{stock_shape_button, &t_main_tolq_window::on_stock_shape_button},
              {stock_clear_button, &t_main_tolq_window::on_stock_clear_button},
              {stock_print_button, &t_main_tolq_window::on_print_stock_button_clicked},
              {stock_import_button, &t_main_tolq_window::on_stock_import_button}},
             toolbar);
    auto* checks = stock_columns_sizer = wrapping_row();
    stock_shape_check = new wxCheckBox(stock_panel, wxID_ANY, "Shape");
    stock_sizes_check = new wxCheckBox(stock_panel, wxID_ANY, "Size");
    stock_priority_check = new wxCheckBox(stock_panel, wxID_ANY, "Priority");
    stock_use_it_check = new wxCheckBox(stock_panel, wxID_ANY, "Use It");
    bind_all(this, wxEVT_CHECKBOX,
             {{stock_shape_check, &t_main_tolq_window::on_stock_shape_column_check},
              {stock_sizes_check, &t_main_tolq_window::on_stock_sizes_column_check},
              {stock_priority_check, &t_main_tolq_window::on_stock_priority_column_check},
              {stock_use_it_check, &t_main_tolq_window::on_stock_use_it_column_check}},
             checks);
    auto* commands = stock_commands_sizer = new wxBoxSizer(wxVERTICAL);
    commands->Add(toolbar, 0, wxEXPAND, 0);
    commands->Add(checks, 0, wxEXPAND | wxTOP | wxBOTTOM, 10);
    auto* header = stock_header_sizer = new wxBoxSizer(wxHORIZONTAL);
    header->AddSpacer(stock_panel->FromDIP(k_caption_margin));
    header->Add(stock_caption, 0, wxRIGHT, 15);
    header->Add(commands, 1, wxEXPAND, 0);
    auto* panel_sizer = new wxBoxSizer(wxVERTICAL);
    panel_sizer->Add(header, 0, wxEXPAND, 0);

    stock_grid = new t_stock_grid(stock_panel, wxID_ANY);
    stock_grid->SetWindowStyle(wxBORDER_RAISED);
    stock_grid->setup_stock_grid();
    // CHANGING again, so that a refused size can be vetoed before it reaches the cell.
    stock_grid->Bind(wxEVT_GRID_CELL_CHANGING, &t_main_tolq_window::on_stock_cell_changed, this);
    stock_grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &t_main_tolq_window::on_stock_cell_left_click, this);
    stock_grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &t_main_tolq_window::on_stock_cell_right_click, this);
    stock_grid->Bind(wxEVT_KEY_DOWN, &t_main_tolq_window::on_stock_grid_key, this);
    // The grid alone has a proportion, so it gives up the height when the rows above wrap and
    // gains it back when they need fewer.
    panel_sizer->Add(stock_grid, 1, wxEXPAND | wxALL, 0);
    // Only now do the nested flow rows get a containing window, which they need to ask for a
    // further layout.
    stock_panel->SetSizer(panel_sizer);
}
