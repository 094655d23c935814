; A sign-extended byte minus a constant, which must not be negative: the
; operand value of the subtraction is almost never a sign extension, so the
; path must take a consistent value instead of ending in a conflict.
; ARGS: --bv-solver prop --prop-nprops 100000 --check-model
; EXPECT: sat
(set-logic QF_BV)
(declare-const a (_ BitVec 8))
(assert (bvsle (_ bv0 32) (bvsub ((_ sign_extend 24) a) (_ bv67 32))))
(assert (not (= (bvsub ((_ sign_extend 24) a) (_ bv72 32)) (_ bv0 32))))
(check-sat)
