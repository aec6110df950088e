#pragma once
// The files of the windowed program, without the toolkit: the product folder with its
// "settings" and "backup" subfolders, the settings files read at start-up and written at exit,
// and the project opened from the command line.
//
// Product folder: <root>/corvane/velmora/, where the root is the user's configuration folder
// (the windowed start-up passes it; an empty root means the working folder). It holds
// "stock.xml"; "settings" holds "interface.xml", "technical.xml" and the older combined file
// "tolq.xml"; "backup" the stock copies. GUI thread only, before any run and after the last.
#include <string>
#include <vector>

#include "settings/app_state.h"
#include "project/project_file.h"
#include "project/technical_parameters.h"

struct t_optimization_manager;

struct t_product_folders {
    std::string product_dir;   // ends with '/'; "" stands for the working folder
    std::string settings_dir;  // ends with '/'
    std::string backup_dir;    // ends with '/'
    std::string interface_file;
    std::string technical_file;
    std::string old_combined_file;  // "tolq.xml"
    std::string stock_file;
};

// The paths under `root` (a trailing separator is optional). Nothing is created.
t_product_folders product_folders(const std::string& root);
// Creates every folder that does not exist yet (mode 0777 before the umask). A folder that
// cannot be created is not reported here: the writes into it fail and report at exit.
void create_product_folders(const t_product_folders& folders);

// Start-up steps 5 to 7: empties the three font faces of the interface settings (so that a
// file without fonts leaves them to the system's default), then reads "interface.xml" into
// `state`, or "tolq.xml" when "interface.xml" does not exist, and likewise the technical
// parameters from "technical.xml" or "tolq.xml". The two choices are independent; a file that
// cannot be read leaves the defaults, silently. A parameter out of bounds is not taken as the
// file gives it (load_technical_parameters): one a project load refuses is the default, an
// optimisation level beyond the settings slider its bound, so that the program never saves a
// project it refuses. Returns the file read for the parameters ("" when none) and what it
// held out of bounds, for technical_file_message. Of the interface settings file read
// (`interface_path`, "" when none) it returns every integer or flag taken otherwise than written
// (load_interface_settings: a flag "300" at its default), group "interface", for the start-up to
// name as a project's values taken are named (values_taken_message); the file saved at exit
// holds them as taken.
struct t_technical_file_read {
    std::string path;
    t_parameters_check check;
    std::string interface_path;
    std::vector<t_clamped_value> interface_taken;

    explicit operator bool() const { return !check.refused.empty() || !check.clamped.empty(); }
};
t_technical_file_read read_settings_files(t_app_state& state, t_technical_parameters& parameters,
                                          const t_product_folders& folders);

// What the start-up tells of a parameters file that held values out of bounds, in the current
// language: the path, then a line per value, named as a refused project names it, with what is
// used instead: "Invalid number: Technical| cutter_diameter: -3; The default value is used",
// "Invalid number: Technical| optimization_level: 2147483648; The nearest value is used: 200".
std::string technical_file_message(const t_technical_file_read& read);

struct t_settings_save_result {
    bool interface_saved = false;
    bool technical_saved = false;
};
// Exit: writes "interface.xml" and "technical.xml". Each file is replaced only by a complete
// new one: a failed write leaves the old file as it was.
t_settings_save_result write_settings_files(const t_app_state& state, const t_technical_parameters& parameters,
                                            const t_product_folders& folders);

// "Cannot save interface settings! Please contact us at <address>" and the technical one.
std::string cannot_save_interface_message(const std::string& support_address);
std::string cannot_save_technical_message(const std::string& support_address);
// "Documents path does not exist. Please contact us at <address>".
std::string missing_documents_message(const std::string& support_address);

// What the start-up made of the project named by its one argument. Neither flag: nothing by
// that name, and the program starts as without an argument, silently.
struct t_start_up_project {
    bool opened = false;
    bool unreadable = false;  // there, but no project can be read from it (empty, not XML, a
                              // folder, too large, a value refused)
    t_project_read_result read;  // why it could not be read, as the Load command is told

    explicit operator bool() const { return opened; }
};

// Start-up with one argument: the project's parts, stock, parameters and results (never its
// interface settings) replace the manager's; the thread counts stay as the project states them
// (a run here uses no more than the processors there are, optimizer/thread_caps.h, and the
// settings file and a later Save keep what the project said); the true-shape summaries are
// rebuilt and the manager is idle. A file that cannot be read changes nothing; the caller
// reports an unreadable one as the Load command does, from `read`.
t_start_up_project open_start_up_project(t_optimization_manager& manager, const std::string& path);
