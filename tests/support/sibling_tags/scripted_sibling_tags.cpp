/*
 * Answers eight-byte random requests from a seeded generator while a script is set and passes
 * other requests to the kernel. The script and its count are process-wide and guarded by one
 * mutex. Names are predicted with a second generator started from the same seed, so asking for one
 * uses up no tag.
 */
#include "tests/support/sibling_tags/scripted_sibling_tags.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

struct t_script {
    std::mt19937_64 tags;
    int given = 0;
};

std::mutex g_mutex;
std::optional<t_script> g_script;

}  // namespace

// Takes the place of the C library's getrandom in the program that links this file.
extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int flags)
{
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        if (g_script && length == sizeof(std::uint64_t)) {
            const std::uint64_t tag = g_script->tags();
            std::memcpy(buffer, &tag, sizeof tag);
            ++g_script->given;
            return static_cast<ssize_t>(length);
        }
    }
    // The raw system call is needed because calling getrandom here would re-enter this function.
    // The lock is already released, so a slow kernel call holds up no other thread.
    return ::syscall(SYS_getrandom, buffer, length, flags);
}

t_scripted_sibling_tags::t_scripted_sibling_tags(std::uint64_t seed) : seed_(seed)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_script.emplace(t_script{std::mt19937_64(seed), 0});
}

t_scripted_sibling_tags::~t_scripted_sibling_tags()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_script.reset();
}

std::string t_scripted_sibling_tags::name(const std::string& target, int k) const
{
    std::mt19937_64 tags(seed_);
    int given_so_far = 0;
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        given_so_far = g_script ? g_script->given : 0;
    }
    // With 2 tags given and k = 1, three are skipped and the fourth makes the name.
    tags.discard(static_cast<unsigned long long>(given_so_far + k));
    char tail[32];
    std::snprintf(tail, sizeof tail, ".%016llx.partial", static_cast<unsigned long long>(tags()));
    return target + tail;
}

int t_scripted_sibling_tags::given() const
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_script ? g_script->given : 0;
}
