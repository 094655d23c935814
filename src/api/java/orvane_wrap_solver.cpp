// Natives of the solver and the parser. A solver handle addresses a heap
// shared pointer, so that a parser's solver can be handed out too.

#include <iostream>
#include <sstream>

#include "api/java/orvane_wrap.h"
#include "api/java/swig_director_terminator.h"

namespace {

using namespace vexa::java;
using orvane::Term;
using orvane::parser::Parser;

// Prints into a memory stream so that the text can be returned as a Java string; an exception from
// printing passes on to the guard of the calling native.
std::string formula_as_smt2_text(const orvane::Orvane &s) {
  std::ostringstream out;
  s.print_formula(out, "smt2");
  return out.str();
}

// Makes the two heap objects behind a solver handle: the solver, and the shared pointer whose
// address is the handle. Each is held by a unique_ptr until the end, so if the second allocation
// throws, the solver is still freed. Casting a handle straight to orvane::Orvane would be wrong.
jlong new_solver(orvane::TermManager &tm, const orvane::Options &options) {
  auto solver = std::make_unique<orvane::Orvane>(tm, options);
  auto ptr = std::make_unique<SolverPtr>(std::move(solver));
  return reinterpret_cast<jlong>(ptr.release());
}

/** The solver of a parser, or null while it has none. */
std::weak_ptr<orvane::Orvane> solver_of(Parser &p) {
  try {
    // The shared pointer is reduced to a weak one, so holding the result does not keep the solver
    // alive. delete_Parser depends on this when it asks whether the solver has expired.
    return p.orvane();
  } catch (const orvane::Exception &) {
    return {};
  }
}

/** A parser of `language` (null: read from `lang`) writing to standard
 * output; checks its arguments in order. */
jlong new_parser(
    JNIEnv *env, jlong tm, jlong options, jstring lang, bool named) {
  // A null manager is reported before null options, and both before a null language, since each
  // ref or str_arg ends the native at once.
  auto &t = ref<orvane::TermManager>(env, tm, NULL_TM);
  auto &o = ref<orvane::Options>(env, options, "orvane::Options & is null");
  // The string is read only when the caller named a language; the overload without one passes
  // nullptr, which str_arg would reject.
  std::string language = named ? str_arg(env, lang) : "smt2";
  return reinterpret_cast<jlong>(new Parser(t, o, language, &std::cout));
}

Parser &parser(JNIEnv *env, jlong h) {
  return self<Parser>(env, h, T_PARSER);
}

/** The director of a terminator handle, or null. */
orvane::Terminator *terminator(jlong h) {
  // The cast adjusts no pointer, so the handle must hold the address as an orvane::Terminator.
  // Handle 0 becomes a null pointer instead of an exception.
  return reinterpret_cast<orvane::Terminator *>(h);
}

}  // namespace

// A native of solver `s` with the further JNI parameters PARAMS
// (parenthesised); `expr` is its result.
#define ORVANE_JNI_SOLVER(ret, name, PARAMS, expr)               \
  ORVANE_JNI(ret, Orvane_1##name)                                \
  (JNIEnv * env, jclass, jlong h, jobject ORVANE_EXTRA PARAMS) { \
    return guard(env, [&] {                                      \
      orvane::Orvane &s = solver(env, h);                        \
      return expr;                                               \
    });                                                          \
  }
// The same pattern for parser handles. Where a native needs several statements, expr is a lambda
// called on the spot, so that the body still has a single expression to return.
#define ORVANE_JNI_PARSER(ret, name, PARAMS, expr)               \
  ORVANE_JNI(ret, Parser_1##name)                                \
  (JNIEnv * env, jclass, jlong h, jobject ORVANE_EXTRA PARAMS) { \
    return guard(env, [&] {                                      \
      Parser &p = parser(env, h);                                \
      return expr;                                               \
    });                                                          \
  }
// Puts a comma before the parameters only if there are any: (jlong n) becomes , jlong n while ()
// becomes nothing, so natives without further parameters get no trailing comma.
#define ORVANE_EXTRA(...) __VA_OPT__(, ) __VA_ARGS__

ORVANE_JNI(jlong, new_1Orvane_1_1SWIG_10)
(JNIEnv *env, jclass, jlong tm, jobject, jlong options, jobject) {
  return guard(env, [&] {
    auto &t = ref<orvane::TermManager>(env, tm, NULL_TM);
    return new_solver(t, ref<orvane::Options>(
                             env, options, "orvane::Options const & is null"));
  });
}

ORVANE_JNI(jlong, new_1Orvane_1_1SWIG_11)
(JNIEnv *env, jclass, jlong tm, jobject) {
  return guard(env, [&] {
    auto &t = ref<orvane::TermManager>(env, tm, NULL_TM);
    return new_solver(t, orvane::Options());
  });
}

// Drops one handle's share of the solver. The solver itself dies only with its last owner, which
// may be a parser or another handle.
ORVANE_JNI(void, delete_1Orvane)(JNIEnv *, jclass, jlong h) {
  auto *p = reinterpret_cast<SolverPtr *>(h);
  if (p == nullptr) {
    return;
  }
  // Read now because p is gone after the delete. Later it serves only as a lookup key and is not
  // dereferenced.
  const void *key = p->get();
  // A weak reference does not count as an owner, so after the delete it tells whether that handle
  // was the last one.
  std::weak_ptr<orvane::Orvane> alive = *p;
  delete p;
  // Released only once the solver is destroyed: while another owner remains, the solver can still
  // poll its terminator. The delete that ends the last share does the release.
  if (alive.expired()) {
    SwigDirector_Terminator::release(key);
  }
}

ORVANE_JNI_SOLVER(void, configure_1terminator, (jlong t, jobject), [&] {
  // The solver is switched first; if this throws, hold is not reached and what was held before
  // stays in place.
  s.configure_terminator(terminator(t));
  SwigDirector_Terminator::hold(&s, terminator(t));
}())
ORVANE_JNI_SOLVER(void, push, (jlong n), s.push(static_cast<uint32_t>(n)))
ORVANE_JNI_SOLVER(void, pop, (jlong n), s.pop(static_cast<uint32_t>(n)))
ORVANE_JNI_SOLVER(void,
                  assert_1formula,
                  (jlong t, jobject),
                  s.assert_formula(ref<Term>(env, t, NULL_TERM)))
ORVANE_JNI_SOLVER(jlong, get_1assertions, (), new_copy(s.get_assertions()))
ORVANE_JNI_SOLVER(jlong,
                  get_1unsat_1assumptions,
                  (),
                  new_copy(s.get_unsat_assumptions()))
ORVANE_JNI_SOLVER(jlong, get_1unsat_1core, (), new_copy(s.get_unsat_core()))
ORVANE_JNI_SOLVER(jlong, simplify, (jlong t, jobject), [&] {
  Term res = s.simplify(ref<Term>(env, t, NULL_TERM));
  // Guard runs the same check, but only after the handle exists, and would then drop that handle
  // and leak the copy. Checking here throws before anything is allocated for Java.
  upcall_checkpoint(env);
  return new_copy(res);
}())
ORVANE_JNI_SOLVER(jint, check_1sat_1_1SWIG_10, (jlong a, jobject), [&] {
  // No heap copy is made here, so the check that guard does after the call is enough.
  return static_cast<jint>(
      s.check_sat(ref<std::vector<Term>>(env, a, NULL_TERMS)));
}())
ORVANE_JNI_SOLVER(jint,
                  check_1sat_1_1SWIG_11,
                  (),
                  static_cast<jint>(s.check_sat({})))
ORVANE_JNI_SOLVER(jlong,
                  get_1value,
                  (jlong t, jobject),
                  new_copy(s.get_value(ref<Term>(env, t, NULL_TERM))))
ORVANE_JNI_SOLVER(jlong, get_1interpolant, (jlong a, jobject), [&] {
  Term res = s.get_interpolant(ref<std::vector<Term>>(env, a, NULL_TERMS));
  upcall_checkpoint(env);
  return new_copy(res);
}())
ORVANE_JNI_SOLVER(jlong, get_1interpolants, (jlong a, jobject), [&] {
  std::vector<Term> res =
      s.get_interpolants(ref<std::vector<std::vector<Term>>>(
          env, a,
          "std::vector< std::vector< orvane::Term > > const & is null"));
  // As in simplify, a recorded upcall error has to surface before the copy is made; the vector is
  // then moved into the handle, not copied.
  upcall_checkpoint(env);
  return new_copy(std::move(res));
}())
ORVANE_JNI_SOLVER(jlong, term_1mgr, (), reinterpret_cast<jlong>(&s.term_mgr()))
ORVANE_JNI_SOLVER(jstring,
                  print_1formula,
                  (),
                  jstr(env, formula_as_smt2_text(s)))

ORVANE_JNI(jlong, new_1Parser_1_1SWIG_10)
(JNIEnv *env, jclass, jlong tm, jobject, jlong o, jobject, jstring lang) {
  return guard(env, [&] { return new_parser(env, tm, o, lang, true); });
}

ORVANE_JNI(jlong, new_1Parser_1_1SWIG_11)
(JNIEnv *env, jclass, jlong tm, jobject, jlong o, jobject) {
  return guard(env, [&] { return new_parser(env, tm, o, nullptr, false); });
}

ORVANE_JNI(void, delete_1Parser)(JNIEnv *, jclass, jlong h) {
  auto *p = reinterpret_cast<Parser *>(h);
  if (p == nullptr) {
    return;
  }
  std::weak_ptr<orvane::Orvane> solver = solver_of(*p);
  // The temporary shared pointer from lock() ends with this statement, so only the address is kept
  // and the solver's lifetime is not extended. It is null when the parser has no solver.
  const void *solver_key = solver.lock().get();
  // The parser's solver may live on behind handles of Parser_orvane and
  // still poll the parser's terminator.
  if (solver_key == nullptr) {
    SwigDirector_Terminator::release(p);
  } else {
    // delete_Orvane releases by the solver's address, so holds filed under the parser are refiled
    // there before the parser goes away.
    SwigDirector_Terminator::move_holds(p, solver_key);
  }
  delete p;
  // With no Parser_orvane handle left, deleting the parser ended the solver too, so its holds go
  // now. With one left, expired() is false and deleting that last handle releases them.
  if (solver_key != nullptr && solver.expired()) {
    SwigDirector_Terminator::release(solver_key);
  }
}

ORVANE_JNI_PARSER(void, configure_1terminator, (jlong t, jobject), [&] {
  p.configure_terminator(terminator(t));
  // Filed under the parser's address, not its solver's; delete_Parser later releases or moves it
  // from there.
  SwigDirector_Terminator::hold(&p, terminator(t));
}())
ORVANE_JNI_PARSER(void,
                  parse_1_1SWIG_10,
                  (jstring in, jboolean only, jboolean file),
                  p.parse(str_arg(env, in),
                          only != JNI_FALSE,
                          file != JNI_FALSE))
ORVANE_JNI_PARSER(void,
                  parse_1_1SWIG_11,
                  (jstring in, jboolean only),
                  p.parse(str_arg(env, in), only != JNI_FALSE, true))
ORVANE_JNI_PARSER(void,
                  parse_1_1SWIG_12,
                  (jstring in),
                  p.parse(str_arg(env, in), false, true))
ORVANE_JNI_PARSER(jlong,
                  parse_1term,
                  (jstring in),
                  new_copy(p.parse_term(str_arg(env, in))))
ORVANE_JNI_PARSER(jlong,
                  parse_1sort,
                  (jstring in),
                  new_copy(p.parse_sort(str_arg(env, in))))
ORVANE_JNI_PARSER(jlong,
                  get_1declared_1sorts,
                  (),
                  new_copy(p.get_declared_sorts()))
ORVANE_JNI_PARSER(jlong,
                  get_1declared_1funs,
                  (),
                  new_copy(p.get_declared_funs()))
ORVANE_JNI_PARSER(jlong, orvane, (), new_copy(p.orvane()))
