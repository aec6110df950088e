/*
 * Moves the technical parameters between a t_technical_settings_form and the controls of a
 * four-page notebook, and keeps track of which controls the user changed. The constructor builds
 * the pages and binds the handlers. show_form then fills the controls and starts the change count
 * afresh, and each showing renews the texts and the enabled state. On OK, the controls are read
 * back into a form, checked for the changed controls only, and the dialog either closes or stays
 * open on a failing field. The lists filled while the pages are built, labelled_ and radio_items_,
 * are what later lets one loop retranslate the controls in place.
 */
#include "windows/dialogs/technical_settings_tolq_window.h"

#include <algorithm>
#include <initializer_list>

#include <wx/panel.h>
#include <wx/statbox.h>

#include "ui_texts/ui_texts.h"
#include "windows/dialogs/typed_field_focus.h"

// Null until a dialog is assigned, and null again once that dialog is destroyed, so a user of it
// must test it first.
t_technical_settings_tolq_window* g_technical_settings_window = nullptr;

namespace {

// Width in pixels of the text fields and the combo box, and the least width of the spin controls;
// heights are left to the toolkit by passing -1.
constexpr int k_field_width = 100;
constexpr int k_border = 5;

// Slots hold UTF-8, so the conversion must not depend on the system's code page. FromUTF8 gives an
// empty string for bytes that are no valid UTF-8, so a damaged text shows as a blank label.
wxString slot_text(const char* slot)
{
    return wxString::FromUTF8(slot);
}

// The way in for form texts; read_form goes the other way with utf8_string, so a text survives the
// round trip whatever the user's locale is.
wxString text_of(const std::string& utf8)
{
    return wxString::FromUTF8(utf8);
}

// The start text only stands until show_form overwrites it. The new control belongs to `page`,
// which deletes it, so the returned pointer is kept but never deleted here.
wxTextCtrl* new_field(wxWindow* page, const char* start)
{
    return new wxTextCtrl(page, wxID_ANY, start, wxDefaultPosition, wxSize(k_field_width, -1));
}

// A spin control at least as wide as the fields, wider where the toolkit's arrows need it.
void widen_to_fit(wxSpinCtrl* spin)
{
    // Takes the larger of the two widths: a best width of 130 gives 130, one of 80 gives 100. It
    // is set as the minimum size because the row's sizer gives the control no share of spare width
    // and so relies on that minimum.
    spin->SetMinSize(wxSize(std::max(k_field_width, spin->GetBestSize().GetWidth()), -1));
}

// Keeps the order of the slots, which matters because a radio box's selection index is the very
// number the form stores.
wxArrayString item_texts(const std::vector<const char*>& slots)
{
    wxArrayString items;
    for (const char* slot : slots)
        items.Add(slot_text(slot));
    return items;
}

}  // namespace

// processors_ is set in the initialiser list because build_others_page already needs it for the
// range of the thread spin control.
t_technical_settings_tolq_window::t_technical_settings_tolq_window(wxWindow* parent, const wxString& title,
                                                                   const wxPoint& position, const wxSize& size,
                                                                   int processors)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog"), processors_(processors)
{
    // The cast gives null for a null parent as well as for one that is no top-level window; in
    // both cases, or when the parent has no icons, the dialog keeps its default icon.
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(parent); frame != nullptr && !frame->GetIcons().IsEmpty())
        SetIcons(frame->GetIcons());
    notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    // The order of the AddPage calls fixes the page numbers by which set_ui_texts titles the tabs,
    // so a page inserted here shifts the indices there. These English titles are replaced at the
    // first showing.
    notebook->AddPage(build_true_shape_page(), "Polygons, circles");
    notebook->AddPage(build_rectangular_page(), "Rectangular");
    notebook->AddPage(build_dxf_page(), "DXF");
    notebook->AddPage(build_others_page(), "Others");
    notebook->SetSelection(0);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(notebook, 1, wxEXPAND | wxALL, k_border);
    sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, k_border);
    SetSizer(sizer);

    // Binding comes after the pages are built: the handlers use the control pointers, and
    // optimization_type_radio is null until build_rectangular_page has run.
    Bind(wxEVT_SHOW, &t_technical_settings_tolq_window::on_show, this);
    // The keys go to the page in front, which stays from one opening to the next: its first
    // field (the level's slider on the page without one).
    focus_at_every_showing(*this, [this] { return first_keyboard_control(*notebook->GetCurrentPage()); });
    // Catches the OK button of the sizer above by its identifier. Cancel has no handler here and
    // keeps the standard behaviour of wxDialog.
    Bind(wxEVT_BUTTON, &t_technical_settings_tolq_window::on_ok, this, wxID_OK);
    // Bound on the radio box itself, so it runs before the dialog's own wxEVT_RADIOBOX handler
    // below, which sees the event only because on_optimization_type skips it.
    optimization_type_radio->Bind(wxEVT_RADIOBOX, &t_technical_settings_tolq_window::on_optimization_type, this);
    // The user's changes reach the dialog as command events of its controls (a program's
    // SetValue, SetSelection or ChangeValue sends none). A spin control's typed text comes as
    // a text event.
    Bind(wxEVT_TEXT, &t_technical_settings_tolq_window::on_control_changed, this);
    // Command events climb from a control through its page and the notebook to the dialog, so one
    // binding for each event type covers the controls of all four pages.
    Bind(wxEVT_RADIOBOX, &t_technical_settings_tolq_window::on_control_changed, this);
    Bind(wxEVT_CHECKBOX, &t_technical_settings_tolq_window::on_control_changed, this);
    Bind(wxEVT_COMBOBOX, &t_technical_settings_tolq_window::on_control_changed, this);
    Bind(wxEVT_SPINCTRL, &t_technical_settings_tolq_window::on_control_changed, this);
    Bind(wxEVT_SLIDER, &t_technical_settings_tolq_window::on_control_changed, this);
}

t_technical_settings_tolq_window::~t_technical_settings_tolq_window()
{
    // The comparison keeps a dialog that is not the registered one from clearing the pointer to
    // the one that is.
    if (g_technical_settings_window == this)
        g_technical_settings_window = nullptr;
}

// `page` must also be the parent `control` was created with: for rows in the Multiple stages group
// that is the static box, not the notebook page. The label is returned so that a caller can enable
// and disable it together with its control.
wxStaticText* t_technical_settings_tolq_window::add_row(wxWindow* page, wxSizer* sizer, const char* slot,
                                                        wxWindow* control)
{
    auto* label = new wxStaticText(page, wxID_ANY, slot_text(slot));
    // Keeps the slot's address and not a copy of its text: set_ui_texts reads through it at each
    // showing, so the slot's memory must outlive the dialog.
    labelled_.emplace_back(label, slot);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The label takes all the spare width (proportion 1) and the control none, which lines the
    // controls up at the right edge whatever the length of the labels.
    row->Add(label, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, k_border);
    row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxALL, k_border);
    return label;
}

wxPanel* t_technical_settings_tolq_window::build_true_shape_page()
{
    auto* page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    ts_cut_thickness_text = new_field(page, "0");
    add_row(page, sizer, txt_cut_thickness, ts_cut_thickness_text);
    ts_resolution_text = new_field(page, "1");
    add_row(page, sizer, txt_resolution, ts_resolution_text);
    ts_precision_text = new_field(page, "0");
    add_row(page, sizer, txt_precision, ts_precision_text);

    // The item order is the stored meaning: cuts_overlap is the selection index, so 0 is No and 1
    // is Yes. Swapping the slots would invert the setting without any error.
    const std::vector<const char*> no_yes = {txt_no, txt_yes};
    cuts_overlap_radio = new wxRadioBox(page, wxID_ANY, slot_text(txt_cuts_may_overlap), wxDefaultPosition,
                                        wxDefaultSize, item_texts(no_yes), 0, wxRA_SPECIFY_COLS);
    labelled_.emplace_back(cuts_overlap_radio, txt_cuts_may_overlap);
    radio_items_.emplace_back(cuts_overlap_radio, no_yes);
    sizer->Add(cuts_overlap_radio, 0, wxEXPAND | wxALL, k_border);

    part_in_part_check = new wxCheckBox(page, wxID_ANY, slot_text(txt_allow_part_in_part));
    labelled_.emplace_back(part_in_part_check, txt_allow_part_in_part);
    sizer->Add(part_in_part_check, 0, wxALL, k_border);

    // The corner items are no slots, so this box goes into labelled_ for its title but not into
    // radio_items_; set_ui_texts would otherwise try to retranslate them.
    wxArrayString corners;
    for (const char* corner : k_starting_corner_items)
        corners.Add(corner);
    starting_corner_radio = new wxRadioBox(page, wxID_ANY, slot_text(txt_starting_corner), wxDefaultPosition,
                                           wxDefaultSize, corners, 0, wxRA_SPECIFY_COLS);
    labelled_.emplace_back(starting_corner_radio, txt_starting_corner);
    sizer->Add(starting_corner_radio, 0, wxEXPAND | wxALL, k_border);

    // Index 0 is horizontal and 1 vertical, the numbers form.starting_direction carries.
    const std::vector<const char*> directions = {txt_horizontal, txt_vertical};
    starting_direction_radio = new wxRadioBox(page, wxID_ANY, slot_text(txt_starting_direction), wxDefaultPosition,
                                              wxDefaultSize, item_texts(directions), 0, wxRA_SPECIFY_COLS);
    labelled_.emplace_back(starting_direction_radio, txt_starting_direction);
    radio_items_.emplace_back(starting_direction_radio, directions);
    sizer->Add(starting_direction_radio, 0, wxEXPAND | wxALL, k_border);
    page->SetSizer(sizer);
    return page;
}

wxPanel* t_technical_settings_tolq_window::build_rectangular_page()
{
    auto* page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    rect_cut_thickness_text = new_field(page, "0");
    add_row(page, sizer, txt_cut_thickness, rect_cut_thickness_text);
    min_break_text = new_field(page, "0");
    add_row(page, sizer, txt_minimal_break_size, min_break_text);
    wxArrayString fractions;
    for (const char* fraction : k_fraction_items)
        fractions.Add(fraction);
    // Read-only, so the user can only pick a listed fraction, and the form holds its index in
    // k_fraction_items rather than its text; reordering that list changes what a form's index
    // means.
    fraction_combo = new wxComboBox(page, wxID_ANY, "1/16", wxDefaultPosition, wxSize(k_field_width, -1), fractions,
                                    wxCB_READONLY);
    add_row(page, sizer, txt_round_fractional_values_to, fraction_combo);
    max_cut_length_text = new_field(page, "0");
    add_row(page, sizer, txt_maximal_cut_length, max_cut_length_text);
    min_useful_size_text = new_field(page, "0");
    add_row(page, sizer, txt_minimal_useful_size, min_useful_size_text);

    const std::vector<const char*> wastes = {txt_maximal_area, txt_at_sheet_margin};
    waste_type_radio = new wxRadioBox(page, wxID_ANY, slot_text(txt_type_of_waste), wxDefaultPosition, wxDefaultSize,
                                      item_texts(wastes), 0, wxRA_SPECIFY_COLS);
    labelled_.emplace_back(waste_type_radio, txt_type_of_waste);
    radio_items_.emplace_back(waste_type_radio, wastes);
    sizer->Add(waste_type_radio, 0, wxEXPAND | wxALL, k_border);

    // Multiple stages is index 2 here, and the index is what multi_stage_group_enabled is asked
    // about, so the order of these slots and that function must agree.
    const std::vector<const char*> types = {txt_from_edge_to_edge, txt_follow_piece_contour, txt_multiple_stages};
    optimization_type_radio = new wxRadioBox(page, wxID_ANY, slot_text(txt_optimization_type), wxDefaultPosition,
                                             wxDefaultSize, item_texts(types), 0, wxRA_SPECIFY_COLS);
    labelled_.emplace_back(optimization_type_radio, txt_optimization_type);
    radio_items_.emplace_back(optimization_type_radio, types);
    sizer->Add(optimization_type_radio, 0, wxEXPAND | wxALL, k_border);

    // The controls of the group are children of the static box and not of the page. They are still
    // descendants of the page, which is what on_ok relies on to find the page of a failing field.
    multi_stage_box = new wxStaticBoxSizer(wxVERTICAL, page, slot_text(txt_multiple_stages));
    wxStaticBox* box = multi_stage_box->GetStaticBox();
    labelled_.emplace_back(box, txt_multiple_stages);
    const std::vector<const char*> directions = {txt_horizontal, txt_vertical};
    first_direction_radio = new wxRadioBox(box, wxID_ANY, slot_text(txt_first_cut_direction), wxDefaultPosition,
                                           wxDefaultSize, item_texts(directions), 0, wxRA_SPECIFY_COLS);
    labelled_.emplace_back(first_direction_radio, txt_first_cut_direction);
    radio_items_.emplace_back(first_direction_radio, directions);
    multi_stage_box->Add(first_direction_radio, 0, wxEXPAND | wxALL, k_border);
    // The range makes the control hold a whole number from k_stages_min to k_stages_max;
    // t_technical_field has no entry for it among those field_control maps.
    stages_spin = new wxSpinCtrl(box, wxID_ANY, "2", wxDefaultPosition, wxSize(k_field_width, -1),
                                 wxSP_ARROW_KEYS | wxALIGN_RIGHT, k_stages_min, k_stages_max, k_stages_min);
    widen_to_fit(stages_spin);
    // This label and the one of the height tolerance are kept as members because
    // update_multi_stage_controls greys them with their controls.
    stages_label = add_row(box, multi_stage_box, txt_number_of_stages, stages_spin);
    same_height_check = new wxCheckBox(box, wxID_ANY, slot_text(txt_same_height_in_last_stage));
    labelled_.emplace_back(same_height_check, txt_same_height_in_last_stage);
    multi_stage_box->Add(same_height_check, 0, wxALL, k_border);
    height_tolerance_text = new_field(box, "0");
    height_tolerance_label = add_row(box, multi_stage_box, txt_tolerance_for_height, height_tolerance_text);
    single_piece_strips_check = new wxCheckBox(box, wxID_ANY, slot_text(txt_stripes_of_one_piece));
    labelled_.emplace_back(single_piece_strips_check, txt_stripes_of_one_piece);
    multi_stage_box->Add(single_piece_strips_check, 0, wxALL, k_border);
    sizer->Add(multi_stage_box, 0, wxEXPAND | wxALL, k_border);
    page->SetSizer(sizer);
    return page;
}

wxPanel* t_technical_settings_tolq_window::build_dxf_page()
{
    auto* page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The start text is a plain literal with a point; the value the user sees comes from
    // show_form, which replaces it as it is given.
    linking_distance_text = new_field(page, "0.01");
    add_row(page, sizer, txt_max_distance_between_segments, linking_distance_text);
    mix_layers_check = new wxCheckBox(page, wxID_ANY, slot_text(txt_consider_all_layers));
    labelled_.emplace_back(mix_layers_check, txt_consider_all_layers);
    sizer->Add(mix_layers_check, 0, wxALL, k_border);
    page->SetSizer(sizer);
    return page;
}

wxPanel* t_technical_settings_tolq_window::build_others_page()
{
    auto* page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    level_box = new wxStaticBoxSizer(wxVERTICAL, page, slot_text(txt_optimization));
    labelled_.emplace_back(level_box->GetStaticBox(), txt_optimization);
    // The arguments after the identifier are value, minimum and maximum, so the slider starts at
    // its lowest level until show_form sets it.
    level_slider = new wxSlider(level_box->GetStaticBox(), wxID_ANY, k_level_min, k_level_min, k_level_max,
                                wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL | wxSL_LABELS);
    level_box->Add(level_slider, 0, wxEXPAND | wxALL, k_border);
    sizer->Add(level_box, 0, wxEXPAND | wxALL, k_border);

    // The range is fixed when the dialog is built, from the processor count given to the
    // constructor; on_ok passes the same count to the check, so both work from one limit.
    const t_int_range threads = threads_range(processors_);
    threads_spin = new wxSpinCtrl(page, wxID_ANY, "1", wxDefaultPosition, wxSize(k_field_width, -1), wxSP_ARROW_KEYS,
                                  threads.min, threads.max, threads.min);
    widen_to_fit(threads_spin);
    threads_label = new wxStaticText(page, wxID_ANY, k_parallel_computations_label);
    // Laid out by hand instead of through add_row, because this label shows a fixed text and
    // add_row would enter it in labelled_ as a slot.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(threads_label, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, k_border);
    row->Add(threads_spin, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxALL, k_border);
    page->SetSizer(sizer);
    return page;
}

// Every control must be set here, because the dialog is reused and would otherwise show what was
// left from the last opening. Text fields use ChangeValue, which sends no text event.
void t_technical_settings_tolq_window::show_form(const t_technical_settings_form& form)
{
    ts_cut_thickness_text->ChangeValue(text_of(form.ts_cut_thickness));
    ts_resolution_text->ChangeValue(text_of(form.ts_resolution));
    ts_precision_text->ChangeValue(text_of(form.ts_precision));
    cuts_overlap_radio->SetSelection(form.cuts_overlap);
    part_in_part_check->SetValue(form.part_in_part);
    starting_corner_radio->SetSelection(form.starting_corner);
    starting_direction_radio->SetSelection(form.starting_direction);

    rect_cut_thickness_text->ChangeValue(text_of(form.rect_cut_thickness));
    min_break_text->ChangeValue(text_of(form.min_break));
    fraction_combo->SetSelection(form.fraction_index);
    max_cut_length_text->ChangeValue(text_of(form.max_cut_length));
    min_useful_size_text->ChangeValue(text_of(form.min_useful_size));
    waste_type_radio->SetSelection(form.waste_type);
    optimization_type_radio->SetSelection(form.optimization_type);
    first_direction_radio->SetSelection(form.first_direction);
    stages_spin->SetValue(form.stages);
    same_height_check->SetValue(form.same_height);
    height_tolerance_text->ChangeValue(text_of(form.height_tolerance));
    single_piece_strips_check->SetValue(form.single_piece_strips);

    linking_distance_text->ChangeValue(text_of(form.linking_distance));
    mix_layers_check->SetValue(form.mix_layers);

    level_slider->SetValue(form.level);
    threads_spin->SetValue(form.threads);
    // Setting the radio box from code sends no event, so on_optimization_type does not run and the
    // group has to be brought in line by hand.
    update_multi_stage_controls();
    // These two lines come last: the form becomes the basis for comparison, and any mark an event
    // left while the controls were being filled is dropped, so filling them does not count as the
    // user's work.
    shown_ = form;
    touched_.reset();
}

// The mirror of show_form: a field added to one belongs in the other, or it is lost between
// opening and OK. Texts are taken as typed, without a check, and a radio box or combo box without
// a selection gives wxNOT_FOUND (-1). Disabled controls are read as well.
t_technical_settings_form t_technical_settings_tolq_window::read_form() const
{
    t_technical_settings_form form;
    form.ts_cut_thickness = ts_cut_thickness_text->GetValue().utf8_string();
    form.ts_resolution = ts_resolution_text->GetValue().utf8_string();
    form.ts_precision = ts_precision_text->GetValue().utf8_string();
    form.cuts_overlap = cuts_overlap_radio->GetSelection();
    form.part_in_part = part_in_part_check->GetValue();
    form.starting_corner = starting_corner_radio->GetSelection();
    form.starting_direction = starting_direction_radio->GetSelection();

    form.rect_cut_thickness = rect_cut_thickness_text->GetValue().utf8_string();
    form.min_break = min_break_text->GetValue().utf8_string();
    form.fraction_index = fraction_combo->GetSelection();
    form.max_cut_length = max_cut_length_text->GetValue().utf8_string();
    form.min_useful_size = min_useful_size_text->GetValue().utf8_string();
    form.waste_type = waste_type_radio->GetSelection();
    form.optimization_type = optimization_type_radio->GetSelection();
    form.first_direction = first_direction_radio->GetSelection();
    form.stages = stages_spin->GetValue();
    form.same_height = same_height_check->GetValue();
    form.height_tolerance = height_tolerance_text->GetValue().utf8_string();
    form.single_piece_strips = single_piece_strips_check->GetValue();

    form.linking_distance = linking_distance_text->GetValue().utf8_string();
    form.mix_layers = mix_layers_check->GetValue();

    form.level = level_slider->GetValue();
    form.threads = threads_spin->GetValue();
    return form;
}

// Joins two sources because neither is enough alone. A level moved from 3 to 4 and back to 3
// compares equal but is marked in touched_, while a value that differs from shown_ counts even
// when no event marked it.
t_technical_controls t_technical_settings_tolq_window::changed_controls() const
{
    return touched_ | changed_technical_controls(read_form(), shown_);
}

void t_technical_settings_tolq_window::on_control_changed(wxCommandEvent& event)
{
    // Passes the event on, so that the toolkit and other handlers still receive it after it has
    // been noted here.
    event.Skip();
    using control = t_technical_control;
    // Pairs each control with its bit. A new control needs a line here, or an edit that ends at
    // the shown value goes unnoticed. Events of objects not listed, such as the OK button, mark
    // nothing.
    const std::pair<const wxObject*, control> controls[] = {
        {ts_cut_thickness_text, control::ts_cut_thickness},
        {ts_resolution_text, control::ts_resolution},
        {ts_precision_text, control::ts_precision},
        {cuts_overlap_radio, control::cuts_overlap},
        {part_in_part_check, control::part_in_part},
        {starting_corner_radio, control::starting_corner},
        {starting_direction_radio, control::starting_direction},
        {rect_cut_thickness_text, control::rect_cut_thickness},
        {min_break_text, control::min_break},
        {fraction_combo, control::fraction},
        {max_cut_length_text, control::max_cut_length},
        {min_useful_size_text, control::min_useful_size},
        {waste_type_radio, control::waste_type},
        {optimization_type_radio, control::optimization_type},
        {first_direction_radio, control::first_direction},
        {stages_spin, control::stages},
        {same_height_check, control::same_height},
        {height_tolerance_text, control::height_tolerance},
        {single_piece_strips_check, control::single_piece_strips},
        {linking_distance_text, control::linking_distance},
        {mix_layers_check, control::mix_layers},
        {level_slider, control::level},
        {threads_spin, control::threads},
    };
    // Addresses are compared, not values, so the mark is set by the event itself whatever the
    // control now holds. Marks only accumulate until show_form clears them.
    for (const auto& [object, which] : controls)
        if (event.GetEventObject() == object)
            touched_.set(static_cast<std::size_t>(which));
}

// Only fields the check can report are mapped. on_ok uses the result without testing it for null,
// so a new t_technical_field value needs its case here.
wxWindow* t_technical_settings_tolq_window::field_control(t_technical_field field) const
{
    switch (field) {
    case t_technical_field::rect_cut_thickness: return rect_cut_thickness_text;
    case t_technical_field::min_break: return min_break_text;
    case t_technical_field::max_cut_length: return max_cut_length_text;
    case t_technical_field::min_useful_size: return min_useful_size_text;
    case t_technical_field::height_tolerance: return height_tolerance_text;
    case t_technical_field::ts_cut_thickness: return ts_cut_thickness_text;
    case t_technical_field::ts_resolution: return ts_resolution_text;
    case t_technical_field::ts_precision: return ts_precision_text;
    case t_technical_field::linking_distance: return linking_distance_text;
    case t_technical_field::threads: return threads_spin;
    }
    return nullptr;
}

void t_technical_settings_tolq_window::set_ui_texts()
{
    SetTitle(slot_text(txt_settings));
    notebook->SetPageText(0, slot_text(txt_polygons_circles));
    notebook->SetPageText(1, slot_text(txt_rectangular));
    notebook->SetPageText(2, "DXF");
    notebook->SetPageText(3, slot_text(txt_others));
    // SetLabel reaches all these kinds through wxWindow: static texts, check boxes, and the titles
    // of radio and static boxes.
    for (const auto& [control, slot] : labelled_)
        control->SetLabel(slot_text(slot));
    // Item i takes slot i. Renaming items in place keeps the selection, which rebuilding the box
    // would lose.
    for (const auto& [radio, slots] : radio_items_)
        for (unsigned int i = 0; i < slots.size(); ++i)
            radio->SetString(i, slot_text(slots[i]));
    threads_label->SetLabel(k_parallel_computations_label);
    // New labels have new sizes, and each page has its own sizer, so each is laid out again.
    for (size_t page = 0; page < notebook->GetPageCount(); ++page)
        notebook->GetPage(page)->Layout();
    // Longer texts of another language widen the pages; the dialog never shrinks below the
    // size it was created with. Its command centred it for the size it had before.
    const wxSize before = GetSize();
    // Fit takes the size the contents need, then IncTo raises each dimension on its own: 700 x 300
    // becomes 700 x 340, and 600 x 400 becomes 650 x 400.
    Fit();
    wxSize size = GetSize();
    size.IncTo(wxSize(650, 340));
    SetSize(size);
    // Centred only when the size really changed; a showing with the same texts leaves the dialog
    // where the user put it.
    if (size != before && GetParent())
        CentreOnParent(wxBOTH);
    Layout();
}

void t_technical_settings_tolq_window::update_multi_stage_controls()
{
    const int selection = optimization_type_radio->GetSelection();
    // Without a selection there is nothing to decide by, so the group keeps its present state.
    if (selection == wxNOT_FOUND)
        return;
    const bool on = multi_stage_group_enabled(selection);
    // Box and contents are switched together. Disabling does not clear the values, so switching to
    // another type and back finds them as they were.
    multi_stage_box->GetStaticBox()->Enable(on);
    for (wxWindow* control : std::initializer_list<wxWindow*>{first_direction_radio, stages_spin, stages_label,
                                                              same_height_check, height_tolerance_text,
                                                              height_tolerance_label, single_piece_strips_check})
        control->Enable(on);
}

// wxEVT_SHOW also arrives when the dialog is hidden, hence the test. Renewing the texts here
// rather than in the constructor lets a dialog that is kept between openings follow a change of
// language.
void t_technical_settings_tolq_window::on_show(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown())
        return;
    set_ui_texts();
    update_multi_stage_controls();
}

void t_technical_settings_tolq_window::on_optimization_type(wxCommandEvent& event)
{
    // Lets the event climb on to on_control_changed, which would otherwise not mark the
    // optimization type as touched.
    event.Skip();
    update_multi_stage_controls();
}

void t_technical_settings_tolq_window::on_ok(wxCommandEvent&)
{
    // The event is deliberately not skipped in this handler: the standard OK handling of wxDialog
    // would close the dialog even after a failed check.
    t_technical_settings_form form = read_form();
    // changed_controls is evaluated before any field is rewritten below, so it reflects what the
    // user typed and not the normalised texts.
    const std::vector<t_technical_field> failed = check_technical_settings_form(form, processors_, changed_controls());
    // The sizes come back normalised, refused or not.
    const std::pair<wxTextCtrl*, std::string t_technical_settings_form::*> sizes[] = {
        {rect_cut_thickness_text, &t_technical_settings_form::rect_cut_thickness},
        {min_break_text, &t_technical_settings_form::min_break},
        {max_cut_length_text, &t_technical_settings_form::max_cut_length},
        {min_useful_size_text, &t_technical_settings_form::min_useful_size},
        {height_tolerance_text, &t_technical_settings_form::height_tolerance},
    };
    // A field is written only when its text differs, which leaves the cursor and selection of the
    // others alone; ChangeValue sends no event, so the rewriting itself touches nothing.
    for (const auto& [field, text] : sizes)
        if (field->GetValue().utf8_string() != form.*text)
            field->ChangeValue(text_of(form.*text));
    if (!failed.empty()) {
        // With several failures the last in the list gets the focus: if min_break and then threads
        // failed, the Others page comes to the front with the thread count.
        wxWindow* control = field_control(failed.back());
        // The page of the failing field comes to the front so the focus can reach it.
        for (size_t page = 0; page < notebook->GetPageCount(); ++page)
            if (notebook->GetPage(page)->IsDescendant(control))
                notebook->SetSelection(page);
        control->SetFocus();
        return;
    }
    // EndModal is valid only while a modal loop runs; a dialog shown without one is just hidden.
    // Either way the object stays alive with its values, so the controls can still be read
    // afterwards.
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}
