; A signed division of 2^32 bits ends at once: the variable substitution
; no longer inverts a coefficient of a candidate that it drops as cyclic.
; ULIMIT-V: 8000000
; ARGS: -T 200
; TIMEOUT: 2
; EXPECT: unknown
(declare-const x (_ BitVec 4294967296))
(declare-const y (_ BitVec 4294967296))
(assert (= (bvsdiv x y) (bvadd x y)))
(check-sat)
