/*
 * Lets C++ code poll a Java object for whether to stop. Each director keeps a JNI reference to its
 * Java peer; terminate() attaches the thread if needed and calls up through a static Java method.
 * Java must create the native object and then connect it, since connecting stores the peer and
 * finds out whether terminate() is overridden. Holders are registered by address, and a director
 * deleted by Java while held is freed only when its last holder lets go. One mutex per director
 * guards the reference, a global one guards the holds.
 */
#include "api/java/swig_director_terminator.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "api/java/orvane_wrap.h"

namespace vexa::java {

namespace {

const char *const TERMINATOR_CLASS =
    "org/quinnet_lab/pelmora/solvers/orvane/api/Terminator";
constexpr jint JNI_VERSION = 0x10002;

/** The calling thread's environment; a thread the VM does not know is
 * attached as a daemon for the scope's length. */
class EnvScope {
 public:
  explicit EnvScope(JavaVM *jvm) : d_jvm(jvm) {
    void *env = nullptr;
    // The status must be taken before attaching, since afterwards the thread counts as known.
    // Attaching a known thread changes nothing and just yields its environment.
    d_status = jvm->GetEnv(&env, JNI_VERSION);
    JavaVMAttachArgs args{JNI_VERSION, nullptr, nullptr};
    if (jvm->AttachCurrentThreadAsDaemon(&env, &args) == JNI_OK) {
      d_env = static_cast<JNIEnv *>(env);
    }
  }
  ~EnvScope() {
    // Only the scope that attached the thread detaches it. A nested scope saw JNI_OK and leaves
    // the thread alone.
    if (d_status == JNI_EDETACHED) {
      d_jvm->DetachCurrentThread();
    }
  }
  EnvScope(const EnvScope &) = delete;
  EnvScope &operator=(const EnvScope &) = delete;

  // Null if attaching failed, so callers must test it.
  JNIEnv *env() const { return d_env; }
  /** Whether the thread was attached for this scope only. */
  bool attached_here() const { return d_status == JNI_EDETACHED; }

 private:
  JavaVM *d_jvm;
  JNIEnv *d_env = nullptr;
  jint d_status;
};

struct BaseClass {
  jclass d_class = nullptr;
  jmethodID d_terminate = nullptr;
};

/** The Java base class and its terminate(), made once per process. */
const BaseClass &base_class(JNIEnv *env) {
  // Built on the first call only, under C++'s locking of static locals. A failed class lookup is
  // kept as well.
  static const BaseClass base = [env] {
    BaseClass b;
    jclass local = env->FindClass(TERMINATOR_CLASS);
    if (local != nullptr) {
      // A local reference would end with the native call. The global one also keeps the class
      // loaded, which the method ID depends on.
      b.d_class = static_cast<jclass>(env->NewGlobalRef(local));
      env->DeleteLocalRef(local);
      b.d_terminate = env->GetMethodID(b.d_class, "terminate", "()Z");
      env->ExceptionClear();
    }
    return b;
  }();
  return base;
}

// Guards g_holds and also d_holds and d_deleted of every director.
std::mutex g_holds_mutex;
std::unordered_map<const void *, std::vector<SwigDirector_Terminator *>>
    g_holds;

}  // namespace

SwigDirector_Terminator::SwigDirector_Terminator(JNIEnv *env) {
  // A JNIEnv belongs to one thread, so the VM is stored instead.
  env->GetJavaVM(&d_jvm);
}

SwigDirector_Terminator::~SwigDirector_Terminator() {
  bool connected;
  {
    std::lock_guard<std::mutex> lock(d_mutex);
    // The lock is dropped before disconnect(), which takes the same non-recursive mutex.
    connected = d_self != nullptr;
  }
  if (connected) {
    EnvScope scope(d_jvm);
    if (scope.env() != nullptr) {
      disconnect(scope.env());
    }
  }
}

void SwigDirector_Terminator::set_ref(JNIEnv *env, jobject obj, bool weak) {
  std::lock_guard<std::mutex> lock(d_mutex);
  if (d_self != nullptr) {
    // d_weak must still describe the old reference here, because the two kinds have different
    // delete calls.
    if (d_weak) {
      env->DeleteWeakGlobalRef(d_self);
    } else {
      env->DeleteGlobalRef(d_self);
    }
    d_self = nullptr;
  }
  d_weak = weak;
  if (obj != nullptr) {
    d_self = weak ? env->NewWeakGlobalRef(obj) : env->NewGlobalRef(obj);
  }
}

jobject SwigDirector_Terminator::get_self(JNIEnv *env) {
  std::lock_guard<std::mutex> lock(d_mutex);
  // A weak reference whose object was collected yields null; otherwise the local one keeps the
  // object alive for the caller.
  return d_self == nullptr ? nullptr : env->NewLocalRef(d_self);
}

void SwigDirector_Terminator::swig_connect_director(
    JNIEnv *env, jobject self, jclass cls, bool mem_own, bool weak) {
  const BaseClass &base = base_class(env);
  if (base.d_class == nullptr || d_connected) {
    return;
  }
  d_connected = true;
  // Strong only for mem_own true with weak false; the other three combinations give a weak
  // reference.
  set_ref(env, self, weak || !mem_own);
  d_override = false;
  if (!env->IsSameObject(cls, base.d_class)) {
    jmethodID id = env->GetMethodID(cls, "terminate", "()Z");
    // An inherited method has the base's ID, so an equal ID means no override.
    d_override = base.d_terminate != nullptr && id != base.d_terminate;
  }
  env->ExceptionClear();
}

void SwigDirector_Terminator::swig_java_change_ownership(JNIEnv *env,
                                                         jobject self,
                                                         bool take) {
  bool weak;
  {
    std::lock_guard<std::mutex> lock(d_mutex);
    weak = d_weak;
    if (d_self == nullptr) {
      return;
    }
  }
  // Taking ownership makes the reference weak, so that it no longer keeps the Java object alive;
  // giving it up makes it strong.
  if (take && !weak) {
    set_ref(env, self, true);
  } else if (!take && weak) {
    set_ref(env, self, false);
  }
}

void SwigDirector_Terminator::disconnect(JNIEnv *env) {
  // No lock is held during the Java call below, so that code may come back into this object.
  jobject obj = get_self(env);
  if (obj != nullptr && !env->IsSameObject(obj, nullptr)) {
    jclass cls = env->GetObjectClass(obj);
    jmethodID m = env->GetMethodID(cls, "swigDirectorDisconnect", "()V");
    if (m != nullptr) {
      env->CallVoidMethod(obj, m);
    } else {
      env->ExceptionClear();
    }
    env->DeleteLocalRef(cls);
  }
  if (obj != nullptr) {
    env->DeleteLocalRef(obj);
  }
  set_ref(env, nullptr, true);
}

bool SwigDirector_Terminator::terminate() {
  EnvScope scope(d_jvm);
  JNIEnv *env = scope.env();
  if (env == nullptr) {
    return false;  // no way into Java: let the check go on
  }
  // A pending or recorded exception: the check is to stop; no JNI call may
  // run with an exception pending.
  if (env->ExceptionCheck() || has_upcall_error()) {
    return true;
  }
  bool result = false;
  bool thrown_by_java = false;
  if (!d_override) {
    throw_java_exception(env, JAVA_DIRECTOR_PURE_VIRTUAL,
                         "Attempted to invoke pure virtual method "
                         "orvane::Terminator::terminate.");
  } else if (env->PushLocalFrame(4) == 0) {
    // The local frame frees this reference at PopLocalFrame; repeated polls would otherwise pile
    // up locals.
    jobject obj = get_self(env);
    if (obj == nullptr || env->IsSameObject(obj, nullptr)) {
      throw_java_exception(
          env, JAVA_NULL_POINTER,
          "null upcall object in orvane::Terminator::terminate ");
    } else if (module_class() == nullptr || terminator_upcall() == nullptr) {
      throw_java_exception(env, JAVA_ILLEGAL_STATE,
                           "the native module is not initialised");
    } else {
      jboolean r = env->CallStaticBooleanMethod(module_class(),
                                                terminator_upcall(), obj);
      // Tells an exception from the Java override apart from those raised here.
      thrown_by_java = env->ExceptionCheck();
      result = r != JNI_FALSE;
    }
    env->PopLocalFrame(nullptr);
  }
  if (env->ExceptionCheck()) {
    if (scope.attached_here()) {
      // No Java caller on this thread to report to.
      env->ExceptionClear();
    } else {
      record_upcall_error(env, thrown_by_java);
    }
    return true;
  }
  return result;
}

void SwigDirector_Terminator::hold(const void *holder, orvane::Terminator *t) {
  auto *d = dynamic_cast<SwigDirector_Terminator *>(t);
  std::vector<SwigDirector_Terminator *> freed;
  {
    std::lock_guard<std::mutex> lock(g_holds_mutex);
    // The holder polls only its new terminator from now on.
    std::vector<SwigDirector_Terminator *> old;
    auto it = g_holds.find(holder);
    if (it != g_holds.end()) {
      old = std::move(it->second);
      g_holds.erase(it);
    }
    if (d != nullptr) {
      // Counting the new one before dropping the old ones matters when both are the same director:
      // its count goes 1, 2, 1 and it is not freed.
      g_holds[holder].push_back(d);
      ++d->d_holds;
    }
    for (SwigDirector_Terminator *o : old) {
      if (--o->d_holds == 0 && o->d_deleted) {
        freed.push_back(o);
      }
    }
  }
  // Deleted outside the lock, as the destructor may call Java, which could reach this mutex again.
  for (SwigDirector_Terminator *o : freed) {
    delete o;
  }
}

void SwigDirector_Terminator::release(const void *holder) {
  std::vector<SwigDirector_Terminator *> freed;
  {
    std::lock_guard<std::mutex> lock(g_holds_mutex);
    auto it = g_holds.find(holder);
    if (it == g_holds.end()) {
      return;
    }
    for (SwigDirector_Terminator *d : it->second) {
      if (--d->d_holds == 0 && d->d_deleted) {
        freed.push_back(d);
      }
    }
    g_holds.erase(it);
  }
  for (SwigDirector_Terminator *d : freed) {
    delete d;
  }
}

void SwigDirector_Terminator::move_holds(const void *from, const void *to) {
  std::vector<SwigDirector_Terminator *> moved;
  {
    std::lock_guard<std::mutex> lock(g_holds_mutex);
    auto it = g_holds.find(from);
    if (it == g_holds.end()) {
      return;
    }
    moved = std::move(it->second);
    // Erased before g_holds[to], whose insertion may invalidate the iterator.
    g_holds.erase(it);
    std::vector<SwigDirector_Terminator *> &held = g_holds[to];
    for (SwigDirector_Terminator *d : moved) {
      // Held by both with a count of 2, a director ends up listed once with a count of 1, so
      // nothing needs freeing.
      if (std::find(held.begin(), held.end(), d) == held.end()) {
        held.push_back(d);
      } else {
        --d->d_holds;  // counted once per holder
      }
    }
  }
}

void SwigDirector_Terminator::destroy(JNIEnv *env, SwigDirector_Terminator *d) {
  // Runs even if the director is still held: the Java side is cut off now, and only the C++ object
  // waits.
  d->disconnect(env);
  {
    std::lock_guard<std::mutex> lock(g_holds_mutex);
    if (d->d_holds > 0) {
      d->d_deleted = true;
      return;
    }
  }
  delete d;
}

}  // namespace vexa::java

using namespace vexa::java;

ORVANE_JNI(jlong, new_1Terminator)(JNIEnv *env, jclass) {
  return guard(env, [&] {
    // The cast to the base comes first because the handle is read back as orvane::Terminator,
    // whose address may differ from that of the derived object.
    return reinterpret_cast<jlong>(
        static_cast<orvane::Terminator *>(new SwigDirector_Terminator(env)));
  });
}

ORVANE_JNI(void, delete_1Terminator)(JNIEnv *env, jclass, jlong h) {
  if (h != 0) {
    auto *t = reinterpret_cast<orvane::Terminator *>(h);
    if (auto *d = dynamic_cast<SwigDirector_Terminator *>(t)) {
      SwigDirector_Terminator::destroy(env, d);
    } else {
      delete t;
    }
  }
}

ORVANE_JNI(jboolean, Terminator_1terminate)
(JNIEnv *env, jclass, jlong h, jobject) {
  return guard(env, [&] {
    return jbool(
        self<orvane::Terminator>(env, h, "orvane::Terminator").terminate());
  });
}

ORVANE_JNI(void, Terminator_1director_1connect)
(JNIEnv *env, jclass, jobject obj, jlong h, jboolean mem_own, jboolean weak) {
  guard(env, [&] {
    auto &t = self<orvane::Terminator>(env, h, "orvane::Terminator");
    auto *d = dynamic_cast<SwigDirector_Terminator *>(&t);
    if (d == nullptr || obj == nullptr) {
      return;
    }
    jclass cls = env->GetObjectClass(obj);
    // cls is the runtime class of obj, which is what lets the override test see subclasses.
    d->swig_connect_director(env, obj, cls, mem_own == 1, weak == 1);
    env->DeleteLocalRef(cls);
  });
}

ORVANE_JNI(void, Terminator_1change_1ownership)
(JNIEnv *env, jclass, jobject obj, jlong h, jboolean take) {
  if (h == 0) {
    return;
  }
  auto *t = reinterpret_cast<orvane::Terminator *>(h);
  // Terminators that are not directors have no Java reference to change and are skipped.
  if (auto *d = dynamic_cast<SwigDirector_Terminator *>(t)) {
    d->swig_java_change_ownership(env, obj, take != JNI_FALSE);
  }
}
