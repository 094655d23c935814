; The solver's own refusal of a query keeps its text, located.
; EXPECT: unsat
; EXPECT: (error "get_interpolant_fp_located.smt2:14:2: interpolation queries over word-blasted floating-point terms not supported")
; EXIT: 1
(set-option :produce-interpolants true)
(set-logic QF_FP)
(declare-const x Float32)
(declare-const y Float32)
(define-fun A () Bool (fp.lt (fp.add RNE x y) x))
(assert A)
(assert (fp.isPositive y))
(assert (not (fp.isNaN x)))
(check-sat)
(get-interpolant (A))
