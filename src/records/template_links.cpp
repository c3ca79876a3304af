/*
 * Keeps the installed block, chara and item lists of the two palette sources in a two-slot table,
 * where slot source minus one holds each source's lists, and reads them back as whole sets, single
 * lists or sizes. The scoped installer saves a slot's lists in its constructor and writes them
 * back in its destructor, so nested scopes on one source unwind in reverse order.
 */
#include "records/template_links.h"

#include "records/flow_records.h"
#include "records/block_data.h"
#include "records/chara_data.h"
#include "records/item_data.h"

namespace {
// [0] source 1, [1] source 2.
cPaletteLists g_PaletteLists[2];

cPaletteLists* Slot(int source) {
  // Only sources 1 and 2 have a slot. For any other value this returns null, so setting does
  // nothing and getting yields a default set of null lists.
  if (source == kPaletteSourceCommon || source == kPaletteSourceStage) return &g_PaletteLists[source - 1];
  return nullptr;
}

template <class T>
int SizeOf(const cCheckedVector<T>* list) {
  return list ? list->Size() : 0;
}
}  // namespace

void SetPaletteLists(int source, const cPaletteLists& lists) {
  if (cPaletteLists* slot = Slot(source)) *slot = lists;
}

cPaletteLists GetPaletteLists(int source) {
  const cPaletteLists* slot = Slot(source);
  return slot ? *slot : cPaletteLists{};
}

cScopedPaletteLists::cScopedPaletteLists(int source, const cPaletteLists& lists)
    : m_nSource(source), m_Saved(GetPaletteLists(source)) {
  SetPaletteLists(source, lists);
}

cScopedPaletteLists::~cScopedPaletteLists() { SetPaletteLists(m_nSource, m_Saved); }

const cCheckedVector<cBlockData>* PaletteBlockList(int source) { return GetPaletteLists(source).pBlock; }
const cCheckedVector<cCharaData>* PaletteCharaList(int source) { return GetPaletteLists(source).pChara; }
const cCheckedVector<cItemData>* PaletteItemList(int source) { return GetPaletteLists(source).pItem; }

// A slot with nothing installed reports 0 for each kind, because SizeOf counts a null list as
// empty.
cPaletteListSizes CurrentPaletteListSizes() {
  cPaletteListSizes sizes;
  for (int i = 0; i < 2; ++i) {
    const cPaletteLists& l = g_PaletteLists[i];
    sizes.anBlock[i] = SizeOf(l.pBlock);
    sizes.anChara[i] = SizeOf(l.pChara);
    sizes.anItem[i] = SizeOf(l.pItem);
  }
  return sizes;
}
