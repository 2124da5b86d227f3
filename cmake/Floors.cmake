# The floors of the product code, bottom up. A floor is a set of folders; ON names the floors it
# stands on. A file may include the headers of its own floor and of every floor below it (what
# ON reaches, counted through), never one above and never one beside it. ARCHITECTURE.md says
# why the floors are these.
#
# The one declaration of them: the main build makes a library of each floor's folders linked to
# the floors it stands on (the top CMakeLists.txt), the page's build takes its sources from here
# (web/CMakeLists.txt), and the include check (tools/check_floors.cmake, the ctest
# "floors") fails on an #include that goes up.
#
# A file belongs to the floor of the longest folder that holds it (engine/sdl/Fonts.cpp is on
# sdl, not on engine).

set(QORB_FLOORS "")
macro(qorb_floor name)
  cmake_parse_arguments(_floor "" "" "FOLDERS;ON" ${ARGN})
  list(APPEND QORB_FLOORS ${name})
  set(QORB_FLOOR_${name}_FOLDERS ${_floor_FOLDERS})
  set(QORB_FLOOR_${name}_ON ${_floor_ON})
endmacro()

# The engine: the platform layer the game is written against; no SDL, no page.
qorb_floor(engine FOLDERS engine)
# Its two backends, side by side: the SDL2 window, renderer, fonts, input and audio device, the
# only code that includes SDL; and the page's wasm exports and imports, the only code that knows
# it runs in a browser.
qorb_floor(sdl FOLDERS engine/sdl ON engine)
qorb_floor(web FOLDERS engine/web ON engine)
# The host behind the two bridges, with the message codes and the online parameters both sides
# speak: the host interface, the desktop, browser and recording hosts.
qorb_floor(host FOLDERS host ON engine)
# The game: its five subsystems (board and rules, persistence and settings, screens and flow,
# host bridge, presentation support), one floor, since they reach one another directly by the
# game's design.
qorb_floor(game FOLDERS board persistence screens bridge presentation ON host)
# The one-time start-up, above every subsystem it prepares.
qorb_floor(startup FOLDERS startup ON game)
# The authored scene: the object tree, the templates and panels, their bindings, the pictures.
qorb_floor(scene FOLDERS scene ON startup)
# What the headless tools share: the game driven frame by frame, dumps, scenarios, the bot.
qorb_floor(headless FOLDERS app/headless ON scene)
# The executables: argument parsing and wiring only.
qorb_floor(app FOLDERS app app/web ON headless sdl web)

# Rules beside the floors, for files of one floor:
# - Only these files include SDL's headers, and only these files hold the page's wasm imports
#   and exports.
set(QORB_SDL_FLOOR sdl)
set(QORB_PAGE_FLOOR web)
# - The board reaches the screens only through its seam, board/BoardLinks (its header and source).
set(QORB_SEAMS "board screens board/BoardLinks")
# - Headers from outside the product code that any floor may include. Each needs nothing but the
#   standard library (the check holds it to that), so including one goes neither up nor across:
#   the sound clips' synthesis, shared by the clip generator and the page, which makes its clips.
set(QORB_STANDALONE_HEADERS tools/sfxgen/sfx.h)
