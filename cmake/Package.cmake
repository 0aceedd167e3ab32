# The Windows release: `cmake --build --preset windows --target package` makes
# Lumarin-X.Y.Z-win64.zip with both programs, the two help documents in
# Japanese and in English, the bundled sample and the license, flat in one
# folder. The programs are linked
# statically, so nothing else is needed on a clean Windows.
if(NOT WIN32 OR NOT TARGET Lumarin)
  return()
endif()

install(TARGETS Lumarin lumarin-batch RUNTIME DESTINATION .)
install(FILES
  ${PROJECT_SOURCE_DIR}/app/docs/ImageProcessing.html
  ${PROJECT_SOURCE_DIR}/app/docs/ImageProcessing-en.html
  ${PROJECT_SOURCE_DIR}/app/docs/Readme.txt
  ${PROJECT_SOURCE_DIR}/app/docs/Readme-en.txt
  ${PROJECT_SOURCE_DIR}/samples/sample.bmp
  ${PROJECT_SOURCE_DIR}/LICENSE.txt
  DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Lumarin)
set(CPACK_PACKAGE_VENDOR "The Lumarin project")
set(CPACK_PACKAGE_FILE_NAME "Lumarin-${PROJECT_VERSION}-win64")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
