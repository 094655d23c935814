; The linear equation of 2^32 bits stops at the time limit: the inverse of
; its coefficient once took seconds of gcd, and normalization built, hashed
; and subtracted values of the width between two polls.
; ULIMIT-V: 8000000
; ARGS: -T 2000
; TIMEOUT: 20
; EXPECT: unknown
(declare-const x (_ BitVec 4294967296))
(declare-const y (_ BitVec 4294967296))
(assert (= (bvmul x y) (bvadd x (_ bv3 4294967296))))
(check-sat)
