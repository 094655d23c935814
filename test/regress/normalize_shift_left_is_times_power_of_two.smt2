; Inside a product, x << s is x * 2^s: with x = y = 1 and s = 2 the left
; side is 4 and the right side 2. Read as x * s, the two sides became one
; normal form and the answer sat.
; EXPECT: unsat
; TIMEOUT: 10
(set-logic QF_BV)
(declare-const x (_ BitVec 8))
(declare-const y (_ BitVec 8))
(declare-const s (_ BitVec 8))
(assert (= (bvmul (bvshl x s) y) (bvmul y x s)))
(assert (= (bvor x y) #x01))
(assert (= (bvand x y) #x01))
(assert (bvult #x01 s))
(assert (bvult s #x03))
(check-sat)
