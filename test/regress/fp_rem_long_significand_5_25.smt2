; EXPECT: sat
(set-logic QF_FP)
(declare-const x (_ FloatingPoint 5 25))
(declare-const y (_ FloatingPoint 5 25))
(assert (fp.isNormal (fp.rem x y)))
(check-sat)
