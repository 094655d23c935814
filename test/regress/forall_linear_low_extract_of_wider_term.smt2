; The literal compares the low byte of a 16-bit sum with a byte variable:
; the instance over the term solved for x rebuilt that side from the sum's
; 16-bit leaves, a literal over sides of different widths (a crash in the
; bit-blaster).
; ARGS: --check-model -m
; EXPECT: sat
; EXPECT-RE: \(
; EXPECT-RE: .*define-fun a .*
; EXPECT-RE: .*define-fun b .*
; EXPECT-RE: \)
(set-logic BV)
(declare-fun a () (_ BitVec 8))
(declare-fun b () (_ BitVec 16))
(assert (forall ((x (_ BitVec 8))) (or (= (bvadd x a) (_ bv3 8)) (bvult ((_ extract 7 0) (bvadd b (bvmul (_ bv3 16) b))) x))))
(check-sat)
(get-model)
