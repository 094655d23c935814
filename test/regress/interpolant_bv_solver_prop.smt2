; Local search never refutes: with interpolants, "prop" bit-blasts when it
; gives up, so the refutation an interpolant needs exists.
; ARGS: --bv-solver prop --check-interpolant
; TIMEOUT: 20
; EXPECT: sat
; EXPECT: unsat
; EXPECT: (= ((_ extract 0 0) x) #b1)
(set-logic QF_BV)
(set-option :produce-interpolants true)
(declare-const x (_ BitVec 8))
(declare-const y (_ BitVec 8))
(assert (= ((_ extract 0 0) x) #b1))
(check-sat)
(assert (= x (bvshl y #x01)))
(check-sat)
(get-interpolant ((= ((_ extract 0 0) x) #b1)))
