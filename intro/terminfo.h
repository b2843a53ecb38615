// The one fact the title needs from the terminfo database, kept apart
// because term.h defines macros with common names.
#pragma once

namespace intro {

// Colour count of the terminal type's entry; -1 when there is no entry or
// it gives none.
int terminfo_colours(int fd, const char* term);

}  // namespace intro
