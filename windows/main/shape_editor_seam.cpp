#include "windows/main/shape_editor_seam.h"

#include "windows/main/main_tolq_window.h"
#include "windows/manual_drawings/manual_draw_shapes_window.h"

namespace {

// The "Manual Draw" window, created on first use as a child of the main window and kept; it
// goes with the main window, and the next use after that makes a new one.
t_manual_draw_shapes_window& manual_draw_window()
{
    if (!g_manual_draw_window)
        g_manual_draw_window = new t_manual_draw_shapes_window(g_main_window, "Manual Draw", wxPoint(50, 50),
                                                               wxSize(450, 340));
    return *g_manual_draw_window;
}

class t_manual_draw_editor : public t_shape_editor {
public:
    t_contour_set& contours() override { return manual_draw_window().contours; }
    bool run_modal() override
    {
        t_manual_draw_shapes_window& window = manual_draw_window();
        window.CentreOnParent(wxBOTH);
        return window.ShowModal() == wxID_OK;
    }
};

t_manual_draw_editor g_manual_draw_editor;
t_shape_editor* g_shape_editor = &g_manual_draw_editor;

}  // namespace

t_shape_editor& shape_editor()
{
    return *g_shape_editor;
}

t_shape_editor* set_shape_editor(t_shape_editor* editor)
{
    t_shape_editor* previous = g_shape_editor == &g_manual_draw_editor ? nullptr : g_shape_editor;
    g_shape_editor = editor ? editor : &g_manual_draw_editor;
    return previous;
}
