; fma and roundToIntegral of (3, 6) answered unknown.
; EXPECT: sat
; EXPECT: unsat
(set-logic QF_FP)
(declare-const x (_ FloatingPoint 3 6))
(declare-const y (_ FloatingPoint 3 6))
(declare-const z (_ FloatingPoint 3 6))
(assert (fp.isNormal (fp.fma RNE x y z)))
(assert (fp.isNormal (fp.roundToIntegral RTP x)))
(check-sat)
(assert (fp.lt (fp #b0 #b000 #b00000) x))
(assert (fp.lt x (fp #b0 #b011 #b00000)))
(assert (not (fp.eq (fp.roundToIntegral RTP x) (fp #b0 #b011 #b00000))))
(check-sat)
