#pragma once
// A full disk for the writers' tests: a file system of 64 KB mounted on a folder and filled to
// the last block, so every write that needs room fails as it does for a user whose disk is full.
//
// The file system is mounted in a mount namespace of the calling thread's own, so that nobody
// else sees it and it vanishes with the test program; programs the test starts afterwards
// inherit it. Mounting needs root (or the capability to mount): where it is not allowed the
// test skips with the reason.
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace small_disk {

class t_small_disk {
public:
    // Mounts the file system on `folder`, which is made when missing. refusal() tells whether
    // that succeeded.
    explicit t_small_disk(const std::filesystem::path& folder) : folder_(folder)
    {
        std::filesystem::create_directories(folder_);
        // Private mounts: nothing mounted here reaches the namespace the test started in.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            refusal_ = std::string("no mount namespace of our own (needs root): ") + std::strerror(errno);
            return;
        }
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") != 0) {
            refusal_ = std::string("cannot mount a tmpfs of 64 KB: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }

    ~t_small_disk()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }

    t_small_disk(const t_small_disk&) = delete;
    t_small_disk& operator=(const t_small_disk&) = delete;

    // Empty when the file system is mounted; otherwise why not, for GTEST_SKIP.
    const std::string& refusal() const { return refusal_; }

    // Takes every block left with the file "filler". True when the disk is full at the end.
    bool fill() const
    {
        std::FILE* filler = std::fopen((folder_ / "filler").c_str(), "wb");
        if (filler == nullptr)
            return false;
        const std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        // One byte more does not fit.
        std::FILE* probe = std::fopen((folder_ / "probe").c_str(), "wb");
        if (probe == nullptr)
            return true;
        const bool full = std::fputc('x', probe) == EOF || std::fflush(probe) != 0;
        std::fclose(probe);
        std::filesystem::remove(folder_ / "probe");
        return full;
    }

private:
    std::filesystem::path folder_;
    std::string refusal_;
    bool mounted_ = false;
};

}  // namespace small_disk

