#pragma once
// The file a file dialog's answer names. The program reads and writes exactly the path the
// toolkit returns (GetPath()): the folder and name the dialog reports apart are stale under
// GTK when the file was picked from "Recent" or typed as a full path.
#include <optional>
#include <string>

class wxFileDialog;
class wxWindow;

// The file an open dialog confirmed, as UTF-8.
std::string opened_path(const wxFileDialog& dialog);

// The file a confirmed save dialog names (save_choice: the selected filter's extension given
// to a bare name), once the user agrees: a name that cannot be a file is refused with "Cannot
// save the file: <path>", and a name that got its extension here and names an existing file
// asks the dialog's own replace question, whose No ends the command. Nothing when refused.
std::optional<std::string> saved_path(const wxFileDialog& dialog, wxWindow* parent);
