# Writes the service worker with the page's build stamped in: the SHA-256
# of each file it keeps (FILES, names in PAGE_DIR) and a version made of
# them, so that any change of a file makes a new worker and a new set.
# FILES: the names, separated by commas.
string(REPLACE "," ";" FILES "${FILES}")
set(files_json "")
set(all_hashes "")
foreach(name IN LISTS FILES)
  file(SHA256 ${PAGE_DIR}/${name} hash)
  if(files_json)
    string(APPEND files_json ",\n")
  endif()
  string(APPEND files_json "  \"${name}\": \"${hash}\"")
  string(APPEND all_hashes "${name}:${hash};")
endforeach()
set(TARVEL_PAGE_FILES "{\n${files_json}\n}")
string(SHA256 version "${all_hashes}")
string(SUBSTRING ${version} 0 16 TARVEL_PAGE_VERSION)
configure_file(${SOURCE} ${PAGE_DIR}/sw.js @ONLY)
