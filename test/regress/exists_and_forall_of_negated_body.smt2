; An existential and the forall of its negated body, each over its own
; variables of the same names: after rewriting both are one forall, so the
; formula is unsat at once. Apart, each instance over the other's skolem
; constants repeated an earlier one and the check gave up with unknown.
; ARGS: -T 2000
; EXPECT: unsat
; TIMEOUT: 20
(set-logic BV)
(declare-fun x () (_ BitVec 32))
(declare-fun y () (_ BitVec 32))
(assert (not (or (exists ((a (_ BitVec 32)) (b (_ BitVec 32))) (= (bvneg (bvadd (bvmul #x00000002 a) x)) (bvadd (bvmul #x00000002 b) y #xffffffff)))
  (forall ((a (_ BitVec 32)) (b (_ BitVec 32))) (not (= (bvneg (bvadd (bvmul #x00000002 a) x)) (bvadd (bvmul #x00000002 b) y #xffffffff)))))))
(check-sat)
