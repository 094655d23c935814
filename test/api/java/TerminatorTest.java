import static org.quinnet_lab.pelmora.solvers.orvane.api.OrvaneNativeJNI.*;

import java.lang.ref.WeakReference;
import java.math.BigInteger;
import org.quinnet_lab.pelmora.solvers.orvane.api.Terminator;

/** Java terminators polled by the solver, the parser and native threads. */
public class TerminatorTest {
  static final int K_BV_MUL = 26;
  static final int K_BV_UGT = 55;
  static final int K_BV_ULT = 57;
  static final int K_EQUAL = 6;
  static final int K_AND = 4;
  static final int UNKNOWN = 0;
  static final int SAT = 10;
  static final String PURE = "Attempted to invoke pure virtual method orvane::Terminator::terminate.";
  static final String COLLECTED = "null upcall object in orvane::Terminator::terminate ";

  /** Asks to stop at every poll. */
  static class Stopper extends Terminator {
    int polls = 0;
    Thread thread;
    boolean daemon;

    @Override
    public boolean terminate() {
      ++polls;
      thread = Thread.currentThread();
      daemon = thread.isDaemon();
      return true;
    }
  }

  /** Lets the check run for a number of polls. */
  static class Counter extends Terminator {
    int polls = 0;

    @Override
    public boolean terminate() {
      return ++polls > 300;
    }
  }

  /** Throws from terminate(). */
  static class Thrower extends Terminator {
    final String msg;

    Thrower(String msg) {
      this.msg = msg;
    }

    @Override
    public boolean terminate() {
      throw new IllegalStateException(msg);
    }
  }

  /** Does not implement terminate(). */
  static class Lazy extends Terminator {}

  static long tm;
  static long solver;

  /** Factoring the prime 2^61 - 1 into two factors below 2^32: unsat, and a
   * check that takes far longer than any test unless stopped. */
  static long hardFormula() {
    long bv64 = TermManager_mk_bv_sort(tm, null, 64);
    long x = TermManager_mk_const(tm, null, bv64, null, "x");
    long y = TermManager_mk_const(tm, null, bv64, null, "y");
    BigInteger n = BigInteger.ONE.shiftLeft(61).subtract(BigInteger.ONE);  // a prime
    long prod = TermManager_mk_bv_value__SWIG_0(tm, null, bv64, null, n.toString(), (short) 10);
    long bound = TermManager_mk_bv_value__SWIG_0(tm, null, bv64, null, "4294967296", (short) 10);
    long one = TermManager_mk_bv_one(tm, null, bv64, null);
    long args = new_Vector_Term__SWIG_0();
    long mul = TermManager_mk_term__SWIG_3(tm, null, K_BV_MUL, x, null, y, null);
    for (long t : new long[] {
        TermManager_mk_term__SWIG_3(tm, null, K_EQUAL, mul, null, prod, null),
        TermManager_mk_term__SWIG_3(tm, null, K_BV_ULT, x, null, bound, null),
        TermManager_mk_term__SWIG_3(tm, null, K_BV_ULT, y, null, bound, null),
        TermManager_mk_term__SWIG_3(tm, null, K_BV_UGT, x, null, one, null),
        TermManager_mk_term__SWIG_3(tm, null, K_BV_UGT, y, null, one, null)}) {
      Vector_Term_doAdd__SWIG_0(args, null, t, null);
    }
    return TermManager_mk_term__SWIG_7(tm, null, K_AND, args, null, new_Vector_Int__SWIG_0(), null);
  }

  static int check(Terminator t) {
    Orvane_configure_terminator(solver, null, t == null ? 0 : t.handle(), t);
    return Orvane_check_sat__SWIG_1(solver, null);
  }

  static void stopsAndThrows() {
    Stopper stop = new Stopper();
    Check.eq(UNKNOWN, check(stop), "a stopped check answers unknown");
    Check.ok(stop.polls > 0, "polled");
    Check.ok(stop.thread == Thread.currentThread(), "polled on the checking thread");
    // Many polls in one check: each frees its local references (the JVM
    // warns past its local capacity).
    Counter counter = new Counter();
    Check.eq(UNKNOWN, check(counter), "stopped after 300 polls");
    Check.eq(301, counter.polls, "polls");
    Check.raises(IllegalArgumentException.class, "stop now", () -> check(new Thrower("stop now")),
        "terminate() threw");
    try {
      check(new Thrower("cause"));
    } catch (IllegalArgumentException e) {
      Check.ok(e.getCause() instanceof IllegalStateException, "the thrown exception is the cause");
    }
    Check.raises(IllegalArgumentException.class, "Unspecified DirectorException message",
        () -> check(new Thrower(null)), "terminate() threw without a message");
    // The solver is still usable: stopped again, then solved without the hard level.
    int polls = stop.polls;
    Check.eq(UNKNOWN, check(stop), "stopped after the failures");
    Check.ok(stop.polls > polls, "polled again");
    Check.raises(RuntimeException.class, PURE, () -> check(new Lazy()), "not implemented");
    Check.raises(RuntimeException.class, PURE, () -> new Lazy().terminate(), "not implemented, direct");
    long bare = new_Terminator();
    Check.raises(RuntimeException.class, PURE, () -> Terminator_terminate(bare, null),
        "never connected");
    delete_Terminator(bare);
  }

  /** A weakly held terminator, collected while the solver still holds it. */
  static WeakReference<Terminator> configureAndDrop() {
    Stopper t = new Stopper();
    Orvane_configure_terminator(solver, null, t.handle(), t);
    return new WeakReference<>(t);
  }

  static boolean collect(WeakReference<?> ref) throws InterruptedException {
    for (int i = 0; i < 50 && ref.get() != null; ++i) {
      System.gc();
      System.runFinalization();
      Thread.sleep(10);
    }
    System.runFinalization();
    return ref.get() == null;
  }

  static void collected() throws InterruptedException {
    WeakReference<Terminator> ref = configureAndDrop();
    Check.ok(collect(ref), "the terminator was collected");
    Check.raises(NullPointerException.class, COLLECTED, () -> Orvane_check_sat__SWIG_1(solver, null),
        "a collected terminator");
    Check.eq(UNKNOWN, check(new Stopper()), "another terminator after it");
  }

  /** With take false the director keeps the Java object alive. */
  static long ownedByNative(WeakReference<?>[] out) {
    Stopper t = new Stopper();
    t.swigTakeOwnership(false);
    out[0] = new WeakReference<>(t);
    return t.handle();
  }

  static void ownership() throws InterruptedException {
    WeakReference<?>[] ref = new WeakReference<?>[1];
    long h = ownedByNative(ref);
    Check.ok(!collect(ref[0]), "kept alive by the director");
    Check.ok(Terminator_terminate(h, null), "still answers");
    Stopper t = (Stopper) ref[0].get();
    Terminator_change_ownership(t, h, true);
    delete_Terminator(h);
    Check.eq(1, t.disconnects, "disconnected once");
    // Connecting a director twice keeps the first object.
    Stopper first = new Stopper();
    Stopper second = new Stopper();
    Terminator_director_connect(second, first.handle(), true, false);
    Check.ok(Terminator_terminate(first.handle(), null), "second connect ignored");
    Check.ok(first.polls == 1 && second.polls == 0, "the first object answers");
  }

  static void nativeThread() throws InterruptedException {
    Stopper t = new Stopper();
    Check.ok(NativeThreadProbe.terminateOnNewThread(t.handle()), "answer from a native thread");
    Check.ok(t.daemon, "attached as a daemon");
    t.thread.join(10000);
    Check.ok(!t.thread.isAlive(), "detached afterwards");
    // A failed upcall stops the check there too; its exception has no Java
    // caller to reach and ends with the attachment.
    Check.ok(NativeThreadProbe.terminateOnNewThread(new Lazy().handle()), "failure on a native thread");
    Check.ok(NativeThreadProbe.terminateOnNewThread(new Thrower("x").handle()),
        "a throw on a native thread");
  }

  /** The parser polls its terminator between commands; deleting the Java
   * terminator while the parser holds it leaves no dangling director. */
  static void parser() {
    long o = new_Options__SWIG_0();
    long p = new_Parser__SWIG_1(tm, null, o, null);
    Thrower thrower = new Thrower("parser stop");
    Parser_configure_terminator(p, null, thrower.handle(), thrower);
    Check.raises(IllegalArgumentException.class, "parser stop",
        () -> Parser_parse__SWIG_0(p, null, "(set-logic QF_BV)(check-sat)", false, false),
        "a parser's terminator threw");
    long p2 = new_Parser__SWIG_1(tm, null, o, null);
    Stopper stop = new Stopper();
    Parser_configure_terminator(p2, null, stop.handle(), stop);
    stop.delete();
    Check.raises(NullPointerException.class, COLLECTED,
        () -> Parser_parse__SWIG_0(p2, null, "(set-logic QF_BV)(check-sat)", false, false),
        "a deleted terminator held by the parser");
    delete_Parser(p);
    delete_Parser(p2);
    delete_Options(o);
  }

  /** Counts its polls and lets the check go on. */
  static class Watcher extends Terminator {
    int polls = 0;

    @Override
    public boolean terminate() {
      ++polls;
      return false;
    }
  }

  /** A solver handle taken from a parser outlives the parser's solver (on
   * reset) or the parser itself; then it must not poll the parser's
   * terminator, which the caller may delete once replaced. */
  static void parserSolverOutlivesTerminator() {
    long o = new_Options__SWIG_0();
    long p = new_Parser__SWIG_1(tm, null, o, null);
    Watcher first = new Watcher();
    Watcher second = new Watcher();
    Parser_configure_terminator(p, null, first.handle(), first);
    Parser_parse__SWIG_0(p, null, "(declare-const a Bool)(assert a)", false, false);
    long h = Parser_orvane(p, null);
    Check.eq(SAT, Orvane_check_sat__SWIG_1(h, null), "the parser's solver");
    Check.ok(first.polls > 0, "polls the parser's terminator");
    Parser_parse__SWIG_0(p, null, "(reset)(declare-const b Bool)(assert b)", false, false);
    Parser_configure_terminator(p, null, second.handle(), second);
    first.delete();
    first.polls = 0;
    Check.eq(SAT, Orvane_check_sat__SWIG_1(h, null), "the solver dropped on reset");
    Check.eq(0, first.polls, "the dropped solver polls no replaced terminator");
    long h2 = Parser_orvane(p, null);
    Check.eq(SAT, Orvane_check_sat__SWIG_1(h2, null), "the new solver");
    Check.ok(second.polls > 0, "polls the new terminator");
    delete_Parser(p);
    second.delete();
    second.polls = 0;
    Check.eq(SAT, Orvane_check_sat__SWIG_1(h2, null), "the solver of a deleted parser");
    Check.eq(0, second.polls, "polls no terminator of the deleted parser");
    delete_Orvane(h);
    delete_Orvane(h2);
    delete_Options(o);
  }

  public static void main(String[] args) throws InterruptedException {
    tm = new_TermManager();
    solver = new_Orvane__SWIG_1(tm, null);
    Orvane_push(solver, null, 1);
    Orvane_assert_formula(solver, null, hardFormula(), null);
    stopsAndThrows();
    collected();
    ownership();
    nativeThread();
    parser();
    parserSolverOutlivesTerminator();
    Orvane_configure_terminator(solver, null, 0, null);
    Orvane_pop(solver, null, 1);
    Check.eq(SAT, Orvane_check_sat__SWIG_1(solver, null), "usable after all of it");
    delete_Orvane(solver);
    Check.done();
  }
}
