// Bracketed paste: while the mode is on, the terminal marks text the player
// pastes, so that a program can tell it from keys typed and drop it.
#pragma once

namespace ui::term {

// The sequences that turn the mode on and off.
inline constexpr const char* kPasteOn = "\x1b[?2004h";
inline constexpr const char* kPasteOff = "\x1b[?2004l";

// The markers the terminal puts around pasted text while the mode is on.
inline constexpr const char* kPasteStart = "\x1b[200~";
inline constexpr const char* kPasteEnd = "\x1b[201~";

}  // namespace ui::term
