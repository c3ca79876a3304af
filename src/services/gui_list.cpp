/*
 * Keeps the list's entries, selection and top row, and mirrors them into the dialog. SetItems,
 * SetSelection and Move change that state and each ends in RefreshList, which rewrites every row
 * control from m_nTop and passes the visible window to the box item's scroll fields. Keys reach
 * Move, which notifies the dialog only on a real change.
 */
#include "services/gui_list.h"

#include <algorithm>

#include "platform/input.h"
#include "services/gui_dialog.h"

void cListBox::Attach(cDialog* dialog, uint16_t firstRowId, int rows, uint16_t boxId) {
  // At least one row, so paging and the keep-in-view arithmetic never work with zero rows.
  m_nRows = std::max(rows, 1);
  m_nBoxId = boxId;
  cControl::Attach(dialog, firstRowId);
  // Only now can rows be written: RefreshList does nothing without a dialog.
  RefreshList();
}

void cListBox::SetItems(std::vector<std::string> itemsCp932) {
  m_Items = std::move(itemsCp932);
  m_nTop = 0;
  // An empty list has no selection (-1), and SetSelection and Move then do nothing.
  m_nSel = m_Items.empty() ? -1 : 0;
  RefreshList();
}

void cListBox::SetSelection(int index) {
  if (m_Items.empty()) return;
  m_nSel = std::clamp(index, 0, static_cast<int>(m_Items.size()) - 1);
  // Keep the selection in view.
  if (m_nSel < m_nTop) m_nTop = m_nSel;
  // With 5 rows, top 0 and selection 7, the top becomes 3, making 7 the last visible row.
  if (m_nSel >= m_nTop + m_nRows) m_nTop = m_nSel - m_nRows + 1;
  RefreshList();
}

void cListBox::RefreshList() {
  if (!m_pDialog) return;
  for (int r = 0; r < m_nRows; ++r) {
    const int i = m_nTop + r;
    std::string row;
    // Rows past the end get empty text, clearing rows left over from a longer list.
    if (i < static_cast<int>(m_Items.size())) row = std::string(i == m_nSel ? kMark : kPad) + m_Items[i];
    m_pDialog->SetItemText(static_cast<uint16_t>(m_nId + r), row);
  }
  // A box id of 0 means the list has no box to report its scroll position to.
  if (cDialogItem* box = m_nBoxId ? m_pDialog->GetItem(m_nBoxId) : nullptr) {
    box->scroll.first = m_nTop;
    box->scroll.shown = m_nRows;
    box->scroll.total = static_cast<int>(m_Items.size());
  }
}

void cListBox::Move(int step) {
  if (m_Items.empty()) return;
  const int before = m_nSel;
  SetSelection(m_nSel + step);
  // At either end the clamp leaves the selection where it was, so no command goes out.
  if (m_nSel != before && m_pDialog) m_pDialog->SendCommand(m_nId, 1);
}

void cListBox::OnKey(int key, LPARAM, bool) {
  switch (key) {
    case VK_UP: Move(-1); break;
    case VK_DOWN: Move(1); break;
    case VK_PRIOR: Move(-m_nRows); break;
    case VK_NEXT: Move(m_nRows); break;
    default: break;
  }
}
