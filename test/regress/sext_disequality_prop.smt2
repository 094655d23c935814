; Two sign-extended bytes that must differ: the value chosen for the
; disequality must itself be a sign extension, or every path ends in a
; conflict at the extension node and no move is ever made.
; ARGS: --bv-solver prop --prop-nprops 100000 --check-model
; EXPECT: sat
(set-logic QF_BV)
(declare-const a (_ BitVec 8))
(declare-const b (_ BitVec 8))
(assert (not (= (bvsub ((_ sign_extend 24) a) ((_ sign_extend 24) b)) (_ bv0 32))))
(check-sat)
