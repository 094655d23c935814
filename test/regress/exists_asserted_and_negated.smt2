; The same existential asserted and negated, written out twice over its own
; variables: one term once the bound variables are renamed, so unsat at once.
; Each copy on its own would be instantiated against the other's skolem
; constants round after round (a 64-bit factoring query each time).
; ARGS: -T 2000
; EXPECT: unsat
; TIMEOUT: 20
(set-logic BV)
(declare-const n (_ BitVec 64))
(assert (exists ((v34 (_ BitVec 64)) (v35 (_ BitVec 64))) (and (bvugt v34 #x0000000000000001) (bvugt v35 #x0000000000000001) (= (bvmul v34 v35) n))))
(assert (not (exists ((v34 (_ BitVec 64)) (v35 (_ BitVec 64))) (and (bvugt v34 #x0000000000000001) (bvugt v35 #x0000000000000001) (= (bvmul v34 v35) n)))))
(check-sat)
