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
    {CapsLockReminder, "CAPS キーをロックして下さい", "Please lock the CAPS key", 34, false},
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
    {WriteProtected, "ライトプロテクトがかかっています", "The disk is write-protected", 39, false},
    {DiskError, "ディスクエラーです", "Disk error", 39, false},
    {MemoDataBad, "メモデータがおかしいです。メモを初期化してください。",
     "The memo data are wrong. Please reset the memos.", 74, false},

    // The operation menu's items: 18 bytes each
    {MenuBackup, "   バックアップ   ", "      Backup      ", 18, true},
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
    {BandChangeQuestion, "以下のＱＳＯのバンドを変更します", "Change the band from this QSO on", 38,
     false},
    {BandMenu7Mhz, "\u3000  7      ", "    7      ", 11, true},
    {StateWorkedOnBand, " このバンドでは交信済みです", " Worked on this band", 32, false},
    {StateNewOnBand, " このバンドではニューマルチです", " New multiplier on this band", 32, false},
    {StateInvalid, " このナンバーは無効です", " This number is invalid", 32, false},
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
     "    b        : change band (IARU)\n"
     "    p        : change power (ARRL DX)\n"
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
     "     Alt B   : back up the data\n"
     "     Alt W   : copy to the BAK directory\n"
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
