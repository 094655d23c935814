; A ranking function c * i for a loop that counts i up to two 16-bit
; bounds. The only 16-bit value of the formula is 0, so no counterexample
; has every variable at a value of the formula. With the inner variables
; free and old still at one, one has i at the value of c, and its instance
; is over c. Over arbitrary values instead, the next candidate for c made
; the query a multiplication identity hard to refute.
; ARGS: -T 5000
; EXPECT: sat
; TIMEOUT: 30
(set-logic BV)
(assert (exists ((c (_ BitVec 32)))
  (forall ((old (_ BitVec 32)) (n (_ BitVec 16)) (i (_ BitVec 32)) (m (_ BitVec 16)) (new (_ BitVec 32)))
    (=> (and (= old i) (bvult i ((_ zero_extend 16) n)) (bvult i ((_ zero_extend 16) m)) (= new (bvadd i (_ bv1 32))))
        (bvslt (bvmul ((_ sign_extend 33) c) ((_ zero_extend 33) new))
               (bvmul ((_ sign_extend 33) c) ((_ zero_extend 33) old)))))))
(check-sat)
