; After check-sat-assuming, the assumptions count as asserted formulas: one
; that A does not list is part of B, so an interpolant may name a constant
; that A shares only with it (p here).
; ARGS: --check-interpolant
; EXPECT: unsat
; EXPECT-RE: \(.*\)
; EXPECT-RE: \(.*\)
; EXPECT: sat
; EXPECT: unsat
; EXPECT-RE: \(.*\)
; EXPECT: unsat
; EXPECT-RE: \(.*\)
; EXPECT: unsat
; EXPECT-RE: \(.*\)
(set-option :produce-interpolants true)
(set-logic QF_BV)
(declare-const p Bool)
(declare-const x (_ BitVec 4))
(declare-const y (_ BitVec 4))
(assert (! (=> p (= x (bvadd y #x1))) :named a0))
(assert (! (= y #x3) :named a1))
(assert (! (= x #x2) :named b0))
(check-sat-assuming (p))
(get-interpolant (a0 a1))
(get-interpolant (a0 a1 p))
(check-sat-assuming ((not p)))
(check-sat-assuming (p))
(get-interpolant (a0 a1))
(push 1)
(assert (! (= y #x4) :named c0))
(check-sat-assuming (p))
(get-interpolant (a0 c0))
(pop 1)
(check-sat-assuming (p))
(get-interpolant (b0))
