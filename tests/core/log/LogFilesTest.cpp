#include <sys/stat.h>

#include <cerrno>

#include "core/CoreFixture.h"
#include "formats/SystemTexts.h"
#include "platform/Exit.h"
#include "platform/KeyTranslator.h"
#include "platform/Text.h"
#include "screen/Notes.h"
#include "screen/Popups.h"

namespace dak {
namespace {

using test::CoreTest;
using test::MakeQso;
using test::ReadFile;
using test::ScreenText;

TEST(QsoRecord, EncodesTheExactLayout) {
    QsoRecord r = MakeQso("W1AW", "CT", 3, 7);
    r.MemoNo = 0x0102;
    r.Cq = 1;
    r.NewMult = 1;
    auto b = r.Encode();
    const uint8_t expected[27] = {2,   17,  7,   0,   'W', '1', 'A', 'W', ' ',
                                  ' ', ' ', ' ', ' ', ' ', 8,   'C', 'T', ' ',
                                  ' ', 3,   1,   9,   3,   1,   2,   1,   1};
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.end()),
              std::vector<uint8_t>(expected, expected + 27));
    EXPECT_EQ(QsoRecord::Decode(b.data()), r);
}

TEST(QsoList, TrimmedAndBaseCalls) {
    struct Case {
        const char* Call;
        const char* Trimmed;
        const char* Base;
    } cases[] = {
        {"W1AW/7", "W1AW/7", "W1AW"},          // a suffix after a four-character call goes
        {"VE3/W1AW", "VE3/W1AW", "VE3/W1AW"},  // a "/" at position 4 is a prefix
        {"K1A/P", "K1A/P", "K1A/P"},          {"JA1ABC/W6", "JA1ABC/W6", "JA1ABC"},
        {"W1AW X", "W1AW", "W1AW"},
    };
    for (const auto& c : cases) {
        QsoRecord r;
        r.SetCall(c.Call);
        EXPECT_EQ(TrimmedCall(r), c.Trimmed);
        EXPECT_EQ(BaseCall(TrimmedCall(r)), c.Base);
    }
}

TEST_F(CoreTest, NewLogIsCreatedAndReported) {
    OpenWith({});
    EXPECT_TRUE(FileExists("LOG.bin"));
    EXPECT_TRUE(FileExists("LOG.mem"));
    EXPECT_EQ(
        test::ScreenBytes(8, 2, 1 + static_cast<int>(Sjis("このファイルは存在しません。").size())),
        Sjis("このファイルは存在しません。"));
    AppendQso(MakeQso("W1AW", "CT"));
    EXPECT_EQ(FileSize("LOG.bin"), 27u);
}

TEST_F(CoreTest, LogThatCannotBeOpenedEndsWithStatus9) {
    ::mkdir("LOG.bin", 0755);  // a directory where the log should be
    LogFiles().LogName = "LOG";
    BindLogFile();
    try {
        OpenLog();
        FAIL() << "OpenLog returned";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.Status, 9);
        EXPECT_EQ(e.Message, "dak: cannot open the log file LOG.bin: Is a directory");
    }
    EXPECT_EQ(test::ScreenBytes(8, 2, 1 + static_cast<int>(Sjis("ドライブエラーです。").size())),
              Sjis("ドライブエラーです。"));
}

TEST_F(CoreTest, LogNameWithExtensionKeepsItAndDerivedNamesDropIt) {
    LogFiles().LogName = "x.dat";
    BindLogFile();
    EXPECT_EQ(LogFiles().LogFileName, "x.dat");
    EXPECT_EQ(BackupFileName(), "x.bak");
    EXPECT_EQ(MemoFileName(), "x.mem");
    LogFiles().LogName = std::string(255, 'L');
    BindLogFile();
    EXPECT_EQ(LogFiles().LogFileName.size(), 259u);
    // Too long for the file system: reported as a log that cannot be opened.
    EXPECT_THROW(OpenLog(), ProgramExit);
}

TEST_F(CoreTest, HalfRecordAtTheEndIsSetAside) {
    Texts().Lang = Language::English;  // the notice is read in English here
    auto a = MakeQso("W1AW", "CT").Encode();
    auto b = MakeQso("K2XX", "NY").Encode();
    std::string bytes(a.begin(), a.end());
    bytes.append(b.begin(), b.end());
    bytes += "HALF!";
    test::WriteFile("LOG.bin", bytes);
    OpenWith({});
    EXPECT_EQ(FileSize("LOG.bin"), 54u);
    EXPECT_EQ(ReadFile("LOG.bin.partial"), "HALF!");
    EXPECT_EQ(LogFiles().Qsos.Count(), 2u);
    EXPECT_NE(LogFiles().StartNotice.find("5 bytes"), std::string::npos);
    AppendQso(MakeQso("W3AB", "PA"));
    EXPECT_EQ(FileSize("LOG.bin"), 81u);
    EXPECT_EQ(ReadLogRecord(2).CallText().substr(0, 4), "W3AB");
}

TEST_F(CoreTest, RecentQsosFillTheLogWindowFromTheBottom) {
    std::vector<QsoRecord> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(MakeQso("W" + std::to_string(i) + "AA", "CT", 1, 100 + i));
    OpenWith(five);
    ShowRecentQsos();
    EXPECT_EQ(ScreenText(17, 2, 30), std::string(29, ' '));
    EXPECT_EQ(ScreenText(18, 2, 30), "0100 W0AA       599CT  3.5  e");
    EXPECT_EQ(ScreenText(22, 2, 30), "0104 W4AA       599CT  3.5  e");
    EXPECT_EQ(test::AttrText(18, 18, 20), "0B 0B 0B");
}

TEST_F(CoreTest, TwentyFiveQsosShowTheLastTwenty) {
    std::vector<QsoRecord> many;
    for (int i = 0; i < 25; ++i) many.push_back(MakeQso("K" + std::to_string(i), "MA", 2, i));
    OpenWith(many);
    ShowRecentQsos();
    EXPECT_EQ(ScreenText(3, 2, 12), "0005 K5    ");
    EXPECT_EQ(ScreenText(22, 2, 12), "0024 K24   ");
}

TEST_F(CoreTest, SaveTwiceLeavesBackupEqualToLog) {
    OpenWith({MakeQso("W1AW", "CT"), MakeQso("K2XX", "NY")});
    SaveLog(LogFiles().LastQso);
    SaveLog(LogFiles().LastQso);
    EXPECT_EQ(ReadFile("LOG.bak"), ReadFile("LOG.bin"));
    EXPECT_EQ(FileSize("LOG.bin"), 54u);
    EXPECT_EQ(PopupDepth(), 0);
    AppendQso(MakeQso("W3AB", "PA"));  // the reopened log appends at its end
    EXPECT_EQ(FileSize("LOG.bin"), 81u);
}

TEST_F(CoreTest, MemoEditsAppendOnlyWhenTheTextChanges) {
    OpenWith({});
    QsoRecord r = MakeQso("W1AW", "CT");
    Platform.Keys.Type("HELLO");
    Platform.Keys.Push(Key::Enter);
    EditMemo(r);
    EXPECT_EQ(r.MemoNo, 1);
    EXPECT_EQ(FileSize("LOG.mem"), 256u);
    Platform.Keys.Push(Key::Enter);  // unchanged
    EditMemo(r);
    EXPECT_EQ(FileSize("LOG.mem"), 256u);
    Platform.Keys.Push(
        {Key::Ctrl('A'), Key::Delete, Key::Delete, Key::Delete, Key::Delete, Key::Delete});
    // Delete on the last character blanks it, so the text is one blank, not empty.
    Platform.Keys.Push({Key::Backspace, Key::Enter});
    EditMemo(r);
    EXPECT_EQ(r.MemoNo, 2);
    std::string memo = ReadFile("LOG.mem");
    ASSERT_EQ(memo.size(), 512u);
    EXPECT_EQ(DecodeMemo(reinterpret_cast<const uint8_t*>(memo.data())), "HELLO");
    EXPECT_EQ(PopupDepth(), 0);
}

TEST_F(CoreTest, AMemoKeepsEveryPrintableCharacterAndTheHalfWidthKatakana) {
    OpenWith({});
    std::string all;
    for (int c = 0x20; c <= 0x7E; ++c) all += static_cast<char>(c);
    // The memos as typed: a comma among words, printable ASCII in two memos (it is longer
    // than one), and half-width katakana as the kana keys give them (A1..DF).
    const std::vector<std::vector<KeyCode>> memos = {
        {}, {}, {}, {0x00B1, 0x00DF, 0x00A1, KeyCodeForChar('7')}};
    const std::string texts[] = {"big signal, asked QSY", all.substr(0, 64), all.substr(64),
                                 "\xB1\xDF\xA1"
                                 "7"};
    for (size_t i = 0; i < 4; ++i) {
        QsoRecord r = MakeQso("W1AW", "CT");
        if (memos[i].empty()) {
            Platform.Keys.Type(texts[i]);
        } else {
            for (KeyCode k : memos[i]) Platform.Keys.Push(k);
        }
        Platform.Keys.Push(Key::Enter);
        EditMemo(r);
        ASSERT_EQ(r.MemoNo, static_cast<int>(i + 1));
        std::string file = ReadFile("LOG.mem");
        ASSERT_EQ(file.size(), 256 * (i + 1));
        EXPECT_EQ(DecodeMemo(reinterpret_cast<const uint8_t*>(file.data()) + 256 * i), texts[i]);
    }
}

TEST_F(CoreTest, MemoNumberBeyondTheFileIsReported) {
    OpenWith({});
    QsoRecord r = MakeQso("W1AW", "CT");
    r.MemoNo = 5;
    std::string seen;
    Platform.Keys.OnEmpty = [&] {
        seen = test::ScreenBytes(9, 4,
                                 3 + static_cast<int>(Sjis("メモデータがおかしいです。").size()));
        Platform.Keys.Push(Key::Space);
    };
    EditMemo(r);
    EXPECT_EQ(seen, Sjis("メモデータがおかしいです。"));
    EXPECT_EQ(r.MemoNo, 5);
    EXPECT_EQ(PopupDepth(), 0);
}

TEST_F(CoreTest, BackupCopyWritesBothFilesOrReportsTheDisk) {
    OpenWith({MakeQso("W1AW", "CT")});
    EXPECT_FALSE(BackupCopy());  // no backup directory: nothing
    EXPECT_EQ(PopupDepth(), 0);
    ::mkdir("bk", 0755);
    Settings().BackupDir = "bk/";
    EXPECT_TRUE(BackupCopy());
    EXPECT_EQ(ReadFile("bk/LOG.bin"), ReadFile("LOG.bin"));
    EXPECT_TRUE(FileExists("bk/LOG.mem"));
    // A failed copy is a note, never a popup that waits: the key typed next (the first
    // letter of the next callsign) stays for the entry line.
    Texts().Lang = Language::English;
    Settings().BackupDir = "missing/";
    bool waited = false;
    Platform.Keys.OnEmpty = [&] { waited = true; };
    Platform.Keys.Push(KeyCodeForChar('V'));
    EXPECT_FALSE(BackupCopy());
    EXPECT_FALSE(waited);
    ASSERT_TRUE(Platform.Keys.KeyReady());
    EXPECT_EQ(Platform.Keys.ReadKey(), KeyCodeForChar('V'));
    EXPECT_EQ(PopupDepth(), 0);
    ASSERT_FALSE(Notes().Recent.empty());
    EXPECT_EQ(Notes().Recent.back().Kind, NoteKind::Alert);
    EXPECT_EQ(Notes().Recent.back().Text,
              "BAK copy failed: no folder (missing/LOG.bin.tmp: No such file or directory)");
    EXPECT_EQ(FileSize("LOG.bin"), 27u);
}

TEST_F(CoreTest, DeletingTheEndsKeepsFileAndListInStep) {
    OpenWith({MakeQso("W1AA", "CT"), MakeQso("W2BB", "NY"), MakeQso("W3CC", "PA")});
    DeleteFirstQso();
    EXPECT_EQ(LogFiles().Qsos.Count(), 2u);
    EXPECT_EQ(TrimmedCall(LogFiles().Qsos[0].Record), "W2BB");
    EXPECT_EQ(FileSize("LOG.bin"), 54u);
    DeleteLastQso(1);
    EXPECT_EQ(LogFiles().Qsos.Count(), 1u);
    EXPECT_EQ(TrimmedCall(LogFiles().Qsos[0].Record), "W2BB");
    EXPECT_EQ(FileSize("LOG.bin"), 27u);
    AddToQsoList(MakeQso("W4DD", "FL"));
    ASSERT_EQ(LogFiles().Qsos.Count(), 2u);
    EXPECT_EQ(TrimmedCall(LogFiles().Qsos[1].Record), "W4DD");
}

TEST_F(CoreTest, FailedWriteEndsWithTheIoReport) {
    OpenWith({});
    InjectFileFault(2, ENOSPC);  // the seek passes, the write fails
    try {
        AppendQso(MakeQso("W1AW", "CT"));
        FAIL() << "append succeeded";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.Status, ExitIoError);
        EXPECT_NE(e.Message.find("dak: I/O error: write LOG.bin:"), std::string::npos) << e.Message;
    }
    InjectFileFault(0, 0);
}

TEST_F(CoreTest, FlushPolicyCommitsEveryNthQso) {
    OpenWith({});
    LogFiles().FlushEvery = 5;
    for (int i = 0; i < 4; ++i) AppendQso(MakeQso("W1AW", "CT"));
    EXPECT_EQ(LogFiles().FlushCounter, 4);
    AppendQso(MakeQso("W1AW", "CT"));
    EXPECT_EQ(LogFiles().FlushCounter, 0);
    EXPECT_EQ(FileSize("LOG.bin"), 135u);
}

}  // namespace
}  // namespace dak
