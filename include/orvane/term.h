#ifndef ORVANE_TERM_H_INCLUDED
#define ORVANE_TERM_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "orvane/kind.h"
#include "orvane/rounding_mode.h"
#include "orvane/sort.h"

namespace vexa {
class Node;
class NodeManager;
}  // namespace vexa

namespace orvane {

/**
 * A term of one term manager. A small value: copy, compare and hash it
 * freely. Copies share the term; a term keeps the data of its term manager
 * alive, also after the term manager itself is gone.
 */
class Term {
 public:
  /** Copies of the internal terms of `terms` (none may be null). */
  static std::vector<vexa::Node> term_vector_to_nodes(
      const std::vector<Term> &terms);
  /** Public handles of the internal terms `nodes`, in order. */
  static std::vector<Term> node_vector_to_terms(
      const std::vector<vexa::Node> &nodes);

  /** The null term. */
  Term();
  /** For the library itself: the public handle of an internal term; the
   * internal null term gives the null term. */
  Term(const vexa::Node &node);
  /** For the library itself: as above, with the node manager it belongs to
   * (null when it belongs to no term manager). */
  Term(const vexa::Node &node, const std::shared_ptr<vexa::NodeManager> &nm);
  ~Term();

  bool is_null() const;
  /** Unique within the term manager, from 1 in creation order. */
  uint64_t id() const;
  Kind kind() const;
  Sort sort() const;

  size_t num_children() const;
  std::vector<Term> children() const;
  /** The child at `index`; the null term has no children. */
  Term operator[](size_t index) const;

  size_t num_indices() const;
  std::vector<uint64_t> indices() const;

  /** The symbol of a constant or variable, if it has one; the reference is
   * valid as long as some handle of this term exists. */
  std::optional<std::reference_wrapper<const std::string>> symbol() const;

  bool is_const() const;
  bool is_variable() const;
  bool is_value() const;
  bool is_true() const;
  bool is_false() const;
  bool is_bv_value_zero() const;
  bool is_bv_value_one() const;
  bool is_bv_value_ones() const;
  bool is_bv_value_min_signed() const;
  bool is_bv_value_max_signed() const;
  bool is_fp_value_pos_zero() const;
  bool is_fp_value_neg_zero() const;
  bool is_fp_value_pos_inf() const;
  bool is_fp_value_neg_inf() const;
  bool is_fp_value_nan() const;
  bool is_rm_value_rna() const;
  bool is_rm_value_rne() const;
  bool is_rm_value_rtn() const;
  bool is_rm_value_rtp() const;
  bool is_rm_value_rtz() const;

  /** The SMT-LIB v2 text, bit-vector values in base 2, 10 or 16. */
  std::string str(uint8_t base = 2) const;
  /** The exact real value of a floating-point value term. */
  std::string fp_value_to_real_str() const;

  /**
   * The value of a value term as T: bool, RoundingMode, std::string (digits
   * in `base` for bit-vectors, the IEEE bit pattern for floating-point), or
   * std::tuple<std::string, std::string, std::string> (sign, exponent and
   * significand of a floating-point value in `base`).
   */
  template <class T>
  T value(uint8_t base = 2) const {
    // Only the specializations below exist; any other T would compile and
    // then fail to link.
    static_assert(sizeof(T) == 0,
                  "Term::value<T>: T must be bool, RoundingMode, std::string "
                  "or std::tuple<std::string, std::string, std::string>");
    (void)base;
    return T();
  }

  /** For the library itself: the internal term (the null term for the null
   * handle). */
  const vexa::Node &node() const;
  /** For the library itself: the node manager that this term keeps alive,
   * null if none. */
  std::shared_ptr<vexa::NodeManager> nm_ptr() const;

 private:
  friend bool operator==(const Term &a, const Term &b);

  std::shared_ptr<vexa::Node> d_node;
};

template <>
bool Term::value(uint8_t base) const;
template <>
RoundingMode Term::value(uint8_t base) const;
template <>
std::string Term::value(uint8_t base) const;
template <>
std::tuple<std::string, std::string, std::string> Term::value(
    uint8_t base) const;

/** True when both are null or both are the same term. */
bool operator==(const Term &a, const Term &b);
bool operator!=(const Term &a, const Term &b);
/** Writes "(nil)" for the null term, else the SMT-LIB v2 text under the
 * stream's print settings. */
std::ostream &operator<<(std::ostream &out, const Term &term);

}  // namespace orvane

namespace std {
template <>
struct hash<orvane::Term> {
  /** Throws orvane::Exception for the null term. */
  std::size_t operator()(const orvane::Term &term) const;
};
}  // namespace std

#endif
