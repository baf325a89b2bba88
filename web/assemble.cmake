# assemble.cmake: writes qel.html from page.html, filling in the styles, the scripts, the
# worker's source (the module and worker.js), Graphviz's worker (VIZ, the npm package's script,
# and graphviz_worker.js), the examples' bytes and the window's images. Called with SOURCE (this
# folder), MODULE (the module's .js), VIZ, EXAMPLES ("|" between paths), RES (the window's
# images) and OUTPUT.

# Script data ends at "</script" and changes state at "<!--"; inside the module's strings and
# regular expressions "<\/" and "<\!" stand for the same characters.
function(read_script path var)
  file(READ ${path} text)
  string(REPLACE "</script" "<\\/script" text "${text}")
  string(REPLACE "<!--" "<\\!--" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

function(read_hex path var)
  file(READ ${path} hex HEX)
  set(${var} "${hex}" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE}/page.html page)
file(READ ${SOURCE}/page.css style)
read_script(${MODULE} module)
read_script(${SOURCE}/worker.js worker)
read_script(${VIZ} viz)
read_script(${SOURCE}/graphviz_worker.js graphviz)
read_script(${SOURCE}/codepage.js codepage)
read_script(${SOURCE}/textbook.js textbook)
read_script(${SOURCE}/sentence.js sentence)
read_script(${SOURCE}/lr.js lr)
read_script(${SOURCE}/transform.js transform)
read_script(${SOURCE}/page.js script)
read_hex(${RES}/toolbar.png toolbar)
read_hex(${RES}/about.png about)

string(REPLACE "|" ";" example_paths "${EXAMPLES}")
set(examples "")
foreach(path IN LISTS example_paths)
  get_filename_component(name ${path} NAME)
  read_hex(${path} hex)
  list(APPEND examples "{\"name\": \"${name}\", \"hex\": \"${hex}\"}")
endforeach()
string(JOIN ",\n" examples ${examples})

# The modules go in last, so that no later replacement searches their text.
string(REPLACE "@QEL_STYLE@" "${style}" page "${page}")
string(REPLACE "@QEL_EXAMPLES@" "[${examples}]" page "${page}")
string(REPLACE "@QEL_TOOLBAR_PNG@" "${toolbar}" page "${page}")
string(REPLACE "@QEL_ABOUT_PNG@" "${about}" page "${page}")
string(REPLACE "@QEL_SCRIPT@" "${codepage}\n${textbook}\n${sentence}\n${lr}\n${transform}\n${script}" page "${page}")
string(REPLACE "@QEL_WORKER@" "${module}\n${worker}" page "${page}")
string(REPLACE "@QEL_GRAPHVIZ@" "${viz}\n${graphviz}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
