; The self-check of an interpolant (A and not I: a product of two 10-bit
; numbers is none of six primes) runs past the limit of the query that the
; check itself answered in time. A stopped check is inconclusive, not a
; failed one: the interpolant is printed, with a warning on stderr.
; ARGS: -T 1000 --check-interpolant
; EXPECT: unsat
; EXPECT-RE: \(.+\)
; TIMEOUT: 6
(set-option :produce-interpolants true)
(set-logic QF_BV)
(declare-const x (_ BitVec 22))
(declare-const y (_ BitVec 22))
(declare-const z (_ BitVec 22))
(assert (! (and (= z (bvmul x y)) (bvugt x #b0000000000000000000001) (bvugt y #b0000000000000000000001) (bvult x #b0000000000010000000000) (bvult y #b0000000000010000000000)) :named a))
(assert (! (or (= z #b0001100000000000011001) (= z #b0001100000000000011111) (= z #b0001100000000000101001) (= z #b0001100000000000110111) (= z #b0001100000000001000111) (= z #b0001100000000001010011)) :named b))
(check-sat)
(get-interpolant (a))
(exit)
