// The readable help source and its translation into the help file's
// categories.
//
// The source (plain ASCII) is a list of topics:
//
//   @rem anything            a comment
//   @topic NUMBER NAME       starts a topic: its category number (1-32767)
//                            and the name links use
//   @page                    ends a page of the topic
//   any other line           text, shown as written; [[Name]] is a link to
//                            the topic called Name (either case)
//
// Every page starts with a heading the compiler writes: the name centred,
// a dashed line as long as the name under it, a blank row.  Blank lines at
// the end of a page are dropped.
//
// Limits, from how the help window shows text (its inside is 62 columns by
// 17 rows, and each line is written with its line end, so a 17th line would
// scroll the first away):
//   - a shown line (link brackets not counted) at most 62 characters, so a
//     line with links never wraps;
//   - a page at most 13 text lines below its 3-row heading (16 rows);
//   - a line at most 78 bytes in the file (carets of links and doubled
//     carets counted), the file's line limit being 79 with the line end;
//   - a name at most 29 characters (the index holds 30 bytes with a zero),
//     without '^', '[' or ']'; names unique ignoring case, numbers unique.
// A text line may not begin with "*P" or "*E" (either case): the game
// would read it as the end of a page or topic.
#pragma once

#include <string>
#include <vector>

#include "ui/help_file.h"
#include "ui/help_window.h"

namespace helpsource {

constexpr int kMaxColumns = ui::kHelpTextColumns;  // 62
constexpr int kHeadingRows = 3;
constexpr int kMaxTextLines = ui::kHelpPageRows - kHeadingRows;  // 13
constexpr int kMaxName = 29;
constexpr int kMaxNumber = 32767;

// One mistake, as "FILE:LINE: topic N "NAME": what is wrong".
struct Problem {
    int line = 0;
    int topic = 0;  // 0: outside any topic
    std::string name;
    std::string message;
};
std::string describe(const std::string& file, const Problem& p);

// Reads the source text; `categories` gets the topics in file form (only
// meaningful when no problem was found).
std::vector<Problem> compile(const std::string& text, std::vector<ui::helpfile::Category>* categories);

}  // namespace helpsource
