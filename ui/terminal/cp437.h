// Code page 437, the character set of the game's cell screen, and how each
// of its 256 characters is shown on a terminal: as Unicode where the locale
// is UTF-8, otherwise through the terminal's line-drawing set or a plain
// ASCII look-alike.
#pragma once

#include <cstdint>

namespace ui::term {

// The Unicode code point shown for a code-page-437 character.  Code 0 and
// 255 show as blanks; 1-31 and 127 are the PC's glyphs (smileys, suits,
// arrows, the house), not control characters.
char32_t cp437_to_unicode(uint8_t ch);

// The code-page-437 character for a Unicode code point, or -1 when the code
// page has none.  Printable ASCII maps to itself.
int cp437_from_unicode(char32_t cp);

// Where the terminal cannot show Unicode: the key of the terminal's
// line-drawing character (the index into ncurses' acs_map, such as 'q' for
// the horizontal line) for box drawing, shades, blocks and a few symbols,
// or 0 when the character has none.
char cp437_acs_key(uint8_t ch);

// A plain ASCII character that looks like the code-page-437 character
// (accents dropped, boxes as + - |).  Always printable.
char cp437_ascii(uint8_t ch);

}  // namespace ui::term
