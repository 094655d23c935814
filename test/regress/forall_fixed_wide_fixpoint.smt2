; Fixpoint checks over 2048-bit states: the universal variables are fixed
; by the equalities of a path, the existential ones by those of another.
; Replacing them by their terms folds every query to values; circuits over
; 2048-bit sums and comparisons in each of the nested contexts would need
; far more memory than the limit.
; ULIMIT-V: 60000
; TIMEOUT: 30
; EXPECT: unsat
; EXPECT: sat
(set-logic BV)
(push 1)
(assert (forall ((a0 (_ BitVec 2048)) (a1 (_ BitVec 2048)) (a2 (_ BitVec 2048)) (b0 (_ BitVec 2048)) (b1 (_ BitVec 2048)) (b2 (_ BitVec 2048)))
  (exists ((p0 (_ BitVec 2048)) (p1 (_ BitVec 2048)) (q0 (_ BitVec 2048)) (q1 (_ BitVec 2048)))
    (=> (and (= a0 (_ bv3 2048)) (= b0 (_ bv0 2048))
             (= a1 (ite (bvult a0 (_ bv200 2048)) (bvadd a0 b0) a0)) (= b1 (bvadd a0 (_ bv1 2048)))
             (= a2 (ite (bvult a1 (_ bv200 2048)) (bvadd a1 b1) a1)) (= b2 (bvadd a1 (_ bv1 2048))))
        (and (= p0 (_ bv3 2048)) (= q0 (_ bv0 2048))
             (= p1 (ite (bvult p0 (_ bv200 2048)) (bvadd p0 q0) p0)) (= q1 (bvadd p0 (_ bv1 2048))) (or (and (= a2 p0) (= b2 q0)) (and (= a2 p1) (= b2 q1))))))))
(check-sat)
(pop 1)
(push 1)
(assert (forall ((a0 (_ BitVec 2048)) (a1 (_ BitVec 2048)) (b0 (_ BitVec 2048)) (b1 (_ BitVec 2048)))
  (exists ((p0 (_ BitVec 2048)) (p1 (_ BitVec 2048)) (q0 (_ BitVec 2048)) (q1 (_ BitVec 2048)))
    (=> (and (= a0 (_ bv3 2048)) (= b0 (_ bv0 2048))
             (= a1 (ite (bvult a0 (_ bv200 2048)) (bvadd a0 b0) a0)) (= b1 (bvadd a0 (_ bv1 2048))))
        (and (= p0 (_ bv3 2048)) (= q0 (_ bv0 2048))
             (= p1 (ite (bvult p0 (_ bv200 2048)) (bvadd p0 q0) p0)) (= q1 (bvadd p0 (_ bv1 2048))) (or (and (= a1 p0) (= b1 q0)) (and (= a1 p1) (= b1 q1))))))))
(check-sat)
(pop 1)
