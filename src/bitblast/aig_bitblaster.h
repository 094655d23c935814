// The word-level bit-blaster over AIG literals,
// vexa::bitblast::AigBitblaster: circuits over vectors of bits, with the
// operations inherited from BitblasterInterface<AigNode>
// (bitblast/bitblaster_interface.h). Not to be confused with the node-level
// vexa::bv::AigBitblaster (nodeblast/aig_bitblaster.h), which translates terms
// by means of this one.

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
