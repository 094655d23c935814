; Without rewriting, a congruence lemma keeps the equality of an argument
; of an uninterpreted sort with itself, so it answers unknown also where
; the sort is only an argument (with rewriting: unsat, see
; uninterpreted_congruence_unknown.smt2).
; ARGS: -rwl 0
; EXPECT: unknown
(set-logic ALL)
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
