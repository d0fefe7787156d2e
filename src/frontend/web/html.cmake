# Writes the page's index.html into PAGE_DIR from SOURCE with the words it
# shows before any script has run (the notice line's "Loading…") in every
# language of the program's registry (PAGETEXTS: tools/pagetexts), as the
# page's script later says it in the page's own.
execute_process(COMMAND ${PAGETEXTS} --joined loading
                OUTPUT_VARIABLE loading OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "&" "&amp;" loading "${loading}")
string(REPLACE "<" "&lt;" loading "${loading}")
set(TARVEL_LOADING "${loading}")
configure_file(${SOURCE} ${PAGE_DIR}/index.html @ONLY)
