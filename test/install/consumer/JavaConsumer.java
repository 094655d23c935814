import static org.quinnet_lab.pelmora.solvers.orvane.api.OrvaneNativeJNI.*;

import java.math.BigInteger;

/** Solves 3 * x = 1 over 8 bits through the installed Java natives. */
public class JavaConsumer {
  static final int K_EQUAL = 6;
  static final int K_BV_MUL = 26;
  static final int SAT = 10;

  public static void main(String[] args) {
    long tm = new_TermManager();
    long solver = new_Orvane__SWIG_1(tm, null);
    long bv8 = TermManager_mk_bv_sort(tm, null, 8);
    long x = TermManager_mk_const(tm, null, bv8, null, "x");
    long three = TermManager_mk_bv_value_uint64(tm, null, bv8, null, BigInteger.valueOf(3));
    long one = TermManager_mk_bv_value_uint64(tm, null, bv8, null, BigInteger.ONE);
    long mul = TermManager_mk_term__SWIG_3(tm, null, K_BV_MUL, three, null, x, null);
    Orvane_assert_formula(solver, null,
        TermManager_mk_term__SWIG_3(tm, null, K_EQUAL, mul, null, one, null), null);
    int result = Orvane_check_sat__SWIG_1(solver, null);
    System.out.println("orvane " + version() + ": " + (result == SAT ? "sat" : "not sat"));
    delete_Orvane(solver);
    System.exit(result == SAT ? 0 : 1);
  }
}
