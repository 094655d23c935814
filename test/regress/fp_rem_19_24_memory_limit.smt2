; The memory limit stops the word-blasting of a circuit that would take
; gigabytes.
; ARGS: -M 200
; EXPECT: unknown
; EXPECT: sat
; TIMEOUT: 30
; ULIMIT-V: 3000000
; SANITIZER-SKIP: the memory limit reads the resident size, which the
; sanitizer's own memory keeps above 200 MB once the first check reached it
(set-logic QF_FP)
(declare-const x (_ FloatingPoint 19 24))
(declare-const y (_ FloatingPoint 19 24))
(declare-const z (_ FloatingPoint 19 24))
(push 1)
(assert (fp.eq (fp.rem x y) z))
(assert (fp.isNormal z))
(check-sat)
(pop 1)
(assert (fp.isZero x))
(check-sat)
