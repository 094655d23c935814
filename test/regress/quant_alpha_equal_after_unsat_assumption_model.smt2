; ARGS: --check-model
; EXPECT: sat
; EXPECT: unsat
; EXPECT: sat
; The second exists is the first up to its variable's name. The unsat check
; under assumptions emptied the rewriter's quantifier representatives, so the
; second one became a term of its own and the skolemization lemma of the first,
; rewritten, came out about the second: the model broke the first assertion.
(set-option :produce-models true)
(set-option :produce-unsat-cores true)
(set-logic BV)
(declare-const x (_ BitVec 3))
(declare-const y (_ BitVec 3))
(declare-const p Bool)
(declare-const q Bool)
(assert (not (= (exists ((u Bool)) (bvult (bvneg y) (bvadd x y))) p)))
(check-sat-assuming (q))
(check-sat-assuming ((bvslt x x)))
(assert (not (and (exists ((u Bool)) (bvult (bvneg y) (bvadd x y))) (or (forall ((u (_ BitVec 3))) (bvslt x x)) (or (= y x) p q)))))
(check-sat)
