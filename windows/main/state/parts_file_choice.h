#pragma once
// The parts file names of the parts Save commands without the toolkit: the name the save
// dialog proposes and the format an extension selects (a chosen name without an extension
// gets the dialog's "xml" through save_choice).
#include <string>
#include <string_view>

// The proposed name: the list caption ("PIECES" in English), "_" and the time stamp; no
// extension, so the user's choice of "csv" or "xml" is not overruled.
std::string default_parts_file_name(std::string_view caption, std::string_view timestamp);

enum class t_parts_file_format { xml, csv, none };

// The format of a parts file from its extension in any letter case; none for any other.
t_parts_file_format parts_file_format(const std::string& path);
