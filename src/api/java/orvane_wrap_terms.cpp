// Natives of option sets, terms and sorts.

#include "api/java/orvane_wrap.h"

namespace {

using namespace vexa::java;
using orvane::Options;
using orvane::Sort;
using orvane::Term;

/** The low 32 bits of a 64-bit count, id or hash, as Java int. */
jint narrow(uint64_t v) {
  // Casting to uint32_t first keeps the value modulo 2^32; the second cast reads the same bits as
  // signed. So 4294967301 (2^32 + 5) becomes 5, and 4294967295 becomes -1. Java must not take a
  // negative result as a sign of failure.
  return static_cast<jint>(static_cast<uint32_t>(v));
}

// The Java constants must carry the numbers of orvane::Option, as nothing is translated here.
// Options_1option does the reverse cast.
orvane::Option opt_of(jint v) {
  return static_cast<orvane::Option>(v);
}

/** The symbol without one enclosing pair of bars; throws
 * std::bad_optional_access for a term without a symbol. */
std::string term_symbol_unquoted(const Term &t) {
  // value() yields a wrapped reference and get() opens it; the text is copied into s, so the
  // result does not depend on the term's own storage.
  std::string s = t.symbol().value().get();
  // Strips one pair only: "|a b|" gives "a b", "||x||" gives "|x|", and "||" gives an empty
  // string. The length test matters because in a lone bar the first and last character are the
  // same one, and size() - 2 would wrap around.
  if (s.size() >= 2 && s.front() == '|' && s.back() == '|') {
    return s.substr(1, s.size() - 2);
  }
  // A lone bar fails the length test above and is turned into an empty symbol here.
  if (s == "|") {
    return "";
  }
  return s;
}

// Counterpart of the widening in mk_term: Java's vector holds int, so each index loses its upper
// 32 bits. An index from 2^31 to 2^32 - 1 shows up as negative in Java.
std::vector<int> term_indices_as_ints(const Term &t) {
  std::vector<int> res;
  for (uint64_t i : t.indices()) {
    res.push_back(narrow(i));
  }
  return res;
}

}  // namespace

// A native of one target object `o` of class Cls with no other parameter;
// `expr` is its result.
#define ORVANE_JNI_QUERY(ret, name, Cls, type, expr)              \
  ORVANE_JNI(ret, name)(JNIEnv * env, jclass, jlong h, jobject) { \
    return guard(env, [&] {                                       \
      const Cls &o = self<Cls>(env, h, type);                     \
      return expr;                                                \
    });                                                           \
  }

// A native of option set `o` and option `opt`.
#define ORVANE_JNI_OPTION(ret, name, expr)                                \
  ORVANE_JNI(ret, name)(JNIEnv * env, jclass, jlong h, jobject, jint v) { \
    return guard(env, [&] {                                               \
      const Options &o = self<Options>(env, h, T_OPTIONS);                \
      orvane::Option opt = opt_of(v);                                     \
      return expr;                                                        \
    });                                                                   \
  }

// The Term_1 prefix is pasted onto the name. In JNI names "_1" stands for an underscore, so
// Term_1##kind implements the Java native Term_kind. The expression sees the target as the const
// reference `o`, which limits it to const methods.
#define ORVANE_JNI_TERM(ret, name, expr) \
  ORVANE_JNI_QUERY(ret, Term_1##name, Term, T_TERM, expr)
// Takes two names because the JNI spelling escapes underscores and the C++ one does not: is_1null
// against is_null.
#define ORVANE_JNI_TERM_PRED(name, method) \
  ORVANE_JNI_TERM(jboolean, name, jbool(o.method()))
// Sort twin of ORVANE_JNI_TERM; T_SORT names the target type for the check of the handle.
#define ORVANE_JNI_SORT(ret, name, expr) \
  ORVANE_JNI_QUERY(ret, Sort_1##name, Sort, T_SORT, expr)
#define ORVANE_JNI_SORT_PRED(name, method) \
  ORVANE_JNI_SORT(jboolean, name, jbool(o.method()))

/* --- Options ------------------------------------------------------------- */

ORVANE_JNI(jlong, new_1Options_1_1SWIG_10)(JNIEnv *env, jclass) {
  return guard(env, [] { return new_copy(Options()); });
}

ORVANE_JNI(jlong, new_1Options_1_1SWIG_11)
(JNIEnv *env, jclass, jlong other, jobject) {
  return guard(env, [&] {
    // Java gets a handle of its own for the copy and has to delete both option sets separately.
    return new_copy(
        Options(ref<Options>(env, other, "orvane::Options const & is null")));
  });
}

ORVANE_JNI(void, delete_1Options)(JNIEnv *, jclass, jlong h) {
  delete_handle<Options>(h);
}

ORVANE_JNI(jboolean, Options_1is_1valid)
(JNIEnv *env, jclass, jlong h, jobject, jstring name) {
  return guard(env, [&] {
    const Options &o = self<Options>(env, h, T_OPTIONS);
    // The target is resolved one statement earlier, so a null option set is reported before a null
    // name.
    return jbool(o.is_valid(str_arg(env, name)));
  });
}

// `o` and `opt` in these lines are locals of ORVANE_JNI_OPTION. Numeric values leave through
// BigInteger, since a uint64_t can exceed Java's long, and modes hands out a new vector that Java
// has to delete.
ORVANE_JNI_OPTION(jboolean, Options_1is_1bool, jbool(o.is_bool(opt)))
ORVANE_JNI_OPTION(jboolean, Options_1is_1numeric, jbool(o.is_numeric(opt)))
ORVANE_JNI_OPTION(jboolean, Options_1is_1mode, jbool(o.is_mode(opt)))
ORVANE_JNI_OPTION(jboolean, Options_1is_1str, jbool(o.is_str(opt)))
ORVANE_JNI_OPTION(jstring, Options_1shrt, jstr(env, o.shrt(opt)))
ORVANE_JNI_OPTION(jstring, Options_1lng, jstr(env, o.lng(opt)))
ORVANE_JNI_OPTION(jstring, Options_1description, jstr(env, o.description(opt)))
ORVANE_JNI_OPTION(jlong, Options_1modes, new_copy(o.modes(opt)))
ORVANE_JNI_OPTION(jobject, Options_1get, uint64_to_big_integer(env, o.get(opt)))
ORVANE_JNI_OPTION(jstring, Options_1get_1mode, jstr(env, o.get_mode(opt)))
ORVANE_JNI_OPTION(jstring, Options_1get_1str, jstr(env, o.get_str(opt)))

ORVANE_JNI(jint, Options_1option)
(JNIEnv *env, jclass, jlong h, jobject, jstring name) {
  return guard(env, [&] {
    const Options &o = self<Options>(env, h, T_OPTIONS);
    // A null name would reach a std::string construction: refuse it here.
    std::string n = str_arg(env, name);
    // The pointer from c_str() stays valid because n lives until the lambda ends. The enum goes
    // back as the int that opt_of accepts in the other natives.
    return static_cast<jint>(o.option(n.c_str()));
  });
}

ORVANE_JNI(void, Options_1set_1_1SWIG_10)
(JNIEnv *env, jclass, jlong h, jobject, jint opt, jstring value) {
  guard(env, [&] {
    Options &o = self<Options>(env, h, T_OPTIONS);
    // The order of evaluation does not matter in this call: opt_of is a plain cast that cannot
    // fail, which leaves the string as the one checked argument.
    o.set(opt_of(opt), str_arg(env, value));
  });
}

ORVANE_JNI(void, Options_1set_1_1SWIG_11)
(JNIEnv *env, jclass, jlong h, jobject, jstring name, jstring value) {
  guard(env, [&] {
    Options &o = self<Options>(env, h, T_OPTIONS);
    // Name and value can both be null, so the name gets its own statement and is reported first.
    std::string n = str_arg(env, name);
    o.set(n, str_arg(env, value));
  });
}

ORVANE_JNI(void, Options_1set_1_1SWIG_12)
(JNIEnv *env, jclass, jlong h, jobject, jlong args, jobject) {
  guard(env, [&] {
    Options &o = self<Options>(env, h, T_OPTIONS);
    // The strings are read from Java's vector in place, without a copy made here.
    o.set(ref<std::vector<std::string>>(
        env, args, "std::vector< std::string > const & is null"));
  });
}

ORVANE_JNI(void, Options_1set_1_1SWIG_13)
(JNIEnv *env, jclass, jlong h, jobject, jint opt, jint value) {
  guard(env, [&] {
    Options &o = self<Options>(env, h, T_OPTIONS);
    // The value comes in as a 32-bit int and is widened to uint64_t, whereas Options_1get reports
    // the full 64 bits.
    o.set(opt_of(opt), widen(value));
  });
}

/* --- Terms --------------------------------------------------------------- */

ORVANE_JNI(jlong, new_1Term)(JNIEnv *env, jclass) {
  return guard(env, [] { return new_copy(Term()); });
}

ORVANE_JNI(void, delete_1Term)(JNIEnv *, jclass, jlong h) {
  delete_handle<Term>(h);
}

// In these lines `o` is the target from ORVANE_JNI_QUERY. Counts go out as jlong, but id and
// hashCode are cut to 32 bits: equal terms still give equal hash codes, as Java requires beside
// isEqual, while ids that differ by a multiple of 2^32 look the same. The toString overload
// without a base and to_1bv both use base 2.
ORVANE_JNI_TERM_PRED(is_1null, is_null)
ORVANE_JNI_TERM(jint, kind, static_cast<jint>(o.kind()))
ORVANE_JNI_TERM(jlong, sort, new_copy(o.sort()))
ORVANE_JNI_TERM(jlong, num_1children, static_cast<jlong>(o.num_children()))
ORVANE_JNI_TERM(jlong, children, new_copy(o.children()))
ORVANE_JNI_TERM(jlong, num_1indices, static_cast<jlong>(o.num_indices()))
ORVANE_JNI_TERM(jlong, indices, new_copy(term_indices_as_ints(o)))
ORVANE_JNI_TERM(jstring, toString_1_1SWIG_11, jstr(env, o.str(2)))
ORVANE_JNI_TERM(jstring,
                fp_1value_1to_1real_1str,
                jstr(env, o.fp_value_to_real_str()))
ORVANE_JNI_TERM(jint, id, narrow(o.id()))
ORVANE_JNI_TERM(jboolean, to_1bool, jbool(o.value<bool>()))
ORVANE_JNI_TERM(jint,
                to_1rm,
                static_cast<jint>(o.value<orvane::RoundingMode>()))
ORVANE_JNI_TERM(jstring, to_1bv, jstr(env, o.value<std::string>(2)))
ORVANE_JNI_TERM(jint, hashCode, narrow(std::hash<Term>()(o)))
ORVANE_JNI_TERM_PRED(is_1const, is_const)
ORVANE_JNI_TERM_PRED(is_1variable, is_variable)
ORVANE_JNI_TERM_PRED(is_1value, is_value)
ORVANE_JNI_TERM_PRED(is_1true, is_true)
ORVANE_JNI_TERM_PRED(is_1false, is_false)
ORVANE_JNI_TERM_PRED(is_1bv_1value_1zero, is_bv_value_zero)
ORVANE_JNI_TERM_PRED(is_1bv_1value_1one, is_bv_value_one)
ORVANE_JNI_TERM_PRED(is_1bv_1value_1ones, is_bv_value_ones)
ORVANE_JNI_TERM_PRED(is_1bv_1value_1min_1signed, is_bv_value_min_signed)
ORVANE_JNI_TERM_PRED(is_1bv_1value_1max_1signed, is_bv_value_max_signed)
ORVANE_JNI_TERM_PRED(is_1fp_1value_1pos_1zero, is_fp_value_pos_zero)
ORVANE_JNI_TERM_PRED(is_1fp_1value_1neg_1zero, is_fp_value_neg_zero)
ORVANE_JNI_TERM_PRED(is_1fp_1value_1pos_1inf, is_fp_value_pos_inf)
ORVANE_JNI_TERM_PRED(is_1fp_1value_1neg_1inf, is_fp_value_neg_inf)
ORVANE_JNI_TERM_PRED(is_1fp_1value_1nan, is_fp_value_nan)
ORVANE_JNI_TERM_PRED(is_1rm_1value_1rna, is_rm_value_rna)
ORVANE_JNI_TERM_PRED(is_1rm_1value_1rne, is_rm_value_rne)
ORVANE_JNI_TERM_PRED(is_1rm_1value_1rtn, is_rm_value_rtn)
ORVANE_JNI_TERM_PRED(is_1rm_1value_1rtp, is_rm_value_rtp)
ORVANE_JNI_TERM_PRED(is_1rm_1value_1rtz, is_rm_value_rtz)

ORVANE_JNI(jlong, Term_1get)(JNIEnv *env, jclass, jlong h, jobject, jlong i) {
  return guard(env, [&] {
    const Term &o = self<Term>(env, h, T_TERM);
    // The cast makes a negative index very large: with a 64-bit size_t, -1 becomes 2^64 - 1. The
    // child is returned under a handle of its own.
    return new_copy(o[static_cast<size_t>(i)]);
  });
}

ORVANE_JNI(jstring, Term_1toString_1_1SWIG_10)
(JNIEnv *env, jclass, jlong h, jobject, jshort base) {
  return guard(env, [&] {
    const Term &o = self<Term>(env, h, T_TERM);
    return jstr(env, o.str(base8(base)));
  });
}

ORVANE_JNI(jstring, Term_1symbol)(JNIEnv *env, jclass, jlong h, jobject) {
  // The return type is spelled out because one path returns nullptr and the other a jstring, from
  // which the compiler could not deduce a common type.
  return guard(env, [&]() -> jstring {
    const Term &o = self<Term>(env, h, T_TERM);
    std::string s;
    // Only the fetching of the symbol is covered, and only for the missing optional. Other
    // exceptions pass on to guard.
    try {
      s = term_symbol_unquoted(o);
    } catch (const std::bad_optional_access &) {
      return nullptr;  // no symbol is no error
    }
    // Reached for an empty symbol too, so Java sees "" for the symbol "||" and null for a term
    // that has none.
    return jstr(env, s);
  });
}

ORVANE_JNI(jboolean, Term_1isEqual)
(JNIEnv *env, jclass, jlong h, jobject, jlong other, jobject) {
  return guard(env, [&] {
    const Term &o = self<Term>(env, h, T_TERM);
    // The target was resolved first, so its null check comes before this one. The operand is
    // copied into a local before the comparison.
    Term t = ref<Term>(env, other, NULL_TERM_VAL);
    return jbool(o == t);
  });
}

/* --- Sorts --------------------------------------------------------------- */

ORVANE_JNI(jlong, new_1Sort)(JNIEnv *env, jclass) {
  return guard(env, [] { return new_copy(Sort()); });
}

ORVANE_JNI(void, delete_1Sort)(JNIEnv *, jclass, jlong h) {
  delete_handle<Sort>(h);
}

// Same scheme as the term queries. Component sorts come back as new handles that Java must delete;
// sizes, arity, id and hash pass through narrow, so bit 31 of a value becomes the sign in Java.
ORVANE_JNI_SORT_PRED(is_1null, is_null)
ORVANE_JNI_SORT(jlong, array_1index, new_copy(o.array_index()))
ORVANE_JNI_SORT(jlong, array_1element, new_copy(o.array_element()))
ORVANE_JNI_SORT(jlong, fun_1domain, new_copy(o.fun_domain()))
ORVANE_JNI_SORT(jlong, fun_1codomain, new_copy(o.fun_codomain()))
ORVANE_JNI_SORT_PRED(is_1array, is_array)
ORVANE_JNI_SORT_PRED(is_1bool, is_bool)
ORVANE_JNI_SORT_PRED(is_1bv, is_bv)
ORVANE_JNI_SORT_PRED(is_1fp, is_fp)
ORVANE_JNI_SORT_PRED(is_1fun, is_fun)
ORVANE_JNI_SORT_PRED(is_1rm, is_rm)
ORVANE_JNI_SORT(jstring, toString, jstr(env, o.str()))
ORVANE_JNI_SORT(jint, id, narrow(o.id()))
ORVANE_JNI_SORT(jint, bv_1size, narrow(o.bv_size()))
ORVANE_JNI_SORT(jint, fp_1exp_1size, narrow(o.fp_exp_size()))
ORVANE_JNI_SORT(jint, fp_1sig_1size, narrow(o.fp_sig_size()))
ORVANE_JNI_SORT(jint, fun_1arity, narrow(o.fun_arity()))
ORVANE_JNI_SORT(jint, hashCode, narrow(std::hash<Sort>()(o)))

ORVANE_JNI(jboolean, Sort_1isEqual)
(JNIEnv *env, jclass, jlong h, jobject, jlong other, jobject) {
  return guard(env, [&] {
    const Sort &o = self<Sort>(env, h, T_SORT);
    // Mirrors Term_1isEqual: target checked first, then the operand, which is copied. Java's
    // equals must use this native, as two handles can stand for equal sorts.
    Sort s = ref<Sort>(env, other, NULL_SORT_VAL);
    return jbool(o == s);
  });
}
