#pragma once
// The windowed program's application object. Only the windowed build has it; the batch run
// never reaches the toolkit (see app/main.cpp).
#include <wx/app.h>
#include <wx/icon.h>

#include "app/batch_app.h"

// The application icon that every frame and dialog shows: created as the first step of
// start-up, deleted as the last step of exit; null outside that span.
extern wxIcon* g_app_icon;

class TOLQApp : public wxApp {
public:
    // Creates the interface state record (g_app_state) with its defaults; batch_mode 0.
    TOLQApp();
    // Frees whatever start-up created and exit has not freed (a toolkit that fails to start
    // calls no OnExit).
    ~TOLQApp() override;

    // Start-up: icon, the common steps (app/batch_app.h), then either the batch run (two or
    // more arguments; no window, no folder, no settings file) or the windowed start. True on
    // every path.
    bool OnInit() override;
    // After a batch run: no event loop, the batch run's exit status. Otherwise the event loop,
    // then 0 whatever it returned.
    int OnRun() override;
    // Exit: the common steps, then the icon. A batch run writes no settings file. Returns 1.
    int OnExit() override;

private:
    // The windowed start: folders, settings files, fonts, the frame, texts, the first-start
    // sample project, "stock.xml", the project of a single argument; then shows the frame
    // maximised.
    void start_interactive();

    t_application application_;
};

// Runs the windowed program (wxEntry); main() calls it for fewer than two arguments.
int run_interactive(int argc, char** argv);
