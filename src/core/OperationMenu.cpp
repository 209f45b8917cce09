// The operation menu's items and what each one runs. The menu remembers the item chosen
// last and opens on it.
#include "core/OperationMenu.h"

#include <array>

#include "core/BottomNote.h"
#include "core/CwKeys.h"
#include "core/ExitProgram.h"
#include "core/LogFiles.h"
#include "core/Score.h"
#include "cw/Messages.h"
#include "geo/StateMaps.h"
#include "platform/Text.h"
#include "screen/Popups.h"

namespace dak {

namespace {

constexpr int MenuNumber = 1;

struct MenuItem {
    const char* Text;  // 18 bytes once in CP932
    void (*Run)(QsoRecord&);
};

void Backup(QsoRecord& record) {
    SaveLog(record);
    SayLogSaved();
}
void RecalculateCmd(QsoRecord&) { Recalculate(); }
void CwSettings(QsoRecord&) { CwMenu(); }
void Memo(QsoRecord& record) { EditMemo(record); }
void ResetMemosCmd(QsoRecord&) { ResetMemos(); }
void Map1(QsoRecord&) { ShowWorkedGrid(); }
void Map2(QsoRecord&) { ShowStateMapPages(); }
void Exit(QsoRecord&) { ExitProgram(); }

const std::array<MenuItem, 8> Items{{
    {"   バックアップ   ", Backup},
    {"      再計算      ", RecalculateCmd},
    {"   ＣＷ関係設定   ", CwSettings},
    {" 　  　メモ       ", Memo},
    {"    メモ初期化    ", ResetMemosCmd},
    {" States/Prov map 1", Map1},
    {" States/Prov map 2", Map2},
    {"       終了       ", Exit},
}};

}  // namespace

const MenuItems& OperationMenuItems() {
    static const MenuItems items = [] {
        MenuItems converted{};
        for (size_t i = 0; i < Items.size(); ++i) converted[i] = Sjis(Items[i].Text);
        return converted;
    }();
    return items;
}

void OperationMenu(QsoRecord& record) {
    int chosen = ChooseFromMenu(MenuNumber, OperationMenuItems(), 3, 3);
    if (chosen >= 1 && chosen <= static_cast<int>(Items.size())) {
        Items[static_cast<size_t>(chosen - 1)].Run(record);
    }
    ShowToneAndSpeed();
}

}  // namespace dak
