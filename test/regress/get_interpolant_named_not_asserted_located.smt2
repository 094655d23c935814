; A name inside an assertion names no assertion: refused at the command.
; EXPECT: unsat
; EXPECT: (error "get_interpolant_named_not_asserted_located.smt2:9:2: assertion at position 0 is not currently asserted")
; EXIT: 1
(set-option :produce-interpolants true)
(declare-const b Bool)
(assert (and b (! (not b) :named n)))
(check-sat)
(get-interpolant (n))
