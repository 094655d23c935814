; With interpolants, a check only records the proof; the replay waits for
; an interpolant, and then follows only the chains the refutation needs.
; This check took seconds of replay in the check itself (abstraction off:
; with it the floating-point lemma is not needed).
; ARGS: -T 5000 -M 200 --no-abstraction --check-interpolant
; TIMEOUT: 10
; SANITIZER-SKIP: building the interpolant holds the memory limit, and the
; sanitizer's own resident memory stays above 200 MB.
; EXPECT: unsat
; EXPECT-RE: ^\(.*c.*\)$
(set-option :produce-interpolants true)
(declare-const v2 (_ BitVec 65))
(declare-const c (_ BitVec 65))
(assert (! (= c ((_ fp.to_ubv 65) RTN ((_ to_fp 2 3) RNE 0.5))) :named a))
(assert (bvsmulo c ((_ rotate_right 9) v2)))
(check-sat)
(get-interpolant (a))
