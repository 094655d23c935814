; A named assertion in the core of a plain contradiction.
; EXPECT: unsat
; EXPECT: (a)
(set-option :produce-unsat-cores true)
(set-logic QF_BV)
(declare-const x (_ BitVec 4))
(assert (! (bvult x #x0) :named a))
(assert (= x #x3))
(check-sat)
(get-unsat-core)
