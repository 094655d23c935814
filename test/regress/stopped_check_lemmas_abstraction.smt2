; The default engine with abstraction: a check stopped while registering
; the refinement lemmas, then the same check again. 65521 is prime, so the
; product of two factors in (1, 65536) never equals it.
; ARGS: --time-limit-per=1000
; EXPECT-RE: (unknown|unsat)
; EXPECT-RE: (unknown|unsat)
(set-logic QF_BV)
(declare-const x (_ BitVec 512))
(declare-const y (_ BitVec 512))
(assert (bvult (_ bv1 512) x))
(assert (bvult x (_ bv65536 512)))
(assert (bvult (_ bv1 512) y))
(assert (bvult y (_ bv65536 512)))
(assert (= (bvmul x y) (_ bv65521 512)))
(check-sat)
(check-sat)
