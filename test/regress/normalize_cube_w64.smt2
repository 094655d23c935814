; (a+b)^3 against its expansion: the sum left below a product after one
; distribution is distributed too.
; ARGS: --time-limit-per=10000
; EXPECT: unsat
; TIMEOUT: 30
(set-logic QF_BV)
(declare-const a (_ BitVec 64))
(declare-const b (_ BitVec 64))
(assert (not (= (bvmul (bvmul (bvadd a b) (bvadd a b)) (bvadd a b)) (bvadd (bvadd (bvadd (bvmul (bvmul a a) a) (bvmul (_ bv3 64) (bvmul (bvmul a a) b))) (bvmul (_ bv3 64) (bvmul (bvmul a b) b))) (bvmul (bvmul b b) b)))))
(check-sat)
