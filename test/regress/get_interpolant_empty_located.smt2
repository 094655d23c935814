; An interpolant of no A formulas is refused where the command stands,
; without the interface's C++ signature.
; EXPECT: unsat
; EXPECT: (error "get_interpolant_empty_located.smt2:9:14: expected non-empty set of A formulas as argument to get-interpolant")
; EXIT: 1
(set-option :produce-interpolants true)
(declare-const a Bool)
(assert (and a (not a)))
(check-sat) (get-interpolant ())
