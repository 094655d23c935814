; An equality whose side is an if-then-else over functions compares the
; function that it selects in the model.
; EXPECT: sat
; EXPECT: (
; EXPECT:   ((= (ite c f g) id2) true)
; EXPECT:   ((= (ite c g f) id2) false)
; EXPECT:   ((= (ite (not c) g f) id2) true)
; EXPECT:   ((= f id2) true)
; EXPECT: )
(set-option :produce-models true)
(declare-fun f ((_ BitVec 2)) (_ BitVec 2))
(declare-fun g ((_ BitVec 2)) (_ BitVec 2))
(declare-const c Bool)
(define-fun id2 ((x (_ BitVec 2))) (_ BitVec 2) x)
(assert (= (f #b01) #b01))
(assert (= (f #b10) #b10))
(assert (= (f #b11) #b11))
(assert c)
(check-sat)
(get-value ((= (ite c f g) id2) (= (ite c g f) id2) (= (ite (not c) g f) id2) (= f id2)))
