; With interpolants, the proof replay after a floating-point lemma stops at
; the limit (abstraction off: with it the lemma is not needed).
; ARGS: -T 500 -M 100 --no-abstraction
; TIMEOUT: 5
; EXPECT: unknown
(set-option :produce-interpolants true)
(declare-const v2 (_ BitVec 65))
(assert (bvsmulo ((_ fp.to_ubv 65) RTN ((_ to_fp 2 3) RNE 0.5)) ((_ rotate_right 9) v2)))
(check-sat)
