// Lines assembled by the idle hook from cluster bytes in the formats clusters send.
#include <gtest/gtest.h>

#include <random>

#include "PacketFixture.h"
#include "formats/SystemTexts.h"
#include "platform/Idle.h"
#include "screen/Screen.h"
#include "support/ScreenText.h"

namespace dak {
namespace {

using test::PacketTest;

// Sends cluster text through the fake line and checks what the idle hook makes of it. Receive
// hands over at most 200 bytes at a time and runs the hook after each piece, so a line may be put
// together over several calls. A carriage return completes a line, whose content then decides
// whether it goes to the spots, the announcements or the link sink. Kept reads a list from its
// oldest slot, and the fixture's sink collects link messages in LinkTexts. The later tests cover
// the hook's return value, the clock and the opening of the port.
const std::string Spot1 =
    "DX de K1TTT:     14025.0  W1AW         CW 25 dB 28 WPM CQ             1234Z";
const std::string Spot2 =
    "DX de W3LPL:     21005.5  K3LR         CW 18 dB 30 WPM CQ             1236Z";

TEST_F(PacketTest, SpotsAreKeptAndARepeatIsNot) {
    Receive(Spot1 + "\r\n" + Spot1 + "\r\n" + Spot2 + "\r\n");
    EXPECT_EQ(Kept(Lines().Spots), (std::vector<std::string>{Spot1, Spot2}));
    // A different spot of the same minute is a spot of its own, and the first line comes
    // back as a spot once another came between.
    std::string sameTime = Spot2;
    // Offset 26 is where the spotted call starts. The new call is also four characters long, so
    // the rest of the line, with its minute, stays in place.
    sameTime.replace(26, 4, "N1MM");
    Receive(sameTime + "\r" + Spot1 + "\r");
    EXPECT_EQ(Kept(Lines().Spots), (std::vector<std::string>{Spot1, Spot2, sameTime, Spot1}));
    EXPECT_TRUE(Kept(Lines().Announcements).empty());
}

TEST_F(PacketTest, AnnouncementsAreKeptFromToAllOn) {
    // The text before "To ALL" is dropped before lines are compared, which is why the next line
    // counts as a repeat and two of the three are kept.
    Receive("JA1ZZZ de K1TTT  To ALL de K1TTT: QRV 14025 <1234Z>\r\n");
    Receive("To ALL de K1TTT: QRV 14025 <1234Z>\r\n");  // the same text: a repeat
    Receive("To ALL de W3LPL: 40m is open to JA <1240Z>\r\n");
    EXPECT_EQ(Kept(Lines().Announcements),
              (std::vector<std::string>{"To ALL de K1TTT: QRV 14025 <1234Z>",
                                        "To ALL de W3LPL: 40m is open to JA <1240Z>"}));
}

TEST_F(PacketTest, LinkMessagesGoOnFromTheirBackslashesEvenInASpotLine) {
    // The literal's six backslashes are three in the data, the number that starts a link message.
    // The line after it has only two and must not reach the sink.
    Receive("DX de JA1ZZZ: \\\\\\!SQ,1234,W1AW,599,MA,14\r");
    Receive("plain text \\\\ two backslashes only\r");
    ASSERT_EQ(LinkTexts.size(), 1u);
    EXPECT_EQ(LinkTexts[0], "\\\\\\!SQ,1234,W1AW,599,MA,14");
    EXPECT_EQ(Kept(Lines().Spots).size(), 1u);  // it is a spot line as well
}

TEST_F(PacketTest, LineFeedsNeverEndALineAndABareCarriageReturnDoes) {
    Receive("To A\nLL de K1TTT: one\r");
    Receive("To ALL de K1TTT: two\n\n");
    // The second text already ends in two line feeds but is still being assembled; only the
    // carriage return below completes it.
    EXPECT_EQ(Kept(Lines().Announcements), (std::vector<std::string>{"To ALL de K1TTT: one"}));
    Receive("\r");
    EXPECT_EQ(Kept(Lines().Announcements).size(), 2u);
}

TEST_F(PacketTest, OnlyTheLatestSeventeenSpotsAreKept) {
    // The spot is 75 characters long and its time starts at offset 70, so each round changes just
    // the time and no line repeats the one before.
    for (int i = 0; i < 20; ++i) Receive(Spot1.substr(0, 70) + std::to_string(1000 + i) + "Z\r");
    auto kept = Kept(Lines().Spots);
    ASSERT_EQ(kept.size(), 17u);
    // Twenty spots went in and 17 stay, so 1000 to 1002 are gone.
    EXPECT_EQ(kept.front().substr(70), "1003Z");
    EXPECT_EQ(kept.back().substr(70), "1019Z");
}

TEST_F(PacketTest, OverlongLinesNulAndEscAreHeldWithinBounds) {
    // No carriage return arrives in these 20,005 bytes, so they are all one line, of which only
    // the first 128 are stored.
    Receive(std::string(10000, 'A') + "DX de" + std::string(10000, 'B'));
    EXPECT_EQ(Lines().Spots.CurrentSlot(), std::string(128, 'A'));
    Receive("\r");
    EXPECT_TRUE(Kept(Lines().Spots).empty());  // "DX de" fell beyond the 128 bytes
    // The NUL is appended as a character because a string built from a literal would end at it.
    std::string odd = std::string("\\\\\\!TM,") + '\0' + "\x1b[2J" + '\x1b';
    Receive(odd + "\r");
    ASSERT_EQ(LinkTexts.size(), 1u);
    EXPECT_EQ(LinkTexts[0], odd);
}

TEST_F(PacketTest, AMegabyteOfRandomBytesStaysWithinBounds) {
    // The fixed seed gives the same bytes on each run.
    std::mt19937 random(11);
    std::string bytes(1 << 20, '\0');
    for (char& c : bytes) c = static_cast<char>(random() % 256);
    // Well-formed link lines among the noise still arrive whole.
    const std::string good = "\\\\\\!SQ,1234,W1AW,599,MA,14";
    // Places 1000, 101000 and so on up to 1001000 lie within the 1,048,576 bytes, which makes 11
    // messages. The carriage return in front ends the noise line before it, so the message starts
    // a line of its own.
    for (size_t at = 1000; at < bytes.size(); at += 100000)
        bytes.replace(at, good.size() + 2, "\r" + good + "\r");
    size_t goodSeen = 0;
    // Replaces the fixture's sink for this test. Noise may form link messages too, so the sink
    // checks the bounds of each and counts just the exact matches.
    PacketLink().Lines.LinkSink = [&](std::string_view text) {
        EXPECT_EQ(text.substr(0, 3), "\\\\\\");
        EXPECT_LE(text.size(), SlotLimit);
        if (text == good) ++goodSeen;
    };
    Receive(bytes);
    EXPECT_EQ(goodSeen, 11u);
    for (const LineList* list : {&Lines().Spots, &Lines().Announcements, &Lines().Links}) {
        EXPECT_GE(list->Current, 1);
        EXPECT_LE(list->Current, ListSlots);
        for (const auto& slot : list->Slots) EXPECT_LE(slot.size(), SlotLimit);
    }
    // Equal indexes mean that the hook has parsed everything it stored.
    EXPECT_EQ(PacketLink().ParseIndex, PacketLink().WriteIndex);
}

TEST_F(PacketTest, TheHookSaysWhetherItDidWork) {
    EXPECT_FALSE(PacketIdleHook());
    // Delivered directly, because Receive would run the hook itself and leave nothing for
    // RunIdleHandlers to do.
    Tnc->Deliver("x");
    EXPECT_TRUE(RunIdleHandlers());  // installed as an idle handler
    EXPECT_FALSE(PacketIdleHook());
    RemoveIdleHook();
    Tnc->Deliver("y");
    EXPECT_FALSE(RunIdleHandlers());
}

TEST_F(PacketTest, TheLocalClockIsWrittenOncePerSecondWhenShown) {
    PacketLink().LocalClockShown = true;
    P.Time.Local = {2024, 2, 17, 7, 5, 9};
    EXPECT_TRUE(PacketIdleHook());
    EXPECT_EQ(test::ScreenText(2, 71, 78), "07:05:09");
    // Attr takes column then row, while ScreenText takes the row first.
    EXPECT_EQ(Video().Attr(71, 2), 14);
    EXPECT_FALSE(PacketIdleHook());  // the same second: nothing to do
    P.Time.Local.Second = 10;
    EXPECT_TRUE(PacketIdleHook());
    EXPECT_EQ(test::ScreenText(2, 71, 78), "07:05:10");
    PacketLink().LocalClockShown = false;
    P.Time.Local.Second = 11;
    EXPECT_FALSE(PacketIdleHook());
    // Switching the clock off stops the updates but does not erase the last time written.
    EXPECT_EQ(test::ScreenText(2, 71, 78), "07:05:10");
}

TEST_F(PacketTest, APortThatCannotOpenLeavesTheLinkDownAndSaysWhy) {
    // The fixture has already opened a link, which must be taken down before another setup is
    // tried.
    ResetPacketLink();
    UseFakeSerial(&Tnc, "/dev/ttyUSB7");
    PacketLinkSetup setup;
    setup.Device = "/dev/ttyUSB7";
    PacketInit(setup);
    EXPECT_FALSE(PacketLink().Started);
    EXPECT_NE(PacketLink().Notice.find("/dev/ttyUSB7"), std::string::npos);
    SendTncLine("DX 14025 W1AW");  // goes nowhere, and returns
    EXPECT_FALSE(PacketIdleHook());
}

TEST_F(PacketTest, TheKeyingPortIsNeverOpenedAsTheTnc) {
    Texts().Lang = Language::English;  // the notice is read in English here
    ResetPacketLink();
    FakeSerialPort* opened = nullptr;
    UseFakeSerial(&opened);
    PacketLinkSetup setup;
    setup.KeyingDevice = "/dev/ttyS0";  // CWPORT COM1, and TNC left at its default COM1
    PacketInit(setup);
    EXPECT_EQ(opened, nullptr);
    EXPECT_FALSE(PacketLink().Started);
    EXPECT_EQ(PacketLink().Notice, "TNC not connected: /dev/ttyS0 is the keying port (CWPORT)");
    setup.Port = 2;
    PacketInit(setup);
    EXPECT_TRUE(PacketLink().Started);
}

TEST_F(PacketTest, SendTncLineEndsTheLineWithACarriageReturn) {
    // The carriage return inside the text goes out unchanged, and one more is added at the end.
    SendTncLine("$$$SQ\rQSO recorded");
    EXPECT_EQ(Tnc->Sent, "$$$SQ\rQSO recorded\r");
}

}  // namespace
}  // namespace dak
