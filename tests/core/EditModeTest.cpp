// Edit mode on a logger in a temporary directory: walking and paging the log window, edits,
// inserts, deletes and band moves, with the file, the list and the score checked against
// each other after every command.
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "core/CoreFixture.h"
#include "core/EditMode.h"
#include "core/EntryHooks.h"
#include "core/MainScreen.h"
#include "core/Score.h"
#include "formats/FrequencyFile.h"
#include "geo/StateTable.h"
#include "platform/Exit.h"
#include "platform/KeyTranslator.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "support/QuentarClaim.h"

namespace dak {
namespace {

using test::MakeQso;
using test::ReadFile;
using test::ScreenText;

const char* const States[] = {"MA", "CT", "NY", "PA", "TX", "CA", "ON", "FL"};

// The time of the i-th QSO of a test log, a minute apart from 01:00.
int TimeOf(int i) { return 100 + i / 60 * 100 + i % 60; }

std::vector<QsoRecord> RecordsIn(const std::string& bytes) {
    std::vector<QsoRecord> records;
    for (size_t at = 0; at + QsoRecord::Size <= bytes.size(); at += QsoRecord::Size)
        records.push_back(QsoRecord::Decode(reinterpret_cast<const uint8_t*>(bytes.data() + at)));
    return records;
}

std::vector<QsoRecord> ListRecords() {
    std::vector<QsoRecord> records;
    for (const QsoNode& n : LogFiles().Qsos) records.push_back(n.Record);
    return records;
}

class EditModeTest : public test::CoreTest {
  protected:
    EditModeTest() {
        std::filesystem::copy_file(std::string(DAK_DATA_SOURCE) + "/tamr.dat", "tamr.dat");
        ResetStateTable();
        LoadStateTable();
        ResetEditMode();
    }

    // A log of count QSOs: K0, K1... in the states in turn, on 3.5 MHz unless told, a minute
    // apart from 01:00.
    void OpenLogOf(int count, int band = 1) {
        std::vector<QsoRecord> records;
        for (int i = 0; i < count; ++i)
            records.push_back(MakeQso("K" + std::to_string(i), States[i % 8], band, TimeOf(i)));
        dak::Run().ContestMode = 1;  // a CW log, opened as the logger opens it: with /CW
        OpenWith(records);
        EntryRecalculate();
        DrawMainScreen();
        SetTextWindow(2, 3, 31, 23);
        ShowRecentQsos();
        dak::Run().EntryRow = 21;
        dak::Run().ContestMode = 1;
        dak::Run().CurrentQso.Clear();
    }

    // Up from the callsign field starts edit mode; the keys follow; Esc leaves unless the
    // keys end edit mode themselves.
    void Edit(std::initializer_list<KeyCode> keys) {
        Platform.Keys.Push(keys);
        HandleFieldKey(dak::Run().CurrentQso, EntryField::Call, Key::Up);
    }

    // The call on log-window row r.
    std::string CallOnRow(int row) { return test::ScreenText(row + 2, 7, 16); }

    // What edit mode stands on when it next waits for a key; then Esc.
    struct Place {
        size_t Current;
        int Row;
        std::string TopCall;
    };
    Place PlaceAfter(std::initializer_list<KeyCode> keys) {
        Place seen{};
        Platform.Keys.OnEmpty = [&] {
            seen = {EditState().Current, dak::Run().EntryRow, CallOnRow(1)};
            Platform.Keys.OnEmpty = nullptr;
            Platform.Keys.Push(Key::Esc);
        };
        Edit(keys);
        return seen;
    }

    // The log file and the list hold the same records in the same order, and the score is
    // what the file's records give by the contest's rule: 3 points a QSO, each state once a
    // band.
    void ExpectInStep() {
        // The new-multiplier flags are the score's to set, in the list; the file keeps them
        // as they were written.
        auto withoutFlags = [](std::vector<QsoRecord> records) {
            for (auto& r : records) r.NewMult = 0;
            return records;
        };
        auto file = RecordsIn(ReadFile("LOG.bin"));
        ASSERT_EQ(withoutFlags(file), withoutFlags(ListRecords()));
        std::array<int, BandCount> qsos{};
        std::array<std::set<std::string>, BandCount> states{};
        for (const auto& r : file) {
            ++qsos[r.Band];
            states[r.Band].insert(std::string(r.ExchangeText()));
        }
        int64_t points = 0, mults = 0;
        for (int b = 0; b < BandCount; ++b) {
            EXPECT_EQ(Score().Contest.BandQsos[b], qsos[b]) << "band " << b;
            EXPECT_EQ(Score().Contest.BandMults[b], static_cast<int32_t>(states[b].size()))
                << "band " << b;
            points += 3 * qsos[b];
            mults += static_cast<int64_t>(states[b].size());
        }
        EXPECT_EQ(TotalScore(), points * mults);
    }
};

TEST_F(EditModeTest, WalkingAndPagingKeepTheCursorOnItsRow) {
    struct Case {
        int Count;
        std::vector<KeyCode> Keys;
        size_t Current;
        int Row;
        const char* TopCall;
    } cases[] = {
        {5, {}, 4, 20, "          "},
        {5, {Key::Up, Key::Up, Key::Up, 0x1910}, 0, 16, "          "},  // Ctrl+P is Up too
        {5, {Key::Up, Key::Up, Key::Up, Key::Up, Key::KeypadUp, Key::Home}, 0, 16, "          "},
        {5, {Key::Down, Key::PageUp, Key::PageDown}, 4, 20, "          "},
        {25, {}, 24, 20, "K5        "},
        {25, std::vector<KeyCode>(20, Key::Up), 4, 1, "K4        "},  // scrolled down by one
        {25, std::vector<KeyCode>(25, Key::Up), 0, 1, "K0        "},
        {25, {Key::Home, Key::Down, 0x310E}, 2, 3, "K0        "},  // Ctrl+N is Down too
        {45, {Key::PageUp}, 24, 20, "K5        "},
        {45, {Key::PageUp, Key::PageUp}, 19, 20, "K0        "},
        {45, {Key::PageUp, Key::PageUp, Key::PageDown, Key::PageDown}, 44, 20, "K25       "},
        {45, {Key::Home}, 0, 1, "K0        "},
        {45, {Key::Home, Key::PageDown, Key::Down}, 21, 2, "K20       "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Count << " QSOs, " << c.Keys.size() << " keys");
        ResetLogFiles();
        std::filesystem::remove("LOG.bin");
        OpenLogOf(c.Count);
        Place seen{};
        Platform.Keys.OnEmpty = [&] {
            seen = {EditState().Current, dak::Run().EntryRow, CallOnRow(1)};
            Platform.Keys.OnEmpty = nullptr;
            Platform.Keys.Push(Key::Esc);
        };
        for (KeyCode k : c.Keys) Platform.Keys.Push(k);
        HandleFieldKey(dak::Run().CurrentQso, EntryField::Call, Key::Up);
        EXPECT_EQ(seen.Current, c.Current);
        EXPECT_EQ(seen.Row, c.Row);
        EXPECT_EQ(seen.TopCall, c.TopCall);
        EXPECT_FALSE(Screen().EditMode);
        EXPECT_EQ(dak::Run().EntryRow, 21);
    }
}

TEST_F(EditModeTest, TheLineBeingEditedIsRedAndAnUnchangedEditWritesNothing) {
    OpenLogOf(5);
    std::string before = ReadFile("LOG.bin");
    std::string text, attrs;
    Platform.Keys.Push(Key::Up);
    Platform.Keys.Push(Key::Enter);
    Platform.Keys.OnEmpty = [&] {  // inside the callsign field of QSO 3 on row 19
        text = ScreenText(21, 2, 30);
        attrs = test::AttrText(21, 2, 30);
        Platform.Keys.OnEmpty = nullptr;
        Platform.Keys.Push({Key::Enter, Key::Esc});
    };
    std::vector<std::string> trace;
    TraceFileOps(&trace);
    HandleFieldKey(dak::Run().CurrentQso, EntryField::Call, Key::Up);
    TraceFileOps(nullptr);
    EXPECT_EQ(text, "0103 K3         599PA  3.5  e");
    // Every cell of the line on the red background.
    for (size_t i = 0; i + 1 < attrs.size(); i += 3) EXPECT_EQ(attrs[i], '4') << attrs;
    EXPECT_EQ(ReadFile("LOG.bin"), before);
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const std::string& op) { return op == "write LOG.bin"; }),
              0);
    EXPECT_EQ(test::AttrText(21, 2, 6), "0F 0F 0F 0F 0F");  // the highlight is gone afterwards
}

// In a log of both modes each QSO belongs to its own contest: an edit keeps its mode.
TEST_F(EditModeTest, AnEditedQsoOfTheOtherModeKeepsItsMode) {
    auto phone = MakeQso("K4", "GA", 1, 104);
    phone.Mode = 0;
    std::vector<QsoRecord> records;
    for (int i = 0; i < 4; ++i)
        records.push_back(MakeQso("K" + std::to_string(i), States[i], 1, 100 + i));
    records.push_back(phone);
    dak::Run().ContestMode = 1;
    OpenWith(records);
    EntryRecalculate();
    SetTextWindow(2, 3, 31, 23);
    ShowRecentQsos();
    Platform.Keys.Push({Key::Enter, KeyCodeForChar('s'), Key::Enter, Key::Esc});
    HandleFieldKey(dak::Run().CurrentQso, EntryField::Call, Key::Up);
    auto edited = RecordsIn(ReadFile("LOG.bin"))[4];
    EXPECT_EQ(edited.RcvdS, 0);  // the edit went in
    EXPECT_EQ(edited.Mode, 0);
    EXPECT_EQ(ListRecords()[4].Mode, 0);
}

TEST_F(EditModeTest, ChangingAnExchangeMovesTheMultiplierToTheNextQsoOfThatState) {
    // K0 MA, K1 CT, ..., K8 MA: K0 is the first MA on 3.5 MHz.
    OpenLogOf(9);
    ASSERT_EQ(ListRecords()[0].NewMult, 1);
    ASSERT_EQ(ListRecords()[8].NewMult, 0);
    std::vector<KeyCode> keys(8, Key::Up);
    keys.push_back(Key::Enter);
    keys.push_back(Key::Space);  // to the exchange field
    keys.push_back(Key::Delete);
    keys.push_back(Key::Delete);
    for (char c : std::string("ME")) keys.push_back(KeyCodeForChar(c));
    keys.push_back(Key::Enter);
    keys.push_back(Key::Esc);
    for (KeyCode k : keys) Platform.Keys.Push(k);
    HandleFieldKey(dak::Run().CurrentQso, EntryField::Call, Key::Up);
    auto records = ListRecords();
    EXPECT_EQ(records[0].ExchangeText(), "ME  ");
    EXPECT_EQ(records[0].NewMult, 1);
    EXPECT_EQ(records[8].NewMult, 1);  // now the first MA on the band
    ExpectInStep();
    EXPECT_FALSE(FileExists("LOG.bak"));  // an edit writes in place
}

TEST_F(EditModeTest, AMemoWrittenForALoggedQsoIsKeptWithIt) {
    OpenLogOf(3);
    Platform.Keys.Push({Key::Up, Key::Enter, Key::Alt('N')});
    Platform.Keys.Type("QSB");
    Platform.Keys.Push({Key::Enter, Key::Enter, Key::Esc});
    HandleFieldKey(dak::Run().CurrentQso, EntryField::Call, Key::Up);
    auto file = RecordsIn(ReadFile("LOG.bin"));
    EXPECT_EQ(file[1].MemoNo, 1);
    EXPECT_EQ(file[0].MemoNo, 0);
    std::string memo = ReadFile("LOG.mem");
    ASSERT_EQ(memo.size(), 256u);
    EXPECT_EQ(DecodeMemo(reinterpret_cast<const uint8_t*>(memo.data())), "QSB");
    ExpectInStep();
}

TEST_F(EditModeTest, InsertBeforeAQsoOrEscapeLeavingTheLogAsItWas) {
    OpenLogOf(3);
    std::string before = ReadFile("LOG.bin");
    // Before the first QSO, abandoned in the callsign field.
    Edit({Key::Up, Key::Up, Key::Insert, KeyCodeForChar('W'), Key::Esc, Key::Esc});
    EXPECT_EQ(ReadFile("LOG.bin"), before);
    EXPECT_EQ(CallOnRow(18), "K0        ");
    EXPECT_EQ(CallOnRow(20), "K2        ");
    // Before the second one, completed.
    Platform.Keys.Push({Key::Up, Key::Insert});
    Platform.Keys.Type("W1AW");
    Platform.Keys.Push(Key::Space);
    Platform.Keys.Type("NH");
    Platform.Keys.Push({Key::Enter, Key::Esc});
    HandleFieldKey(dak::Run().CurrentQso, EntryField::Call, Key::Up);
    auto records = ListRecords();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(TrimmedCall(records[1]), "W1AW");
    EXPECT_EQ(records[1].TimeHhmm, 101);  // the time and the rest of the QSO it stands before
    EXPECT_EQ(records[1].Band, 1);
    EXPECT_EQ(ReadFile("LOG.bak"), before);
    ExpectInStep();
    EXPECT_EQ(CallOnRow(19), "K1        ");
    EXPECT_EQ(CallOnRow(18), "W1AW      ");
}

TEST_F(EditModeTest, DeletingTheOnlyTheFirstTheLastOrAMiddleQso) {
    OpenLogOf(1);
    Edit({Key::Delete, Key::Space});  // confirmed: the log is empty and edit mode ends
    EXPECT_EQ(FileSize("LOG.bin"), 0u);
    EXPECT_EQ(LogFiles().Qsos.Count(), 0u);
    EXPECT_TRUE(LogFiles().Qsos.Empty());
    EXPECT_EQ(dak::Run().EntryRow, 21);
    EXPECT_FALSE(Screen().EditMode);
    EXPECT_EQ(CallOnRow(20), "          ");

    ResetLogFiles();
    std::filesystem::remove("LOG.bin");
    OpenLogOf(25);
    std::string before = ReadFile("LOG.bin");
    Edit({Key::Delete, Key::Esc, Key::Esc});  // Esc at the question: nothing
    EXPECT_EQ(ReadFile("LOG.bin"), before);
    // A middle QSO: K19 on row 15 (Ctrl+Y deletes too). The cursor stays on its row, now on
    // K18; the rows above move down, and row 1 shows K4, which came into view.
    auto seen = PlaceAfter({Key::Up, Key::Up, Key::Up, Key::Up, Key::Up, 0x1519, Key::Space});
    EXPECT_EQ(seen.Current, 18u);
    EXPECT_EQ(seen.Row, 15);
    EXPECT_EQ(seen.TopCall, "K4        ");
    ExpectInStep();
    auto calls = [] {
        std::vector<std::string> c;
        for (const auto& r : ListRecords()) c.push_back(TrimmedCall(r));
        return c;
    };
    auto left = calls();
    EXPECT_EQ(left.size(), 24u);
    EXPECT_EQ(std::count(left.begin(), left.end(), "K19"), 0);
    EXPECT_FALSE(FileExists("LOG.bak"));  // a delete keeps the backup's meaning
    // The last, then the first.
    Edit({Key::Delete, Key::Space, Key::Esc});
    EXPECT_EQ(calls().back(), "K23");
    Edit({Key::Home, Key::Delete, Key::Space, Key::Esc});
    EXPECT_EQ(calls().front(), "K1");
    EXPECT_EQ(calls().size(), 22u);
    ExpectInStep();
    EXPECT_FALSE(FileExists("LOG.bin.tmp"));
}

TEST_F(EditModeTest, MiddleDeleteRedrawsTheLogWindowAsAGoldenScreen) {
    OpenLogOf(6);
    std::vector<std::string> window;
    Platform.Keys.Push({Key::Up, Key::Up, Key::Delete, Key::Space});
    Platform.Keys.OnEmpty = [&] {
        for (int row = 14; row <= 20; ++row) window.push_back(ScreenText(row + 2, 2, 31));
        Platform.Keys.OnEmpty = nullptr;
        Platform.Keys.Push(Key::Esc);
    };
    HandleFieldKey(dak::Run().CurrentQso, EntryField::Call, Key::Up);
    const std::vector<std::string> expected = {
        "                              ",  //
        "                              ",  // row 15: K0 moved down from it
        "0100 K0         599MA  3.5  e ",  //
        "0101 K1         599CT  3.5  e ",  //
        "0102 K2         599NY  3.5  e ",  // row 18: the cursor, on the QSO before K3
        "0104 K4         599TX  3.5  e ",  //
        "0105 K5         599CA  3.5  e ",  //
    };
    EXPECT_EQ(window, expected);
}

TEST_F(EditModeTest, BandChangeMovesTheQsoAndAllAfterItAndKeepsTheOldLogAsBackup) {
    OpenLogOf(30);
    std::string before = ReadFile("LOG.bin");
    // The tenth QSO is 20 up from the last; the menu starts on the item last chosen (none:
    // the first), four Downs give 21 MHz.
    std::vector<KeyCode> keys(20, Key::Up);
    keys.push_back(KeyCodeForChar('b'));
    for (int i = 0; i < 4; ++i) keys.push_back(Key::Down);
    keys.push_back(Key::Enter);
    keys.push_back(Key::Esc);
    for (KeyCode k : keys) Platform.Keys.Push(k);
    HandleFieldKey(dak::Run().CurrentQso, EntryField::Call, Key::Up);
    auto records = ListRecords();
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].Band, i >= 9 ? 4 : 1) << i;
    EXPECT_EQ(ReadFile("LOG.bak"), before);
    ExpectInStep();
    // Esc in the menu changes nothing.
    std::string after = ReadFile("LOG.bin");
    Edit({KeyCodeForChar('b'), Key::Esc, Key::Esc});
    EXPECT_EQ(ReadFile("LOG.bin"), after);
}

// A long random run of every command on a 300-QSO log, the file, the list and the score
// checked after each.
TEST_F(EditModeTest, RandomCommandsKeepFileListAndScoreInStep) {
    OpenLogOf(300);
    std::mt19937 random(20260217);
    int inserted = 0, commands = 0;
    auto pushCommand = [&] {
        auto& keys = Platform.Keys;
        switch (random() % 12) {
            case 0:
                keys.Push(Key::Up);
                break;
            case 1:
                keys.Push(Key::Down);
                break;
            case 2:
                keys.Push(Key::PageUp);
                break;
            case 3:
                keys.Push(Key::PageDown);
                break;
            case 4:
                keys.Push(Key::Home);
                break;
            case 5:  // a changed report and maybe band
                keys.Push({Key::Enter, KeyCodeForChar('s')});
                if (random() % 2) keys.Push(KeyCodeForChar('b'));
                keys.Push(Key::Enter);
                break;
            case 6:
                keys.Push({Key::Enter, KeyCodeForChar('s'), Key::Esc});
                break;
            case 7:
                keys.Push(Key::Insert);
                keys.Type("N" + std::to_string(inserted++) + "X");
                keys.Push(Key::Space);
                keys.Type(States[random() % 8]);
                keys.Push(Key::Enter);
                break;
            case 8:
                keys.Push({Key::Delete, Key::Space});
                break;
            case 9:
                keys.Push({Key::Delete, Key::Esc});
                break;
            case 10: {
                keys.Push(KeyCodeForChar('b'));
                int downs = static_cast<int>(random() % 6);
                for (int i = 0; i < downs; ++i) keys.Push(Key::Down);
                keys.Push(random() % 5 ? Key::Enter : Key::Esc);
                break;
            }
            default:
                keys.Push(Key::Up);
                break;
        }
    };
    Platform.Keys.OnEmpty = [&] {
        ExpectInStep();
        // The DATA window's score is the one the Cabrillo file claims for the same log.
        EXPECT_EQ(TotalScore(), test::QuentarClaim("LOG", false));
        if (HasFailure() || ++commands > 400) {
            Platform.Keys.OnEmpty = nullptr;
            Platform.Keys.Push(Key::Esc);
            return;
        }
        pushCommand();
    };
    HandleFieldKey(dak::Run().CurrentQso, EntryField::Call, Key::Up);
    EXPECT_GT(commands, 400);
    ExpectInStep();
    EXPECT_GT(inserted, 10);
}

// The same on a log whose QSOs all have their frequency: after every command the side
// file holds one entry per record of the log, each the frequency the QSO was logged with
// and written for that record, except where the QSO left its band (or came by an insert),
// which has none.
TEST_F(EditModeTest, RandomCommandsKeepTheSideFileInStepWithTheLog) {
    std::string side;
    for (int i = 0; i < 300; ++i) {
        auto e = EncodeFrequency(MakeQso("K" + std::to_string(i), States[i % 8], 1, TimeOf(i)),
                                 3500000u + 1000u * static_cast<uint32_t>(i) + 7u);
        side.append(e.begin(), e.end());
    }
    test::WriteFile("LOG.frq", side);
    OpenLogOf(300);
    std::map<std::string, uint32_t> expected;
    std::map<std::string, int> band;
    for (int i = 0; i < 300; ++i) {
        expected["K" + std::to_string(i)] = 3500000u + 1000u * static_cast<uint32_t>(i) + 7u;
        band["K" + std::to_string(i)] = 1;
    }
    // A callsign edited in place keeps the QSO's frequency under its new name.
    std::string renamed;
    size_t renamedAt = 0;
    auto expectSideFileInStep = [&] {
        auto file = RecordsIn(ReadFile("LOG.bin"));
        if (!renamed.empty() && renamedAt < file.size()) {
            std::string now = TrimmedCall(file[renamedAt]);
            if (now != renamed && !band.count(now)) {
                expected[now] = expected[renamed];
                band[now] = band[renamed];
            }
        }
        renamed.clear();
        std::string frq = ReadFile("LOG.frq");
        ASSERT_EQ(frq.size(), file.size() * FrequencyEntrySize);
        std::vector<uint32_t> want;
        ASSERT_EQ(LogFiles().Qsos.Count(), file.size());
        for (size_t i = 0; i < file.size(); ++i) {
            const QsoNode& node = LogFiles().Qsos[i];
            std::string call = TrimmedCall(file[i]);
            if (!band.count(call)) expected[call] = 0;  // inserted: logged without a radio
            if (band.count(call) && band[call] != file[i].Band) expected[call] = 0;
            band[call] = file[i].Band;
            auto entry = EncodeFrequency(file[i], expected[call]);
            ASSERT_EQ(frq.substr(i * FrequencyEntrySize, FrequencyEntrySize),
                      std::string(entry.begin(), entry.end()))
                << "entry " << i << " " << call;
            ASSERT_EQ(node.FrequencyHz, expected[call]) << call;
            want.push_back(expected[call]);
        }
        EXPECT_EQ(MatchFrequencies(file, frq), want);
    };
    std::mt19937 random(20261220);
    int commands = 0, firsts = 0, lasts = 0, middles = 0, moves = 0, edits = 0, inserts = 0;
    int renames = 0, deletedWithFrequency = 0;  // of QSOs that still had their frequency
    auto pushCommand = [&] {
        auto& keys = Platform.Keys;
        size_t current = EditState().Current, count = LogFiles().Qsos.Count();
        int pick = static_cast<int>(random() % 24);
        auto hasFrequency = [&] { return expected[TrimmedCall(ListRecords()[current])] != 0; };
        auto toTheLast = [&] {
            for (int i = 0; i < 20; ++i) keys.Push({Key::PageDown, Key::Down});
        };
        if (pick < 3) {
            keys.Push(Key::Up);
        } else if (pick < 5) {
            keys.Push(Key::Down);
        } else if (pick < 6) {
            keys.Push(random() % 2 ? Key::PageUp : Key::PageDown);
        } else if (pick < 7) {
            keys.Push(Key::Home);
        } else if (pick < 10) {  // a changed report, and maybe the band
            keys.Push({Key::Enter, KeyCodeForChar('s')});
            if (random() % 2) keys.Push(KeyCodeForChar('b'));
            keys.Push(Key::Enter);
            ++edits;
        } else if (pick < 14) {  // a new callsign for the QSO
            keys.Push({Key::Enter, KeyCodeForChar('Q'), Key::Enter});
            renamed = TrimmedCall(ListRecords()[current]);
            renamedAt = current;
            renames += hasFrequency();
        } else if (pick < 17) {
            keys.Push(Key::Insert);
            keys.Type("N" + std::to_string(inserts++) + "X");
            keys.Push(Key::Space);
            keys.Type(States[random() % 8]);
            keys.Push(Key::Enter);
        } else if (pick < 20) {
            keys.Push({Key::Delete, Key::Space});
            if (count > 1) ++(current == 0 ? firsts : current + 1 == count ? lasts : middles);
            deletedWithFrequency += hasFrequency();
        } else if (pick < 21) {  // the last QSO deleted
            toTheLast();
            keys.Push({Key::Delete, Key::Space});
            ++lasts;
        } else if (pick < 22) {
            // The band of the last few QSOs, as when the operator forgot to turn the band
            // switch: the QSO this many up from the last and all after it.
            toTheLast();
            int ups = static_cast<int>(random() % 5);
            for (int i = 0; i < ups; ++i) keys.Push(Key::Up);
            keys.Push(KeyCodeForChar('b'));
            int downs = static_cast<int>(random() % 6);
            for (int i = 0; i < downs; ++i) keys.Push(Key::Down);
            keys.Push(Key::Enter);
            ++moves;
        } else {
            keys.Push({Key::Delete, Key::Esc});
        }
    };
    Platform.Keys.OnEmpty = [&] {
        expectSideFileInStep();
        if (HasFailure() || ++commands > 300 || !Screen().EditMode) {
            Platform.Keys.OnEmpty = nullptr;
            Platform.Keys.Push(Key::Esc);
            return;
        }
        pushCommand();
    };
    HandleFieldKey(dak::Run().CurrentQso, EntryField::Call, Key::Up);
    EXPECT_GT(commands, 300);
    expectSideFileInStep();
    EXPECT_GT(firsts, 0);
    EXPECT_GT(lasts, 0);
    EXPECT_GT(middles, 0);
    EXPECT_GT(moves, 5);
    EXPECT_GT(edits, 20);
    EXPECT_GT(inserts, 20);
    EXPECT_GT(renames, 3);
    EXPECT_GT(deletedWithFrequency, 3);
    int kept = 0;
    for (const QsoNode& n : LogFiles().Qsos) kept += n.FrequencyHz != 0;
    EXPECT_GT(kept, 200);
}

TEST_F(EditModeTest, AFailingWriteDuringABandChangeLeavesALogThatHoldsEveryQso) {
    OpenLogOf(30);
    std::string before = ReadFile("LOG.bin");
    Platform.Keys.Push({KeyCodeForChar('b'), Key::Down, Key::Enter});
    std::vector<std::string> trace;
    TraceFileOps(&trace);
    int status = 0;
    try {
        InjectFileFault(3, ENOSPC);  // the sync of the old log, the new log's create, its write
        HandleFieldKey(dak::Run().CurrentQso, EntryField::Call, Key::Up);
    } catch (const ProgramExit& e) {
        status = e.Status;
        EXPECT_NE(e.Message.find("LOG.bin still holds the log as it was"), std::string::npos)
            << e.Message;
    }
    InjectFileFault(0, 0);
    TraceFileOps(nullptr);
    EXPECT_EQ(status, ExitIoError);
    EXPECT_EQ(trace.back(), "write LOG.bin.tmp");
    EXPECT_EQ(ReadFile("LOG.bin"), before);
}

TEST(RecordsEqual, ComparesWhatAnOperatorCanChangeButNotModeOrNewMult) {
    QsoRecord a = MakeQso("W1AW", "CT");
    struct Change {
        const char* Field;
        void (*Apply)(QsoRecord&);
        bool StaysEqual;
    } changes[] = {
        {"Mode", [](QsoRecord& r) { r.Mode = 0; }, true},
        {"NewMult", [](QsoRecord& r) { r.NewMult = 1; }, true},
        {"Call", [](QsoRecord& r) { r.SetCall("W1AX"); }, false},
        {"Exchange", [](QsoRecord& r) { r.SetExchange("MA"); }, false},
        {"TimeHhmm", [](QsoRecord& r) { r.TimeHhmm = 1201; }, false},
        {"Power", [](QsoRecord& r) { r.Power = 3; }, false},
        {"RcvdS", [](QsoRecord& r) { r.RcvdS = 5; }, false},
        {"Band", [](QsoRecord& r) { r.Band = 2; }, false},
        {"Day", [](QsoRecord& r) { r.Day = 18; }, false},
        {"Month", [](QsoRecord& r) { r.Month = 3; }, false},
        {"Cq", [](QsoRecord& r) { r.Cq = 1; }, false},
        {"Points", [](QsoRecord& r) { r.Points = 0; }, false},
        {"MemoNo", [](QsoRecord& r) { r.MemoNo = 4; }, false},
    };
    for (const auto& c : changes) {
        QsoRecord b = a;
        c.Apply(b);
        EXPECT_EQ(RecordsEqual(a, b), c.StaysEqual) << c.Field;
    }
}

}  // namespace
}  // namespace dak
