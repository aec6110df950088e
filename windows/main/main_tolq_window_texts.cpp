// The window's texts in the current language. The controls were built with English
// placeholders or blanks; this runs at every show and after a change of language. "Start",
// "XY", Copy, Paste, "Delete cut", the notebook pages and the file dialogs keep their English.
#include <vector>

#include "settings/own_column_width.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/fit_to_texts.h"
#include "windows/grids/header_widths.h"
#include "windows/main/main_tolq_window.h"

namespace {

// The slots hold UTF-8, so they are decoded explicitly; a plain conversion from char* would go by
// the current locale and could garble letters outside ASCII. The slot is read at the moment of the
// call, so a label set earlier keeps its old language until this runs again.
wxString text(const char* slot)
{
    return wxString::FromUTF8(slot);
}

// Gives the control its new label and resizes it at once, without waiting for a sizer. The cached
// best size is dropped between the two steps, as GetBestSize() might otherwise answer with the
// size of the old label.
void set_fitted(wxWindow* control, const char* slot)
{
    control->SetLabel(text(slot));
    control->InvalidateBestSize();
    control->SetSize(control->GetBestSize());
}

}  // namespace

// Needs the grids, buttons, check boxes, sizers and menus already built, since they are used
// without a null check. It only overwrites labels from the text slots and adds no control, so it
// can be repeated; the slots must hold the new language before the call.
void t_main_tolq_window::apply_ui_texts()
{
    // A column at its own width follows its header into the new language.
    const std::vector<int> parts_own = own_column_widths(*parts_grid, k_standard_column_width);
    const std::vector<int> stock_own = own_column_widths(*stock_grid, k_standard_column_width);
    // Both width lists are taken before this point, while the headers still carry the old texts.
    // Measured afterwards, a column that fitted its old header could no longer be told from one
    // the user resized.
    parts_grid->set_parts_grid_labels();
    stock_grid->set_stock_grid_labels();
    follow_own_widths(*parts_grid, parts_own, k_standard_column_width);
    follow_own_widths(*stock_grid, stock_own, k_standard_column_width);

    set_fitted(parts_caption, txt_pieces_caps);
    parts_clear_button->SetLabel(text(txt_clear));
    parts_open_button->SetLabel(text(txt_open));
    parts_save_button->SetLabel(text(txt_save));
    parts_save_as_button->SetLabel(text(txt_save_as));
    parts_print_button->SetLabel(text(txt_print));
    parts_shape_button->SetLabel(text(txt_shape));
    // A sizer moves its children only when it is laid out, so this comes after the labels above
    // are set.
    parts_toolbar_sizer->Layout();
    parts_header_sizer->Layout();

    start_button->SetLabel("Start");
    save_image_button->SetLabel(text(txt_save));
    export_button->SetLabel(text(txt_export));
    print_sheets_button->SetLabel(text(txt_print));
    preview_button->SetLabel(text(txt_preview));
    about_button->SetLabel(text(txt_about));
    settings_button->SetLabel(text(txt_settings));
    updates_button->SetLabel(text(txt_updates));
    interface_button->SetLabel(text(txt_interface));
    statistics_button->SetLabel(text(txt_statistics));
    accept_button->SetLabel(text(txt_accept));
    project_button->SetLabel(text(txt_project));
    axes_button->SetLabel("XY");
    axes_button->SetToolTip(text(txt_set_origin_and_axes));

    parts_shape_check->SetLabel(text(txt_shape));
    parts_color_check->SetLabel(text(txt_color));
    parts_customer_check->SetLabel(text(txt_customer));
    parts_mirror_check->SetLabel(text(txt_mirror));
    parts_use_it_check->SetLabel(text(txt_use_it));
    parts_sizes_check->SetLabel(text(txt_sizes));
    stock_priority_check->SetLabel(text(txt_priority));
    stock_shape_check->SetLabel(text(txt_shape));
    stock_use_it_check->SetLabel(text(txt_use_it));
    stock_sizes_check->SetLabel(text(txt_sizes));
    two_panels_check->SetLabel(text(txt_two_panels));
    results_toolbar_sizer->Layout();

    set_fitted(stock_caption, txt_stock_caps);
    set_fitted(stock_clear_button, txt_clear);
    set_fitted(stock_print_button, txt_print);
    set_fitted(stock_import_button, txt_import);
    set_fitted(stock_shape_button, txt_shape);
    for (wxBoxSizer* sizer : {stock_toolbar_sizer, stock_columns_sizer, stock_commands_sizer, stock_header_sizer})
        sizer->Layout();

    view_sizes_check->SetLabel(text(txt_sizes));
    view_waste_check->SetLabel(text(txt_waste));
    view_label_check->SetLabel(text(txt_label));
    view_customer_check->SetLabel(text(txt_customer));
    view_color_check->SetLabel(text(txt_color));
    centering_button->SetLabel(text(txt_centering));
    move_piece_check->SetLabel(text(txt_move_piece));

    delete_piece_item->SetItemLabel(text(txt_delete_piece));
    piece_properties_item->SetItemLabel(text(txt_properties));
    insert_piece_item->SetItemLabel(text(txt_insert_piece));
    // The two menus use different ids for the same command. FindItem() gives null when a menu
    // lacks the item, and that menu is then left as it is.
    for (wxMenu* menu : {parts_menu, stock_menu})
        if (wxMenuItem* item = menu->FindItem(menu == parts_menu ? k_menu_parts_delete_row : k_menu_stock_delete_row))
            item->SetItemLabel(text(txt_delete_row));
    change_direction_item->SetItemLabel(text(txt_change_cut_direction));

    // After a change of language every control fits its new label, as at a start in it.
    lay_out_for_new_texts(*this);
}
