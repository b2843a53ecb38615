// Test support for persistence: a fresh working directory per test, the
// toolkit on a scripted backend, game states to save, comparisons of what
// a saved game holds, and helpers that look at or damage the files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/fake_backend.h"
#include "tests/support/scratch_dir.h"
#include "trivia/game_state.h"

namespace persisttest {

// A test in its own directory with the toolkit on a scripted backend, the
// factory colours, a clear game state and a known question order.
class PersistTest : public ::testing::Test {
protected:
    PersistTest();
    ~PersistTest() override;

    testsupport::ScratchDir dir_{"persist", /*enter=*/true};
    fake::FakeBackend fb_;
};

// Runs `work` and ends the process as the program's top does when it raises
// a ProgramEnd: its message on standard error, its exit status.  For death
// tests of the ends the game's files can cause.
void run_as_the_program(const std::function<void()>& work);

// The text of a screen row, columns first..last.
std::string screen_row(int row, int first = 0, int last = 79);
// True when some row of the screen holds `text`.
bool screen_shows(const std::string& text);
// Every row of the screen, for failure messages.
std::string screen_dump();

// A game state where every saved field holds a value drawn from `seed`,
// anywhere within what the game itself could have saved; of kind
// `game_type`, or a kind drawn too when it is 0.
void fill_random_game(uint32_t seed, trivia::GameState& gs, trivia::QuestionRecord& qr, int game_type = 0);
// Checks every field a saved game holds.
void expect_same_saved_state(const trivia::GameState& a, const trivia::QuestionRecord& qa, const trivia::GameState& b,
                             const trivia::QuestionRecord& qb);
// Checks the variables the factory defaults record sets.
void expect_factory_defaults(const trivia::GameState& gs);

// ---- files --------------------------------------------------------------------

std::vector<uint8_t> read_file(const std::string& name);
bool file_exists(const std::string& name);
// Sets the "update in progress" flag of a record file or an index file, as
// an insertion or deletion cut short leaves it.
void set_record_file_update_flag(const std::string& name);
void set_index_file_update_flag(const std::string& name);
// Runs the store's checker on a record file and its index files; returns
// its report, empty when the files are sound.
std::string check_store(const std::string& data_file);
// Records of a store in the order of key `field`, read through the store.
std::vector<std::vector<uint8_t>> records_by_key(const std::string& data_file, int field);
// Deletes the first record in the order of key `field` (through the store).
void delete_first_record(const std::string& data_file, int field);
// Takes the key of field `field` of the record whose field `by` holds
// `value` out of that field's index, as a replacement killed between
// entering the keys of its fields leaves it.
void drop_key(const std::string& data_file, int field, int by, const std::string& value);

// Reads the record whose key `field` equals `key` (a string key, or the
// bytes of a number), lets `change` alter it and writes it back through the
// store, so the files stay sound and only the values change.
void change_record(const std::string& data_file, int field, const std::string& key,
                   const std::function<void(std::vector<uint8_t>&)>& change);

}  // namespace persisttest
