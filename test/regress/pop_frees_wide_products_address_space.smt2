; Bits of wide products freed under an address-space limit: freeing runs in
; destructors, also while a failed allocation unwinds, and a pop frees the
; level's whole AIG; none of it may end the program. Once the SAT solver
; itself ran out of memory its clauses may be cut short, so the last check
; may answer unknown too, never a wrong answer.
; ULIMIT-V: 90000
; ARGS: --no-abstraction
; TIMEOUT: 90
; EXPECT-RE: (unsat|unknown)
; EXPECT-RE: (unsat|unknown)
; EXPECT-RE: (unsat|unknown)
; EXPECT-RE: (sat|unknown)
(set-logic QF_BV)
(declare-const a (_ BitVec 512))
(declare-const b (_ BitVec 512))
(push 1)
(assert (= (bvmul a b) (_ bv1 512)))
(assert (= a (bvadd b (_ bv1 512))))
(check-sat)
(pop 1)
(push 1)
(assert (= (bvmul ((_ extract 383 0) a) ((_ extract 383 0) b)) (_ bv1 384)))
(assert (= ((_ extract 383 0) a) (bvadd ((_ extract 383 0) b) (_ bv1 384))))
(check-sat)
(pop 1)
(push 1)
(assert (= (bvmul a b) (_ bv1 512)))
(assert (= a (bvadd b (_ bv1 512))))
(check-sat)
(pop 1)
(assert (= a (bvnot b)))
(check-sat)
