; The same nesting reached from a negated exists over a forall.
; EXPECT: sat
(set-logic BV)
(assert (not (exists ((q Bool)) (forall ((u Bool)) (or (forall ((w Bool)) (not u)) (not u))))))
(check-sat)
