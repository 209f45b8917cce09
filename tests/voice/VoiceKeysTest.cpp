// The voice memory from the entry fields: the SOUND line's card, recording a slot with
// Shift+F, playing it with F, Esc, and /CW.
#include "core/CommandLine.h"
#include "core/CoreFixture.h"
#include "core/VoiceKeys.h"
#include "cw/VoiceLink.h"
#include "formats/SystemTexts.h"
#include "platform/KeyTranslator.h"
#include "screen/Popups.h"
#include "support/VoiceSamples.h"

namespace dak::test {
namespace {

class VoiceKeys : public CoreTest {
  protected:
    QsoRecord Qso;
    FakeVoiceDevice* Device = nullptr;
    std::vector<int16_t> Said = Ramp(5 * VoiceRate);

    VoiceKeys() {
        InitVoiceMemory();
        Device = UseFakeVoiceDevice();
        Device->Input = Said;
        StartVoiceCard();
        dak::Run().ContestMode = 0;
        Qso.Clear();
        Qso.Mode = 0;
    }
    ~VoiceKeys() override {
        ResetVoiceMemory();
        VoiceLink() = VoiceLinkHooks{};
    }

    // Shift+F<n>: start with startKey; the recording stops after blocks and then endKey
    // saves (any key) or discards (Esc) it.
    void Record(int n, KeyCode startKey, int blocks, KeyCode endKey) {
        Platform.Keys.Push(startKey);
        bool stopped = false;
        Platform.Keys.OnEmpty = [&, blocks] {
            if (!stopped) {
                for (int i = 0; i < blocks && Device->Block(); ++i) {
                }
                stopped = true;
                Platform.Keys.Push(Key::Enter);
            } else {
                Platform.Keys.Push(endKey);
            }
        };
        HandleFieldKey(Qso, EntryField::Call, Key::ShiftF(n));
        Platform.Keys.OnEmpty = nullptr;
    }

    std::vector<int16_t> PlayedBy(KeyCode key) {
        Device->Played.clear();
        HandleFieldKey(Qso, EntryField::Call, key);
        while (Device->Block()) {
        }
        return Device->Played;
    }
};

TEST_F(VoiceKeys, TheSoundLineTurnsTheCardOnOnlyWhenTheDeviceOpens) {
    Texts().Lang = Language::English;  // the notice is read in English here
    EXPECT_TRUE(Settings().SoundCard);
    Settings().SoundCard = false;
    auto failing = std::make_unique<FakeVoiceDevice>();
    failing->Opens = false;
    failing->OpenError = "hw:7 (playback): No such device";
    UseVoiceDevice(std::move(failing));
    StartVoiceCard();
    EXPECT_FALSE(Settings().SoundCard);
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += ScreenText(row) + "\n";
    EXPECT_NE(screen.find("No sound device for the voice memory (hw:7 (playback): No such "
                          "device)."),
              std::string::npos)
        << screen;
}

TEST_F(VoiceKeys, ShiftF3InBank2RecordsTheDefaultFileAndF3PlaysIt) {
    Settings().VoiceBank = 2;
    Record(3, Key::Enter, 100, Key::Enter);
    EXPECT_EQ(PopupDepth(), 0);
    EXPECT_EQ(Settings().VoiceSlots[1][3].FileName, "ZVOICE3B.RAW");
    auto recorded = Said;
    recorded.resize(100 * VoiceBlockSamples);
    ASSERT_EQ(ReadSamples("ZVOICE3B.RAW"), recorded);

    auto played = PlayedBy(Key::F(3));
    played.resize(recorded.size());
    EXPECT_EQ(played, recorded);
}

// A message recorded without a VF line is in its default file; after a restart (settings
// fresh from a dak.cfg without VF lines) the slot plays that file. A slot whose default file
// is not there plays nothing.
TEST_F(VoiceKeys, ARecordingWithoutAVfLineIsPlayedAgainAfterARestart) {
    Settings().VoiceBank = 2;
    Record(3, Key::Enter, 100, Key::Enter);
    ASSERT_TRUE(FileExists("ZVOICE3B.RAW"));
    ResetSettings();
    InitVoiceMemory();
    StartVoiceCard();
    Settings().VoiceBank = 2;
    ASSERT_TRUE(Settings().VoiceSlots[1][3].FileName.empty());
    auto recorded = Said;
    recorded.resize(100 * VoiceBlockSamples);
    auto played = PlayedBy(Key::F(3));
    played.resize(recorded.size());
    EXPECT_EQ(played, recorded);
    EXPECT_TRUE(PlayedBy(Key::F(4)).empty());
    EXPECT_FALSE(PlaybackActive());
}

TEST_F(VoiceKeys, EscapeBeforeRecordingKeepsTheSlotAndEscapeAfterItSavesNothing) {
    Record(1, Key::Esc, 50, Key::Enter);
    EXPECT_TRUE(Settings().VoiceSlots[0][1].FileName.empty());
    EXPECT_EQ(Device->Interrupts, 0);

    Record(1, Key::Enter, 50, Key::Esc);
    EXPECT_EQ(Settings().VoiceSlots[0][1].FileName, "ZVOICE1A.RAW");
    EXPECT_FALSE(FileExists("ZVOICE1A.RAW"));
    // The slot names a file that is not there: F1 plays nothing, and the logger goes on.
    EXPECT_TRUE(PlayedBy(Key::F(1)).empty());
    EXPECT_FALSE(PlaybackActive());
}

TEST_F(VoiceKeys, TabAnswersWithSlot2AndEscStopsThePlayback) {
    WriteSamples("exch.raw", Ramp(3000));
    Settings().VoiceSlots[0][2].FileName = "exch.raw";
    HandleFieldKey(Qso, EntryField::Call, Key::Tab);
    EXPECT_TRUE(PlaybackActive());
    HandleFieldKey(Qso, EntryField::Call, Key::Esc);
    EXPECT_FALSE(PlaybackActive());
    EXPECT_FALSE(Device->Running());
    EXPECT_EQ(PopupDepth(), 0);  // Esc stopped the voice; it did not open the menu
}

TEST_F(VoiceKeys, OptionCwSwitchesTheVoiceMemoryOff) {
    WriteSamples("cq.raw", Ramp(3000));
    PlayVoiceFile("cq.raw");
    ApplyCommandLine({"/CW"});
    EXPECT_FALSE(Settings().SoundCard);
    EXPECT_FALSE(PlaybackActive());
}

}  // namespace
}  // namespace dak::test
