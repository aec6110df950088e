#pragma once
// The text a message box shows, kept within the screen.
//
// A message box takes the width of its longest line. The toolkit breaks a line only between
// words, so a value quoted without a blank in it (a number a file wrote with all its digits,
// "1000…000.000000" for 1e300; a long path) makes one line as wide as the whole value: a box of
// 2,530 pixels for a radius of 1e300, its buttons off a screen of 1,024. Such a run is broken
// into lines of k_message_line_characters, and one longer than k_message_run_characters keeps
// its start and its end with "…" between, so that the box stays within the screen's height too.
// Lengths count characters (code points), not bytes; the text is UTF-8 and stays valid UTF-8.
//
// Thai is written without blanks between its words; the toolkit finds its words itself (a
// dictionary) and breaks between them, as it breaks beside each Chinese, Japanese or Korean
// character. A line end put into Thai would split a word, so Thai is left to the toolkit.
// Lao, Khmer and Myanmar are written so too, but the toolkit finds no place to break in them:
// a long run of them is broken as any other run is. A line never starts with a combining mark
// (an accent, a tone mark, a vowel sign above or below): the mark stays with its letter. A run
// of Thai longer than k_message_run_characters is still shortened, as any run is.
#include <cstddef>
#include <string>
#include <string_view>

// The longest run of characters without a blank a box shows on one line: some 500 pixels in the
// box's font, wide enough for any message the program words itself.
inline constexpr std::size_t k_message_line_characters = 64;
// The longest run of characters without a blank a box shows whole.
inline constexpr std::size_t k_message_run_characters = 640;

// `text` with every run of characters other than blanks (spaces, tabs, line ends) and other than
// characters from U+3000 on (kana, ideographs, hangul: the toolkit breaks beside them) that is
// longer than k_message_run_characters shortened to at most its first and last halves of that
// length joined by "…" (the cut never leaves a combining mark without its letter), and every
// stretch of such a run outside Thai (U+0E00 to U+0E7F but the digits) then longer than
// k_message_line_characters broken by line ends after at most k_message_line_characters: before
// the letter of the combining marks that would start the next line, or after those marks where
// one letter and its marks fill more than a line. A text without such a run comes back as it is.
std::string message_box_text(std::string_view text);

