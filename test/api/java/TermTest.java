import static org.quinnet_lab.pelmora.solvers.orvane.api.OrvaneNativeJNI.*;

import java.math.BigInteger;

/** Option sets, terms, sorts and the term manager. */
public class TermTest {
  static final Class<?> NPE = NullPointerException.class;
  static final Class<?> IAE = IllegalArgumentException.class;
  static final int K_EQUAL = 6;
  static final int K_NOT = 9;
  static final int K_BV_ADD = 19;
  static final int K_BV_MUL = 26;
  static final int K_BV_EXTRACT = 63;
  static final int K_BV_ZERO_EXTEND = 68;

  static void options() {
    long o = new_Options__SWIG_0();
    Check.ok(Options_is_valid(o, null, "produce-models") && Options_is_valid(o, null, "m"),
        "long and short names");
    Check.raises(NPE, "null string", () -> Options_is_valid(o, null, null), "null name");
    Check.ok(Options_is_bool(o, null, 1) && Options_is_numeric(o, null, 0)
        && Options_is_mode(o, null, 10) && Options_is_str(o, null, 14), "kinds");
    Check.eq(null, Options_shrt(o, null, 2), "no short name");
    Check.eq("produce-interpolants", Options_lng(o, null, 2), "long name");
    Check.eq("m", Options_shrt(o, null, 1), "short name");
    Check.ok(Options_description(o, null, 1).length() > 0, "description");
    long modes = Options_modes(o, null, 12);
    Check.ok(Vector_String_doSize(modes, null) > 0, "mode names");
    delete_Vector_String(modes);
    Check.eq(14, Options_option(o, null, "write-cnf"), "option of a name");
    Check.raises(IAE, "~invalid option 'nope'", () -> Options_option(o, null, "nope"), "unknown name");
    Check.raises(NPE, "null string", () -> Options_option(o, null, null), "null option name");
    Check.raises(IAE, "~invalid option number '1000'", () -> Options_is_bool(o, null, 1000),
        "bad option number");
    Check.raises(IAE, "~invalid option value, expected value <= 3",
        () -> Options_set__SWIG_3(o, null, 0, -1), "-1 on a small maximum");
    Check.raises(NPE, "null string", () -> Options_set__SWIG_1(o, null, null, null), "null name first");
    Check.raises(IAE, "~expected Boolean or numeric option", () -> Options_get(o, null, 10),
        "get of a mode option");
    Options_set__SWIG_0(o, null, 14, "out.cnf");
    Check.eq("out.cnf", Options_get_str(o, null, 14), "string option");
    Options_set__SWIG_1(o, null, "bv-solver", "prop");
    Check.eq("prop", Options_get_mode(o, null, 10), "mode option");
    long argv = new_Vector_String__SWIG_0();
    Vector_String_doAdd__SWIG_0(argv, null, "--rewrite-level=1");
    Options_set__SWIG_2(o, null, argv, null);
    Check.eq(BigInteger.ONE, Options_get(o, null, 11), "command-line arguments");
    Check.raises(NPE, "std::vector< std::string > const & is null",
        () -> Options_set__SWIG_2(o, null, 0, null), "null arguments");
    long copy = new_Options__SWIG_1(o, null);
    Options_set__SWIG_3(o, null, 11, 2);
    Check.eq(BigInteger.ONE, Options_get(copy, null, 11), "copies are deep");
    Check.raises(NPE, "orvane::Options const & is null", () -> new_Options__SWIG_1(0, null),
        "null copy source");
    delete_Vector_String(argv);
    delete_Options(copy);
    delete_Options(o);
  }

  static void terms(long tm) {
    long bv8 = TermManager_mk_bv_sort(tm, null, 8);
    long nul = new_Term();
    Check.ok(Term_is_null(nul, null) && !Term_is_value(nul, null), "null term predicates");
    Check.raises(IAE, "~expected non-null object", () -> Term_kind(nul, null), "kind of null");
    Check.raises(IAE, "~expected non-null object", () -> Term_symbol(nul, null), "symbol of null");
    long nul2 = new_Term();
    Check.ok(Term_isEqual(nul, null, nul2, null), "two null terms are equal");
    Check.raises(NPE, "Attempt to dereference null orvane::Term",
        () -> Term_isEqual(nul, null, 0, null), "by-value null");

    String[][] symbols = {{"|a b|", "a b"}, {"||x||", "|x|"}, {"|", ""}, {"a|", "a|"}, {"", ""}};
    for (String[] s : symbols) {
      long c = TermManager_mk_const(tm, null, bv8, null, s[0]);
      Check.eq(s[1], Term_symbol(c, null), "symbol " + s[0]);
      delete_Term(c);
    }
    Check.raises(NPE, "null string", () -> TermManager_mk_const(tm, null, bv8, null, null),
        "null symbol");
    long x = TermManager_mk_const(tm, null, bv8, null, "x");
    long y = TermManager_mk_var(tm, null, bv8, null, "y");
    Check.ok(Term_is_const(x, null) && Term_is_variable(y, null), "const and var");
    long sum = TermManager_mk_term__SWIG_3(tm, null, K_BV_ADD, x, null, x, null);
    Check.eq(2L, Term_num_children(sum, null), "children");
    long ch = Term_children(sum, null);
    Check.eq(2, Vector_Term_doSize(ch, null), "children vector");
    delete_Vector_Term(ch);
    long c1 = Term_get(sum, null, 1);
    Check.ok(Term_isEqual(c1, null, x, null), "child 1");
    Check.raises(IAE, "~index '2' is greater than number of children",
        () -> Term_get(sum, null, 2), "child 2");
    Check.raises(NPE, "orvane::Term const & is null",
        () -> TermManager_mk_term__SWIG_3(tm, null, K_BV_ADD, x, null, 0, null), "null second arg");
    long ext = TermManager_mk_term__SWIG_2(tm, null, K_BV_EXTRACT, x, null, 5, 2);
    Check.eq(2L, Term_num_indices(ext, null), "indices");
    long idx = Term_indices(ext, null);
    Check.eq(5, Vector_Int_doGet(idx, null, 0), "index 0");
    Check.eq(2, Vector_Int_doGet(idx, null, 1), "index 1");
    delete_Vector_Int(idx);
    Check.raises(IAE, "~", () -> TermManager_mk_term__SWIG_1(tm, null, K_BV_ZERO_EXTEND, x, null, -1),
        "index -1 is 2^64 - 1");
    long args = new_Vector_Term__SWIG_2(2, x, null);
    long ints = new_Vector_Int__SWIG_0();
    long prod = TermManager_mk_term__SWIG_7(tm, null, K_BV_MUL, args, null, ints, null);
    Check.eq(K_BV_MUL, Term_kind(prod, null), "mk_term from vectors");
    Check.raises(NPE, "std::vector< int > const & is null",
        () -> TermManager_mk_term__SWIG_7(tm, null, K_BV_MUL, args, null, 0, null), "null indices");
    long one = new_Vector_Term__SWIG_2(1, x, null);
    long ij = new_Vector_Int__SWIG_0();
    Vector_Int_doAdd__SWIG_0(ij, null, 5);
    Vector_Int_doAdd__SWIG_0(ij, null, 2);
    long ext2 = TermManager_mk_term__SWIG_7(tm, null, K_BV_EXTRACT, one, null, ij, null);
    Check.ok(Term_isEqual(ext2, null, ext, null), "indices from a vector");
    long minus = new_Vector_Int__SWIG_2(1, -1);
    Check.raises(IAE, "~", () -> TermManager_mk_term__SWIG_7(tm, null, K_BV_ZERO_EXTEND, one, null, minus, null),
        "vector index -1 is 2^64 - 1");

    long v5 = TermManager_mk_bv_value__SWIG_1(tm, null, TermManager_mk_bv_sort(tm, null, 3), null, "101");
    Check.eq("101", Term_to_bv(v5, null), "binary digits");
    Check.eq("#b101", Term_toString__SWIG_1(v5, null), "base 2 text");
    Check.eq("(_ bv5 3)", Term_toString__SWIG_0(v5, null, (short) 266), "base 266 is 10");
    Check.raises(IAE, "~", () -> TermManager_mk_bv_value__SWIG_1(tm, null, bv8, null, "5"),
        "digit 5 in base 2");
    long hex = TermManager_mk_bv_value__SWIG_0(tm, null, bv8, null, "ff", (short) 272);
    Check.ok(Term_is_bv_value_ones(hex, null), "base 272 is 16");
    long neg = TermManager_mk_bv_value_int64(tm, null, bv8, null, -128);
    Check.ok(Term_is_bv_value_min_signed(neg, null), "int64 value");
    Check.raises(IAE, "~", () -> Term_to_bool(neg, null), "to_bool of a bit-vector");
    long t = TermManager_mk_true(tm, null);
    Check.ok(Term_to_bool(t, null) && Term_is_true(t, null), "true");
    long rm = TermManager_mk_rm_value(tm, null, 4);
    Check.ok(Term_to_rm(rm, null) == 4 && Term_is_rm_value_rtz(rm, null), "rounding mode");
    Check.raises(IAE, "~invalid rounding mode number '5'",
        () -> TermManager_mk_rm_value(tm, null, 5), "mode 5");
    long f32 = TermManager_mk_fp_sort(tm, null, 8, 24);
    long half = TermManager_mk_fp_value__SWIG_1(tm, null, f32, null, rm, null, "0.5");
    Check.eq("1/2", Term_fp_value_to_real_str(half, null), "real text");
    long third = TermManager_mk_fp_value__SWIG_2(tm, null, f32, null, rm, null, "1", "3");
    Check.ok(Term_is_value(third, null), "fraction");
    Check.ok(Term_is_fp_value_nan(TermManager_mk_fp_nan(tm, null, f32, null), null), "nan");
    Check.eq(Term_hashCode(x, null), Term_hashCode(x, null), "hash");
    Check.ok(Term_id(x, null) != Term_id(sum, null), "ids");

    // Substitution, in one term and in place in a list.
    long map = new_Map_TermTerm__SWIG_0();
    long zero = TermManager_mk_bv_zero(tm, null, bv8, null);
    Map_TermTerm_putUnchecked(map, null, x, null, zero, null);
    long sub = TermManager_substitute_term(tm, null, sum, null, map, null);
    Check.ok(Term_is_bv_value_zero(Term_get(sub, null, 0), null) || Term_is_value(sub, null),
        "substituted");
    long list = new_Vector_Term__SWIG_2(2, x, null);
    TermManager_substitute_terms(tm, null, list, null, map, null);
    Check.ok(Term_isEqual(Vector_Term_doGet(list, null, 1), null, zero, null), "in place");
    Check.raises(NPE, "std::vector< orvane::Term > & is null",
        () -> TermManager_substitute_terms(tm, null, 0, null, map, null), "null list");
    Check.raises(NPE, "std::unordered_map< orvane::Term,orvane::Term > const & is null",
        () -> TermManager_substitute_term(tm, null, sum, null, 0, null), "null map");
  }

  static void sorts(long tm) {
    long bv64 = TermManager_mk_bv_sort(tm, null, 64);
    Check.eq(64, Sort_bv_size(bv64, null), "width");
    Check.raises(IAE, "~", () -> TermManager_mk_bv_sort(tm, null, 0), "width 0");
    long bool = TermManager_mk_bool_sort(tm, null);
    Check.raises(IAE, "~expected bit-vector sort", () -> Sort_bv_size(bool, null), "bv_size of bool");
    long nul = new_Sort();
    Check.ok(Sort_is_null(nul, null) && !Sort_isEqual(nul, null, bv64, null), "null sort");
    Check.raises(IAE, "~expected non-null sort", () -> Sort_hashCode(nul, null), "hash of null");
    Check.raises(NPE, "Attempt to dereference null orvane::Sort",
        () -> Sort_isEqual(bv64, null, 0, null), "by-value null");
    long arr = TermManager_mk_array_sort(tm, null, bv64, null, bool, null);
    Check.ok(Sort_is_array(arr, null)
        && Sort_isEqual(Sort_array_index(arr, null), null, bv64, null)
        && Sort_is_bool(Sort_array_element(arr, null), null), "array sort");
    long dom = new_Vector_Sort__SWIG_2(2, bv64, null);
    long fun = TermManager_mk_fun_sort(tm, null, dom, null, bool, null);
    Check.ok(Sort_is_fun(fun, null) && Sort_fun_arity(fun, null) == 2
        && Sort_is_bool(Sort_fun_codomain(fun, null), null)
        && Vector_Sort_doSize(Sort_fun_domain(fun, null), null) == 2, "function sort");
    Check.raises(NPE, "std::vector< orvane::Sort > const & is null",
        () -> TermManager_mk_fun_sort(tm, null, 0, null, bool, null), "null domain");
    long fp = TermManager_mk_fp_sort(tm, null, 5, 11);
    Check.ok(Sort_is_fp(fp, null) && Sort_fp_exp_size(fp, null) == 5
        && Sort_fp_sig_size(fp, null) == 11, "fp sort");
    Check.eq("(_ BitVec 64)", Sort_toString(bv64, null), "sort text");
    Check.ok(Sort_id(bv64, null) != Sort_id(bool, null), "sort ids");
    Check.eq(Sort_hashCode(bv64, null), Sort_hashCode(bv64, null), "sort hash");
    long tr = TermManager_mk_true(tm, null);
    Check.ok(Sort_is_bool(Term_sort(tr, null), null), "term sort");
    long ca = TermManager_mk_const_array(tm, null, arr, null, tr, null);
    Check.eq(1, Term_kind(ca, null), "const array");
  }

  interface Pred {
    boolean is(long t);
  }

  /** Each value constructor answers exactly its own predicate. */
  static void values(long tm) {
    long bv8 = TermManager_mk_bv_sort(tm, null, 8);
    long f16 = TermManager_mk_fp_sort(tm, null, 5, 11);
    long[] values = {
      TermManager_mk_true(tm, null), TermManager_mk_false(tm, null),
      TermManager_mk_bv_zero(tm, null, bv8, null), TermManager_mk_bv_one(tm, null, bv8, null),
      TermManager_mk_bv_ones(tm, null, bv8, null), TermManager_mk_bv_min_signed(tm, null, bv8, null),
      TermManager_mk_bv_max_signed(tm, null, bv8, null),
      TermManager_mk_fp_pos_zero(tm, null, f16, null), TermManager_mk_fp_neg_zero(tm, null, f16, null),
      TermManager_mk_fp_pos_inf(tm, null, f16, null), TermManager_mk_fp_neg_inf(tm, null, f16, null),
      TermManager_mk_fp_nan(tm, null, f16, null),
      TermManager_mk_rm_value(tm, null, 1), TermManager_mk_rm_value(tm, null, 0),
      TermManager_mk_rm_value(tm, null, 2), TermManager_mk_rm_value(tm, null, 3),
      TermManager_mk_rm_value(tm, null, 4),
    };
    Pred[] preds = {
      t -> Term_is_true(t, null), t -> Term_is_false(t, null),
      t -> Term_is_bv_value_zero(t, null), t -> Term_is_bv_value_one(t, null),
      t -> Term_is_bv_value_ones(t, null), t -> Term_is_bv_value_min_signed(t, null),
      t -> Term_is_bv_value_max_signed(t, null),
      t -> Term_is_fp_value_pos_zero(t, null), t -> Term_is_fp_value_neg_zero(t, null),
      t -> Term_is_fp_value_pos_inf(t, null), t -> Term_is_fp_value_neg_inf(t, null),
      t -> Term_is_fp_value_nan(t, null),
      t -> Term_is_rm_value_rna(t, null), t -> Term_is_rm_value_rne(t, null),
      t -> Term_is_rm_value_rtn(t, null), t -> Term_is_rm_value_rtp(t, null),
      t -> Term_is_rm_value_rtz(t, null),
    };
    for (int v = 0; v < values.length; ++v) {
      Check.ok(Term_is_value(values[v], null), "value " + v);
      for (int p = 0; p < preds.length; ++p) {
        Check.eq(v == p, preds[p].is(values[v]), "value " + v + ", predicate " + p);
      }
    }
    Check.ok(Sort_is_bv(bv8, null) && !Sort_is_rm(bv8, null)
        && Sort_is_rm(Term_sort(values[12], null), null), "bv and rm sorts");
    // The IEEE fields of +0, and conversions with indices through the overloads.
    long b1 = TermManager_mk_bv_zero(tm, null, TermManager_mk_bv_sort(tm, null, 1), null);
    long b5 = TermManager_mk_bv_zero(tm, null, TermManager_mk_bv_sort(tm, null, 5), null);
    long b10 = TermManager_mk_bv_zero(tm, null, TermManager_mk_bv_sort(tm, null, 10), null);
    long fields = TermManager_mk_fp_value__SWIG_0(tm, null, b1, null, b5, null, b10, null);
    Check.ok(Term_isEqual(fields, null, values[7], null), "fp value of its fields");
    long rne = values[13];
    long toFp = TermManager_mk_term__SWIG_5(tm, null, 96, rne, null, values[3], null, 5, 11);
    Check.ok(Sort_fp_exp_size(Term_sort(toFp, null), null) == 5, "to_fp of a signed bit-vector");
    long toSbv = TermManager_mk_term__SWIG_4(tm, null, 98, rne, null, toFp, null, 8);
    Check.eq(8, Sort_bv_size(Term_sort(toSbv, null), null), "fp.to_sbv");
    long ite = TermManager_mk_term__SWIG_6(tm, null, 12, values[0], null, values[2], null, values[3], null);
    Check.eq(12, Term_kind(ite, null), "ite");
  }

  public static void main(String[] args) {
    options();
    long tm = new_TermManager();
    terms(tm);
    sorts(tm);
    values(tm);
    // Handles not deleted here belong to this short-lived process.
    Check.done();
  }
}
