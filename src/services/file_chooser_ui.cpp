/*
 * Builds the drawn file dialog from a resource made in code and drives a cFileChooser from that
 * dialog's commands. MakeResource lays the controls out in dialog units. The constructor installs
 * that resource, and OnInitDialog attaches the list rows and fills in the folder line, the name
 * edit and the filter button. OnCommand sends the filter button, list picks and OK to the chooser.
 * Confirm either enters a folder picked in the list or hands the edit's text to
 * cFileChooser::Choose, closing with 1 on acceptance. m_bListPicked records whether the list or
 * the edit was used last, and that decides what OK does.
 */
#include "services/file_chooser_ui.h"

#include <vector>

#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "services/strings.h"

namespace {

// In dialog units: rows of 10 (15 pixels) inside the list's box, whose
// right edge holds the scroll bar.
constexpr int kRowHeight = 10;
constexpr int kListX = 7, kListY = 22, kListW = 238;
constexpr int kRowX = kListX + 2, kRowW = 225;

sDialogResource MakeResource() {
  sDialogResource r{0, 252, 184, "", {}};
  // Labels in a column on the left, what they name in one beside it.
  r.items.push_back({eItemKind::Static, kFileChooserFolderId + 1, 7, 8, 48, 10, "場所:", false});
  r.items.push_back({eItemKind::Static, kFileChooserFolderId, 58, 8, 187, 10, "", false});
  // The box is kFileChooserRows * kRowHeight + 4 = 104 units high. The rows start 2 units inside
  // it (y 24), and the tenth ends at 124, within the box's bottom at 126.
  r.items.push_back(
      {eItemKind::List, kFileChooserListId, kListX, kListY, kListW, kFileChooserRows * kRowHeight + 4, "", false});
  // One item per visible row, with ids kFileChooserRowId to kFileChooserRowId + 9. Their width of
  // 225 leaves 238 - 2 - 225 = 11 units on the right for the scroll bar.
  for (int i = 0; i < kFileChooserRows; ++i)
    r.items.push_back({eItemKind::ListRow, static_cast<uint16_t>(kFileChooserRowId + i), kRowX,
                       kListY + 2 + i * kRowHeight, kRowW, kRowHeight, "", false});
  r.items.push_back({eItemKind::Static, kFileChooserNameId + 1, 7, 134, 48, 10, "ファイル名:", false});
  r.items.push_back({eItemKind::Static, kFileChooserFilterId + 1, 7, 152, 48, 10, "種類:", false});
  r.items.push_back({eItemKind::Static, kFileChooserKeysId, 7, 171, 238, 10,
                     "↑↓ 選ぶ　Enter 決定　Tab 次の欄　Esc キャンセル", false});
  // The edit is the first focus stop (typing goes to the name), the filter
  // button the next.
  r.items.push_back({eItemKind::Edit, kFileChooserNameId, 58, 132, 130, 13, "", false});
  r.items.push_back({eItemKind::Button, kFileChooserFilterId, 58, 150, 130, 15, "", false});
  r.items.push_back({eItemKind::DefButton, IDOK, 195, 131, 50, 15, "OK", false});
  r.items.push_back({eItemKind::Button, IDCANCEL, 195, 150, 50, 15, "キャンセル", false});
  return r;
}

// The folder as the line it shows on can hold it: a path too long keeps its
// end (the folder's own name), its beginning given as "...".
std::string FolderLine(const std::string& folderCp932, int width) {
  const plat::Font& font = DialogFont();
  // When the whole path fits, it is shown as it is. Otherwise characters are dropped from the
  // front one at a time until "..." plus the rest fits. If even the empty remainder does not fit,
  // "..." is returned anyway.
  if (font.Measure(folderCp932).cx <= width) return folderCp932;
  for (size_t i = 0; i < folderCp932.size();) {
    // A lead byte that has its trail byte after it is skipped as a pair, so the cut never splits a
    // double-byte character.
    i += IsSJISChar(folderCp932.c_str() + i) && i + 1 < folderCp932.size() ? 2 : 1;
    std::string line = "..." + folderCp932.substr(i);
    if (font.Measure(line).cx <= width) return line;
  }
  return "...";
}

}  // namespace

cFileChooserDialog::cFileChooserDialog(cFileChooser& chooser, const char* title)
    : m_Chooser(chooser), m_sTitle(title ? title : ""), m_Resource(MakeResource()) {
  // The resource's title points into m_sTitle, which is declared before m_Resource, so it is
  // already built here and lives as long as the dialog.
  m_Resource.title = m_sTitle.c_str();
  Init(&m_Resource, nullptr, &chooser);
}

void cFileChooserDialog::OnInitDialog(WPARAM w, LPARAM l) {
  cDialog::OnInitDialog(w, l);
  // The list is attached after the base call, because that call empties m_Controls.
  m_List.Attach(this, kFileChooserRowId, kFileChooserRows, kFileChooserListId);
  m_bListPicked = false;
  ShowFolder();
  SetName(m_Chooser.InitialName());
  ShowFilter();
  // Focusing the edit through SetFocusId also selects its whole text.
  SetFocusId(kFileChooserNameId);
}

void cFileChooserDialog::OnCommand(WPARAM w, LPARAM l) {
  // The command's low word is the item id and its high word is the notification code.
  const uint16_t id = static_cast<uint16_t>(w & 0xFFFF);
  const uint16_t code = static_cast<uint16_t>((w >> 16) & 0xFFFF);
  if (id == IDCANCEL) {
    Close(0);
  } else if (id == IDOK) {
    Confirm();
  } else if (id == kFileChooserFilterId && code == kBnClicked) {
    const int n = static_cast<int>(m_Chooser.Filters().size());
    if (n > 1) {
      // The filter index cycles: with three filters, index 2 becomes (2 + 1) % 3 = 0. With one
      // filter or none, the button does nothing. The listing is redrawn because the filter decides
      // which files it holds.
      m_Chooser.SetFilterIndex((m_Chooser.FilterIndex() + 1) % n);
      ShowFilter();
      ShowFolder();
    }
  } else if (id == kFileChooserRowId && code == 1) {
    const int sel = m_List.Selection();
    const auto& entries = m_Chooser.Entries();
    if (sel >= 0 && sel < static_cast<int>(entries.size())) {
      // Picking any row, folders included, marks the list as used last, so that Enter or OK then
      // acts on the row.
      m_bListPicked = true;
      // A folder is not a name to save under: the typed name stays.
      if (!entries[sel].folder) SetName(entries[sel].name);
    }
  } else {
    // Typing in the edit clears the flag, so OK confirms the typed name rather than a folder still
    // selected in the list.
    if (id == kFileChooserNameId && code == kEnUpdate) m_bListPicked = false;
    cDialog::OnCommand(w, l);
  }
}

void cFileChooserDialog::Confirm() {
  const int sel = m_List.Selection();
  const auto& entries = m_Chooser.Entries();
  // A folder picked in the list is entered directly and never goes through Choose. If EnterFolder
  // fails, the listing and the flag stay as they were.
  if (m_bListPicked && sel >= 0 && sel < static_cast<int>(entries.size()) && entries[sel].folder) {
    const std::string name = entries[sel].name;
    if (m_Chooser.EnterFolder(name)) {
      m_bListPicked = false;
      ShowFolder();
    }
    return;
  }
  switch (m_Chooser.Choose(GetItemText(kFileChooserNameId), m_sTitle.c_str())) {
    case cFileChooser::kAccepted: Close(1); break;
    case cFileChooser::kFolderEntered:
      m_bListPicked = false;
      ShowFolder();
      // After a typed folder or ".." is entered, a save dialog goes back to its starting name and
      // an open dialog empties the edit.
      SetName(m_Chooser.Kind() == cFileChooser::kSave ? m_Chooser.InitialName() : std::string());
      break;
    default: break;  // stays open on the same name
  }
}

void cFileChooserDialog::ShowFolder() {
  const std::string& f = m_Chooser.Folder();
  const cDialogItem* line = GetItem(kFileChooserFolderId);
  // An empty folder means the current directory and is shown as ".". The available width is the
  // folder item's width in pixels.
  SetItemText(kFileChooserFolderId, FolderLine(f.empty() ? std::string(".") : f, line ? line->cx : 0));
  std::vector<std::string> rows;
  for (const cFileChooser::Entry& e : m_Chooser.Entries()) rows.push_back(e.folder ? "[" + e.name + "]" : e.name);
  m_List.SetItems(std::move(rows));
}

void cFileChooserDialog::ShowFilter() {
  const auto& filters = m_Chooser.Filters();
  const int i = m_Chooser.FilterIndex();
  SetItemText(kFileChooserFilterId, i >= 0 && i < static_cast<int>(filters.size()) ? filters[i].text : std::string());
}

void cFileChooserDialog::SetName(const std::string& nameCp932) {
  if (cDialogItem* item = GetItem(kFileChooserNameId)) {
    item->text = nameCp932;
    // Selected whole, so that typing replaces it.
    item->selStart = 0;
    // The selection is measured in bytes of the CP932 text.
    item->selEnd = static_cast<int>(nameCp932.size());
  }
}

int RunDrawnFileChooser(cFileChooser& chooser, const char* title) {
  cFileChooserDialog dlg(chooser, title);
  // The dialog's result is the value passed to Close, and only Confirm's acceptance passes 1.
  // Cancel, Esc and a forced close all come back as 0.
  return dlg.DoModal(0) == 1 ? 1 : 0;
}

void InstallDrawnFileChooser() { SetFileChooserUi(&RunDrawnFileChooser); }
