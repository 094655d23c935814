/*
 * Maps lemma kinds to their printed names and operator kinds to the kinds of their value lemmas.
 * The names come from the same macro list as the enumerators, so a kind's number indexes its own
 * name.
 */
#include "abstract/lemma_kind.h"

namespace vexa::abstract {

namespace {
const char *const s_names[] = {
#define VEXA_LEMMA_KIND_NAME(name) #name,
    VEXA_LEMMA_KINDS(VEXA_LEMMA_KIND_NAME)
#undef VEXA_LEMMA_KIND_NAME
};
static_assert(sizeof(s_names) / sizeof(s_names[0]) == NUM_LEMMA_KINDS);
static_assert(NUM_LEMMA_KINDS == 102);
}  // namespace

std::ostream &operator<<(std::ostream &out, LemmaKind kind) {
  uint32_t k = static_cast<uint32_t>(kind);
  if (k < NUM_LEMMA_KINDS) {
    out << s_names[k];
  }
  return out;
}

LemmaKind lemma_kind_value(node::Kind kind) {
  switch (kind) {
    case node::Kind::BV_ADD:
      return LemmaKind::ADD_VALUE;
    case node::Kind::BV_MUL:
      return LemmaKind::MUL_VALUE;
    case node::Kind::BV_UDIV:
      return LemmaKind::UDIV_VALUE;
    // BV_UREM has no case of its own: it lands here, as does every other operator kind.
    default:
      return LemmaKind::UREM_VALUE;
  }
}

bool is_lemma_kind_value(LemmaKind kind) {
  return kind == LemmaKind::MUL_VALUE || kind == LemmaKind::UDIV_VALUE ||
         kind == LemmaKind::UREM_VALUE || kind == LemmaKind::ADD_VALUE;
}

}  // namespace vexa::abstract
