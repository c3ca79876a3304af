/*
 * Looks up block-map cells by index, and the OffMap rule chooses what an index outside the map
 * yields. The index is tested as long long before any narrowing cast.
 */
#include "stage/block_cell.h"

namespace {

bool OnMap(long long index) { return index >= 0 && index < static_cast<long long>(g_vecBlockMap.size()); }

}  // namespace

cBlockCell* BlockCellAt(long long index, OffMap offMap) {
  if (OnMap(index)) return &g_vecBlockMap[static_cast<size_t>(index)];
  if (offMap == OffMap::Reported) return &g_vecBlockMap.At(static_cast<int>(index));
  return nullptr;
}

BYTE BlockHitKindAt(long long index, int side, OffMap offMap) {
  if (cBlockCell* cell = BlockCellAt(index, offMap)) return cell->GetHitKind(side);
  return offMap == OffMap::Blocked ? kBlockHitSolid : kBlockHitNone;
}
