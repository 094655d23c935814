#ifndef VEXA_BITBLAST_AIG_BITBLASTER_H_INCLUDED
#define VEXA_BITBLAST_AIG_BITBLASTER_H_INCLUDED

#include "bitblast/aig_manager.h"
#include "bitblast/bitblaster_interface.h"

namespace vexa::bitblast {

/** The word-level bit-blaster over AIG literals; owns its AIG manager. */
class AigBitblaster : public BitblasterInterface<AigNode> {
 public:
  AigManager &amgr() { return d_bit_mgr.manager(); }
  const AigManager &amgr() const { return d_bit_mgr.manager(); }
};

}  // namespace vexa::bitblast

#endif
