/*
 * Builds a dialog of check boxes and copies their states from and to a t_statistics_print_options
 * record. The constructor makes the boxes with placeholder labels and binds the show event, so
 * that the real labels are put in at each showing. The expected order is show_options, then
 * showing the dialog, then read_options if it was accepted; leaving out the last step leaves the
 * record as it was.
 */
#include "windows/statistics/print_statistics_options_window.h"

#include <wx/sizer.h>

#include "ui_texts/ui_texts.h"
#include "windows/dialogs/fit_to_texts.h"

t_print_statistics_options_window* g_print_statistics_options_window = nullptr;

namespace {

wxString text(const char* slot) { return wxString::FromUTF8(slot); }

}  // namespace

t_print_statistics_options_window::t_print_statistics_options_window(wxWindow* parent, const wxString& title,
                                                                     const wxPoint& position, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, position, size)
{
    // The search starts at the parent's top-level window, so a parent deeper in a frame works too.
    // An empty icon bundle is passed over and this dialog's own icons stay.
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(parent));
        frame != nullptr && !frame->GetIcons().IsEmpty())
        SetIcons(frame->GetIcons());
    auto* boxes = new wxBoxSizer(wxVERTICAL);
    // Takes the member pointer by reference, so one call creates the box, stores it and appends
    // it; the order of the calls is the order on screen.
    const auto add = [&](wxCheckBox*& box) {
        // Placeholder labels long enough for any language; set_texts gives the real ones.
        box = new wxCheckBox(this, wxID_ANY, "                                        ");
        boxes->Add(box, 0, wxTOP, 10);
    };
    add(title_box);
    add(utilized_parts_box);
    add(utilized_sheets_box);
    add(reused_waste_box);
    add(disposed_scrap_box);
    add(material_box);
    add(cuts_box);
    add(other_statistics_box);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(boxes, 1, wxEXPAND);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    // The fit replaces the size given to the constructor by one measured from the placeholder
    // labels.
    SetSizerAndFit(sizer);
    Bind(wxEVT_SHOW, &t_print_statistics_options_window::on_show, this);
}

t_print_statistics_options_window::~t_print_statistics_options_window()
{
    // Another instance may hold the global by now; only the one it points at may clear it.
    if (g_print_statistics_options_window == this)
        g_print_statistics_options_window = nullptr;
}

void t_print_statistics_options_window::set_texts()
{
    SetTitle(text(txt_statistics));
    title_box->SetLabel(text(txt_title));
    utilized_parts_box->SetLabel(text(txt_utilized_parts));
    utilized_sheets_box->SetLabel(text(txt_utilized_sheets));
    reused_waste_box->SetLabel(text(txt_reused_waste));
    disposed_scrap_box->SetLabel(text(txt_disposed_scrap));
    material_box->SetLabel(text(txt_material));
    cuts_box->SetLabel(text(txt_cuts));
    other_statistics_box->SetLabel(text(txt_other_statistics));
    // Has to come after the labels, since they decide the size.
    fit_dialog_to_texts(*this);
}

void t_print_statistics_options_window::show_options(const t_statistics_print_options& options)
{
    title_box->SetValue(options.title);
    utilized_parts_box->SetValue(options.utilized_parts);
    // Some flags are named unlike their boxes: utilized_stock belongs to utilized_sheets_box,
    // garbage_waste to disposed_scrap_box and misc to other_statistics_box. read_options must keep
    // the same pairs.
    utilized_sheets_box->SetValue(options.utilized_stock);
    reused_waste_box->SetValue(options.reused_waste);
    disposed_scrap_box->SetValue(options.garbage_waste);
    material_box->SetValue(options.materials);
    cuts_box->SetValue(options.cuts);
    other_statistics_box->SetValue(options.misc);
}

void t_print_statistics_options_window::read_options(t_statistics_print_options& options) const
{
    options.title = title_box->GetValue();
    options.utilized_parts = utilized_parts_box->GetValue();
    options.utilized_stock = utilized_sheets_box->GetValue();
    options.reused_waste = reused_waste_box->GetValue();
    options.garbage_waste = disposed_scrap_box->GetValue();
    options.materials = material_box->GetValue();
    options.cuts = cuts_box->GetValue();
    options.misc = other_statistics_box->GetValue();
}

void t_print_statistics_options_window::on_show(wxShowEvent& event)
{
    // The event also comes when the dialog is hidden, and then no texts are needed.
    if (event.IsShown())
        set_texts();
    event.Skip();
}
