#pragma once
// Runs a piece of a test as a user who is not root, for what root may do and others may not
// (open a folder of mode 0333, write a file of another user).
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace other_user {

// The user "nobody", whose ids every Linux system keeps free of files.
constexpr uid_t k_nobody = 65534;

// Lets every user pass through the folders from `folder` up to, not including, `stop`: a folder
// a test program made is its owner's alone, and another user must reach the files in it.
inline void open_the_way(const std::filesystem::path& folder, const std::filesystem::path& stop)
{
    namespace fs = std::filesystem;
    for (fs::path step = folder; !step.empty() && step != stop && step != step.root_path(); step = step.parent_path())
        fs::permissions(step, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
}

// Runs `part` in a child process, as "nobody" when this process is root (as it is when the tests
// run in a container), else as this user, and gives the child's exit code: the part's answer,
// 125 when the ids could not be changed, -1 when the child did not end by itself. The child ends
// with _exit, so nothing of the test program (its exit handlers, the leak check) runs twice.
inline int exit_code_of(const std::function<int()>& part)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(k_nobody) != 0 || ::setuid(k_nobody) != 0))
            ::_exit(125);
        ::_exit(part());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace other_user
