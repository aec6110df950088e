#include "windows/statistics/print_commands.h"

#include <algorithm>

#include <wx/log.h>

bool print_with_dialog(wxWindow* parent, wxPrintout& printout)
{
    wxPrintData print_data;
    wxPrintDialogData dialog_data(print_data);
    wxPrinter printer(&dialog_data);
    return printer.Print(parent, &printout, true) || wxPrinter::GetLastError() != wxPRINTER_ERROR;
}

bool show_print_preview(wxWindow* parent, wxPrintout* shown, wxPrintout* for_printing)
{
    wxPrintDialogData dialog_data;
    auto* preview = new wxPrintPreview(shown, for_printing, &dialog_data);
    if (!preview->IsOk()) {
        delete preview;
        wxLogError("Error!");
        return false;
    }
    // Application-modal: nothing can change what the printouts read while they show it.
    auto* frame = new wxPreviewFrame(preview, parent, "Print Preview", wxPoint(100, 100), wxSize(600, 650),
                                     wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT);
    frame->Initialize();
    // Under GTK a frame asked narrower than its controls need (the control bar is wider than
    // 600 pixels in some themes) collapses to the controls alone and shows no page: widen it.
    frame->SetSize(std::max(frame->GetSize().x, frame->GetBestSize().x), frame->GetSize().y);
    frame->Centre(wxBOTH);
    frame->Show();
    return true;
}
