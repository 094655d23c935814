; The equality of two lambdas over 48 bits is decided by a query, which a
; shift-and-add multiplier against bvmul makes hard: the query keeps the
; time limit of a check instead of running unbounded.
; ARGS: -T 500
; TIMEOUT: 20
; EXIT: 1
; EXPECT: sat
; EXPECT: (((f (_ bv1 24)) #b000000000000000000000010))
; EXPECT-RE: \(error ".*cannot compute model value of '\(= \(lambda .*
(set-option :produce-models true)
(declare-fun f ((_ BitVec 24)) (_ BitVec 24))
(define-fun d1 ((x (_ BitVec 24)) (w (_ BitVec 24))) (_ BitVec 24) (bvmul x w))
(define-fun d2 ((x (_ BitVec 24)) (w (_ BitVec 24))) (_ BitVec 24)
  (bvadd (ite (= ((_ extract 0 0) w) #b1) (bvshl x (_ bv0 24)) (_ bv0 24)) (ite (= ((_ extract 1 1) w) #b1) (bvshl x (_ bv1 24)) (_ bv0 24)) (ite (= ((_ extract 2 2) w) #b1) (bvshl x (_ bv2 24)) (_ bv0 24)) (ite (= ((_ extract 3 3) w) #b1) (bvshl x (_ bv3 24)) (_ bv0 24)) (ite (= ((_ extract 4 4) w) #b1) (bvshl x (_ bv4 24)) (_ bv0 24)) (ite (= ((_ extract 5 5) w) #b1) (bvshl x (_ bv5 24)) (_ bv0 24)) (ite (= ((_ extract 6 6) w) #b1) (bvshl x (_ bv6 24)) (_ bv0 24)) (ite (= ((_ extract 7 7) w) #b1) (bvshl x (_ bv7 24)) (_ bv0 24)) (ite (= ((_ extract 8 8) w) #b1) (bvshl x (_ bv8 24)) (_ bv0 24)) (ite (= ((_ extract 9 9) w) #b1) (bvshl x (_ bv9 24)) (_ bv0 24)) (ite (= ((_ extract 10 10) w) #b1) (bvshl x (_ bv10 24)) (_ bv0 24)) (ite (= ((_ extract 11 11) w) #b1) (bvshl x (_ bv11 24)) (_ bv0 24)) (ite (= ((_ extract 12 12) w) #b1) (bvshl x (_ bv12 24)) (_ bv0 24)) (ite (= ((_ extract 13 13) w) #b1) (bvshl x (_ bv13 24)) (_ bv0 24)) (ite (= ((_ extract 14 14) w) #b1) (bvshl x (_ bv14 24)) (_ bv0 24)) (ite (= ((_ extract 15 15) w) #b1) (bvshl x (_ bv15 24)) (_ bv0 24)) (ite (= ((_ extract 16 16) w) #b1) (bvshl x (_ bv16 24)) (_ bv0 24)) (ite (= ((_ extract 17 17) w) #b1) (bvshl x (_ bv17 24)) (_ bv0 24)) (ite (= ((_ extract 18 18) w) #b1) (bvshl x (_ bv18 24)) (_ bv0 24)) (ite (= ((_ extract 19 19) w) #b1) (bvshl x (_ bv19 24)) (_ bv0 24)) (ite (= ((_ extract 20 20) w) #b1) (bvshl x (_ bv20 24)) (_ bv0 24)) (ite (= ((_ extract 21 21) w) #b1) (bvshl x (_ bv21 24)) (_ bv0 24)) (ite (= ((_ extract 22 22) w) #b1) (bvshl x (_ bv22 24)) (_ bv0 24)) (ite (= ((_ extract 23 23) w) #b1) (bvshl x (_ bv23 24)) (_ bv0 24))))
(assert (= (f (_ bv1 24)) (_ bv2 24)))
(check-sat)
(get-value ((f (_ bv1 24))))
(get-value ((= d1 d2)))
