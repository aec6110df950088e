/*
 * Shows a dialog offering a newer version and, apart from it, runs the request that fetches the
 * version file. The constructor lays the controls out, and each showing sets the button's text and
 * fits the dialog again. The address behind the button is read at the click, so download_page has
 * to be filled before then. fetch_version_file uses no dialog: a worker thread and the GUI thread
 * share one deadline and meet in a future.
 */
#include "windows/dialogs/updates_window.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <utility>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "ui_texts/ui_texts.h"
#include "windows/dialogs/fit_to_texts.h"

t_updates_window* g_updates_window = nullptr;

namespace {

wxString padded(const char* text)
{
    // Pad appends the number of spaces it is given, so "Current version" (15 characters) gets 31
    // and comes to 46. The text must not be longer than 46, as the difference is unsigned.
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
    // Another instance may be the registered one by now, and its pointer has to stay.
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
    // Set before the fit, which has to measure the new text.
    download_button->SetLabel(wxString::FromUTF8(txt_download));
    fit_centred_on_owner(*this);
}

t_version_file_answer fetch_version_file(const t_http_address& address)
{
    using namespace std::chrono_literals;
    using clock = std::chrono::steady_clock;
    const clock::time_point deadline = clock::now() + std::chrono::seconds(k_update_timeout_seconds);
    // The task holds copies of the address and the deadline, so a detached thread never reaches
    // into this call's ended stack frame.
    std::packaged_task<t_version_file_answer()> request([address, deadline] {
        return request_version_file(address, deadline);
    });
    std::future<t_version_file_answer> answer = request.get_future();
    std::thread worker(std::move(request));
    {
        wxWindowDisabler disabled;
        wxBusyCursor busy;
        // The command runs inside the main loop; called outside any loop, it yields through a
        // loop of its own, as the toolkit's Yield does.
        std::unique_ptr<wxEventLoopBase> own_loop;
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (!loop) {
            own_loop.reset(wxTheApp->GetTraits()->CreateEventLoop());
            loop = own_loop.get();
        }
        const clock::time_point given_up = deadline + 1s;
        while (answer.wait_for(20ms) != std::future_status::ready && clock::now() < given_up)
            loop->YieldFor(wxEVT_CATEGORY_UI);
    }
    if (answer.wait_for(0s) != std::future_status::ready) {
        // Still looking the host up: the thread ends on its own once the look-up returns, as
        // its deadline has passed by then.
        worker.detach();
        return {};
    }
    // The answer is ready, so the join is short; get() then returns it or rethrows what the
    // request threw.
    worker.join();
    return answer.get();
}
