; The interpolant of a product of two 16-bit factors against one 32-bit
; value is far larger than the check: building it (proof replay, lifting,
; rewriting) watches the memory limit as the check does, and the query is
; refused; it used to be answered at a peak of more than twice the limit.
; ARGS: -M 150
; TIMEOUT: 60
; EXIT: 1
; SANITIZER-SKIP: the sanitizer's own resident memory exceeds the memory limit
; before the check ends.
; EXPECT: unsat
; EXPECT: (error "interpolant_product_memory_limit.smt2:21:2: cannot compute interpolant: memory limit reached")
(set-logic QF_BV)
(set-option :produce-interpolants true)
(declare-const x (_ BitVec 32))
(declare-const y (_ BitVec 32))
(declare-const z (_ BitVec 32))
(assert (! (and (= (bvmul x y) z) (bvult #x00000001 x) (bvult x #x00010000)
                (bvult #x00000001 y) (bvult y #x00010000)) :named A))
(assert (! (= z #x3fffffdd) :named B))
(check-sat)
(get-interpolant (A))
