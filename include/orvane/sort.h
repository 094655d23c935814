#ifndef ORVANE_SORT_H_INCLUDED
#define ORVANE_SORT_H_INCLUDED

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vexa {
class NodeManager;
class Type;
}  // namespace vexa

namespace orvane {

/**
 * A sort of one term manager. A small value: copy, compare and hash it
 * freely. Copies share the sort; a sort keeps the data of its term manager
 * alive, also after the term manager itself is gone.
 */
class Sort {
 public:
  /** Internal sorts of the null-checked vector `sorts`, in order. */
  static std::vector<vexa::Type> sort_vector_to_types(
      const std::vector<Sort> &sorts);

  /** The null sort. */
  Sort();
  /** For the library itself: the public handle of an internal sort. */
  Sort(const vexa::Type &type);
  /** For the library itself: as above, with the node manager it belongs to
   * (null when it belongs to no term manager). */
  Sort(const vexa::Type &type, const std::shared_ptr<vexa::NodeManager> &nm);
  ~Sort();

  bool is_null() const;
  uint64_t id() const;

  uint64_t bv_size() const;
  uint64_t fp_exp_size() const;
  /** The significand width, hidden bit included. */
  uint64_t fp_sig_size() const;
  Sort array_index() const;
  Sort array_element() const;
  std::vector<Sort> fun_domain() const;
  Sort fun_codomain() const;
  size_t fun_arity() const;
  std::optional<std::string> uninterpreted_symbol() const;

  bool is_array() const;
  bool is_bool() const;
  bool is_bv() const;
  bool is_fp() const;
  bool is_fun() const;
  bool is_rm() const;
  bool is_uninterpreted() const;

  /** The SMT-LIB v2 text of the sort. */
  std::string str() const;

  /** For the library itself: the internal sort (the null sort for the null
   * handle). */
  const vexa::Type &type() const;
  /** For the library itself: the node manager that this sort keeps alive,
   * null if none. */
  std::shared_ptr<vexa::NodeManager> nm_ptr() const;

 private:
  friend bool operator==(const Sort &a, const Sort &b);

  std::shared_ptr<vexa::Type> d_type;
};

/** True when both are null or both are the same sort. */
bool operator==(const Sort &a, const Sort &b);
bool operator!=(const Sort &a, const Sort &b);
/** Writes "(nil)" for the null sort, else the SMT-LIB v2 text. */
std::ostream &operator<<(std::ostream &out, const Sort &sort);

}  // namespace orvane

namespace std {
template <>
struct hash<orvane::Sort> {
  /** Throws orvane::Exception for the null sort. */
  std::size_t operator()(const orvane::Sort &sort) const;
};
}  // namespace std

#endif
