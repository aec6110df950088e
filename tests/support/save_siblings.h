#pragma once
// What a save may leave beside the file it writes. A save fills a sibling of the target before
// the rename (replace_file_by_sibling, core/file_io.h), named after the target, a random tag and
// ".partial", the target's name cut short where the whole would be too long: only the ending
// tells a sibling, whatever its target. A save that has ended, done or failed, leaves none.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace save_siblings {

// The names of the entries in `folder` that a save's sibling has (links and folders too), sorted;
// none for a folder that is not there. A folder that cannot be listed gives a line that says so,
// so that a check for none fails rather than passes unseen.
inline std::vector<std::string> left_in(const std::filesystem::path& folder)
{
    std::vector<std::string> left;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder, error)))
        return left;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (name.ends_with(".partial"))
            left.push_back(std::move(name));
    }
    if (error)
        left.push_back("(cannot list " + folder.string() + ": " + error.message() + ")");
    std::sort(left.begin(), left.end());
    return left;
}

// The siblings left in the folder of `target`.
inline std::vector<std::string> left_beside(const std::filesystem::path& target)
{
    return left_in(target.has_parent_path() ? target.parent_path() : std::filesystem::path("."));
}

}  // namespace save_siblings
