; The rounder of a format with three significand bits underflowed every
; number converted into it.
; EXPECT: unsat
(set-logic QF_BVFP)
(set-option :produce-models true)
(declare-const b (_ BitVec 2))
(assert (bvult #b00 b))
(assert (bvult b #b10))
(assert (fp.isZero ((_ to_fp_unsigned 5 3) RNE b)))
(check-sat)
