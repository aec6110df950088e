/*
 * Shows one placed piece as rows of text in a one-column grid and turns the edited X, Y and angle
 * back into a placement. show_piece fills the cells and remembers the piece, which validate later
 * needs to judge the typed placement. OK goes through validate, and the dialog ends only when the
 * values are accepted. The caller then gets them through read_values, which parses the cells
 * again.
 */
#include "windows/dialogs/piece_properties_window.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "ui_texts/ui_texts.h"
#include "windows/grids/refused_cell.h"
#include "windows/dialogs/state/dialog_checks.h"
#include "windows/dialogs/state/piece_properties.h"

t_piece_properties_window* g_piece_properties_window = nullptr;

namespace {

enum : int { k_row_x = k_piece_property_row_x, k_row_y = k_piece_property_row_y, k_row_angle = k_piece_property_row_angle };

}  // namespace

t_piece_properties_window::t_piece_properties_window(wxWindow* parent, const wxString& title,
                                                     const wxPoint& position, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, position, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog")
{
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(parent); frame != nullptr && !frame->GetIcons().IsEmpty())
        SetIcons(frame->GetIcons());
    // wxWANTS_CHARS lets the grid receive Tab and Enter, which the dialog would otherwise use for
    // moving between controls.
    grid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 350), wxWANTS_CHARS, "grid");
    grid->CreateGrid(k_piece_property_rows, 1, wxGrid::wxGridSelectCells);
    grid->SetDefaultColSize(150);
    grid->SetRowLabelSize(200);
    grid->SetColMinimalAcceptableWidth(30);
    grid->SetRowMinimalAcceptableHeight(20);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    Bind(wxEVT_SHOW, &t_piece_properties_window::on_show, this);
    Bind(wxEVT_SIZE, &t_piece_properties_window::on_size, this);
    // Takes the place of wxDialog's own OK handling, which would end the dialog without calling
    // validate.
    Bind(wxEVT_BUTTON, &t_piece_properties_window::on_ok, this, wxID_OK);
}

t_piece_properties_window::~t_piece_properties_window()
{
    if (g_piece_properties_window == this)
        g_piece_properties_window = nullptr;
}

void t_piece_properties_window::show_piece(const t_nested_piece& piece)
{
    shown_ = piece;
    const auto texts = piece_property_texts(piece);
    for (int row = 0; row < k_piece_property_rows; ++row) {
        grid->SetCellValue(row, 0, wxString::FromUTF8(texts[static_cast<std::size_t>(row)]));
        grid->SetReadOnly(row, 0, row != k_row_x && row != k_row_y && row != k_row_angle);
    }
}

// Reads the cells only: a value still in an open cell editor is missed unless validate has saved
// it first.
t_piece_placement t_piece_properties_window::read_values(const t_nested_piece& shown) const
{
    return piece_placement_from_texts(shown, grid->GetCellValue(k_row_x, 0).utf8_string(),
                                      grid->GetCellValue(k_row_y, 0).utf8_string(),
                                      grid->GetCellValue(k_row_angle, 0).utf8_string());
}

void t_piece_properties_window::update_labels()
{
    const auto text = [](const char* slot) { return wxString::FromUTF8(slot); };
    grid->SetColLabelValue(0, text(txt_value));
    // The order has to match the rows of piece_property_texts, since labels and values meet only
    // by row number.
    const wxString labels[k_piece_property_rows] = {text(txt_type),  "X",
                                                    "Y",             text(txt_length),
                                                    text(txt_width), text(txt_rotation_step),
                                                    text(txt_rotation_angle), text(txt_mirror)};
    for (int row = 0; row < k_piece_property_rows; ++row)
        grid->SetRowLabelValue(row, labels[row]);
    // Measures the labels, so it comes after they are set; it replaces the fixed width of 200 from
    // the constructor.
    grid->SetRowLabelSize(wxGRID_AUTOSIZE);
}

bool t_piece_properties_window::validate()
{
    // A cell still being edited holds the value the user sees.
    if (grid->IsCellEditControlEnabled())
        grid->SaveEditControlValue();
    const t_typed_check check =
        check_piece_properties(grid->GetCellValue(k_row_x, 0).utf8_string(), grid->GetCellValue(k_row_y, 0).utf8_string(),
                               grid->GetCellValue(k_row_angle, 0).utf8_string());
    if (!check.accepted) {
        wxMessageBox(wxString::FromUTF8(check.message), "Message", wxOK | wxCENTRE, this);
        // The check numbers its fields 0 to 2, which are not grid rows: field 2 becomes the
        // angle's row. A field outside that range gives row -1, meaning no particular cell.
        const int rows[] = {k_row_x, k_row_y, k_row_angle};
        point_at_cell(*grid, check.field >= 0 && check.field < 3 ? rows[check.field] : -1, 0);
        return false;
    }
    // Comes second because the placement can be judged only once all three texts have passed as
    // input. A negative result means that no row is beyond the bounds.
    const int row = piece_placement_beyond_bounds(shown_, read_values(shown_));
    if (row < 0)
        return true;
    // Trailing blanks are cut from this copy for the message; the cell keeps what was typed.
    wxString typed = grid->GetCellValue(row, 0);
    typed.Trim(true);
    wxMessageBox(wxString::FromUTF8(txt_invalid_number) + ": " + typed, "Message", wxOK | wxCENTRE, this);
    point_at_cell(*grid, row, 0);
    return false;
}

void t_piece_properties_window::on_show(wxShowEvent& event)
{
    if (event.IsShown()) {
        update_labels();
        // Centred again once it is up, and for the size it comes to, over the window it belongs to.
        centring_.shown(*this);
    }
    event.Skip();
}

void t_piece_properties_window::on_size(wxSizeEvent& event)
{
    centring_.resized(*this);
    // Passed on so that the dialog's own size handling still lays out the grid and the buttons.
    event.Skip();
}

void t_piece_properties_window::on_ok(wxCommandEvent&)
{
    // EndModal may be called only inside a modal loop. Refused values leave the dialog open with
    // the typed texts in place.
    if (validate() && IsModal())
        EndModal(wxID_OK);
}

void show_piece_properties(const t_nested_piece& piece)
{
    if (g_piece_properties_window)
        g_piece_properties_window->show_piece(piece);
}

t_piece_placement read_piece_properties(const t_nested_piece& shown)
{
    if (g_piece_properties_window)
        return g_piece_properties_window->read_values(shown);
    // Without a dialog nothing was edited, so the piece's present box corner and angle go back as
    // its placement.
    return {piece_box_corner(shown).x, piece_box_corner(shown).y, shown.rotated_angle};
}
