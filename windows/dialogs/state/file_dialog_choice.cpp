#include "windows/dialogs/state/file_dialog_choice.h"

#include <filesystem>
#include <system_error>

std::string wildcard_extension(std::string_view wildcard, int index)
{
    if (index < 0)
        return {};
    // Description and pattern alternate: filter `index` has its patterns in field 2 * index + 1.
    std::size_t start = 0;
    for (int field = 0; field < 2 * index + 1; ++field) {
        const std::size_t bar = wildcard.find('|', start);
        if (bar == std::string_view::npos)
            return {};
        start = bar + 1;
    }
    std::string_view patterns = wildcard.substr(start);
    patterns = patterns.substr(0, patterns.find('|'));
    const std::string_view first = patterns.substr(0, patterns.find(';'));
    if (first.size() < 3 || first.substr(0, 2) != "*.")
        return {};
    const std::string_view extension = first.substr(2);
    if (extension.find_first_of("*?.") != std::string_view::npos)
        return {};
    return std::string(extension);
}

t_save_choice save_choice(const std::string& returned_path, std::string_view extension)
{
    t_save_choice choice;
    choice.path = returned_path;
    const std::filesystem::path path(returned_path);
    const std::string name = path.filename().string();
    std::error_code error;
    // "." and ".." are folders; a name whose only dot leads it is an extension without a name.
    const bool extension_alone = !name.empty() && name.front() == '.' && name.find('.', 1) == std::string::npos;
    if (name.empty() || name == "." || name == ".." || extension_alone ||
        std::filesystem::is_directory(path, error))
        return choice;
    // A name ending in a dot ("plan.") has no extension yet; the filter's completes it.
    const bool bare = !path.has_extension() || name.back() == '.';
    if (bare && !extension.empty()) {
        if (name.back() != '.')
            choice.path += '.';
        choice.path += extension;
        choice.extension_added = true;
        if (std::filesystem::is_directory(choice.path, error))
            return choice;
    }
    choice.accepted = true;
    return choice;
}
