#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <tuple>

#include "core/CoreFixture.h"
#include "core/QsoLoop.h"
#include "cw/Config.h"
#include "geo/StateTable.h"
#include "platform/Exit.h"
#include "platform/KeyTranslator.h"
#include "platform/Text.h"
#include "quentar/FakeConsole.h"
#include "quentar/Quentar.h"
#include "screen/Notes.h"
#include "screen/Popups.h"

namespace dak {
namespace {

using test::ReadFile;
using test::ScreenText;

class StartupTest : public test::CoreTest {
  protected:
    StartupTest() {
        std::filesystem::copy_file(std::string(DAK_DATA_SOURCE) + "/tamr.dat", "tamr.dat");
        ResetStateTable();
    }
    // Runs the logger until it ends; returns its exit status.
    int RunToEnd(const std::vector<std::string>& args) {
        try {
            return RunDak(args);
        } catch (const ProgramExit& e) {
            return e.Status;
        }
    }
    void Qso(const std::string& call, const std::string& exchange) {
        Platform.Keys.Type(call);
        Platform.Keys.Push(Key::Space);
        Platform.Keys.Type(exchange);
        Platform.Keys.Push(Key::Enter);
    }
    void Exit() { Platform.Keys.Push({Key::Alt('X'), Key::Space}); }
    // Row 24 as it stands once each step's keys are used up; then the logger is left. The
    // first step is typed after the title popup's key.
    std::vector<std::string> BottomRowAfter(const std::vector<std::string>& args,
                                            std::vector<std::vector<KeyCode>> steps) {
        std::vector<std::string> rows;
        Platform.Keys.Push(Key::Space);
        Platform.Keys.OnEmpty = [&] {
            rows.push_back(ScreenText(24, 1, 80));
            if (rows.size() <= steps.size()) {
                for (KeyCode k : steps[rows.size() - 1]) Platform.Keys.Push(k);
            } else {
                Platform.Keys.OnEmpty = nullptr;
                Exit();
            }
        };
        EXPECT_EQ(RunToEnd(args), ExitConfirmed);
        return rows;
    }
    static std::vector<KeyCode> Typed(const std::string& text, KeyCode last = 0) {
        std::vector<KeyCode> keys;
        for (char c : text) keys.push_back(KeyCodeForChar(c));
        if (last != 0) keys.push_back(last);
        return keys;
    }
};

TEST_F(StartupTest, LogsQsosAndRotatesTheLogOnExit) {
    Platform.Keys.Caps = false;  // the reminder shows; a key ends it
    Platform.Keys.Push(Key::Space);
    Platform.Keys.Type("TEST");
    Platform.Keys.Push({Key::Enter, Key::Space});  // the name, then the title popup
    Qso("W1AW", "CT");
    Qso("K2XX", "NY");
    Qso("VE3ABC", "ON");
    Exit();
    EXPECT_EQ(RunToEnd({"/cw"}), ExitConfirmed);
    std::string log = ReadFile("TEST.bin");
    ASSERT_EQ(log.size(), 81u);
    EXPECT_TRUE(FileExists("TEST.bak"));
    auto first = QsoRecord::Decode(reinterpret_cast<const uint8_t*>(log.data()));
    EXPECT_EQ(first.CallText(), "W1AW      ");
    EXPECT_EQ(first.ExchangeText(), "CT  ");
    EXPECT_EQ(first.Mode, 1);
    EXPECT_EQ(first.Band, 1);
    EXPECT_EQ(first.Power, 9);
    EXPECT_EQ(first.RcvdS, 8);
    EXPECT_EQ(first.Points, 3);
}

TEST_F(StartupTest, RestartShowsTheLogAndContinuesItsBandAndPower) {
    Platform.Keys.Push(Key::Space);
    Platform.Keys.Push(Key::Alt('Y'));         // an unbound key: the field goes on
    Platform.Keys.Push({Key::Esc, Key::Esc});  // the operation menu, left without a choice
    Platform.Keys.Push(KeyCodeForChar('b'));   // 3.5 -> 7 MHz
    Qso("W1AW", "CT");
    Exit();
    EXPECT_EQ(RunToEnd({"cont"}), ExitConfirmed);
    ResetLogFiles();
    ResetRunState();
    std::string rows;
    Platform.Keys.OnEmpty = [&] {
        rows = ScreenText(22, 2, 30) + "|" + ScreenText(23, 2, 30);
        Platform.Keys.OnEmpty = nullptr;
        Exit();
    };
    Platform.Keys.Push(Key::Space);
    EXPECT_EQ(RunToEnd({"cont"}), ExitConfirmed);
    EXPECT_NE(rows.find("W1AW"), std::string::npos) << rows;
    EXPECT_NE(rows.find("|0000             59    7    e"), std::string::npos) << rows;
}

TEST_F(StartupTest, InvalidExchangeReturnsToTheCallsignField) {
    Platform.Keys.Push(Key::Space);
    Qso("W1AW", "ZZ");  // not a state: nothing is logged, the callsign field follows
    Platform.Keys.Push({Key::Ctrl('K')});
    Qso("W2AA", "NJ");
    Exit();
    EXPECT_EQ(RunToEnd({"X"}), ExitConfirmed);
    std::string log = ReadFile("X.bin");
    ASSERT_EQ(log.size(), 27u);
    EXPECT_EQ(log.substr(4, 4), "W2AA");
}

TEST_F(StartupTest, CtrlKInTheExchangeFieldStartsTheQsoAgainAtItsCallsign) {
    Platform.Keys.Push(Key::Space);
    Platform.Keys.Type("W1AW");
    Platform.Keys.Push(Key::Space);
    Platform.Keys.Type("CT");
    Platform.Keys.Push(Key::Ctrl('K'));
    Qso("K1ABC", "MA");  // typed as a new QSO: the callsign goes into the callsign field
    Exit();
    EXPECT_EQ(RunToEnd({"K"}), ExitConfirmed);
    std::string log = ReadFile("K.bin");
    ASSERT_EQ(log.size(), 27u);
    EXPECT_EQ(log.substr(4, 10), "K1ABC     ");
    EXPECT_EQ(log.substr(15, 4), "MA  ");
}

TEST_F(StartupTest, AnExchangeThatIsNoMultiplierSaysWhyUntilTheNextKey) {
    test::WriteFile("dak.cfg", "LANGUAGE EN\n");
    auto rows = BottomRowAfter({"X"}, {Typed("W1AW ZZ"),
                                       {Key::Enter},               // refused: the note
                                       {Key::Ctrl('K')},           // the next key: gone
                                       Typed("K1AR", Key::Enter),  // no exchange at all
                                       {KeyCodeForChar('Q')}});
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[2].substr(1, 30), "ZZ: no W/VE state or province-");
    EXPECT_EQ(rows[3], rows[1]);  // the row as it was, frames and all
    EXPECT_EQ(rows[4].substr(1, 30), "No exchange: type a state/prov");
    EXPECT_EQ(rows[5], rows[1]);
    // Each refusal sounds the dupe beep; nothing was logged.
    ASSERT_EQ(Platform.Sound.Beeps.size(), 2u);
    EXPECT_EQ(Platform.Sound.Beeps[0].Hz, 750);
    EXPECT_EQ(Platform.Sound.Beeps[0].Ms, 400);
    EXPECT_EQ(FileSize("X.bin"), 0u);
}

TEST_F(StartupTest, SaveAndBackupKeysSayWhatTheyDid) {
    ::mkdir("bk", 0755);
    test::WriteFile("dak.cfg", "LANGUAGE EN\n");
    auto rows = BottomRowAfter(
        {"S"},
        {Typed("W1AW CT", Key::Enter), {Key::Alt('B')}, {Key::Alt('W')}, {KeyCodeForChar('Q')}});
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2].substr(1, 30), "Saved 1 QSO in S.bin----------");
    // A note longer than the row is cut at a word there, and whole in the notes window.
    EXPECT_EQ(rows[3].substr(1, 30), "No backup copy: no BAK...-----");
    EXPECT_EQ(Notes().Recent.back().Text,
              "No backup copy: no BAK folder is set (dak.cfg or the environment)");
    EXPECT_EQ(rows[4], rows[1]);

    ResetLogFiles();
    ResetRunState();
    test::WriteFile("dak.cfg", "BAK bk\nLANGUAGE EN\n");
    rows = BottomRowAfter(
        {"S"},
        {Typed("K1AR MA", Key::Enter), {Key::Alt('B')}, {Key::Alt('W')}, {KeyCodeForChar('Q')}});
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2].substr(1, 30), "Saved 2 QSOs in S.bin---------");
    EXPECT_EQ(rows[3].substr(1, 30), "Backup copy in bk/S.bin-------");
    EXPECT_EQ(rows[4], rows[1]);
    EXPECT_EQ(FileSize("bk/S.bin"), 2 * QsoRecord::Size);
}

// A message its keyer cannot send is told on the bottom row, as the entry line's own notes
// are, and the row comes back with the next key.
TEST_F(StartupTest, AMessageItsKeyerCannotSendIsToldOnTheBottomRow) {
    test::WriteFile("dak.cfg", "CWPORT RIG\nLANGUAGE EN\nF1_A TEST\n");  // no RIG: no radio
    auto rows = BottomRowAfter({"/cw", "K"}, {{Key::F(1)}, {Key::Ctrl('K')}});
    ASSERT_EQ(rows.size(), 3u);
    // The start's notice stood on the row; the keyer's note took its place, and went with
    // the next key, leaving the row clear.
    EXPECT_EQ(rows[0].substr(1, 22), "CWPORT RIG needs a RIG");
    EXPECT_EQ(rows[1].substr(1, 23), "radio gone: F1 not sent");
    EXPECT_EQ(rows[2].substr(1, 30), std::string(30, '-'));
}

// The answer (Tab) that its keyer drops has not gone out: the callsign field stays, so what
// is typed next still goes into the callsign, as before Tab.
TEST_F(StartupTest, AnAnswerItsKeyerDroppedLeavesTheEntryInTheCallsignField) {
    test::WriteFile("dak.cfg", "CWPORT RIG\nLANGUAGE EN\nF2_A $C TU\n");  // no RIG: no radio
    std::vector<std::string> rows;
    Platform.Keys.Push(Key::Space);
    int step = 0;
    Platform.Keys.OnEmpty = [&] {
        rows.push_back(ScreenText(23, 2, 31));
        if (step == 0) Platform.Keys.Type("W1AW");
        if (step == 0) Platform.Keys.Push(Key::Tab);
        if (step == 1) Platform.Keys.Type("X");  // once the field has waited after Tab
        if (step++ < 2) return;
        Platform.Keys.OnEmpty = nullptr;
        Platform.Keys.Push(Key::Ctrl('K'));
        Exit();
    };
    EXPECT_EQ(RunToEnd({"/cw", "K"}), ExitConfirmed);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].substr(5, 10), "W1AWX     ") << rows[2];
}

// One log, one contest: a log of one mode opened in the other ends with status 9 and says
// how to start, before any file is written; a log of both modes (written before) opens.
TEST_F(StartupTest, ALogOfOneModeIsRefusedInTheOtherBeforeAnyFileChanges) {
    auto record = [](const char* call, int mode) {
        auto r = test::MakeQso(call, "CT", 1);
        r.Mode = static_cast<uint8_t>(mode);
        auto b = r.Encode();
        return std::string(b.begin(), b.end());
    };
    struct Case {
        std::vector<std::string> Args;
        std::string Log;
        const char* Said;  // nullptr: the log opens
    } cases[] = {
        {{"DX27"},
         record("K1AR", 1) + record("W1AW", 1),
         "dak: DX27.bin holds CW QSOs: start with /CW, or name another log for phone"},
        {{"/cw", "DX27"},
         record("K1AR", 0),
         "dak: DX27.bin holds phone QSOs: start without /CW, or name another log for CW"},
        {{"/cw", "DX27"}, record("K1AR", 1), nullptr},
        {{"DX27"}, record("K1AR", 0), nullptr},
        {{"DX27"}, record("K1AR", 1) + record("W1AW", 0), nullptr},
        {{"/cw", "DX27"}, record("K1AR", 0) + record("W1AW", 1), nullptr},
        {{"DX27"}, "", nullptr},  // a new log takes either mode
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.size() == 2 ? "/cw" : "phone");
        SCOPED_TRACE(c.Log.size());
        ResetLogFiles();
        ResetRunState();
        for (const char* f : {"DX27.bin", "DX27.mem", "DX27.bak", "DX27.lock"}) std::remove(f);
        if (!c.Log.empty()) test::WriteFile("DX27.bin", c.Log);
        Platform.Keys.Clear();
        if (c.Said == nullptr) {
            Platform.Keys.Push(Key::Space);
            Exit();
        }
        try {
            int status = RunDak(c.Args);
            EXPECT_EQ(c.Said, nullptr) << "ended with " << status;
        } catch (const ProgramExit& e) {
            if (c.Said) {
                EXPECT_EQ(e.Status, ExitLogNotOpened);
                EXPECT_EQ(e.Message, c.Said);
            } else {
                EXPECT_EQ(e.Status, ExitConfirmed) << e.Message;
            }
        }
        if (c.Said == nullptr) continue;
        EXPECT_EQ(ReadFile("DX27.bin"), c.Log);
        for (const char* f : {"DX27.mem", "DX27.bak", "DX27.lock"})
            EXPECT_FALSE(FileExists(f)) << f;
    }
}

// A log of both modes counts the QSOs of the contest being worked: the score is the phone
// contest's when it is opened for phone, and the CW QSOs' multipliers stay theirs.
TEST_F(StartupTest, ALogOfBothModesCountsTheContestBeingWorked) {
    std::string bytes;
    for (auto [call, exchange, mode] :
         {std::tuple{"K1AR", "MA", 1}, {"W1AW", "CT", 1}, {"K6XX", "CA", 0}, {"W6AA", "CA", 0}}) {
        auto r = test::MakeQso(call, exchange, 1);
        r.Mode = static_cast<uint8_t>(mode);
        auto b = r.Encode();
        bytes.append(b.begin(), b.end());
    }
    test::WriteFile("MIX.bin", bytes);
    std::string all, scr;
    Platform.Keys.Push(Key::Space);
    Platform.Keys.OnEmpty = [&] {
        all = ScreenText(22, 55, 68);
        scr = ScreenText(23, 55, 68);
        Platform.Keys.OnEmpty = nullptr;
        Platform.Keys.Type("K1AR");  // worked on 3.5 MHz in CW: no dupe on phone
        Platform.Keys.Push(Key::Space);
        Platform.Keys.Push(Key::Enter);  // its exchange was filled in
        Exit();
    };
    EXPECT_EQ(RunToEnd({"MIX"}), ExitConfirmed);
    EXPECT_EQ(all, "ALL      2   1");
    EXPECT_EQ(scr, "SCR          6");
    std::string log = ReadFile("MIX.bin");
    ASSERT_EQ(log.size(), 5 * QsoRecord::Size);
    auto at = [&log](size_t i) {
        return QsoRecord::Decode(reinterpret_cast<const uint8_t*>(log.data()) + i * 27);
    };
    EXPECT_EQ(at(4).CallText(), "K1AR      ");
    EXPECT_EQ(at(4).Mode, 0);
    EXPECT_EQ(at(4).NewMult, 1);  // MA is new to the phone contest
    EXPECT_EQ(at(0).NewMult, 1);  // the CW QSOs keep their own marks through the rewrite
    EXPECT_EQ(at(1).NewMult, 1);
    EXPECT_EQ(at(3).NewMult, 0);
}

TEST_F(StartupTest, EscapeAtTheNamePromptEndsWithStatus0) {
    std::string prompt, field;
    Platform.Keys.OnEmpty = [&] {
        prompt = test::ScreenBytes(3, 1, 20);
        field = ScreenText(5, 1, 16);
        Platform.Keys.OnEmpty = nullptr;
        Platform.Keys.Push(Key::Esc);
    };
    EXPECT_EQ(RunToEnd({}), 0);
    // The prompt stands above the name field's frame, clear of it.
    EXPECT_EQ(prompt, Sjis("ログファイルの名前を"));
    EXPECT_EQ(field, " +-File name--+ ");
    EXPECT_FALSE(FileExists("log.bin"));
}

TEST_F(StartupTest, EmptyNameUsesLogAndExitCanBeCancelled) {
    Platform.Keys.Push({Key::Enter, Key::Space});
    Platform.Keys.Push({Key::Alt('X'), Key::Esc});  // cancelled
    Qso("W1AW", "CT");
    Exit();
    EXPECT_EQ(RunToEnd({}), ExitConfirmed);
    EXPECT_EQ(FileSize("log.bin"), 27u);
    EXPECT_EQ(PopupDepth(), 0);
}

TEST_F(StartupTest, MainScreenShowsItsFramesAndTitles) {
    Platform.Time.Local = {2024, 2, 17, 9, 0, 0};
    std::string screen;
    Platform.Keys.Push(Key::Space);
    Platform.Keys.OnEmpty = [&] {
        screen = test::ScreenDump();
        Platform.Keys.OnEmpty = nullptr;
        Exit();
    };
    EXPECT_EQ(RunToEnd({"/cw", "M"}), ExitConfirmed);
    EXPECT_EQ(ScreenText(1, 23, 46), std::string(24, ' '));  // the exit cleared the screen
    auto line = [&](int row) { return screen.substr(static_cast<size_t>(row - 1) * 81, 80); };
    EXPECT_EQ(line(1).substr(22, 24), "DAK  Release TAMR '99h/v");
    EXPECT_EQ(line(2).substr(0, 32), "+-UTC---call------rcvd--MHz-sp-+");
    EXPECT_NE(line(2).find("2024 ARRL Int'l DX CW"), std::string::npos);
    EXPECT_EQ(line(3).substr(33, 14), "INS ST  35 WPM");
    EXPECT_NE(line(14).find("States/Prov"), std::string::npos);
    EXPECT_EQ(line(24).substr(0, 1), "+");
}

// W for each QSO appended to the log, then S, C and O for its sync, close and reopen, up to
// the exit's rewrite.
std::string CommitPattern(const std::vector<std::string>& trace, const std::string& log) {
    std::string pattern;
    for (const std::string& op : trace) {
        if (op == "create " + log + ".tmp") break;
        if (op == "write " + log) pattern += 'W';
        if (op == "sync " + log) pattern += 'S';
        if (op == "close " + log) pattern += 'C';
        if (op == "open " + log) pattern += 'O';
    }
    return pattern;
}

TEST_F(StartupTest, EveryQsoIsCommittedAsTheFlushPolicySays) {
    struct Case {
        const char* Option;
        const char* Pattern;
    } cases[] = {
        // The first O is the open at start, the last S the exit's before it rewrites the log.
        {"/S1", "OWSCOWSCOWSCOWSCOWSCOWSCOS"},
        {"/S5", "OWWWWWSCOWS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Option);
        ResetLogFiles();
        ResetRunState();
        std::remove("T.bin");
        Platform.Keys.Push(Key::Space);
        for (int i = 0; i < 6; ++i) Qso("W" + std::to_string(i) + "AA", "CT");
        Exit();
        std::vector<std::string> trace;
        TraceFileOps(&trace);
        int status = RunToEnd({c.Option, "T"});
        TraceFileOps(nullptr);
        EXPECT_EQ(status, ExitConfirmed);
        EXPECT_EQ(CommitPattern(trace, "T.bin"), c.Pattern);
    }
}

TEST_F(StartupTest, EachQsoIsInTheLogAtOnceAndTheBackupCopyFollowsEverySaveQsos) {
    ::mkdir("bk", 0755);
    test::WriteFile("dak.cfg", "BAK bk/\nSAVE 3\n");
    struct Seen {
        uint64_t LogSize;
        bool Copy;
        std::string CopyBytes;
    };
    std::vector<Seen> seen;  // after 0, 1, 2... QSOs
    Platform.Keys.Push(Key::Space);
    Platform.Keys.OnEmpty = [&] {
        bool copy = FileExists("bk/T.bin");
        seen.push_back({FileSize("T.bin"), copy, copy ? ReadFile("bk/T.bin") : ""});
        if (seen.size() <= 7) {
            Qso("W" + std::to_string(seen.size()) + "AA", "CT");
        } else {
            Platform.Keys.OnEmpty = nullptr;
            Exit();
        }
    };
    EXPECT_EQ(RunToEnd({"T"}), ExitConfirmed);
    ASSERT_EQ(seen.size(), 8u);
    std::string log = ReadFile("T.bin");
    for (size_t n = 0; n < seen.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(seen[n].LogSize, n * QsoRecord::Size);  // on the disk before the next key
        EXPECT_EQ(seen[n].Copy, n >= 3);
        size_t copied = n >= 6 ? 6 : n >= 3 ? 3 : 0;
        if (seen[n].Copy) {
            EXPECT_EQ(seen[n].CopyBytes, log.substr(0, copied * QsoRecord::Size));
        }
    }
    EXPECT_TRUE(FileExists("bk/T.mem"));
}

// A backup copy that fails after a QSO is told on the bottom row: nothing waits for a key,
// so the next callsign keeps its first letter. The missing folder was named at start.
TEST_F(StartupTest, AFailedBackupCopyTakesNoKeyOfTheNextCallsign) {
    test::WriteFile("dak.cfg", "BAK missing/\nSAVE 1\nLANGUAGE EN\n");
    std::string row;
    Platform.Keys.Push(Key::Space);
    Qso("W5AAA", "TX");
    Qso("VA3XGU", "ON");
    Platform.Keys.OnEmpty = [&] {
        row = ScreenText(24, 2, 31);
        Platform.Keys.OnEmpty = nullptr;
        Exit();
    };
    EXPECT_EQ(RunToEnd({"B"}), ExitConfirmed);
    std::string log = ReadFile("B.bin");
    ASSERT_EQ(log.size(), 54u);
    EXPECT_EQ(log.substr(4, 10), "W5AAA     ");
    EXPECT_EQ(log.substr(27 + 4, 10), "VA3XGU    ");
    EXPECT_EQ(row, "BAK copy failed: no folder...-");
    std::vector<std::string> told;
    for (const Note& n : Notes().Recent) told.push_back(n.Text);
    EXPECT_EQ(told.front(),
              "The BAK folder missing/ cannot take the backup copies: No such file or directory");
    EXPECT_EQ(told.back(),
              "BAK copy failed: no folder (missing/B.bin.tmp: No such file or directory)");
}

// The folders of a log name keep their case and its file's own name is upper-cased; the
// converter reads a name by the same rule, so it finds the log dak wrote from that name.
TEST_F(StartupTest, FoldersKeepTheirCaseAndTheConverterFindsTheLogFromTheSameName) {
    ::mkdir("logs", 0755);
    struct Case {
        const char* Name;
        const char* Log;   // what dak writes
        const char* Text;  // what quentar writes from the same name
    } cases[] = {
        {"logs/dx27", "logs/DX27.bin", "logs/DX27.TXT"},
        {"test", "TEST.bin", "TEST.TXT"},
        {"x.dat", "X.DAT", "X.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetLogFiles();
        ResetRunState();
        Platform.Keys.Push(Key::Space);
        Qso("W1AW", "CT");
        Exit();
        EXPECT_EQ(RunToEnd({"/cw", c.Name}), ExitConfirmed);
        EXPECT_EQ(FileSize(c.Log), QsoRecord::Size);
        test::FakeConsole console;
        EXPECT_EQ(RunQuentar({c.Name}, console), 0) << console.Out;
        EXPECT_NE(ReadFile(c.Text).find("W1AW"), std::string::npos) << console.Out;
    }
    test::FakeConsole console;
    EXPECT_EQ(RunQuentar({"logs/nope"}, console), QuentarNoLog);
    EXPECT_NE(console.Out.find("logs/NOPE.BIN"), std::string::npos) << console.Out;
}

// Lines of dak.cfg that are not understood are named on the start-up screen, broken at words,
// and kept for the notes window; the main screen's bottom row says how many there were.
TEST_F(StartupTest, LinesOfDakCfgThatAreNotUnderstoodAreNamedAtStart) {
    test::WriteFile("dak.cfg", "LANGUAGE EN\nWPM 99\n; a comment\nFOOBAR 12\nCWPORT WINKEYER " +
                                   std::string(60, 'w') + "\nWEIGHT 150\n");
    std::vector<std::string> startScreen;
    std::string row;
    Platform.Keys.Caps = false;  // the reminder waits: the notices stand above it
    Platform.Keys.OnEmpty = [&] {
        if (startScreen.empty()) {
            for (int r = 12; r <= 16; ++r) startScreen.push_back(ScreenText(r, 1, 80));
            Platform.Keys.Push(Key::Space);
        } else if (row.empty()) {
            row = ScreenText(24, 2, 31);
            Platform.Keys.Push(Key::Space);
        } else {
            Platform.Keys.OnEmpty = nullptr;
            Exit();
        }
    };
    EXPECT_EQ(RunToEnd({"N"}), ExitConfirmed);
    ASSERT_EQ(startScreen.size(), 5u);
    auto trimmed = [](std::string s) { return s.substr(0, s.find_last_not_of(' ') + 1); };
    EXPECT_EQ(trimmed(startScreen[0]),
              "dak.cfg line 2: \"WPM 99\" is not understood; WPM 35 is used");
    EXPECT_EQ(trimmed(startScreen[1]),
              "dak.cfg line 4: \"FOOBAR 12\" is no keyword of dak.cfg; the line is ignored");
    EXPECT_EQ(trimmed(startScreen[2]),
              "dak.cfg line 6: \"WEIGHT 150\" is not understood; WEIGHT 50 is used");
    EXPECT_EQ(Settings().Wpm, 35);
    EXPECT_EQ(row, "3 notes at start: Alt+O-------");
    ASSERT_GE(Notes().Recent.size(), 3u);
    EXPECT_EQ(Notes().Recent[1].Text,
              "dak.cfg line 4: \"FOOBAR 12\" is no keyword of dak.cfg; the line is ignored");
}

// F1 on CW with nothing to key says so on the bottom row; with a port it says nothing.
TEST_F(StartupTest, AMessageKeyWithoutAKeyingPortSaysSo) {
    for (const char* config : {"LANGUAGE EN\n", "LANGUAGE EN\nCWPORT LPT1\n"}) {
        SCOPED_TRACE(config);
        ResetLogFiles();
        ResetRunState();
        test::WriteFile("dak.cfg", config);
        std::string row;
        Platform.Keys.Push({Key::Space, Key::F(1)});
        Platform.Keys.OnEmpty = [&] {
            row = ScreenText(24, 2, 31);
            Platform.Keys.OnEmpty = nullptr;
            Platform.Keys.Push(Key::Esc);  // the message stops
            Exit();
        };
        EXPECT_EQ(RunToEnd({"/cw", "K"}), ExitConfirmed);
        bool told = row == "No CWPORT set: nothing keyed--";
        EXPECT_EQ(told, std::string(config).find("CWPORT") == std::string::npos) << row;
    }
}

// The shipped dak.cfg, with every example line taken in, holds nothing the reader would
// name: the examples are what the reader takes.
TEST_F(StartupTest, TheShippedConfigurationAndItsExamplesNeedNoNotice) {
    std::string shipped = ReadFile(std::string(DAK_SHIPPED_DATA) + "/dak.cfg");
    std::string examples;
    std::istringstream in(shipped);
    for (std::string line; std::getline(in, line);)
        if (line.size() > 1 && line[0] == ';' && line[1] >= 'A' && line[1] <= 'Z' &&
            line.find(' ') != std::string::npos && line.find(':') == std::string::npos)
            examples += line.substr(1) + "\n";
    for (const char* voice : {"cq.raw", "exch.raw"}) test::WriteFile(voice, "");  // the VF lines'
    for (const std::string& config : {shipped, examples}) {
        test::WriteFile("dak.cfg", config);
        ReadConfig();
        std::string told;
        for (const ConfigNotice& n : ConfigNotices()) told += ConfigNoticeText(n) + "\n";
        EXPECT_EQ(told, "") << config;
    }
    EXPECT_GT(examples.size(), 300u);
}

TEST_F(StartupTest, AQsoWithoutACallsignIsNotLogged) {
    Platform.Keys.Push(Key::Space);
    Qso("", "CT");  // Space, CT, Enter on a blank callsign: the callsign field again
    Platform.Keys.Type("W1AW");
    Platform.Keys.Push(Key::Enter);
    Exit();
    EXPECT_EQ(RunToEnd({"/cw", "B"}), ExitConfirmed);
    std::string log = ReadFile("B.bin");
    ASSERT_EQ(log.size(), 27u);
    EXPECT_EQ(log.substr(4, 10), "W1AW      ");
}

TEST_F(StartupTest, ADamagedLastRecordDoesNotPassItsBandAndPowerOn) {
    auto bad = test::MakeQso("W1AW", "CT", 3, 1200, 9);
    bad.Band = 150;
    bad.Power = 102;
    auto bytes = bad.Encode();
    test::WriteFile("D.bin", std::string(bytes.begin(), bytes.end()));
    Platform.Keys.Push(Key::Space);
    Qso("K2XX", "NY");
    Exit();
    EXPECT_EQ(RunToEnd({"/cw", "D"}), ExitConfirmed);
    std::string log = ReadFile("D.bin");
    ASSERT_EQ(log.size(), 54u);
    auto next = QsoRecord::Decode(reinterpret_cast<const uint8_t*>(log.data()) + 27);
    EXPECT_EQ(next.CallText(), "K2XX      ");
    EXPECT_EQ(next.Band, 1);
    EXPECT_EQ(next.Power, 9);
}

class PowerStartTest : public StartupTest {
  protected:
    // The power each QSO went out with, in log order, after a restart on a log whose last
    // QSO was 3.5 MHz at lastPower: QSOs on 3.5, 7 and 3.5 MHz again, then one on 28 MHz.
    std::vector<int> PowersAfterRestart(const std::string& config, int lastPower);
};

std::vector<int> PowerStartTest::PowersAfterRestart(const std::string& config, int lastPower) {
    if (!config.empty()) test::WriteFile("dak.cfg", config);
    auto last = test::MakeQso("W1AW", "CT", 1, 1200, lastPower);
    auto bytes = last.Encode();
    test::WriteFile("P.bin", std::string(bytes.begin(), bytes.end()));
    auto& keys = Platform.Keys;
    auto qso = [&keys](const std::string& call, const std::string& exchange) {
        keys.Type(call);
        keys.Push(Key::Space);
        keys.Type(exchange);
        keys.Push(Key::Enter);
    };
    keys.Push(Key::Space);
    qso("K1AA", "MA");
    keys.Push(KeyCodeForChar('b'));
    qso("K2AA", "NY");
    keys.Push(Key::CtrlF(1));
    qso("K3AA", "PA");
    keys.Push({Key::CtrlF(1), Key::CtrlF(1)});
    qso("K4AA", "GA");
    keys.Push({Key::Alt('X'), Key::Space});
    try {
        RunDak({"/cw", "P"});
    } catch (const ProgramExit&) {
    }
    std::string log = ReadFile("P.bin");
    std::vector<int> powers;
    for (size_t at = 27; at + 27 <= log.size(); at += 27)
        powers.push_back(
            QsoRecord::Decode(reinterpret_cast<const uint8_t*>(log.data()) + at).Power);
    return powers;
}

TEST_F(PowerStartTest, EachBandStartsOnItsPowerAndTheLastQsosBandKeepsItsOwn) {
    // No POWER line: 500 W (index 9) on every band but the last QSO's, which keeps its
    // 100 W (index 7) when the operator comes back to it.
    EXPECT_EQ(PowersAfterRestart("", 7), (std::vector<int>{7, 9, 7, 9}));
}

TEST_F(PowerStartTest, PowerInTheConfigurationSetsWhatEachBandStartsWith) {
    // A 100 W station: every band starts on 100 W and 28 MHz on a power of its own; the last
    // QSO's band goes on with that QSO's power, whatever a POWER line says for it.
    EXPECT_EQ(PowersAfterRestart("POWER 100\nPOWER 28 200\n", 9), (std::vector<int>{9, 7, 9, 8}));
    EXPECT_EQ(PowersAfterRestart("POWER 3.5 10\n", 7), (std::vector<int>{7, 9, 7, 9}));
}

TEST_F(StartupTest, TheManualDateReadsCleanlyAndStays) {
    std::vector<std::string> rows;
    Platform.Keys.Push({Key::Space, Key::Ctrl('P')});
    Platform.Keys.OnEmpty = [&] {
        rows.push_back(ScreenText(2, 1, 9));
        if (rows.size() == 1) {
            Qso("W1AW", "CT");  // the state hint draws the log window's frame again
        } else {
            Platform.Keys.OnEmpty = nullptr;
            Exit();
        }
    };
    EXPECT_EQ(RunToEnd({"/cw", "/PC0217", "P"}), ExitConfirmed);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "+Feb 17 c");  // columns 2..8, then the "call" heading
    EXPECT_EQ(rows[1], "+Feb 17 c");
}

TEST_F(StartupTest, SavingShowsTheZonesOfTheEntryLinesBand) {
    auto last = test::MakeQso("W1AW", "CT", 3);  // 14 MHz: the entry line starts there
    auto bytes = last.Encode();
    test::WriteFile("Z.bin", std::string(bytes.begin(), bytes.end()));
    std::string title;
    Platform.Keys.Push({Key::Space, KeyCodeForChar('b'), 0x3000});  // 21 MHz, then Alt+B
    Platform.Keys.OnEmpty = [&] {
        title = ScreenText(5, 33, 80);
        Platform.Keys.OnEmpty = nullptr;
        Exit();
    };
    EXPECT_EQ(RunToEnd({"/cw", "Z"}), ExitConfirmed);
    EXPECT_NE(title.find("Zones 21MHz"), std::string::npos) << title;
}

TEST_F(StartupTest, TheCapsLockReminderEndsOnAKeyThatDoesNothingElseOrAfterThreeSeconds) {
    // A key: the reminder closes at once, and the key is not part of the log name.
    Platform.Keys.Caps = false;
    Platform.Keys.Push({KeyCodeForChar('X'), Key::Enter, Key::Space});
    Exit();
    EXPECT_EQ(RunToEnd({"/cw"}), ExitConfirmed);
    EXPECT_TRUE(FileExists("log.bin"));
    EXPECT_FALSE(FileExists("X.bin"));
    EXPECT_LT(Platform.Time.Ms, 3000u);

    // No key: it shows for three seconds.
    ResetLogFiles();
    ResetRunState();
    Platform.Time.Ms = 0;
    std::string shown;
    uint64_t closedAt = 0;
    Platform.Keys.OnEmpty = [&] {
        if (shown.empty()) {
            shown = ScreenText(9, 18, 58);
            return;  // no key: the reminder's wait runs out
        }
        closedAt = Platform.Time.Ms;
        Platform.Keys.OnEmpty = nullptr;
        Platform.Keys.Push({Key::Enter, Key::Space});
        Exit();
    };
    EXPECT_EQ(RunToEnd({"/cw"}), ExitConfirmed);
    EXPECT_NE(shown.find("CAPS"), std::string::npos) << shown;
    EXPECT_GE(closedAt, 3000u);
}

TEST_F(StartupTest, KeyerNoticesStartAtColumnOneWithoutAPause) {
    test::WriteFile("dak.cfg", "CWPORT COM3\nLANGUAGE EN\n");
    Platform.Sound.OpenFails = true;
    std::vector<std::string> rows;
    Platform.Keys.OnEmpty = [&] {  // at the log-name prompt
        for (int row = 12; row <= 13; ++row) rows.push_back(ScreenText(row));
        Platform.Keys.OnEmpty = nullptr;
        Platform.Keys.Push({Key::Enter, Key::Space});
        Exit();
    };
    EXPECT_EQ(RunToEnd({"/cw"}), ExitConfirmed);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rfind("No sound device for the sidetone", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind("CW port /dev/ttyS2 cannot be used", 0), 0u) << rows[1];
    // Only the pauses of the table and of the log's opening: no notice holds start-up.
    EXPECT_EQ(Platform.Time.SleptMs, 1800u);
}

// On phone without the voice memory x and z pulse the voice keyer's trigger, which only a
// printer port has: with a serial CWPORT the start-up screen says they do nothing.
TEST_F(StartupTest, ASerialKeyingPortOnPhoneTellsThatTheVoiceKeyerIsNotThere) {
    const std::string notice =
        "x and z do nothing: the voice keyer trigger is on a printer port only (LPT1..3).";
    struct Case {
        const char* Config;
        std::vector<std::string> Args;
        bool Told;
    } cases[] = {
        {"CWPORT COM1\n", {}, true},       {"CWPORT /dev/ttyUSB0\n", {}, true},
        {"CWPORT COM1\n", {"/cw"}, false},  // CW: x and z are the CQ loop and trigger as ever
        {"CWPORT LPT1\n", {}, false},      {"", {}, false},
    };
    for (const auto& c : cases) {
        test::WriteFile("dak.cfg", std::string(c.Config) + "LANGUAGE EN\n");
        ResetSettings();
        std::string screen;
        Platform.Keys.OnEmpty = [&] {  // at the log-name prompt
            for (int row = 12; row <= 23; ++row) screen += ScreenText(row) + "\n";
            Platform.Keys.OnEmpty = nullptr;
            Platform.Keys.Push({Key::Enter, Key::Space});
            Exit();
        };
        EXPECT_EQ(RunToEnd(c.Args), ExitConfirmed);
        EXPECT_EQ(screen.find(notice) != std::string::npos, c.Told) << c.Config << screen;
        std::remove("log.bin");
    }
}

TEST_F(StartupTest, FatalStartMessagesStayUntilAKeyOrThreeSeconds) {
    struct Case {
        const char* Name;
        const char* Tamr;  // nullptr: none
        bool LogIsADirectory;
        bool Key;
        int Status;
        std::string Message;
    } cases[] = {
        {"no tamr.dat", nullptr, false, false, ExitLoopEnded, "TAMR.DAT"},
        {"empty tamr.dat", "", false, false, ExitLoopEnded, "TAMR.DAT"},
        {"binary tamr.dat", "\x89PNG\r\n\x1a\n\x00\x01\xff\xfe,;,\x7f", false, true, ExitLoopEnded,
         "TAMR.DAT"},
        {"log cannot be opened", "real", true, false, ExitLogNotOpened, "\x83\x68"},
        {"log cannot be opened, a key", "real", true, true, ExitLogNotOpened, "\x83\x68"},
    };
    std::string real = ReadFile("tamr.dat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove("tamr.dat");
        if (c.Tamr) test::WriteFile("tamr.dat", std::string(c.Tamr) == "real" ? real : c.Tamr);
        if (c.LogIsADirectory) std::filesystem::create_directory("L.bin");
        ResetLogFiles();
        ResetRunState();
        ResetStateTable();
        Platform.Keys.Clear();
        Platform.Time.Ms = 0;
        Platform.Time.SleptMs = 0;
        if (c.Key) Platform.Keys.Push(Key::Space);
        int status = RunToEnd({"/cw", "L"});
        EXPECT_EQ(status, c.Status);
        std::string screen = test::ScreenBytes(1, 1, 80);
        for (int row = 2; row <= 25; ++row) screen += test::ScreenBytes(row, 1, 80);
        EXPECT_NE(screen.find(c.Message), std::string::npos);
        uint64_t shown = Platform.Time.Ms - Platform.Time.SleptMs;  // waited, not paused
        if (c.Key) {
            EXPECT_LT(shown, 3000u);
        } else {
            EXPECT_GE(shown, 3000u);
        }
        std::filesystem::remove_all("L.bin");
    }
}

TEST_F(StartupTest, TheLogIsFoundWhateverTheCaseOfItsName) {
    struct Case {
        const char* OnDisk;
        const char* Typed;  // at the prompt; nullptr: Given on the command line
        const char* Given;
        const char* Memo;  // the memo file beside the log
    } cases[] = {
        {"TEST.bin", "test", nullptr, "TEST.mem"},  // typed like the command line's TEST
        {"test.bin", nullptr, "test", "test.mem"},
        {"x.dat", nullptr, "X.DAT", "x.mem"},
        {"X.DAT", "x.dat", nullptr, "X.mem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.OnDisk);
        for (const auto& f : std::filesystem::directory_iterator("."))
            if (f.path().filename() != "tamr.dat") std::filesystem::remove(f.path());
        auto first = test::MakeQso("W1AW", "CT").Encode();
        test::WriteFile(c.OnDisk, std::string(first.begin(), first.end()));
        ResetLogFiles();
        ResetRunState();
        if (c.Typed) {
            Platform.Keys.Type(c.Typed);
            Platform.Keys.Push(Key::Enter);
        }
        Platform.Keys.Push(Key::Space);
        Qso("K2XX", "NY");
        Exit();
        std::vector<std::string> args{"/cw"};
        if (c.Given) args.push_back(c.Given);
        EXPECT_EQ(RunToEnd(args), ExitConfirmed);
        EXPECT_EQ(FileSize(c.OnDisk), 54u) << "the new QSO went elsewhere";
        EXPECT_TRUE(FileExists(c.Memo));
        int files = 0;
        for (const auto& f : std::filesystem::directory_iterator(".")) {
            (void)f;
            ++files;
        }
        EXPECT_EQ(files, 5) << "tamr.dat, the log, its .bak, .mem and .lock: no second log";
    }
}

}  // namespace
}  // namespace dak
