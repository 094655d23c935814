// A test native: polls a terminator from a thread the JVM does not know.

#include <jni.h>

#include <thread>

#include "orvane/terminator.h"

extern "C" JNIEXPORT jboolean JNICALL
Java_NativeThreadProbe_terminateOnNewThread(JNIEnv *, jclass, jlong handle) {
  auto *t = reinterpret_cast<orvane::Terminator *>(handle);
  bool res = false;
  std::thread([&] { res = t->terminate(); }).join();
  return res ? JNI_TRUE : JNI_FALSE;
}
