# The program for the page, packed: its WebAssembly gzipped as
# tarvel.wasm.gz and its script as tarvel-page.js.gz (what a served page
# fetches and decompresses as they arrive), and the WebAssembly in base64
# inside tarvel-wasm.js, for the page opened from a file, where a browser
# fetches nothing but scripts. The bare WebAssembly goes. Zopfli writes
# the same gzip format some 6 % smaller than gzip -9 (what a first visit
# waits for); gzip does where it is not installed.
# The scripts first go through terser where it is installed (a tenth of
# their bytes).
find_program(NODE node)
if(NODE AND MINIFY)
  execute_process(COMMAND ${NODE} -e "require('terser')" RESULT_VARIABLE no_terser OUTPUT_QUIET ERROR_QUIET)
  if(NOT no_terser)
    execute_process(COMMAND ${NODE} ${MINIFY} ${PAGE_DIR}/tarvel.js ${PAGE_DIR}/tarvel-page.js
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endif()
find_program(ZOPFLI zopfli)
find_program(GZIP gzip REQUIRED)
find_program(BASE64 base64 REQUIRED)
foreach(name tarvel-page.wasm tarvel-page.js)
  string(REPLACE "tarvel-page.wasm" "tarvel.wasm" packed_name ${name})
  if(ZOPFLI)
    execute_process(COMMAND ${ZOPFLI} -c ${PAGE_DIR}/${name}
                    OUTPUT_FILE ${PAGE_DIR}/${packed_name}.gz COMMAND_ERROR_IS_FATAL ANY)
  else()
    execute_process(COMMAND ${GZIP} -9 -n -c ${PAGE_DIR}/${name}
                    OUTPUT_FILE ${PAGE_DIR}/${packed_name}.gz COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
execute_process(COMMAND ${BASE64} -w0 ${PAGE_DIR}/tarvel.wasm.gz
                OUTPUT_VARIABLE packed COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${PAGE_DIR}/tarvel-wasm.js "var TarvelWasmGzip = \"${packed}\";\n")
file(REMOVE ${PAGE_DIR}/tarvel-page.wasm)
