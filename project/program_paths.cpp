/*
 * Defines the shared path globals and extracts a file name's extension purely from the text,
 * without touching the disk.
 */
#include "project/program_paths.h"

std::string g_current_file_path;
std::string g_stock_file_path;
bool g_stock_file_refused = false;
std::string g_batch_input_path;
std::string g_technical_file_path;
std::string g_interface_file_path;
std::string g_settings_dir;
std::string g_backup_dir;
std::string g_stop_file_path;

namespace {

bool is_separator(char c)
{
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

}  // namespace

std::string_view file_name_extension(std::string_view path)
{
    size_t name_start = 0;
    // Counting i one past the tested character keeps the unsigned index from wrapping at 0.
    for (size_t i = path.size(); i > 0; --i) {
        if (is_separator(path[i - 1])) {
            name_start = i;
            break;
        }
    }
    const std::string_view name = path.substr(name_start);
    if (name == "." || name == "..") return {};
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    // For "a.b/part.xml", name_start is 4 and dot 4, giving "xml"; the view points into the
    // caller's characters.
    return name.substr(dot + 1);
}
