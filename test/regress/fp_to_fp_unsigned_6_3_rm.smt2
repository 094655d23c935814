; EXPECT: sat
(set-logic QF_BVFP)
(declare-const r RoundingMode)
(assert (= ((_ to_fp_unsigned 6 3) r #x05) ((_ to_fp_unsigned 6 3) RNE #x05)))
(check-sat)
