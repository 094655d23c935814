; A prenex chain of seven alternating quantifier blocks over 32-bit linear
; literals. Each counterexample query below the first forall has
; quantifiers inside; asked once per stage of the counterexample
; restriction (literals, then constants' values, then unrestricted), the
; nested searches multiplied per level and the check ran past 20 s
; (0.05 s asked once).
; EXPECT: sat
; TIMEOUT: 20
(set-logic BV)
(declare-fun x1 () (_ BitVec 32))
(declare-fun x2 () (_ BitVec 32))
(declare-fun x3 () (_ BitVec 32))
(declare-fun y1 () (_ BitVec 32))
(declare-fun y2 () (_ BitVec 32))
(declare-fun y3 () (_ BitVec 32))
(assert (forall ((x3_1 (_ BitVec 32))) (exists ((y3_2 (_ BitVec 32))) (forall ((y3_3 (_ BitVec 32))) (exists ((y1_4 (_ BitVec 32))) (forall ((y1_5 (_ BitVec 32)) (x2_6 (_ BitVec 32))) (exists ((y1_7 (_ BitVec 32)) (y1_8 (_ BitVec 32))) (forall ((x1_9 (_ BitVec 32)) (x3_10 (_ BitVec 32))) (or (or (or (bvsge (bvmul (bvneg (_ bv95 32)) x3_1) (_ bv54 32)) (or (= (bvadd (bvadd (bvmul (_ bv59 32) x3_1) (bvmul (_ bv100 32) y3_3)) (bvmul (_ bv22 32) y1_4)) (bvmul (_ bv69 32) x3_1)) (= (bvadd (bvadd (bvmul (_ bv9 32) y2) (bvmul (_ bv36 32) y1_4)) (bvmul (_ bv1 32) y3_3)) (bvneg (_ bv90 32))) (bvslt (bvmul (_ bv38 32) y1_4) (_ bv97 32)) (or (= (bvadd (bvadd (bvmul (_ bv93 32) x3_1) (bvmul (_ bv27 32) x2_6)) (bvmul (bvneg (_ bv31 32)) y1_7)) (bvneg (_ bv62 32))) (bvsge (bvadd (bvadd (bvmul (_ bv32 32) x3_1) (bvmul (bvneg (_ bv76 32)) x2_6)) (bvmul (_ bv4 32) y3_3)) (bvneg (_ bv85 32))) (= (bvmul (_ bv24 32) x2_6) (bvadd (bvadd (bvmul (bvneg (_ bv42 32)) x1) (bvmul (bvneg (_ bv26 32)) y2)) (bvmul (bvneg (_ bv52 32)) x2_6))) (bvsgt (bvadd (bvadd (bvmul (bvneg (_ bv53 32)) x2_6) (bvmul (bvneg (_ bv17 32)) y3_3)) (bvmul (_ bv69 32) x3_1)) (bvneg (_ bv20 32))))) (bvsgt (bvadd (bvadd (bvmul (_ bv59 32) y1) (bvmul (bvneg (_ bv89 32)) y3_3)) (bvmul (_ bv26 32) y2)) (bvneg (_ bv97 32))) (bvsgt (bvadd (bvadd (bvmul (bvneg (_ bv63 32)) y3_3) (bvmul (_ bv49 32) x1)) (bvmul (bvneg (_ bv31 32)) y1)) (bvneg (_ bv53 32))) (and (bvsgt (bvadd (bvadd (bvmul (bvneg (_ bv30 32)) y2) (bvmul (_ bv40 32) x3_1)) (bvmul (_ bv52 32) y3_3)) (bvneg (_ bv37 32))) (bvsge (bvadd (bvmul (bvneg (_ bv5 32)) y2) (bvmul (_ bv55 32) x2)) (bvneg (_ bv37 32))))) (bvsle (bvadd (bvadd (bvmul (bvneg (_ bv21 32)) x3_1) (bvmul (_ bv41 32) y1)) (bvmul (_ bv92 32) y3_2)) (_ bv29 32)) (= (bvadd (bvadd (bvmul (_ bv64 32) y1) (bvmul (bvneg (_ bv70 32)) x3_10)) (bvmul (_ bv88 32) y3_2)) (_ bv71 32)) (bvsgt (bvadd (bvadd (bvmul (bvneg (_ bv95 32)) x3_1) (bvmul (_ bv88 32) x2)) (bvmul (_ bv99 32) x1)) (bvneg (_ bv65 32)))) (bvslt (bvadd (bvmul (_ bv47 32) y2) (bvmul (_ bv64 32) y3)) (bvneg (_ bv87 32))) (bvsgt (bvadd (bvadd (bvmul (bvneg (_ bv87 32)) x3_1) (bvmul (_ bv26 32) y3)) (bvmul (_ bv99 32) y1)) (bvneg (_ bv62 32))))))))))))
(check-sat)
(exit)
