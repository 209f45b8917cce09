// The radio's own keyer stepped by the test: the keyer's ticks, and the radio link's turns
// (ServeRigKeyer) with the fake radio open, gone or refusing, each where the test puts it.
#include <functional>
#include <memory>

#include "KeyerFixture.h"
#include "cw/Keyer.h"
#include "cw/KeyerNotes.h"
#include "cw/KeyerStatus.h"
#include "cw/Messages.h"
#include "cw/RigKeyer.h"
#include "cw/TextKeyerDevices.h"
#include "formats/Settings.h"
#include "formats/SystemTexts.h"
#include "platform/fake/FakeRig.h"

namespace dak::test {
namespace {

class RigKeyerSteps : public KeyerFixture {
  protected:
    RigKeyerSteps() : Radio(std::make_shared<FakeRigState>()), Rig(Radio) {
        std::string error;
        Rig.Open(error);
    }
    ~RigKeyerSteps() override { ResetRigKeyer(); }

    void Start(const std::string& extra = "") {
        Configure("CWPORT RIG\nRIG 1\nWPM 60\nMYCALL JA1ZZZ\nLANGUAGE EN\nF1_A TEST\nF2_A TU\n" +
                  extra);
        Serve();
    }
    // One turn of the radio link's thread: the radio as it stands, or none while it is closed.
    void Serve() { ServeRigKeyer(Open ? &Rig : nullptr); }
    // Ticks with a turn of the link every 20 ticks, until the keyer stops or maxTicks pass.
    void Run(int maxTicks = 20000) {
        for (int i = 0; i < maxTicks && SendActive(); ++i) {
            KeyerTick();
            if (i % 20 == 0) Serve();
        }
        Serve();
    }
    void RunTicks(int n) {
        for (int i = 0; i < n; ++i) {
            KeyerTick();
            if (i % 20 == 0) Serve();
        }
    }

    std::shared_ptr<FakeRigState> Radio;
    FakeRig Rig;
    bool Open = true;
};

TEST_F(RigKeyerSteps, WhatIsAskedForWhileTheRadioIsAwayIsDroppedAndNeverSentAfter) {
    Start();
    FunctionKeyMessage(1, Record("W1AW"));
    Run();
    ASSERT_EQ(Radio->MorseSent(), "TEST");

    Open = false;  // the link closed the radio: it did not answer
    Serve();
    FunctionKeyMessage(2, Record("W1AW"));
    EXPECT_FALSE(SendActive()) << "the message waits for the radio";
    EXPECT_EQ(TakeKeyerNote(), "radio gone: F2 not sent");
    Settings().Messages[0][1] = "CQ";
    StartCqLoop(Record(""), false);
    EXPECT_FALSE(SendActive());
    EXPECT_EQ(TakeKeyerNote(), "radio gone: CQ loop not sent");
    RunTicks(2000);

    Open = true;  // back
    Serve();
    RunTicks(2000);
    EXPECT_EQ(Radio->MorseSent(), "TEST") << "sent after the radio came back";
    FunctionKeyMessage(2, Record("W1AW"));
    Run();
    EXPECT_EQ(Radio->MorseSent(), "TESTTU");
    EXPECT_EQ(TakeKeyerNote(), "");
}

TEST_F(RigKeyerSteps, ARadioThatStopsAnsweringEndsTheCqLoopWithANote) {
    Start();
    Settings().Messages[0][1] = "CQ CQ CQ TEST";
    Settings().CwLoopSeconds = 0.1;
    StartCqLoop(Record(""), false);
    for (int i = 0; i < 20000 && Radio->MorseSent().size() < 4; ++i) RunTicks(1);
    std::string before = Radio->MorseSent();
    ASSERT_GE(before.size(), 4u);
    Radio->SetAnswering(false);  // the daemon is gone: the next send-morse gets no answer
    RunTicks(400);
    EXPECT_FALSE(SendActive());
    EXPECT_EQ(TakeKeyerNote(), "radio gone: CQ loop stopped");
    EXPECT_EQ(KeyerStatusText(false), "           ") << "the loop's mark stays";
    Radio->SetAnswering(true);
    RunTicks(5000);
    EXPECT_EQ(Radio->MorseSent(), before) << "the tail of the CQ went out after the return";
}

// A radio that refuses send-morse (the daemon's "RPRT -11") is marked and told on the bottom
// row; nothing is handed to it after.
TEST_F(RigKeyerSteps, ARadioThatRefusesToKeyIsMarkedAndTold) {
    Radio->RefusesSend = true;
    Start();
    EXPECT_EQ(TextKeyerMark(), "  ");
    FunctionKeyMessage(1, Record("W1AW"));
    Run();
    EXPECT_FALSE(SendActive());
    EXPECT_EQ(TextKeyerMark(), "CW");
    EXPECT_EQ(TakeKeyerNote(), "radio refuses CW: F1 not sent");
    EXPECT_EQ(Radio->MorseSent(), "");
    FunctionKeyMessage(2, Record("W1AW"));
    EXPECT_FALSE(SendActive()) << "handed to a radio that refuses";
    EXPECT_EQ(TakeKeyerNote(), "radio refuses CW: F2 not sent");
}

// A radio that refuses stop-morse keys on, marked and told once; Esc still ends the message
// and its PTT at once in dak.
TEST_F(RigKeyerSteps, ARadioThatRefusesToStopIsMarkedAndToldOnceAndEscStillEnds) {
    Radio->RefusesStop = true;
    Start("PTTDELAY 50\nF1_A CQ CQ CQ TEST\n");
    for (int round = 0; round < 2; ++round) {
        FunctionKeyMessage(1, Record("W1AW"));
        RunTicks(300);
        ASSERT_TRUE(SendActive());
        EXPECT_TRUE(EscapeStopsSending(true));
        EXPECT_FALSE(SendActive());
        EXPECT_EQ(KeyerStatusText(false), "           ");
        Serve();
        EXPECT_EQ(TextKeyerMark(), "CW");
        EXPECT_EQ(TakeKeyerNote(),
                  round == 0 ? "radio refuses to stop CW: a character more may go out" : "")
            << round;
    }
    // The radio keyed each round up to the Esc: a radio that cannot stop still keys.
    EXPECT_EQ(Radio->MorseSent(), "CQCQ");
}

TEST_F(RigKeyerSteps, ARadioWithoutAKeyerIsMarkedBeforeItIsAsked) {
    Radio->CanKey = false;
    Start();
    EXPECT_EQ(TextKeyerMark(), "CW");
    FunctionKeyMessage(1, Record("W1AW"));
    EXPECT_FALSE(SendActive());
    EXPECT_EQ(TakeKeyerNote(), "radio refuses CW: F1 not sent");
}

// The speed reaches the radio when it changes and every time the radio comes back.
TEST_F(RigKeyerSteps, ARadioThatComesBackIsToldTheSpeed) {
    Start();
    auto speeds = [this] {
        std::lock_guard lock(Radio->Mutex);
        return Radio->KeyerSpeeds;
    };
    EXPECT_EQ(speeds(), std::vector<int>{60});
    Serve();
    EXPECT_EQ(speeds(), std::vector<int>{60}) << "told again while it had it";
    Open = false;
    Serve();
    SetSpeed(30);  // changed while the radio is away
    Serve();
    Open = true;
    Serve();
    EXPECT_EQ(speeds(), (std::vector<int>{60, 30}));
    Open = false;
    Serve();
    Open = true;
    Serve();
    EXPECT_EQ(speeds(), (std::vector<int>{60, 30, 30})) << "the radio came back unchanged";
}

}  // namespace
}  // namespace dak::test
