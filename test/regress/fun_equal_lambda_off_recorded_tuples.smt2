; A function equals a lambda only if they agree at every argument, not just
; at the recorded ones: f is #b00 at #b01, id2 is #b01 there.
; EXPECT: sat
; EXPECT: (
; EXPECT:   ((= f id2) false)
; EXPECT:   ((f #b01) #b00)
; EXPECT:   ((id2 #b01) #b01)
; EXPECT:   ((= f zero) false)
; EXPECT:   ((= g zero16) true)
; EXPECT:   ((= g wide) false)
; EXPECT:   ((= f f) true)
; EXPECT: )
(set-option :produce-models true)
(declare-fun f ((_ BitVec 2)) (_ BitVec 2))
(declare-fun g ((_ BitVec 16)) (_ BitVec 16))
(define-fun id2 ((x (_ BitVec 2))) (_ BitVec 2) x)
(define-fun zero ((x (_ BitVec 2))) (_ BitVec 2) #b00)
(define-fun zero16 ((x (_ BitVec 16))) (_ BitVec 16) #x0000)
(define-fun wide ((x (_ BitVec 16))) (_ BitVec 16) (ite (= x #xbeef) #x0001 #x0000))
(assert (= (f #b00) #b00))
(assert (= (f #b10) #b11))
(check-sat)
(get-value ((= f id2) (f #b01) (id2 #b01) (= f zero) (= g zero16) (= g wide) (= f f)))
