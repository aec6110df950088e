#pragma once
// Whole-file reads and XML document writes shared by every reader and writer of the program.
#include <functional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

// Reads the whole file named by the UTF-8 path into `bytes` (replaced). Reads in chunks
// rather than sizing a buffer from the file system: a folder or a special file opens like a
// file but reports no sensible size. False when the file cannot be opened or a read fails;
// `bytes` then holds what was read before the failure.
bool read_whole_file(std::string_view path, std::string& bytes);

// Writes the document in the layout of every XML file of the program (declaration, tab
// indentation, UTF-8) straight into the file, without first building the whole text in
// memory. True only when the file was written and closed without an error: a full disk shows
// up at the close.
bool save_xml_document(const pugi::xml_document& document, std::string_view path);

// As save_xml_document, but the file named by `path` is replaced only by a complete copy: the
// document goes to a sibling file first, which is renamed over `path` once it is written and
// closed. A failed write (a full disk at exit) leaves the old file as it was and removes the
// sibling. True when the file now holds the document.
bool replace_with_xml_document(const pugi::xml_document& document, std::string_view path);

// The same protocol for any writer: `write` fills the sibling file named by its argument and
// reports whether that file is complete; only then is the sibling renamed over `path`. A failed
// write or rename removes the sibling and leaves the file at `path` as it was.
bool replace_file_by_sibling(std::string_view path, const std::function<bool(const std::string&)>& write);

// Parses the whole file into `document` (replaced). The document keeps its own copy of the
// text. False when the file cannot be read or is not well-formed XML.
bool load_xml_document(pugi::xml_document& document, std::string_view path);
