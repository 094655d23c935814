; A model asked for after unsat is answered with an error and the script goes
; on: the levels after the pop are checked and their models given. The run
; still ends with status 1.
; EXPECT: sat
; EXPECT: (((bvugt x #x4) true))
; EXPECT: unsat
; EXPECT: (error "push_pop_get_model_after_unsat_goes_on.smt2:26:2: cannot get model if input formula is not sat")
; EXPECT: (error "push_pop_get_model_after_unsat_goes_on.smt2:27:2: cannot get value if input formula is not sat")
; EXPECT: sat
; EXPECT: (
; EXPECT:   (define-fun x () (_ BitVec 4) #b0110)
; EXPECT: )
; EXPECT: unsat
; EXPECT: (error "push_pop_get_model_after_unsat_goes_on.smt2:37:2: cannot get model if input formula is not sat")
; EXPECT: "end"
; EXIT: 1
(set-option :produce-models true)
(set-logic QF_BV)
(declare-const x (_ BitVec 4))
(assert (bvugt x #x4))
(check-sat)
(get-value ((bvugt x #x4)))
(push 1)
(assert (bvult x #x5))
(check-sat)
(get-model)
(get-value (x))
(pop 1)
(push 1)
(assert (= x #x6))
(check-sat)
(get-model)
(pop 1)
(push 1)
(assert (= x #x3))
(check-sat)
(get-model)
(pop 1)
(echo "end")
