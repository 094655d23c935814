/*
 * Passes an unreferenced record to its manager, which may destroy it.
 */
#include "bitblast/aig_node_data.h"

#include "bitblast/aig_manager.h"

namespace vexa::bitblast {

void AigNodeData::gc() {
  d_mgr->garbage_collect(this);
}

}  // namespace vexa::bitblast
