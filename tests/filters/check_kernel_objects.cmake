# Checks the compiled filter kernels (run by ctest, see CMakeLists.txt):
#
# - every external function that an object defines lies in its own namespace,
#   so the linker can never merge a function of the AVX2 build with one of the
#   baseline build (an inline function or template shared by both would be
#   kept once, perhaps in its AVX2 form, and run on machines without AVX2);
# - the baseline object holds no VEX-encoded instruction (no AVX at all);
# - with ALIGNED_MOVES_FORBIDDEN, the AVX2 object holds no aligned vector
#   move: 64-bit Windows keeps the stack only 16-byte aligned, and GCC may
#   spill 32-byte registers to it with aligned moves.
#
# Arguments: NM, OBJDUMP, OBJECTS (a list), NAMESPACE, FORBID_VEX (ON/OFF),
# ALIGNED_MOVES_FORBIDDEN (ON/OFF).
# Names as mangled: a function of namespace N (length L) starts with _ZN<L>N,
# after any const or volatile qualifiers of a member.
string(LENGTH "${NAMESPACE}" length)
set(inNamespace "^_ZN[KVRO]*${length}${NAMESPACE}")
foreach(object IN LISTS OBJECTS)
  execute_process(COMMAND ${NM} -g --defined-only ${object}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "nm failed on ${object}")
  endif()
  string(REPLACE "\n" ";" lines "${symbols}")
  set(count 0)
  foreach(line IN LISTS lines)
    # Code only (T, or W for weak code): data such as the exception
    # personality's reference is the same in every build.
    if(NOT line MATCHES "^[0-9a-fA-F]+ [TW] (.*)$")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    math(EXPR count "${count} + 1")
    if(NOT name MATCHES "${inNamespace}")
      message(FATAL_ERROR "${object} defines ${name} outside ${NAMESPACE}")
    endif()
  endforeach()
  if(count EQUAL 0)
    message(FATAL_ERROR "${object} defines no symbol in ${NAMESPACE}")
  endif()

  execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${object}
    OUTPUT_VARIABLE code RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objdump failed on ${object}")
  endif()
  if(FORBID_VEX AND code MATCHES "[ \t](v[a-z0-9]+)[ \t]+[^\n]*%[xy]mm")
    message(FATAL_ERROR "${object} holds the AVX instruction ${CMAKE_MATCH_1}")
  endif()
  if(ALIGNED_MOVES_FORBIDDEN AND code MATCHES "[ \t](vmov(dqa|aps|apd)[0-9]*)[ \t]")
    message(FATAL_ERROR "${object} holds the aligned move ${CMAKE_MATCH_1}")
  endif()
endforeach()
