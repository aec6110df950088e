#include "app/gui_app.h"

#include <wx/frame.h>

#include <string>
#include <vector>

#include "app/batch_run.h"
#include "ui_texts/language.h"

wxIcon* g_app_icon = nullptr;

namespace {

// 16 x 16: a sheet with two nested parts.
const char* const k_app_icon_xpm[] = {
    "16 16 4 1",
    "  c None",
    ". c #2F4F6F",
    "+ c #D8E4F0",
    "@ c #E07020",
    "................",
    ".++++++++++++++.",
    ".+@@@@@+++@@@@+.",
    ".+@@@@@++@@@@@+.",
    ".+@@@@@+@@@@@@+.",
    ".+@@@@@+@@@@@@+.",
    ".+@@@@+++@@@@@+.",
    ".+@@@++++++@@@+.",
    ".+++++@@@@+++++.",
    ".++++@@@@@@++++.",
    ".+++@@@@@@@@+++.",
    ".+++@@@@@@@@+++.",
    ".++++@@@@@@++++.",
    ".+++++@@@@+++++.",
    ".++++++++++++++.",
    "................",
};

}  // namespace

TOLQApp::TOLQApp()
{
    construct_application(application_);
}

TOLQApp::~TOLQApp()
{
    exit_application_common(application_);
}

bool TOLQApp::OnInit()
{
    g_app_icon = new wxIcon(k_app_icon_xpm);
    init_application_common(application_);

    if (argc >= 3) {
        set_language("English");
        std::vector<std::string> arguments;
        for (int i = 1; i < argc; ++i) arguments.push_back(argv[i].utf8_string());
        const t_batch_outcome outcome = run_batch_mode(arguments);
        report_batch_outcome(outcome, stdout, stderr);
        application_.exit_code = batch_exit_code(outcome);
        application_.batch_mode = 1;
        return true;
    }

    // The windowed start as far as it exists: the main frame. Folders, settings files, the
    // language chooser, the stock file and the project of a single argument join with the
    // main window.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Velmora", wxPoint(50, 50), wxSize(450, 340));
    frame->SetIcon(*g_app_icon);
    set_language("English");
    build_language_list();
    frame->Show();
    frame->Maximize();
    return true;
}

int TOLQApp::OnRun()
{
    if (application_.batch_mode != 0) return application_.exit_code;
    wxApp::OnRun();
    return 0;
}

int TOLQApp::OnExit()
{
    if (application_.batch_mode == 0 && application_.app_state) application_.app_state->layout.reset();
    exit_application_common(application_);
    delete g_app_icon;
    g_app_icon = nullptr;
    return 1;
}

wxIMPLEMENT_APP_NO_MAIN(TOLQApp);

int run_interactive(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
