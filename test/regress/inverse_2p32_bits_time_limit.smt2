; A coefficient of 2^32 bits is inverted at once, by variable substitution
; and by the rewriting of (= (bvmul 3 x) 7): a small odd value, or the
; negation of one, inverts by an exact division; the products of Newton's
; iteration took a minute and a half with no question to the terminator.
; Both are satisfiable; a machine fast enough answers within the limit.
; ULIMIT-V: 8000000
; ARGS: -T 2000
; TIMEOUT: 60
; EXPECT-RE: ^(unknown|sat)$
; EXPECT-RE: ^(unknown|sat)$
(declare-const x (_ BitVec 4294967296))
(declare-const y (_ BitVec 4294967296))
(push 1)
(assert (= (bvmul (_ bv3 4294967296) x) (bvadd (bvmul (_ bv5 4294967296) y) (_ bv7 4294967296))))
(check-sat)
(pop 1)
(assert (= (bvmul (bvneg (_ bv3 4294967296)) x) (_ bv7 4294967296)))
(check-sat)
