# lumarin_find_pillow_python(VAR): VAR becomes a Python interpreter that can
# import PIL (Debian's python3-pil, installed by scripts/install-deps.sh), or
# stays empty. The interpreter found first may be another than the system's
# (a version manager's shim), so the system's own is tried too.
function(lumarin_find_pillow_python var)
  set(${var} "" PARENT_SCOPE)
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  find_package(Python3 COMPONENTS Interpreter QUIET)
  foreach(candidate ${Python3_EXECUTABLE} /usr/bin/python3)
    execute_process(COMMAND ${candidate} -c "import PIL" RESULT_VARIABLE pil_missing
      OUTPUT_QUIET ERROR_QUIET)
    if(pil_missing EQUAL 0)
      set(${var} ${candidate} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()
