; The circuit of fp.to_ubv leaves an out-of-range result to a function of
; its own, which neither partition names: refused, also without abstraction
; and at a small format.
; ARGS: --abstraction=false
; EXPECT: unsat
; EXPECT: (error "interpolant_fp_to_ubv_fresh_function.smt2:14:2: interpolation queries with lemmas that use fresh variables not supported")
; EXIT: 1
(set-option :produce-interpolants true)
(set-logic QF_BVFP)
(declare-const x (_ FloatingPoint 2 4))
(assert (! (fp.isZero x) :named A))
(assert (! (= ((_ fp.to_ubv 4) RTZ x) #x1) :named B))
(check-sat)
(get-interpolant (A))
