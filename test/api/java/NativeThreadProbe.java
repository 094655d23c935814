/** Polls a terminator from a native thread (test library). */
public class NativeThreadProbe {
  static {
    System.loadLibrary("orvane-java-probe");
  }

  public static native boolean terminateOnNewThread(long terminator);
}
