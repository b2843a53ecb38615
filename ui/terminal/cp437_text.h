// Texts in code page 437, the character set of the game's cell screen.
// Question volumes and volume titles are written as UTF-8 by their authors;
// these turn them into the bytes the screen shows and back, and say which
// characters the screen cannot show.
#pragma once

#include <string>
#include <vector>

namespace ui::term {

// A character of a text that the cell screen cannot show.
struct Unshowable {
    int column;        // which character of the text it is, from 1
    std::string what;  // how a message names it: "'✓' (U+2713)", "a tab", "byte 0xE9 (not UTF-8)"
};

// The UTF-8 `text` in code page 437.  Printable ASCII and every character
// of the code page's upper half (accented letters, Greek letters, box
// drawing, ...) are taken as they are; a few characters with a plain
// equivalent are written as that: curly quotes as straight ones, dashes and
// the minus sign as '-', the ellipsis as "...", the wider spaces as a blank.
// Anything else (control characters such as tabs and line breaks, the code
// page's glyphs for codes 1 to 31, characters it lacks, bytes that are not
// UTF-8) becomes '?' and is listed in `unshowable` when given.
std::string cp437_from_utf8(const std::string& text, std::vector<Unshowable>* unshowable = nullptr);

// Code-page-437 text as UTF-8 (the reverse of cp437_from_utf8 for the
// characters it takes as they are).
std::string cp437_to_utf8(const std::string& text);

}  // namespace ui::term
