; The body holds literals between low extracts of the constants (after
; preprocessing): an instance over solved terms rebuilt their sides from
; linear forms and put the wider constant where its low bits belong, an
; equality of two widths that crashed the bit-blaster.
; EXPECT: unsat
; TIMEOUT: 30
(set-logic BV)
(declare-fun a () (_ BitVec 3))
(declare-fun b () (_ BitVec 3))
(declare-fun p () Bool)
(assert (forall ((v6 (_ BitVec 3)) (v7 (_ BitVec 3))) (and (bvule v6 (bvshl v6 #b011)) (= a (bvnot #b000)) (or (= a v7) (ite p p (bvult (ite p b v7) v6)) (ite (bvult b v6) (= (ite (bvslt a (ite (bvult v7 (bvsub b b)) #b011 #b110)) b #b010) b) (distinct #b011 (bvand b a)))) (and (and (bvslt (bvmul #b011 v6) a) (bvult (bvxor v7 #b100) (bvsub v6 b))) (exists ((v7 (_ BitVec 3))) (distinct (bvlshr #b111 #b101) b))))))
(assert (exists ((v8 (_ BitVec 3)) (v9 (_ BitVec 3))) (not (or p (bvule v8 (bvor b #b000)) (= (bvnot #b010) (bvand v9 b)) p))))
(check-sat)
