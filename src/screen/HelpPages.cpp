// The three pages of key help. They list the keys as this logger binds them, the terminal's
// extra keys included (F11 and F12, the backquote, Page Down, End).
#include <array>
#include <string>

#include "platform/KeyTranslator.h"
#include "platform/Text.h"
#include "screen/AuxWindows.h"
#include "screen/Popups.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {

constexpr int LinesPerPage = 21;
using PageText = std::array<const char*, LinesPerPage>;

// The key column is nine cells wide; a name that does not fit goes on a line of its own
// above ("Shift", "h, End,").
const std::array<PageText, 3> HelpText{{
    {
        "●入力操作",
        "    Ctrl A   : フィールドの最初へ移動",
        "    Ctrl E   : フィールドの最後へ移動",
        "    Ctrl C   : カーソル位置以降を削除",
        "    Ctrl D   : カーソル下削除",
        "    Ctrl F   : カーソルを右へ移動",
        "    Ctrl B   : カーソルを左へ移動",
        "    Ctrl W   : 現フィールドクリア",
        "  　Ctrl K   : 現ＱＳＯクリア",
        "",
        "●ＱＳＯ操作",
        "    b        : バンド切り替え (IARU)",
        "    p        : 送信パワー切り替え (ARRL DX)",
        "    s        : ＲＳ（Ｔ）切り替え",
        "    t        : 時間更新",
        "    v        : 時間直接入力",
        "    Ctrl P   : 時間を１分進める",
        "    Ctrl O   : 時間を１分遅らせる",
        "    Ctrl F1  : バンドダウン",
        "    Ctrl F2  : バンドアップ",
        "    Tab      : 応答メッセージ送信",
    },
    {
        "    ;,+,Down : ＣＷメッセージ３送信、記録",
        "",
        "●ＣＷ関係",
        "    y   　   : ＣＷスピードアップ",
        "  　u        : ＣＷスピードダウン",
        "    z        : ＣＷ時のＣＱループ送信",
        "    i, Alt K : キーボードモード",
        "    Ctrl T   : サイドトーン On / Off",
        "     Alt C   : ＣＷ関連機能の変更メニュー",
        "  　F1..F8   : ＣＷメッセージを送信",
        "    Shift ",
        "    F1..F8   : 該当ＣＷメッセージの変更",
        "    F11, F12 : Shift F1, Shift F2 と同じ",
        "    Ctrl R   : パドルの長短点反転",
        "    Ctrl Q   : パドル入力取り込み On / Off",
        "●パーシャルチェック",
        "  　F10      : ﾊﾟｰｼｬﾙﾁｪｯｸ（同じバンドのみ）",
        "    Shift F10: ﾊﾟｰｼｬﾙﾁｪｯｸ（他のバンド含）",
        "    @ / `    : 位置ﾊﾟｰｼｬﾙ（同じ／全バンド）",
        "  　Ctrl F10, Alt U,",
        "    PgDn, ^  : スーパーチェック",
    },
    {
        "  　Alt PgDn,",
        "     Alt E   : スーパーチェック２",
        "    F9       : ステートチェック",
        "",
        "●その他",
        "    _        : サブ画面表示",
        "  　h, End,",
        "     Alt H   : コマンドヘルプ表示",
        "    ｶﾝﾏ, Esc : 操作メニュー",
        "    Up       : エディットモード",
        "  　Ctrl Y   : ＱＳＯを削除（ｴﾃﾞｨｯﾄﾓｰﾄﾞで）",
        "     Alt N   : メモ入力",
        "     Alt B   : データのバックアップ作成",
        "     Alt W   : BAK ディレクトリへコピー",
        "     Alt L   : 残りメモリー量表示",
        "     Alt S   : スクラッチシート",
        "     Alt T   : ターミナル",
        "     Alt P   : パケット機能 (Alt A, Ctrl S)",
        "     Alt X   : 終了",
        "  　 Alt Z   : States/Prov map 1",
        "     Alt M   : States/Prov map 2",
    },
}};

void DrawPage() {
    const auto& lines = HelpPageLines(Dialogs().HelpPage);
    for (int k = 1; k <= LinesPerPage; ++k)
        WriteAt(35, k + 2, 7, lines[static_cast<size_t>(k - 1)]);
}

void ShowPageNumber() { WriteAt(77, 2, 11, ByteText(static_cast<uint8_t>(Dialogs().HelpPage))); }

}  // namespace

const std::array<std::string, LinesPerPage>& HelpPageLines(int page) {
    static const auto converted = [] {
        std::array<std::array<std::string, LinesPerPage>, 3> pages;
        for (size_t p = 0; p < pages.size(); ++p)
            for (size_t k = 0; k < LinesPerPage; ++k) pages[p][k] = Sjis(HelpText[p][k]);
        return pages;
    }();
    return converted[static_cast<size_t>(page >= 1 && page <= 3 ? page - 1 : 0)];
}

void HelpPages(bool restore) {
    auto& d = Dialogs();
    if (d.HelpPage < 1 || d.HelpPage > 3) d.HelpPage = 1;
    HideCursor();
    MarkAttribute(false);
    OpenPopup(33, 2, 80, 24, "", 4, 4);
    ClearTextWindow();
    DrawPage();
    WriteAt(60, 24, 14, "PageUp,PageDown,ESC");
    WriteAt(36, 2, 14, "Help");
    WriteAt(72, 2, 11, "Page");
    ShowPageNumber();
    SetForeground(7);
    // Every key is read through the idle wait, so the packet link keeps running while the
    // operator reads.
    for (KeyCode key = WaitKey(); key != Key::Esc; key = WaitKey()) {
        if (key == Key::PageDown || key == 0x5100) {
            d.HelpPage = d.HelpPage % 3 + 1;
        } else if (key == Key::PageUp || key == 0x4900) {
            d.HelpPage = d.HelpPage == 1 ? 3 : d.HelpPage - 1;
        } else {
            continue;
        }
        ClearTextWindow();
        DrawPage();
        ShowPageNumber();
    }
    ClosePopup();
    if (restore) MarkAttribute(true);
    ShowCursor();
}

}  // namespace dak
