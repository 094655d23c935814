// Queries of sorts and terms, and the values of value terms.

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/c/buffers.h"
#include "api/c/checks.h"
#include "api/c/orvane_term_manager.h"

using vexa::capi::export_sorts;

extern "C" {

// Hashes the wrapped sort and not the handle's address, so two handles to the same sort give the
// same number. The 0 after a failure is not a reserved value.
size_t orvane_sort_hash(OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig = "size_t orvane_sort_hash(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  return std::hash<orvane::Sort>()(sort->d_sort);
  ORVANE_C_CATCH
  return 0;
}

// The check covers the handle alone; whether the sort is a bit-vector is left to bv_size(). Ask
// orvane_sort_is_bv first when the sort is not known.
uint64_t orvane_sort_bv_get_size(OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig = "uint64_t orvane_sort_bv_get_size(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  return sort->d_sort.bv_size();
  ORVANE_C_CATCH
  return 0;
}

// Meant for floating-point sorts, which orvane_sort_is_fp tells; the kind of the sort is not
// tested here.
uint64_t orvane_sort_fp_get_exp_size(OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig = "uint64_t orvane_sort_fp_get_exp_size(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  return sort->d_sort.fp_exp_size();
  ORVANE_C_CATCH
  return 0;
}

// The companion of orvane_sort_fp_get_exp_size: the two sizes together describe a floating-point
// format, and the same precondition holds.
uint64_t orvane_sort_fp_get_sig_size(OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig = "uint64_t orvane_sort_fp_get_sig_size(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  return sort->d_sort.fp_sig_size();
  ORVANE_C_CATCH
  return 0;
}

// Counts the arguments and not the result: a function from two bit-vectors to Bool has arity 2.
uint64_t orvane_sort_fun_get_arity(OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig = "uint64_t orvane_sort_fun_get_arity(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  return sort->d_sort.fun_arity();
  ORVANE_C_CATCH
  return 0;
}

// The result is exported through the term manager of the given sort, so both handles belong to the
// same manager. The sort must be an array sort, which orvane_sort_is_array tells.
orvane_sort_t *orvane_sort_array_get_index(OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig = "orvane_sort_t* orvane_sort_array_get_index(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  return sort->d_tm->export_sort(sort->d_sort.array_index());
  ORVANE_C_CATCH
  return nullptr;
}

orvane_sort_t *orvane_sort_array_get_element(OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig = "orvane_sort_t* orvane_sort_array_get_element(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  return sort->d_tm->export_sort(sort->d_sort.array_element());
  ORVANE_C_CATCH
  return nullptr;
}

// Gives the sort of the function's result; the argument sorts come from
// orvane_sort_fun_get_domain_sorts.
orvane_sort_t *orvane_sort_fun_get_codomain(OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig = "orvane_sort_t* orvane_sort_fun_get_codomain(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  return sort->d_tm->export_sort(sort->d_sort.fun_codomain());
  ORVANE_C_CATCH
  return nullptr;
}

// Gives the argument sorts without the codomain, so a function of arity 2 has two entries.
orvane_sort_t **orvane_sort_fun_get_domain_sorts(OrvaneSort sort,
                                                 size_t *size) {
  // Kept for each thread so that the array outlives the call. The next call on the same thread
  // reuses it, which ends the earlier result, even if that call is for another sort.
  thread_local std::vector<orvane_sort_t *> buf;
  ORVANE_C_TRY
  const char *sig =
      "orvane_sort_t** orvane_sort_fun_get_domain_sorts(OrvaneSort, size_t*)";
  ORVANE_C_CHECK_SORT(sort);
  ORVANE_C_CHECK_NOT_NULL(size);
  return export_sorts(sort->d_tm, sort->d_sort.fun_domain(), buf, size);
  ORVANE_C_CATCH
  return nullptr;
}

// Null stands for a sort without a symbol as well as for a failed call. A symbol that exists but
// is empty gives an empty string, because the test is for presence and not for length.
const char *orvane_sort_get_uninterpreted_symbol(OrvaneSort sort) {
  thread_local std::string str;
  ORVANE_C_TRY
  const char *sig =
      "const char* orvane_sort_get_uninterpreted_symbol(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  std::optional<std::string> symbol = sort->d_sort.uninterpreted_symbol();
  if (!symbol) {
    return nullptr;
  }
  // `symbol` is a local that ends with this call, so its text moves to the thread's buffer before
  // a pointer to it is handed out.
  str = *symbol;
  return str.c_str();
  ORVANE_C_CATCH
  return nullptr;
}

// False is also what a failed call ends in, here and in the other yes-or-no queries below, so it
// does not prove that the handle was good.
bool orvane_sort_is_array(OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_sort_is_array(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  return sort->d_sort.is_array();
  ORVANE_C_CATCH
  return false;
}

bool orvane_sort_is_bool(OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_sort_is_bool(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  return sort->d_sort.is_bool();
  ORVANE_C_CATCH
  return false;
}

bool orvane_sort_is_bv(OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_sort_is_bv(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  return sort->d_sort.is_bv();
  ORVANE_C_CATCH
  return false;
}

bool orvane_sort_is_fp(OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_sort_is_fp(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  return sort->d_sort.is_fp();
  ORVANE_C_CATCH
  return false;
}

// Worth asking before the orvane_sort_fun_ functions, which test the handle but not that it is a
// function sort.
bool orvane_sort_is_fun(OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_sort_is_fun(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  return sort->d_sort.is_fun();
  ORVANE_C_CATCH
  return false;
}

bool orvane_sort_is_rm(OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_sort_is_rm(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  return sort->d_sort.is_rm();
  ORVANE_C_CATCH
  return false;
}

bool orvane_sort_is_uninterpreted(OrvaneSort sort) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_sort_is_uninterpreted(OrvaneSort)";
  ORVANE_C_CHECK_SORT(sort);
  return sort->d_sort.is_uninterpreted();
  ORVANE_C_CATCH
  return false;
}

// Hashes the wrapped term and not the handle's address, so handles to the same term can be matched
// in a hash table.
size_t orvane_term_hash(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "size_t orvane_term_hash(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return std::hash<orvane::Term>()(term->d_term);
  ORVANE_C_CATCH
  return 0;
}

// Casts by number, so OrvaneKind has to keep the order and values of the C++ kinds. After a
// failure the result is ORVANE_KIND_NUM_KINDS, the count that closes the enumeration and not a
// kind of a term.
OrvaneKind orvane_term_get_kind(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "OrvaneKind orvane_term_get_kind(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return static_cast<OrvaneKind>(term->d_term.kind());
  ORVANE_C_CATCH
  return ORVANE_KIND_NUM_KINDS;
}

// The indices are copied into a buffer of this thread, which the next call overwrites. A term with
// the indices 7 and 4 gives a size of 2 and a pointer to both; a term without indices gives a size
// of 0 and null.
uint64_t *orvane_term_get_indices(OrvaneTerm term, size_t *size) {
  thread_local std::vector<uint64_t> buf;
  ORVANE_C_TRY
  const char *sig = "uint64_t* orvane_term_get_indices(OrvaneTerm, size_t*)";
  ORVANE_C_CHECK_TERM(term);
  ORVANE_C_CHECK_NOT_NULL(size);
  buf = term->d_term.indices();
  *size = buf.size();
  // data() of an empty vector need not be null, so the empty case is spelled out to give callers
  // one fixed answer.
  return buf.empty() ? nullptr : buf.data();
  ORVANE_C_CATCH
  return nullptr;
}

// Asks for the count alone, which avoids the copy that orvane_term_get_indices makes.
bool orvane_term_is_indexed(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_indexed(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.num_indices() != 0;
  ORVANE_C_CATCH
  return false;
}

// The handle comes from the term's own manager, so it can be used together with the term. The
// functions below that ask about a term's sort skip this export and read the C++ sort directly.
orvane_sort_t *orvane_term_get_sort(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "orvane_sort_t* orvane_term_get_sort(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_tm->export_sort(term->d_term.sort());
  ORVANE_C_CATCH
  return nullptr;
}

// A shortcut for orvane_term_get_sort followed by orvane_sort_array_get_index, without the handle
// in between. The term must be an array, which orvane_term_is_array tells.
orvane_sort_t *orvane_term_array_get_index_sort(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_sort_t* orvane_term_array_get_index_sort(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_tm->export_sort(term->d_term.sort().array_index());
  ORVANE_C_CATCH
  return nullptr;
}

orvane_sort_t *orvane_term_array_get_element_sort(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_sort_t* orvane_term_array_get_element_sort(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_tm->export_sort(term->d_term.sort().array_element());
  ORVANE_C_CATCH
  return nullptr;
}

// Gives the sort that applying the function yields. The term must itself be a function, and not an
// application of one.
orvane_sort_t *orvane_term_fun_get_codomain_sort(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig =
      "orvane_sort_t* orvane_term_fun_get_codomain_sort(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_tm->export_sort(term->d_term.sort().fun_codomain());
  ORVANE_C_CATCH
  return nullptr;
}

// Uses a buffer of its own, so the result does not disturb an array obtained from
// orvane_sort_fun_get_domain_sorts.
orvane_sort_t **orvane_term_fun_get_domain_sorts(OrvaneTerm term,
                                                 size_t *size) {
  thread_local std::vector<orvane_sort_t *> buf;
  ORVANE_C_TRY
  const char *sig =
      "orvane_sort_t** orvane_term_fun_get_domain_sorts(OrvaneTerm, size_t*)";
  ORVANE_C_CHECK_TERM(term);
  ORVANE_C_CHECK_NOT_NULL(size);
  return export_sorts(term->d_tm, term->d_term.sort().fun_domain(), buf, size);
  ORVANE_C_CATCH
  return nullptr;
}

orvane_term_t **orvane_term_get_children(OrvaneTerm term, size_t *size) {
  // Code that walks down a term must copy the children before it goes deeper: the call for a child
  // reuses this buffer and overwrites the list of its parent.
  thread_local std::vector<orvane_term_t *> buf;
  ORVANE_C_TRY
  const char *sig =
      "orvane_term_t** orvane_term_get_children(OrvaneTerm, size_t*)";
  ORVANE_C_CHECK_TERM(term);
  ORVANE_C_CHECK_NOT_NULL(size);
  return vexa::capi::export_terms(term->d_tm, term->d_term.children(), buf,
                                  size);
  ORVANE_C_CATCH
  return nullptr;
}

// Compares the sorts and not the terms, so two different bit-vector terms of size 8 give true,
// while sizes 8 and 16 give false.
bool orvane_term_is_equal_sort(OrvaneTerm term0, OrvaneTerm term1) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_equal_sort(OrvaneTerm, OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term0);
  ORVANE_C_CHECK_TERM(term1);
  return term0->d_term.sort() == term1->d_term.sort();
  ORVANE_C_CATCH
  return false;
}

// Reads the size from the term's sort, so it works for any bit-vector term and not just for
// values.
uint64_t orvane_term_bv_get_size(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "uint64_t orvane_term_bv_get_size(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.sort().bv_size();
  ORVANE_C_CATCH
  return 0;
}

uint64_t orvane_term_fp_get_exp_size(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "uint64_t orvane_term_fp_get_exp_size(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.sort().fp_exp_size();
  ORVANE_C_CATCH
  return 0;
}

uint64_t orvane_term_fp_get_sig_size(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "uint64_t orvane_term_fp_get_sig_size(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.sort().fp_sig_size();
  ORVANE_C_CATCH
  return 0;
}

// The count matches the argument sorts listed by orvane_term_fun_get_domain_sorts; the codomain is
// left out.
uint64_t orvane_term_fun_get_arity(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "uint64_t orvane_term_fun_get_arity(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.sort().fun_arity();
  ORVANE_C_CATCH
  return 0;
}

// Null means that the term has no symbol or that the call failed, while an empty symbol gives an
// empty string.
const char *orvane_term_get_symbol(OrvaneTerm term) {
  thread_local std::string str;
  ORVANE_C_TRY
  const char *sig = "const char* orvane_term_get_symbol(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  auto symbol = term->d_term.symbol();
  if (!symbol) {
    return nullptr;
  }
  // symbol() yields a reference to a string held elsewhere. The copy makes the returned pointer
  // independent of that string, and it then lasts until the next call on this thread.
  str = symbol->get();
  return str.c_str();
  ORVANE_C_CATCH
  return nullptr;
}

// Like the sort queries that follow, this looks at the sort and not at the form of the term: a
// declared array and a store into it both give true.
bool orvane_term_is_array(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_array(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.sort().is_array();
  ORVANE_C_CATCH
  return false;
}

bool orvane_term_is_fun(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_fun(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.sort().is_fun();
  ORVANE_C_CATCH
  return false;
}

// True for every term of sort Bool, so also for a comparison or a declared constant;
// orvane_term_is_true and orvane_term_is_false ask about the value.
bool orvane_term_is_bool(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_bool(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.sort().is_bool();
  ORVANE_C_CATCH
  return false;
}

bool orvane_term_is_bv(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_bv(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.sort().is_bv();
  ORVANE_C_CATCH
  return false;
}

bool orvane_term_is_fp(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_fp(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.sort().is_fp();
  ORVANE_C_CATCH
  return false;
}

bool orvane_term_is_rm(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_rm(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.sort().is_rm();
  ORVANE_C_CATCH
  return false;
}

bool orvane_term_is_uninterpreted(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_uninterpreted(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.sort().is_uninterpreted();
  ORVANE_C_CATCH
  return false;
}

// Both parts are needed: a declared bit-vector constant has the right sort but is no value, and
// the Boolean value true is a value of another sort.
bool orvane_term_is_bv_value(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_bv_value(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_value() && term->d_term.sort().is_bv();
  ORVANE_C_CATCH
  return false;
}

// Combines the two tests as orvane_term_is_bv_value does, so an expression of floating-point sort
// that is not a value gives false.
bool orvane_term_is_fp_value(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_fp_value(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_value() && term->d_term.sort().is_fp();
  ORVANE_C_CATCH
  return false;
}

// True for a fixed rounding mode such as RNE, false for a declared constant of that sort whose
// mode is still open.
bool orvane_term_is_rm_value(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_rm_value(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_value() && term->d_term.sort().is_rm();
  ORVANE_C_CATCH
  return false;
}

// Asks the term itself and not its sort, so the answer is not limited to one sort.
bool orvane_term_is_const(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_const(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_const();
  ORVANE_C_CATCH
  return false;
}

bool orvane_term_is_var(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_var(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_variable();
  ORVANE_C_CATCH
  return false;
}

// The general form of the three sort-specific value tests above, and the question to ask before
// reading a value with the orvane_term_value_ functions.
bool orvane_term_is_value(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_value(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_value();
  ORVANE_C_CATCH
  return false;
}

// False does not mean that the term is false: a declared Boolean constant gives false here and in
// orvane_term_is_false.
bool orvane_term_is_true(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_true(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_true();
  ORVANE_C_CATCH
  return false;
}

bool orvane_term_is_false(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_false(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_false();
  ORVANE_C_CATCH
  return false;
}

// This and the four queries below compare with special bit patterns. At size 4, zero is 0000.
bool orvane_term_is_bv_value_zero(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_bv_value_zero(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_bv_value_zero();
  ORVANE_C_CATCH
  return false;
}

// The number one, which is 0001 at size 4. At size 1 it is the same pattern as all ones.
bool orvane_term_is_bv_value_one(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_bv_value_one(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_bv_value_one();
  ORVANE_C_CATCH
  return false;
}

// Every bit set, whatever the size: 1111 at size 4, which is 15 unsigned and -1 signed.
bool orvane_term_is_bv_value_ones(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_bv_value_ones(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_bv_value_ones();
  ORVANE_C_CATCH
  return false;
}

// The smallest number in two's complement, with just the top bit set: 1000 at size 4, or -8. At
// size 1 that pattern is also one and all ones.
bool orvane_term_is_bv_value_min_signed(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_bv_value_min_signed(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_bv_value_min_signed();
  ORVANE_C_CATCH
  return false;
}

// The largest number in two's complement, with every bit but the top one set: 0111 at size 4, or
// 7. At size 1 that is the same pattern as zero.
bool orvane_term_is_bv_value_max_signed(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_bv_value_max_signed(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_bv_value_max_signed();
  ORVANE_C_CATCH
  return false;
}

// Floating-point has two zeros with different signs. To find a zero of either sign, ask this and
// orvane_term_is_fp_value_neg_zero.
bool orvane_term_is_fp_value_pos_zero(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_fp_value_pos_zero(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_fp_value_pos_zero();
  ORVANE_C_CATCH
  return false;
}

bool orvane_term_is_fp_value_neg_zero(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_fp_value_neg_zero(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_fp_value_neg_zero();
  ORVANE_C_CATCH
  return false;
}

// The infinities are told apart by sign as the zeros are, so a test for any infinity needs both
// queries.
bool orvane_term_is_fp_value_pos_inf(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_fp_value_pos_inf(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_fp_value_pos_inf();
  ORVANE_C_CATCH
  return false;
}

bool orvane_term_is_fp_value_neg_inf(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_fp_value_neg_inf(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_fp_value_neg_inf();
  ORVANE_C_CATCH
  return false;
}

// Has no signed pair, since the SMT-LIB theory knows a single NaN.
bool orvane_term_is_fp_value_nan(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_fp_value_nan(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_fp_value_nan();
  ORVANE_C_CATCH
  return false;
}

// The five rounding-mode queries differ in how a result between two numbers is settled. Rounding
// 2.5 to an integer gives 3 in this mode, because a tie goes away from zero.
bool orvane_term_is_rm_value_rna(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_rm_value_rna(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_rm_value_rna();
  ORVANE_C_CATCH
  return false;
}

// Differs from RNA in ties alone: 2.5 goes to the even neighbour 2, while 3.5 goes to 4 in both
// modes.
bool orvane_term_is_rm_value_rne(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_rm_value_rne(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_rm_value_rne();
  ORVANE_C_CATCH
  return false;
}

// Rounds down, so 2.5 gives 2 and -2.5 gives -3.
bool orvane_term_is_rm_value_rtn(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_rm_value_rtn(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_rm_value_rtn();
  ORVANE_C_CATCH
  return false;
}

// Rounds up, so 2.5 gives 3 and -2.5 gives -2.
bool orvane_term_is_rm_value_rtp(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_rm_value_rtp(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_rm_value_rtp();
  ORVANE_C_CATCH
  return false;
}

// Drops the fraction, so 2.5 gives 2 and -2.5 gives -2; it agrees with RTN above zero and with RTP
// below it.
bool orvane_term_is_rm_value_rtz(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_is_rm_value_rtz(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.is_rm_value_rtz();
  ORVANE_C_CATCH
  return false;
}

// The term should be a Boolean value. Since false is also the result of a failed call, check with
// orvane_term_is_value and orvane_term_is_bool first.
bool orvane_term_value_get_bool(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "bool orvane_term_value_get_bool(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return term->d_term.value<bool>();
  ORVANE_C_CATCH
  return false;
}

// Gives the same text as orvane_term_value_get_str_fmt with base 2, but from a separate buffer, so
// one result of each function can be held together. Two calls of this function on one thread share
// the buffer: copy the first text before asking for the second.
const char *orvane_term_value_get_str(OrvaneTerm term) {
  // Declared ahead of ORVANE_C_TRY because the return after ORVANE_C_CATCH reads it.
  thread_local std::string str;
  ORVANE_C_TRY
  const char *sig = "const char* orvane_term_value_get_str(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  str = term->d_term.value<std::string>(2);
  ORVANE_C_CATCH
  return str.c_str();
}

// Which bases are accepted, and for which sorts the base matters, is decided by value(); `base` is
// passed on without a test.
const char *orvane_term_value_get_str_fmt(OrvaneTerm term, uint8_t base) {
  thread_local std::string str;
  ORVANE_C_TRY
  const char *sig =
      "const char* orvane_term_value_get_str_fmt(OrvaneTerm, uint8_t)";
  ORVANE_C_CHECK_TERM(term);
  str = term->d_term.value<std::string>(base);
  ORVANE_C_CATCH
  return str.c_str();
}

// Splits one floating-point value into three strings, all in the given base. All three output
// pointers are required, even by a caller that wants a single part.
void orvane_term_value_get_fp_ieee(OrvaneTerm term,
                                   const char **sign,
                                   const char **exponent,
                                   const char **significand,
                                   uint8_t base) {
  // Each part has a buffer of its own, so the three pointers are good at the same time, until the
  // next call on this thread.
  thread_local std::string sign_buf;
  thread_local std::string exponent_buf;
  thread_local std::string significand_buf;
  ORVANE_C_TRY
  const char *sig =
      "void orvane_term_value_get_fp_ieee(OrvaneTerm, const char**, const "
      "char**, const char**, uint8_t)";
  ORVANE_C_CHECK_TERM(term);
  ORVANE_C_CHECK_NOT_NULL(sign);
  ORVANE_C_CHECK_NOT_NULL(exponent);
  ORVANE_C_CHECK_NOT_NULL(significand);
  // Fetched into locals first: if this throws, neither the buffers of an earlier result nor the
  // caller's pointers have changed.
  auto [s, e, m] =
      term->d_term.value<std::tuple<std::string, std::string, std::string>>(
          base);
  // The pointers are taken after all the moves, since a move may give the buffer string different
  // storage.
  sign_buf = std::move(s);
  exponent_buf = std::move(e);
  significand_buf = std::move(m);
  *sign = sign_buf.c_str();
  *exponent = exponent_buf.c_str();
  *significand = significand_buf.c_str();
  ORVANE_C_CATCH
}

// Casts by number, so OrvaneRoundingMode must keep the values of orvane::RoundingMode. The result
// after a failure, ORVANE_RM_RNA, is also a real mode, so check with orvane_term_is_rm_value
// before the call.
OrvaneRoundingMode orvane_term_value_get_rm(OrvaneTerm term) {
  ORVANE_C_TRY
  const char *sig = "OrvaneRoundingMode orvane_term_value_get_rm(OrvaneTerm)";
  ORVANE_C_CHECK_TERM(term);
  return static_cast<OrvaneRoundingMode>(
      term->d_term.value<orvane::RoundingMode>());
  ORVANE_C_CATCH
  return ORVANE_RM_RNA;
}
}
