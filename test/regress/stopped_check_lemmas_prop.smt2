; Checks stopped while the lemmas of a round were registered must not lose
; them: the system is unsat (already modulo 2^8), so no check may answer sat.
; ARGS: --bv-solver prop -T 300
; EXPECT-RE: (unknown|unsat)
; EXPECT-RE: (unknown|unsat)
; EXPECT-RE: (unknown|unsat)
(set-logic QF_BV)
(declare-const x (_ BitVec 512))
(declare-const y (_ BitVec 512))
(declare-const z (_ BitVec 512))
(assert (= (bvadd (bvmul (_ bv3 512) x) (bvadd (bvmul (_ bv5 512) y) (bvmul (_ bv7 512) z))) (_ bv11 512)))
(assert (= (bvadd (bvmul (_ bv13 512) x) (bvadd (bvmul (_ bv17 512) y) (bvmul (_ bv19 512) z))) (_ bv23 512)))
(assert (= (bvadd (bvmul (_ bv29 512) x) (bvadd (bvmul (_ bv31 512) y) (bvmul (_ bv37 512) z))) (_ bv41 512)))
(check-sat)
(check-sat)
(check-sat)
