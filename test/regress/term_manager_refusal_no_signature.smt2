; What the term manager refuses is located without its C++ signature.
; EXPECT: (error "term_manager_refusal_no_signature.smt2:4:41: expected floating-point exponent size <= 62, got '100'")
; EXIT: 1
(declare-const x (_ FloatingPoint 100 24))
