// The system's named texts in both languages, and the language they are shown in. The
// Japanese texts are the ones the system has always shown (CP932 bytes on the screen); the
// English ones take the same cells, so frames, popups and menus stay as they are. Both the
// logger and the converter draw from here.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dak {

enum class Language : uint8_t { Japanese, English };

// Set by LANGUAGE in dak.cfg, then /EN or /JA on dak's command line (--lang for quentar).
struct TextState {
    Language Lang = Language::Japanese;
};
TextState& Texts();
void ResetTexts();  // back to Japanese
// "JA" or "EN" in any case, blanks around them allowed; false for anything else.
bool LanguageFromName(std::string_view name, Language& out);

// One name for each text; the table in SystemTexts.cpp holds a row for each, in this order.
enum class TextName : uint16_t {
    // Start-up and the log file
    CapsLockReminder,
    LogNamePrompt,
    LogNameDefault,
    TamrUnreadable,
    LogFileNew,
    LogDriveError,
    LogFileExists,
    LogReading,
    MemoDataBad,
    // The operation menu's items
    MenuBackup,
    MenuRecalculate,
    MenuCwSettings,
    MenuMemo,
    MenuResetMemos,
    MenuMap1,
    MenuMap2,
    MenuExit,
    // Questions and notes
    ExitQuestion,
    DeleteQuestion,
    BandChangeQuestion,
    BandMenu7Mhz,
    StateWorkedOnBand,
    StateNewOnBand,
    StateInvalid,
    DxInfoQuestion,
    // The CW functions menu and its dialogs
    CwMenuSpeed,
    CwMenuLoop,
    CwMenuTone,
    CwMenuNumberCut,
    CwMenuMessages,
    CwMenuWeight,
    CwMenuTune,
    CwSpeedPrompt,
    CwTunePrompt,
    // The key help, a page each: its lines separated by "\n"
    HelpPage1,
    HelpPage2,
    HelpPage3,
    // The converter's console
    QuentarUsage,
    QuentarExtension,
    QuentarOverwrite,
    QuentarNotFound,
    // The call history: the start notices, and the converter's line for the file it writes
    HistoryCallsRead,
    HistoryUnreadable,
    HistoryBadLines,
    HistoryWritten,
    // The band map: its frame, its column heads and marks, and the keys of the spots window
    BandMapTitle,
    BandMapHeader,
    BandMapNoSpots,
    BandMapKeys,
    BandMapBrowseKeys,
    SpotMarkDupe,
    SpotMarkNew,
    SpotMarkMult,
    SpotsWindowKeys,
    // The CW keyer: its marks on row 3, the title of keyboard mode, its notes on the bottom
    // row ("%1", "%2" stand for what the note names) and its notices at start
    MarkCqLoop,
    MarkPtt,
    MarkPaddleInput,
    MarkPaddlesReversed,
    MarkWinKeyerAway,
    MarkRadioCannotKey,
    KeyboardTitle,
    KeyerNameRadio,
    KeyerSendCqLoop,
    KeyerSendKeyboard,
    KeyerNoteNotSent,
    KeyerNoteStopped,
    KeyerNoteCannotKey,
    KeyerNoteCannotStop,
    TextKeyerNoPaddle,
    RigKeyerNoRig,
    // The station link: why a connection was closed by its checks, on the bottom row
    LinkNotALink,
    LinkSameRole,
    LinkOwnIdentity,
    LinkEcho,
    LinkWrongKey,
    LinkKeyRefused,
    LinkBadFrame,
    LinkRefusedBecause,
    LinkClosedBecause,
    LinkNoCrypto,

    // Notes on the bottom row and the notes window (operator fixes)
    NotesTitle,
    NotesKeys,
    NotesNone,
    NotesAtStart,
    NoteNoExchange,
    NoteNotAMultiplier,
    NoteSavedOne,
    NoteSavedMany,
    NoteBackupCopied,
    NoteNoBakFolderSet,
    NoteBackupFailed,
    BakNoFolder,
    BakDiskFull,
    BakWriteProtected,
    BakCannotWrite,
    BakFolderProblem,

    // dak.cfg lines that are not taken as written (operator fixes)
    ConfigNotUnderstood,
    ConfigReadAs,
    ConfigCutTo,
    ConfigNoSuchFile,
    ConfigNoKeyword,
    ConfigLineCut,
    ConfigNothingSet,

    // Texts drawn by name that were written in place before (operator fixes)
    PowerItems,
    TimeTitle,
    MemoryLeftTitle,
    MemoryLeftBytes,
    MemoryLeftQsos,
    ScratchTitle,
    ScratchNewData,
    ScratchFreq,
    ScratchCall,
    ScratchExchange,
    HelpKeys,
    HelpTitle,
    HelpPageLabel,
    MenuTitle,
    MessageTitle,
    MessageChooserTitle,
    MessageChooserLine,
    HitEscToExit,
    CwMenuTitle,
    CwSpeedTitle,
    CwLoopTitle,
    CwToneTitle,
    CwWeightTitle,
    CwTuneTitle,
    PacketMenuItems,
    TerminalTitle,
    DxSpotsTitle,
    AnnouncementsTitle,
    DxFrequencyTitle,
    DxCommentTitle,
    DxEscToCancel,
    LinkMarkNoDxc,
    LinkMarkNoTnc,
    TerminalNoTnc,
    TncNoLine,
    TncNotConnected,
    TncIsKeyingPort,
    VoiceTitle,
    VoiceStartPrompt,
    VoiceMaximum,
    VoiceTerminate,
    VoiceRecording,
    VoiceFinished,
    VoiceCancelPrompt,
    VoiceCancelled,
    VoiceSaved,
    VoiceCannotWrite,
    VoiceNoDevice,
    VoiceNoDeviceAtAll,
    VoiceTriggerOnPrinterPort,
    NoticeInterruptedSave,
    NoticeTornTail,
    MemoFileFull,
    SideFileTrouble,
    SideFileFrequencies,
    StatesRead,
    AbbreviationsRead,
    TitleEdition,
    QuentarOptionsHelp,
    QuentarHitY,
    QuentarIsOutputName,
    QuentarNoYear,
    QuentarTornEnd,
    QuentarNoMemory,
    QuentarOtherPhone,
    QuentarOtherCw,
    OptionNeedsYear,
    OptionTakesLang,
    OptionTakesMode,
    OptionNeedsCall,
    OptionValueRefused,
    OptionNeedsValue,
    NoteNoKeyingPort,

    // The score: the states and provinces by name (the maps and the state check), the
    // shorter names the hint window's 14 cells need, and the note on an old tamr.dat
    StateUnknown,
    StateCT,
    StateMA,
    StateME,
    StateNH,
    StateRI,
    StateVT,
    StateNY,
    StateNJ,
    StateDE,
    StatePA,
    StateMD,
    StateDC,
    StateAL,
    StateGA,
    StateKY,
    StateNC,
    StateFL,
    StateSC,
    StateTN,
    StateVA,
    StateAR,
    StateLA,
    StateMS,
    StateNM,
    StateTX,
    StateOK,
    StateCA,
    StateAZ,
    StateID,
    StateMT,
    StateNV,
    StateOR,
    StateUT,
    StateWA,
    StateWY,
    StateMI,
    StateOH,
    StateWV,
    StateIL,
    StateIN,
    StateWI,
    StateCO,
    StateIA,
    StateKS,
    StateMN,
    StateMO,
    StateNE,
    StateND,
    StateSD,
    StateNB,
    StateNS,
    StateQC,
    StateON,
    StateMB,
    StateSK,
    StateAB,
    StateBC,
    StateNT,
    StateNL,
    StateYT,
    StatePE,
    StateNU,
    StateShortDC,
    StateShortBC,
    StateShortNT,
    StateShortNL,
    StateShortPE,
    StateFileOldOrder,

    // Texts that were shown in English in both modes (every text in both languages): the
    // title bar's notice, the radio's slot, the keyer's start notices, the cluster's status
    // lines in the terminal, quentar's notes and refusals, and the small terminal's message
    TitleBarNotice,
    RigSlotNoRadio,
    KeyerPortUnusable,
    PaddlePortUnusable,
    SidetoneNoDevice,
    KeyerClockNotStarted,
    KeyerNoRealTime,
    TncLineLost,
    ClusterConnecting,
    ClusterConnected,
    ClusterCannotConnect,
    ClusterLost,
    ClusterClosed,
    ListSeparator,
    ListLastSeparator,
    ClauseSeparator,
    FieldBand,
    FieldMode,
    FieldDate,
    FieldTime,
    FieldCall,
    FieldReport,
    FieldPower,
    FieldExchange,
    QuentarOutOfRange,
    QuentarNoState,
    QuentarRecordFault,
    QuentarXQsoLineIn,
    QuentarLeftOutOf,
    QuentarNotAscii,
    QuentarNoSuchCategory,
    QuentarCategoryRefused,
    QuentarHeaderMissing,
    QuentarPowerOfConfig,
    QuentarPowerOverOne,
    QuentarPowerOverMany,
    QuentarRecordNamed,
    QuentarAndMore,
    QuentarNoQsoForMode,
    QuentarNoCall,
    QuentarBadMyCall,
    QuentarBothModes,
    QuentarFrequenciesUnreadable,
    QuentarFrequenciesRead,
    QuentarHistoryIsALog,
    OptionNeedsFileName,
    TerminalTooSmall,

    // The station log across the positions: its side file, its notes, the station window.
    SideFileIdentities,
    StationNeedsKey,
    StationNoNetwork,
    StationNoRandom,
    StationNotStarted,
    StationFileFailed,
    StationHalfDone,
    StationNotLogged,
    StationRefusedCall,
    StationRefusedExchange,
    StationRefusedBand,
    StationRefusedMode,
    StationRefusedTime,
    StationRefusedReport,
    StationRefusedPower,
    StationRefusedFlag,
    StationCannotListen,
    StationListening,
    StationCannotReach,
    StationTextFrom,
    StationNoTextLine,
    StationWindowTitle,
    StationColumns,
    StationThisPosition,
    StationReachable,
    StationUnreachable,
    StationNoLink,
    StationMoreRows,

    Count  // not a text
};

struct NamedText {
    TextName Name;
    std::string_view Japanese;  // UTF-8 in the source; shown as CP932 bytes
    std::string_view English;   // printable ASCII only
    uint8_t Cells;              // the cells the text may take where it is drawn (each line)
    bool Exact;                 // it fills them exactly: a menu item, a label before a value
};

// The whole table, one row per name in TextName's order.
std::span<const NamedText> NamedTexts();
// The text in the language set, as the bytes the screen and the console take.
const std::string& SystemText(TextName name);
const std::string& SystemText(TextName name, Language lang);
// A text with values: "%1" .. "%9" in it become the values in their order (each language
// places them where its words need them).
std::string FilledText(TextName name, std::initializer_list<std::string_view> values);
// The same with values kept for later (a notice worded once the language is settled).
std::string FilledTextFrom(TextName name, std::span<const std::string> values);
// Items in a sentence, as each language lists them: "a, b and c" in English.
std::string ListedText(std::span<const std::string> items);
// A text of several lines (a help page), one string a line.
std::vector<std::string> SystemTextLines(TextName name);
std::vector<std::string> SystemTextLines(TextName name, Language lang);

}  // namespace dak
