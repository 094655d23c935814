; The reduction of a 200,000,000-bit term stops at the limit within the
; circuit of one term: the value it is compared with used to be read bit
; by bit (1.6 GB) before the terminator was asked again.
; ULIMIT-V: 6000000
; ARGS: -T 500
; TIMEOUT: 6
; EXPECT: unknown
(set-logic QF_BV)
(declare-const x (_ BitVec 200000000))
(assert (= (bvredor (bvnot x)) #b1))
(check-sat)
