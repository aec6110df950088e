#include "windows/dialogs/updates_window.h"

#include <chrono>
#include <memory>

#include <wx/protocol/http.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "ui_texts/ui_texts.h"

t_updates_window* g_updates_window = nullptr;

namespace {

wxString padded(const char* text)
{
    wxString label(text);
    label.Pad(46 - label.length());
    return label;
}

}  // namespace

t_updates_window::t_updates_window(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(parent); frame != nullptr && !frame->GetIcons().IsEmpty())
        SetIcons(frame->GetIcons());
    current_version_label = new wxStaticText(this, wxID_ANY, padded("Current version"));
    new_version_label = new wxStaticText(this, wxID_ANY, padded("New version"));
    new_version_label->SetForegroundColour(wxColour(255, 0, 0));
    download_button = new wxButton(this, wxID_ANY, "Download");
    download_button->Bind(wxEVT_BUTTON, &t_updates_window::on_download_button, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(current_version_label, 0, wxEXPAND | wxALL, 10);
    sizer->Add(new_version_label, 0, wxEXPAND | wxALL, 10);
    sizer->Add(download_button, 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
    Bind(wxEVT_SHOW, &t_updates_window::on_show, this);
}

t_updates_window::~t_updates_window()
{
    if (g_updates_window == this)
        g_updates_window = nullptr;
}

void t_updates_window::on_download_button(wxCommandEvent&)
{
    wxLaunchDefaultBrowser(download_page);
}

void t_updates_window::on_show(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown())
        return;
    download_button->SetLabel(wxString::FromUTF8(txt_download));
    Fit();
}

t_version_file_answer request_version_file(const t_http_address& address)
{
    using clock = std::chrono::steady_clock;
    const clock::time_point deadline = clock::now() + std::chrono::seconds(k_update_total_timeout_seconds);
    t_version_file_answer answer;
    wxHTTP http;
    // Blocking waits with a time-out: the event loop does not run meanwhile, so no other
    // command can start under the request, and no wait outlasts its time-out.
    http.SetFlags(wxSOCKET_BLOCK);
    http.SetTimeout(k_update_connect_timeout_seconds);
    http.SetHeader("Connection", "close");
    if (!http.Connect(wxString::FromUTF8(address.host), address.port))
        return answer;
    const std::unique_ptr<wxInputStream> stream(http.GetInputStream(wxString::FromUTF8(address.path)));
    if (!stream || !stream->IsOk() || http.GetResponse() != 200)
        return answer;
    answer.body = read_at_most(
        [&](char* buffer, std::size_t count) -> std::size_t {
            const auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - clock::now()).count();
            if (left <= 0)
                return 0;
            http.SetTimeout(static_cast<long>(left));
            stream->Read(buffer, count);
            return stream->LastRead();
        },
        k_version_file_max_bytes);
    answer.read = true;
    return answer;
}
