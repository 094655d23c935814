; The options' refusal of a value reads without the C++ signature.
; EXPECT: (error "set_option_bound_no_signature.smt2:4:28: invalid option value, expected value <= 2")
; EXIT: 1
(set-option :rewrite-level 3)
