#include "api/cpp/enum_tables.h"

#include <stdexcept>

namespace orvane {

namespace {

template <class K, class V>
std::unordered_map<V, K> reverse_of(const std::unordered_map<K, V> &table) {
  std::unordered_map<V, K> res;
  for (const auto &[key, value] : table) {
    // The first public value met for an internal value stays.
    res.emplace(value, key);
  }
  return res;
}

// Built in this order during static initialisation, destroyed in reverse.

const std::unordered_map<Option, vexa::option::Option>
    s_public_to_internal_option = {
#define ORVANE_OPTION_PAIR(enumerator, ...) \
  {Option::enumerator, vexa::option::Option::enumerator},
        ORVANE_OPTION_TABLE(ORVANE_OPTION_PAIR)
#undef ORVANE_OPTION_PAIR
        // clang-format off
        {Option::NUM_OPTIONS, vexa::option::Option::NUM_OPTIONS},
        // clang-format on
};
const std::unordered_map<vexa::option::Option, Option>
    s_internal_to_public_option = reverse_of(s_public_to_internal_option);

const std::unordered_map<RoundingMode, vexa::RoundingMode>
    s_public_to_internal_rounding_mode = {
        {RoundingMode::RNE, vexa::RoundingMode::RNE},
        {RoundingMode::RNA, vexa::RoundingMode::RNA},
        {RoundingMode::RTN, vexa::RoundingMode::RTN},
        {RoundingMode::RTP, vexa::RoundingMode::RTP},
        {RoundingMode::RTZ, vexa::RoundingMode::RTZ},
};
const std::unordered_map<vexa::RoundingMode, RoundingMode>
    s_internal_to_public_rounding_mode =
        reverse_of(s_public_to_internal_rounding_mode);

// IFF has no internal kind: the term manager builds it as EQUAL.
const std::unordered_map<Kind, vexa::node::Kind> s_public_to_internal_kind = {
    {Kind::CONSTANT, vexa::node::Kind::CONSTANT},
    {Kind::CONST_ARRAY, vexa::node::Kind::CONST_ARRAY},
    {Kind::VALUE, vexa::node::Kind::VALUE},
    {Kind::VARIABLE, vexa::node::Kind::VARIABLE},
    {Kind::AND, vexa::node::Kind::AND},
    {Kind::DISTINCT, vexa::node::Kind::DISTINCT},
    {Kind::EQUAL, vexa::node::Kind::EQUAL},
    {Kind::IMPLIES, vexa::node::Kind::IMPLIES},
    {Kind::NOT, vexa::node::Kind::NOT},
    {Kind::OR, vexa::node::Kind::OR},
    {Kind::XOR, vexa::node::Kind::XOR},
    {Kind::ITE, vexa::node::Kind::ITE},
    {Kind::EXISTS, vexa::node::Kind::EXISTS},
    {Kind::FORALL, vexa::node::Kind::FORALL},
    {Kind::APPLY, vexa::node::Kind::APPLY},
    {Kind::LAMBDA, vexa::node::Kind::LAMBDA},
    {Kind::SELECT, vexa::node::Kind::SELECT},
    {Kind::STORE, vexa::node::Kind::STORE},
    {Kind::BV_ADD, vexa::node::Kind::BV_ADD},
    {Kind::BV_AND, vexa::node::Kind::BV_AND},
    {Kind::BV_ASHR, vexa::node::Kind::BV_ASHR},
    {Kind::BV_COMP, vexa::node::Kind::BV_COMP},
    {Kind::BV_CONCAT, vexa::node::Kind::BV_CONCAT},
    {Kind::BV_DEC, vexa::node::Kind::BV_DEC},
    {Kind::BV_INC, vexa::node::Kind::BV_INC},
    {Kind::BV_MUL, vexa::node::Kind::BV_MUL},
    {Kind::BV_NAND, vexa::node::Kind::BV_NAND},
    {Kind::BV_NEG, vexa::node::Kind::BV_NEG},
    {Kind::BV_NEGO, vexa::node::Kind::BV_NEGO},
    {Kind::BV_NOR, vexa::node::Kind::BV_NOR},
    {Kind::BV_NOT, vexa::node::Kind::BV_NOT},
    {Kind::BV_OR, vexa::node::Kind::BV_OR},
    {Kind::BV_REDAND, vexa::node::Kind::BV_REDAND},
    {Kind::BV_REDOR, vexa::node::Kind::BV_REDOR},
    {Kind::BV_REDXOR, vexa::node::Kind::BV_REDXOR},
    {Kind::BV_ROL, vexa::node::Kind::BV_ROL},
    {Kind::BV_ROR, vexa::node::Kind::BV_ROR},
    {Kind::BV_SADDO, vexa::node::Kind::BV_SADDO},
    {Kind::BV_SDIVO, vexa::node::Kind::BV_SDIVO},
    {Kind::BV_SDIV, vexa::node::Kind::BV_SDIV},
    {Kind::BV_SGE, vexa::node::Kind::BV_SGE},
    {Kind::BV_SGT, vexa::node::Kind::BV_SGT},
    {Kind::BV_SHL, vexa::node::Kind::BV_SHL},
    {Kind::BV_SHR, vexa::node::Kind::BV_SHR},
    {Kind::BV_SLE, vexa::node::Kind::BV_SLE},
    {Kind::BV_SLT, vexa::node::Kind::BV_SLT},
    {Kind::BV_SMOD, vexa::node::Kind::BV_SMOD},
    {Kind::BV_SMULO, vexa::node::Kind::BV_SMULO},
    {Kind::BV_SREM, vexa::node::Kind::BV_SREM},
    {Kind::BV_SSUBO, vexa::node::Kind::BV_SSUBO},
    {Kind::BV_SUB, vexa::node::Kind::BV_SUB},
    {Kind::BV_UADDO, vexa::node::Kind::BV_UADDO},
    {Kind::BV_UDIV, vexa::node::Kind::BV_UDIV},
    {Kind::BV_UGE, vexa::node::Kind::BV_UGE},
    {Kind::BV_UGT, vexa::node::Kind::BV_UGT},
    {Kind::BV_ULE, vexa::node::Kind::BV_ULE},
    {Kind::BV_ULT, vexa::node::Kind::BV_ULT},
    {Kind::BV_UMULO, vexa::node::Kind::BV_UMULO},
    {Kind::BV_UREM, vexa::node::Kind::BV_UREM},
    {Kind::BV_USUBO, vexa::node::Kind::BV_USUBO},
    {Kind::BV_XNOR, vexa::node::Kind::BV_XNOR},
    {Kind::BV_XOR, vexa::node::Kind::BV_XOR},
    {Kind::BV_EXTRACT, vexa::node::Kind::BV_EXTRACT},
    {Kind::BV_REPEAT, vexa::node::Kind::BV_REPEAT},
    {Kind::BV_ROLI, vexa::node::Kind::BV_ROLI},
    {Kind::BV_RORI, vexa::node::Kind::BV_RORI},
    {Kind::BV_SIGN_EXTEND, vexa::node::Kind::BV_SIGN_EXTEND},
    {Kind::BV_ZERO_EXTEND, vexa::node::Kind::BV_ZERO_EXTEND},
    {Kind::FP_ABS, vexa::node::Kind::FP_ABS},
    {Kind::FP_ADD, vexa::node::Kind::FP_ADD},
    {Kind::FP_DIV, vexa::node::Kind::FP_DIV},
    {Kind::FP_EQUAL, vexa::node::Kind::FP_EQUAL},
    {Kind::FP_FMA, vexa::node::Kind::FP_FMA},
    {Kind::FP_FP, vexa::node::Kind::FP_FP},
    {Kind::FP_GEQ, vexa::node::Kind::FP_GEQ},
    {Kind::FP_GT, vexa::node::Kind::FP_GT},
    {Kind::FP_IS_INF, vexa::node::Kind::FP_IS_INF},
    {Kind::FP_IS_NAN, vexa::node::Kind::FP_IS_NAN},
    {Kind::FP_IS_NEG, vexa::node::Kind::FP_IS_NEG},
    {Kind::FP_IS_NORMAL, vexa::node::Kind::FP_IS_NORMAL},
    {Kind::FP_IS_POS, vexa::node::Kind::FP_IS_POS},
    {Kind::FP_IS_SUBNORMAL, vexa::node::Kind::FP_IS_SUBNORMAL},
    {Kind::FP_IS_ZERO, vexa::node::Kind::FP_IS_ZERO},
    {Kind::FP_LEQ, vexa::node::Kind::FP_LEQ},
    {Kind::FP_LT, vexa::node::Kind::FP_LT},
    {Kind::FP_MAX, vexa::node::Kind::FP_MAX},
    {Kind::FP_MIN, vexa::node::Kind::FP_MIN},
    {Kind::FP_MUL, vexa::node::Kind::FP_MUL},
    {Kind::FP_NEG, vexa::node::Kind::FP_NEG},
    {Kind::FP_REM, vexa::node::Kind::FP_REM},
    {Kind::FP_RTI, vexa::node::Kind::FP_RTI},
    {Kind::FP_SQRT, vexa::node::Kind::FP_SQRT},
    {Kind::FP_SUB, vexa::node::Kind::FP_SUB},
    {Kind::FP_TO_FP_FROM_BV, vexa::node::Kind::FP_TO_FP_FROM_BV},
    {Kind::FP_TO_FP_FROM_FP, vexa::node::Kind::FP_TO_FP_FROM_FP},
    {Kind::FP_TO_FP_FROM_SBV, vexa::node::Kind::FP_TO_FP_FROM_SBV},
    {Kind::FP_TO_FP_FROM_UBV, vexa::node::Kind::FP_TO_FP_FROM_UBV},
    {Kind::FP_TO_SBV, vexa::node::Kind::FP_TO_SBV},
    {Kind::FP_TO_UBV, vexa::node::Kind::FP_TO_UBV},
};
const std::unordered_map<vexa::node::Kind, Kind> s_internal_to_public_kind =
    reverse_of(s_public_to_internal_kind);

}  // namespace

vexa::node::Kind public_to_internal_kind(Kind kind) {
  return s_public_to_internal_kind.at(kind);
}

Kind internal_to_public_kind(vexa::node::Kind kind) {
  return s_internal_to_public_kind.at(kind);
}

vexa::RoundingMode public_to_internal_rounding_mode(RoundingMode rm) {
  return s_public_to_internal_rounding_mode.at(rm);
}

RoundingMode internal_to_public_rounding_mode(vexa::RoundingMode rm) {
  return s_internal_to_public_rounding_mode.at(rm);
}

vexa::option::Option public_to_internal_option(Option option) {
  if (option == Option::NUM_OPTIONS) {
    throw std::out_of_range("option count names no option");
  }
  return s_public_to_internal_option.at(option);
}

Option internal_to_public_option(vexa::option::Option option) {
  return s_internal_to_public_option.at(option);
}

const std::unordered_map<Kind, vexa::node::Kind>
    &public_to_internal_kind_table() {
  return s_public_to_internal_kind;
}

const std::unordered_map<vexa::node::Kind, Kind>
    &internal_to_public_kind_table() {
  return s_internal_to_public_kind;
}

const std::unordered_map<RoundingMode, vexa::RoundingMode>
    &public_to_internal_rounding_mode_table() {
  return s_public_to_internal_rounding_mode;
}

const std::unordered_map<vexa::RoundingMode, RoundingMode>
    &internal_to_public_rounding_mode_table() {
  return s_internal_to_public_rounding_mode;
}

const std::unordered_map<Option, vexa::option::Option>
    &public_to_internal_option_table() {
  return s_public_to_internal_option;
}

const std::unordered_map<vexa::option::Option, Option>
    &internal_to_public_option_table() {
  return s_internal_to_public_option;
}

}  // namespace orvane
