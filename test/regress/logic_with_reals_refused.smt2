; A logic with reals is refused where it is named, as any other logic
; this solver does not support, not later at its first Real.
; EXPECT: (error "logic_with_reals_refused.smt2:5:12: unsupported logic 'QF_ABVFPLRA'")
; EXIT: 1
(set-logic QF_ABVFPLRA)
(declare-const r Real)
(check-sat)
