; get-value prints a function of two arguments as one lambda over both, as
; get-model does, not as a lambda returning a lambda.
; EXPECT: sat
; EXPECT: ((h (lambda ((@vexa.var_11 (_ BitVec 2)) (@vexa.var_12 (_ BitVec 2))) (ite (and (= @vexa.var_11 #b01) (= @vexa.var_12 #b10)) #b11 #b00))))
(set-option :produce-models true)
(declare-fun h ((_ BitVec 2) (_ BitVec 2)) (_ BitVec 2))
(assert (= (h #b01 #b10) #b11))
(check-sat)
(get-value (h))
