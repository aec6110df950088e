/*
 * Answers directory syncs from one process-wide script guarded by a mutex. Constructing the object
 * installs the script with a zero count, and fsync counts and answers from it. Destroying the
 * object removes it, and directory syncs then go to the kernel uncounted.
 */
#include "tests/support/folder_sync/scripted_folder_sync.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>

namespace {

struct t_script {
    int error = 0;
    int asked = 0;
};

std::mutex g_mutex;
std::optional<t_script> g_script;

}  // namespace

// Takes the place of the C library's fsync in the program that links this file.
extern "C" int fsync(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        const std::lock_guard<std::mutex> lock(g_mutex);
        if (g_script) {
            ++g_script->asked;
            if (g_script->error != 0) {
                errno = g_script->error;
                return -1;
            }
        }
    }
    // The raw system call is needed because calling fsync here would enter this same function
    // again.
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

t_scripted_folder_sync::t_scripted_folder_sync(int error)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_script.emplace(t_script{error, 0});
}

t_scripted_folder_sync::~t_scripted_folder_sync()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_script.reset();
}

int t_scripted_folder_sync::asked() const
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_script ? g_script->asked : 0;
}
