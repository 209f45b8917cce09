#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "core/CoreFixture.h"
#include "core/QsoLoop.h"
#include "geo/StateTable.h"
#include "platform/Exit.h"
#include "platform/KeyTranslator.h"
#include "platform/Text.h"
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
};

TEST_F(StartupTest, LogsQsosAndRotatesTheLogOnExit) {
    Platform.Keys.Caps = false;  // the reminder shows and passes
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
    EXPECT_GE(Platform.Time.SleptMs, 3000u);  // the Caps Lock reminder's pause
}

TEST_F(StartupTest, RestartShowsTheLogAndContinuesItsBandAndPower) {
    Platform.Keys.Push(Key::Space);
    Platform.Keys.Push(Key::Alt('Q'));         // an unbound key: the field goes on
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

TEST_F(StartupTest, ADamagedLastRecordLeavesTheNextQsoOnAContestBand) {
    QsoRecord damaged;
    damaged.SetCall("W1AW");
    damaged.SetExchange("CT");
    damaged.Band = 6;
    damaged.Power = 0xC3;
    auto bytes = damaged.Encode();
    test::WriteFile("D.bin", std::string(bytes.begin(), bytes.end()));
    Platform.Keys.Push(Key::Space);
    Qso("K3LR", "PA");
    Exit();
    EXPECT_EQ(RunToEnd({"D"}), ExitConfirmed);
    std::string log = ReadFile("D.bin");
    ASSERT_EQ(log.size(), 54u);
    auto next = QsoRecord::Decode(reinterpret_cast<const uint8_t*>(log.data()) + 27);
    EXPECT_EQ(next.CallText(), "K3LR      ");
    EXPECT_EQ(next.Band, 1);
    EXPECT_EQ(next.Power, 9);
    EXPECT_EQ(next.Points, 3);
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
        if (seen[n].Copy) EXPECT_EQ(seen[n].CopyBytes, log.substr(0, copied * QsoRecord::Size));
    }
    EXPECT_TRUE(FileExists("bk/T.mem"));
}

}  // namespace
}  // namespace dak
