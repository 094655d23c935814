; A value larger than the memory limit is refused where it is written.
; ULIMIT-V: 6000000
; ARGS: -T 2000 -M 2000
; TIMEOUT: 20
; EXIT: 1
; EXPECT: (error "value_beyond_memory_limit.smt2:9:28: bit-vector value of size 68719476704 exceeds memory limit of 2000 MB")
(set-logic QF_BV)
(declare-const x (_ BitVec 68719476704))
(assert (= x (bvnot (_ bv0 68719476704))))
(check-sat)
