// What every Java native shares: export names, argument checks and
// conversions, and the handler that turns C++ errors into Java exceptions.
// A native must never let a C++ exception or a bad handle reach the VM, since
// that ends the user's whole JVM.

#ifndef VEXA_API_JAVA_ORVANE_WRAP_H_INCLUDED
#define VEXA_API_JAVA_ORVANE_WRAP_H_INCLUDED

#include <jni.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "orvane/orvane.h"

#define ORVANE_JNI(ret, name)      \
  extern "C" JNIEXPORT ret JNICALL \
      Java_org_quinnet_1lab_pelmora_solvers_orvane_api_OrvaneNativeJNI_##name

namespace vexa::java {

/** Codes of throw_java_exception. */
enum : int {
  JAVA_INDEX_OUT_OF_BOUNDS = 4,
  JAVA_ILLEGAL_ARGUMENT = 6,
  JAVA_NULL_POINTER = 7,
  JAVA_DIRECTOR_PURE_VIRTUAL = 8,
  JAVA_ILLEGAL_STATE = 10,
};

using TermMap = std::unordered_map<orvane::Term, orvane::Term>;
/** The object behind an iterator handle: the iterator and its map, so that
 * the natives can tell the end and a foreign map. */
struct TermMapIterator {
  TermMap *d_map;
  TermMap::iterator d_it;
};
using SolverPtr = std::shared_ptr<orvane::Orvane>;

/** Clears a pending exception and throws one of the class of `code`. */
void throw_java_exception(JNIEnv *env, int code, const char *msg);

/** Thrown inside a native once a Java exception is pending: ends it with
 * its failure value. */
struct Pending {};

/** throw_java_exception, then Pending. */
[[noreturn]] void raise(JNIEnv *env, int code, const char *msg);

/**
 * The Java exception of a failed terminator upcall on this thread, kept
 * until the native that started the check returns: throws it (and Pending)
 * if there is one.
 */
void upcall_checkpoint(JNIEnv *env);
/** Records the pending Java exception of a failed upcall and clears it. */
void record_upcall_error(JNIEnv *env, bool wrap);
/** Whether this thread has a recorded upcall error. */
bool has_upcall_error();

/** The API handler for the exception being handled: keeps a pending Java
 * exception, else throws java/lang/IllegalArgumentException. */
void api_error(JNIEnv *env);

/**
 * Runs `f` inside the API handler. `Container` natives report range and
 * length errors as java/lang/IndexOutOfBoundsException instead. Returns the
 * result of `f`, or 0, false or null with a Java exception pending.
 */
template <bool Container = false, class F>
auto guard(JNIEnv *env, F &&f) -> decltype(f()) {
  using R = decltype(f());
  try {
    if constexpr (std::is_void_v<R>) {
      f();
      upcall_checkpoint(env);
      return;
    } else {
      R r = f();
      upcall_checkpoint(env);
      return r;
    }
  } catch (const Pending &) {
  } catch (const std::exception &e) {
    if (Container && (dynamic_cast<const std::out_of_range *>(&e) != nullptr ||
                      dynamic_cast<const std::length_error *>(&e) != nullptr)) {
      throw_java_exception(env, JAVA_INDEX_OUT_OF_BOUNDS, e.what());
    } else {
      api_error(env);
    }
  } catch (...) {
    api_error(env);
  }
  if constexpr (!std::is_void_v<R>) {
    return R();
  }
}

/** The object behind a reference or by-value parameter; a 0 handle raises
 * java/lang/NullPointerException with `null_text`. */
template <class T>
T &ref(JNIEnv *env, jlong handle, const char *null_text) {
  if (handle == 0) {
    raise(env, JAVA_NULL_POINTER, null_text);
  }
  return *reinterpret_cast<T *>(handle);
}

/** The target object of a method; a 0 handle (a proxy after delete())
 * raises java/lang/NullPointerException. */
template <class T>
T &self(JNIEnv *env, jlong handle, const char *type) {
  if (handle == 0) {
    raise(env, JAVA_NULL_POINTER,
          (std::string("Attempt to dereference null ") + type).c_str());
  }
  return *reinterpret_cast<T *>(handle);
}

/** The string rule: null raises "null string"; the bytes are copied and
 * released before any call. */
std::string str_arg(JNIEnv *env, jstring s);

/** The value of a BigInteger modulo 2^64; null raises "BigInteger null". */
uint64_t uint64_from_big_integer(JNIEnv *env, jobject big);
/** A new non-negative BigInteger. */
jobject uint64_to_big_integer(JNIEnv *env, uint64_t value);

/** A size as a Java int; larger ones raise std::out_of_range. */
jint checked_java_size(size_t size, const char *what);

/** A new Java string; null for a null pointer. */
jstring jstr(JNIEnv *env, const char *s);
inline jstring jstr(JNIEnv *env, const std::string &s) {
  return jstr(env, s.c_str());
}

/** The handle of a new heap copy, owned by the Java side. */
template <class T>
jlong new_copy(T &&value) {
  return reinterpret_cast<jlong>(new std::decay_t<T>(std::forward<T>(value)));
}

/** Destroys the object behind a handle of the Java side; 0 does nothing. */
template <class T>
void delete_handle(jlong handle) {
  delete reinterpret_cast<T *>(handle);
}

/** A Java int widened with sign extension, as the 64-bit interface takes
 * widths, indices and values. */
inline uint64_t widen(jint v) {
  return static_cast<uint64_t>(static_cast<int64_t>(v));
}
/** A Java short cut to the 8 bits of a number base. */
inline uint8_t base8(jshort v) {
  return static_cast<uint8_t>(v & 0xff);
}

inline jboolean jbool(bool b) {
  return b ? JNI_TRUE : JNI_FALSE;
}

/** Module state of swig_module_init: the class of OrvaneNativeJNI and its
 * static terminator upcall (null before the init). */
jclass module_class();
jmethodID terminator_upcall();

/** The solver behind a solver handle. */
orvane::Orvane &solver(JNIEnv *env, jlong handle);

// Null texts of the parameters.
inline constexpr const char *NULL_TERM = "orvane::Term const & is null";
inline constexpr const char *NULL_SORT = "orvane::Sort const & is null";
inline constexpr const char *NULL_TERM_VAL =
    "Attempt to dereference null orvane::Term";
inline constexpr const char *NULL_SORT_VAL =
    "Attempt to dereference null orvane::Sort";
inline constexpr const char *NULL_TM = "orvane::TermManager & is null";
inline constexpr const char *NULL_TERMS =
    "std::vector< orvane::Term > const & is null";
inline constexpr const char *NULL_MAP =
    "std::unordered_map< orvane::Term,orvane::Term > const & is null";
// Types of target objects.
inline constexpr const char *T_TERM = "orvane::Term";
inline constexpr const char *T_SORT = "orvane::Sort";
inline constexpr const char *T_OPTIONS = "orvane::Options";
inline constexpr const char *T_TM = "orvane::TermManager";
inline constexpr const char *T_PARSER = "orvane::parser::Parser";

}  // namespace vexa::java

#endif
