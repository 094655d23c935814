; Division elimination gives both sides of a query the same fresh quotient:
; no interpolant may name it. The self-check rejects any that does.
; ARGS: --pp-elim-bvudiv --check-interpolant
; EXPECT: unsat
; EXPECT-RE: (?!.*@)\(.*\)
; EXPECT-RE: (?!.*@)\(.*\)
; EXPECT: unsat
; EXPECT-RE: (?!.*@)\(.*\)
; EXPECT: (
; EXPECT-RE: (?!.*@)\(.*\)
; EXPECT-RE: (?!.*@)\(.*\)
; EXPECT: )
(set-logic QF_BV)
(set-option :produce-interpolants true)
(declare-const x (_ BitVec 8))
(declare-const y (_ BitVec 8))
(declare-const a (_ BitVec 8))
(declare-const r (_ BitVec 8))
(push 1)
(assert (= a (bvudiv x y)))
(assert (distinct a (bvudiv x y)))
(check-sat)
(get-interpolant ((= a (bvudiv x y))))
(get-interpolant ((distinct a (bvudiv x y))))
(pop 1)
(assert (= r (bvurem x y)))
(assert (bvugt y #x00))
(assert (bvuge (bvurem x y) y))
(check-sat)
(get-interpolant ((= r (bvurem x y)) (bvugt y #x00)))
(get-interpolants ((bvuge (bvurem x y) y)) ((= r (bvurem x y))))
