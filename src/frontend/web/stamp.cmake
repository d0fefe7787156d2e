# Writes the service worker with the page's version: a hash of the files it
# keeps, so that a new build replaces the cached copy.
file(SHA256 ${PAGE_DIR}/tarvel.js js_hash)
file(SHA256 ${PAGE_DIR}/index.html html_hash)
string(SHA256 version "${js_hash}${html_hash}")
string(SUBSTRING ${version} 0 16 TARVEL_PAGE_VERSION)
configure_file(${SOURCE} ${PAGE_DIR}/sw.js @ONLY)
