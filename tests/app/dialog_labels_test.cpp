// Every label of the program's dialogs fits its box on one line, in both
// languages, as it did in the face the layouts were made for: the start-up
// dialog, the ranking-name dialog and the file chooser, laid out and
// measured in the dialog font.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/boot_dialog.h"
#include "frontend/name_entry_dialog.h"
#include "platform/answers.h"
#include "platform/dialog_input.h"
#include "platform/fonts.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "records/boot_data.h"
#include "records/start_option.h"
#include "services/file_chooser_ui.h"
#include "support/temp_folder.h"
#include "support/watched_dialog.h"

namespace {

// The items of a dialog as it shows them once set up.
class cItemsProbe : public cControl {
 public:
  std::vector<uint16_t> ids;
  std::map<uint16_t, cDialogItem> items;
  void OnKey(int key, LPARAM, bool) override {
    if (key != VK_F1) return;
    for (uint16_t id : ids)
      if (const cDialogItem* item = m_pDialog->GetItem(id)) items[id] = *item;
  }
};

template <typename Dialog>
using cLabelProbe = t4test::WatchedDialog<Dialog, cItemsProbe>;

template <typename Probe>
std::map<uint16_t, cDialogItem> ItemsShown(Probe& dlg, const std::vector<uint16_t>& ids) {
  dlg.probe.ids = ids;
  plat::ClearDialogInput();
  plat::InjectDialogKey(VK_F1);
  plat::InjectDialogKey(VK_ESCAPE);
  EXPECT_EQ(dlg.DoModal(0), 0);
  return dlg.probe.items;
}

// Where the drawing puts a label in its box, and so the room it has: a
// static text from its left edge; a button's centred inside its focus
// rectangle (3 pixels in) with a pixel to spare each side; a radio button's
// or a check box's after its 17-pixel mark, with its focus rectangle 2
// pixels past the text; a group's caption 8 pixels in from either side.
int Room(const cDialogItem& item) {
  switch (item.desc.kind) {
    case eItemKind::Button:
    case eItemKind::DefButton: return item.cx - 8;
    case eItemKind::CheckBox:
    case eItemKind::Radio: return item.cx - 19;
    case eItemKind::Group: return item.cx - 16;
    default: return item.cx;
  }
}

struct Label {
  const char* dialog;  // which dialog and language
  uint16_t id;
  const char8_t* text;
  // The box's width in pixels: a dialog unit across is 7/4 pixel, and the
  // box runs from its left edge's pixel to its right edge's, each rounded
  // to the nearest: round((x + cx) * 7 / 4) - round(x * 7 / 4).
  int width;
};

TEST(DialogLabels, EveryLabelOfEveryDialogFitsItsBoxOnOneLine) {
  const Label labels[] = {
      // The ranking-name dialog (resource 102): the label at (15, 15) 56 x 16,
      // 124 - 26; OK at (30, 35) 50 x 18, 140 - 53.
      {"name", kNameLabelId, u8"登録名(3文字まで)", 98},
      {"name", kNameOkId, u8"OK", 87},
      {"name English", kNameLabelId, u8"     Name", 98},
      {"name English", kNameOkId, u8"OK", 87},
      // The start-up dialog (resource 103, 222 x 171): Start at (90, 106) and
      // Cancel at (155, 106), 60 x 16: 263 - 158 and 376 - 271; the group at
      // (7, 81) 78 x 41: 149 - 12; the radio buttons at (15, y) 66 x 10:
      // 142 - 26; the note and the check box at (7, y) 208 wide: 376 - 12.
      {"start-up", kBootStartId, u8"ゲーム開始", 105},
      {"start-up", kBootCancelId, u8"ゲーム中止", 105},
      {"start-up", kBootModeGroupId, u8"描画モード", 137},
      {"start-up", kBootDirect3DId, u8"Direct3D", 116},
      {"start-up", kBootDirectDrawId, u8"DirectDraw", 116},
      {"start-up", kBootNoteId, u8"詳細な設定は環境設定ファイル「System.ini」で行って下さい。", 364},
      {"start-up", kBootNoAskId, u8"次回からこのダイアログを表示しない", 364},
      {"start-up English", kBootStartId, u8"Start", 105},
      {"start-up English", kBootCancelId, u8"Cancel", 105},
      {"start-up English", kBootModeGroupId, u8"Drawing mode", 137},
      {"start-up English", kBootNoteId, u8"Configure the detail settings at \"System.ini\".", 364},
      {"start-up English", kBootNoAskId, u8"Do not ask this dialog again", 364},
      // The file chooser: "場所:", "ファイル名:" and "種類:" at (7, y) 48
      // wide, 96 - 12; the keys at (7, 171) 238 wide, 429 - 12; OK and
      // Cancel at (195, y) 50 wide, 429 - 341.
      {"chooser", kFileChooserFolderId + 1, u8"場所:", 84},
      {"chooser", kFileChooserNameId + 1, u8"ファイル名:", 84},
      {"chooser", kFileChooserFilterId + 1, u8"種類:", 84},
      {"chooser", kFileChooserKeysId, u8"↑↓ 選ぶ　Enter 決定　Tab 次の欄　Esc キャンセル", 417},
      {"chooser", IDOK, u8"OK", 88},
      {"chooser", IDCANCEL, u8"キャンセル", 88},
      // The filter button at (58, 150) 130 wide, 329 - 102, with the filters
      // of the stage, replay and replay-save choosers.
      {"chooser", kFileChooserFilterId, u8"StageFile ( *.stg4_*;*.rpl4_* )", 227},
      {"chooser replay", kFileChooserFilterId, u8"ReplayFile ( *.rpl4_* )", 227},
      {"chooser replay save", kFileChooserFilterId, u8"ReplayFile ( *.rpl4_778 )", 227},
  };

  t4test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  ASSERT_TRUE(dir.Enter());
  std::string unused;
  while (plat::NextAnswer(&unused)) {}
  const int savedEnglish = g_StartOption.English;
  const int savedMode = g_Boot.m_nDrawMode, savedNoAsk = g_Boot.m_bNoAsk;

  std::map<std::string, std::vector<uint16_t>> wanted;
  for (const Label& l : labels) wanted[l.dialog].push_back(l.id);
  std::map<std::string, std::map<uint16_t, cDialogItem>> shown;
  for (int english : {0, 1}) {
    g_StartOption.English = english;
    const std::string suffix = english ? " English" : "";
    std::string name = "x";
    cLabelProbe<cNameEntryDialog> nameDialog(&name);
    shown["name" + suffix] = ItemsShown(nameDialog, wanted["name" + suffix]);
    cLabelProbe<cBootDialog> bootDialog("Game");
    shown["start-up" + suffix] = ItemsShown(bootDialog, wanted["start-up" + suffix]);
  }
  g_StartOption.English = savedEnglish;
  g_Boot.m_nDrawMode = savedMode;
  g_Boot.m_bNoAsk = savedNoAsk;
  struct Chooser {
    const char* dialog;
    cFileChooser::eKind kind;
    const char* filter;
  } choosers[] = {
      {"chooser", cFileChooser::kOpen, "StageFile ( *.stg4_*;*.rpl4_* )"},
      {"chooser replay", cFileChooser::kOpen, "ReplayFile ( *.rpl4_* )"},
      {"chooser replay save", cFileChooser::kSave, "ReplayFile ( *.rpl4_778 )"},
  };
  for (const Chooser& c : choosers) {
    cFileChooser chooser(c.kind, "", {cFileFilter{c.filter, "*.*"}}, "", "");
    cLabelProbe<cFileChooserDialog> dlg(chooser, "title");
    shown[c.dialog] = ItemsShown(dlg, wanted[c.dialog]);
  }

  const plat::Font& font = DialogFont();
  for (const Label& l : labels) {
    const std::string text = plat::Utf8ToCp932(reinterpret_cast<const char*>(l.text));
    SCOPED_TRACE(std::string(l.dialog) + " " + std::to_string(l.id) + " " + reinterpret_cast<const char*>(l.text));
    ASSERT_EQ(shown[l.dialog].count(l.id), 1u);
    const cDialogItem& item = shown[l.dialog][l.id];
    EXPECT_EQ(item.text, text);
    EXPECT_EQ(item.cx, l.width);
    const int measured = font.Measure(text).cx;
    EXPECT_LE(measured, Room(item)) << "measured " << measured;
    if (item.desc.kind == eItemKind::Static) {
      EXPECT_EQ(WrapDialogText(text, item.cx).size(), 1u);
    }
  }
}

}  // namespace
