import static org.quinnet_lab.pelmora.solvers.orvane.api.OrvaneNativeJNI.*;

import java.math.BigInteger;

/** Constants, version texts, the 64-bit conversions and null handles. */
public class FrameTest {
  static final Class<?> NPE = NullPointerException.class;

  static String bits(String head, int zeros) {
    return head + "0".repeat(zeros);
  }

  public static void main(String[] args) {
    int[][] consts = {
      {0, RoundingMode_RNE_get()}, {1, RoundingMode_RNA_get()},
      {2, RoundingMode_RTN_get()}, {3, RoundingMode_RTP_get()},
      {4, RoundingMode_RTZ_get()}, {0, Kind_CONSTANT_get()},
      {10, Result_SAT_get()}, {20, Result_UNSAT_get()}, {0, Result_UNKNOWN_get()},
    };
    for (int i = 0; i < consts.length; ++i) {
      Check.eq(consts[i][0], consts[i][1], "enumerator getter " + i);
    }
    Check.ok(version().contains(git_id()) && !version().isEmpty(), "version " + version());
    Check.ok(copyright().length() > 0, "copyright");

    // BigInteger to 64 bits at the edges, read back as the value's bits.
    long tm = new_TermManager();
    long bv64 = TermManager_mk_bv_sort(tm, null, 64);
    String ones = "1".repeat(64);
    byte[] nineBytes = {0, -1, -1, -1, -1, -1, -1, -1, -1};
    Object[][] toU64 = {
      {new BigInteger(nineBytes), ones},
      {BigInteger.ONE.negate(), ones},
      {BigInteger.ONE.shiftLeft(64), bits("", 64)},
      {BigInteger.ONE.shiftLeft(64).add(BigInteger.valueOf(5)), bits("", 61) + "101"},
      {BigInteger.ZERO, bits("", 64)},
      {BigInteger.ONE.shiftLeft(63), bits("1", 63)},
      {BigInteger.valueOf(Long.MIN_VALUE), bits("1", 63)},
    };
    for (Object[] c : toU64) {
      long t = TermManager_mk_bv_value_uint64(tm, null, bv64, null, (BigInteger) c[0]);
      Check.eq(c[1], Term_to_bv(t, null), "uint64 of " + c[0]);
      delete_Term(t);
    }
    long bv8 = TermManager_mk_bv_sort(tm, null, 8);
    Check.raises(IllegalArgumentException.class, "~",
        () -> TermManager_mk_bv_value_uint64(tm, null, bv8, null,
                                             new BigInteger("18446744073709551615")),
        "2^64 - 1 on 8 bits");
    Check.raises(NPE, "BigInteger null",
        () -> TermManager_mk_bv_value_uint64(tm, null, bv64, null, null), "null BigInteger");

    // 64 bits to BigInteger: always non-negative.
    long o = new_Options__SWIG_0();
    Options_set__SWIG_3(o, null, 7, -1);  // time-limit-per
    Check.eq(new BigInteger("18446744073709551615"), Options_get(o, null, 7), "all ones");
    Options_set__SWIG_1(o, null, "time-limit-per", "9223372036854775808");
    Check.eq(new BigInteger("9223372036854775808"), Options_get(o, null, 7), "2^63");
    Options_set__SWIG_3(o, null, 1, 1);  // produce-models
    Check.eq(BigInteger.ONE, Options_get(o, null, 1), "Boolean option on");
    delete_Options(o);

    // A 0 target handle, as a proxy after delete() passes, is an exception.
    long term = TermManager_mk_true(tm, null);
    String deref = "Attempt to dereference null ";
    Object[][] nullTargets = {
      {"orvane::Term", (Check.Action) () -> Term_is_null(0, null)},
      {"orvane::Sort", (Check.Action) () -> Sort_bv_size(0, null)},
      {"orvane::Options", (Check.Action) () -> Options_lng(0, null, 0)},
      {"orvane::TermManager", (Check.Action) () -> TermManager_mk_true(0, null)},
      {"orvane::Orvane", (Check.Action) () -> Orvane_check_sat__SWIG_1(0, null)},
      {"orvane::Orvane", (Check.Action) () -> Orvane_assert_formula(0, null, term, null)},
      {"orvane::parser::Parser", (Check.Action) () -> Parser_parse_term(0, null, "true")},
      {"std::vector< int >", (Check.Action) () -> Vector_Int_doSize(0, null)},
      {"std::vector< orvane::Term >", (Check.Action) () -> Vector_Term_doAdd__SWIG_0(0, null, term, null)},
      {"std::unordered_map< orvane::Term,orvane::Term >",
       (Check.Action) () -> Map_TermTerm_sizeImpl(0, null)},
      {"std::unordered_map< orvane::Term,orvane::Term >::iterator",
       (Check.Action) () -> Map_TermTerm_Iterator_getKey(0, null)},
      {"orvane::Terminator", (Check.Action) () -> Terminator_terminate(0, null)},
    };
    for (Object[] c : nullTargets) {
      Check.raises(NPE, deref + c[0], (Check.Action) c[1], "0 target " + c[0]);
    }
    // Deleting 0 does nothing.
    delete_Term(0);
    delete_Sort(0);
    delete_Options(0);
    delete_Orvane(0);
    delete_Parser(0);
    delete_Terminator(0);
    delete_Vector_Term(0);
    delete_Map_TermTerm(0);
    delete_Map_TermTerm_Iterator(0);
    delete_TermManager(0);
    Check.ok(true, "delete of 0");
    delete_Term(term);
    delete_Sort(bv64);
    delete_Sort(bv8);
    delete_TermManager(tm);
    Check.done();
  }
}
