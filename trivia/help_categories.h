// Every help category the game sets, by name, and the list of them all.
//
// F1 shows the topic of the current category from the help file.  Menus,
// fields and windows use these names instead of bare numbers, and the tests
// check that the shipped help file has a topic for every entry of
// kHelpCategories, so a category added here without help text fails the
// build's tests.
#pragma once

namespace trivia::help {

// Topics reached only through links (never set by the program).
constexpr int kHelpIndex = 1;
constexpr int kHelpOnHelp = 2;

// Main menu.
constexpr int kMainSetup = 9, kMainPlay = 10, kMainInstructions = 11, kMainCustomize = 114, kMainQuit = 13;
// Setup: players.
constexpr int kNumberOfPlayers = 15, kPlayerName = 16, kPlayerHandicap = 17;
// Every "Is this information correct?" window.
constexpr int kConfirm = 18;
// Setup: parameters of the number-of-questions and number-of-misses forms.
constexpr int kSetupQuestions = 19, kSetupBonus = 20, kSetupFreq = 21, kSetupMisses = 22;
// Casino setup and the defaults editor share 87-89; 23 is the casino setup's
// starting points.
constexpr int kQuestions = 87, kBonus = 88, kFreq = 89, kSetupStartingPoints = 23;
// Setup: the game-type menu.
constexpr int kSetupTypeQuestions = 24, kSetupTypeMisses = 45, kSetupTypeCasino = 47;
// Opening of a game and the saved games.
constexpr int kBeginNewGame = 25, kRestoreSavedGame = 26, kRestoreList = 27;
constexpr int kYourTurn = 28, kSaveList = 29, kSaveDescription = 116;
constexpr int kQuitJustYou = 30, kQuitEveryone = 31, kCancelQuit = 32;
// Play.
constexpr int kAnswerWait = 39, kHint = 115, kCorrect = 41, kWrong = 42, kFinalScores = 43;
constexpr int kBet = 49, kOutOfGame = 50;
constexpr int kHallQuestions = 44, kHallMisses = 46, kHallCasino = 51;
// The manual viewer.
constexpr int kInstructions = 52;
// Customize menu and defaults editor.
constexpr int kCustomizePlay = 79, kCustomizeColors = 80, kRestoreDefaults = 81, kRestoreColors = 82,
              kExitCustomize = 83;
constexpr int kDefaultTypeQuestions = 84, kDefaultTypeMisses = 85, kDefaultTypeCasino = 86;
constexpr int kDefaultMisses = 90, kDefaultStartingPoints = 91;
constexpr int kDefaultName = 92, kDefaultHandicap = 93;
constexpr int kOptionSound = 95, kOptionHints = 96, kOptionHallOfFame = 98, kOptionTimer = 99, kOptionShowAnswer = 100,
              kOptionMinimumScore = 101;
// Every out-of-range warning.
constexpr int kWarning = 94;
// Colour editor.
constexpr int kColorKind = 117, kColorExitList = 118;
constexpr int kBorderForeground = 102, kBorderBackground = 103, kBorderType = 104, kAreaForeground = 105,
              kAreaBackground = 106, kTextForeground = 107, kTextBackground = 108, kColorExit = 113;
constexpr int kHotForeground = 109, kHotBackground = 110, kBarForeground = 111, kBarBackground = 112;
constexpr int kFieldForeground = 119, kFieldBackground = 120;
constexpr int kXrefForeground = 121, kXrefBackground = 122, kHelpBarForeground = 123, kHelpBarBackground = 124;
constexpr int kShadowForeground = 125, kShadowBackground = 126;

// Every category the program sets, in the order of the list above.
constexpr int kHelpCategories[] = {
    kMainSetup,
    kMainPlay,
    kMainInstructions,
    kMainCustomize,
    kMainQuit,
    kNumberOfPlayers,
    kPlayerName,
    kPlayerHandicap,
    kConfirm,
    kSetupQuestions,
    kSetupBonus,
    kSetupFreq,
    kSetupMisses,
    kQuestions,
    kBonus,
    kFreq,
    kSetupStartingPoints,
    kSetupTypeQuestions,
    kSetupTypeMisses,
    kSetupTypeCasino,
    kBeginNewGame,
    kRestoreSavedGame,
    kRestoreList,
    kYourTurn,
    kSaveList,
    kSaveDescription,
    kQuitJustYou,
    kQuitEveryone,
    kCancelQuit,
    kAnswerWait,
    kHint,
    kCorrect,
    kWrong,
    kFinalScores,
    kBet,
    kOutOfGame,
    kHallQuestions,
    kHallMisses,
    kHallCasino,
    kInstructions,
    kCustomizePlay,
    kCustomizeColors,
    kRestoreDefaults,
    kRestoreColors,
    kExitCustomize,
    kDefaultTypeQuestions,
    kDefaultTypeMisses,
    kDefaultTypeCasino,
    kDefaultMisses,
    kDefaultStartingPoints,
    kDefaultName,
    kDefaultHandicap,
    kOptionSound,
    kOptionHints,
    kOptionHallOfFame,
    kOptionTimer,
    kOptionShowAnswer,
    kOptionMinimumScore,
    kWarning,
    kColorKind,
    kColorExitList,
    kBorderForeground,
    kBorderBackground,
    kBorderType,
    kAreaForeground,
    kAreaBackground,
    kTextForeground,
    kTextBackground,
    kColorExit,
    kHotForeground,
    kHotBackground,
    kBarForeground,
    kBarBackground,
    kFieldForeground,
    kFieldBackground,
    kXrefForeground,
    kXrefBackground,
    kHelpBarForeground,
    kHelpBarBackground,
    kShadowForeground,
    kShadowBackground,
};

}  // namespace trivia::help
