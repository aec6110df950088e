#include "windows/dialogs/fit_to_texts.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/sizer.h>

namespace {

void measure_again(wxWindow& window)
{
    window.InvalidateBestSize();
    for (wxWindow* child : window.GetChildren())
        if (!child->IsTopLevel())
            measure_again(*child);
}

void lay_out_again(wxWindow& window)
{
    if (window.GetSizer())
        window.Layout();
    for (wxWindow* child : window.GetChildren())
        if (!child->IsTopLevel())
            lay_out_again(*child);
}

}  // namespace

// The most a window manager's frame (its title bar) adds above a window's inside: a larger
// offset is the toolkit's passing idea of a window not framed yet.
constexpr int k_frame_limit = 80;

void centre_on_owner(wxWindow& dialog)
{
    const wxWindow* owner = dialog.GetParent();
    if (owner == nullptr || !owner->IsShownOnScreen()) {
        dialog.CentreOnParent(wxBOTH);
        return;
    }
    const wxRect inside(owner->ClientToScreen(wxPoint(0, 0)), owner->GetClientSize());
    // Where a move puts the inside against the place the toolkit moves: measured on the owner,
    // long on the screen; on the dialog, once it is up, while the toolkit has the owner's frame
    // wrong (a maximised owner may seem to have none).
    const auto offset_of = [](const wxWindow& window) {
        return window.ClientToScreen(wxPoint(0, 0)) - window.GetScreenPosition();
    };
    const auto framed = [&](const wxWindow& window) {
        const wxPoint offset = offset_of(window);
        return offset.x >= 0 && offset.y > offset.x && offset.x <= k_frame_limit && offset.y <= k_frame_limit;
    };
    const wxWindow* measured = framed(*owner)                                ? owner
                               : dialog.IsShownOnScreen() && framed(dialog) ? &dialog
                                                                             : nullptr;
    if (measured == nullptr) {
        dialog.CentreOnParent(wxBOTH);
        return;
    }
    const wxPoint frame_offset = offset_of(*measured);
    const wxSize frame_extra = measured->GetSize() - measured->GetClientSize();
    const wxSize client = dialog.GetClientSize();
    wxPoint at = inside.GetPosition() + (inside.GetSize() - client) / 2 - frame_offset;
    const int display = wxDisplay::GetFromWindow(owner);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    // A dialog larger than the display keeps its top left corner on it.
    const wxSize outer = client + frame_extra;
    at.x = std::max(area.GetLeft(), std::min(at.x, area.GetRight() + 1 - outer.GetWidth()));
    at.y = std::max(area.GetTop(), std::min(at.y, area.GetBottom() + 1 - outer.GetHeight()));
    dialog.Move(at);
}

void lay_out_for_new_texts(wxWindow& window)
{
    measure_again(window);
    lay_out_again(window);
}

namespace {

void fit_now(wxDialog& dialog)
{
    measure_again(dialog);
    if (wxSizer* sizer = dialog.GetSizer()) {
        const wxSize before = dialog.GetSize();
        wxSize size = before;
        size.IncTo(sizer->ComputeFittingWindowSize(&dialog));
        if (size != before) {
            dialog.SetSize(size);
            if (dialog.GetParent())
                dialog.CentreOnParent(wxBOTH);
        }
    }
    lay_out_again(dialog);
}

}  // namespace

void fit_dialog_to_texts(wxDialog& dialog)
{
    fit_now(dialog);
    // A control measured before the toolkit had realised and styled it may have been measured
    // short: measured again once the dialog is up. A dialog destroyed before then drops the call.
    dialog.CallAfter([&dialog] {
        if (dialog.IsShown())
            fit_now(dialog);
    });
}

namespace {

void fit_and_centre(wxWindow& dialog, const wxSize& at_least)
{
    measure_again(dialog);
    wxSize size = dialog.GetBestSize();
    size.IncTo(at_least);
    dialog.SetSize(size);
    dialog.CentreOnParent(wxBOTH);
}

}  // namespace

void fit_centred_on_owner(wxWindow& dialog, const wxSize& at_least)
{
    fit_and_centre(dialog, at_least);
    // A control measured before the toolkit had realised and styled it may have been measured
    // short, and the toolkit then gives the dialog the size its controls ask for keeping its
    // left edge: measured, fitted and centred again once it is up. A dialog destroyed before
    // then drops the call.
    dialog.CallAfter([&dialog, at_least] {
        if (dialog.IsShown())
            fit_and_centre(dialog, at_least);
    });
}
