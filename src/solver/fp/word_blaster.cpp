#include "solver/fp/word_blaster.h"

#include "fp/unpacked_size.h"

namespace vexa::fp {

uint32_t WordBlaster::unpacked_sig_size(const Node &node) {
  return fp::unpacked_sig_size(
      static_cast<uint32_t>(node.type().fp_exp_size()),
      static_cast<uint32_t>(node.type().fp_sig_size()));
}

uint32_t WordBlaster::unpacked_exp_size(const Node &node) {
  return fp::unpacked_exp_size(
      static_cast<uint32_t>(node.type().fp_exp_size()),
      static_cast<uint32_t>(node.type().fp_sig_size()));
}

}  // namespace vexa::fp
