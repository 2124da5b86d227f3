# Finishes the page's folder SITE once its files are copied there:
# - files.json: the build's version and every file the page may ask for, with its size and
#   SHA-256 (the loader fetches the assets from this list and shows its progress by their
#   sizes; the service worker caches the files of this version);
# - index.html: its style sheet written into it, so that the face is in the first paint with
#   nothing more to fetch, and a preload of every module and asset, so that none waits for the
#   script that asks for it;
# - sw.js: the service worker with this build's list in it, so that a new build is a new
#   worker to the browser.
# The version is a digest of every file's digest: the same files give the same version.
file(READ ${SITE}/qorb.css style)
file(REMOVE ${SITE}/qorb.css)
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files files.json sw.js)
list(SORT files)

set(links "")
foreach(f ${files})
  if(f MATCHES "\\.js$")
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
