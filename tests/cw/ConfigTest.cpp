// dak.cfg: the line format, every keyword's rules, and what ReadConfig does afterwards.
#include <functional>

#include "KeyerFixture.h"
#include "cw/Config.h"
#include "cw/Keyer.h"
#include "cw/MorseTable.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "platform/Devices.h"
#include "platform/Text.h"
#include "support/ScreenText.h"

namespace dak::test {
namespace {

class Config : public KeyerFixture {};

// Values that a line does not set stay at 35, 50, 15, 10 and -9. WPM and CQMAX are cut to the low
// byte before they are judged: 316 is 256 + 60 and gives 60, while 256 gives 0, which is refused
// and leaves the default.
TEST_F(Config, NumbersAndTheirRanges) {
    struct Case {
        const char* Line;
        int Wpm, Weight, RepeatMax, BackupEvery, TimeLag;
    } cases[] = {
        {"WPM 30", 30, 50, 15, 10, -9},
        {"WPM 30 ; fast", 35, 50, 15, 10, -9},  // the value ends in a blank: no number
        {"wpm\t\t 25", 25, 50, 15, 10, -9},
        {"WPM 316", 60, 50, 15, 10, -9},  // the low byte
        {"WPM 256", 35, 50, 15, 10, -9},
        {"WPM x", 35, 50, 15, 10, -9},
        {"WEIGHT 0", 35, 50, 15, 10, -9},
        {"WEIGHT 100", 35, 50, 15, 10, -9},
        {"WEIGHT 60", 35, 60, 15, 10, -9},
        {"CQMAX 511", 35, 50, 255, 10, -9},
        {"CQMAX 256", 35, 50, 15, 10, -9},
        {"SAVE 5", 35, 50, 15, 5, -9},
        {"SAVE 0", 35, 50, 15, 10, -9},
        {"TIMELAG -12", 35, 50, 15, 10, -12},
        {"TIMELAG 13", 35, 50, 15, 10, -9},
        {"TIMELAG 99999999999999", 35, 50, 15, 10, -9},
    };
    for (const auto& c : cases) {
        Configure(std::string(c.Line) + "\n");
        const auto& s = Settings();
        EXPECT_EQ(s.Wpm, c.Wpm) << c.Line;
        EXPECT_EQ(s.Weight, c.Weight) << c.Line;
        EXPECT_EQ(s.RepeatMax, c.RepeatMax) << c.Line;
        EXPECT_EQ(s.BackupEvery, c.BackupEvery) << c.Line;
        EXPECT_EQ(s.TimeLag, c.TimeLag) << c.Line;
        // Otherwise the 60 from the WEIGHT 60 case would still stand in the CQMAX 511 case, which
        // expects 50.
        Settings().Weight = 50;  // the keyer's default, which ReadConfig does not reset
    }
}

TEST_F(Config, TextsFlagsAndPorts) {
    Configure(
        "; a comment line\n"
        "CQ2 CQ $M\n"
        "mycall ja1zzz\n"
        "CQ3 CQ TEST $M\n"
        "f1_a cq de $M\n"
        "F0_A never\n"
        "F8_Bxyz Bank b eight\n"
        "TONE off\n"
        "ZERO T\n"
        "PROV 25\n"
        "BAUD 9600\n"
        "TNC COM2\n"
        "CWPORT COM2\n"
        "PADDLE LPT2\n"
        "LOOP 2.5\n"
        "VLOOP 2.5x\n"
        "REVERSE ON\n"
        "REVERSE ON\n"
        "BAK /var/Backup\n"
        "PTTDELAY 0\n"
        "PTTHOLD 350\n");
    const auto& s = Settings();
    EXPECT_EQ(s.Cq2Text, "CQ ");  // "$M" before MYCALL: the empty call
    EXPECT_EQ(s.Cq3Text, "CQ TEST JA1ZZZ");
    EXPECT_EQ(s.MyCall, "JA1ZZZ");
    EXPECT_EQ(s.Messages[0][1], "cq de JA1ZZZ");  // "$M" replaced after the file
    EXPECT_EQ(s.Messages[1][8], "Bank b eight");
    EXPECT_TRUE(s.Messages[0][0].empty());
    EXPECT_FALSE(s.Tone);
    EXPECT_EQ(s.CutZero, 'T');
    EXPECT_EQ(s.MyQth, "25");
    EXPECT_EQ(s.BaudCode, 7);
    EXPECT_TRUE(s.BaudFromConfig);
    EXPECT_EQ(s.TncPort, 2);
    EXPECT_EQ(s.PortKind, PcPort::Com2);
    EXPECT_EQ(s.KeyPort, 0x2F8 + 4);
    EXPECT_EQ(s.PaddlePort, 0x278 + 1);
    EXPECT_DOUBLE_EQ(s.CwLoopSeconds, 2.5);
    EXPECT_DOUBLE_EQ(s.VoiceLoopSeconds, 8.0);
    EXPECT_EQ(s.PaddleCodeA, 1);  // swapped twice
    EXPECT_EQ(s.BackupDir, "/var/Backup/");
    EXPECT_TRUE(s.PttEnabled);
    EXPECT_EQ(s.PttDelayMs, 200);
    EXPECT_EQ(s.PttHoldMs, 350);
    KeyerAccess k;
    EXPECT_EQ(k->PttDelayTicks, 232);
    EXPECT_EQ(k->PttHoldTicks, 407);
}

// Start has one slot a band, from 1.9 first to 28 last, and holds a code, not watts: 5 W is 2, 100
// W is 7 and 1000 W is 10. A line with a band changes that slot and leaves what an earlier line
// gave the others. KW without a number counts as 1000.
TEST_F(Config, PowerSetsEveryBandOrOneBand) {
    constexpr uint8_t None = SettingsRecord::NoStartPower;
    struct Case {
        const char* Lines;
        std::array<uint8_t, 6> Start;
    } cases[] = {
        {"", {None, None, None, None, None, None}},
        {"POWER 100\n", {7, 7, 7, 7, 7, 7}},
        {"power 14 100\n", {None, None, None, 7, None, None}},
        {"POWER 100\nPOWER 1.9 5W\nPOWER 28 1kw\n", {2, 7, 7, 7, 7, 10}},
        {"POWER 3.5 1000\nPOWER 7\tKW\n", {None, 10, 10, None, None, None}},
        // Bad values leave what was there: a power the logger cannot keep, a band it
        // does not know, a word too many, no value at all.
        {"POWER 150\nPOWER 50 100\nPOWER 14 100 W\nPOWER\nPOWER W\n",
         {None, None, None, None, None, None}},
    };
    for (const auto& c : cases) {
        Configure(c.Lines);
        EXPECT_EQ(Settings().StartPower, c.Start) << c.Lines;
    }
}

TEST_F(Config, CallHistoryFileAndSpotAge) {
    struct Case {
        const char* Lines;
        const char* History;
        int SpotAge;
    } cases[] = {
        {"HISTORY Last Year.csv  \nSPOTAGE 10\n", "Last Year.csv", 10},  // its case kept
        {"history hist.csv\nspotage 1440\n", "hist.csv", 1440},
        {"SPOTAGE 0\n", "", 30},
        {"SPOTAGE 1441\n", "", 30},
        {"SPOTAGE ten\n", "", 30},
        {"", "", 30},
    };
    for (const auto& c : cases) {
        Configure(c.Lines);
        EXPECT_EQ(Settings().HistoryFileName, c.History) << c.Lines;
        EXPECT_EQ(Settings().SpotAgeMinutes, c.SpotAge) << c.Lines;
    }
}

// The blank belongs to the value, which is then not OFF, so the tone stays on.
TEST_F(Config, ToneNeedsExactlyOff) {
    Configure("TONE OFF \n");  // trailing blank
    EXPECT_TRUE(Settings().Tone);
}

TEST_F(Config, PortNamesAndDevicePaths) {
    struct Case {
        const char* Line;
        PcPort Kind;
        const char* Device;
    } cases[] = {
        {"CWPORT LPT1", PcPort::Lpt1, ""},
        {"CWPORT lpt3", PcPort::Lpt3, ""},
        {"CWPORT COM4", PcPort::Com4, ""},
        {"CWPORT LPT5", PcPort::None, ""},
        {"CWPORT COM", PcPort::None, ""},
        {"CWPORT /dev/ttyUSB0", PcPort::Com1, "/dev/ttyUSB0"},
        {"CWPORT /dev/parport1", PcPort::Lpt1, "/dev/parport1"},
    };
    for (const auto& c : cases) {
        Settings().PortKind = PcPort::None;
        Settings().KeyDevice.clear();
        Configure(std::string(c.Line) + "\n");
        EXPECT_EQ(Settings().PortKind, c.Kind) << c.Line;
        EXPECT_EQ(Settings().KeyDevice, c.Device) << c.Line;
    }
}

// A device path or a host with a port number goes to TncDevice in its own letter case and leaves
// TncPort at 0. Unlike the TONE value, it loses its trailing blanks. Port 99999 is refused, being
// above 65535.
TEST_F(Config, TncPortsDevicesAndClusterAddresses) {
    struct Case {
        const char* Line;
        int Port;
        const char* Device;
    } cases[] = {
        {"TNC COM2", 2, ""},
        {"TNC com1", 1, ""},
        {"TNC COM3", 0, ""},  // not a TNC port: still none named
        {"TNC /dev/ttyUSB0", 0, "/dev/ttyUSB0"},
        {"TNC DXC.Example.net:7300", 0, "DXC.Example.net:7300"},
        {"TNC 127.0.0.1:23  ", 0, "127.0.0.1:23"},
        {"TNC host:99999", 0, ""},
        {"MYCALL JA1ZZZ", 0, ""},  // no TNC line: no port at all
    };
    for (const auto& c : cases) {
        ResetSettings();
        Configure(std::string(c.Line) + "\n");
        EXPECT_EQ(Settings().TncPort, c.Port) << c.Line;
        EXPECT_EQ(Settings().TncDevice, c.Device) << c.Line;
    }
}

// The label is kept even when the file is missing, as in VF2_B; the file name is then left empty.
// Slots are indexed by bank, then key number, like the messages.
TEST_F(Config, VoiceSlotsStoreTheFileOnlyWhenItOpens) {
    WriteFile("cq.raw", "xx");
    Configure("VF1_A CQ-1 cq.raw\nVF2_B Exch missing.raw\nVF3_A\n");
    const auto& v = Settings().VoiceSlots;
    EXPECT_EQ(v[0][1].Label, "CQ-1");
    EXPECT_EQ(v[0][1].FileName, "cq.raw");
    EXPECT_EQ(v[1][2].Label, "Exch");
    EXPECT_EQ(v[1][2].FileName, "");
    EXPECT_EQ(v[0][3].Label, "");
}

// MYCALL comes after the message that uses it, so the buffers must be filled once the whole file
// has been read.
TEST_F(Config, SendBuffersHoldTheCqTexts) {
    Configure("F1_A CQ $M\nMYCALL K1AA\nPTTDELAY 10\n");
    KeyerAccess k;
    // "(" + "CQ K1AA" + ")@" and the end code, in buffers 1 and 2 alike.
    std::string text = "(CQ K1AA)@";
    for (int b = 1; b <= 2; ++b) {
        for (size_t i = 0; i < text.size(); ++i) {
            auto entry = MorseTable()[static_cast<uint8_t>(text[i])];
            EXPECT_TRUE(std::equal(entry.begin(), entry.end(), k->SendBuffer[b].begin() + 16 * i))
                << b << " " << i;
        }
        // A character takes 16 places in the buffer, so the ten characters of the text end at 160,
        // where the end code stands.
        EXPECT_EQ(k->SendBuffer[b][16 * text.size()], CodeEnd);
    }
}

// The text runs up to the semicolon, with the blank before it kept, and is still on the screen
// after the wait.
TEST_F(Config, NoticeLineIsShownForFourSeconds) {
    Configure("!Good luck in the contest ; not shown\n");
    EXPECT_NE(ScreenDump().find("Good luck in the contest "), std::string::npos);
    EXPECT_EQ(ScreenDump().find("not shown"), std::string::npos);
    EXPECT_GE(Platform_.Time.SleptMs, 4000u);
}

TEST_F(Config, PortThatCannotOpenKeysNothingAndSaysSoOnce) {
    Registry().KeyLines = [](const KeyLinePort&, std::string& error) {
        error = "Permission denied";
        return std::unique_ptr<KeyLines>();
    };
    KeyerNotice();
    WriteFile("dak.cfg", "CWPORT COM1\n");
    ReadConfig();
    std::string notice = KeyerNotice();
    EXPECT_NE(notice.find("/dev/ttyS0"), std::string::npos) << notice;
    EXPECT_NE(notice.find("Permission denied"), std::string::npos) << notice;
    EXPECT_EQ(KeyerNotice(), "");
    SendText("E");  // the keyer runs with lines that go nowhere
    EXPECT_GT(RunUntilIdle(), 0u);
}

// Each line that is not taken as written is named with its number and what is used instead;
// the setting is what such a line has always left.
TEST_F(Config, ALineNotTakenAsWrittenIsNamedWithWhatIsUsed) {
    Texts().Lang = Language::English;
    WriteFile("zvoice.raw", std::string(512, '\0'));
    struct Case {
        std::string Line;
        const char* Told;  // "": nothing to tell
        std::function<bool()> Kept;
    } cases[] = {
        {"WPM 30", "", [] { return Settings().Wpm == 30; }},
        {"CWPORT COM9", "dak.cfg line 2: \"CWPORT COM9\" is not understood; no CWPORT is used",
         [] { return Settings().PortKind == PcPort::None; }},
        {"CWPORT LPT1\nCWPORT COM9",
         "dak.cfg line 3: \"CWPORT COM9\" is not understood; CWPORT LPT1 is used",
         [] { return Settings().PortKind == PcPort::Lpt1; }},
        {"CWPORT COM12", "dak.cfg line 2: \"CWPORT COM12\" is read as CWPORT COM1",
         [] { return Settings().PortKind == PcPort::Com1; }},
        {"RIG abc", "dak.cfg line 2: \"RIG abc\" is not understood; no RIG is used",
         [] { return Settings().RigModel == 0; }},
        {"WPM 99", "dak.cfg line 2: \"WPM 99\" is not understood; WPM 35 is used",
         [] { return Settings().Wpm == 35; }},
        {"WPM 257", "dak.cfg line 2: \"WPM 257\" is read as WPM 1",
         [] { return Settings().Wpm == 1; }},
        {"WPM 316", "dak.cfg line 2: \"WPM 316\" is read as WPM 60",
         [] { return Settings().Wpm == 60; }},
        {"LANGUAGE XX", "dak.cfg line 2: \"LANGUAGE XX\" is not understood; LANGUAGE EN is used",
         [] { return Texts().Lang == Language::English; }},
        {"FOOBAR 12", "dak.cfg line 2: \"FOOBAR 12\" is no keyword of dak.cfg; the line is ignored",
         [] { return true; }},
        {"F0_A never",
         "dak.cfg line 2: \"F0_A never\" is no keyword of dak.cfg; the line is ignored",
         [] { return Settings().Messages[0][1].empty(); }},
        {"LOOP -5", "dak.cfg line 2: \"LOOP -5\" is read as LOOP 0.0",
         [] { return Settings().CwLoopSeconds == -5.0; }},
        {"LOOP soon", "dak.cfg line 2: \"LOOP soon\" is not understood; LOOP 2.0 is used",
         [] { return Settings().CwLoopSeconds == 2.0; }},
        {"VF1_A CQ " + std::string(40, 'v') + ".raw",
         "dak.cfg line 2: the value of VF1_A is too long; its first 32 characters are used",
         [] { return Settings().VoiceSlots[0][1].FileName.empty(); }},
        {"VF2_A CQ nosuch.raw",
         "dak.cfg line 2: nosuch.raw cannot be read; the message has no voice file",
         [] { return Settings().VoiceSlots[0][2].Label == "CQ"; }},
        {"VF3_A CQ zvoice.raw", "",
         [] { return Settings().VoiceSlots[0][3].FileName == "zvoice.raw"; }},
        {"MYCALL " + std::string(40, 'J'),
         "dak.cfg line 2: the value of MYCALL is too long; its first 32 characters are used",
         [] { return Settings().MyCall == std::string(32, 'J'); }},
        {"TONE OFF ", "dak.cfg line 2: \"TONE OFF \" is read as TONE ON",
         [] { return Settings().Tone; }},
        {"TIMELAG 13", "dak.cfg line 2: \"TIMELAG 13\" is not understood; no TIMELAG is used",
         [] { return !Settings().TimeLagSet; }},
        {"POWER 14 300",
         "dak.cfg line 2: \"POWER 14 300\" is not understood; POWER 1.9 500, 3.5 500, 7 500, "
         "14 500, 21 500, 28 500 is used",
         [] { return Settings().StartPower[3] == SettingsRecord::NoStartPower; }},
        {"BAUD 1234", "dak.cfg line 2: \"BAUD 1234\" is not understood; BAUD 1200 is used",
         [] { return Settings().BaudCode == 4; }},
        {"PTTDELAY 0", "dak.cfg line 2: \"PTTDELAY 0\" is not understood; PTTDELAY 200 is used",
         [] { return Settings().PttEnabled && Settings().PttDelayMs == 200; }},
        {"PTTDELAY", "", [] { return Settings().PttEnabled; }},
        {"SOUND yes", "dak.cfg line 2: \"SOUND yes\" is not understood; SOUND OFF is used",
         [] { return !Settings().SoundCard; }},
        // The converter's Cabrillo lines are keywords of dak.cfg too.
        {"CATEGORY-POWER LOW\nADDRESS 1-2-3 Chuo", "", [] { return true; }},
        {"NAME " + std::string(300, 'x'),
         "dak.cfg line 2 is longer than 255 characters; the rest is not read", [] { return true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line.substr(0, 40));
        Settings().CwLoopSeconds = 2.0;  // the keyer's default, which ReadConfig leaves
        Configure("LANGUAGE EN\n" + c.Line + "\n");
        std::string told;
        for (const ConfigNotice& n : ConfigNotices()) told += ConfigNoticeText(n);
        EXPECT_EQ(told, c.Told);
        EXPECT_TRUE(c.Kept());
    }
    // In Japanese, as every start notice.
    Configure("WPM 99\n");
    ASSERT_EQ(ConfigNotices().size(), 1u);
    EXPECT_EQ(ConfigNoticeText(ConfigNotices()[0]),
              Sjis("dak.cfg 1 行目「WPM 99」は読めません。WPM 35 を使います"));
}

}  // namespace
}  // namespace dak::test
