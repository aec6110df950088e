// The dialogs that centre themselves over the main window once they are up. At a dialog's first
// showing the toolkit may pass it through a size of a few pixels before it has its own: centred
// while that size stood, the full-size dialog would hang off the main window's centre by its top
// left corner. Here the passing size stands when the centring comes; each dialog must still come
// to rest centred, as the X server has it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/gui/layout_check.h"
#include "tests/windows/main/main_window_test_support.h"
#include "windows/dialogs/piece_properties_window.h"
#include "windows/dialogs/progress_dialog_window.h"
#include "windows/main/main_tolq_window.h"

namespace {

using namespace main_window_test;
using namespace std::chrono_literals;

struct t_centred_case {
    const char* name;
    wxSize size;  // as its command creates it
    std::function<wxDialog*(t_main_tolq_window*, const wxSize&)> create;
};

void PrintTo(const t_centred_case& c, std::ostream* out)
{
    *out << c.name;
}

const t_centred_case k_cases[] = {
    {"progress", wxSize(550, 340),
     [](t_main_tolq_window* owner, const wxSize& size) -> wxDialog* {
         return new t_progress_dialog_window(owner, "Optimizing ... please wait.", wxPoint(50, 50), size);
     }},
    {"piece_properties", wxSize(450, 380),
     [](t_main_tolq_window* owner, const wxSize& size) -> wxDialog* {
         return new t_piece_properties_window(owner, "Properties", wxPoint(50, 50), size);
     }},
};

class centred_once_up : public testing::TestWithParam<t_centred_case> {
protected:
    void SetUp() override
    {
        set_up_records(state_);
        window_ = new t_main_tolq_window("Velmora", wxPoint(0, 0), wxSize(800, 600));
    }
    void TearDown() override
    {
        window_->Destroy();
        wxYield();
        tear_down_records();
    }

    t_app_state state_;
    t_main_tolq_window* window_ = nullptr;
};

}  // namespace

TEST_P(centred_once_up, comes_to_rest_centred_when_its_size_changes_after_the_centring)
{
    const t_centred_case& c = GetParam();
    window_->SetSize(wxRect(0, 0, 1024, 768));
    window_->Show();
    ASSERT_TRUE(gui_test::wait_until_painted(window_, 30s));
    wxDialog* dialog = c.create(window_, c.size);
    dialog->Show();
    dialog->SetSize(wxSize(4, 26));
    settle();  // the centring once up comes while the passing size stands
    dialog->SetSize(c.size);
    const wxRect screen(wxPoint(0, 0), wxGetDisplaySize());
    std::vector<std::string> faults;
    EXPECT_TRUE(wait_until(
        [&] {
            faults = gui_test::centring_faults(c.name, *dialog, *window_, screen);
            return faults.empty() && dialog->GetClientSize().GetWidth() > c.size.GetWidth() / 2;
        },
        30s));
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
    settle();  // the main window repaints where the dialog stood before
    screenshot(std::string("centred_once_up_") + c.name + ".png");
    dialog->Hide();
    settle();
}

INSTANTIATE_TEST_SUITE_P(dialogs, centred_once_up, testing::ValuesIn(k_cases),
                         [](const testing::TestParamInfo<t_centred_case>& info) { return std::string(info.param.name); });
