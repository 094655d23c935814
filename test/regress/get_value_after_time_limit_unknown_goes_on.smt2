; A check that runs out of time answers unknown; a value asked for then is
; answered with an error, and the later commands are answered as usual (the
; remainder circuit of Float128 takes seconds to build, far beyond the limit).
; ARGS: -T 100
; EXPECT: unknown
; EXPECT: (error "get_value_after_time_limit_unknown_goes_on.smt2:20:2: cannot get value if input formula is not sat")
; EXPECT: sat
; EXPECT: ((x (fp #b0 #b000000000000000 #b0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000)))
; EXIT: 1
; TIMEOUT: 10
(set-option :produce-models true)
(set-logic QF_FP)
(declare-const x (_ FloatingPoint 15 113))
(declare-const y (_ FloatingPoint 15 113))
(declare-const z (_ FloatingPoint 15 113))
(push 1)
(assert (fp.eq (fp.rem x y) z))
(assert (fp.isNormal z))
(check-sat)
(get-value (x))
(pop 1)
(assert (fp.isZero x))
(assert (not (fp.isNegative x)))
(check-sat)
(get-value (x))
