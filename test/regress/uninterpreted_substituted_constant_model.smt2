; v is replaced by (f u) before solving, so no check records f: the model's
; f is constantly its default element, and v must be that element too.
; EXPECT: sat
; EXPECT: (
; EXPECT:   (define-fun f ((@vexa.var_12 U)) U (as @const_def1 U))
; EXPECT:   (define-fun u () U (as @const_2 U))
; EXPECT:   (define-fun v () U (as @const_def1 U))
; EXPECT: )
; EXPECT: (((= (f u) v) true))
(set-option :produce-models true)
(declare-sort U 0)
(declare-fun f (U) U)
(declare-const u U)
(declare-const v U)
(assert (= (f u) v))
(check-sat)
(get-model)
(get-value ((= (f u) v)))
