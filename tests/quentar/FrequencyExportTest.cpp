// The radio's frequency from the logger to the contest files: a side file out of step with
// its log, and a QSO logged with a radio answering at 14025.3 kHz.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "FakeConsole.h"
#include "core/CoreFixture.h"
#include "core/QsoLoop.h"
#include "core/RigLink.h"
#include "formats/FrequencyFile.h"
#include "geo/StateTable.h"
#include "platform/Devices.h"
#include "platform/Exit.h"
#include "platform/KeyTranslator.h"
#include "platform/fake/FakeRig.h"
#include "quentar/Quentar.h"
#include "support/FormatReaders.h"

namespace dak {
namespace {

using test::MakeQso;
using test::ReadFile;
using test::WriteFile;

std::string Bin(const std::vector<QsoRecord>& records) {
    std::string bytes;
    for (const auto& r : records) {
        auto b = r.Encode();
        bytes.append(b.begin(), b.end());
    }
    return bytes;
}

std::string Side(const std::vector<std::pair<QsoRecord, uint32_t>>& entries) {
    std::string bytes;
    for (const auto& [r, hz] : entries) {
        auto e = EncodeFrequency(r, hz);
        bytes.append(e.begin(), e.end());
    }
    return bytes;
}

class FrequencyExport : public test::CoreTest {
  protected:
    test::FakeConsole Console;

    int Quentar(std::vector<std::string> args) { return RunQuentar(args, Console); }

    // The frequency field of every QSO: line and the FREQ of every ADIF and ADX record.
    void Exports(std::vector<std::string>& cabrillo, std::vector<std::string>& adi,
                 std::vector<std::string>& adx) {
        std::string error;
        auto log = test::ReadCabrillo(ReadFile("LOG.log"), error);
        ASSERT_EQ(error, "");
        for (const auto& q : log.Qsos) cabrillo.push_back(q[0]);
        auto adif = test::ReadAdif(ReadFile("LOG.adi"), error);
        ASSERT_EQ(error, "");
        for (auto& r : adif.Records) adi.push_back(r["FREQ"]);
        auto xml = test::ReadAdx(ReadFile("LOG.adx"), error);
        ASSERT_EQ(error, "");
        for (auto& r : xml.Records) adx.push_back(r["FREQ"]);
    }
};

TEST_F(FrequencyExport, QuentarTakesTheEntriesThatFitAndTheBandEdgeForTheRest) {
    std::vector<QsoRecord> log = {MakeQso("K1AA", "CT", 3, 100), MakeQso("K2BB", "NY", 3, 101),
                                  MakeQso("K3CC", "PA", 3, 102), MakeQso("K4DD", "TX", 3, 103)};
    WriteFile("LOG.bin", Bin(log));
    ASSERT_EQ(Quentar({"--text", "LOG"}), 0) << Console.Err;
    std::string textWithout = ReadFile("LOG.TXT");
    std::filesystem::remove("LOG.TXT");
    // K1AA has its frequency; K2BB was logged without a radio; the third entry is K4DD's,
    // out of place; K4DD has none, the side file ends before it.
    WriteFile("LOG.frq", Side({{log[0], 14025300}, {log[1], 0}, {log[3], 14031000}}));
    ASSERT_EQ(Quentar({"--cabrillo", "--adif", "--adx", "--text", "--year=2024", "--call=DL1TST",
                       "--lang=en", "LOG"}),
              0)
        << Console.Err;
    std::vector<std::string> cabrillo, adi, adx;
    Exports(cabrillo, adi, adx);
    EXPECT_EQ(cabrillo, (std::vector<std::string>{"14025", "14000", "14000", "14000"}));
    EXPECT_EQ(adi, (std::vector<std::string>{"14.0253", "14.000", "14.000", "14.000"}));
    EXPECT_EQ(adx, adi);
    EXPECT_EQ(ReadFile("LOG.TXT"), textWithout);  // the text log has no frequency column
    EXPECT_NE(Console.Out.find("LOG.frq: the radio's frequency for 1 of 4 QSOs"), std::string::npos)
        << Console.Out;
}

// The logger with a radio answering at 14025.3 kHz: the entry line follows it to 14 MHz and
// the QSO keeps its frequency; a second QSO, logged while the radio is on 30 m, and a third
// with no radio at all, have the band's edge.
TEST_F(FrequencyExport, AQsoLoggedWithTheRadioAt14025Point3ExportsItsFrequency) {
    std::filesystem::copy_file(std::string(DAK_SHIPPED_DATA) + "/tamr.dat", "tamr.dat");
    ResetStateTable();
    WriteFile("dak.cfg", "MYCALL DL1TST\nRIG 1\n");
    auto radio = std::make_shared<FakeRigState>();
    radio->Tune(14025300);
    UseFakeRig(radio);
    auto waitFor = [](auto done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return done();
    };
    auto qso = [&](const char* call, const char* exchange) {
        Platform.Keys.Type(call);
        Platform.Keys.Push(Key::Space);
        Platform.Keys.Type(exchange);
        Platform.Keys.Push(Key::Enter);
    };
    Platform.Keys.Push(Key::Space);  // the title popup
    int stage = 0;
    Platform.Keys.OnEmpty = [&] {
        auto& entry = dak::Run().CurrentQso;
        if (stage == 0 && entry.Band != 3) {
            // The radio thread's first reading has not come yet: a key that does nothing, so
            // the entry fields look again.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Platform.Keys.Push(Key::Alt('Q'));
            return;
        }
        if (stage == 0) {
            qso("W1AW", "CT");
        } else if (stage == 1) {
            // On the disk the moment it is logged, not only at the exit's rewrite.
            std::string bin = ReadFile("LOG.bin"), side = ReadFile("LOG.frq");
            EXPECT_EQ(MatchFrequencies(
                          {QsoRecord::Decode(reinterpret_cast<const uint8_t*>(bin.data()))}, side),
                      std::vector<uint32_t>{14025300});
            radio->Tune(10110000);
            EXPECT_TRUE(waitFor([] { return RigLink().Poller->Read().Hz == 10110000; }));
            qso("K2XX", "NY");
        } else {
            Platform.Keys.Push({Key::Alt('X'), Key::Space});
        }
        ++stage;
    };
    int status = 0;
    try {
        status = RunDak({"/cw", "LOG"});
    } catch (const ProgramExit& e) {
        status = e.Status;
    }
    Registry().Rig = nullptr;
    ResetRigLink();
    ASSERT_EQ(status, ExitConfirmed);
    ASSERT_EQ(stage, 3);
    EXPECT_EQ(FileSize("LOG.frq"), 2 * FrequencyEntrySize);

    // A third QSO from a run without the radio.
    ResetLogFiles();
    ResetRunState();
    WriteFile("dak.cfg", "MYCALL DL1TST\n");
    Platform.Keys.OnEmpty = nullptr;
    Platform.Keys.Push(Key::Space);
    qso("VE3EJ", "ON");
    Platform.Keys.Push({Key::Alt('X'), Key::Space});
    try {
        status = RunDak({"/cw", "LOG"});
    } catch (const ProgramExit& e) {
        status = e.Status;
    }
    ASSERT_EQ(status, ExitConfirmed);
    EXPECT_EQ(FileSize("LOG.frq"), 3 * FrequencyEntrySize);

    ASSERT_EQ(Quentar({"--cabrillo", "--adif", "--adx", "--year=2024", "LOG"}), 0) << Console.Err;
    std::vector<std::string> cabrillo, adi, adx;
    Exports(cabrillo, adi, adx);
    EXPECT_EQ(cabrillo, (std::vector<std::string>{"14025", "14000", "14000"}));
    EXPECT_EQ(adi, (std::vector<std::string>{"14.0253", "14.000", "14.000"}));
    EXPECT_EQ(adx, adi);
}

TEST_F(FrequencyExport, ALogWithoutARadioHasNoSideFileAndExportsAsBefore) {
    OpenWith({});
    for (auto& r : {MakeQso("W1AW", "CT", 2), MakeQso("K2XX", "NY", 4)}) {
        AppendQso(r);
        AddToQsoList(r);
    }
    RewriteLog();
    ResetLogFiles();
    EXPECT_FALSE(FileExists("LOG.frq"));
    EXPECT_FALSE(FileExists("LOG.frq.bak"));
    ASSERT_EQ(Quentar({"--cabrillo", "--adif", "--adx", "--year=2024", "--call=DL1TST", "LOG"}), 0);
    std::vector<std::string> cabrillo, adi, adx;
    Exports(cabrillo, adi, adx);
    EXPECT_EQ(cabrillo, (std::vector<std::string>{"7000", "21000"}));
    EXPECT_EQ(adi, (std::vector<std::string>{"7.000", "21.000"}));
    EXPECT_EQ(Console.Out.find(".frq"), std::string::npos);
}

}  // namespace
}  // namespace dak
