// The table of the system's named texts, and their conversion to the screen's bytes once
// at first use.
//
// Adding a text:
//  1. Give it a name in TextName (SystemTexts.h), in the group where it is drawn.
//  2. Add its row here at the same place: the name, the Japanese text as the system shows it
//     (UTF-8; blanks and full-width blanks are part of it), the English text (printable
//     ASCII), the cells it may take where it is drawn, and whether it must fill them
//     exactly (a menu item, a label a value follows). A text the system only ever had in
//     English gives the same English text in both columns.
//  3. Draw it with SystemText(TextName::...) where it is drawn; never test the language
//     there. SystemTextsTest checks that every name has its row, both texts, and fits.
#include "formats/SystemTexts.h"

#include <array>
#include <cctype>

#include "platform/Text.h"

namespace dak {
namespace {

using enum TextName;

constexpr NamedText Table[] = {
    // Start-up and the log file
    {CapsLockReminder, "CAPS キーをロックして下さい", "Please turn on CAPS LOCK", 34, false},
    {LogNamePrompt, "ログファイルの名前を入力して下さい。拡張子は必要ありません。",
     "Enter the name of the log file. No extension is needed.", 78, false},
    {LogNameDefault, "（ディフォルト log）", "(default: log)", 78, false},
    {TamrUnreadable, "TAMR.DAT が読めません", "TAMR.DAT cannot be read", 78, false},
    {LogFileNew, "このファイルは存在しません。新しくファイルをオープンします。",
     "This file does not exist. A new file is opened.", 78, false},
    {LogDriveError, "ドライブエラーです。もう一度ドライブを確かめてください。",
     "Drive error. Please check the drive again.", 78, false},
    {LogFileExists, "このファイルはすでに存在します。データを追加します。",
     "This file already exists. The data are added to it.", 78, false},
    {LogReading, "データ読み込み中・・・", "Reading the data...", 78, false},
    {MemoDataBad, "メモデータがおかしいです。メモを初期化してください。",
     "The memo data are wrong. Please reset the memos.", 74, false},

    // The operation menu's items: 18 bytes each
    {MenuBackup, "   バックアップ   ", "   Save the log   ", 18, true},
    {MenuRecalculate, "      再計算      ", "   Recalculate    ", 18, true},
    {MenuCwSettings, "   ＣＷ関係設定   ", "   CW settings    ", 18, true},
    {MenuMemo, " 　  　メモ       ", "       Memo       ", 18, true},
    {MenuResetMemos, "    メモ初期化    ", "   Reset memos    ", 18, true},
    {MenuMap1, " States/Prov map 1", " States/Prov map 1", 18, true},
    {MenuMap2, " States/Prov map 2", " States/Prov map 2", 18, true},
    {MenuExit, "       終了       ", "       Exit       ", 18, true},

    // Questions and notes
    {ExitQuestion, "DAK を終了します。 よろしいですか？", "DAK will end.  Are you sure?", 37,
     false},
    {DeleteQuestion, "ＱＳＯを削除します。よろしいですか？", "Delete this QSO?  Are you sure?", 38,
     false},
    {BandChangeQuestion, "以下のＱＳＯのバンドを変更します",
     "Move this & later QSOs to which band?", 38, false},
    {BandMenu7Mhz, "\u3000  7      ", "    7      ", 11, true},
    {StateWorkedOnBand, " このバンドでは交信済みです", " Worked on this band", 32, false},
    {StateNewOnBand, " このバンドではニューマルチです", " New multiplier on this band", 32, false},
    {StateInvalid, " このナンバーは無効です", " Not a W/VE state or province", 32, false},
    // The popup's last column is left free: a line that fills it would wrap.
    {DxInfoQuestion, " 送信します。よろしいですか？", " The spot will be sent. OK?", 29, false},

    // The CW functions menu: labels of fixed width, the value follows
    {CwMenuSpeed, "ＣＷ送信速度      ", "CW speed          ", 18, true},
    {CwMenuLoop, "ＣＱループ間隔    ", "CQ loop interval  ", 18, true},
    {CwMenuTone, "サイドトーン      ", "Sidetone          ", 18, true},
    {CwMenuNumberCut, "数字省略          ", "Number cut        ", 18, true},
    {CwMenuMessages, "メッセージ変更 ", "Change messages", 15, true},
    {CwMenuWeight, "ウエイト          ", "Weight            ", 18, true},
    {CwMenuTune, "チューン", "Tune    ", 8, true},
    {CwSpeedPrompt, "９から５０ＷＰＭの範囲で入力して下さい", "Enter a speed from 9 to 50 WPM", 42,
     false},
    {CwTunePrompt, "何かキーを押して下さい", "Press any key", 29, false},

    // The key help: 21 lines a page, the key column nine cells wide; a key name that does
    // not fit goes on a line of its own above ("Shift", "h, End,").
    {HelpPage1,
     "●入力操作\n"
     "    Ctrl A   : フィールドの最初へ移動\n"
     "    Ctrl E   : フィールドの最後へ移動\n"
     "    Ctrl C   : カーソル位置以降を削除\n"
     "    Ctrl D   : カーソル下削除\n"
     "    Ctrl F   : カーソルを右へ移動\n"
     "    Ctrl B   : カーソルを左へ移動\n"
     "    Ctrl W   : 現フィールドクリア\n"
     "  　Ctrl K   : 現ＱＳＯクリア\n"
     "\n"
     "●ＱＳＯ操作\n"
     "    b        : バンド切り替え (IARU)\n"
     "    p        : 送信パワー切り替え (ARRL DX)\n"
     "    s        : ＲＳ（Ｔ）切り替え\n"
     "    t        : 時間更新\n"
     "    v        : 時間直接入力\n"
     "    Ctrl P   : 時間を１分進める\n"
     "    Ctrl O   : 時間を１分遅らせる\n"
     "    Ctrl F1  : バンドダウン\n"
     "    Ctrl F2  : バンドアップ\n"
     "    Tab      : 応答メッセージ送信",
     "* Input\n"
     "    Ctrl A   : to the start of the field\n"
     "    Ctrl E   : to the end of the field\n"
     "    Ctrl C   : delete from the cursor on\n"
     "    Ctrl D   : delete under the cursor\n"
     "    Ctrl F   : cursor right\n"
     "    Ctrl B   : cursor left\n"
     "    Ctrl W   : clear this field\n"
     "    Ctrl K   : clear this QSO\n"
     "\n"
     "* QSO\n"
     "    b        : band up\n"
     "    p        : choose the power\n"
     "    s        : change RS(T)\n"
     "    t        : update the time\n"
     "    v        : type the time in\n"
     "    Ctrl P   : time one minute later\n"
     "    Ctrl O   : time one minute earlier\n"
     "    Ctrl F1  : band down\n"
     "    Ctrl F2  : band up\n"
     "    Tab      : send the answer message",
     45, false},
    {HelpPage2,
     "    ;,+,Down : ＣＷメッセージ３送信、記録\n"
     "\n"
     "●ＣＷ関係\n"
     "    y   　   : ＣＷスピードアップ\n"
     "  　u        : ＣＷスピードダウン\n"
     "    z        : ＣＷ時のＣＱループ送信\n"
     "    i, Alt K : キーボードモード\n"
     "    Ctrl T   : サイドトーン On / Off\n"
     "     Alt C   : ＣＷ関連機能の変更メニュー\n"
     "  　F1..F8   : ＣＷメッセージを送信\n"
     "    Shift \n"
     "    F1..F8   : 該当ＣＷメッセージの変更\n"
     "    F11, F12 : Shift F1, Shift F2 と同じ\n"
     "    Ctrl R   : パドルの長短点反転\n"
     "    Ctrl Q   : パドル入力取り込み On / Off\n"
     "●パーシャルチェック\n"
     "  　F10      : ﾊﾟｰｼｬﾙﾁｪｯｸ（同じバンドのみ）\n"
     "    Shift F10: ﾊﾟｰｼｬﾙﾁｪｯｸ（他のバンド含）\n"
     "    @ / `    : 位置ﾊﾟｰｼｬﾙ（同じ／全バンド）\n"
     "  　Ctrl F10, Alt U,\n"
     "    PgDn, ^  : スーパーチェック",
     "    ;,+,Down : send CW message 3 and log\n"
     "\n"
     "* CW\n"
     "    y        : CW speed up\n"
     "    u        : CW speed down\n"
     "    z        : CQ loop in CW\n"
     "    i, Alt K : keyboard mode\n"
     "    Ctrl T   : sidetone On / Off\n"
     "     Alt C   : CW functions menu\n"
     "    F1..F8   : send a CW message\n"
     "    Shift \n"
     "    F1..F8   : change that CW message\n"
     "    F11, F12 : same as Shift F1, Shift F2\n"
     "    Ctrl R   : swap the paddle's dot/dash\n"
     "    Ctrl Q   : paddle input On / Off\n"
     "* Partial check\n"
     "    F10      : partial check (this band)\n"
     "    Shift F10: partial check (all bands)\n"
     "    @ / `    : positional (this / all bands)\n"
     "    Ctrl F10, Alt U,\n"
     "    PgDn, ^  : super check",
     45, false},
    {HelpPage3,
     "  　Alt PgDn,\n"
     "     Alt E   : スーパーチェック２\n"
     "    F9       : ステートチェック\n"
     "\n"
     "●その他\n"
     "    _        : サブ画面表示\n"
     "  　h, End,\n"
     "     Alt H   : コマンドヘルプ表示\n"
     "    ｶﾝﾏ, Esc : 操作メニュー\n"
     "    Up       : エディットモード\n"
     "  　Ctrl Y   : ＱＳＯを削除（ｴﾃﾞｨｯﾄﾓｰﾄﾞで）\n"
     "     Alt N   : メモ入力\n"
     "     Alt B   : データのバックアップ作成\n"
     "     Alt W   : BAK ディレクトリへコピー\n"
     "     Alt L   : 残りメモリー量表示\n"
     "     Alt S   : スクラッチシート\n"
     "     Alt T   : ターミナル\n"
     "     Alt P   : パケット機能 (Alt A, Ctrl S)\n"
     "     Alt X   : 終了\n"
     "  　 Alt Z   : States/Prov map 1\n"
     "     Alt M   : States/Prov map 2",
     "    Alt PgDn,\n"
     "     Alt E   : super check 2\n"
     "    F9       : state check\n"
     "\n"
     "* Other\n"
     "    _        : show the text page\n"
     "    h, End,\n"
     "     Alt H   : show this help\n"
     "    Comma,Esc: operation menu\n"
     "    Up       : edit mode\n"
     "    Ctrl Y   : delete a QSO (in edit mode)\n"
     "     Alt N   : enter a memo\n"
     "     Alt B   : save the log\n"
     "     Alt W   : backup copy into BAK\n"
     "     Alt L   : memory left\n"
     "     Alt S   : scratch sheet\n"
     "     Alt T   : terminal\n"
     "     Alt P   : packet (Alt A, Ctrl S)\n"
     "     Alt X   : exit\n"
     "     Alt Z   : States/Prov map 1\n"
     "     Alt M   : States/Prov map 2",
     45, false},

    // The converter's console: lines of an 80-column terminal
    {QuentarUsage, "使い方   QUENTAR <バイナリーファイル名>", "usage:   QUENTAR <binary file name>",
     79, false},
    {QuentarExtension, "拡張子 BIN は省略できます。", "The extension BIN may be left out.", 79,
     false},
    {QuentarOverwrite, " が存在します。上書きしてよろしいですか？ ",
     " exists. May it be overwritten? ", 79, false},
    {QuentarNotFound, " がみつかりません", " cannot be found", 79, false},

    // The call history: start-up notices (a count of five columns or a file name before
    // or after them) and the converter's line after the count of calls
    {HistoryCallsRead, " 局をコールヒストリーから読みました", " calls read from the call history",
     74, false},
    {HistoryUnreadable, "コールヒストリーが読めません: ", "The call history cannot be read: ", 40,
     false},
    {HistoryBadLines, "コールヒストリーの読めない行: ", "Call history lines not read: ", 40, false},
    {HistoryWritten,
     " 局をコールヒストリーに書きました: ", " calls written to the call history: ", 40, false},

    // The band map: the title before the band and mode, the column heads over the spots'
    // columns (kHz, call, state or province, age in minutes, spotters, mark), the keys on
    // the bottom edge, the marks of eight cells
    {BandMapTitle, "バンドマップ", "Band map", 12, false},
    {BandMapHeader, "    kHz  コール       州    分 局  印",
     "    kHz  call         S/P  age  n  mark", 46, false},
    {BandMapNoSpots, "このバンドのスポットはありません", "No spots on this band", 46, false},
    {BandMapKeys, "Alt-D 閉じる  Ctrl-Up/Down 次局  Alt-J 選択",
     "Alt-D close  Ctrl-Up/Down next  Alt-J pick", 44, false},
    {BandMapBrowseKeys, "Up/Down 選択  Enter 同調  Esc 戻る",
     "Up/Down choose  Enter tune  Esc back", 44, false},
    {SpotMarkDupe, "交信済", "dupe", 8, false},
    {SpotMarkNew, "ニュー", "new", 8, false},
    {SpotMarkMult, "マルチ", "mult", 8, false},
    {SpotsWindowKeys, "Up/Down 選択  Enter 同調  他のキー 閉じる",
     "Up/Down choose  Enter tune  other keys close", 76, false},
    // The CW keyer: the marks of row 3 (the system's own letters in both languages), the
    // title on keyboard mode's top border, the notes of the bottom row (columns 2..79) and
    // the notices of the start-up screen (80 columns)
    {MarkCqLoop, "CQ", "CQ", 2, true},
    {MarkPtt, "PTT", "PTT", 3, true},
    {MarkPaddleInput, "PD", "PD", 2, true},
    {MarkPaddlesReversed, "R", "R", 1, true},
    {MarkWinKeyerAway, "WK", "WK", 2, true},
    {MarkRadioCannotKey, "CW", "CW", 2, true},
    {KeyboardTitle, "Keyboard", "Keyboard", 8, true},
    {KeyerNameRadio, "リグ", "radio", 10, false},
    {KeyerSendCqLoop, "ＣＱループ", "CQ loop", 12, false},
    {KeyerSendKeyboard, "キーボード送信", "typed text", 16, false},
    {KeyerNoteNotSent, "%1 応答なし: %2 は送信しません", "%1 gone: %2 not sent", 78, false},
    {KeyerNoteStopped, "%1 応答なし: %2 の送信を中止しました", "%1 gone: %2 stopped", 78, false},
    {KeyerNoteCannotKey, "リグがＣＷ送信を拒否: %1 は送信しません", "radio refuses CW: %1 not sent",
     78, false},
    {KeyerNoteCannotStop, "リグがＣＷ停止を拒否: あと１文字送信されることがあります",
     "radio refuses to stop CW: a character more may go out", 78, false},
    {TextKeyerNoPaddle, "このキーヤーでは PADDLE を使いません: パドルはキーヤーにつなぎます。",
     "PADDLE is not used with this keyer: the paddles plug into the keyer.", 80, false},
    {RigKeyerNoRig, "CWPORT RIG には RIG 行が必要です: キーイングしません。",
     "CWPORT RIG needs a RIG line: nothing will be keyed.", 80, false},
    // The station link: why a connection was closed by its checks, after "link: ADDRESS"
    // and the word for refused or closed, all on the bottom row
    {LinkNotALink, "局内リンクではありません", "not a station link", 48, false},
    {LinkSameRole, "相手も同じ役割（待受または接続）です", "the other end has our role too", 48,
     false},
    {LinkOwnIdentity, "この運用席と同じ識別を持っています", "it has this position's identity", 48,
     false},
    {LinkEcho, "こちらの挨拶が返ってきました", "our own greeting came back", 48, false},
    {LinkWrongKey, "LINKKEY が違います", "wrong LINKKEY", 48, false},
    {LinkKeyRefused, "相手が拒否: LINKKEY が違います",
     "refused by the other position: wrong LINKKEY", 48, false},
    {LinkBadFrame, "フレームの検査に失敗（偽造か欠落）",
     "a frame failed its check (forged or lost)", 44, false},
    {LinkRefusedBecause, " 拒否: ", " refused: ", 10, false},
    {LinkClosedBecause, " 切断: ", " closed: ", 10, false},
    {LinkNoCrypto, "link: 暗号ライブラリが使えません。リンクは止めます",
     "link: no cryptography library here; the link is off", 78, false},
    // Notes on the bottom row and the notes window (operator fixes): the row holds 30 cells;
    // the window's title and its key line sit on its frame.
    {NotesTitle, "お知らせ", "Notes", 8, false},
    {NotesKeys, "Up,Down,PgUp,PgDn,ESC", "Up,Down,PgUp,PgDn,ESC", 21, false},
    {NotesNone, "お知らせはありません", "No notes yet", 76, false},
    {NotesAtStart, "起動時のお知らせ %1 件: Alt+O", "%1 notes at start: Alt+O", 30, false},
    {NoteNoExchange, "州か県を入力して下さい", "No exchange: type a state/prov", 30, false},
    {NoteNotAMultiplier, "%1: 州・県ではありません", "%1: no W/VE state or province", 30, false},
    // The log saved by Alt+B (the log rewritten whole), against the backup copy of Alt+W
    // (the log copied into the BAK folder).
    {NoteSavedOne, "1 QSO を保存しました: %1", "Saved 1 QSO in %1", 78, false},
    {NoteSavedMany, "%1 QSO を保存しました: %2", "Saved %1 QSOs in %2", 78, false},
    {NoteBackupCopied, "バックアップコピー: %1", "Backup copy in %1", 78, false},
    {NoteNoBakFolderSet,
     "バックアップコピーなし: BAK フォルダの指定がありません (dak.cfg か環境変数)",
     "No backup copy: no BAK folder is set (dak.cfg or the environment)", 78, false},
    {NoteBackupFailed, "BAK コピー失敗: %1 (%2: %3)", "BAK copy failed: %1 (%2: %3)", 78, false},
    {BakNoFolder, "フォルダなし", "no folder", 12, false},
    {BakDiskFull, "ディスクが一杯", "disk full", 14, false},
    {BakWriteProtected, "書き込み禁止", "write-protected", 15, false},
    {BakCannotWrite, "書き込めません", "cannot write", 14, false},
    {BakFolderProblem, "BAK フォルダ %1 にはバックアップコピーを作れません: %2",
     "The BAK folder %1 cannot take the backup copies: %2", 78, false},

    // dak.cfg lines that are not taken as written (operator fixes): start notices, broken at
    // words on the start-up screen; %1 is the line's number.
    {ConfigNotUnderstood, "dak.cfg %1 行目「%2」は読めません。%3 を使います",
     "dak.cfg line %1: \"%2\" is not understood; %3 is used", 78, false},
    {ConfigReadAs, "dak.cfg %1 行目「%2」は %3 として読みます",
     "dak.cfg line %1: \"%2\" is read as %3", 78, false},
    {ConfigCutTo, "dak.cfg %1 行目: %2 の値は長すぎるので %3 文字までを使います",
     "dak.cfg line %1: the value of %2 is too long; its first %3 characters are used", 78, false},
    {ConfigNoSuchFile, "dak.cfg %1 行目: %2 が読めないので音声ファイルなしとします",
     "dak.cfg line %1: %2 cannot be read; the message has no voice file", 78, false},
    {ConfigNoKeyword, "dak.cfg %1 行目「%2」はキーワードではありません。この行は無視します",
     "dak.cfg line %1: \"%2\" is no keyword of dak.cfg; the line is ignored", 78, false},
    {ConfigLineCut, "dak.cfg %1 行目は %2 文字を超えています。残りは読みません",
     "dak.cfg line %1 is longer than %2 characters; the rest is not read", 78, false},
    {ConfigNothingSet, "%1 なし", "no %1", 78, false},

    // Texts drawn by name that were written in place before (operator fixes): a text the
    // system has always shown in English keeps it in both columns.
    {PowerItems,
     "   1 W \n"
     "   2 W \n"
     "   5 W \n"
     "  10 W \n"
     "  20 W \n"
     "  25 W \n"
     "  50 W \n"
     " 100 W \n"
     " 200 W \n"
     " 500 W \n"
     "  1 kW ",
     "   1 W \n"
     "   2 W \n"
     "   5 W \n"
     "  10 W \n"
     "  20 W \n"
     "  25 W \n"
     "  50 W \n"
     " 100 W \n"
     " 200 W \n"
     " 500 W \n"
     "  1 kW ",
     7, true},
    {TimeTitle, "Time", "Time", 4, false},
    {MemoryLeftTitle, "Memory Left", "Memory Left", 11, false},
    {MemoryLeftBytes, " bytes available for ", " bytes available for ", 21, false},
    {MemoryLeftQsos, " more QSOs", " more QSOs", 10, false},
    {ScratchTitle, "Scratch Sheet", "Scratch Sheet", 13, false},
    {ScratchNewData, "          New  data          ", "        Add a station        ", 29, true},
    {ScratchFreq, "freq", "freq", 4, false},
    {ScratchCall, "call", "call", 4, false},
    {ScratchExchange, "exchange", "exchange", 8, false},
    {HelpKeys, "PageUp,PageDown,ESC", "PageUp,PageDown,ESC", 19, false},
    {HelpTitle, "Help", "Help", 4, false},
    {HelpPageLabel, "Page", "Page", 4, false},
    {MenuTitle, "Menu", "Menu", 4, false},
    {MessageTitle, "Message #", "Message #", 9, false},
    {MessageChooserTitle, "Set message", "Set message", 11, false},
    {MessageChooserLine, "Message  #", "Message  #", 10, false},
    {HitEscToExit, "Hit ESC to exit", "Hit ESC to exit", 15, false},
    {CwMenuTitle, "CW functions", "CW functions", 12, false},
    {CwSpeedTitle, "Set CW Speed", "Set CW Speed", 12, false},
    {CwLoopTitle, "Set loop interval", "Set loop interval", 17, false},
    {CwToneTitle, "Tone", "Tone", 4, false},
    {CwWeightTitle, "Set CW Weight", "Set CW Weight", 13, false},
    {CwTuneTitle, "Tune", "Tune", 4, false},
    {PacketMenuItems,
     "     Terminal     \n"
     "     DX spots     \n"
     "   Announcements  \n"
     "   Send DX info   ",
     "     Terminal     \n"
     "     DX spots     \n"
     "   Announcements  \n"
     "   Send DX info   ",
     18, true},
    {TerminalTitle, "Terminal", "Terminal", 8, false},
    {DxSpotsTitle, "DX spots", "DX spots", 8, false},
    {AnnouncementsTitle, "Announcements", "Announcements", 13, false},
    {DxFrequencyTitle, "Frequency", "Frequency", 9, false},
    {DxCommentTitle, "Comment", "Comment", 7, false},
    {DxEscToCancel, "        ESC to cancel        ", "        ESC to cancel        ", 29, true},
    {LinkMarkNoDxc, "DXCなし", "no DXC ", 7, true},
    {LinkMarkNoTnc, "TNCなし", "no TNC ", 7, true},
    {TerminalNoTnc, "TNCなし", "no TNC", 7, false},
    {TncNoLine, "TNC 接続なし: dak.cfg に TNC 行がありません (TNC COM1, /dev/ttyUSB0 か host:port)",
     "No TNC link: dak.cfg has no TNC line (TNC COM1, /dev/ttyUSB0 or host:port)", 158, false},
    {TncNotConnected, "TNC に接続できません: %1", "TNC not connected: %1", 158, false},
    {TncIsKeyingPort, "TNC に接続できません: %1 はキーイングポート (CWPORT) です",
     "TNC not connected: %1 is the keying port (CWPORT)", 158, false},
    {VoiceTitle, "Voice Memory #", "Voice Memory #", 14, false},
    {VoiceStartPrompt, "Press any key to start, ESC to cancel.",
     "Press any key to start, ESC to cancel.", 38, false},
    {VoiceMaximum, "10 seconds maximum. Press any key to", "10 seconds maximum. Press any key to",
     38, false},
    {VoiceTerminate, "terminate.", "terminate.", 38, false},
    {VoiceRecording, "Recording... %1 sec", "Recording... %1 sec", 38, false},
    {VoiceFinished, "Recording finished.", "Recording finished.", 38, false},
    {VoiceCancelPrompt, "Hit ESC to cancel recording.", "Hit ESC to cancel recording.", 38, false},
    {VoiceCancelled, "Recording cancelled", "Recording cancelled", 38, false},
    {VoiceSaved, "Recording saved.", "Recording saved.", 38, false},
    {VoiceCannotWrite, "%1 に書き込めません", "Cannot write %1", 38, false},
    {VoiceNoDevice, "音声メモリー用のサウンドデバイスがありません (%1)。",
     "No sound device for the voice memory (%1).", 158, false},
    {VoiceNoDeviceAtAll, "音声メモリー用のサウンドデバイスがありません。",
     "No sound device for the voice memory.", 78, false},
    {VoiceTriggerOnPrinterPort,
     "x と z は働きません: 音声キーヤーのトリガーは LPT1..3 にしかありません。",
     "x and z do nothing: the voice keyer trigger is on a printer port only (LPT1..3).", 158,
     false},
    {NoticeInterruptedSave, "中断された保存が %1 を残しました: 削除しました。%2 は完全です。",
     "An interrupted save left %1: removed, %2 is complete.", 158, false},
    {NoticeTornTail, "%2 の最後の %1 バイトは半端なレコードでした: %3 に移しました。",
     "The last %1 bytes of %2 were half a record: set aside in %3.", 158, false},
    {MemoFileFull, "メモファイルが一杯です (32767 件)。保存しません。Hit any key",
     "The memo file is full (32767 memos): not stored. Hit any key", 74, false},
    // A side file's trouble: %1 names the side file, %2 what failed.
    {SideFileTrouble, "%1: %2。ログは無事です", "%1: %2; the log is whole", 158, false},
    {SideFileFrequencies, "周波数ファイル", "Frequencies", 16, false},
    {StatesRead, " states read", " states/provinces read", 22, false},
    {AbbreviationsRead, " abbreviations read", " abbreviations read", 19, false},
    {TitleEdition, "Linux 端末版", "Linux terminal edition", 37, false},
    {QuentarOptionsHelp,
     "         QUENTAR --cabrillo [options] NAME   NAME.log (Cabrillo 3.0) を書きます。\n"
     "                                             両モードなら NAME-CW.log と NAME-SSB.log\n"
     "         QUENTAR --adif [options] NAME       NAME.adi (ADIF 3.1) を書きます\n"
     "         QUENTAR --adx [options] NAME        NAME.adx (ADIF 3.1, XML) を書きます\n"
     "         (--text で NAME.TXT も書きます。--utf8 なら UTF-8 で)\n"
     "         QUENTAR --history OUT NAME...       ログからコールヒストリー OUT を書きます\n"
     "options: --call=CALL (なければ dak.cfg の MYCALL)   --year=YYYY   --mode=CW|SSB\n"
     "         --category-operator= -assisted= -band= -power= -station= -transmitter=\n"
     "         --lang=en|ja (なければ dak.cfg の LANGUAGE)",
     "         QUENTAR --cabrillo [options] NAME   writes NAME.log (Cabrillo 3.0; a log of\n"
     "                                             both modes: NAME-CW.log, NAME-SSB.log)\n"
     "         QUENTAR --adif [options] NAME       writes NAME.adi (ADIF 3.1)\n"
     "         QUENTAR --adx [options] NAME        writes NAME.adx (ADIF 3.1, XML)\n"
     "         (--text as well writes NAME.TXT beside them; --utf8 writes it in UTF-8)\n"
     "         QUENTAR --history OUT NAME...       writes the call history OUT from logs\n"
     "options: --call=CALL (else MYCALL of dak.cfg)   --year=YYYY   --mode=CW|SSB\n"
     "         --category-operator= -assisted= -band= -power= -station= -transmitter=\n"
     "         --lang=en|ja (else LANGUAGE of dak.cfg)",
     90, false},
    {QuentarHitY, "Hit Y or y to continue", "Hit Y or y to continue", 22, false},
    {QuentarIsOutputName, "%1 は quentar が書くファイルの名前です: ログの名前を変えて下さい",
     "%1 has the name of a file quentar writes: rename the log", 158, false},
    {QuentarNoYear, "QSO の年がわかりません: --year で指定して下さい",
     "the year of the QSOs is not known: give it with --year", 79, false},
    {QuentarTornEnd, "%1 の最後の %2 バイトはレコードになっていないので変換しませんでした",
     "%1 ends in bytes that are no whole record; they were not converted: %2", 158, false},
    {QuentarNoMemory, "このログにはメモリーが足りません", "not enough memory for this log", 79,
     false},
    {QuentarOtherPhone, "もう一方のコンテストのフォーン QSO を %2 から除きました: %1 件",
     "phone QSOs of the other contest left out of %2: %1", 158, false},
    {QuentarOtherCw, "もう一方のコンテストの CW QSO を %2 から除きました: %1 件",
     "CW QSOs of the other contest left out of %2: %1", 158, false},
    {OptionNeedsYear, "%1 には 2024 のような年を指定して下さい", "%1 needs a year such as 2024", 79,
     false},
    {OptionTakesLang, "%1 には en か ja を指定して下さい", "%1 takes en or ja", 79, false},
    {OptionTakesMode, "%1 には CW か SSB を指定して下さい", "%1 takes CW or SSB", 79, false},
    {OptionNeedsCall, "%1 には英字・数字・\"/\" のコールサイン (13 文字まで) を指定して下さい",
     "%1 needs a callsign of letters, digits and \"/\" (at most 13)", 158, false},
    {OptionValueRefused, "%1 には \"%2\" は指定できません", "%1 does not take \"%2\"", 158, false},
    {OptionNeedsValue, "%1 には値が必要です", "%1 needs a value", 79, false},
    {NoteNoKeyingPort, "CWPORT 未設定: 送信しません", "No CWPORT set: nothing keyed", 30, false},
    // The score: the names of the states and provinces are the English ones in both
    // languages, as the system has always shown them; 22 cells in the maps, 14 in the hint
    // window, which has a shorter name where the full one does not fit.
    {StateUnknown, "Unknown", "Unknown", 22, false},
    {StateCT, "Connecticut", "Connecticut", 22, false},
    {StateMA, "Massachusetts", "Massachusetts", 22, false},
    {StateME, "Maine", "Maine", 22, false},
    {StateNH, "New Hampshire", "New Hampshire", 22, false},
    {StateRI, "Rhode Island", "Rhode Island", 22, false},
    {StateVT, "Vermont", "Vermont", 22, false},
    {StateNY, "New York", "New York", 22, false},
    {StateNJ, "New Jersey", "New Jersey", 22, false},
    {StateDE, "Delaware", "Delaware", 22, false},
    {StatePA, "Pennsylvania", "Pennsylvania", 22, false},
    {StateMD, "Maryland", "Maryland", 22, false},
    {StateDC, "District of Columbia", "District of Columbia", 22, false},
    {StateAL, "Alabama", "Alabama", 22, false},
    {StateGA, "Georgia", "Georgia", 22, false},
    {StateKY, "Kentucky", "Kentucky", 22, false},
    {StateNC, "North Carolina", "North Carolina", 22, false},
    {StateFL, "Florida", "Florida", 22, false},
    {StateSC, "South Carolina", "South Carolina", 22, false},
    {StateTN, "Tennessee", "Tennessee", 22, false},
    {StateVA, "Virginia", "Virginia", 22, false},
    {StateAR, "Arkansas", "Arkansas", 22, false},
    {StateLA, "Louisiana", "Louisiana", 22, false},
    {StateMS, "Mississippi", "Mississippi", 22, false},
    {StateNM, "New Mexico", "New Mexico", 22, false},
    {StateTX, "Texas", "Texas", 22, false},
    {StateOK, "Oklahoma", "Oklahoma", 22, false},
    {StateCA, "California", "California", 22, false},
    {StateAZ, "Arizona", "Arizona", 22, false},
    {StateID, "Idaho", "Idaho", 22, false},
    {StateMT, "Montana", "Montana", 22, false},
    {StateNV, "Nevada", "Nevada", 22, false},
    {StateOR, "Oregon", "Oregon", 22, false},
    {StateUT, "Utah", "Utah", 22, false},
    {StateWA, "Washington", "Washington", 22, false},
    {StateWY, "Wyoming", "Wyoming", 22, false},
    {StateMI, "Michigan", "Michigan", 22, false},
    {StateOH, "Ohio", "Ohio", 22, false},
    {StateWV, "West Virginia", "West Virginia", 22, false},
    {StateIL, "Illinois", "Illinois", 22, false},
    {StateIN, "Indiana", "Indiana", 22, false},
    {StateWI, "Wisconsin", "Wisconsin", 22, false},
    {StateCO, "Colorado", "Colorado", 22, false},
    {StateIA, "Iowa", "Iowa", 22, false},
    {StateKS, "Kansas", "Kansas", 22, false},
    {StateMN, "Minnesota", "Minnesota", 22, false},
    {StateMO, "Missouri", "Missouri", 22, false},
    {StateNE, "Nebraska", "Nebraska", 22, false},
    {StateND, "North Dakota", "North Dakota", 22, false},
    {StateSD, "South Dakota", "South Dakota", 22, false},
    {StateNB, "New Brunswick", "New Brunswick", 22, false},
    {StateNS, "Nova Scotia", "Nova Scotia", 22, false},
    {StateQC, "Quebec", "Quebec", 22, false},
    {StateON, "Ontario", "Ontario", 22, false},
    {StateMB, "Manitoba", "Manitoba", 22, false},
    {StateSK, "Saskatchewan", "Saskatchewan", 22, false},
    {StateAB, "Alberta", "Alberta", 22, false},
    {StateBC, "British Columbia", "British Columbia", 22, false},
    {StateNT, "Northwest Territories", "Northwest Territories", 22, false},
    {StateNL, "Newfoundland/Labrador", "Newfoundland/Labrador", 22, false},
    {StateYT, "Yukon", "Yukon", 22, false},
    {StatePE, "Prince Edward Island", "Prince Edward Island", 22, false},
    {StateNU, "Nunavut", "Nunavut", 22, false},
    {StateShortDC, "Dist. Columbia", "Dist. Columbia", 14, false},
    {StateShortBC, "Brit. Columbia", "Brit. Columbia", 14, false},
    {StateShortNT, "NW Territories", "NW Territories", 14, false},
    {StateShortNL, "Nfld/Labrador", "Nfld/Labrador", 14, false},
    {StateShortPE, "P.E. Island", "P.E. Island", 14, false},
    {StateFileOldOrder, "tamr.dat は旧い表です（NF と LAB が 61 と 62）：今日の表として読みます",
     "tamr.dat is in the old order (NF and LAB at 61 and 62): read as today's list", 79, false},

    // Texts that were shown in English in both modes (every text in both languages). The
    // title bar's notice follows "DAK  Release TAMR '99h/v" up to the row's end; the radio's
    // slot is twelve cells; the start notices break at words over two rows, the terminal's
    // status lines wrap in its window, quentar's lines in the console.
    {TitleBarNotice, "  Linux 端末版", "  for Linux terminals", 34, false},
    {RigSlotNoRadio, "  リグなし  ", "  no radio  ", 12, true},
    // "%2" (and the sidetone's "%1") is the reason in parentheses, or nothing.
    {KeyerPortUnusable, "CW ポート %1 は使えません%2: キーイングしません。",
     "CW port %1 cannot be used%2: nothing will be keyed.", 158, false},
    {PaddlePortUnusable, "パドルポート %1 は使えません%2。", "Paddle port %1 cannot be used%2.",
     158, false},
    {SidetoneNoDevice, "サイドトーン用のサウンドデバイスがありません%1。",
     "No sound device for the sidetone%1.", 158, false},
    {KeyerClockNotStarted, "キーヤーのクロックを起動できません%1: キーイングしません。",
     "The keyer's clock could not be started%1: nothing will be keyed.", 158, false},
    {KeyerNoRealTime,
     "キーヤーにリアルタイム優先度がありません (%1): 負荷が高いと CW "
     "の符号が乱れることがあります。",
     "No real-time priority for the keyer (%1): CW timing may waver while the machine is busy.",
     158, false},
    // The terminal's lines of the TNC and the cluster: %1 the device or host:port, the reason
    // as the system gives it, the pause before the next attempt in seconds.
    {TncLineLost, "TNC 回線 %1 が切れました: %2", "TNC line %1 lost: %2", 158, false},
    {ClusterConnecting, "%1 に接続しています", "connecting to %1", 158, false},
    {ClusterConnected, "%1 に接続しました", "connected to %1", 158, false},
    {ClusterCannotConnect, "%1 に接続できません: %2。%3 秒後にやり直します",
     "cannot connect to %1: %2; retrying in %3 s", 158, false},
    {ClusterLost, "%1 との接続が切れました: %2。%3 秒後にやり直します",
     "connection to %1 lost: %2; retrying in %3 s", 158, false},
    {ClusterClosed, "%1 との接続をクラスターが切りました。%2 秒後にやり直します",
     "connection to %1 lost: closed by the cluster; retrying in %2 s", 158, false},
    // A list in a sentence, and two statements in one.
    {ListSeparator, "、", ", ", 2, false},
    {ListLastSeparator, "、", " and ", 5, false},
    {ClauseSeparator, "、", "; ", 2, false},
    // quentar's lines on the records it cannot write as they are: the fields of a record, a
    // record's faults, and where the record went.
    {FieldBand, "バンド", "band", 12, false},
    {FieldMode, "モード", "mode", 12, false},
    {FieldDate, "日付", "date", 12, false},
    {FieldTime, "時刻", "time", 12, false},
    {FieldCall, "コールサイン", "callsign", 12, false},
    {FieldReport, "レポート", "report", 12, false},
    {FieldPower, "パワー", "power", 12, false},
    {FieldExchange, "ナンバー", "exchange", 12, false},
    {QuentarOutOfRange, "%1が範囲外", "%1 out of range", 79, false},
    {QuentarNoState, "ナンバー %1 は州・県ではありません", "exchange %1 is no state or province",
     79, false},
    {QuentarRecordFault, "レコード %1: %2: %3", "record %1: %2: %3", 158, false},
    {QuentarXQsoLineIn, "%1 では X-QSO: 行", "an X-QSO: line in %1", 79, false},
    {QuentarLeftOutOf, "%1 からは除外", "left out of %1", 79, false},
    // quentar's notes on the station's dak.cfg, and its refusals of a Cabrillo log.
    {QuentarNotAscii,
     "dak.cfg の %1 には Cabrillo ファイルに書けない文字があります (ASCII のみ): 書きません",
     "%1 of dak.cfg holds characters a Cabrillo file cannot carry (ASCII only): left out", 158,
     false},
    {QuentarNoSuchCategory,
     "dak.cfg の CATEGORY-%1 は quentar の書くカテゴリーではありません: 無視します",
     "CATEGORY-%1 of dak.cfg is no category quentar sets: ignored", 158, false},
    {QuentarCategoryRefused, "dak.cfg の CATEGORY-%1 には \"%2\" は指定できません",
     "CATEGORY-%1 of dak.cfg does not take \"%2\"", 158, false},
    {QuentarHeaderMissing,
     "コンテストの主催者は Cabrillo のヘッダーに %1 を求めています: dak.cfg に書いて下さい",
     "the sponsor asks for your %1 in the Cabrillo header: put them in dak.cfg", 158, false},
    // The power category against the log: %1 the category as given (an option, or the line
    // below), %2 its limit in watts, then the count of QSOs over it and the first of them.
    {QuentarPowerOfConfig, "dak.cfg の CATEGORY-POWER %1", "CATEGORY-POWER %1 of dak.cfg", 79,
     false},
    {QuentarPowerOverOne, "%1 は %2 W までですが、それを超えて送信した QSO が 1 件あります: %3",
     "%1 allows %2 W at most, but 1 QSO was sent with more: %3", 158, false},
    {QuentarPowerOverMany, "%1 は %2 W までですが、それを超えて送信した QSO が %3 件あります: %4",
     "%1 allows %2 W at most, but %3 QSOs were sent with more: %4", 158, false},
    {QuentarRecordNamed, "レコード %1 %2 %3", "record %1 %2 %3", 79, false},
    {QuentarAndMore, "%1 ほか %2 件", "%1 and %2 more", 158, false},
    {QuentarNoQsoForMode,
     "%1 には QSO がありません: --mode=CW か --mode=SSB でコンテストを指定して下さい",
     "%1 holds no QSO: choose the contest with --mode=CW or --mode=SSB", 158, false},
    {QuentarNoCall,
     "Cabrillo ログのコールサインがありません: dak.cfg に MYCALL を書くか --call=CALL "
     "を指定して下さい",
     "no callsign for the Cabrillo log: put MYCALL in dak.cfg or give --call=CALL", 158, false},
    {QuentarBadMyCall,
     "dak.cfg の MYCALL はコールサインではありません (\"%1\"): --call=CALL を指定して下さい",
     "MYCALL of dak.cfg is no callsign (\"%1\"): give --call=CALL", 158, false},
    {QuentarBothModes,
     "%1 には CW とフォーンの QSO があります: コンテストごとに Cabrillo ファイルを書きます (%2 と "
     "%3)",
     "%1 holds CW and phone QSOs: one Cabrillo file for each contest, %2 and %3", 158, false},
    // The side file of frequencies: %2 QSOs of %3 have the radio's.
    {QuentarFrequenciesUnreadable, "%1 が読めません: すべての QSO の周波数はバンドの端とします",
     "%1 cannot be read: every QSO has its band's edge", 158, false},
    {QuentarFrequenciesRead, "%1: %3 QSO のうち %2 QSO はリグの周波数、残りはバンドの端です",
     "%1: the radio's frequency for %2 of %3 QSOs; the others have their band's edge", 158, false},
    {QuentarHistoryIsALog, "%1 は読むログのひとつです: 別のファイル名を指定して下さい",
     "%1 is one of the logs: name another file", 158, false},
    {OptionNeedsFileName, "%1 には書くファイルの名前を指定して下さい",
     "%1 needs the name of the file to write", 79, false},
    // In place of the screen on a terminal too small for it: %1 columns, %2 rows.
    {TerminalTooSmall, "DAK には 80x25 以上の端末が必要です。この端末は %1x%2 です",
     "DAK needs a terminal of at least 80x25; this one is %1x%2", 158, false},

    // The station log across the positions: the identity side file's name in its notices;
    // the notes of the link on the bottom row (the notes window holds them whole); the
    // reasons a QSO from another position was not logged; the station window (Alt+Q), whose
    // column line is laid out over the columns of its rows.
    {SideFileIdentities, "識別ファイル", "Identities", 16, false},
    {StationNeedsKey, "link: LINK には dak.cfg の LINKKEY が必要です。リンクは止めます",
     "link: LINK needs a LINKKEY in dak.cfg; the link is off", 78, false},
    {StationNoNetwork, "link: ネットワークが使えません。リンクは止めます",
     "link: no network here; the link is off", 78, false},
    {StationNoRandom, "link: 乱数が得られません。リンクは止めます",
     "link: no random numbers from the system; the link is off", 78, false},
    {StationNotStarted, "link: リンクを始められません: %1。リンクは止めます",
     "link: the link cannot start: %1; it is off", 78, false},
    {StationFileFailed, "link: %1 を保存できません (%2)。次の変更で再保存します",
     "link: %1 not saved (%2); saved again with the next change", 78, false},
    {StationHalfDone, "link: 途中で止まった削除など %1 QSO をログから除きました",
     "link: %1 QSOs a crash left half deleted taken out of the log", 78, false},
    {StationNotLogged, "link: %1 は %2 で記録されません: %3", "link: %1 not logged at %2: %3", 78,
     false},
    {StationRefusedCall, "コールサインがありません", "no callsign", 30, false},
    {StationRefusedExchange, "州・県ではありません", "no W/VE state or province", 30, false},
    {StationRefusedBand, "バンドがありません", "no band", 30, false},
    {StationRefusedMode, "このログのモードではありません", "not this log's mode", 30, false},
    {StationRefusedTime, "日時がありません", "no date and time", 30, false},
    {StationRefusedReport, "レポートがありません", "no report", 30, false},
    {StationRefusedPower, "出力がありません", "no power", 30, false},
    {StationRefusedFlag, "CQ の印が違います", "a CQ mark it cannot have", 30, false},
    {StationCannotListen, "link: %1 で待ち受けできません: %2。%3 秒ごとに再試行します",
     "link: cannot listen on %1: %2; trying again every %3 s", 78, false},
    {StationListening, "link: %1 で待ち受けています", "link: listening on %1", 78, false},
    {StationCannotReach, "link: %1 に接続できません: %2。再試行します",
     "link: cannot reach %1: %2; trying again", 78, false},
    {StationTextFrom, "%1 (%2)", "%1 (%2)", 78, false},
    {StationNoTextLine, "link: メッセージを送る LINK も TNC もありません",
     "link: no LINK or TNC to send the message on", 78, false},
    {StationWindowTitle, "局内の運用席", "The station's positions", 24, false},
    {StationColumns, "運用席                  バンド モード QSO数  最終  接続",
     "Position                Band   Mode    QSOs  Last  Now", 56, false},
    {StationThisPosition, "この運用席", "this position", 23, false},
    {StationReachable, "あり", "yes", 4, false},
    {StationUnreachable, "なし", "no", 4, false},
    {StationNoLink, "LINK がありません (dak.cfg)", "No LINK in dak.cfg", 56, false},
    {StationMoreRows, "ほか %1 席", "%1 more", 20, false},
};

constexpr size_t TextCount = static_cast<size_t>(TextName::Count);
static_assert(std::size(Table) == TextCount, "every TextName has its row in the table");

// Both languages of every text, converted once.
struct Converted {
    std::array<std::string, TextCount> Japanese;
    std::array<std::string, TextCount> English;
};

const Converted& ConvertedTexts() {
    static const Converted converted = [] {
        Converted c;
        for (size_t i = 0; i < TextCount; ++i) {
            c.Japanese[i] = Sjis(Table[i].Japanese);
            c.English[i] = std::string(Table[i].English);
        }
        return c;
    }();
    return converted;
}

}  // namespace

TextState& Texts() {
    static TextState state;
    return state;
}

void ResetTexts() { Texts() = TextState{}; }

bool LanguageFromName(std::string_view name, Language& out) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    if (name.size() != 2) return false;
    std::string upper;
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "JA") {
        out = Language::Japanese;
    } else if (upper == "EN") {
        out = Language::English;
    } else {
        return false;
    }
    return true;
}

std::span<const NamedText> NamedTexts() { return Table; }

const std::string& SystemText(TextName name, Language lang) {
    size_t i = static_cast<size_t>(name);
    if (i >= TextCount) i = 0;
    const Converted& c = ConvertedTexts();
    return lang == Language::English ? c.English[i] : c.Japanese[i];
}

const std::string& SystemText(TextName name) { return SystemText(name, Texts().Lang); }

namespace {
template <typename Values>
std::string Filled(TextName name, const Values& values) {
    const std::string& text = SystemText(name);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '%' && next >= '1' && next <= '9') {
            size_t n = static_cast<size_t>(next - '1');
            if (n < values.size()) out += *(values.begin() + n);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
}  // namespace

std::string FilledText(TextName name, std::initializer_list<std::string_view> values) {
    return Filled(name, values);
}

std::string FilledTextFrom(TextName name, std::span<const std::string> values) {
    return Filled(name, values);
}

std::string ListedText(std::span<const std::string> items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += SystemText(i + 1 == items.size() ? ListLastSeparator : ListSeparator);
        out += items[i];
    }
    return out;
}

std::vector<std::string> SystemTextLines(TextName name) {
    return SystemTextLines(name, Texts().Lang);
}

std::vector<std::string> SystemTextLines(TextName name, Language lang) {
    const std::string& text = SystemText(name, lang);
    std::vector<std::string> lines;
    size_t at = 0;
    for (;;) {
        size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

}  // namespace dak
