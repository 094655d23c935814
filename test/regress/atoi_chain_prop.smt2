; A decimal conversion of ten digits, v = 10 * v + d - 48, equal to -1: the
; products by ten reach local search as sums x + (x << 2) shifted, or in the
; rewriter's split forms of them, which local search must take for products
; to make progress.
; ARGS: --bv-solver prop --prop-nprops 8000000 --check-model
; TIMEOUT: 30
; EXPECT: sat
(set-logic QF_BV)
(declare-fun d0 () (_ BitVec 8))
(declare-fun d1 () (_ BitVec 8))
(declare-fun d2 () (_ BitVec 8))
(declare-fun d3 () (_ BitVec 8))
(declare-fun d4 () (_ BitVec 8))
(declare-fun d5 () (_ BitVec 8))
(declare-fun d6 () (_ BitVec 8))
(declare-fun d7 () (_ BitVec 8))
(declare-fun d8 () (_ BitVec 8))
(declare-fun d9 () (_ BitVec 8))
(assert (let ((v0 (bvsub ((_ zero_extend 24) d0) (_ bv48 32)))) (let ((v1 (bvsub (bvadd ((_ zero_extend 24) d1) (bvshl (bvadd v0 (bvshl v0 (_ bv2 32))) (_ bv1 32))) (_ bv48 32)))) (let ((v2 (bvsub (bvadd ((_ zero_extend 24) d2) (bvshl (bvadd v1 (bvshl v1 (_ bv2 32))) (_ bv1 32))) (_ bv48 32)))) (let ((v3 (bvsub (bvadd ((_ zero_extend 24) d3) (bvshl (bvadd v2 (bvshl v2 (_ bv2 32))) (_ bv1 32))) (_ bv48 32)))) (let ((v4 (bvsub (bvadd ((_ zero_extend 24) d4) (bvshl (bvadd v3 (bvshl v3 (_ bv2 32))) (_ bv1 32))) (_ bv48 32)))) (let ((v5 (bvsub (bvadd ((_ zero_extend 24) d5) (bvshl (bvadd v4 (bvshl v4 (_ bv2 32))) (_ bv1 32))) (_ bv48 32)))) (let ((v6 (bvsub (bvadd ((_ zero_extend 24) d6) (bvshl (bvadd v5 (bvshl v5 (_ bv2 32))) (_ bv1 32))) (_ bv48 32)))) (let ((v7 (bvsub (bvadd ((_ zero_extend 24) d7) (bvshl (bvadd v6 (bvshl v6 (_ bv2 32))) (_ bv1 32))) (_ bv48 32)))) (let ((v8 (bvsub (bvadd ((_ zero_extend 24) d8) (bvshl (bvadd v7 (bvshl v7 (_ bv2 32))) (_ bv1 32))) (_ bv48 32)))) (let ((v9 (bvsub (bvadd ((_ zero_extend 24) d9) (bvshl (bvadd v8 (bvshl v8 (_ bv2 32))) (_ bv1 32))) (_ bv48 32)))) (= v9 (_ bv4294967295 32)))))))))))))
(check-sat)
