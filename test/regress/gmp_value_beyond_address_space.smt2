; A value that cannot be held: GMP runs out of memory while the check
; preprocesses it, and the check answers unknown instead of aborting.
; ULIMIT-V: 6000000
; ARGS: -T 2000
; TIMEOUT: 20
; EXPECT: unknown
(declare-const x (_ BitVec 68719476704))
(assert (= x (bvnot (_ bv0 68719476704))))
(check-sat)
