; With bvadd abstracted, the lemma that ties fp.add to its circuit is
; registered in abstracted form, also when it is sent again after a pop:
; labelling reads the bits of that form and refuses the query for the
; abstraction's own bits, instead of failing on an unlabelled clause.
; ARGS: --check-interpolant --abstraction-bv-size 8 --abstraction-bvadd
; EXPECT: unsat
; EXPECT: unsat
; EXPECT: (error "interpolant_abstracted_fp_add_lemma_labels.smt2:24:2: interpolation queries with lemmas that use fresh variables not supported")
; EXIT: 1
(set-option :produce-interpolants true)
(set-logic QF_BVFP)
(declare-const y (_ FloatingPoint 4 9))
(declare-const sa (_ FloatingPoint 4 9))
(declare-const sb (_ FloatingPoint 4 9))
(push 1)
(assert (! (= sa (fp.add RTN y y)) :named A0))
(assert (! (= sb (fp.add RTN y y)) :named B0))
(check-sat-assuming ((not (= sa sb))))
(pop 1)
(push 1)
(assert (! (= sa (fp.add RTN y y)) :named A1))
(assert (! (= sb (fp.add RTN y y)) :named B1))
(check-sat-assuming ((not (= sa sb))))
(get-interpolant (A1))
