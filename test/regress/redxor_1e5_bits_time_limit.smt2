; The reduction of a 100000-bit term stops at the limit in rewriting, in
; the skeleton pass and in bit-blasting.
; ARGS: -T 500 -M 500
; TIMEOUT: 8
; EXPECT: unknown
(set-logic QF_BV)
(declare-const x (_ BitVec 100000))
(assert (= (bvredxor x) #b1))
(check-sat)
