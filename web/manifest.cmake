# Lists the assets the page fetches into the game's files: assets/manifest.json, the paths under
# assets/ one by one.
file(GLOB_RECURSE files RELATIVE ${SITE}/assets ${SITE}/assets/*)
list(REMOVE_ITEM files manifest.json)
list(SORT files)
set(json "[")
set(sep "")
foreach(f ${files})
  string(APPEND json "${sep}\"${f}\"")
  set(sep ",")
endforeach()
string(APPEND json "]\n")
file(WRITE ${SITE}/assets/manifest.json "${json}")
