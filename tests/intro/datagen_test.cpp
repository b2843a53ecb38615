// The build-time generator that turns the art sources into C++.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class IntroDatagen : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so tmpl then holds the new directory's name; a
        // failed ASSERT here ends SetUp, and gtest then skips the test body.
        char tmpl[] = "/tmp/intro-datagen-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        // Only these five names are removed, and rmdir removes the directory only once it is
        // empty.
        for (const char* f : {"font.strokes", "a.xpm", "b.xpm", "out.cpp", "err.txt"}) {
            std::remove((dir_ + "/" + f).c_str());
        }
        rmdir(dir_.c_str());
    }
    // The default open mode truncates, so each case's sources replace the previous case's files.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ + "/" + name) << text; }
    std::string read(const std::string& name) {
        std::ifstream in(dir_ + "/" + name);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Runs the generator; returns its exit status.
    int run() {
        // Arguments go in the order font, first picture, second picture, output. Each path is
        // quoted so the shell keeps it one word, and stderr goes to err.txt so failures can print
        // the generator's messages.
        const std::string cmd = std::string("'") + INTRO_DATAGEN + "' '" + dir_ + "/font.strokes' '" + dir_ +
                                "/a.xpm' '" + dir_ + "/b.xpm' '" + dir_ + "/out.cpp' 2>'" + dir_ + "/err.txt'";
        const int status = std::system(cmd.c_str());
        // std::system returns a wait status. A run ended by a signal gives -1, which can never
        // match the expected 0 or 1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string dir_;
};

// Lines read "glyph <code> <advance>", and "#" starts a comment. The test expects code 41 to come
// out as 65 and 42 as 66, so codes are read in hexadecimal. Each indented line is one stroke of
// x,y points, so A has 3 + 2 = 5 points and B has 2.
const char* kFont =
    "# two glyphs\n"
    "glyph 41 16  # A\n"
    "  1,0 8,21 15,0\n"
    "  4,7 12,7\n"
    "glyph 42 15\n"
    "  2,0 2,21\n";

// 9 x 2: row 0 red (index 4) then white (15); row 1 all black.
const char* kPicture =
    "/* XPM */\nstatic char *p[] = {\n\"9 2 3 1\",\n\". c #000000\",\n\"r c #AA0000\",\n"
    "\"w c #FFFFFF\",\n\"rrrrrrrrw\",\n\".........\"};\n";

TEST_F(IntroDatagen, WritesFontAndPictureRecords) {
    write("font.strokes", kFont);
    write("a.xpm", kPicture);
    write("b.xpm", kPicture);
    ASSERT_EQ(run(), 0) << read("err.txt");
    const std::string out = read("out.cpp");
    // Signature, block size 6 + 2 rows * 4 planes * 2 bytes = 22, palette
    // length 16, the palette, 15, then width - 1 = 8, height - 1 = 1 and a
    // zero word. Row 0: planes 0, 1 and 3 hold only the white pixel at x 8,
    // plane 2 (the bit of red, 4) all nine pixels; row 1 is black.
    EXPECT_NE(out.find("80,67,88,50,66,71,73,0,22,0,16,0,1,2,3,4,5,20,7,56,9,18,27,36,\n"
                       "    45,54,63,15,8,0,1,0,0,0,0,128,0,128,255,128,0,128,0,0,0,0,0,0,\n    0,0,\n};"),
              std::string::npos)
        << out;
    // Fields are code, advance, first point and point count. B's first point, 5, follows A's five
    // points.
    EXPECT_NE(out.find("{65, 16, 0, 5}"), std::string::npos) << "A: 5 points from 0";
    EXPECT_NE(out.find("{66, 15, 5, 2}"), std::string::npos);
    // This is the first point of A's second stroke.
    EXPECT_NE(out.find("{4, 7, false}"), std::string::npos) << "a stroke starts with the pen up";
}

TEST_F(IntroDatagen, RejectsFaultySources) {
    struct Case {
        const char* what;
        std::string font, picture, message;
    };
    // The second find runs on an equal copy, so it gives the same offset into the string being
    // changed.
    const std::string bad_colour = std::string(kPicture).replace(std::string(kPicture).find("#AA0000"), 7, "#123456");
    // Row 0 loses one pixel, leaving 8 characters against the declared width of 9.
    const std::string short_row = std::string(kPicture).replace(std::string(kPicture).find("rrrrrrrrw"), 9, "rrrrrrrr");
    const Case cases[] = {
        {"colour outside the palette", kFont, bad_colour, "not in the title palette"},
        {"row too short", kFont, short_row, "wrong length"},
        {"glyphs out of order", "glyph 42 10\n 0,0 1,1\nglyph 41 10\n 0,0 1,1\n", kPicture, "ascending"},
        {"bad point", "glyph 41 10\n 0,0 1;1\n", kPicture, "bad point"},
        {"no glyphs", "# nothing\n", kPicture, "no glyphs"},
    };
    // Only b.xpm carries the faulty picture while a.xpm stays good. Every case must end with exit
    // status 1 and a stderr message containing the expected words.
    for (const Case& c : cases) {
        write("font.strokes", c.font);
        write("a.xpm", kPicture);
        write("b.xpm", c.picture);
        EXPECT_EQ(run(), 1) << c.what;
        EXPECT_NE(read("err.txt").find(c.message), std::string::npos) << c.what << ": " << read("err.txt");
    }
}

}  // namespace
