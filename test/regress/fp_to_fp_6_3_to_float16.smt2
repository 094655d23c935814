; (6, 3) and Float16 unpack alike, but numbers above 2^16 overflow Float16.
; EXPECT: unsat
(set-logic QF_FP)
(declare-const x (_ FloatingPoint 6 3))
(assert (fp.lt (fp #b0 #b101111 #b00) x))
(assert (not (fp.isInfinite x)))
(assert (not (fp.isInfinite ((_ to_fp 5 11) RNE x))))
(check-sat)
