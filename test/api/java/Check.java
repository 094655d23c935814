import java.util.Objects;

/** The assertions of the Java tests; the closing line counts them. */
public final class Check {
  private static int passed = 0;
  private static int failed = 0;

  public interface Action {
    void run() throws Throwable;
  }

  private Check() {}

  public static void ok(boolean cond, String what) {
    if (cond) {
      ++passed;
    } else {
      ++failed;
      System.out.println("FAIL: " + what);
    }
  }

  public static void eq(Object expected, Object actual, String what) {
    ok(Objects.equals(expected, actual),
        what + ": expected <" + expected + ">, got <" + actual + ">");
  }

  /**
   * `action` throws exactly class `cls` with message `msg`: the whole text,
   * or with a leading "~" a part of it.
   */
  public static void raises(Class<?> cls, String msg, Action action, String what) {
    try {
      action.run();
      ok(false, what + ": nothing thrown");
    } catch (Throwable t) {
      String m = t.getMessage();
      boolean text = msg.startsWith("~") ? m != null && m.contains(msg.substring(1))
                                         : msg.equals(m);
      ok(t.getClass() == cls && text, what + ": got " + t);
    }
  }

  public static void done() {
    System.out.println(passed + " passed, " + failed + " failed");
    System.exit(failed == 0 ? 0 : 1);
  }
}
