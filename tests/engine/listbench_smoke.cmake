# Runs listbench on a tiny tree and checks its output line and list file.
set(dir "${CMAKE_CURRENT_BINARY_DIR}/listbench-smoke")
file(REMOVE_RECURSE "${dir}")
file(WRITE "${dir}/tree/a/IMG_10.JPG" "")
file(WRITE "${dir}/tree/a/IMG_2.jpg" "")
file(WRITE "${dir}/tree/a/b/deep.jpg" "")
file(WRITE "${dir}/tree/a/skip.png" "")
file(WRITE "${dir}/old.txt" "/old/x.jpg\n")
execute_process(
  COMMAND "${LISTBENCH}" --folder "${dir}/tree" --levels all --pattern "*.jpg"
          --append "${dir}/old.txt" --out "${dir}/list.txt"
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^files=3 folders=2 seconds=[0-9.]+\n$")
  message(FATAL_ERROR "listbench failed (${rc}): ${out}")
endif()
file(READ "${dir}/list.txt" list)
set(expected "/old/x.jpg\n${dir}/tree/a/IMG_2.jpg\n${dir}/tree/a/IMG_10.JPG\n${dir}/tree/a/b/deep.jpg\n")
if(NOT list STREQUAL expected)
  message(FATAL_ERROR "listbench wrote:\n${list}\nexpected:\n${expected}")
endif()
