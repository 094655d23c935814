# Debian packages: libgmp-dev, libmpfr-dev, libcadical-dev, libsymfpu-dev.
find_path(GMP_INCLUDE_DIR gmp.h REQUIRED)
find_library(GMP_LIBRARY gmp REQUIRED)
find_library(GMPXX_LIBRARY gmpxx REQUIRED)
find_path(MPFR_INCLUDE_DIR mpfr.h REQUIRED)
find_library(MPFR_LIBRARY mpfr REQUIRED)

add_library(orvane_deps INTERFACE)
target_include_directories(orvane_deps INTERFACE ${GMP_INCLUDE_DIR} ${MPFR_INCLUDE_DIR})
target_link_libraries(orvane_deps INTERFACE ${MPFR_LIBRARY} ${GMPXX_LIBRARY} ${GMP_LIBRARY})

# CaDiCaL is the only SAT back end and SymFPU the floating-point word
# blaster's arithmetic: neither is optional.
find_path(CADICAL_INCLUDE_DIR cadical.hpp)
find_library(CADICAL_LIBRARY cadical)
if(NOT CADICAL_INCLUDE_DIR OR NOT CADICAL_LIBRARY)
  message(FATAL_ERROR "CaDiCaL not found (cadical.hpp and the cadical "
    "library): install the Debian package libcadical-dev")
endif()
target_include_directories(orvane_deps INTERFACE ${CADICAL_INCLUDE_DIR})
target_link_libraries(orvane_deps INTERFACE ${CADICAL_LIBRARY})
find_path(SYMFPU_INCLUDE_DIR symfpu/core/unpackedFloat.h)
if(NOT SYMFPU_INCLUDE_DIR)
  message(FATAL_ERROR "SymFPU not found (symfpu/core/unpackedFloat.h): "
    "install the Debian package libsymfpu-dev")
endif()
target_include_directories(orvane_deps INTERFACE ${SYMFPU_INCLUDE_DIR})
