; Four alternations over 32-bit linear constraints: every round instantiates
; the outer forall, whose counterexample check holds the nested quantifiers.
; ARGS: -T 5000
; EXPECT: unsat
; TIMEOUT: 30
(set-logic BV)
(assert (forall ((x (_ BitVec 32))) (exists ((y (_ BitVec 32))) (forall ((z (_ BitVec 32))) (exists ((w (_ BitVec 32))) (or (and (bvuge (bvadd (bvmul #x00000098 x) #x8b529b4a) #x9a9a80fd) (bvule (bvadd (bvadd (bvmul #x0000009c x) (bvmul #x00000004 y)) #x781f9c58) #x8d0038ec)) (and (bvuge (bvadd (bvadd (bvadd (bvmul #x000000ff x) (bvmul #x000000b8 y)) (bvmul #x00000079 z)) #x8cb4a0d7) #xdc6bf1e1) (bvuge (bvadd (bvadd (bvadd (bvadd (bvmul #x000000a3 x) (bvmul #x00000027 y)) (bvmul #x000000df z)) (bvmul #x000000ee w)) #x85ef3430) #xbdc2ae99))))))))
(check-sat)
