# The folder of one test run's own files: made empty before the first test
# (whatever a killed run left), removed after the last.
# Run as: cmake -DFOLDER=DIR -DMAKE=ON|OFF -P test_files.cmake
file(REMOVE_RECURSE "${FOLDER}")
if(MAKE)
  file(MAKE_DIRECTORY "${FOLDER}")
endif()
