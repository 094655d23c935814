; A ranking function w for i -> i - 6 (i > 6) over 65-bit products, with
; unsat cores (no preprocessing that fixes values). Counterexamples over the
; candidate's own values only ruled out that candidate and led to one whose
; forall the unrestricted query did not refute within the limit; over the
; formula's literals first, the instances constrain w itself.
; ARGS: --produce-unsat-cores -T 5000
; EXPECT: sat
; TIMEOUT: 20
(set-logic BV)
(assert (exists ((w (_ BitVec 32)))
  (forall ((before (_ BitVec 32)) (i (_ BitVec 32)) (after (_ BitVec 32)))
    (=> (and (= before i) (bvugt i (_ bv6 32)) (= after (bvsub i (_ bv6 32))))
        (bvslt (bvmul ((_ sign_extend 33) w) ((_ zero_extend 33) after))
               (bvmul ((_ sign_extend 33) w) ((_ zero_extend 33) before)))))))
(check-sat)
