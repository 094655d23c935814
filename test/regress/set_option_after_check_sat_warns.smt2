; A solver option set once the solver exists goes into the options of the
; next solver, the one made after reset-assertions, with a warning on the
; diagnostic channel (sent to standard output here, to be seen).
; EXPECT: sat
; EXPECT: [vexa] warning: option 'time-limit-per' takes effect once the solver is created again, after 'reset-assertions'
; EXPECT: [vexa] warning: option 'produce-models' takes effect once the solver is created again, after 'reset-assertions'
; EXPECT: sat
; EXPECT: ((a true))
(set-option :diagnostic-output-channel "stdout")
(declare-const a Bool)
(assert a)
(check-sat)
(set-option :time-limit-per 1000)
(set-option :produce-models true)
(reset-assertions)
(declare-const a Bool)
(assert a)
(check-sat)
(get-value (a))
