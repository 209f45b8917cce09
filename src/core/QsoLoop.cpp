#include "core/QsoLoop.h"

#include "core/BottomNote.h"
#include "core/CommandLine.h"
#include "core/CwKeys.h"
#include "core/EntryFields.h"
#include "core/EntryHooks.h"
#include "core/ExchangePrediction.h"
#include "core/LogLine.h"
#include "core/MainScreen.h"
#include "core/RigLink.h"
#include "core/RunState.h"
#include "core/SpcList.h"
#include "core/SuperCheck.h"
#include "core/VoiceKeys.h"
#include "core/log/LogCommit.h"
#include "core/log/LogFiles.h"
#include "core/log/LogName.h"
#include "core/log/SideFiles.h"
#include "core/station/LinkMessages.h"
#include "core/station/StationLink.h"
#include "formats/Settings.h"
#include "geo/StateMaps.h"
#include "geo/StateTable.h"
#include "packet/PacketLink.h"
#include "packet/SpotTable.h"
#include "platform/KeyLines.h"
#include "platform/Services.h"
#include "screen/AuxWindows.h"
#include "screen/MainWindows.h"
#include "screen/Notes.h"
#include "screen/Popups.h"
#include "screen/QsoClock.h"
#include "screen/Screen.h"

namespace dak {

void LogOneQso() {
    auto& r = Run();
    QsoRecord& q = r.CurrentQso;
    r.CallPos = 1;
    r.ExchPos = 1;
    q.Clear();
    q.RcvdS = 8;
    TimeStamp(q);
    ShowTime(q);
    q.Mode = r.ContestMode;
    ShowReport(q);
    q.Cq = r.CqState ? 1 : 0;
    ShowCqMark();
    EnterQso(q);
    r.PrevCall = std::string(q.CallText());
    EntryCountQso(q);  // rates, multiplier (NewMult), multiplier window, points
    int row = LogRow(r.EntryRow);
    WriteAt(29, row, 14, q.NewMult == 1 ? "*" : " ");
    WriteAt(30, row, 14, std::string(1, PowerLetter(q.Power)));
    CommitAppend(q, RigFrequencyOnBand(q.Band), ChangeSource::EntryLine);
    // The scroll moved the window's frame with the log lines: it is drawn again, empty.
    if (SuperCheck2Open()) {
        q.Clear();
        RedrawSuperCheck2(q);
    }
    r.QsoDone = false;
    ++r.LoggedCount;
    int every = Settings().BackupEvery;
    if (every > 0 && r.LoggedCount % every == 0) BackupCopy();
    ShowFreshSideFileNotice();
}

void StartPacketLink() {
    const auto& s = Settings();
    PacketLinkSetup setup;
    // A device or address alone leads through port 1; nothing named, no link at all.
    setup.Port = s.TncPort != 0 ? s.TncPort : (s.TncDevice.empty() ? 0 : 1);
    setup.BaudCode = s.BaudCode;
    setup.Device = s.TncDevice;
    setup.LoginCall = s.MyCall;
    setup.LocalClockShown = Run().LocalClockShown;
    setup.LinkSink = AppendLinkBuffer;
    SpotTable().AgeMinutes = s.SpotAgeMinutes;
    setup.SpotSink = [](std::string_view line) {
        TakeSpotLine(line, Platform().Time ? Platform().Time->MonotonicMs() : 0);
    };
    if (IsSerialPort(s.PortKind)) setup.KeyingDevice = KeyLineDevicePath({s.PortKind, s.KeyDevice});
    PacketInit(setup);
    // Told once, where link and log notices go; the terminal repeats it when opened. A link
    // the operator never asked for is no news: only the terminal mentions it.
    if (PacketLink().Named && !PacketLink().Notice.empty())
        PostNote(PacketLink().Notice, NoteKind::Alert);
}

void QsoLoop() {
    while (Run().CurrentQso.Call[0] != '*') LogOneQso();
}

int RunDak(const std::vector<std::string>& args) {
    auto& r = Run();
    auto& lf = LogFiles();
    // The layers, lowest first.
    ResetScreen();
    InitVideo();
    InitFrameChars();
    InitDialogState();
    InitVoiceMemory();
    CwLoadDefaults();
    ResetStateMaps();
    ResetPopups();
    ResetSuperChecks();  // the SuperCheck2 window starts closed
    lf.LogName.clear();
    EntryResetLinkBuffer();
    CwInstallKeyer();
    CwReadConfig();
    ApplyLanguageOptions(args);
    UseLanguageOnScreen();
    // Told in the language the command line has settled on.
    std::string notices = CwConfigNotices();
    if (std::string keyer = CwKeyerNotices(); !keyer.empty())
        notices += (notices.empty() ? "" : "\n") + keyer;
    QsoClock().TimeLag = Settings().TimeLag;
    QsoClock().TimeLagSet = Settings().TimeLagSet;
    LoadStateTable();
    ApplyCommandLine(args);
    if (std::string voice = CwVoiceKeyerNotice(); !voice.empty())
        notices += (notices.empty() ? "" : "\n") + voice;
    LoadSpcList();
    if (std::string history = LoadCallHistory(); !history.empty())
        notices += (notices.empty() ? "" : "\n") + history;
    // The keyer's clock and the paddle's watcher have their real-time priority by now.
    if (Platform().RealTimeSet) Platform().RealTimeSet();

    ClearScreen();
    WriteTitleBar();
    ShowStartNotices(notices);
    CapsLockReminder();
    if (lf.LogName.empty()) lf.LogName = TypedLogName(AskLogName());
    if (lf.LogName.empty()) lf.LogName = "log";
    BindLogFile();
    FindExistingLog();
    RefuseLogOfTheOtherMode();
    OpenLog();
    InitMemoFile();
    CheckBackupFolder();

    Screen().EditMode = false;
    r.EntryRow = 21;
    r.QsoDone = false;
    ClearScreen();
    lf.FlushCounter = 0;
    r.CurrentQso.Clear();
    EntryResetScore();
    LoadQsoList();
    QsoRecord& q = r.CurrentQso;
    q.Band = 1;
    q.Mode = r.ContestMode;
    q.RcvdS = 8;
    // Each band starts on its POWER of dak.cfg, else on 500 W.
    const auto& startPower = Settings().StartPower;
    for (size_t b = 0; b < r.BandPower.size(); ++b)
        r.BandPower[b] = startPower[b] < PowerCount ? startPower[b] : 9;
    q.Power = r.BandPower[q.Band];
    r.InsertMode = true;

    DrawMainScreen();
    if (LogRecordCount() > 0) {
        lf.LastQso = ReadLogRecord(LogRecordCount() - 1);
        EntryRecalculate();
        SelectLogWindow();
        ShowRecentQsos();
        q = lf.LastQso;
        // A damaged last record must not pass a band or power the logger never writes on
        // to the next QSO: that one starts on the defaults instead.
        if (q.Band >= BandCount) q.Band = 1;
        if (q.Power >= PowerCount) q.Power = 9;
        // The last QSO's band goes on with the power it was worked with, coming back to it
        // included: that is the power in the shack, whatever a POWER line says for the band.
        r.BandPower[q.Band] = q.Power;
    }
    EntryShowMultWindow(q);
    EntryShowTotals();  // an empty log shows its zeros too
    ShowTitlePopup();
    r.PrevCall = std::string(10, ' ');
    StartPacketLink();
    InstallIdleHook();
    // The other positions' line ends with the program, whichever way it ends.
    struct StationRun {
        StationRun() { StartStationLink(); }
        ~StationRun() { StopStationLink(); }
    } stationRun;
    // The radio's poll thread ends with the program, whichever way it ends.
    struct RigRun {
        RigRun() { StartRigLink(); }
        ~RigRun() { StopRigLink(); }
    } rigRun;
    QsoLoop();
    lf.LogFile.Close();
    return 0;
}

}  // namespace dak
