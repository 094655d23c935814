; After a check stopped at its limit, a later sat answer's model must hold
; (x = 5, y = 7, z = 11 is planted); a wrong one fails the model check.
; ARGS: --bv-solver preprop -T 1500
; EXPECT-RE: (unknown|sat)
; EXPECT-RE: (unknown|sat)
(set-option :produce-models true)
(set-option :check-model true)
(set-logic QF_BV)
(declare-const x (_ BitVec 512))
(declare-const y (_ BitVec 512))
(declare-const z (_ BitVec 512))
(assert (= (bvadd (bvmul (_ bv3 512) x) (bvadd (bvmul (_ bv5 512) y) (bvmul (_ bv7 512) z))) (_ bv127 512)))
(assert (= (bvadd (bvmul (_ bv13 512) x) (bvadd (bvmul (_ bv17 512) y) (bvmul (_ bv19 512) z))) (_ bv393 512)))
(assert (= (bvadd (bvmul (_ bv29 512) x) (bvadd (bvmul (_ bv31 512) y) (bvmul (_ bv37 512) z))) (_ bv769 512)))
(check-sat)
(check-sat)
