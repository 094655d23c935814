; Without polling, the remainder circuit of (19, 24) grew to gigabytes.
; ARGS: -T 1000 -M 500
; EXPECT: unknown
; EXPECT: sat
; TIMEOUT: 15
; ULIMIT-V: 3000000
(set-logic QF_FP)
(declare-const x (_ FloatingPoint 19 24))
(declare-const y (_ FloatingPoint 19 24))
(declare-const z (_ FloatingPoint 19 24))
(push 1)
(assert (fp.eq (fp.rem x y) z))
(assert (fp.isNormal z))
(check-sat)
(pop 1)
(assert (fp.isZero x))
(check-sat)
