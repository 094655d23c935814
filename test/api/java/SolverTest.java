import static org.quinnet_lab.pelmora.solvers.orvane.api.OrvaneNativeJNI.*;

/** The solver and the parser. */
public class SolverTest {
  static final Class<?> NPE = NullPointerException.class;
  static final Class<?> IAE = IllegalArgumentException.class;
  static final int K_EQUAL = 6;
  static final int K_NOT = 9;
  static final int SAT = 10;
  static final int UNSAT = 20;

  static void solver(long tm) {
    long o = new_Options__SWIG_0();
    Options_set__SWIG_3(o, null, 1, 1);  // produce-models
    Options_set__SWIG_3(o, null, 3, 1);  // produce-unsat-assumptions
    Options_set__SWIG_3(o, null, 4, 1);  // produce-unsat-cores
    long s = new_Orvane__SWIG_0(tm, null, o, null);
    Check.raises(NPE, "orvane::TermManager & is null", () -> new_Orvane__SWIG_0(0, null, o, null),
        "null term manager");
    Check.raises(NPE, "orvane::Options const & is null", () -> new_Orvane__SWIG_0(tm, null, 0, null),
        "null options");
    long bv8 = TermManager_mk_bv_sort(tm, null, 8);
    long x = TermManager_mk_const(tm, null, bv8, null, "x");
    long one = TermManager_mk_bv_one(tm, null, bv8, null);
    long eq = TermManager_mk_term__SWIG_3(tm, null, K_EQUAL, x, null, one, null);
    long neq = TermManager_mk_term__SWIG_0(tm, null, K_NOT, eq, null);
    Orvane_assert_formula(s, null, eq, null);
    Check.raises(NPE, "orvane::Term const & is null", () -> Orvane_assert_formula(s, null, 0, null),
        "null formula");
    Check.eq(1, Vector_Term_doSize(Orvane_get_assertions(s, null), null), "nothing asserted by the failed call");
    Check.eq(SAT, Orvane_check_sat__SWIG_1(s, null), "sat");
    Check.ok(Term_is_bv_value_one(Orvane_get_value(s, null, x, null), null), "model value");
    long assumptions = new_Vector_Term__SWIG_2(1, neq, null);
    Check.eq(UNSAT, Orvane_check_sat__SWIG_0(s, null, assumptions, null), "unsat under assumption");
    Check.eq(1, Vector_Term_doSize(Orvane_get_unsat_assumptions(s, null), null), "failed assumptions");
    Check.ok(Vector_Term_doSize(Orvane_get_unsat_core(s, null), null) >= 1, "unsat core");
    Check.raises(NPE, "std::vector< orvane::Term > const & is null",
        () -> Orvane_check_sat__SWIG_0(s, null, 0, null), "null assumptions");
    // Level counts keep their low 32 bits: 2^32 + 1 is one level, 2^32 none.
    Orvane_push(s, null, (1L << 32) + 1);
    Orvane_assert_formula(s, null, neq, null);
    Check.eq(UNSAT, Orvane_check_sat__SWIG_1(s, null), "unsat in the pushed level");
    Orvane_pop(s, null, 1);
    Check.eq(SAT, Orvane_check_sat__SWIG_1(s, null), "sat after pop");
    Orvane_push(s, null, 1L << 32);
    Check.raises(IAE, "~", () -> Orvane_pop(s, null, 1), "2^32 pushed no level");
    long simp = Orvane_simplify(s, null, eq, null);
    Check.ok(simp != 0, "simplify");
    Check.ok(Orvane_print_formula(s, null).contains("x"), "print formula");
    Check.eq(tm, Orvane_term_mgr(s, null), "the solver's term manager");
    Check.eq(Orvane_term_mgr(s, null), Orvane_term_mgr(s, null), "the same address twice");
    Check.raises(NPE, "std::vector< orvane::Term > const & is null",
        () -> Orvane_get_interpolant(s, null, 0, null), "null A");
    Check.raises(NPE, "std::vector< std::vector< orvane::Term > > const & is null",
        () -> Orvane_get_interpolants(s, null, 0, null), "null partitions");
    Check.raises(IAE, "~", () -> Orvane_get_interpolant(s, null, assumptions, null),
        "interpolant without unsat answer");
    delete_Orvane(s);
    long s2 = new_Orvane__SWIG_1(tm, null);
    Check.eq(SAT, Orvane_check_sat__SWIG_1(s2, null), "default options");
    delete_Orvane(s2);
    delete_Options(o);
  }

  static void parser(long tm) {
    long o = new_Options__SWIG_0();
    long p = new_Parser__SWIG_1(tm, null, o, null);
    Check.raises(IAE, "~not yet initialized", () -> Parser_orvane(p, null), "no solver yet");
    Parser_parse__SWIG_0(p, null,
        "(declare-const a (_ BitVec 8))(assert (= a #x01))(check-sat)", false, false);
    long h1 = Parser_orvane(p, null);
    long h2 = Parser_orvane(p, null);
    Check.ok(h1 != h2, "two handles of one solver");
    Check.eq(Orvane_term_mgr(h1, null), Orvane_term_mgr(h2, null), "same solver");
    Check.eq(SAT, Orvane_check_sat__SWIG_1(h1, null), "the parser's solver");
    delete_Orvane(h1);
    delete_Orvane(h2);
    long a = Parser_parse_term(p, null, "(bvadd a a)");
    Check.ok(Term_num_children(a, null) == 2, "parse term after the handles are gone");
    Check.eq(4, Sort_bv_size(Parser_parse_sort(p, null, "(_ BitVec 4)"), null), "parse sort");
    Check.eq(1, Vector_Term_doSize(Parser_get_declared_funs(p, null), null), "declared funs");
    Check.eq(0, Vector_Sort_doSize(Parser_get_declared_sorts(p, null), null), "declared sorts");
    Check.raises(NPE, "null string", () -> Parser_parse__SWIG_2(p, null, null), "null input");
    Check.raises(IAE, "~must not be an empty string", () -> Parser_parse__SWIG_1(p, null, "", false), "empty input");
    Check.raises(IAE, "~", () -> Parser_parse__SWIG_0(p, null, "(assert", false, false), "parse error");
    Check.raises(IAE, "~parser in unsafe state after parse error",
        () -> Parser_parse__SWIG_0(p, null, "(check-sat)", false, false), "unsafe state");
    // The parser's solver outlives the parser behind its handle.
    long h3 = Parser_orvane(p, null);
    delete_Parser(p);
    Check.eq(SAT, Orvane_check_sat__SWIG_1(h3, null), "solver after its parser");
    delete_Orvane(h3);

    long b = new_Parser__SWIG_0(tm, null, o, null, "btor2");
    long hb = Parser_orvane(b, null);
    Check.ok(hb != 0, "a BTOR2 parser has its solver at once");
    delete_Orvane(hb);
    delete_Parser(b);
    Check.raises(NPE, "null string", () -> new_Parser__SWIG_0(tm, null, o, null, null), "null language");
    Check.raises(NPE, "orvane::Options & is null", () -> new_Parser__SWIG_1(tm, null, 0, null),
        "null options");
    Check.raises(NPE, "orvane::TermManager & is null", () -> new_Parser__SWIG_1(0, null, o, null),
        "null term manager");
    delete_Options(o);
  }

  public static void main(String[] args) {
    long tm = new_TermManager();
    solver(tm);
    parser(tm);
    Check.done();
  }
}
