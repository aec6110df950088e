/*
 * Cuts the text at its last slash before looking for the dot, so "a.b/c" gives an empty extension,
 * not "b/c".
 */
#include "core/path_names.h"

#include <cctype>

std::string lowercase_extension(std::string_view path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos)
        return {};
    std::string extension(name.substr(dot + 1));
    // std::tolower is undefined for negative values other than EOF, which a plain char may hold.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}
