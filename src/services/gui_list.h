// A list box drawn with a dialog's rows: the list keeps its entries and the
// selection, and writes the rows that fit into consecutive row controls of
// the dialog (ids firstRowId ... firstRowId + rows - 1), the selected one
// marked, and where they lie in the list into the list's box (boxId), which
// draws its scroll bar from it. Up and Down move the selection, Page Up and
// Page Down a page, and the rows in view follow it; each move notifies the
// dialog with a selection-change command (code 1 on firstRowId).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "services/gui_controls.h"

class cListBox : public cControl {
 public:
  cListBox() { m_nType = kCtrlList; }
  void Attach(cDialog* dialog, uint16_t firstRowId, int rows, uint16_t boxId = 0);

  void SetItems(std::vector<std::string> itemsCp932);
  const std::vector<std::string>& Items() const { return m_Items; }
  int Selection() const { return m_nSel; }
  void SetSelection(int index);
  int TopIndex() const { return m_nTop; }

  void RefreshList() override;
  void OnKey(int key, LPARAM, bool ctrlHeld) override;

  // Marks the selected row; the row controls draw the mark as a highlight.
  static constexpr const char* kMark = "> ";
  static constexpr const char* kPad = "  ";

 private:
  void Move(int step);

  std::vector<std::string> m_Items;
  int m_nSel = -1;
  int m_nTop = 0;
  int m_nRows = 0;
  uint16_t m_nBoxId = 0;
};
