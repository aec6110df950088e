#include "windows/dialogs/fit_to_texts.h"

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
