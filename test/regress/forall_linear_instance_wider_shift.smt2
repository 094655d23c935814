; x solved from the first literal (coefficient 2) is a right shift of a
; 16-bit sum; in the second literal it is below an 8-bit low extract, times
; 6. Expanding that product over the 16-bit shifted word put 16-bit
; products in an 8-bit sum, which crashed the bit-blaster.
; EXPECT: unsat
(set-logic BV)
(declare-fun a () (_ BitVec 16))
(declare-fun b () (_ BitVec 8))
(assert (forall ((x (_ BitVec 16))) (or (= (bvmul #x0002 x) a) (= (bvmul #x06 ((_ extract 7 0) x)) b))))
(check-sat)
