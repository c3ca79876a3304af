// One cell of the running stage's block map: a copy of the block template
// placed there (an empty cell has graphic 0, hit kind 0 and summon-proof 0)
// and the appearance latch of run-time summons.
#pragma once
#include "records/block_data.h"
#include "services/checked.h"

class cBlockCell : public cBlockData {
 public:
  BYTE m_byAppearLatch = 0;
};

// The running stage's block map: (stage height + 20) rows of the horizontal
// axis's row width; the cell of map cell (cx, cy) is cx + (cy << row shift).
extern cCheckedVector<cBlockCell> g_vecBlockMap;

// What a map index outside the block map stands for, as each caller reads
// the map: no block (Free), a solid block (Blocked), or the checked vector's
// rule (Reported: the bad index is reported and the read sees its stand-in).
enum class OffMap { Free, Blocked, Reported };

// The cell at map index `index`; off the map null, except under Reported
// (the checked vector's stand-in).
cBlockCell* BlockCellAt(long long index, OffMap offMap);
// The hit kind of the cell at `index` for an object of block side `side`;
// off the map kBlockHitNone (Free), kBlockHitSolid (Blocked) or the
// stand-in's kind (Reported).
BYTE BlockHitKindAt(long long index, int side, OffMap offMap);
