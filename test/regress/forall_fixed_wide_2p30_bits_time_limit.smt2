; The fixpoint checks of forall_fixed_wide_fixpoint.smt2 over 2^30-bit
; states, under a time limit. Their queries fold to values: instances over
; terms solved from the linear literals did products of 2^30-bit
; coefficients and values for each literal and boundary, minutes and
; gigabytes without a poll of the limit.
; ULIMIT-V: 1000000
; ARGS: -T 2000
; TIMEOUT: 20
; EXPECT: unsat
; EXPECT: sat
(set-logic BV)
(push 1)
(assert (forall ((a0 (_ BitVec 1073741824)) (a1 (_ BitVec 1073741824)) (a2 (_ BitVec 1073741824)) (b0 (_ BitVec 1073741824)) (b1 (_ BitVec 1073741824)) (b2 (_ BitVec 1073741824)))
  (exists ((p0 (_ BitVec 1073741824)) (p1 (_ BitVec 1073741824)) (q0 (_ BitVec 1073741824)) (q1 (_ BitVec 1073741824)))
    (=> (and (= a0 (_ bv3 1073741824)) (= b0 (_ bv0 1073741824))
             (= a1 (ite (bvult a0 (_ bv200 1073741824)) (bvadd a0 b0) a0)) (= b1 (bvadd a0 (_ bv1 1073741824)))
             (= a2 (ite (bvult a1 (_ bv200 1073741824)) (bvadd a1 b1) a1)) (= b2 (bvadd a1 (_ bv1 1073741824))))
        (and (= p0 (_ bv3 1073741824)) (= q0 (_ bv0 1073741824))
             (= p1 (ite (bvult p0 (_ bv200 1073741824)) (bvadd p0 q0) p0)) (= q1 (bvadd p0 (_ bv1 1073741824))) (or (and (= a2 p0) (= b2 q0)) (and (= a2 p1) (= b2 q1))))))))
(check-sat)
(pop 1)
(push 1)
(assert (forall ((a0 (_ BitVec 1073741824)) (a1 (_ BitVec 1073741824)) (b0 (_ BitVec 1073741824)) (b1 (_ BitVec 1073741824)))
  (exists ((p0 (_ BitVec 1073741824)) (p1 (_ BitVec 1073741824)) (q0 (_ BitVec 1073741824)) (q1 (_ BitVec 1073741824)))
    (=> (and (= a0 (_ bv3 1073741824)) (= b0 (_ bv0 1073741824))
             (= a1 (ite (bvult a0 (_ bv200 1073741824)) (bvadd a0 b0) a0)) (= b1 (bvadd a0 (_ bv1 1073741824))))
        (and (= p0 (_ bv3 1073741824)) (= q0 (_ bv0 1073741824))
             (= p1 (ite (bvult p0 (_ bv200 1073741824)) (bvadd p0 q0) p0)) (= q1 (bvadd p0 (_ bv1 1073741824))) (or (and (= a1 p0) (= b1 q0)) (and (= a1 p1) (= b1 q1))))))))
(check-sat)
(pop 1)
