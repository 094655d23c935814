; The same nesting with the Boolean variable inside bit-vector terms.
; EXPECT: sat
(set-logic BV)
(assert (forall ((q Bool)) (exists ((u Bool)) (and (exists ((w Bool)) u) (= (ite u #b1 #b0) #b1)))))
(check-sat)
