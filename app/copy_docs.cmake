# Copies the help documents beside Lumarin.exe, those that exist.
foreach(document ImageProcessing.html Readme.txt)
  if(EXISTS ${SOURCE_DIR}/${document})
    file(COPY_FILE ${SOURCE_DIR}/${document} ${TARGET_DIR}/${document} ONLY_IF_DIFFERENT)
  endif()
endforeach()
