#ifndef VEXA_LS_NODE_KIND_H_INCLUDED
#define VEXA_LS_NODE_KIND_H_INCLUDED

#include <cstdint>
#include <ostream>
#include <string>

namespace vexa::ls {

/**
 * The kinds of local-search nodes. AND, NOT and XOR are the Boolean
 * connectives; they are built with the classes of BV_AND, BV_NOT and BV_XOR.
 */
enum class NodeKind : uint32_t {
  CONST = 0,
  AND,
  EQ,
  ITE,
  NOT,
  XOR,
  BV_ADD,
  BV_AND,
  BV_ASHR,
  BV_CONCAT,
  BV_EXTRACT,
  BV_MUL,
  BV_NOT,
  BV_SEXT,
  BV_SHL,
  BV_SHR,
  BV_SLT,
  BV_UDIV,
  BV_ULT,
  BV_UREM,
  BV_XOR,
  NUM_KINDS,
};

std::ostream &operator<<(std::ostream &out, const NodeKind &kind);

}  // namespace vexa::ls

namespace std {

/** The printed name of the kind; the empty string for a number beyond the
 * last kind. */
std::string to_string(vexa::ls::NodeKind kind);

}  // namespace std

#endif
