; The self-check of an interpolant (A and not I: a product of two 10-bit
; numbers is none of six primes) runs past the limit of the query that the
; check itself answered in time. A stopped check is inconclusive, not a
; failed one: the interpolant is printed, with a warning on stderr. The
; limit keeps ten times the headroom over the check and the interpolant
; (0.1 s and 0.3 s), so the self-check (2.3 s) is not always stopped; the
; stopped self-checks are tested with terminators in self_checks_test.
; ARGS: -T 3000 --check-interpolant
; SANITIZER-SKIP: the Debug build with the sanitizers takes 5 s for the
; interpolant, beyond a limit under which the self-check is ever stopped
; EXPECT: unsat
; EXPECT-RE: \(.+\)
; TIMEOUT: 40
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
