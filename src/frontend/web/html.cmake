# Writes the page's index.html into PAGE_DIR from SOURCE with the words it
# shows before any script has run (the notice line's "Loading…") in every
# language of the program's registry (PAGETEXTS: tools/pagetexts), as the
# page's script later says it in the page's own, and its small icon (ICON,
# when there is one) inside it: the tab's icon without a request of its own.
execute_process(COMMAND ${PAGETEXTS} --joined loading
                OUTPUT_VARIABLE loading OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "&" "&amp;" loading "${loading}")
string(REPLACE "<" "&lt;" loading "${loading}")
set(TARVEL_LOADING "${loading}")
set(TARVEL_ICON icon-256.png)
if(ICON AND EXISTS ${ICON})
  find_program(BASE64 base64 REQUIRED)
  execute_process(COMMAND ${BASE64} -w0 ${ICON} OUTPUT_VARIABLE icon COMMAND_ERROR_IS_FATAL ANY)
  set(TARVEL_ICON "data:image/png;base64,${icon}")
endif()
configure_file(${SOURCE} ${PAGE_DIR}/index.html @ONLY)
# Sent as it is (the README's server compresses nothing): without its
# comments and indentation, a fifth smaller.
file(READ ${PAGE_DIR}/index.html html)
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" html "${html}")
string(REGEX REPLACE "\n[ \t]+" "\n" html "${html}")
string(REGEX REPLACE "\n//[^\n]*" "" html "${html}")
string(REGEX REPLACE "\n\n+" "\n" html "${html}")
file(WRITE ${PAGE_DIR}/index.html "${html}")
