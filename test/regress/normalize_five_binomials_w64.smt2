; A product of five binomials against its 32 monomials: distribution
; through nested products.
; ARGS: --time-limit-per=10000
; EXPECT: unsat
; TIMEOUT: 30
(set-logic QF_BV)
(declare-const x0 (_ BitVec 64))
(declare-const x1 (_ BitVec 64))
(declare-const x2 (_ BitVec 64))
(declare-const x3 (_ BitVec 64))
(declare-const x4 (_ BitVec 64))
(declare-const x5 (_ BitVec 64))
(declare-const x6 (_ BitVec 64))
(declare-const x7 (_ BitVec 64))
(declare-const x8 (_ BitVec 64))
(declare-const x9 (_ BitVec 64))
(assert (not (= (bvmul (bvmul (bvmul (bvmul (bvadd x0 x1) (bvadd x2 x3)) (bvadd x4 x5)) (bvadd x6 x7)) (bvadd x8 x9)) (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvadd (bvmul (bvmul (bvmul (bvmul x1 x3) x4) x7) x8) (bvmul (bvmul (bvmul (bvmul x1 x2) x4) x6) x9)) (bvmul (bvmul (bvmul (bvmul x0 x3) x4) x7) x9)) (bvmul (bvmul (bvmul (bvmul x0 x3) x4) x7) x8)) (bvmul (bvmul (bvmul (bvmul x1 x3) x5) x6) x8)) (bvmul (bvmul (bvmul (bvmul x0 x2) x4) x6) x9)) (bvmul (bvmul (bvmul (bvmul x0 x2) x5) x6) x9)) (bvmul (bvmul (bvmul (bvmul x0 x2) x5) x6) x8)) (bvmul (bvmul (bvmul (bvmul x0 x2) x5) x7) x9)) (bvmul (bvmul (bvmul (bvmul x1 x2) x4) x6) x8)) (bvmul (bvmul (bvmul (bvmul x0 x3) x4) x6) x9)) (bvmul (bvmul (bvmul (bvmul x1 x2) x4) x7) x9)) (bvmul (bvmul (bvmul (bvmul x1 x3) x5) x7) x8)) (bvmul (bvmul (bvmul (bvmul x0 x3) x5) x6) x9)) (bvmul (bvmul (bvmul (bvmul x1 x2) x5) x7) x8)) (bvmul (bvmul (bvmul (bvmul x0 x2) x4) x6) x8)) (bvmul (bvmul (bvmul (bvmul x1 x2) x5) x6) x9)) (bvmul (bvmul (bvmul (bvmul x1 x3) x5) x6) x9)) (bvmul (bvmul (bvmul (bvmul x0 x2) x5) x7) x8)) (bvmul (bvmul (bvmul (bvmul x0 x3) x5) x6) x8)) (bvmul (bvmul (bvmul (bvmul x1 x2) x5) x6) x8)) (bvmul (bvmul (bvmul (bvmul x1 x2) x5) x7) x9)) (bvmul (bvmul (bvmul (bvmul x0 x3) x5) x7) x8)) (bvmul (bvmul (bvmul (bvmul x0 x3) x5) x7) x9)) (bvmul (bvmul (bvmul (bvmul x0 x2) x4) x7) x9)) (bvmul (bvmul (bvmul (bvmul x1 x3) x5) x7) x9)) (bvmul (bvmul (bvmul (bvmul x0 x2) x4) x7) x8)) (bvmul (bvmul (bvmul (bvmul x1 x3) x4) x6) x8)) (bvmul (bvmul (bvmul (bvmul x1 x3) x4) x6) x9)) (bvmul (bvmul (bvmul (bvmul x1 x3) x4) x7) x9)) (bvmul (bvmul (bvmul (bvmul x1 x2) x4) x7) x8)) (bvmul (bvmul (bvmul (bvmul x0 x3) x4) x6) x8)))))
(check-sat)
