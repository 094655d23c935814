; The lemma that ties fp.div to its circuit is registered with the wide
; division abstracted: labelling must read the bits of that form, whose
; abstraction has bits of its own that neither side names.
; ARGS: --check-interpolant
; EXPECT: unsat
; EXPECT: (error "interpolant_abstracted_fp_lemma_labels.smt2:18:2: interpolation queries with lemmas that use fresh variables not supported")
; EXIT: 1
(set-option :produce-interpolants true)
(set-logic QF_FP)
(declare-const a Float32)
(declare-const b Float32)
(declare-const q Float32)
(assert (! (= a ((_ to_fp 8 24) RNE 3.0)) :named A1))
(assert (! (= b ((_ to_fp 8 24) RNE 5.0)) :named A2))
(assert (! (= q ((_ to_fp 8 24) RNE 16.0)) :named B1))
(assert (! (= (fp.div RTZ a b) q) :named B2))
(check-sat)
(get-interpolant (A1 A2))
