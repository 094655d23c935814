; Without the option the solver refuses the query: located all the same.
; EXPECT: unsat
; EXPECT: (error "get_unsat_assumptions_disabled_located.smt2:7:2: unsat assumptions production not enabled")
; EXIT: 1
(declare-const a Bool)
(check-sat-assuming (a (not a)))
(get-unsat-assumptions)
