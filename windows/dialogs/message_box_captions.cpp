#include "windows/dialogs/message_box_captions.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "windows/dialogs/state/message_box_text.h"

namespace {

// The native box is made inside ShowModal, after the hook's Enter: a short repeating timer,
// which the box's own event loop runs, sets the title once the native window is there.
class t_caption_hook : public wxModalDialogHook {
public:
    t_caption_hook() { timer_.Bind(wxEVT_TIMER, &t_caption_hook::on_tick, this); }
    ~t_caption_hook() override { timer_.Stop(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            // The native box is made from the texts after this: what it quotes stays within the
            // screen, however long.
            box->SetMessage(wxString::FromUTF8(message_box_text(box->GetMessage().utf8_string())));
            if (!box->GetExtendedMessage().empty())
                box->SetExtendedMessage(
                    wxString::FromUTF8(message_box_text(box->GetExtendedMessage().utf8_string())));
            waiting_.push_back(box);
            if (!timer_.IsRunning())
                timer_.Start(10);
        }
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                      [dialog](const wxMessageDialog* box) { return box == dialog; }),
                       waiting_.end());
        if (waiting_.empty())
            timer_.Stop();
    }

private:
    void on_tick(wxTimerEvent&)
    {
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            wxMessageDialog* box = *it;
            if (box->GetHandle() == nullptr) {
                ++it;
                continue;
            }
            // The message box's own SetTitle only changes the caption it will use; the window's
            // title is set by the top-level window's.
            box->wxTopLevelWindow::SetTitle(box->GetCaption());
            it = waiting_.erase(it);
        }
        if (waiting_.empty())
            timer_.Stop();
    }

    std::vector<wxMessageDialog*> waiting_;
    wxTimer timer_;
};

std::unique_ptr<t_caption_hook> g_caption_hook;

}  // namespace

void install_message_box_captions()
{
    if (g_caption_hook)
        return;
    g_caption_hook = std::make_unique<t_caption_hook>();
    g_caption_hook->Register();
}

void remove_message_box_captions()
{
    g_caption_hook.reset();  // the hook's destructor unregisters it
}
