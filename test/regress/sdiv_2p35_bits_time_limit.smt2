; The same at 2^35 bits, which once ran out of memory after seconds.
; ULIMIT-V: 8000000
; ARGS: -T 200
; TIMEOUT: 2
; EXPECT: unknown
(declare-const x (_ BitVec 34359738368))
(declare-const y (_ BitVec 34359738368))
(assert (= (bvsdiv x y) (bvadd x y)))
(check-sat)
