# The date the manual pages and the package's changelog carry. Two builds of one commit must
# give the same bytes, so it is never simply "now": SOURCE_DATE_EPOCH when the builder sets it
# (as Debian's tools do), else the date of the commit being built, else today for a tree
# without its history.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(kram_epoch $ENV{SOURCE_DATE_EPOCH})
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE kram_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT kram_epoch MATCHES "^[0-9]+$")
    string(TIMESTAMP kram_epoch "%s" UTC)
  endif()
endif()
# string(TIMESTAMP) formats SOURCE_DATE_EPOCH instead of the clock when it is set, which is
# the only way CMake formats a given time; the builder's own value is put back afterwards.
set(kram_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${kram_epoch})
string(TIMESTAMP KRAM_BUILD_DATE "%Y-%m-%d" UTC)
# The RFC 2822 form a Debian changelog's trailer line wants.
string(TIMESTAMP KRAM_BUILD_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
if(kram_saved_epoch STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} "${kram_saved_epoch}")
endif()
