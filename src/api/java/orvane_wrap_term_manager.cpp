// Natives of the term manager: sorts, values, operator terms, constants and
// substitution.

#include "api/java/orvane_wrap.h"

namespace {

using namespace vexa::java;
using orvane::Sort;
using orvane::Term;
using orvane::TermManager;

// Gives back a reference to the C++ object behind the handle, not a copy, so a sort_arg result
// held in a local stays good only as long as Java keeps that sort alive.
const Sort &sort_arg(JNIEnv *env, jlong h) {
  return ref<Sort>(env, h, NULL_SORT);
}
// Same rule as sort_arg, for terms. NULL_TERM is the message for a null handle.
const Term &term_arg(JNIEnv *env, jlong h) {
  return ref<Term>(env, h, NULL_TERM);
}

/** mk_term of a kind; the indices are Java ints, widened. */
jlong mk_term(TermManager &tm,
              jint kind,
              const std::vector<Term> &args,
              const std::vector<int> &indices) {
  // Java sends indices as int while the C++ call wants uint64_t, so each one is widened into a
  // second vector, in the given order. An empty list gives an empty vector, meaning a term without
  // indices.
  std::vector<uint64_t> idx;
  for (int i : indices) {
    idx.push_back(widen(i));
  }
  // The kind is cast without translation, so the numbers on the Java side must equal those of
  // orvane::Kind. The term comes back by value, and new_copy turns it into the jlong handle that
  // Java receives.
  return new_copy(tm.mk_term(static_cast<orvane::Kind>(kind), args, idx));
}

}  // namespace

// The arguments of a C++ call are evaluated in no fixed order, so natives
// with several checked parameters convert them into locals first: the null
// checks then run in parameter order.

// A native of term manager `tm` with the further JNI parameters PARAMS
// (parenthesised); `expr` is its result.
#define ORVANE_JNI_TM(ret, name, PARAMS, expr)                       \
  ORVANE_JNI(ret, TermManager_1##name)                               \
  (JNIEnv * env, jclass, jlong h, jobject ORVANE_TM_PARAMS PARAMS) { \
    return guard(env, [&] {                                          \
      TermManager &tm = self<TermManager>(env, h, T_TM);             \
      return expr;                                                   \
    });                                                              \
  }
// PARAMS stands in its own parentheses so that its commas do not split the arguments of
// ORVANE_JNI_TM. __VA_OPT__ adds the leading comma only when there is something to add: (jint
// size) becomes ", jint size" after the manager's jobject, and () becomes nothing, which leaves a
// valid parameter list.
#define ORVANE_TM_PARAMS(...) __VA_OPT__(, ) __VA_ARGS__

// A term of one sort parameter.
#define ORVANE_JNI_TM_OF_SORT(name, method)      \
  ORVANE_JNI_TM(jlong, name, (jlong s, jobject), \
                new_copy(tm.method(sort_arg(env, s))))

// The handle is the plain address of a heap object. It has to be read back as TermManager, as
// self<TermManager> does, and stays valid until delete_1TermManager gets it.
ORVANE_JNI(jlong, new_1TermManager)(JNIEnv *env, jclass) {
  return guard(env, [] { return reinterpret_cast<jlong>(new TermManager()); });
}

// Ends the life of the object behind h, so Java must not pass this handle to another native
// afterwards.
ORVANE_JNI(void, delete_1TermManager)(JNIEnv *, jclass, jlong h) {
  delete_handle<TermManager>(h);
}

// The lambda is called on the spot because the macro has room for a single expression only. Braces
// do not protect commas in a macro argument, so a comma in the body must stand inside parentheses;
// for that reason two locals cannot share one declaration. The unnamed jobject after a handle is
// the Java proxy, which SWIG passes so that it is not collected during the call.
ORVANE_JNI_TM(jlong,
              mk_1array_1sort,
              (jlong i, jobject, jlong e, jobject),
              [&] {
                // With both handles null, the index sort is the one reported, because the element
                // is converted only in the next statement.
                const Sort &index = sort_arg(env, i);
                return new_copy(tm.mk_array_sort(index, sort_arg(env, e)));
              }())
ORVANE_JNI_TM(jlong, mk_1bool_1sort, (), new_copy(tm.mk_bool_sort()))
ORVANE_JNI_TM(jlong, mk_1fun_1sort, (jlong d, jobject, jlong c, jobject), [&] {
  // The domain is a vector object that Java built and still owns. It is read in place, and only
  // during this call.
  const auto &domain = ref<std::vector<Sort>>(
      env, d, "std::vector< orvane::Sort > const & is null");
  return new_copy(tm.mk_fun_sort(domain, sort_arg(env, c)));
}())
ORVANE_JNI_TM(jlong,
              mk_1bv_1sort,
              (jint size),
              new_copy(tm.mk_bv_sort(widen(size))))
ORVANE_JNI_TM(jlong,
              mk_1fp_1sort,
              (jint e, jint s),
              new_copy(tm.mk_fp_sort(widen(e), widen(s))))
ORVANE_JNI_TM(jlong, mk_1true, (), new_copy(tm.mk_true()))
ORVANE_JNI_TM(jlong, mk_1false, (), new_copy(tm.mk_false()))
ORVANE_JNI_TM_OF_SORT(mk_1bv_1zero, mk_bv_zero)
ORVANE_JNI_TM_OF_SORT(mk_1bv_1one, mk_bv_one)
ORVANE_JNI_TM_OF_SORT(mk_1bv_1ones, mk_bv_ones)
ORVANE_JNI_TM_OF_SORT(mk_1bv_1min_1signed, mk_bv_min_signed)
ORVANE_JNI_TM_OF_SORT(mk_1bv_1max_1signed, mk_bv_max_signed)
ORVANE_JNI_TM_OF_SORT(mk_1fp_1pos_1zero, mk_fp_pos_zero)
ORVANE_JNI_TM_OF_SORT(mk_1fp_1neg_1zero, mk_fp_neg_zero)
ORVANE_JNI_TM_OF_SORT(mk_1fp_1pos_1inf, mk_fp_pos_inf)
ORVANE_JNI_TM_OF_SORT(mk_1fp_1neg_1inf, mk_fp_neg_inf)
ORVANE_JNI_TM_OF_SORT(mk_1fp_1nan, mk_fp_nan)
ORVANE_JNI_TM(jlong,
              mk_1bv_1value_1_1SWIG_10,
              (jlong s, jobject, jstring v, jshort b),
              [&] {
                const Sort &sort = sort_arg(env, s);
                // The sort is already bound here, so a null sort is reported before a null string.
                return new_copy(
                    tm.mk_bv_value(sort, str_arg(env, v), base8(b)));
              }())
ORVANE_JNI_TM(jlong,
              mk_1bv_1value_1_1SWIG_11,
              (jlong s, jobject, jstring v),
              [&] {
                const Sort &sort = sort_arg(env, s);
                // The overload without a base reads the digits in base 2: "101" stands for five.
                return new_copy(tm.mk_bv_value(sort, str_arg(env, v), 2));
              }())
ORVANE_JNI_TM(jlong, mk_1bv_1value_1uint64, (jlong s, jobject, jobject v), [&] {
  const Sort &sort = sort_arg(env, s);
  // The value arrives as BigInteger because a Java long ends at 2^63 - 1, while uint64_t goes on
  // to 2^64 - 1.
  return new_copy(tm.mk_bv_value_uint64(sort, uint64_from_big_integer(env, v)));
}())
ORVANE_JNI_TM(jlong, mk_1bv_1value_1int64, (jlong s, jobject, jlong v), [&] {
  const Sort &sort = sort_arg(env, s);
  // A jlong is signed and 64 bits wide, so each value passes unchanged and -1 stays -1.
  return new_copy(tm.mk_bv_value_int64(sort, static_cast<int64_t>(v)));
}())
ORVANE_JNI_TM(jlong,
              mk_1fp_1value_1_1SWIG_10,
              (jlong a, jobject, jlong b, jobject, jlong c, jobject),
              [&] {
                const Term &sign = term_arg(env, a);
                const Term &exp = term_arg(env, b);
                // Two locals are enough for three checked terms: the third is converted while the
                // call is built, after both declarations have run.
                return new_copy(tm.mk_fp_value(sign, exp, term_arg(env, c)));
              }())
ORVANE_JNI_TM(jlong,
              mk_1fp_1value_1_1SWIG_11,
              (jlong s, jobject, jlong rm, jobject, jstring real),
              [&] {
                const Sort &sort = sort_arg(env, s);
                const Term &mode = term_arg(env, rm);
                return new_copy(tm.mk_fp_value(sort, mode, str_arg(env, real)));
              }())
ORVANE_JNI_TM(jlong,
              mk_1fp_1value_1_1SWIG_12,
              (jlong s, jobject, jlong rm, jobject, jstring num, jstring den),
              [&] {
                const Sort &sort = sort_arg(env, s);
                const Term &mode = term_arg(env, rm);
                // Kept in a local so that a null numerator is reported before a null denominator.
                std::string n = str_arg(env, num);
                return new_copy(
                    tm.mk_fp_value(sort, mode, n, str_arg(env, den)));
              }())
ORVANE_JNI_TM(jlong,
              mk_1const_1array,
              (jlong s, jobject, jlong t, jobject),
              [&] {
                const Sort &sort = sort_arg(env, s);
                return new_copy(tm.mk_const_array(sort, term_arg(env, t)));
              }())
ORVANE_JNI_TM(jlong,
              mk_1rm_1value,
              (jint rm),
              new_copy(tm.mk_rm_value(static_cast<orvane::RoundingMode>(rm))))
ORVANE_JNI_TM(jlong,
              mk_1term_1_1SWIG_10,
              (jint k, jlong a, jobject),
              mk_term(tm, k, {term_arg(env, a)}, {}))
ORVANE_JNI_TM(jlong,
              mk_1term_1_1SWIG_11,
              (jint k, jlong a, jobject, jint i),
              mk_term(tm, k, {term_arg(env, a)}, {i}))
ORVANE_JNI_TM(jlong,
              mk_1term_1_1SWIG_12,
              (jint k, jlong a, jobject, jint i, jint j),
              mk_term(tm, k, {term_arg(env, a)}, {i, j}))
ORVANE_JNI_TM(jlong,
              mk_1term_1_1SWIG_13,
              (jint k, jlong a, jobject, jlong b, jobject),
              mk_term(tm, k, {term_arg(env, a), term_arg(env, b)}, {}))
ORVANE_JNI_TM(jlong,
              mk_1term_1_1SWIG_14,
              (jint k, jlong a, jobject, jlong b, jobject, jint i),
              mk_term(tm, k, {term_arg(env, a), term_arg(env, b)}, {i}))
ORVANE_JNI_TM(jlong,
              mk_1term_1_1SWIG_15,
              (jint k, jlong a, jobject, jlong b, jobject, jint i, jint j),
              mk_term(tm, k, {term_arg(env, a), term_arg(env, b)}, {i, j}))
ORVANE_JNI_TM(
    jlong,
    mk_1term_1_1SWIG_16,
    (jint k, jlong a, jobject, jlong b, jobject, jlong c, jobject),
    mk_term(tm, k, {term_arg(env, a), term_arg(env, b), term_arg(env, c)}, {}))
ORVANE_JNI_TM(jlong,
              mk_1term_1_1SWIG_17,
              (jint k, jlong a, jobject, jlong i, jobject),
              [&] {
                // The fixed overloads above need no locals, because the elements of a braced list
                // are evaluated from left to right. Here the two vectors are separate arguments of
                // one call, so they are fetched first. This is the form for any number of
                // arguments and indices.
                const auto &args = ref<std::vector<Term>>(env, a, NULL_TERMS);
                const auto &ints = ref<std::vector<int>>(
                    env, i, "std::vector< int > const & is null");
                return mk_term(tm, k, args, ints);
              }())
ORVANE_JNI_TM(jlong, mk_1const, (jlong s, jobject, jstring sym), [&] {
  const Sort &sort = sort_arg(env, s);
  // The optional is filled on every path, so Java cannot ask for a constant without a symbol here;
  // an empty string still counts as a symbol given.
  return new_copy(
      tm.mk_const(sort, std::optional<std::string>(str_arg(env, sym))));
}())
ORVANE_JNI_TM(jlong, mk_1var, (jlong s, jobject, jstring sym), [&] {
  const Sort &sort = sort_arg(env, s);
  return new_copy(
      tm.mk_var(sort, std::optional<std::string>(str_arg(env, sym))));
}())
ORVANE_JNI_TM(
    jlong, substitute_1term, (jlong t, jobject, jlong m, jobject), [&] {
      const Term &term = term_arg(env, t);
      // The term is taken as const and the outcome goes out under a new handle, so the caller's
      // term object is left as it was.
      return new_copy(tm.substitute_term(term, ref<TermMap>(env, m, NULL_MAP)));
    }())

ORVANE_JNI(void, TermManager_1substitute_1terms)
(JNIEnv *env, jclass, jlong h, jobject, jlong t, jobject, jlong m, jobject) {
  guard(env, [&] {
    TermManager &tm = self<TermManager>(env, h, T_TM);
    // Bound as non-const: the native returns nothing, so results can reach Java only through this
    // vector. Fetching it first also puts its null check before that of the map.
    auto &terms =
        ref<std::vector<Term>>(env, t, "std::vector< orvane::Term > & is null");
    tm.substitute_terms(terms, ref<TermMap>(env, m, NULL_MAP));
  });
}
