// The routines every native shares, and the natives of the module itself:
// initialisation, enumeration constants and version texts.

#include "api/java/orvane_wrap.h"

#include <limits>

namespace vexa::java {

namespace {

// Pairs an error code with a class name in the slashed form that FindClass expects.
struct ExceptionEntry {
  int d_code;
  const char *d_class;
};

// The last entry stands for every code that is not listed.
const ExceptionEntry java_exception_table[] = {
    {1, "java/lang/OutOfMemoryError"},
    {2, "java/io/IOException"},
    {3, "java/lang/RuntimeException"},
    {4, "java/lang/IndexOutOfBoundsException"},
    {5, "java/lang/ArithmeticException"},
    {6, "java/lang/IllegalArgumentException"},
    {7, "java/lang/NullPointerException"},
    {8, "java/lang/RuntimeException"},
    {9, "java/lang/UnknownError"},
    {10, "java/lang/IllegalStateException"},
    {0, "java/lang/UnknownError"},
};

// A global reference, since the local one passed to the init native dies when that call returns.
// Being non-null also marks the module as initialised.
jclass g_module_class = nullptr;
jmethodID g_terminator_upcall = nullptr;

// A global reference to the Java exception of a failed upcall on this
// thread; thrown when the native that ran the check returns.
thread_local jthrowable t_upcall_error = nullptr;

}  // namespace

// The scan stops at the matching code or at the closing 0 entry: 6 gives IllegalArgumentException,
// 42 gives UnknownError. A pending exception is cleared first because FindClass must not be called
// with one. C++ control returns normally; Java sees the exception once the native returns.
void throw_java_exception(JNIEnv *env, int code, const char *msg) {
  const ExceptionEntry *e = java_exception_table;
  while (e->d_code != code && e->d_code != 0) {
    ++e;
  }
  env->ExceptionClear();
  jclass cls = env->FindClass(e->d_class);
  if (cls != nullptr) {
    env->ThrowNew(cls, msg);
    env->DeleteLocalRef(cls);
  }
}

// Never returns: Pending unwinds the C++ frames, while the error itself waits in env.
void raise(JNIEnv *env, int code, const char *msg) {
  throw_java_exception(env, code, msg);
  throw Pending();
}

// Call this only from within a catch handler: the bare throw below rethrows the exception being
// handled, and with none it would end the process.
void api_error(JNIEnv *env) {
  // A Java exception raised on the way (an upcall, a failed allocation in
  // the VM) is the better report; keep it.
  if (env->ExceptionCheck()) {
    return;
  }
  try {
    throw;
  } catch (const std::exception &e) {
    throw_java_exception(env, JAVA_ILLEGAL_ARGUMENT, e.what());
  } catch (...) {
    throw_java_exception(env, JAVA_ILLEGAL_ARGUMENT, "unknown exception");
  }
}

bool has_upcall_error() {
  return t_upcall_error != nullptr;
}

// The first error on a thread wins; later ones are cleared and dropped. If any step of the
// wrapping fails, the original exception is stored instead.
void record_upcall_error(JNIEnv *env, bool wrap) {
  jthrowable thrown = env->ExceptionOccurred();
  env->ExceptionClear();
  if (thrown == nullptr || t_upcall_error != nullptr) {
    return;
  }
  jthrowable report = thrown;
  if (wrap) {
    // A Java terminate() that threw reaches the caller of the check as
    // IllegalArgumentException with its message, the original as cause.
    std::string msg = "Unspecified DirectorException message";
    jclass tcls = env->GetObjectClass(thrown);
    jmethodID get_message =
        env->GetMethodID(tcls, "getMessage", "()Ljava/lang/String;");
    if (get_message != nullptr) {
      auto jmsg =
          static_cast<jstring>(env->CallObjectMethod(thrown, get_message));
      if (!env->ExceptionCheck() && jmsg != nullptr) {
        const char *chars = env->GetStringUTFChars(jmsg, nullptr);
        if (chars != nullptr) {
          msg = chars;
          env->ReleaseStringUTFChars(jmsg, chars);
        }
      }
    }
    // getMessage() may itself have thrown, and FindClass must not run with an exception pending.
    env->ExceptionClear();
    jclass icls = env->FindClass("java/lang/IllegalArgumentException");
    jmethodID ctor =
        icls == nullptr
            ? nullptr
            : env->GetMethodID(icls, "<init>",
                               "(Ljava/lang/String;Ljava/lang/Throwable;)V");
    jstring jtext = ctor == nullptr ? nullptr : env->NewStringUTF(msg.c_str());
    if (jtext != nullptr) {
      auto made =
          static_cast<jthrowable>(env->NewObject(icls, ctor, jtext, thrown));
      if (made != nullptr) {
        report = made;
      }
    }
    // Drops whatever a failed wrapping step raised, such as an OutOfMemoryError.
    env->ExceptionClear();
  }
  // A local reference would not outlast the current native frame, and the error is thrown later.
  t_upcall_error = static_cast<jthrowable>(env->NewGlobalRef(report));
}

// The slot is emptied before anything is thrown, so the next native on this thread does not report
// the error again. An exception already pending takes precedence over the stored one, but Pending
// is thrown in both cases.
void upcall_checkpoint(JNIEnv *env) {
  if (t_upcall_error == nullptr) {
    return;
  }
  jthrowable err = t_upcall_error;
  t_upcall_error = nullptr;
  if (!env->ExceptionCheck()) {
    env->Throw(err);
  }
  env->DeleteGlobalRef(err);
  throw Pending();
}

// Returns a copy in the JVM's modified UTF-8, where U+0000 takes two non-zero bytes and so does
// not cut the text short.
std::string str_arg(JNIEnv *env, jstring s) {
  if (s == nullptr) {
    raise(env, JAVA_NULL_POINTER, "null string");
  }
  const char *chars = env->GetStringUTFChars(s, nullptr);
  if (chars == nullptr) {
    throw Pending();  // the VM raised its own error
  }
  std::string res;
  try {
    res = chars;
  } catch (...) {
    // The assignment can fail for lack of memory; the characters must be given back on that path
    // too.
    env->ReleaseStringUTFChars(s, chars);
    throw;
  }
  env->ReleaseStringUTFChars(s, chars);
  return res;
}

// toByteArray() yields big-endian two's complement, and the result is that number modulo 2^64. So
// 200 arrives as {0x00, 0xC8} and gives 0, then 200.
uint64_t uint64_from_big_integer(JNIEnv *env, jobject big) {
  if (big == nullptr) {
    raise(env, JAVA_NULL_POINTER, "BigInteger null");
  }
  jclass cls = env->GetObjectClass(big);
  jmethodID to_bytes = env->GetMethodID(cls, "toByteArray", "()[B");
  if (to_bytes == nullptr) {
    throw Pending();
  }
  auto arr = static_cast<jbyteArray>(env->CallObjectMethod(big, to_bytes));
  if (env->ExceptionCheck() || arr == nullptr) {
    throw Pending();
  }
  jsize len = env->GetArrayLength(arr);
  jbyte *bytes = env->GetByteArrayElements(arr, nullptr);
  if (bytes == nullptr) {
    throw Pending();  // the VM raised OutOfMemoryError
  }
  uint64_t res = 0;
  if (len > 0) {
    // The first byte carries the sign and is extended: -2 arrives as {0xFE} and becomes 2^64 - 2.
    // Later bytes go through uint8_t so that their top bit does not spread.
    res = static_cast<uint64_t>(static_cast<int64_t>(bytes[0]));
    for (jsize i = 1; i < len; ++i) {
      res = (res << 8) | static_cast<uint8_t>(bytes[i]);
    }
  }
  env->ReleaseByteArrayElements(arr, bytes, 0);
  env->DeleteLocalRef(arr);
  env->DeleteLocalRef(cls);
  return res;
}

// Eight bytes hold the value, big-endian, behind a leading zero. Without that zero BigInteger
// would take the top bit as a sign and read 2^64 - 1 as -1.
jobject uint64_to_big_integer(JNIEnv *env, uint64_t value) {
  jbyteArray arr = env->NewByteArray(9);
  if (arr == nullptr) {
    throw Pending();
  }
  jbyte bytes[9];
  bytes[0] = 0;
  for (int i = 8; i >= 1; --i) {
    bytes[i] = static_cast<jbyte>(value & 0xff);
    value >>= 8;
  }
  env->SetByteArrayRegion(arr, 0, 9, bytes);
  jclass cls = env->FindClass("java/math/BigInteger");
  jmethodID ctor =
      cls == nullptr ? nullptr : env->GetMethodID(cls, "<init>", "([B)V");
  jobject res = ctor == nullptr ? nullptr : env->NewObject(cls, ctor, arr);
  env->DeleteLocalRef(arr);
  if (res == nullptr) {
    throw Pending();
  }
  env->DeleteLocalRef(cls);
  return res;
}

// Sizes up to 2147483647 pass. There is no env here, so the failure is a C++ exception with what
// as its text.
jint checked_java_size(size_t size, const char *what) {
  if (size > static_cast<size_t>(std::numeric_limits<jint>::max())) {
    throw std::out_of_range(what);
  }
  return static_cast<jint>(size);
}

jstring jstr(JNIEnv *env, const char *s) {
  if (s == nullptr) {
    return nullptr;
  }
  jstring res = env->NewStringUTF(s);
  if (res == nullptr) {
    throw Pending();
  }
  return res;
}

jclass module_class() {
  return g_module_class;
}
jmethodID terminator_upcall() {
  return g_terminator_upcall;
}

// The handle names a SolverPtr rather than the solver, so the pointer inside can still be empty
// when the handle is good.
orvane::Orvane &solver(JNIEnv *env, jlong handle) {
  SolverPtr &p = self<SolverPtr>(env, handle, "orvane::Orvane");
  if (p == nullptr) {
    raise(env, JAVA_NULL_POINTER, "Attempt to dereference null orvane::Orvane");
  }
  return *p;
}

}  // namespace vexa::java

using namespace vexa::java;

ORVANE_JNI(void, swig_1module_1init)(JNIEnv *env, jclass cls) {
  if (g_module_class != nullptr) {
    return;
  }
  auto global = static_cast<jclass>(env->NewGlobalRef(cls));
  // g_module_class stays null here, so a later call can try again.
  if (global == nullptr) {
    return;
  }
  g_terminator_upcall = env->GetStaticMethodID(
      global, "SwigDirector_Terminator_terminate",
      "(Lorg/quinnet_lab/pelmora/solvers/orvane/api/Terminator;)Z");
  g_module_class = global;
}

// In native names _1 stands for an underscore, so RoundingMode_1RNE_1get implements
// RoundingMode_RNE_get.
#define ORVANE_JNI_CONST(name, value)        \
  ORVANE_JNI(jint, name)(JNIEnv *, jclass) { \
    return static_cast<jint>(value);         \
  }

ORVANE_JNI_CONST(RoundingMode_1RNE_1get, orvane::RoundingMode::RNE)
ORVANE_JNI_CONST(RoundingMode_1RNA_1get, orvane::RoundingMode::RNA)
ORVANE_JNI_CONST(RoundingMode_1RTN_1get, orvane::RoundingMode::RTN)
ORVANE_JNI_CONST(RoundingMode_1RTP_1get, orvane::RoundingMode::RTP)
ORVANE_JNI_CONST(RoundingMode_1RTZ_1get, orvane::RoundingMode::RTZ)
ORVANE_JNI_CONST(Kind_1CONSTANT_1get, orvane::Kind::CONSTANT)
ORVANE_JNI_CONST(Result_1SAT_1get, orvane::Result::SAT)
ORVANE_JNI_CONST(Result_1UNSAT_1get, orvane::Result::UNSAT)
ORVANE_JNI_CONST(Result_1UNKNOWN_1get, orvane::Result::UNKNOWN)

#define ORVANE_JNI_TEXT(name, fun)                       \
  ORVANE_JNI(jstring, name)(JNIEnv * env, jclass) {      \
    return guard(env, [&] { return jstr(env, fun()); }); \
  }

ORVANE_JNI_TEXT(copyright, orvane::copyright)
ORVANE_JNI_TEXT(version, orvane::version)
ORVANE_JNI_TEXT(git_1id, orvane::git_id)
