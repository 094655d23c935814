; Building the two remainder circuits takes a fraction of a second, rewriting
; their lemmas seconds: the check stops while it rewrites, at its limit, and
; the solver answers the next check.
; ARGS: --time-limit-per=800
; EXPECT: unknown
; EXPECT: sat
; TIMEOUT: 12
(set-logic QF_FP)
(declare-const x (_ FloatingPoint 15 113))
(declare-const y (_ FloatingPoint 15 113))
(declare-const z (_ FloatingPoint 15 113))
(push 1)
(assert (fp.eq (fp.rem x y) z))
(assert (fp.eq (fp.rem y x) z))
(assert (fp.isNormal z))
(check-sat)
(pop 1)
(assert (fp.isZero x))
(check-sat)
