// The top toolbar's dialogs: Settings (technical parameters), Interface (language and fonts),
// About and Updates. Each dialog is created on first use and kept.
#include <algorithm>
#include <vector>

#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "drawing/sheet_view.h"
#include "drawing/wx/renderer.h"
#include "optimizer/optimization_manager.h"
#include "settings/app_state.h"
#include "settings/own_column_width.h"
#include "settings/wx/font_conversion.h"
#include "ui_texts/language.h"
#include "ui_texts/ui_texts.h"
#include "windows/dialogs/about_window_tolq.h"
#include "windows/dialogs/interface_settings_window.h"
#include "windows/dialogs/state/technical_settings_form.h"
#include "windows/dialogs/state/update_check.h"
#include "windows/dialogs/technical_settings_tolq_window.h"
#include "windows/dialogs/updates_window.h"
#include "windows/grids/header_widths.h"
#include "windows/main/main_tolq_window.h"

namespace {

// The update check's boxes: OK, centred, no parent.
void show_update_message(const wxString& text)
{
    wxMessageBox(text, "Message", wxOK | wxCENTRE, nullptr);
}

// The loaded application state's version comes first, the built-in constant only when there is no
// state. About and the update check both ask here, so they name the same version.
std::string program_version()
{
    return g_app_state ? g_app_state->version : std::string(k_program_version);
}

}  // namespace

// The parameters go into a form, the dialog edits the form, and only OK writes it back. After
// Cancel neither the parameters nor the shown results are touched.
void t_main_tolq_window::on_settings_button(wxCommandEvent&)
{
    if (!g_optimization_manager)
        return;
    const int processors = wxThread::GetCPUCount();
    if (!g_technical_settings_window)
        g_technical_settings_window = new t_technical_settings_tolq_window(this, "Technical Settings", wxPoint(50, 50),
                                                                           wxSize(650, 340), processors);
    t_technical_parameters& parameters = g_optimization_manager->technical_parameters;
    // The window outlives its showing, so the form is filled from the parameters each time;
    // otherwise edits from a cancelled showing would still stand in the controls.
    g_technical_settings_window->show_form(technical_settings_form(parameters, processors));
    g_technical_settings_window->CentreOnParent(wxBOTH);
    if (g_technical_settings_window->ShowModal() != wxID_OK)
        return;
    // The last argument is a reference to the manager's own parameters, so the next run works with
    // what is written here.
    apply_technical_settings_form(g_technical_settings_window->read_form(),
                                  g_technical_settings_window->changed_controls(), parameters);
    // New parameters make the shown results stale, even when nothing changed.
    discard_results();
}

// After OK the work goes from the stored settings to the language, the labels, the grid fonts and
// last the sheet drawing. Each stage uses what an earlier one left, so the order matters. Cancel
// leaves before any of it.
void t_main_tolq_window::on_interface_button(wxCommandEvent&)
{
    if (!g_app_state)
        return;
    t_interface_settings& settings = g_app_state->interface_settings;
    if (!g_interface_settings_window)
        g_interface_settings_window =
            new t_interface_settings_window(this, "Interface Settings", wxPoint(50, 0), wxSize(450, -1));
    show_interface_settings(settings);
    g_interface_settings_window->CentreOnParent(wxBOTH);
    if (g_interface_settings_window->ShowModal() != wxID_OK)
        return;
    // This writes through a reference into the application state; the language and both fonts used
    // below are read from it afterwards.
    apply_interface_choices(g_interface_settings_window->choices(), settings);
    // The language must be loaded before apply_ui_texts(), which copies the text slots into the
    // controls.
    interface_language_loader(settings.language.c_str());
    apply_ui_texts();
    update_results_button();
    // The toolbar buttons take the width of their new labels.
    top_toolbar_sizer->Layout();

    // The parts grid's present font is the starting point, and the stored grid font is put over
    // it. Both grids then get the same font, or keep their old one if the result is not valid.
    wxFont grid_font = parts_grid->GetDefaultCellFont();
    font_spec_to_wxfont(grid_font, settings.font_grid);
    for (wxGrid* grid : std::initializer_list<wxGrid*>{parts_grid, stock_grid}) {
        if (grid_font.IsOk()) {
            // A column at its own width takes the width of its header in the new font, as a
            // start with that font gives it; one the user widened or narrowed keeps its width.
            const std::vector<int> own = own_column_widths(*grid, k_standard_column_width);
            grid->SetLabelFont(grid_font);
            grid->SetDefaultCellFont(grid_font);
            follow_own_widths(*grid, own, k_standard_column_width);
            // The row-label column only ever grows here: a width of 40 with a fitted width of 55
            // becomes 55, while with a fitted width of 30 it stays 40.
            grid->SetRowLabelSize(std::max(grid->GetRowLabelSize(), row_label_fitted_width(*grid, 0)));
        }
        // False keeps the fitted heights from becoming the rows' minimum, so a smaller font chosen
        // later can shrink them again.
        grid->AutoSizeRows(false);
    }

    // The old drawing was made with the previous font and margin, so it is dropped even when no
    // sheet is shown to replace it.
    g_sheet_view.drawing.clear();
    {
        // The device context serves only to measure text, and the block ends its life before the
        // drawing is rebuilt.
        wxClientDC dc(sheet_view_canvas);
        t_drawing_text w;
        w.text = u"W";
        w.font = settings.font;
        w.height = -1;
        // The margin follows the height of one line in the new label font at scale 1, plus 10: a
        // height of 16 gives 26. It is set before the rebuild below.
        settings.image_margin_2d = label_text_height(dc, w, 1.0) + 10;
    }
    if (g_sheet_view.shown_rectangular_sheet || g_sheet_view.shown_nested_sheet) {
        rebuild_sheet_drawing();
        write_sheet_labels();
    }
    sheet_view_canvas->Refresh(false);
}

// The version is written at each opening, and Fit() follows it because the window's size depends
// on that text.
void t_main_tolq_window::on_about_button(wxCommandEvent&)
{
    if (!g_about_window)
        g_about_window = new t_about_window_tolq(this, "About", wxPoint(50, 50), wxSize(450, 340));
    g_about_window->version_label->SetLabel(wxString::FromUTF8(program_version()));
    g_about_window->Fit();
    g_about_window->CentreOnParent(wxBOTH);
    g_about_window->ShowModal();
}

// The check goes through address, download and verdict, and a failure at any step shows one box
// and ends it. Only a newer version gets past the switch to the updates window.
void t_main_tolq_window::on_updates_button(wxCommandEvent&)
{
    const t_http_address address = parse_http_address(version_file_address(VELMORA_UPDATE_ADDRESS));
    if (!address.ok) {
        show_update_message(wxString::FromUTF8(txt_cannot_connect_to_internet));
        return;
    }
    const t_version_file_answer answer = fetch_version_file(address);
    if (!answer.read) {
        show_update_message(k_cannot_read_version_file);
        return;
    }
    const std::string version = program_version();
    // The verdict compares the file with the same version string that is shown below as the
    // current one.
    const t_update_verdict verdict = judge_version_file(answer.body, version);
    switch (verdict.outcome) {
    case t_update_outcome::cannot_read:
        show_update_message(k_cannot_read_version_file);
        return;
    case t_update_outcome::incomplete:
        show_update_message(wxString::FromUTF8(incomplete_version_message(VELMORA_SUPPORT_ADDRESS)));
        return;
    case t_update_outcome::latest:
        show_update_message(wxString::FromUTF8(txt_latest_version_installed));
        return;
    // The one outcome that does not return; the code after the switch relies on this.
    case t_update_outcome::newer:
        break;
    }
    if (!g_updates_window)
        g_updates_window = new t_updates_window(this, wxString::FromUTF8(txt_updates));
    // Only the number read from the file is shown, never the server's text itself.
    g_updates_window->current_version_label->SetLabel(wxString::FromUTF8(txt_current_version) + ": " +
                                                      wxString::FromUTF8(version));
    g_updates_window->new_version_label->SetLabel(wxString::FromUTF8(txt_new_version) + ": " +
                                                  wxString::FromUTF8(version_number_text(verdict.remote)));
    g_updates_window->download_page = VELMORA_DOWNLOAD_PAGE;
    g_updates_window->Fit();
    g_updates_window->CentreOnParent(wxBOTH);
    g_updates_window->ShowModal();
}
