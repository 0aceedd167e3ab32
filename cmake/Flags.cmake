# Compiler flags shared by every target of the project.
#
# lumarin_options: warnings, the instruction-set baseline and the optimisation
# flags. Every library, program, test and benchmark links it, so that the
# benchmarks measure the code with the flags that ship.

add_library(lumarin_options INTERFACE)

target_compile_options(lumarin_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow
  # The program must run on any x86-64 Windows 10 or 11 machine: x86-64-v2 is
  # the highest baseline every such machine has. Faster paths are chosen at run
  # time (see filters/).
  -march=x86-64-v2 -mtune=generic
  # errno handling keeps sqrt from vectorising; the results are identical.
  -fno-math-errno
  # Bit-exact floating point: no fused multiply-add contraction.
  -ffp-contract=off
  $<$<CONFIG:Release>:-O3>
  $<$<CONFIG:RelWithDebInfo>:-O3>
)
if(LUMARIN_WERROR)
  target_compile_options(lumarin_options INTERFACE -Werror)
endif()

if(LUMARIN_SANITIZE)
  target_compile_options(lumarin_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(lumarin_options INTERFACE -fsanitize=address,undefined)
endif()

if(LUMARIN_BUILD_FUZZ)
  # The fuzz build instruments every library for libFuzzer's coverage and
  # checks it with the sanitizers; a finding aborts. Only the fuzz targets
  # link libFuzzer itself (-fsanitize=fuzzer, fuzz/CMakeLists.txt).
  target_compile_options(lumarin_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(lumarin_options INTERFACE -fsanitize=address,undefined)
endif()

if(MINGW)
  # Static runtime: the program runs on a clean Windows without any DLL beside it.
  target_link_options(lumarin_options INTERFACE -static -static-libgcc -static-libstdc++)
  target_compile_definitions(lumarin_options INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    _WIN32_WINNT=0x0A00 WINVER=0x0A00)
endif()

target_include_directories(lumarin_options INTERFACE ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
