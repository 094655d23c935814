; ARGS: -T 1000
; EXPECT: unknown
; EXPECT: sat
; TIMEOUT: 16
(set-logic QF_FP)
(declare-const x (_ FloatingPoint 17 24))
(declare-const y (_ FloatingPoint 17 24))
(declare-const z (_ FloatingPoint 17 24))
(push 1)
(assert (fp.eq (fp.rem x y) z))
(assert (fp.isNormal z))
(check-sat)
(pop 1)
(assert (fp.isZero x))
(check-sat)
