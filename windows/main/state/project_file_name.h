#pragma once
// The names the project commands give a saved project, without the toolkit: the default name
// (a typed name without an extension gets the dialog's "xml" through save_choice).
#include <ctime>
#include <string>
#include <string_view>

// The suggested name of a saved project: the project text of the current language, "_TOLQ_"
// and the time stamp of `local_time` ("Project_TOLQ_2024_03_05_14_07_09" in English).
std::string default_project_file_name(std::string_view project_text, const std::tm& local_time);

// The local time now, as default file names take it.
std::tm local_time_now();
