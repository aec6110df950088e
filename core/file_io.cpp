#include "core/file_io.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Closes the descriptor it holds when it goes.
struct t_descriptor {
    int fd = -1;
    ~t_descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// How many links a chain may hold before it counts as a loop (the kernel's own bound).
constexpr int k_longest_link_chain = 40;

// The file a write to `path` replaces: the end of the chain of symbolic links that starts at
// `path`, or `path` itself when it is no link (or names nothing yet). False for a chain that
// does not end or cannot be read.
bool replaced_file(const fs::path& path, fs::path& target)
{
    target = path;
    for (int link = 0; link < k_longest_link_chain; ++link) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error)))
            return true;
        const fs::path next = fs::read_symlink(target, error);
        if (error)
            return false;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return false;
}

// Whether the caller may write the existing regular file `file` (its status `info`). The
// kernel's answer for the caller's effective ids, which lets a privileged caller write
// anything; so a file whose mode grants nobody a write (0444) is refused to every caller.
bool may_write(const fs::path& file, const struct stat& info)
{
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

// The longest name a folder entry may have (the kernel's NAME_MAX on every file system we write).
constexpr std::size_t k_longest_entry_name = 255;

// A tag no other write shares: 64 random bits from the kernel, or, where it gives none, the
// process, a count of this process's writes and the clock, which no two writes at once share.
std::uint64_t sibling_tag()
{
    std::uint64_t tag = 0;
    if (::getrandom(&tag, sizeof tag, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof tag))
        return tag;
    static std::atomic<std::uint64_t> writes{0};
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return (static_cast<std::uint64_t>(::getpid()) << 40) ^ (writes.fetch_add(1) << 20) ^ now;
}

// A sibling's name: the target's own name, a tag of 16 hex digits and ".partial", in the
// target's folder. The target's name is cut short (at a character's start) where the whole
// would pass the bound of a name's length, so the longest name still gets a sibling.
std::string sibling_name(const fs::path& target, std::uint64_t tag)
{
    char tail[32];
    std::snprintf(tail, sizeof tail, ".%016llx.partial", static_cast<unsigned long long>(tag));
    std::string own = target.filename().string();
    const std::size_t room = k_longest_entry_name - std::strlen(tail);
    if (own.size() > room) {
        std::size_t cut = room;
        // A UTF-8 continuation byte is no character's start.
        while (cut > 0 && (static_cast<unsigned char>(own[cut]) & 0xC0) == 0x80)
            --cut;
        own.resize(cut);
    }
    return (target.parent_path() / (own + tail)).string();
}

// A sibling of the target of its own, made new and opened for writing: O_EXCL makes it fail
// on any entry that goes by the name already (a link is not followed, a file another write is
// filling is not touched), and the next tag is tried. -1 when no sibling can be made; `name`
// then holds nothing that needs removing.
int create_sibling(const fs::path& target, std::string& name)
{
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    // A tag that is taken again and again means something else is wrong with the folder.
    constexpr int k_tries = 16;
    for (int attempt = 0; attempt < k_tries; ++attempt) {
        name = sibling_name(target, sibling_tag());
        const int fd = ::open(name.c_str(), flags, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Hands the descriptor (which the stream takes over) to `write` as a stream, then flushes the
// stream and, for a regular file, the disk's copy, so that a crash just after the rename cannot
// leave an empty file under the target's name. True when every step succeeded; the stream is
// closed either way.
bool write_and_close(int fd, bool to_disk, const std::function<bool(std::FILE*)>& write)
{
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        ::close(fd);
        return false;
    }
    bool written = write(file) && std::fflush(file) == 0 && std::ferror(file) == 0;
    if (written && to_disk)
        written = ::fsync(fd) == 0;
    // A full disk shows up at the latest when the file is closed.
    return std::fclose(file) == 0 && written;
}

// Syncs the folder a rename changed. A sync the folder's file system does not offer (some
// network and FUSE mounts answer EINVAL or ENOTSUP) counts as done: the rename then reaches the
// disk as that file system keeps it, and nothing a writer could do would change that; the new
// file is in place, so reporting a failure would only tell the user that a done save failed.
// Any other answer (an I/O error, a full disk) is a failure.
bool folder_synced(int folder)
{
    if (::fsync(folder) == 0)
        return true;
    const int error = errno;
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP;
}

// Every XML file of the program has this layout; xml_document_size counts what it writes.
void write_document(const pugi::xml_document& document, pugi::xml_writer& writer)
{
    document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
}

struct t_counting_writer : pugi::xml_writer {
    std::uintmax_t bytes = 0;
    void write(const void*, size_t size) override { bytes += size; }
};

}  // namespace

t_file_read_result read_file(std::string_view path, std::string& bytes)
{
    bytes.clear();
    const std::string name(path);
    // Without O_NONBLOCK opening a pipe would wait for a writer; a pipe is refused below anyway.
    t_descriptor file{::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0)
        return {t_file_read_status::cannot_open};
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return {t_file_read_status::cannot_open};
    if (!S_ISREG(info.st_mode))
        return {t_file_read_status::not_a_file};
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > k_largest_read_file)
        return {t_file_read_status::too_large, size};
    bytes.reserve(static_cast<std::size_t>(size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return {t_file_read_status::read_failed};
        }
        if (n == 0)
            return {t_file_read_status::ok, bytes.size()};
        // A file that grows while it is read is held to the same bound.
        if (bytes.size() + static_cast<std::size_t>(n) > k_largest_read_file)
            return {t_file_read_status::too_large, bytes.size() + static_cast<std::size_t>(n)};
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

bool read_whole_file(std::string_view path, std::string& bytes)
{
    return static_cast<bool>(read_file(path, bytes));
}

bool save_xml_document(const pugi::xml_document& document, std::FILE* file)
{
    pugi::xml_writer_file writer(file);
    write_document(document, writer);
    return std::ferror(file) == 0;
}

std::uintmax_t xml_document_size(const pugi::xml_document& document)
{
    t_counting_writer counter;
    write_document(document, counter);
    return counter.bytes;
}

bool replace_with_xml_document(const pugi::xml_document& document, std::string_view path)
{
    if (xml_document_size(document) > k_largest_read_file)
        return false;
    return replace_file_by_sibling(path, [&document](std::FILE* file) { return save_xml_document(document, file); });
}

bool replace_file_by_sibling(std::string_view path, const std::function<bool(std::FILE*)>& write)
{
    fs::path target;
    if (!replaced_file(fs::path(path), target))
        return false;
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // A device or a pipe is written to as it is: a file renamed over it would take its place.
    // A folder fails the same way, since it cannot be opened for writing.
    if (exists && !S_ISREG(existing.st_mode)) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        return fd >= 0 && write_and_close(fd, false, write);
    }
    if (exists && !may_write(target, existing))
        return false;
    // The rename is an entry of the folder, which reaches the disk when the folder is synced:
    // without that a power loss may bring back the old file after the save said it was done.
    // A sync takes the folder open for reading, which a folder one may write but not read (a
    // drop folder, mode 0333 or 1733) refuses: there the save goes on without it, the file
    // itself synced, as every save did before folders were synced.
    const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const t_descriptor folder{::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    std::string sibling;
    const int fd = create_sibling(target, sibling);
    if (fd < 0)
        return false;
    // The replaced file's permission bits, set while the sibling is still open for writing.
    const bool written = (!exists || ::fchmod(fd, existing.st_mode & 07777) == 0) && write_and_close(fd, true, write);
    if (!written || ::rename(sibling.c_str(), target.c_str()) != 0) {
        ::unlink(sibling.c_str());
        return false;
    }
    return folder.fd < 0 || folder_synced(folder.fd);
}

bool replace_with_text(std::string_view path, std::string_view bytes)
{
    if (bytes.size() > k_largest_read_file)
        return false;
    return replace_file_by_sibling(path, [bytes](std::FILE* file) {
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    });
}

bool load_xml_document(pugi::xml_document& document, std::string_view path)
{
    std::string bytes;
    if (!read_whole_file(path, bytes))
        return false;
    return static_cast<bool>(document.load_buffer(bytes.data(), bytes.size()));
}
