; A disjunction of an exists over five nested alternations and a ground
; literal that the first model already satisfies. Every quantifier of the
; model was checked, so the exists' negation, a forall, was refuted and
; proved over the nested alternations for nothing: past 20 s. Only the
; quantifiers that the model's truth of the assertion rests on are
; checked now (0.01 s).
; EXPECT: sat
; TIMEOUT: 20
(set-logic BV)
(declare-fun x1 () (_ BitVec 32))
(declare-fun x2 () (_ BitVec 32))
(declare-fun x3 () (_ BitVec 32))
(declare-fun y1 () (_ BitVec 32))
(declare-fun y2 () (_ BitVec 32))
(declare-fun y3 () (_ BitVec 32))
(assert (or (exists ((y3 (_ BitVec 32))) (and (bvsge (bvadd (bvmul (_ bv58 32) y2) (bvmul (bvneg (_ bv4 32)) y1)) (bvneg (_ bv73 32))) (forall ((y1 (_ BitVec 32)) (x2 (_ BitVec 32))) (or (= (bvmul (_ bv83 32) x3) (_ bv85 32)) (exists ((y2 (_ BitVec 32)) (y3 (_ BitVec 32))) (or (bvsle (bvadd (bvmul (_ bv5 32) y1) (bvmul (bvneg (_ bv68 32)) y3)) (_ bv72 32)) (forall ((y2 (_ BitVec 32)) (x2 (_ BitVec 32))) (and (= (bvadd (bvadd (bvmul (_ bv51 32) y2) (bvmul (bvneg (_ bv40 32)) x3)) (bvmul (bvneg (_ bv74 32)) y1)) (bvadd (bvadd (bvmul (bvneg (_ bv32 32)) x2) (bvmul (bvneg (_ bv12 32)) y2)) (bvmul (_ bv92 32) y1))) (exists ((x3 (_ BitVec 32)) (y2 (_ BitVec 32))) (and (forall ((y1 (_ BitVec 32)) (x1 (_ BitVec 32))) (bvsge (bvadd (bvadd (bvmul (_ bv93 32) x1) (bvmul (_ bv99 32) y2)) (bvmul (_ bv14 32) x3)) (bvneg (_ bv73 32)))) (bvsge (bvadd (bvmul (_ bv36 32) y3) (bvmul (bvneg (_ bv37 32)) x3)) (bvneg (_ bv93 32))))))) (forall ((x1 (_ BitVec 32)) (x2 (_ BitVec 32))) (or (bvslt (bvadd (bvmul (_ bv42 32) y3) (bvmul (_ bv20 32) x2)) (_ bv20 32)) (= (bvmul (_ bv9 32) x1) (bvneg (_ bv52 32))) (bvsle (bvadd (bvmul (bvneg (_ bv3 32)) x2) (bvmul (_ bv30 32) y2)) (_ bv1 32)))))))) (bvsle (bvadd (bvmul (bvneg (_ bv51 32)) y3) (bvmul (bvneg (_ bv58 32)) y2)) (bvneg (_ bv95 32))))) (bvsge (bvmul (_ bv2 32) y3) (_ bv92 32))))
(check-sat)
(exit)
