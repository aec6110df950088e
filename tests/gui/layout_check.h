#pragma once
// The layout check of a laid-out window, as a user reading it would make it: every shown
// control lies inside the visible area of its parent (a scrolled area may be larger), no two
// sibling controls overlap, every button, label, check box, radio item, tab, column header and
// row label is at least as wide as its text in the control's own font, no grid cell's text
// draws beyond its cell, and titles keep a margin from their window's edge. The texts are
// measured, not photographed, so a check of a whole window takes milliseconds.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <wx/anybutton.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/choicebk.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/toplevel.h>
#include <wx/tokenzr.h>
#include <wx/window.h>

namespace gui_test {

// A check box's or radio button's mark and the gap before its text, and the least room a
// notebook tab takes beside its text: lower bounds, so that only a control that really cuts
// its text fails.
inline constexpr int k_indicator_width = 12;
inline constexpr int k_tab_padding = 12;
// The least room between a title and the edge of its window.
inline constexpr int k_title_margin = 4;

// `inner` lies inside `outer` (both in the same coordinates).
inline bool lies_inside(const wxRect& inner, const wxRect& outer)
{
    return inner.GetLeft() >= outer.GetLeft() && inner.GetTop() >= outer.GetTop() &&
           inner.GetRight() <= outer.GetRight() && inner.GetBottom() <= outer.GetBottom();
}

inline bool overlap(const wxRect& a, const wxRect& b)
{
    return a.Intersects(b) && a.Intersect(b).GetWidth() > 0 && a.Intersect(b).GetHeight() > 0;
}

// The width of the widest line of `text` in `window`'s font (mnemonic marks left out).
inline int text_width(const wxWindow& window, const wxString& text, const wxFont* font = nullptr)
{
    int widest = 0;
    wxStringTokenizer lines(wxControl::RemoveMnemonics(text), "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens()) {
        int width = 0;
        int height = 0;
        window.GetTextExtent(lines.GetNextToken(), &width, &height, nullptr, nullptr, font);
        widest = std::max(widest, width);
    }
    return widest;
}

class t_layout_check {
public:
    // `where` names the window, language and size in every fault reported; `screen` is the
    // screen the top-level window must fit on.
    t_layout_check(std::string where, wxRect screen) : where_(std::move(where)), screen_(screen) {}

    // Walks `top` and everything shown inside it.
    void walk(wxWindow* top)
    {
        const wxRect outer = top->GetScreenRect();
        if (!lies_inside(outer, screen_))
            fault(top, "lies outside the " + size_text(screen_.GetSize()) + " screen at " + rect_text(outer));
        walk_children(top);
    }

    const std::vector<std::string>& faults() const { return faults_; }

private:
    static std::string size_text(const wxSize& size)
    {
        return std::to_string(size.GetWidth()) + "x" + std::to_string(size.GetHeight());
    }
    static std::string rect_text(const wxRect& r)
    {
        return size_text(r.GetSize()) + "+" + std::to_string(r.GetX()) + "+" + std::to_string(r.GetY());
    }
    static std::string name_of(const wxWindow* window)
    {
        std::string name = wxString(window->GetClassInfo()->GetClassName()).utf8_string();
        const wxString label = window->GetLabel();
        if (!label.empty())
            name += " \"" + label.utf8_string() + "\"";
        return name;
    }
    void fault(const wxWindow* window, const std::string& what)
    {
        faults_.push_back(where_ + ": " + name_of(window) + " " + what);
    }

    // Controls whose insides are the toolkit's own (a grid's header and cell windows) are
    // checked as a whole.
    static bool is_leaf(const wxWindow* window)
    {
        return dynamic_cast<const wxGrid*>(window) != nullptr;
    }
    static bool scrolls(const wxWindow* window)
    {
        return dynamic_cast<const wxScrollHelperBase*>(window) != nullptr && !dynamic_cast<const wxGrid*>(window);
    }

    void walk_children(wxWindow* parent)
    {
        std::vector<wxWindow*> shown;
        for (wxWindow* child : parent->GetChildren())
            if (child->IsShown() && !child->IsTopLevel())
                shown.push_back(child);
        const wxRect visible(wxPoint(0, 0), parent->GetClientSize());
        for (wxWindow* child : shown) {
            // A notebook places its pages below its tabs itself, in coordinates of its own.
            const bool page = dynamic_cast<wxBookCtrlBase*>(parent) != nullptr;
            if (!scrolls(parent) && !page && !lies_inside(child->GetRect(), visible))
                fault(child, "at " + rect_text(child->GetRect()) + " is not inside its parent's visible " +
                                 size_text(visible.GetSize()) + " (" + name_of(parent) + ")");
            // A control squeezed to nothing in one direction is not there for the user, and
            // the toolkit may still draw it where it stood before.
            const wxSize size = child->GetSize();
            const wxSize best = child->GetBestSize();
            if ((size.GetWidth() <= 0 && best.GetWidth() > 0) || (size.GetHeight() <= 0 && best.GetHeight() > 0))
                fault(child, "is squeezed to " + size_text(size) + " (it needs " + size_text(best) + ")");
            check_text(child);
            check_title_margin(child);
            if (!is_leaf(child))
                walk_children(child);
        }
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const wxRect a = shown[i]->GetRect();
                const wxRect b = shown[j]->GetRect();
                // A static box frames the controls that were made its siblings.
                const bool framed = (dynamic_cast<wxStaticBox*>(shown[i]) && lies_inside(b, a)) ||
                                    (dynamic_cast<wxStaticBox*>(shown[j]) && lies_inside(a, b));
                if (!framed && overlap(a, b))
                    fault(shown[i], "at " + rect_text(a) + " overlaps " + name_of(shown[j]) + " at " + rect_text(b));
            }
    }

    void need_width(const wxWindow* control, int have, int need, const std::string& what)
    {
        if (have < need)
            fault(control, what + " is " + std::to_string(have) + " px wide, its text needs " + std::to_string(need));
    }

    void check_text(wxWindow* control)
    {
        const int width = control->GetSize().GetWidth();
        if (auto* button = dynamic_cast<wxAnyButton*>(control)) {
            int need = text_width(*button, button->GetLabel());
            const wxBitmap bitmap = button->GetBitmap();
            if (bitmap.IsOk() && !button->GetLabel().empty()) {
                // A picture above or below the text leaves the button taller than both.
                int text_height = 0;
                button->GetTextExtent("Xg", nullptr, &text_height);
                if (button->GetSize().GetHeight() >= bitmap.GetHeight() + text_height)
                    need = std::max(need, bitmap.GetWidth());
                else
                    need += bitmap.GetWidth();
            }
            need_width(control, width, need, "button");
        } else if (dynamic_cast<wxCheckBox*>(control) || dynamic_cast<wxRadioButton*>(control)) {
            need_width(control, width, check_box_width(*control), "check box");
        } else if (auto* label = dynamic_cast<wxStaticText*>(control)) {
            if (!label->HasFlag(wxST_ELLIPSIZE_START | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_END))
                need_width(control, width, text_width(*label, label->GetLabel()), "label");
        } else if (auto* box = dynamic_cast<wxStaticBox*>(control)) {
            need_width(control, width, text_width(*box, box->GetLabel()) + k_tab_padding, "box title");
        } else if (auto* radio = dynamic_cast<wxRadioBox*>(control)) {
            int need = text_width(*radio, radio->GetLabel());
            for (unsigned int i = 0; i < radio->GetCount(); ++i)
                need = std::max(need, text_width(*radio, radio->GetString(i)) + k_indicator_width);
            need_width(control, width, need, "radio box");
        } else if (auto* notebook = dynamic_cast<wxNotebook*>(control)) {
            check_tabs(notebook);
        } else if (auto* list = dynamic_cast<wxListBox*>(control)) {
            check_items(list);
        } else if (auto* grid = dynamic_cast<wxGrid*>(control)) {
            check_headers(grid);
            check_row_labels(grid);
            check_cell_texts(grid);
        }
    }

    // Every tab's title must show: tabs side by side fit the notebook's width, tabs one
    // above the other (at its left or right) its height.
    // What a check box or radio button needs for its label, as the toolkit measures it now
    // (its mark and the gap before the text are the theme's), and never less than its text.
    static int check_box_width(wxWindow& control)
    {
        control.InvalidateBestSize();
        return std::max(control.GetBestSize().GetWidth(), text_width(control, control.GetLabel()) + k_indicator_width);
    }

    void check_tabs(wxNotebook* notebook)
    {
        const bool side = notebook->HasFlag(wxNB_LEFT) || notebook->HasFlag(wxNB_RIGHT);
        int widest = 0;
        int row = 0;
        int column = 0;
        const wxImageList* images = notebook->GetImageList();
        for (std::size_t i = 0; i < notebook->GetPageCount(); ++i) {
            int width = 0;
            int height = 0;
            notebook->GetTextExtent(notebook->GetPageText(i), &width, &height);
            if (images && notebook->GetPageImage(i) >= 0)
                width += images->GetSize().GetWidth();
            widest = std::max(widest, width + k_tab_padding);
            row += width + k_tab_padding;
            column += height + k_tab_padding;
        }
        if (!side) {
            need_width(notebook, notebook->GetSize().GetWidth(), row, "tab row");
            return;
        }
        need_width(notebook, notebook->GetSize().GetWidth(), widest, "tab column");
        if (notebook->GetSize().GetHeight() < column)
            fault(notebook, "tab column is " + std::to_string(notebook->GetSize().GetHeight()) +
                                " px high, its tabs need " + std::to_string(column));
    }

    // A list of items (a book's page titles) shows every item whole: as wide as each text and
    // tall enough for all of them one above the other, with no need to scroll.
    void check_items(wxListBox* list)
    {
        int line = 0;
        list->GetTextExtent("Xg", nullptr, &line);
        for (unsigned int i = 0; i < list->GetCount(); ++i)
            need_width(list, list->GetSize().GetWidth(), text_width(*list, list->GetString(i)) + k_tab_padding,
                       "item \"" + list->GetString(i).utf8_string() + "\"");
        const int need = static_cast<int>(list->GetCount()) * line;
        if (list->GetSize().GetHeight() < need)
            fault(list, "is " + std::to_string(list->GetSize().GetHeight()) + " px high, its " +
                            std::to_string(list->GetCount()) + " items need " + std::to_string(need));
    }

    void check_headers(wxGrid* grid)
    {
        if (grid->GetColLabelSize() <= 0)
            return;
        const wxFont font = grid->GetLabelFont();
        for (int c = 0; c < grid->GetNumberCols(); ++c) {
            const int width = grid->GetColSize(c);
            if (width <= 0 || !grid->IsColShown(c))
                continue;
            const wxString header = grid->GetColLabelValue(c);
            const int need = text_width(*grid, header, &font);
            if (width < need)
                fault(grid, "column " + std::to_string(c) + " \"" + header.utf8_string() + "\" is " +
                                std::to_string(width) + " px wide, its header needs " + std::to_string(need));
        }
    }

    // Every shown row label of a grid is whole, as its column headers are: the row-label
    // column is at least as wide as each label in the grid's label font.
    void check_row_labels(wxGrid* grid)
    {
        const int width = grid->GetRowLabelSize();
        if (width <= 0)
            return;
        const wxFont font = grid->GetLabelFont();
        for (int r = 0; r < grid->GetNumberRows(); ++r) {
            if (!grid->IsRowShown(r))
                continue;
            const wxString label = grid->GetRowLabelValue(r);
            const int need = text_width(*grid, label, &font);
            if (width < need)
                fault(grid, "row label " + std::to_string(r) + " \"" + label.utf8_string() + "\" is " +
                                std::to_string(width) + " px wide, its text needs " + std::to_string(need));
        }
    }

    // A cell's text too wide for its column stays inside the cell: the toolkit lets a plain
    // text cell that may overflow draw on over the grid line into the empty cells to its right,
    // so such a cell must be clipped or ellipsised instead; and a column that cuts a text can
    // be dragged wider. Cells drawn by a renderer of their own (pictures, check marks, wrapped
    // lines) are left to it.
    void check_cell_texts(wxGrid* grid)
    {
        for (int c = 0; c < grid->GetNumberCols(); ++c) {
            const int width = grid->GetColSize(c);
            if (width <= 0 || !grid->IsColShown(c))
                continue;
            for (int r = 0; r < grid->GetNumberRows(); ++r) {
                const wxString value = grid->GetCellValue(r, c);
                if (value.empty() || !grid->IsRowShown(r) || !draws_plain_text(*grid, r, c))
                    continue;
                const wxFont font = grid->GetCellFont(r, c);
                const int need = text_width(*grid, value, &font);
                if (need <= width)
                    continue;
                const std::string cell = "cell " + std::to_string(r) + "," + std::to_string(c) + " \"" +
                                         value.utf8_string() + "\" (" + std::to_string(need) + " px) in a column " +
                                         std::to_string(width) + " px wide";
                if (grid->GetCellOverflow(r, c) && overflows_into_next_column(*grid, r, c))
                    fault(grid, cell + " draws beyond its cell into the next column");
                if (!grid->CanDragColSize(c))
                    fault(grid, cell + " is cut and its column cannot be widened");
            }
        }
    }

    static bool draws_plain_text(const wxGrid& grid, int row, int column)
    {
        wxGridCellRenderer* renderer = grid.GetCellRenderer(row, column);
        const bool plain = dynamic_cast<wxGridCellStringRenderer*>(renderer) != nullptr &&
                           dynamic_cast<wxGridCellAutoWrapStringRenderer*>(renderer) == nullptr;
        renderer->DecRef();
        return plain;
    }

    // As the toolkit decides it: the columns to the right are taken over while their cells in
    // the row are empty; one of them with a width is drawn over.
    static bool overflows_into_next_column(const wxGrid& grid, int row, int column)
    {
        for (int next = column + 1; next < grid.GetNumberCols(); ++next) {
            if (!grid.GetCellValue(row, next).empty())
                return false;
            if (grid.GetColSize(next) > 0)
                return true;
        }
        return false;
    }

    // A title (a bold label) keeps a margin from every edge of its window's client area: one
    // that touches the edge looks cut off, and a script whose first glyph reaches left of its
    // origin (Thai) loses part of it.
    void check_title_margin(wxWindow* control)
    {
        auto* title = dynamic_cast<wxStaticText*>(control);
        if (!title || title->GetFont().GetWeight() < wxFONTWEIGHT_BOLD)
            return;
        const wxWindow* top = wxGetTopLevelParent(control);
        if (!top)
            return;
        const wxRect client(top->ClientToScreen(wxPoint(0, 0)), top->GetClientSize());
        const wxRect at = title->GetScreenRect();
        const int margins[] = {at.GetLeft() - client.GetLeft(), client.GetRight() - at.GetRight(),
                               at.GetTop() - client.GetTop(), client.GetBottom() - at.GetBottom()};
        const int least = *std::min_element(std::begin(margins), std::end(margins));
        if (least < k_title_margin)
            fault(control, "title at " + rect_text(at) + " is " + std::to_string(least) +
                               " px from its window's edge, it needs " + std::to_string(k_title_margin));
    }

    std::string where_;
    wxRect screen_;
    std::vector<std::string> faults_;
};

// ---- where a dialog stands, and what the mouse can reach ----

// How far a dialog's centre may lie from its owner's: the toolkit centres a dialog by the
// frame it expects the window manager to give it, and learns the frame's title bar only once
// the dialog is up, which may leave it off by half that bar's height.
inline constexpr int k_centre_tolerance = 16;
// The most a window manager's frame adds on any side of a window's inside.
inline constexpr int k_frame_room = 40;

// A dialog standing at `placed` has its centre on the centre of its owner at `owner` (both
// on the screen), as its command centred it, unless the edge of `screen` holds it off there
// (it then touches that edge).
inline std::vector<std::string> centring_faults(const std::string& where, const wxRect& placed, const wxRect& owner,
                                                const wxRect& screen)
{
    const wxPoint centre = placed.GetPosition() + placed.GetSize() / 2;
    const wxPoint owner_centre = owner.GetPosition() + owner.GetSize() / 2;
    std::vector<std::string> faults;
    const auto check = [&](const char* axis, int have, int want, bool at_edge) {
        if (std::abs(have - want) > k_centre_tolerance && !at_edge)
            faults.push_back(where + ": the dialog's centre " + axis + " = " + std::to_string(have) + " lies " +
                             std::to_string(have - want) + " px from its owner's (" + std::to_string(want) +
                             "); it stands at " + std::to_string(placed.GetX()) + "," + std::to_string(placed.GetY()) +
                             ", " + std::to_string(placed.GetWidth()) + "x" + std::to_string(placed.GetHeight()));
    };
    // The window manager's frame (a title bar, a border) lies between an inside and the edge.
    const int frame = k_frame_room;
    check("x", centre.x, owner_centre.x,
          placed.GetLeft() <= screen.GetLeft() + frame || placed.GetRight() >= screen.GetRight() - frame);
    check("y", centre.y, owner_centre.y,
          placed.GetTop() <= screen.GetTop() + frame || placed.GetBottom() >= screen.GetBottom() - frame);
    return faults;
}

// Where a window's inside (its client area) stands on the screen. The window manager's frame
// around a top-level window is known to the toolkit only some time after it is shown; the
// inside is where the window really is.
inline wxRect inside_on_screen(const wxWindow& window)
{
    return wxRect(window.ClientToScreen(wxPoint(0, 0)), window.GetClientSize());
}

// The same for a dialog and its owner as they stand on the screen now, so a dialog that moved
// or grew after its command centred it is caught. Both have frames of the same kind, so their
// insides share the centre their frames share.
inline std::vector<std::string> centring_faults(const std::string& where, const wxWindow& dialog, const wxWindow& owner,
                                                const wxRect& screen)
{
    return centring_faults(where, inside_on_screen(dialog), inside_on_screen(owner), screen);
}

// `control` shows whole on the screen: inside the visible client area of every window it lies
// in, up to its top-level window. A control that only scrolling could bring into view (a row of
// buttons running off a strip whose scroll bar hides) is not in reach of the mouse.
inline std::vector<std::string> reach_faults(const std::string& where, const wxWindow& control)
{
    const wxRect rect = control.GetScreenRect();
    std::vector<std::string> faults;
    for (const wxWindow* parent = control.GetParent(); parent != nullptr; parent = parent->GetParent()) {
        const wxRect visible(parent->ClientToScreen(wxPoint(0, 0)), parent->GetClientSize());
        if (!lies_inside(rect, visible)) {
            faults.push_back(where + ": \"" + wxControl::RemoveMnemonics(control.GetLabel()).utf8_string() +
                             "\" at " + std::to_string(rect.GetX()) + "," + std::to_string(rect.GetY()) +
                             " is not inside the visible " + std::to_string(visible.GetWidth()) + "x" +
                             std::to_string(visible.GetHeight()) + "+" + std::to_string(visible.GetX()) + "+" +
                             std::to_string(visible.GetY()) + " of " +
                             wxString(parent->GetClassInfo()->GetClassName()).utf8_string());
            break;
        }
        if (parent->IsTopLevel())
            break;
    }
    return faults;
}

}  // namespace gui_test
