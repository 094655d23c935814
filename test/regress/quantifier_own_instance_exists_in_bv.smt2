; The same nesting with the inner exists itself inside a bit-vector term.
; EXPECT: sat
(set-logic BV)
(assert (forall ((q Bool)) (exists ((u Bool)) (= (bvand (ite (exists ((w Bool)) u) #b1 #b0) (ite u #b1 #b0)) #b1))))
(check-sat)
