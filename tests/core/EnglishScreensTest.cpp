// The logger with LANGUAGE EN, from the start-up to the confirmed exit: the main screen, the
// operation menu, the help pages, the CW functions menu and the exit question against the
// golden screens in golden/, and no cell of any screen on the way holding a byte outside
// ASCII. DAK_GOLDEN_UPDATE=1 writes the screens back and fails, so a changed golden file
// is looked at before it is committed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "core/CoreFixture.h"
#include "core/QsoLoop.h"
#include "formats/SystemTexts.h"
#include "geo/StateTable.h"
#include "platform/Exit.h"
#include "platform/KeyTranslator.h"
#include "screen/Screen.h"

namespace dak {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

// Every cell whose character byte is not ASCII, as "column,row" (the frames are 01..06).
std::string WideCells() {
    std::string cells;
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            if (Video().Char(column, row) >= 0x80)
                cells += std::to_string(column) + "," + std::to_string(row) + " ";
    return cells;
}

struct Step {
    const char* Shot;  // the screen's name at this wait, or nullptr
    std::vector<KeyCode> Keys;
};

class EnglishScreens : public test::CoreTest {
  protected:
    EnglishScreens() {
        fs::copy_file(std::string(DAK_DATA_SOURCE) + "/tamr.dat", "tamr.dat");
        ResetStateTable();
        Platform.Time.Local = {2024, 2, 17, 9, 0, 0};
        Platform.Time.Utc = {2024, 2, 17, 0, 0, 0};
        Platform.Keys.Caps = false;  // the reminder shows
    }
    ~EnglishScreens() override { ResetStateTable(); }

    // Runs the logger through the steps; every wait's screen is looked at.
    int Run(const std::vector<std::string>& args, const std::vector<Step>& steps) {
        size_t next = 0;
        Platform.Keys.OnEmpty = [&] {
            ++Waits;
            std::string wide = WideCells();
            if (!wide.empty() && FirstWide.empty())
                FirstWide =
                    "wait " + std::to_string(Waits) + ": " + wide + "\n" + test::ScreenDump();
            if (next >= steps.size()) return;
            const Step& s = steps[next++];
            if (s.Shot) Shots[s.Shot] = test::ScreenDump();
            for (KeyCode k : s.Keys) Platform.Keys.Push(k);
        };
        try {
            return RunDak(args);
        } catch (const ProgramExit& e) {
            return e.Status;
        }
    }

    int Waits = 0;
    std::string FirstWide;  // the first screen with a byte outside ASCII
    std::map<std::string, std::string> Shots;
};

std::vector<KeyCode> Typed(const std::string& text) {
    std::vector<KeyCode> keys;
    for (char c : text) keys.push_back(KeyCodeForChar(c));
    return keys;
}

std::vector<KeyCode> Then(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The whole tour: what an operator meets from the start to the exit.
std::vector<Step> Tour() {
    const KeyCode CtrlY = 0x1519, F9 = 0x4300;
    return {
        {"caps", {Key::Space}},
        {"prompt", Then(Typed("TEST"), {Key::Enter})},
        {"title", {Key::Space}},
        {"main", {KeyCodeForChar(',')}},
        {"menu", {Key::Esc, KeyCodeForChar('h')}},
        {"help1", {Key::PageDown}},
        {"help2", {Key::PageDown}},
        {"help3", {Key::Esc, Key::Alt('C')}},
        {"cwmenu", {Key::Enter}},
        {"cwspeed",
         {Key::Esc, Key::Down, Key::Down, Key::Down, Key::Down, Key::Down, Key::Down, Key::Enter}},
        {"tune", {Key::Space, Key::Esc}},
        {nullptr, Then(Then(Typed("W1AW"), {Key::Space}), Then(Typed("CT"), {F9}))},
        {"statecheck", {Key::Esc, Key::Enter}},
        {nullptr, {Key::Up, CtrlY}},
        {"delete", {Key::Esc, KeyCodeForChar('b')}},
        {"bandchange", {Key::Esc, Key::Esc}},
        {nullptr, {Key::Alt('X')}},
        {"exit", {Key::Space}},
    };
}

TEST_F(EnglishScreens, EveryScreenOfATourIsAsciiAndTheMainOnesMatchTheGoldenScreens) {
    test::WriteFile("dak.cfg", "MYCALL JA1ZZZ\nLANGUAGE EN\n");
    EXPECT_EQ(Run({"/cw"}, Tour()), ExitConfirmed);
    EXPECT_EQ(FirstWide, "");
    EXPECT_TRUE(Platform.Screen.SingleByteCells);
    ASSERT_EQ(Shots.size(), 15u) << "the tour did not reach its end";
    EXPECT_EQ(ReadFile("TEST.bin").size(), 27u);  // the QSO was logged and kept

    // Each screen shows what it is: no step of the tour went astray.
    const std::pair<const char*, const char*> marks[] = {
        {"caps", "Please turn on CAPS LOCK"},
        {"prompt", "Enter the name of the log file. No extension is needed."},
        {"menu", "   Recalculate    "},
        {"help1", "Ctrl A   : to the start of the field"},
        {"help2", "PgDn, ^  : super check"},
        {"help3", "Alt X   : exit"},
        {"cwmenu", "CQ loop interval  2.0 sec"},
        {"cwspeed", "Enter a speed from 9 to 50 WPM"},
        {"tune", "Press any key"},
        {"statecheck", " New multiplier on this band"},
        {"delete", "Delete this QSO?  Are you sure?"},
        {"bandchange", "Move this & later QSOs to which band?"},
        {"exit", "DAK will end.  Are you sure?"},
    };
    for (const auto& [shot, text] : marks)
        EXPECT_NE(Shots[shot].find(text), std::string::npos) << shot << "\n" << Shots[shot];

    const fs::path golden = ENGLISH_GOLDEN_DIR;
    bool update = std::getenv("DAK_GOLDEN_UPDATE") != nullptr;
    for (const char* name : {"main", "menu", "help1", "help2", "help3", "cwmenu", "exit"}) {
        fs::path file = golden / (std::string(name) + ".txt");
        if (update) {
            test::WriteFile(file.string(), Shots[name] + "\n");
            ADD_FAILURE() << "written " << file << ": look at it before committing";
            continue;
        }
        EXPECT_EQ(Shots[name] + "\n", ReadFile(file.string())) << name;
    }
}

// The same tour in Japanese: the screens do hold Shift-JIS, so the check above can fail.
TEST_F(EnglishScreens, TheJapaneseTourShowsShiftJisAndWideGlyphs) {
    test::WriteFile("dak.cfg", "MYCALL JA1ZZZ\nLANGUAGE EN\n");
    EXPECT_EQ(Run({"/cw", "/JA"}, Tour()), ExitConfirmed);
    EXPECT_NE(FirstWide, "");
    EXPECT_FALSE(Platform.Screen.SingleByteCells);
    EXPECT_EQ(Texts().Lang, Language::Japanese);
    EXPECT_EQ(Shots["menu"].find("Recalculate"), std::string::npos);
}

}  // namespace
}  // namespace dak
