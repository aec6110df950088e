#pragma once
// The folder of this run of a test program for the files its tests write: made new under the
// system's temporary folder with a name no other run shares (mkdtemp), and removed with what it
// holds when the program ends. Two copies of a test program, or the tests of two checkouts, run
// side by side without writing over each other's files.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace scratch {

class t_run_folder {
public:
    t_run_folder()
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "velmora_test_XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~t_run_folder()
    {
        std::error_code error;
        if (!path_.empty())
            std::filesystem::remove_all(path_, error);
    }
    t_run_folder(const t_run_folder&) = delete;
    t_run_folder& operator=(const t_run_folder&) = delete;

    // Empty when no folder could be made: the tests' writes then fail and say where.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The run's folder, made on first use.
inline const std::filesystem::path& run_folder()
{
    static const t_run_folder folder;
    return folder.path();
}

// A path in the run's folder.
inline std::filesystem::path in_run_folder(const std::string& name)
{
    return run_folder() / name;
}

}  // namespace scratch
