#include "core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

// The written file reaches the disk before it replaces the old one, so a crash just after the
// rename cannot leave an empty file under the target's name.
bool flush_to_disk(const std::string& name)
{
    t_descriptor file{::open(name.c_str(), O_RDONLY | O_CLOEXEC)};
    return file.fd >= 0 && ::fsync(file.fd) == 0;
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

bool read_whole_file(std::string_view path, std::string& bytes)
{
    bytes.clear();
    const std::string name(path);
    // Without O_NONBLOCK opening a pipe would wait for a writer; a pipe is refused below anyway.
    t_descriptor file{::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0)
        return false;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uintmax_t>(info.st_size) > k_largest_read_file)
        return false;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        // A file that grows while it is read is held to the same bound.
        if (bytes.size() + static_cast<std::size_t>(n) > k_largest_read_file)
            return false;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

bool save_xml_document(const pugi::xml_document& document, std::string_view path)
{
    const std::string name(path);
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr)
        return false;
    pugi::xml_writer_file writer(file);
    write_document(document, writer);
    const bool written = std::ferror(file) == 0 && std::fflush(file) == 0;
    return std::fclose(file) == 0 && written;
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
    return replace_file_by_sibling(path,
                                   [&document](const std::string& sibling) { return save_xml_document(document, sibling); });
}

bool replace_file_by_sibling(std::string_view path, const std::function<bool(const std::string&)>& write)
{
    fs::path target;
    if (!replaced_file(fs::path(path), target))
        return false;
    std::error_code error;
    const fs::file_status existing = fs::status(target, error);
    // A device or a pipe is written to as it is: a file renamed over it would take its place.
    // A folder fails the same way, when the writer cannot open it.
    if (fs::exists(existing) && !fs::is_regular_file(existing))
        return write(target.string());
    const std::string sibling = target.string() + ".partial";
    if (!write(sibling) || !flush_to_disk(sibling)) {
        fs::remove(sibling, error);
        return false;
    }
    if (fs::is_regular_file(existing))
        fs::permissions(sibling, existing.permissions(), fs::perm_options::replace, error);
    fs::rename(sibling, target, error);
    if (error) {
        fs::remove(sibling, error);
        return false;
    }
    return true;
}

bool replace_with_text(std::string_view path, std::string_view bytes)
{
    if (bytes.size() > k_largest_read_file)
        return false;
    return replace_file_by_sibling(path, [bytes](const std::string& sibling) {
        std::FILE* file = std::fopen(sibling.c_str(), "wb");
        if (file == nullptr)
            return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // A full disk shows up at the latest when the file is closed.
        const bool closed = std::fclose(file) == 0;
        return written && closed;
    });
}

bool load_xml_document(pugi::xml_document& document, std::string_view path)
{
    std::string bytes;
    if (!read_whole_file(path, bytes))
        return false;
    return static_cast<bool>(document.load_buffer(bytes.data(), bytes.size()));
}
