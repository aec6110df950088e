#pragma once
// What a file's path says about the file, read from the text alone (nothing is asked of the
// disk).
#include <string>
#include <string_view>

// The file name's part after its last dot, in lower case ("Sheet.PNG" gives "png"); empty
// when the name has no dot. Only '/' separates folders.
std::string lowercase_extension(std::string_view path);
