# Runs listbench on a tiny tree and checks its output line and list file.
cmake_minimum_required(VERSION 3.22)
# With -DWINDOWS=1 listbench is a Windows program (run through EMULATOR in a
# cross build): it is given Windows paths and writes CR LF line ends.
set(dir "${CMAKE_CURRENT_BINARY_DIR}/listbench-smoke")
file(REMOVE_RECURSE "${dir}")
file(WRITE "${dir}/tree/a/IMG_10.JPG" "")
file(WRITE "${dir}/tree/a/IMG_2.jpg" "")
file(WRITE "${dir}/tree/a/b/deep.jpg" "")
file(WRITE "${dir}/tree/a/skip.png" "")
if(WINDOWS)
  # wine shows the Linux file system as drive Z:.
  set(native "${dir}")
  if(native MATCHES "^/")
    set(native "Z:${native}")
  endif()
  string(REPLACE "/" "\\" native "${native}")
  set(sep "\\")
  set(eol "\r\n")
  set(old "C:\\old\\x.jpg\r\n")
else()
  set(native "${dir}")
  set(sep "/")
  set(eol "\n")
  set(old "/old/x.jpg\n")
endif()
file(WRITE "${dir}/old.txt" "${old}")
execute_process(
  COMMAND ${EMULATOR} "${LISTBENCH}" --folder "${native}${sep}tree" --levels all --pattern "*.jpg"
          --append "${native}${sep}old.txt" --out "${native}${sep}list.txt"
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^files=3 folders=2 seconds=[0-9.]+\r?\n$")
  message(FATAL_ERROR "listbench failed (${rc}): ${out}")
endif()
# Compared as bytes: file(READ) as text would drop the CRs.
file(READ "${dir}/list.txt" listHex HEX)
set(t "${native}${sep}tree${sep}a${sep}")
set(expected "${old}${t}IMG_2.jpg${eol}${t}IMG_10.JPG${eol}${t}b${sep}deep.jpg${eol}")
string(HEX "${expected}" expectedHex)
if(NOT listHex STREQUAL expectedHex)
  file(READ "${dir}/list.txt" list)
  message(FATAL_ERROR "listbench wrote:\n${list}\nexpected:\n${expected}\n(as bytes: ${listHex}\nexpected: ${expectedHex})")
endif()

# A shuffle with a seed: the same order on every system, and the seed said.
# (An independent SplitMix64 and Fisher-Yates give this order for three lines
# and seed 7.)
execute_process(
  COMMAND ${EMULATOR} "${LISTBENCH}" --folder "${native}${sep}tree" --levels all --pattern "*.jpg"
          --order shuffle --seed 7 --out "${native}${sep}shuffled.txt"
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^files=3 folders=2 seconds=[0-9.]+ seed=7\r?\n$")
  message(FATAL_ERROR "listbench --order shuffle failed (${rc}): ${out}")
endif()
file(READ "${dir}/shuffled.txt" listHex HEX)
string(HEX "${t}IMG_10.JPG${eol}${t}b${sep}deep.jpg${eol}${t}IMG_2.jpg${eol}" expectedHex)
if(NOT listHex STREQUAL expectedHex)
  file(READ "${dir}/shuffled.txt" list)
  message(FATAL_ERROR "listbench --order shuffle --seed 7 wrote:\n${list}")
endif()
foreach(bad IN ITEMS "--order|sideways" "--seed|12x" "--seed|18446744073709551616")
  string(REPLACE "|" ";" bad "${bad}")
  execute_process(
    COMMAND ${EMULATOR} "${LISTBENCH}" --folder "${native}${sep}tree" ${bad}
    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "listbench ${bad} exited ${rc}, not 2 (usage)")
  endif()
endforeach()

# What follows uses Linux's own means (a FIFO, ICU locales named in the
# environment) and '/' paths.
if(WINDOWS)
  return()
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

# A relative --folder is taken from the current folder, and the list holds
# full paths; "folders=" counts the folders whose files were listed. With
# only four file descriptors the readers share the last one, and every
# folder is still listed.
# (The descriptors the test runner leaves open are closed first.)
# The sanitizers' own runtime opens descriptors (a pipe to test whether
# memory can be read, for one), so under them only the first run is made.
set(close "for fd in /proc/$$/fd/*; do n=\${fd##*/}; [ \$n -gt 2 ] && eval \"exec \$n>&-\"; done; ")
set(runs plain few-descriptors)
if(SANITIZED)
  set(runs plain)
endif()
foreach(run IN LISTS runs)
  set(limit "")
  if(run STREQUAL "few-descriptors")
    set(limit "${close}ulimit -n 4; ")
  endif()
  execute_process(
    COMMAND bash -c "${limit}exec \"$0\" --folder tree --levels all --out list.txt" "${LISTBENCH}"
    WORKING_DIRECTORY "${dir}" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  file(READ "${dir}/list.txt" list)
  set(t "${dir}/tree/a/")
  set(expected "${t}IMG_2.jpg\n${t}IMG_10.JPG\n${t}b/deep.jpg\n")
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^files=3 folders=2 " OR NOT list STREQUAL expected)
    message(FATAL_ERROR "listbench --folder tree (${limit}): exit ${rc}, said ${out}, wrote:\n${list}\nexpected:\n${expected}")
  endif()
endforeach()

# Out of memory while reading --append: a message and exit 1, not an abort.
# (AddressSanitizer reserves terabytes of address space for its shadow
# memory at start, which a limit on it forbids: the plain build only.)
if(NOT SANITIZED)
  file(WRITE "${dir}/big.txt" "")
  execute_process(COMMAND truncate -s 600M "${dir}/big.txt")
  execute_process(
    COMMAND bash -c "ulimit -v 400000; exec \"$0\" --folder \"$1\" --append \"$2\"" "${LISTBENCH}" "${dir}/tree" "${dir}/big.txt"
    ERROR_VARIABLE said RESULT_VARIABLE rc)
  file(REMOVE "${dir}/big.txt")
  if(NOT rc EQUAL 1 OR NOT said MATCHES "listbench: out of memory")
    message(FATAL_ERROR "listbench out of memory: exit ${rc}, said \"${said}\"")
  endif()
endif()
