; x*(c-d) against c*x - d*x: not d inside a product reads -d-1, and the
; sum left by the common factor is normalized again.
; ARGS: --time-limit-per=10000
; EXPECT: unsat
; TIMEOUT: 30
(set-logic QF_BV)
(declare-const x (_ BitVec 64))
(declare-const c (_ BitVec 64))
(declare-const d (_ BitVec 64))
(assert (not (= (bvmul x (bvsub c d)) (bvsub (bvmul c x) (bvmul d x)))))
(check-sat)
