#pragma once
// UTF-8 <-> UTF-16 conversion of our own. Files and toolkit strings are UTF-8; the records
// hold their texts as UTF-16 (char16_t, since wchar_t is 32 bits on Linux).
//
// Malformed input never loses the rest of the text: every invalid UTF-8 sequence and every
// unpaired surrogate becomes U+FFFD and conversion goes on after it.
#include <string>
#include <string_view>

std::u16string utf8_to_utf16(std::string_view text);
std::string utf16_to_utf8(std::u16string_view text);
