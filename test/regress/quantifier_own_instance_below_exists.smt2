; The same nesting one alternation deeper, below an exists.
; EXPECT: sat
(set-logic BV)
(assert (exists ((q Bool)) (forall ((u Bool)) (exists ((v Bool)) (and (exists ((w Bool)) v) v)))))
(check-sat)
