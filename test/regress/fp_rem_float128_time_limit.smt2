; The remainder circuit of Float128 takes seconds to build: the check stops
; at its limit, and the solver answers the next check.
; ARGS: --time-limit-per=1000
; EXPECT: unknown
; EXPECT: sat
; TIMEOUT: 14
(set-logic QF_FP)
(declare-const x (_ FloatingPoint 15 113))
(declare-const y (_ FloatingPoint 15 113))
(declare-const z (_ FloatingPoint 15 113))
(push 1)
(assert (fp.eq (fp.rem x y) z))
(assert (fp.isNormal z))
(check-sat)
(pop 1)
(assert (fp.isZero x))
(check-sat)
