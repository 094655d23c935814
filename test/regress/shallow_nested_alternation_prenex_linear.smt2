; A prenex chain of four alternating quantifier blocks over 32-bit linear
; literals. The counterexample queries two levels down have one or two
; chains of foralls inside; asked unrestricted, their counterexamples
; drew ever new candidates and the check ran past 20 s (0.1 s with the
; restriction to the formula's literals first).
; EXPECT: unsat
; TIMEOUT: 10
(set-logic BV)
(declare-fun x1 () (_ BitVec 32))
(declare-fun x2 () (_ BitVec 32))
(declare-fun x3 () (_ BitVec 32))
(declare-fun y1 () (_ BitVec 32))
(declare-fun y2 () (_ BitVec 32))
(declare-fun y3 () (_ BitVec 32))
(assert (exists ((x3_1 (_ BitVec 32)) (y1_2 (_ BitVec 32))) (forall ((x2_3 (_ BitVec 32))) (exists ((x2_4 (_ BitVec 32)) (y1_5 (_ BitVec 32))) (forall ((x1_6 (_ BitVec 32)) (x3_7 (_ BitVec 32))) (and (bvsgt (bvmul (bvneg (_ bv12 32)) y1_2) (bvneg (_ bv19 32))) (and (= (bvadd (bvmul (bvneg (_ bv53 32)) y1_2) (bvmul (bvneg (_ bv8 32)) y3)) (bvadd (bvmul (_ bv89 32) x2_3) (bvmul (_ bv87 32) y3))) (bvsgt (bvmul (bvneg (_ bv13 32)) x3_1) (_ bv22 32)) (bvslt (bvadd (bvmul (bvneg (_ bv25 32)) x2_3) (bvmul (bvneg (_ bv53 32)) y3)) (_ bv5 32)) (and (bvsgt (bvmul (_ bv24 32) y1_5) (bvneg (_ bv90 32))) (or (not (= (bvadd (bvadd (bvmul (_ bv19 32) x1_6) (bvmul (bvneg (_ bv55 32)) x3_7)) (bvmul (_ bv59 32) x2_4)) (bvadd (bvadd (bvmul (bvneg (_ bv27 32)) x2_4) (bvmul (bvneg (_ bv47 32)) x3_7)) (bvmul (bvneg (_ bv44 32)) x1_6)))) (bvslt (bvadd (bvadd (bvmul (bvneg (_ bv79 32)) x2_4) (bvmul (bvneg (_ bv73 32)) x3_7)) (bvmul (_ bv19 32) y1_5)) (_ bv2 32)) (bvsge (bvmul (bvneg (_ bv39 32)) y3) (_ bv76 32))) (= (bvadd (bvmul (bvneg (_ bv40 32)) y3) (bvmul (_ bv53 32) x3_1)) (bvneg (_ bv95 32))) (bvslt (bvadd (bvmul (bvneg (_ bv100 32)) x2_4) (bvmul (bvneg (_ bv82 32)) x3_1)) (bvneg (_ bv51 32))))) (not (= (bvadd (bvadd (bvmul (bvneg (_ bv96 32)) y2) (bvmul (bvneg (_ bv57 32)) y1_2)) (bvmul (_ bv28 32) x3_1)) (bvneg (_ bv78 32))))))))))
(check-sat)
(exit)
