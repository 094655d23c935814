; For no x1, x3 does every y3 meet the bound. The instance over y3 solved
; from the literal (coefficient -26, even) is 2 * ((79 + 85*x1 + 58*x3) >> 1)
; plus the rest of the literal: left as products by the same constants,
; their cancelling was the SAT solver's to find, over 20 s.
; ARGS: -T 3000
; EXPECT: unsat
(set-logic BV)
(declare-fun x1 () (_ BitVec 32))
(declare-fun x3 () (_ BitVec 32))
(assert (forall ((y3 (_ BitVec 32))) (bvsge (bvadd (bvadd (bvmul (bvneg (_ bv26 32)) y3) (bvmul (bvneg (_ bv85 32)) x1)) (bvmul (bvneg (_ bv58 32)) x3)) (_ bv80 32))))
(check-sat)
