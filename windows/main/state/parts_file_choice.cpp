/*
 * Builds a save name by joining caption and time stamp, and picks a parts format from a path's
 * extension, by string work alone.
 */
#include "windows/main/state/parts_file_choice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

std::string default_parts_file_name(std::string_view caption, std::string_view timestamp)
{
    std::string name(caption);
    name += '_';
    name += timestamp;
    return name;
}

t_parts_file_format parts_file_format(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // Taking each byte as unsigned char matters: tolower is undefined for negative values other
    // than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".xml")
        return t_parts_file_format::xml;
    if (extension == ".csv")
        return t_parts_file_format::csv;
    return t_parts_file_format::none;
}
