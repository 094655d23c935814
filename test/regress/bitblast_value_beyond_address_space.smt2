; Bit-blasting a 2^32-bit value needs more memory than there is: the check
; answers unknown instead of leaving std::bad_alloc to the command line.
; ULIMIT-V: 6000000
; ARGS: -rwl 0
; TIMEOUT: 20
; EXPECT: unknown
(assert (= (_ bv1 4294967296) (_ bv1 4294967296)))
(check-sat)
