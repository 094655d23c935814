; A value the model cannot give is refused at the command.
; EXPECT: sat
; EXPECT: (error "get_value_quantified_located.smt2:9:2: cannot compute model value of '(forall ((y Bool)) y)'")
; EXIT: 1
(set-option :produce-models true)
(declare-const a Bool)
(assert a)
(check-sat)
(get-value ((forall ((y Bool)) y)))
