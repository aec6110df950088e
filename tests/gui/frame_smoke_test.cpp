#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

// The toolkit comes up on the display and a top-level window can be shown and destroyed.
TEST(gui_smoke, frame_is_created_shown_and_destroyed)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Velmora smoke");
    frame->SetClientSize(320, 200);
    EXPECT_TRUE(frame->Show());
    wxYield();
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "Velmora smoke");
    EXPECT_TRUE(frame->Destroy());
    wxYield();
}
