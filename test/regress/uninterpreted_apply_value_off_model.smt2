; An application into an uninterpreted sort at an argument the model's
; function does not record takes the function's default element, as the
; printed f says; it was a fresh element of its own.
; EXPECT: sat
; EXPECT: (
; EXPECT:   (define-fun f ((@vexa.var_16 U)) U (ite (= @vexa.var_16 (as @const_3 U)) (as @const_5 U) (as @const_def1 U)))
; EXPECT:   (define-fun g ((@vexa.var_21 U)) Bool (ite (= @vexa.var_21 (as @const_5 U)) true false))
; EXPECT:   (define-fun u () U (as @const_3 U))
; EXPECT:   (define-fun v () U (as @const_4 U))
; EXPECT: )
; EXPECT: (
; EXPECT:   ((f v) (as @const_def1 U))
; EXPECT:   ((f u) (as @const_5 U))
; EXPECT:   ((g (f v)) false)
; EXPECT: )
(set-option :produce-models true)
(declare-sort U 0)
(declare-fun f (U) U)
(declare-fun g (U) Bool)
(declare-const u U)
(declare-const v U)
(assert (g (f u)))
(assert (not (g v)))
(check-sat)
(get-model)
(get-value ((f v) (f u) (g (f v))))
