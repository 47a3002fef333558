# SPDX-License-Identifier: MIT
# Fails when a file of core/, cli/ or gui/ includes an operating-system header: every system
# call belongs to the platform layer in port/. Run as: cmake -DROOT=<source dir> -P this file.
set(forbidden "unistd|fcntl|termios|poll|signal|strings|dlfcn|pthread|grp|pwd|dirent|sys/[^>]*|linux/[^>]*")
set(found "")
foreach(folder core cli gui)
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<(${forbidden})\\.h>")
    foreach(line ${lines})
      file(RELATIVE_PATH name ${ROOT} ${source})
      string(APPEND found "  ${name}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Operating-system headers outside port/ (move the calls into the platform layer):\n${found}")
endif()
