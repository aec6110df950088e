#include "core/file_io.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

struct t_file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool read_whole_file(std::string_view path, std::string& bytes)
{
    bytes.clear();
    const std::string name(path);
    std::unique_ptr<std::FILE, t_file_closer> file(std::fopen(name.c_str(), "rb"));
    if (!file)
        return false;
    std::error_code error;
    if (std::filesystem::is_regular_file(name, error)) {
        const auto size = std::filesystem::file_size(name, error);
        if (!error && size < (std::uintmax_t{1} << 32))
            bytes.reserve(static_cast<std::size_t>(size));
    }
    char chunk[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.append(chunk, n);
        if (n < sizeof chunk)
            break;
    }
    return std::ferror(file.get()) == 0;
}

bool save_xml_document(const pugi::xml_document& document, std::string_view path)
{
    const std::string name(path);
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr)
        return false;
    pugi::xml_writer_file writer(file);
    document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    const bool written = std::ferror(file) == 0 && std::fflush(file) == 0;
    return std::fclose(file) == 0 && written;
}

bool replace_with_xml_document(const pugi::xml_document& document, std::string_view path)
{
    return replace_file_by_sibling(path,
                                   [&document](const std::string& sibling) { return save_xml_document(document, sibling); });
}

bool replace_file_by_sibling(std::string_view path, const std::function<bool(const std::string&)>& write)
{
    const std::string target(path);
    const std::string sibling = target + ".partial";
    std::error_code error;
    if (!write(sibling)) {
        std::filesystem::remove(sibling, error);
        return false;
    }
    std::filesystem::rename(sibling, target, error);
    if (error) {
        std::filesystem::remove(sibling, error);
        return false;
    }
    return true;
}

bool load_xml_document(pugi::xml_document& document, std::string_view path)
{
    std::string bytes;
    if (!read_whole_file(path, bytes))
        return false;
    return static_cast<bool>(document.load_buffer(bytes.data(), bytes.size()));
}
