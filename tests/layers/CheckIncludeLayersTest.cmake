# Shows that the include checker passes a tree that follows the rules and catches each
# kind of forbidden include planted into it.
#   cmake -DCHECKER=<CheckIncludeLayers.cmake> -DRULES=<IncludeRules.cmake> -DWORK_DIR=<dir>
#         [-DQT_WIDGETS_INCLUDE_DIR=<dir>] -P CheckIncludeLayersTest.cmake
cmake_minimum_required(VERSION 3.25)

set(failures 0)
function(fail text)
  message("FAIL: ${text}")
  math(EXPR n "${failures} + 1")
  set(failures ${n} PARENT_SCOPE)
endfunction()

# A small tree that keeps every rule, including the one exception.
function(write_clean_tree root)
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/core/models/Record.h" "#pragma once\n#include <QString>\n#include <QColor>\n")
  file(WRITE "${root}/core/models/Record.cpp" "#include \"core/models/Record.h\"\n#include \"Record.h\"\n")
  file(WRITE "${root}/core/storage/Store.cpp"
       "#include \"core/models/Record.h\"\n#include \"core/platform/Clock.h\"\n// #include <X11/Xlib.h>\n")
  file(WRITE "${root}/core/platform/Clock.h" "#pragma once\n#include <QDateTime>\n")
  file(WRITE "${root}/platform/x11/Backend.cpp" "#include <X11/Xlib.h>\n#include <xcb/xcb.h>\n#include \"core/platform/Clock.h\"\n")
  file(WRITE "${root}/platform/x11/X11Platform.h" "#pragma once\n")
  file(WRITE "${root}/app/main.cpp" "#include <QApplication>\n#include \"platform/x11/X11Platform.h\"\n")
  file(WRITE "${root}/app/windows/Panel.cpp" "#include <QWidget>\n#include \"core/storage/Store.h\"\n")
endfunction()

function(run_checker root out_result out_output)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -DSRC_DIR=${root} -DRULES=${RULES}
            -DQT_WIDGETS_INCLUDE_DIR=${QT_WIDGETS_INCLUDE_DIR} -P "${CHECKER}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}${error}" PARENT_SCOPE)
endfunction()

set(root "${WORK_DIR}/src")
write_clean_tree("${root}")
run_checker("${root}" result output)
if(NOT result EQUAL 0)
  fail("a clean tree was refused:\n${output}")
endif()

# Each case: the file it is planted in, the line, and what the report must say.
set(cases
  "core/storage/Store.cpp|#include \"app/coordinator/AppStore.h\"|core includes nothing of the program"
  "core/capture/Monitor.h|#include <X11/Xlib.h>|no X11 or xcb header"
  "core/system/Keys.cpp|  #  include <xcb/xcb.h>|no X11 or xcb header"
  "core/capture/Widget.cpp|#include <QWidget>|QtCore and QtGui only"
  "core/ocr/Label.cpp|#include <QtWidgets/QLabel>|QtCore and QtGui only"
  "core/system/Tray.cpp|#include <qsystemtrayicon.h>|QtCore and QtGui only"
  "core/system/Fake.cpp|#include \"platform/fake/FakeClock.h\"|only through its ports"
  "core/storage/Desktop.cpp|#include \"platform/desktop/SystemClock.h\"|only through its ports"
  "core/models/Uses.cpp|#include \"core/storage/StorageError.h\"|nothing from storage or capture"
  "core/models/Filter.h|#include \"core/capture/PasteboardFilter.h\"|nothing from storage or capture"
  "core/models/Relative.cpp|#include \"../storage/Store.cpp\"|nothing from storage or capture"
  "app/windows/Panel.cpp|#include <X11/Xutil.h>|no X11 or xcb header"
  "app/coordinator/Store.cpp|#include \"platform/x11/X11Platform.h\"|only the entry point"
  "app/TessarineMain.cpp|#include \"platform/fake/FakePlatform.h\"|only the entry point"
  "platform/x11/Backend.cpp|#include \"app/coordinator/AppStore.h\"|an adapter includes nothing of the program"
  "platform/desktop/Sound.cpp|#include <X11/XKBlib.h>|desktop adapters work without X11"
  "app/views/settings/Recorder.h|#include \"app/windows/PanelKeyTranslator.h\"|views stand under the windows"
  "app/views/panel/Root.cpp|#include \"../../windows/Panel.cpp\"|views stand under the windows"
  "app/keys/KeyMap.cpp|#include \"app/views/settings/SettingsView.h\"|the panel's keys stand on core alone"
)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(GET parts 2 reason)
  write_clean_tree("${root}")
  file(APPEND "${root}/${file}" "\n// a comment line first\n${line}\n")
  run_checker("${root}" result output)
  if(result EQUAL 0)
    fail("${file}: `${line}` was not caught")
  elseif(NOT output MATCHES "src/${file}:[0-9]+: ")
    fail("${file}: the report does not name the file and line:\n${output}")
  else()
    string(FIND "${output}" "${reason}" at)
    if(at EQUAL -1)
      fail("${file}: the report does not say \"${reason}\":\n${output}")
    endif()
  endif()
endforeach()

# The line number points at the planted line.
write_clean_tree("${root}")
file(WRITE "${root}/core/capture/Lines.cpp" "// one\n// two\n#include <QString>\n#include <X11/Xlib.h>\n")
run_checker("${root}" result output)
if(NOT output MATCHES "src/core/capture/Lines.cpp:4: includes X11/Xlib.h")
  fail("the report names the wrong line:\n${output}")
endif()

# The guide: one naming every folder of the clean tree passes; a new room it does not name fails.
write_clean_tree("${root}")
set(guide "${WORK_DIR}/GUIDE.md")
file(WRITE "${guide}" "`src/core` `src/core/models` `src/core/storage` `src/core/platform` `src/platform`\n"
     "`src/platform/x11` `src/app` `src/app/windows`\n")
function(run_checker_with_guide out_result out_output)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -DSRC_DIR=${root} -DRULES=${RULES} -DGUIDE=${guide} -P "${CHECKER}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}${error}" PARENT_SCOPE)
endfunction()
run_checker_with_guide(result output)
if(NOT result EQUAL 0)
  fail("a guide naming every folder was refused:\n${output}")
endif()
file(WRITE "${root}/app/views/newroom/Room.h" "#pragma once\n")
run_checker_with_guide(result output)
if(result EQUAL 0 OR NOT output MATCHES "src/app/views: not named" OR NOT output MATCHES "src/app/views/newroom: not named")
  fail("folders the guide does not name were not reported:\n${output}")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
list(LENGTH cases count)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} checker case(s) failed")
endif()
message(STATUS "Include checker: a clean tree passes; ${count} planted forbidden includes are caught")
