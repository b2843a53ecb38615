// The shipped questions: every one fits its fields and reads well on screen.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support.h"
#include "tools/questions/csv.h"
#include "tools/questions/volume.h"

namespace {

using trivia::volume::Question;

// The 15 question fields in file order, used as indexes into a Question.
enum Field {
    kTopic,
    kLine1,
    kLine2,
    kLine3,
    kAnswer,
    kChoice2,
    kChoice3,
    kChoice4,
    kHint1,
    kHint2,
    kTrivia1,
    kTrivia2,
    kTrivia3,
    kCorrect,
    kWrong
};

class ShippedQuestions : public ::testing::Test {
protected:
    // Parses the shipped CSV once for the whole suite. Every test then reads questions_.
    static void SetUpTestSuite() {
        std::vector<trivia::volume::CsvRow> rows;
        std::string error;
        ASSERT_TRUE(trivia::volume::parse_csv(qtest::read_file(TRIVIA_QUESTIONS_CSV), rows, error)) << error;
        ASSERT_TRUE(trivia::volume::questions_from_rows(rows, questions_, error)) << error;
    }
    static std::vector<Question> questions_;
};

std::vector<Question> ShippedQuestions::questions_;

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The words of a text in lower case, each followed by one blank and the
// whole preceded by one, so that " the moon " is found only as whole words.
std::string words(const std::string& text) {
    // Example: "The Moon's" becomes " the moon s ". The apostrophe turns into a single blank, and
    // a blank closes the last word.
    std::string out = " ";
    for (char c : lower(text)) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += c;
        else if (out.back() != ' ')
            out += ' ';
    }
    if (out.back() != ' ') out += ' ';
    return out;
}

std::string first_word(const std::string& line) { return line.substr(0, line.find(' ')); }

// Lines of one text wrapped at `width` by whole words: no blank line before a
// used one, and each line as full as a word wrap makes it (the next line's
// first word would not have fitted).  Together with the tidy blanks checked
// elsewhere, this is what a text broken at word boundaries looks like.
std::string wrap_fault(const std::vector<std::string>& lines, std::size_t width) {
    // Example with width 55: a 50-character line followed by a line starting with "Sun" gives 50 +
    // 1 + 3 = 54, so "Sun" would have fitted and the wrap is faulty. Empty lines after the last
    // used one are skipped.
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        const std::string& line = lines[k];
        const std::string& next = lines[k + 1];
        if (next.empty()) continue;
        if (line.empty()) return "line " + std::to_string(k + 2) + " follows an empty line";
        if (line.size() + 1 + first_word(next).size() <= width) {
            return "\"" + first_word(next) + "\" would fit on line " + std::to_string(k + 1);
        }
    }
    return {};
}

std::string question_text(const Question& q) {
    std::string text;
    for (int f : {kLine1, kLine2, kLine3}) {
        // Empty lines are left out, so the joined text never has a doubled blank.
        if (q[f].empty()) continue;
        if (!text.empty()) text += ' ';
        text += q[f];
    }
    return text;
}

std::string label(std::size_t k, const Question& q) {
    return "question " + std::to_string(k + 1) + " (" + q[kLine1] + ")";
}

TEST_F(ShippedQuestions, RequiredFieldsAreFilledAndBlanksAreTidy) {
    // Line2, line3, hint2 and trivia2/3 are absent from this list and may be empty.
    const int required[] = {kTopic, kLine1, kAnswer, kChoice2, kChoice3, kChoice4, kHint1, kTrivia1, kCorrect, kWrong};
    for (std::size_t k = 0; k < questions_.size(); ++k) {
        const Question& q = questions_[k];
        for (int f : required) EXPECT_FALSE(q[f].empty()) << label(k, q) << " field " << f + 1;
        for (std::size_t f = 0; f < q.size(); ++f) {
            const std::string& t = q[f];
            if (t.empty()) continue;
            EXPECT_TRUE(t.front() != ' ' && t.back() != ' ' && t.find("  ") == std::string::npos)
                << label(k, q) << " field " << f + 1 << ": \"" << t << "\"";
        }
    }
}

TEST_F(ShippedQuestions, QuestionLinesBreakAtWordsAndEndTheQuestion) {
    for (std::size_t k = 0; k < questions_.size(); ++k) {
        const Question& q = questions_[k];
        // The widths match the volume's field widths: 55 for question lines, 40 for hint and
        // trivia lines.
        EXPECT_EQ(wrap_fault({q[kLine1], q[kLine2], q[kLine3]}, 55), "") << label(k, q);
        EXPECT_EQ(wrap_fault({q[kHint1], q[kHint2]}, 40), "") << label(k, q) << " hint";
        EXPECT_EQ(wrap_fault({q[kTrivia1], q[kTrivia2], q[kTrivia3]}, 40), "") << label(k, q) << " trivia";
        const std::string text = question_text(q);
        EXPECT_EQ(text.back(), '?') << label(k, q);
        // Exactly one '?', and it is the last character of the joined question.
        EXPECT_EQ(std::count(text.begin(), text.end(), '?'), 1) << label(k, q);
    }
}

TEST_F(ShippedQuestions, AnswersAreFourDifferentTextsAndHintsDoNotTellTheAnswer) {
    for (std::size_t k = 0; k < questions_.size(); ++k) {
        const Question& q = questions_[k];
        // Comparing in lower case means two answers that differ only in case count as the same.
        const std::set<std::string> answers{lower(q[kAnswer]), lower(q[kChoice2]), lower(q[kChoice3]),
                                            lower(q[kChoice4])};
        EXPECT_EQ(answers.size(), 4u) << label(k, q);
        const std::string hint = words(q[kHint1] + " " + q[kHint2]);
        // Both texts are wrapped in blanks by words(), so an answer like "mars" matches only the
        // whole word, never part of "marshal".
        EXPECT_EQ(hint.find(words(q[kAnswer])), std::string::npos) << label(k, q) << ": hint names the answer";
    }
}

TEST_F(ShippedQuestions, AreAllDifferentAndSpreadOverManyTopics) {
    std::map<std::string, std::size_t> seen;
    std::map<std::string, int> topics;
    for (std::size_t k = 0; k < questions_.size(); ++k) {
        std::string key;
        // Only letters and digits go into the key, so questions that differ only in case, blanks
        // or punctuation count as repeats.
        for (char c : lower(question_text(questions_[k])))
            if (std::isalnum(static_cast<unsigned char>(c))) key += c;
        const auto [it, fresh] = seen.emplace(key, k);
        EXPECT_TRUE(fresh) << label(k, questions_[k]) << " repeats question " << it->second + 1;
        ++topics[questions_[k][kTopic]];
    }
    EXPECT_GE(topics.size(), 10u);
    for (const auto& [topic, count] : topics) EXPECT_LE(count, 30) << topic << " has too large a share";
}

}  // namespace
