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

# A build that fails, or an --append file that cannot be read, exits 1 with
# a message and leaves --out as it was. Failed builds used to exit 0 and
# empty --out; a folder given to --append aborted listbench.
file(WRITE "${dir}/file.jpg" "")
execute_process(COMMAND mkfifo "${dir}/fifo")
foreach(case IN ITEMS
    "--folder|${dir}/missing"
    "--folder|${dir}/file.jpg"
    "--folder|${dir}/fifo"
    "--folder|${dir}/tree|--pattern|a/b"
    "--folder|${dir}/tree|--append|${dir}/tree"
    "--folder|${dir}/tree|--append|${dir}/missing.txt")
  string(REPLACE "|" ";" args "${case}")
  file(WRITE "${dir}/kept.txt" "kept\n")
  execute_process(COMMAND "${LISTBENCH}" ${args} --out "${dir}/kept.txt"
                  ERROR_VARIABLE said RESULT_VARIABLE rc)
  file(READ "${dir}/kept.txt" kept)
  if(NOT rc EQUAL 1 OR NOT said MATCHES "listbench: " OR NOT kept STREQUAL "kept\n")
    message(FATAL_ERROR "listbench ${args}: exit ${rc}, said \"${said}\", "
                        "left --out as \"${kept}\"")
  endif()
endforeach()

# The order is ICU's for the locale the environment names, whatever the
# other names in the folder: in Lithuanian "ya" sorts before "ib".
foreach(name IN ITEMS yc.jpg ib.jpg ya.jpg é.jpg)
  file(WRITE "${dir}/lt/d/${name}" "")
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=lt_LT.UTF-8
          "${LISTBENCH}" --folder "${dir}/lt" --out "${dir}/lt.txt"
  OUTPUT_QUIET RESULT_VARIABLE rc)
file(READ "${dir}/lt.txt" list)
set(d "${dir}/lt/d")
set(expected "${d}/é.jpg\n${d}/ya.jpg\n${d}/ib.jpg\n${d}/yc.jpg\n")
if(NOT rc EQUAL 0 OR NOT list STREQUAL expected)
  message(FATAL_ERROR "listbench in lt_LT (${rc}) wrote:\n${list}\nexpected:\n${expected}")
endif()
