; Without produce-unsat-assumptions the query is refused whatever answer came
; before it: after sat too the refusal ends the script, as the other queries
; without their option do, instead of an error answer that lets it go on.
; EXPECT: sat
; EXPECT: (error "get_unsat_assumptions_disabled_after_sat_ends.smt2:9:2: unsat assumptions production not enabled")
; EXIT: 1
(declare-const a Bool)
(check-sat-assuming (a))
(get-unsat-assumptions)
(check-sat-assuming (a (not a)))
(get-unsat-assumptions)
