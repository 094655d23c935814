; A true forall is no ground term standing for the value true in its own instance: each counterexample query would nest it again, without end.
; EXPECT: sat
(set-logic BV)
(assert (forall ((q Bool)) (exists ((u Bool)) (and (exists ((w Bool)) u) u))))
(check-sat)
