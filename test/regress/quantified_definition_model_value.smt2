; A constant defined by a quantified formula: variable substitution takes
; the definition away, so no assertion holds the quantifier any more and
; the relevance filter left it unchecked while the model gave its value
; out (p false at x = 7, the model check failing). The constants' images
; are relevant too, also once registered by an earlier check.
; ARGS: --check-model
; EXPECT: sat
; EXPECT: (
; EXPECT:   (p false)
; EXPECT:   (z #b101)
; EXPECT: )
; EXPECT: sat
; EXPECT: (
; EXPECT:   (p true)
; EXPECT:   (z #b010)
; EXPECT: )
; EXPECT: sat
; EXPECT: (
; EXPECT:   (p false)
; EXPECT:   (z #b101)
; EXPECT: )
; EXPECT: sat
; EXPECT: (
; EXPECT:   (p true)
; EXPECT:   (z #b010)
; EXPECT: )
(set-option :produce-models true)
(set-logic BV)
(declare-const x (_ BitVec 3))
(declare-const z (_ BitVec 3))
(declare-const p Bool)
(assert (= p (forall ((y (_ BitVec 3))) (bvule y x))))
(assert (= z (ite (exists ((y (_ BitVec 3))) (bvult x y)) #b101 #b010)))
(push 1)
(assert (bvult x #b111))
(check-sat)
(get-value (p z))
(pop 1)
(check-sat-assuming ((bvugt x #b110)))
(get-value (p z))
(check-sat-assuming ((bvult x #b111)))
(get-value (p z))
(assert (bvugt x #b110))
(check-sat)
(get-value (p z))
