// Runs the GUI tests inside a real wx application (needs a display: run under xvfb-run).
// A wx assertion fails the running test instead of opening a dialog that would hang CI.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/modalhook.h>

#include <cstring>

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
    const int result = RUN_ALL_TESTS();
    dialog_hook.Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
