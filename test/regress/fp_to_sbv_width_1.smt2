; Conversions to one-bit integers: -1.0 is #b1 signed, 1.0 is #b1 unsigned,
; 0.5 rounds to #b0 under RNE; 1.5 to #b1 unsigned under RTZ.
; EXPECT: sat
; EXPECT: ((((_ fp.to_sbv 1) RNE (fp #b1 #b01111 #b0000000000)) #b1))
; EXPECT: unsat
; EXPECT: sat
(set-logic QF_FP)
(set-option :produce-models true)
(declare-const x (_ FloatingPoint 5 11))
(assert (= ((_ fp.to_sbv 1) RNE x) #b1))
(check-sat)
(get-value (((_ fp.to_sbv 1) RNE (fp #b1 #b01111 #b0000000000))))
(push 1)
(assert (fp.eq x (fp #b0 #b01110 #b0000000000)))
(check-sat)
(pop 1)
(declare-const y (_ FloatingPoint 5 11))
(assert (= ((_ fp.to_ubv 1) RTZ y) #b1))
(assert (fp.lt (fp #b0 #b01111 #b0000000000) y))
(check-sat)
