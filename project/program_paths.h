#pragma once
// The program's file paths and the file-name helpers that the program's entry (app/) and its
// windows both use, so that neither reaches into the other.
//
// The paths are UTF-8 and all empty before start-up; the two folders end with a path separator
// once the windowed start-up has set them. They are read and written on the program's main
// (GUI) thread only, and not while a run is active.
#include <string>
#include <string_view>

extern std::string g_current_file_path;    // the current parts or project file (file commands only)
extern std::string g_stock_file_path;      // "stock.xml" in the product folder (windowed start)
// Set when start-up refused "stock.xml" (an outline it cannot read): the stock auto-save leaves
// the file for the user to mend rather than write the empty stock the window began with over it,
// until stock is typed, imported or loaded.
extern bool g_stock_file_refused;
extern std::string g_batch_input_path;     // the input project of a batch run
extern std::string g_technical_file_path;  // "technical.xml" in the settings folder
extern std::string g_interface_file_path;  // "interface.xml" in the settings folder
extern std::string g_settings_dir;         // the settings folder
extern std::string g_backup_dir;           // the backup folder of the stock auto-save
extern std::string g_stop_file_path;       // the stop file of a batch run; empty for none

// The extension of the last component of `path`: the text after its last dot, "" when there
// is none. A dot that starts the name does not begin an extension (".xml" has none), and the
// names "." and ".." have none. Separators are '/' (and '\\' on Windows).
std::string_view file_name_extension(std::string_view path);
