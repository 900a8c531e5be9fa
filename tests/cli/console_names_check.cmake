# The Windows command writing to a console: run under Wine on a pseudo-terminal (util-linux `script`),
# where Wine gives the process a console and shows its UTF-16 text in the terminal's UTF-8. Text written
# to a console as bytes would be read in its OEM code page and show as other characters, and a name
# lost to the ANSI code page as question marks.
#   cmake -DSCRIPT=... -DEMULATOR=... -DCOMMAND=clipwright.exe -DSKELETON=FILE -DWORK=DIR -P console_names_check.cmake
# The names are files that do not exist, so the reports name them without anything being read or
# written; the skeleton is a real one, without which no file would be tried. Wine's console shows a character outside the Basic Multilingual Plane as two replacement
# characters, so none is used here. No name holds a space: Wine may draw a space as a cursor move.
set(names "アニメ.glb" "Кириллица.glb" "Ελληνικά.glb" "Jörg_café.glb")
set(quoted_names "")
foreach(name IN LISTS names)
  string(APPEND quoted_names " '${name}'")
endforeach()
file(MAKE_DIRECTORY "${WORK}")
file(COPY_FILE "${SKELETON}" "${WORK}/скелет.glb")

# Runs `arguments` (quoted for sh) with the terminal as the console, `redirect` sending the other
# stream to a file, and checks that what the console shows holds every name.
function(check_console label arguments redirect)
  set(log "${WORK}/${label}.console")
  # Wide enough that no line wraps, which would cut a name in two.
  execute_process(COMMAND "${SCRIPT}" -q -e -c "stty cols 500; '${EMULATOR}' '${COMMAND}' ${arguments} ${redirect}" "${log}"
                  WORKING_DIRECTORY "${WORK}" INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
  file(READ "${log}" shown)
  # The log starts with the command line, which holds the names too.
  string(FIND "${shown}" "\n" first_line_end)
  string(SUBSTRING "${shown}" ${first_line_end} -1 shown)
  foreach(name IN LISTS names)
    string(FIND "${shown}" "${name}" found)
    if(found EQUAL -1)
      message(SEND_ERROR "${label}: the console does not show ${name}:\n${shown}")
    endif()
  endforeach()
endfunction()

# The report on standard output, each file failing as it cannot be read.
check_console(report "-j 1 -s 'скелет.glb'${quoted_names}" "2>'${WORK}/report.err'")
# Each file's error on standard error, while standard output goes to a file as UTF-8 bytes.
check_console(errors "inspect${quoted_names}" ">'${WORK}/errors.out'")
# A name longer than the command's console buffer (4096 bytes), all of three-byte characters, so that the
# buffer fills inside one: shown in two writes, it must not turn into replacement characters.
string(REPEAT "ア" 1400 long_name)
set(log "${WORK}/long.console")
execute_process(COMMAND "${SCRIPT}" -q -e -c "'${EMULATOR}' '${COMMAND}' -s 'скелет.glb' '${long_name}.glb' 2>/dev/null" "${log}"
                WORKING_DIRECTORY "${WORK}" INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
file(READ "${log}" shown)
string(FIND "${shown}" "\n" first_line_end)
string(SUBSTRING "${shown}" ${first_line_end} -1 shown)
string(FIND "${shown}" "ア" first_character)
string(FIND "${shown}" "�" replacement)  # U+FFFD
if(first_character EQUAL -1 OR NOT replacement EQUAL -1)
  message(SEND_ERROR "long: the console does not show the name whole:\n${shown}")
endif()

file(READ "${WORK}/report.err" report_err)
if(NOT report_err STREQUAL "")
  message(SEND_ERROR "report: standard error holds ${report_err}")
endif()
