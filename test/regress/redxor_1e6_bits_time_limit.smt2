; The reduction of a 1000000-bit term stops at the limit in rewriting, in
; the skeleton pass and in bit-blasting.
; ARGS: -T 500 -M 500
; TIMEOUT: 7
; EXPECT: unknown
(set-logic QF_BV)
(declare-const x (_ BitVec 1000000))
(assert (= (bvredxor x) #b1))
(check-sat)
