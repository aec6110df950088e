// Runs the GUI tests inside a real wx application (needs a display: run under xvfb-run).
// A wx assertion fails the running test instead of opening a dialog that would hang CI.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/gui/gui_test_support.h"

namespace {

void fail_on_wx_assert(const wxString& file, int line, const wxString& function, const wxString& condition,
                       const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion in " << function.utf8_str().data() << ": " << condition.utf8_str().data() << " "
        << message.utf8_str().data();
}

// A modal dialog that no test expected fails the running test and is cancelled at once, so a
// stray box never blocks the suite.
class t_unexpected_dialog_hook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        if (gui_test::g_real_modal_dialogs && gui_test::g_real_modal_dialogs(dialog))
            return wxID_NONE;
        ADD_FAILURE() << "unexpected modal dialog: " << dialog->GetTitle().utf8_string();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// The windows of this process that X still shows, as "id title" lines.
std::string mapped_windows_of_this_process()
{
    const std::string command = "xdotool search --onlyvisible --pid " + std::to_string(getpid()) +
                                " 2>/dev/null | while read -r w; do echo \"$w $(xdotool getwindowname \"$w\" 2>/dev/null)\"; done";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    return text;
}

// A test that leaves a top-level window on screen fails, and the window is destroyed: a stray
// window would otherwise be on the display for every later test of the shard, where a process
// test looking for the program's own window by its title could take it for the program's.
// Both the toolkit's list and X are asked: a native window can outlive its wx object.
class t_stray_window_check : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override
    {
        std::vector<wxWindow*> stray;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->IsShown() && !window->IsBeingDeleted())
                stray.push_back(window);
        for (wxWindow* window : stray) {
            ADD_FAILURE() << "the test left the window \"" << window->GetLabel().utf8_string() << "\" on screen";
            window->Hide();
            window->Destroy();
        }
        // A window destroyed as the last one shown stays mapped until idle time deletes it, and
        // the process tests that follow run no event loop of this program: give it that idle
        // time now. An unmap may still be on its way to the server, so X is asked again for a
        // while before the test is blamed.
        std::string mapped;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            wxTheApp->ProcessIdle();
            wxYield();
            mapped = mapped_windows_of_this_process();
            if (mapped.empty() || std::chrono::steady_clock::now() > end)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!mapped.empty())
            ADD_FAILURE() << "windows of the test program still shown after the test:\n" << mapped;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return RUN_ALL_TESTS();  // listing needs no display

    wxApp::SetInstance(new wxApp());
    int wx_argc = 1;
    char* wx_argv[] = {argv[0], nullptr};
    if (!wxEntryStart(wx_argc, wx_argv)) {
        fprintf(stderr, "cannot initialise wxWidgets (is DISPLAY set? run under xvfb-run)\n");
        return 1;
    }
    wxSetAssertHandler(fail_on_wx_assert);
    wxLog::SetActiveTarget(new wxLogStderr());
    wxTheApp->CallOnInit();
    t_unexpected_dialog_hook dialog_hook;
    dialog_hook.Register();
    testing::UnitTest::GetInstance()->listeners().Append(new t_stray_window_check);
    const int result = RUN_ALL_TESTS();
    dialog_hook.Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
