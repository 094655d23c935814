; Terms that fall back to their definitions inside checks with a level open
; and literals assumed: every answer needs the assertions of level 0
; (x, y < 1000), the lemmas of earlier checks, those of the open level and
; the assumed literals. 899 = 29 * 31.
; ARGS: --abstraction-value-limit=0
; EXPECT: unsat
; EXPECT: unsat
; EXPECT: unsat
; EXPECT: sat
; EXPECT: unsat
; EXPECT: unsat
; EXPECT: unsat
; EXPECT: sat
; EXPECT: sat
(set-logic QF_BV)
(declare-const x (_ BitVec 40))
(declare-const y (_ BitVec 40))
(declare-const a Bool)
(declare-const b Bool)
(declare-const c Bool)
(declare-const d Bool)
(assert (bvult x (_ bv1000 40)))
(assert (bvult y (_ bv1000 40)))
(assert (= a (bvult x y)))
(assert (= b (bvugt x (_ bv30 40))))
(assert (= c (bvugt x (_ bv31 40))))
(assert (= d (bvugt y (_ bv31 40))))
(push 1)
(assert (= (bvmul x y) (_ bv899 40)))
(assert (bvugt x (_ bv1 40)))
(assert (bvugt y (_ bv1 40)))
(check-sat-assuming (a b))
(check-sat-assuming (c))
(check-sat-assuming (d))
(check-sat-assuming (a))
(pop 1)
(push 1)
(assert (= (bvurem (_ bv899 40) x) (_ bv0 40)))
(assert (bvugt x (_ bv1 40)))
(assert (bvult x (_ bv29 40)))
(check-sat)
(pop 1)
(push 1)
(assert (= (bvudiv (_ bv899 40) y) (_ bv31 40)))
(assert (= (bvurem (_ bv899 40) y) (_ bv0 40)))
(assert (= (bvmul x y) (_ bv899 40)))
(check-sat-assuming ((not b) (not a)))
(check-sat-assuming (a))
(check-sat-assuming (b))
(pop 1)
(check-sat)
