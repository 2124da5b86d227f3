# Finishes the page's folder SITE once its files are copied there:
# - the modules bundled by ESBUILD from each of ENTRIES (a comma-separated list) into one
#   minified file of that name (with its source map), the bundled sources removed;
# - files.json: the build's version and every file the page may ask for, with its size and
#   SHA-256 (the loader fetches the assets from this list and shows its progress by their
#   sizes; the service worker caches the files of this version);
# - index.html: its style sheet written into it, so that the face is in the first paint with
#   nothing more to fetch, and a preload of the page's module and every asset, so that none
#   waits for the script that asks for it;
# - sw.js: the service worker with this build's list in it, so that a new build is a new
#   worker to the browser.
# The version is a digest of every file's digest: the same files give the same version.
if(ESBUILD AND ENTRIES)
  string(REPLACE "," ";" ENTRIES "${ENTRIES}")
  execute_process(COMMAND ${ESBUILD} ${ENTRIES} --bundle --format=esm --minify --sourcemap --log-level=warning
                          --outdir=${SITE}/.bundled
                  WORKING_DIRECTORY ${SITE} RESULT_VARIABLE bundled)
  if(NOT bundled EQUAL 0)
    message(FATAL_ERROR "esbuild could not bundle the page's modules")
  endif()
  file(GLOB sources ${SITE}/*.js)
  list(REMOVE_ITEM sources ${SITE}/sw.js)
  file(REMOVE ${sources})
  file(REMOVE_RECURSE ${SITE}/shim)
  file(GLOB out RELATIVE ${SITE}/.bundled ${SITE}/.bundled/*)
  foreach(f ${out})
    file(RENAME ${SITE}/.bundled/${f} ${SITE}/${f})
  endforeach()
  file(REMOVE_RECURSE ${SITE}/.bundled)
endif()

file(READ ${SITE}/qorb.css style)
file(REMOVE ${SITE}/qorb.css)
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files files.json sw.js)
list(FILTER files EXCLUDE REGEX "\\.map$")  # for the browser's tools only, not for the start
list(SORT files)

set(links "")
foreach(f ${files})
  if(f STREQUAL "qorb.js")
    string(APPEND links "<link rel=\"modulepreload\" href=\"${f}\">\n")
  elseif(f MATCHES "^assets/")
    string(APPEND links "<link rel=\"preload\" href=\"${f}\" as=\"fetch\" crossorigin>\n")
  endif()
endforeach()
file(READ ${SITE}/index.html page)
string(REPLACE "<!--preloads-->\n" "${links}" page "${page}")
string(REPLACE "<link rel=\"stylesheet\" href=\"qorb.css\">\n" "<style>\n${style}</style>\n" page "${page}")
file(WRITE ${SITE}/index.html "${page}")

set(entries "")
set(all "")
set(sep "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} hash)
  file(SIZE ${SITE}/${f} size)
  string(APPEND entries "${sep}\n    {\"path\": \"${f}\", \"size\": ${size}, \"sha256\": \"${hash}\"}")
  string(APPEND all "${f} ${hash}\n")
  set(sep ",")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 version)
set(build "{\n  \"version\": \"${version}\",\n  \"files\": [${entries}\n  ]\n}")
file(WRITE ${SITE}/files.json "${build}\n")

file(READ ${SITE}/sw.js worker)
string(REPLACE "/*build*/ null" "${build}" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")
