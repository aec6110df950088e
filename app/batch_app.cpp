/*
 * Sets up and tears down the program's shared objects, and runs one headless batch between those
 * steps. The application record owns the state and project header, to which globals merely point;
 * the optimisation manager is owned by its global.
 */
#include "app/batch_app.h"

#include <cstdio>
#include <span>

#include "app/batch_run.h"
#include "optimizer/optimization_manager.h"
#include "ui_texts/language.h"

void construct_application(t_application& application)
{
    application.batch_mode = 0;
    application.exit_code = 0;
    application.app_state = std::make_unique<t_app_state>();
    application.app_state->layout.reset();
    application.app_state->first_start = true;
    application.app_state->version = k_program_version;
    g_app_state = application.app_state.get();
}

void init_application_common(t_application& application)
{
    g_stop_file_path.clear();
    // Appends in place, so a second call would give "2023.2.1.0.beta.beta"; the project header
    // below copies the extended text.
    application.app_state->version += k_version_suffix;
    application.project_info = std::make_unique<t_project_info>(init_project_info());
    application.project_info->version = t_wide_string::from_utf8(application.app_state->version);
    g_project_info = application.project_info.get();
    g_optimization_manager = std::make_unique<t_optimization_manager>();
}

void exit_application_common(t_application& application)
{
    g_optimization_manager.reset();
    // Both pointers are cleared before their owners free the records, so neither is left dangling.
    g_project_info = nullptr;
    application.project_info.reset();
    g_app_state = nullptr;
    application.app_state.reset();
}

int run_batch_program(const std::vector<std::string>& arguments)
{
    t_application application;
    construct_application(application);
    init_application_common(application);
    // The line reporting a refused row takes its words from these texts.
    set_language("English");
    const t_batch_outcome outcome = run_batch_mode(std::span<const std::string>(arguments));
    report_batch_outcome(outcome, stdout, stderr);
    application.batch_mode = 1;
    application.exit_code = batch_exit_code(outcome);
    exit_application_common(application);
    return application.exit_code;
}
