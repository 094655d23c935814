; Without an equality over an uninterpreted sort U in the input, a
; congruence lemma that equates two terms of U with one value in the
; candidate model answers unknown; distinct constants of U never share a
; value. Each case after a reset-assertions, since once such a lemma is
; made every later check answers unknown, also after a pop.
; EXPECT: unknown
; EXPECT: unknown
; EXPECT: unknown
; EXPECT: unknown
; EXPECT: sat
; EXPECT: sat
; EXPECT: unsat
; EXPECT: unknown
; EXPECT: unknown
; EXPECT: sat
(set-logic ALL)
(declare-sort U 0)
; applications of a function with result U at equal arguments
(declare-fun f ((_ BitVec 2)) U)
(declare-fun p (U) Bool)
(declare-const a (_ BitVec 2))
(declare-const b (_ BitVec 2))
(assert (bvule a b))
(assert (bvule b a))
(assert (p (f a)))
(assert (not (p (f b))))
(check-sat)
(reset-assertions)
(declare-sort U 0)
; the same as indices of an array indexed by U
(declare-fun f ((_ BitVec 2)) U)
(declare-const n (Array U Bool))
(declare-const a (_ BitVec 2))
(declare-const b (_ BitVec 2))
(assert (bvule a b))
(assert (bvule b a))
(assert (select n (f a)))
(assert (not (select n (f b))))
(check-sat)
(reset-assertions)
(declare-sort U 0)
; reads of an array of U elements at equal indices
(declare-fun p (U) Bool)
(declare-const m (Array (_ BitVec 2) U))
(declare-const a (_ BitVec 2))
(declare-const b (_ BitVec 2))
(assert (bvule a b))
(assert (bvule b a))
(assert (p (select m a)))
(assert (not (p (select m b))))
(check-sat)
(reset-assertions)
(declare-sort U 0)
; an if-then-else over U and its branch
(declare-fun p (U) Bool)
(declare-const x U)
(declare-const y U)
(declare-const c Bool)
(assert (p (ite c x y)))
(assert (not (p x)))
(assert (not (p y)))
(check-sat)
(reset-assertions)
(declare-sort U 0)
; arguments that differ in every model
(declare-fun f ((_ BitVec 2)) U)
(declare-fun p (U) Bool)
(declare-const a (_ BitVec 2))
(declare-const b (_ BitVec 2))
(assert (distinct a b))
(assert (p (f a)))
(assert (not (p (f b))))
(check-sat)
(reset-assertions)
(declare-sort U 0)
; distinct constants of U
(declare-fun p (U) Bool)
(declare-const x U)
(declare-const y U)
(assert (p x))
(assert (not (p y)))
(check-sat)
; a U argument that is the same term: its equality with itself rewrites
; to true
(reset-assertions)
(declare-sort U 0)
(declare-fun g (U (_ BitVec 2)) Bool)
(declare-const x U)
(declare-const a (_ BitVec 2))
(declare-const b (_ BitVec 2))
(assert (bvule a b))
(assert (bvule b a))
(assert (g x a))
(assert (not (g x b)))
(check-sat)
; such a lemma in a scope: the checks after its pop answer unknown too,
; until reset-assertions
(reset-assertions)
(declare-sort U 0)
(declare-fun f ((_ BitVec 2)) U)
(declare-fun p (U) Bool)
(declare-const a (_ BitVec 2))
(declare-const b (_ BitVec 2))
(push 1)
(assert (bvule a b))
(assert (bvule b a))
(assert (p (f a)))
(assert (not (p (f b))))
(check-sat)
(pop 1)
(check-sat)
(reset-assertions)
(check-sat)
