; Two 8-bit numbers x < y (unsigned), x ending in 0101 in binary, whose sum
; is 100 and whose product is at least 32 and below 100. Both wrap modulo
; 256: the only answer is 117 + 239 = 356, which is 100, and
; 117 * 239 = 27963, which is 59 (without the bound 32 the pairs 37, 63 and
; 165, 191 would do too, with product 27).
; With y below 16, or with x above 240, there is no solution.
(set-logic QF_BV)
(set-option :produce-models true)
(declare-const x (_ BitVec 8))
(declare-const y (_ BitVec 8))
(assert (= (bvadd x y) #x64))
(assert (bvult x y))
(assert (= (bvand x #x0f) #x05))
(assert (bvult (bvmul x y) #x64))
(assert (bvuge (bvmul x y) #x20))
(check-sat)
(get-value (x y (bvadd x y) (bvmul x y)))
(push 1)
(assert (bvult y #x10))
(check-sat)
(pop 1)
(check-sat-assuming ((bvugt x #xf0)))
(exit)
