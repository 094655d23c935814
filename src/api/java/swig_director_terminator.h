// The C++ side of a terminator written in Java: polls the Java object's
// terminate() from the thread that runs the check.

#ifndef VEXA_API_JAVA_SWIG_DIRECTOR_TERMINATOR_H_INCLUDED
#define VEXA_API_JAVA_SWIG_DIRECTOR_TERMINATOR_H_INCLUDED

#include <jni.h>

#include <mutex>

#include "orvane/terminator.h"

namespace vexa::java {

class SwigDirector_Terminator : public orvane::Terminator {
 public:
  /** Connects nothing; records the VM of `env`. */
  explicit SwigDirector_Terminator(JNIEnv *env);
  /** Tells the Java object (swigDirectorDisconnect) and releases it. */
  ~SwigDirector_Terminator() override;

  /** Connects the Java object `self` of class `cls` once; the reference is
   * weak when `weak` or not `mem_own`. */
  void swig_connect_director(
      JNIEnv *env, jobject self, jclass cls, bool mem_own, bool weak);
  /** `take`: the Java object owns this director, which then holds it weakly;
   * otherwise strongly. */
  void swig_java_change_ownership(JNIEnv *env, jobject self, bool take);

  /**
   * The upcall. A failed upcall (terminate() not implemented, the Java
   * object collected, an exception thrown from Java) answers true, so the
   * check stops, and its Java exception is thrown by the native that ran
   * the check once it returns; nothing unwinds through the solver.
   */
  bool terminate() override;

  /**
   * Solvers and parsers keep only the address of their terminator: while a
   * holder may still poll it, the director outlives delete_Terminator.
   * `hold` records that `holder` now polls `t` (null: none) instead of what
   * it held before; `release` ends
   * every hold of a holder that is gone; `move_holds` hands a parser's holds
   * to its solver when the solver outlives it.
   */
  static void hold(const void *holder, orvane::Terminator *t);
  static void release(const void *holder);
  static void move_holds(const void *from, const void *to);
  /** delete_Terminator: disconnects at once, frees once no holder is left. */
  static void destroy(JNIEnv *env, SwigDirector_Terminator *d);

 private:
  /** A new local reference to the Java object, or null. */
  jobject get_self(JNIEnv *env);
  /** Calls swigDirectorDisconnect on a live Java object and releases the
   * reference; does nothing once done. */
  void disconnect(JNIEnv *env);
  /** Replaces the reference by a new one to `obj`. */
  void set_ref(JNIEnv *env, jobject obj, bool weak);

  JavaVM *d_jvm = nullptr;
  /** Guards the reference: a finalizer may release it during a poll. */
  std::mutex d_mutex;
  jobject d_self = nullptr;
  bool d_weak = true;
  bool d_connected = false;
  /** Whether the connected Java class implements terminate(). */
  bool d_override = false;
  /** Under the holds' lock: the number of holds, and whether the Java side
   * deleted this director. */
  int d_holds = 0;
  bool d_deleted = false;
};

}  // namespace vexa::java

#endif
