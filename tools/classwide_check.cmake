# Class-wide state is declared through one mechanism (engine/ClassWide.h): a static data member
# of the game is defined with QORB_CLASSWIDE, which registers it so that
# engine::classwide::ResetAll() gives a fresh process state. This check fails, naming file and
# line, on a static data member defined the old way (`Type Class::field = ...;` in a .cpp) or in
# its class (`static inline Type field = ...;`), where no reset would reach it. Constants
# (const, constexpr) are not state and are left as they are.
#
#   cmake -DROOT=<source tree> -DFOLDERS="board;screens;..." -P tools/classwide_check.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT DEFINED ROOT OR NOT DEFINED FOLDERS)
  message(FATAL_ERROR "usage: cmake -DROOT=<dir> -DFOLDERS=<folder;...> -P classwide_check.cmake")
endif()

set(ident "[A-Za-z_][A-Za-z0-9_]*")
# A definition at file scope: a type, then Class::field (possibly nested), arrays, then = { or ;.
set(out_of_class "^[A-Za-z_][A-Za-z0-9_:<>,()* &]*[ *&](${ident}::)+${ident}( *\\[[^]]*\\])* *(=[^=]|\\{|;)")
# A member defined in its class.
set(in_class "^[ \t]+static[ \t]+inline[ \t]")
set(constant "(^|[ \t])(const|constexpr)[ \t*&]")

set(found 0)
foreach(folder ${FOLDERS})
  file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  list(SORT files)
  foreach(path ${files})
    file(STRINGS "${path}" lines)
    file(RELATIVE_PATH shown "${ROOT}" "${path}")
    set(n 0)
    foreach(line IN LISTS lines)
      math(EXPR n "${n} + 1")
      if(line MATCHES "^[ \t]*(//|#|QORB_CLASSWIDE|using |typedef |return |template|namespace |class |struct |enum |union |friend |extern )")
        continue()
      endif()
      string(REGEX REPLACE "//.*" "" code "${line}")
      set(bad "")
      if(code MATCHES "${out_of_class}")
        set(bad "defined outside QORB_CLASSWIDE")
      elseif(code MATCHES "${in_class}")
        set(bad "defined in its class")
      endif()
      if(bad)
        # Only what comes before the field's name decides whether it is a constant.
        string(REGEX REPLACE "(${ident}::)*${ident}( *\\[[^]]*\\])* *(=[^=]|\\{|;).*" "" head "${code}")
        if(NOT head MATCHES "${constant}")
          message("${shown}:${n}: a class-wide field ${bad}: ${line}")
          math(EXPR found "${found} + 1")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(found GREATER 0)
  message(FATAL_ERROR "${found} class-wide field(s) without a reset: define each with QORB_CLASSWIDE(Class::field, "
                      "initializer) in its class's .cpp (engine/ClassWide.h), or make it a constant")
endif()
message("every class-wide field of ${FOLDERS} is declared through QORB_CLASSWIDE")
