#include "windows/main/shape_editor_seam.h"

namespace {

class t_cancelling_shape_editor : public t_shape_editor {
public:
    t_contour_set& contours() override { return contours_; }
    bool run_modal() override { return false; }

private:
    t_contour_set contours_;
};

t_cancelling_shape_editor g_cancelling_editor;
t_shape_editor* g_shape_editor = &g_cancelling_editor;

}  // namespace

t_shape_editor& shape_editor()
{
    return *g_shape_editor;
}

t_shape_editor* set_shape_editor(t_shape_editor* editor)
{
    t_shape_editor* previous = g_shape_editor == &g_cancelling_editor ? nullptr : g_shape_editor;
    g_shape_editor = editor ? editor : &g_cancelling_editor;
    return previous;
}
