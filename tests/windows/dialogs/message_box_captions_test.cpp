// Message boxes as the program shows them, through the hook that every box of the program
// passes (message_box_captions.h), on a screen with the Thai font: a refusal quoting a long Thai
// label stands within a screen of 1,024 x 768 pixels with the label whole, the toolkit wrapping it
// between its words; a long Lao label, in which the toolkit finds no place to break, is broken by
// the box and stands within the screen too. Looked at in the screenshots: no line starts with a
// tone mark or a vowel sign, and each line of Thai ends at the end of a word.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "tests/gui/gui_test_support.h"
#include "tests/gui/process_support.h"
#include "tests/gui/x_window_watch.h"
#include "windows/dialogs/message_box_captions.h"

namespace {

using namespace std::chrono_literals;

// A message box as it stood on the screen: the text the native box was made from and the size of
// its window.
struct t_captioned_box {
    std::string text;
    int width = 0;
    int height = 0;
    bool photographed = false;
};

// Shows `message` in a real message box with the program's hook installed; once the box's
// picture is painted and rests on the screen, records it, photographs the screen to `screenshot` and closes the
// box with Escape, as the user would (again only while the box still stands long after).
t_captioned_box show_captioned_box(const std::string& message, const std::string& screenshot)
{
    t_captioned_box shown;
    install_message_box_captions();
    gui_test::g_real_modal_dialogs = [](wxDialog* dialog) { return dynamic_cast<wxMessageDialog*>(dialog) != nullptr; };
    const std::vector<std::string> before = gui_test::x_visible_windows(::getpid());
    {
        wxMessageDialog box(nullptr, wxString::FromUTF8(message), "Message", wxOK | wxCENTRE);
        wxTimer timer;
        gui_test::t_x_picture last;
        std::chrono::steady_clock::time_point pressed;
        const auto end = std::chrono::steady_clock::now() + 60s;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            timer.StartOnce(100);
            const auto now = std::chrono::steady_clock::now();
            if (!shown.photographed && now < end) {
                std::vector<std::string> windows = gui_test::x_visible_windows(::getpid());
                std::erase_if(windows, [&before](const std::string& window) {
                    return std::find(before.begin(), before.end(), window) != before.end();
                });
                if (windows.empty())
                    return;
                const gui_test::t_x_picture picture = gui_test::x_picture(std::stoull(windows.front()));
                // A box just mapped is black until it has painted itself.
                const bool rests = !picture.empty() && picture.same_as(last) && gui_test::mostly_light(picture.image());
                last = picture;
                if (!rests)
                    return;
                shown.text = box.GetMessage().utf8_string();
                shown.width = picture.width;
                shown.height = picture.height;
                shown.photographed = gui_test::save_screen_picture(gui_test::screenshot_path(screenshot));
            }
            if (pressed != std::chrono::steady_clock::time_point{} && now < pressed + 5s)
                return;
            pressed = now;
            wxUIActionSimulator().Char(WXK_ESCAPE);
        });
        timer.StartOnce(100);
        box.ShowModal();
        timer.Stop();
    }
    gui_test::g_real_modal_dialogs = nullptr;
    remove_message_box_captions();
    return shown;
}

struct t_captioned_label_case {
    const char* name;
    std::string label;
    bool whole;  // the box shows the label as it is, for the toolkit to break
};

void PrintTo(const t_captioned_label_case& c, std::ostream* out) { *out << c.name; }

class captioned_box_quoting_a_label : public testing::TestWithParam<t_captioned_label_case> {};

}  // namespace

TEST_P(captioned_box_quoting_a_label, stands_within_the_screen)
{
    const t_captioned_label_case& c = GetParam();
    const std::string quoted = "\"" + c.label + "\"";
    const t_captioned_box shown = show_captioned_box(
        "Invalid number: PIECES| Shape: row 1 " + quoted + ": The shape encloses no area",
        std::string("message_box_quoting_") + c.name + ".png");
    ASSERT_TRUE(shown.photographed) << "the box never stood on the screen";
    EXPECT_GT(shown.width, 0);
    EXPECT_LE(shown.width, 1024) << "the box is wider than a screen of 1,024 pixels";
    EXPECT_LE(shown.height, 768) << "the box is higher than a screen of 768 pixels";
    if (c.whole)
        EXPECT_NE(shown.text.find(quoted), std::string::npos) << "the label is broken by the box: " << shown.text;
    else
        EXPECT_EQ(shown.text.find(quoted), std::string::npos) << "the label is left to the toolkit";
}

INSTANTIATE_TEST_SUITE_P(
    table, captioned_box_quoting_a_label,
    testing::Values(
        // A wardrobe set with sliding mirror doors, made to order for the large bedroom upstairs
        // of house number 123; white matt 18 mm plywood panels with 2 mm PVC edges all round.
        t_captioned_label_case{
            "thai",
            "ชุดตู้เสื้อผ้าบานเลื่อนกระจกเงาแบบสั่งทำพิเศษสำหรับห้องนอนใหญ่ชั้นสองของบ้านเลขที่หนึ่งร้อยยี่สิบสาม"
            "แผ่นไม้อัดหนาสิบแปดมิลลิเมตรสีขาวด้านขอบปิดพีวีซีสองมิลลิเมตรทั้งสี่ด้าน",
            true},
        // "The Lao language leaves no space between words", five times.
        t_captioned_label_case{"lao",
                               "ພາສາລາວບໍ່ມີການຍະຫວ່າງລະຫວ່າງຄໍາພາສາລາວບໍ່ມີການຍະຫວ່າງລະຫວ່າງຄໍາພາສາລາວບໍ່ມີການຍະ"
                               "ຫວ່າງລະຫວ່າງຄໍາພາສາລາວບໍ່ມີການຍະຫວ່າງລະຫວ່າງຄໍາພາສາລາວບໍ່ມີການຍະຫວ່າງລະຫວ່າງຄໍາ",
                               false}),
    [](const testing::TestParamInfo<t_captioned_label_case>& info) { return std::string(info.param.name); });
