#pragma once
// The program's global objects and the start-up and exit steps that both front ends share.
//
// Lifecycle (the same for the windowed program and the headless batch run):
//   construct_application   the application object's construction: the one t_app_state with
//                           its defaults and the bare version "2023.2.1.0" (g_app_state);
//   init_application_common the common start-up after the icon: stop-file path emptied,
//                           ".beta" appended to the version, the project header record
//                           (g_project_info) and the optimisation manager
//                           (g_optimization_manager) created;
//   exit_application_common the common exit: manager, project header and interface state
//                           destroyed and their globals set to null.
// The windowed front end adds its icon, windows and settings files around these steps; the
// batch run adds none of them: it creates no folder and reads or writes no settings file.
//
// Everything here runs on the program's main thread, before any run starts and after every
// run has ended. Nothing here needs a display or the GUI toolkit.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "project/program_paths.h"
#include "settings/app_state.h"
#include "settings/project_info.h"

// The release suffix start-up appends to the version, so that every reader (about dialog,
// update check, project header, batch error file) sees "2023.2.1.0.beta".
inline constexpr const char* k_version_suffix = ".beta";

// The program's file paths (g_current_file_path ... g_stop_file_path) live with the windows'
// helpers below both layers, in project/program_paths.h.

// The records the application object owns from its construction (or start-up) to exit.
// The globals g_app_state and g_project_info point into them while they exist.
struct t_application {
    std::unique_ptr<t_app_state> app_state;
    std::unique_ptr<t_project_info> project_info;
    // 1 once start-up has done a batch run: no event loop follows and exit writes no
    // settings file.
    uint8_t batch_mode = 0;
    // The process exit status of the batch run (0 for a windowed run).
    int exit_code = 0;
};

// The application object's construction: batch_mode 0, a new t_app_state with its defaults,
// no layout, first_start set and version "2023.2.1.0", published as g_app_state.
void construct_application(t_application& application);

// Start-up steps shared by both front ends, after the windowed front end has made its icon:
// empties g_stop_file_path, appends k_version_suffix to the version, creates the project
// header record (texts empty, creation time now, version from the interface state) as
// g_project_info and a new optimisation manager as g_optimization_manager.
// Precondition: construct_application has run.
void init_application_common(t_application& application);

// Exit steps shared by both front ends: destroys the optimisation manager, the project
// header record and the interface state (its layout included) and sets their globals to
// null. Safe to call when some of them were never created.
void exit_application_common(t_application& application);

// The whole program for two or more command-line arguments, without any window:
// construction, common start-up, the English texts, the batch run with its report on the
// standard streams, and the common exit. `arguments` are the command-line arguments after
// the program name. Returns the process exit status (see batch_exit_code).
int run_batch_program(const std::vector<std::string>& arguments);
