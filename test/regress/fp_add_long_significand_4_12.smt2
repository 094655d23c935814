; The intermediate sum of a format with a long significand for its exponent
; was one bit wider than its extended format: unknown.
; EXPECT: sat
; EXPECT: unsat
(set-logic QF_FP)
(declare-const x (_ FloatingPoint 4 12))
(declare-const y (_ FloatingPoint 4 12))
(assert (not (fp.isNaN (fp.add RNE x y))))
(check-sat)
(assert (fp.isNormal x))
(assert (fp.isNormal y))
(assert (fp.isInfinite (fp.div RNE x y)))
(assert (fp.lt (fp.abs y) (fp #b0 #b0111 #b00000000000)))
(assert (fp.lt (fp.abs x) (fp #b0 #b0001 #b00000000000)))
(check-sat)
