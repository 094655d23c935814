; A ranking function c for x -> x - 1 (x /= 0) over 65-bit products.
; Counterexamples are first looked for over the values of the formula's own
; terms; an arbitrary counterexample (a dense 32-bit value) gave instances
; over which the next check did not end within the limit. The check takes
; about 3 s; the limit keeps ten times that.
; ARGS: -T 40000
; EXPECT: sat
; TIMEOUT: 60
(set-logic BV)
(assert (exists ((c (_ BitVec 32))) (forall ((x (_ BitVec 32))) (=> (not (= x #x00000000)) (bvslt (bvmul ((_ sign_extend 33) c) ((_ zero_extend 33) (bvadd x #xffffffff))) (bvmul ((_ sign_extend 33) c) ((_ zero_extend 33) x)))))))
(check-sat)
