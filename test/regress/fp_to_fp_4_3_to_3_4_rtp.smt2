; (4, 3) and (3, 4) unpack alike, but 2.5 units of 2^-5 must round in (3, 4).
; EXPECT: unsat
(set-logic QF_FP)
(declare-const r RoundingMode)
(declare-const x (_ FloatingPoint 4 3))
(assert (distinct r RNE RNA RTN RTZ))
(assert (fp.eq x (fp #b0 #b0011 #b01)))
(assert (not (fp.eq ((_ to_fp 3 4) r x) (fp #b0 #b000 #b011))))
(check-sat)
