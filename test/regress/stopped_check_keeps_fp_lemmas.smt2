; A check stopped while the lemma of a circuit was bit-blasted dropped the
; lemma: the next check, with the circuit missing, answered sat.
; ARGS: --time-limit-per=100
; EXPECT: unknown
; EXPECT: unknown
; TIMEOUT: 4
(set-logic QF_FP)
(declare-const x (_ FloatingPoint 15 113))
(declare-const y (_ FloatingPoint 15 113))
(assert (fp.isNaN (fp.rem x y)))
(assert (not (fp.isNaN x)))
(assert (not (fp.isInfinite x)))
(assert (not (fp.isNaN y)))
(assert (not (fp.isZero y)))
(check-sat)
(check-sat)
