#pragma once
// Whole-file reads and XML document writes shared by every reader and writer of the program.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

// The largest file a reader takes: far above any project, parts list or drawing of common
// use, and far below what would exhaust memory while the text and its parsed form are held.
// No count bound keeps a project below it (one outline of the most vertices, with long
// coordinate texts, can take more), so the writers of files the program reads back
// (replace_with_xml_document, replace_with_text) refuse a larger file before they write: what
// the program writes, it reads back.
inline constexpr std::uintmax_t k_largest_read_file = std::uintmax_t{256} << 20;  // bytes

// Why a whole-file read failed. A default-constructed result is a failure.
enum class t_file_read_status : int {
    not_read = 0,
    ok,
    cannot_open,     // missing, or the caller may not read it
    not_a_file,      // a folder, a device, a pipe
    too_large,       // more than k_largest_read_file bytes (size: the file's size)
    read_failed,     // a read from the open file failed
};

struct t_file_read_result {
    t_file_read_status status = t_file_read_status::not_read;
    std::uintmax_t size = 0;  // the size of a too_large file, as its status told (at least the
                              // bound and one byte, for a file that grew while it was read)

    explicit operator bool() const { return status == t_file_read_status::ok; }
};

// Reads the whole file named by the UTF-8 path into `bytes` (replaced). Only a regular file
// (a symbolic link to one counts) of at most k_largest_read_file bytes is read: a folder, a
// device such as /dev/zero or a pipe is refused without reading from it, and a file too large
// is refused by its size before a byte of it is read. On failure `bytes` holds what was read
// before it (nothing when the file was refused).
t_file_read_result read_file(std::string_view path, std::string& bytes);

// read_file, for callers that need not tell why.
bool read_whole_file(std::string_view path, std::string& bytes);

// Writes the document in the layout of every XML file of the program (declaration, tab
// indentation, UTF-8) straight into the stream, without first building the whole text in
// memory. True when no write into the stream has failed so far; the stream's flush and close,
// where a full disk shows up at the latest, are the caller's (replace_file_by_sibling checks
// them).
bool save_xml_document(const pugi::xml_document& document, std::FILE* file);

// The number of bytes save_xml_document writes for the document, counted without writing.
std::uintmax_t xml_document_size(const pugi::xml_document& document);

// As save_xml_document, but the file named by `path` is replaced only by a complete copy (see
// replace_file_by_sibling). True when the file now holds the document. A document larger than
// k_largest_read_file is refused before anything is written (false, the file as it was).
bool replace_with_xml_document(const pugi::xml_document& document, std::string_view path);

// The one protocol by which every writer of the program replaces a file: `write` fills the
// stream of a sibling file of this write's own (in the target's folder, so the rename stays on
// one file system: the target's name, a random tag and ".partial", the name cut short where it
// would pass a name's bound) and reports whether every write into it succeeded; only then is
// the sibling flushed to the disk, closed and renamed over the target, and the target's folder
// synced, so that the rename too survives a power loss. A failed write, flush, close or rename
// removes this write's sibling and leaves the target as it was (a full disk costs the new
// file, never the old one). A failed sync of the folder after the rename is a failure too: the
// target then holds the new file, but a power loss may still bring back the old one, so the save
// is not reported done. Two folders are saved into without that sync: one the caller may write
// but not open for reading (a drop folder, mode 0333), where the file itself is still synced, and
// one whose file system does not offer a folder's sync (EINVAL, ENOTSUP), which counts as done.
// The sibling is always made new (O_EXCL | O_NOFOLLOW): an entry that goes by its name already
// (another write's sibling, a file a crash left, a link someone planted) is never written
// through nor removed, and another tag is taken. So two writes of one file at once, from two
// threads or two processes, each fill a sibling of their own and each leave a whole file: the
// target ends as the one renamed last.
// A target that is a symbolic link stays a link: the file it points to (through any chain of
// links) is the one replaced. A file that is replaced keeps its permission bits. A file the
// caller may not write is refused untouched, even where its folder would allow the rename: a
// file nobody may write (no write bit in its mode) counts as such for a privileged caller too,
// since the privilege would otherwise undo the owner's protection. A target that exists but is
// no regular file (a device such as /dev/full, a pipe) is opened and handed to `write` as it
// is, since nothing can take its place.
bool replace_file_by_sibling(std::string_view path, const std::function<bool(std::FILE*)>& write);

// The bytes as the whole new content of the file, through replace_file_by_sibling. More than
// k_largest_read_file bytes are refused before anything is written.
bool replace_with_text(std::string_view path, std::string_view bytes);

// Parses the whole file into `document` (replaced). The document keeps its own copy of the
// text. False when the file cannot be read (see read_whole_file) or is not well-formed XML.
bool load_xml_document(pugi::xml_document& document, std::string_view path);
