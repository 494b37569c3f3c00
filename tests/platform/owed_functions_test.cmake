# The check of the functions a backend owes (cmake/owed-functions-check.cmake)
# on a small platform of its own: each case changes one thing in the list or in
# a header and must be refused with the line that names it, no program left.
# Where a compiler is given (CXX, a native build), the program written from the
# list must link against a backend that defines every function owed and must
# fail to, naming the function, against one that lacks one, optimised as a
# release build is.
#   cmake -DCHECK=cmake/owed-functions-check.cmake -DSCRATCH=DIR [-DCXX=c++]
#         -P tests/platform/owed_functions_test.cmake
cmake_minimum_required(VERSION 3.20)

set(readme [=[
# A platform

## Elsewhere
- `outside_the_section`: not read.

## What a backend owes

A backend defines these: 3 functions in 2 headers.

### `sound.h`
- `open_sound`: opens it.
- `close_sound`: closes it.

### `records.h`: records only

### `window.h`
- `open_window`: opens it.

### `window.h`: the program's handlers (not owed)
- `on_tick`: each tick.

## After
- `after_the_section`: not read.
]=])
set(sound_h [=[
#pragma once
// bool commented_out(void);
bool open_sound(const char** reason);
void close_sound(void);
inline int helper(int x) { return x + 1; }
constexpr int limit = 3;
struct Record {
    int a;
    void member(int b);
};
]=])
set(records_h [=[
#pragma once
struct Only { int x; };
enum class Kind : int { One, Two };
]=])
set(window_h [=[
#pragma once
struct Owner;
void on_tick(Owner* owner);
bool open_window(int width = 3, void (*run)(void*) = nullptr);
]=])
set(backend_cpp [=[
#include "platform/sound.h"
#include "platform/window.h"
bool open_sound(const char**) { return false; }
void close_sound(void) {}
bool open_window(int, void (*)(void*)) { return false; }
]=])

set(failures 0)
macro(fail what)
  message(SEND_ERROR "${case}: ${what}")
  math(EXPR failures "${failures} + 1")
endmacro()

# A fresh platform in SCRATCH/<case>, from the texts above as they stand.
function(write_platform dir)
  file(REMOVE_RECURSE "${dir}")
  file(WRITE "${dir}/README.md" "${readme}")
  file(WRITE "${dir}/include/platform/sound.h" "${sound_h}")
  file(WRITE "${dir}/include/platform/records.h" "${records_h}")
  file(WRITE "${dir}/include/platform/window.h" "${window_h}")
  file(WRITE "${dir}/backend.cpp" "${backend_cpp}")
endfunction()

function(run_check dir result output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DREADME=${dir}/README.md -DHEADERS=${dir}/include/platform
                          -DOUTPUT=${dir}/owed.cpp -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${rc} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

# refused(CASE VARIABLE OLD NEW EXPECTED): the text VARIABLE with OLD made NEW
# must be refused, naming EXPECTED.
function(refused case variable old new expected)
  string(FIND "${${variable}}" "${old}" at)
  if(at EQUAL -1)
    fail("the fixture has no \"${old}\" to change")
    return()
  endif()
  string(REPLACE "${old}" "${new}" ${variable} "${${variable}}")
  write_platform(${SCRATCH}/${case})
  # As an earlier build would have left it.
  file(WRITE ${SCRATCH}/${case}/owed.cpp "int main() {}\n")
  run_check(${SCRATCH}/${case} rc out)
  if(rc EQUAL 0)
    fail("passed; expected: ${expected}")
  endif()
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    fail("the check did not say \"${expected}\"; it said:\n${out}")
  endif()
  if(EXISTS ${SCRATCH}/${case}/owed.cpp)
    fail("a program is left from a list that disagrees")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

refused(ListLacksAFunction readme "- `close_sound`: closes it.\n" ""
        "`close_sound`, declared in sound.h, is not in the list")
refused(ListNamesAnUndeclaredFunction readme "- `close_sound`: closes it.\n"
        "- `close_sound`: closes it.\n- `open_mixer`: opens it.\n"
        "`open_mixer` is listed under sound.h, but no header declares it")
refused(HeaderLacksAListedFunction sound_h "void close_sound(void);\n" ""
        "`close_sound` is listed under sound.h, but no header declares it")
refused(FunctionUnderAnotherHeader readme "- `close_sound`: closes it.\n\n### `records.h`: records only\n"
        "- `close_sound`: closes it.\n- `open_window`: opens it.\n\n### `records.h`: records only\n"
        "`open_window` is listed under sound.h, but window.h declares it")
refused(FunctionListedTwice readme "- `close_sound`: closes it.\n"
        "- `close_sound`: closes it.\n- `open_sound`: again.\n" "`open_sound` is listed twice")
refused(RecordsOnlyHeaderDeclaresOne records_h "struct Only { int x; };\n"
        "struct Only { int x; };\nconst Only* only_one(void);\n"
        "`only_one`, declared in records.h, is not in the list")
refused(HandlerDeclaredNowhere window_h "void on_tick(Owner* owner);\n" ""
        "`on_tick` is listed under window.h, but no header declares it")
refused(HeaderWithoutAHeading readme "### `records.h`: records only\n" ""
        "records.h has no heading in the list")
refused(HeadingOfNoHeader readme "### `records.h`: records only\n"
        "### `records.h`: records only\n\n### `gone.h`: records only\n"
        "the list has a heading for gone.h, which is not a header of")
refused(CountNoLongerTrue readme "3 functions in 2 headers" "4 functions in 2 headers"
        "the section says 4 functions in 2 headers, the list holds 3 in 2")
refused(NoCountGiven readme "3 functions in 2 headers" "some functions"
        "does not say how many functions a backend owes")
refused(NoSection readme "## What a backend owes" "## What a backend has"
        "has no section \"## What a backend owes\"")

# The list that agrees: the owed functions by address, the handler as a stub,
# nothing else of the headers or of the page outside the section.
set(case ListAgrees)
write_platform(${SCRATCH}/${case})
run_check(${SCRATCH}/${case} rc out)
if(NOT rc EQUAL 0)
  fail("refused:\n${out}")
else()
  file(READ ${SCRATCH}/${case}/owed.cpp program)
  foreach(wanted "(&open_sound)" "(&close_sound)" "(&open_window)" "void on_tick(Owner* owner) {}"
                 "#include \"platform/records.h\"")
    string(FIND "${program}" "${wanted}" at)
    if(at EQUAL -1)
      fail("the program lacks ${wanted}")
    endif()
  endforeach()
  foreach(unwanted helper limit member commented_out outside_the_section after_the_section "&on_tick")
    string(FIND "${program}" "${unwanted}" at)
    if(NOT at EQUAL -1)
      fail("the program has ${unwanted}")
    endif()
  endforeach()
endif()

# The program against a backend: whole, it links and runs; without a function,
# the link fails naming it.
if(DEFINED CXX AND NOT rc EQUAL 0)
  fail("no program to link")
elseif(DEFINED CXX)
  set(dir ${SCRATCH}/${case})
  execute_process(COMMAND ${CXX} -std=c++20 -O3 -I${dir}/include ${dir}/owed.cpp ${dir}/backend.cpp -o ${dir}/owed
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    fail("the program did not link against the whole backend:\n${out}")
  else()
    execute_process(COMMAND ${dir}/owed RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR NOT out STREQUAL "3 of 3 functions owed are defined\n")
      fail("the program ended ${rc}, saying: ${out}")
    endif()
  endif()
  set(case BackendLacksAFunction)
  file(READ ${dir}/backend.cpp whole)
  string(REPLACE "void close_sound(void) {}\n" "" lacking "${whole}")
  file(WRITE ${dir}/backend_lacking.cpp "${lacking}")
  execute_process(COMMAND ${CXX} -std=c++20 -O3 -I${dir}/include ${dir}/owed.cpp ${dir}/backend_lacking.cpp
                          -o ${dir}/owed_lacking
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc EQUAL 0)
    fail("the program linked against a backend without close_sound")
  elseif(NOT out MATCHES "close_sound")
    fail("the link failed without naming close_sound:\n${out}")
  endif()
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of the cases failed")
endif()
message(STATUS "Every case passed")
