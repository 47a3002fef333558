# SPDX-License-Identifier: MIT
# Fails when an operating-system header creeps out of the backends: every system call belongs
# to the posix/ and win32/ folders of platform/ and serial/. Checked:
#   - core/, cli/ and gui/ include no POSIX, Linux or Win32 header, and no backend header of
#     ours (*_posix.h, *_win32.h);
#   - the shared files at the top of platform/ and serial/, and base/, include no system header
#     either;
#   - everywhere, a backend header is included with its folder ("posix/system_calls_posix.h"):
#     the backend folders are on no include path, and a file beside one must not reach it
#     without the folder either.
# Run as: cmake -DROOT=<source dir> -P this file.
set(posix "unistd|fcntl|termios|poll|signal|strings|dlfcn|pthread|grp|pwd|dirent|sys/[^>]*|linux/[^>]*")
# Win32 names are matched in lower case, as the system finds them in any case.
set(win32 "windows|winbase|winnt|winreg|winioctl|winternl|winsock2?|ws2tcpip|io|conio|direct|process|shlobj|shellapi|knownfolders|objbase|combaseapi|aclapi|sddl|accctrl|securitybaseapi|timeapi|mmsystem|setupapi|devguid|fileapi|handleapi|synchapi|processthreadsapi|consoleapi[0-9]*|ntdef|ntstatus")
set(system "^[ \t]*#[ \t]*include[ \t]*<(${posix}|${win32})\\.h>")
set(backend "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*_(posix|win32)\\.h\"")
set(unnamed_backend "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]*/)?[^\"/]*_(posix|win32)\\.h\"")
set(named_backend "^[ \t]*#[ \t]*include[ \t]*\"(posix/[^\"/]*_posix|win32/[^\"/]*_win32)\\.h\"")

set(found "")
# Every include line of the files, in lower case, against the patterns.
function(check files patterns)
  foreach(source ${files})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      string(TOLOWER "${line}" lower)
      foreach(pattern ${patterns})
        if(lower MATCHES "${pattern}")
          file(RELATIVE_PATH name ${ROOT} ${source})
          string(APPEND found "  ${name}: ${line}\n")
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(found "${found}" PARENT_SCOPE)
endfunction()

foreach(folder core cli gui)
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
  check("${sources}" "${system};${backend}")
endforeach()
foreach(room platform serial base)
  file(GLOB shared ${ROOT}/${room}/*.cpp ${ROOT}/${room}/*.h)
  check("${shared}" "${system}")
endforeach()
# A backend header named without its folder (or with another one).
foreach(folder base platform serial sim core cli gui tests bench fuzz)
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "_(posix|win32)\\.h\"")
    foreach(line ${lines})
      if(line MATCHES "${unnamed_backend}" AND NOT line MATCHES "${named_backend}")
        file(RELATIVE_PATH name ${ROOT} ${source})
        string(APPEND found "  ${name}: ${line} (name the backend folder)\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "System headers outside the backends of platform/ and serial/ (move the "
                      "calls into a posix/ or win32/ file behind a shared header):\n${found}")
endif()
