; Four alternations over 32-bit linear literals, prenex. The innermost
; exists y1_5 is met by an equality whose coefficient of y1_5 is even:
; instances over counterexample values refuted one value of x3_4 each,
; those over the term solved from the equality refute them all at once.
; ARGS: -T 5000
; EXPECT: sat
; TIMEOUT: 30
(set-logic BV)
(declare-fun x1 () (_ BitVec 32))
(declare-fun x2 () (_ BitVec 32))
(declare-fun x3 () (_ BitVec 32))
(declare-fun y1 () (_ BitVec 32))
(declare-fun y2 () (_ BitVec 32))
(declare-fun y3 () (_ BitVec 32))
(assert (forall ((x2_1 (_ BitVec 32)) (y3_2 (_ BitVec 32))) (exists ((x2_3 (_ BitVec 32))) (forall ((x3_4 (_ BitVec 32))) (exists ((y1_5 (_ BitVec 32)) (x1_6 (_ BitVec 32))) (or (bvsge (bvadd (bvadd (bvmul (bvneg (_ bv58 32)) x2_1) (bvmul (bvneg (_ bv25 32)) y1)) (bvmul (_ bv13 32) y2)) (_ bv60 32)) (bvsge (bvadd (bvmul (_ bv65 32) x2_1) (bvmul (_ bv39 32) y3_2)) (_ bv26 32)) (or (bvslt (bvadd (bvmul (_ bv21 32) y1) (bvmul (_ bv74 32) x2_3)) (_ bv81 32)) (bvslt (bvadd (bvadd (bvmul (bvneg (_ bv77 32)) y1) (bvmul (bvneg (_ bv100 32)) y3_2)) (bvmul (bvneg (_ bv95 32)) x2_3)) (bvneg (_ bv49 32))) (bvsge (bvadd (bvadd (bvmul (bvneg (_ bv86 32)) x3) (bvmul (bvneg (_ bv59 32)) y3_2)) (bvmul (_ bv80 32) y2)) (bvneg (_ bv12 32))) (or (= (bvadd (bvadd (bvmul (bvneg (_ bv37 32)) x2_3) (bvmul (bvneg (_ bv50 32)) y1_5)) (bvmul (bvneg (_ bv27 32)) x3_4)) (bvmul (bvneg (_ bv7 32)) x3_4)) (bvsle (bvadd (bvmul (bvneg (_ bv48 32)) y3_2) (bvmul (bvneg (_ bv74 32)) y1)) (_ bv37 32)) (bvsge (bvmul (_ bv92 32) x3_4) (_ bv26 32)))) (bvsgt (bvadd (bvadd (bvmul (bvneg (_ bv16 32)) x2_1) (bvmul (bvneg (_ bv94 32)) y3_2)) (bvmul (bvneg (_ bv6 32)) x1)) (bvneg (_ bv22 32)))))))))
(check-sat)
(exit)
